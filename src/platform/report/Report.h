#pragma once
// The report engine: prints a template of our own format over the tables of one database file,
// to a printer (CUPS), a PDF file or a preview. It knows nothing of what the tables hold.
//
// A job goes: OpenPrintJob(template) -> SetDataSource(db) -> Get/SetMargins -> an output ->
// StartPrintJob -> ClosePrintJob. Every call records an error code and text on its job (0 and ""
// when it worked); job number 0 holds the error of an open that failed.

#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;
class QWidget;
class QPrintPreviewDialog;

namespace platform {
class WholeFile;
}

namespace report {

enum ErrorCode : int {
    errNone = 0,
    errTemplateMissing = 501,  // the template file cannot be read
    errTemplateSyntax = 502,   // it does not parse
    errTemplateField = 503,    // it names a table or field the data source lacks
    errDataSource = 504,       // the database cannot be opened or read
    errNoOutput = 505,         // started without an output
    errPrinter = 506,          // the printer is unknown or refuses the job
    errOutputFile = 507,       // the PDF file cannot be written
    errBadJob = 508,           // no such job
    errBadArgument = 509,      // margins or copies out of range
    errQueueRefused = 510,     // the printer's queue takes no jobs now
    errPrintServerSilent = 511,  // the print server did not answer in time
    errStopped = 512,            // a stop was asked while the job waited on the print server
};

struct QueueAnswer;
// The error of a print that a queue or its print server did not take.
ErrorCode PrinterError(const QueueAnswer& answer);

// Registers the shipped fonts; further calls do nothing. Jobs start it themselves.
bool OpenEngine();
bool EngineOpen();

// 0 when the template cannot be read or parsed (GetErrorCode(0) tells why).
int OpenPrintJob(const QString& templatePath);
bool ClosePrintJob(int job);

// The database file whose tables the template reads.
bool SetDataSource(int job, const QString& databasePath);

// Twips (1 cm = 567). The template gives them until they are set.
bool GetMargins(int job, int& left, int& right, int& top, int& bottom);
bool SetMargins(int job, int left, int right, int top, int bottom);

// printerName empty: the system's default printer.
bool OutputToPrinter(int job, int copies, const QString& printerName = {});
// The PDF written whole over pdfPath (the file as it was when the print fails).
bool OutputToPdf(int job, int copies, const QString& pdfPath);
class PdfFile;
// The PDF written into `file`, which the caller publishes once the job went; it must live until
// then. A file that did not reach the disk whole fails the job (errOutputFile).
bool OutputToPdf(int job, int copies, PdfFile& file);

// Lays the pages out and sends them to the output; true when it was sent.
bool StartPrintJob(int job, bool waitUntilDone = true);
// Pages the last start produced per copy (0 before, or when it failed).
int PagesPrinted(int job);

int GetErrorCode(int job);
QString GetErrorText(int job);

// A preview window over the job's pages; the caller shows it (exec() or show()).
std::unique_ptr<QPrintPreviewDialog> CreatePreview(int job, QWidget* parent = nullptr);

// What the engine drew of a text, a field, a page number or a bar code, in millimetres from the
// page's top-left corner: for a look at a layout that the paper itself cannot give (a text cut
// by its box, two texts that run into each other).
struct TextBox {
    QString templateFile;  // the template's file name
    int page = 0;          // 1-based, first copy
    int line = 0;          // the element's line in the template
    QString text;          // as drawn (bar codes: their text)
    QRectF box;            // the element's box
    QRectF used;           // the room the text takes, its lines as laid out (bar codes: the box)
    double size = 0;       // points, once fitted
    bool cut = false;      // some of the text falls outside the box, where nothing is drawn
};
// While a list is given, every job laying out pages (to a printer, a PDF or a preview) adds what
// it draws to it; nullptr stops it.
void RecordTextBoxes(std::vector<TextBox>* sink);

// Checks a template file without printing: its syntax, and, given a database, every table and
// field it names. Empty when it is sound, else the error text (which names the file).
QString CheckTemplate(const QString& templatePath, const QString& databasePath = {});

}  // namespace report

namespace report {

// Copies every file of a resource folder (":/report") into `folder` when no file of that name,
// in any letter case, is there yet; a file already there is never overwritten. Answers how many
// were copied; -1 when the folder cannot be made.
int InstallTemplates(const QString& resourceFolder, const QString& folder);

// A PDF written into `folder` whole or not at all, through platform::WholeFile: its bytes go to a
// temporary file beside it ("~orvel.<name>.pdf.XXXXXX.scrittura", held with the system's file lock while
// the object lives, removed unless published), every write checked, synced and its size checked,
// and only then it takes its name, never over an existing file. A full disk or a failing write
// leaves nothing under a print's name. The first PdfFile of a process in a folder removes the
// temporary files that a killed writer left there.
class PdfFile {
public:
    PdfFile(const QString& folder, const QString& baseName);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // False when the folder takes no new file.
    bool isValid() const;
    QString temporaryPath() const;
    QString folder() const { return folder_; }
    QString baseName() const { return base_; }
    // Where the PDF's bytes go (open for writing); a failed write sticks and the file is not
    // published.
    QIODevice* device();
    // Everything written reached the disk whole (synced, its size checked); false, with the
    // reason, when not: publish then fails too.
    bool sync();
    // The name the file would take now, as a path: "<baseName>.pdf", else "<baseName>-2.pdf",
    // "<baseName>-3.pdf", ...: an earlier print is never written over.
    QString freeName() const;
    // Gives the whole file `wanted` (a path of freeName) when that is still free, else the next
    // free name; never over an existing file. The path it took; empty on failure, when no file is
    // under any of its names.
    QString publish(const QString& wanted = {});

    // Why it failed: what was being done, the file and the system's words (for the log).
    QString errorString() const;
    // It failed for lack of room: the disk is full, or the user's quota.
    bool full() const;

private:
    QString folder_, base_;
    std::unique_ptr<platform::WholeFile> file_;
    std::unique_ptr<QIODevice> device_;
    bool published_ = false;
};

// Removes the temporary files of PdfFile in `folder` whose writer is gone; answers how many.
int RemoveTemporaryPdfFiles(const QString& folder);

}  // namespace report
