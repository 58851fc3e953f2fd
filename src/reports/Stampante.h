#pragma once
// The system's printer, as the setting "Stampante" of section GENERAL of Orvel.ini names it:
// empty for the default printer, a printer's name, or a folder where each job becomes a PDF file.

#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace report {
class PdfFile;
struct QueueInfo;
}

namespace reports {

QString ImpostazioneStampante();
// The host folder the setting names (a Windows or host path, where a printer's name has no
// slash), made when it does not exist yet; empty when the setting names a printer or nothing.
// A folder that cannot be made: empty, and the user's text saying how to make it in `errore`.
QString CartellaStampe(const QString& impostazione, QString* errore = nullptr);
QString TestoCartellaNonCreata(const QString& impostazione);
// The PDF file a print into a folder writes: under a temporary name, until Pubblica gives the
// whole file its own.
struct UscitaPdf {
    UscitaPdf();
    ~UscitaPdf();
    std::unique_ptr<report::PdfFile> file;
    // The file's path under its own name; empty when there is no file or it could not take one.
    QString Pubblica();
    // Why it was not written, for the user (TestoFileNonScritto); empty while nothing failed.
    QString Motivo() const;
};

// A PDF file of the print folder not written whole, in the user's words: its name, and the folder
// full or not writable; with `rimedio`, a second line saying what to do.
QString TestoFileNonScritto(const report::PdfFile& file, bool rimedio = true);

// Where a print of `documento` goes, as the setting says. For a folder, `pdf` gets the file the job
// is written into (named after the document and the moment, never over an existing file); for a
// printer, `coda` (when given) gets the queue as its print server knows it, asked on a bounded
// connection. False (with the reason) when the named printer does not exist, its print server does
// not answer, or the folder takes no new file.
bool PreparaStampante(const QString& documento, UscitaPdf& pdf, report::QueueInfo* coda, QString* errore = nullptr);
// The setting names a folder (a Windows drive or a path), not a printer.
bool NomeCartella(const QString& impostazione);

// A printer that is missing (`stampante` empty: the default printer), in the user's language, with
// the setting that chooses the output.
QString TestoStampanteNonDisponibile(const QString& stampante);

// Prints a document through the printer setting, on one road for a folder and a printer: the pages
// are drawn by `stampa` on a PDF writer, over the folder's whole file or into memory for the queue,
// and go only whole. A failure is logged under the module's name; UltimoErrore says it.
bool Stampa(const QString& documento, const QString& modulo,
            const std::function<bool(QPagedPaintDevice&)>& stampa);
// Why the last Stampa failed, for the user: the printer or folder and how to mend it; empty when
// it failed with nothing to mend there (nothing to print).
QString UltimoErrore();

// Tells the user in their language that the print `stampa` (its name as the user knows it)
// failed, with `motivo` (a text for the user, no machine paths); the log gets `dettaglio` too.
void StampaNonRiuscita(const QString& modulo, const QString& procedura, const QString& stampa,
                       const QString& motivo = {}, const QString& dettaglio = {});

}  // namespace reports
