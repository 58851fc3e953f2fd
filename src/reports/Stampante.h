#pragma once
// The system's printer, as the setting "Stampante" of section GENERAL of Orvel.ini names it:
// empty for the default printer, a printer's name, or a folder where each job becomes a PDF file.

#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;

namespace report {
class PdfFile;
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

// Points the printer at the configured output; for a folder, `pdf` gets the file the job is
// written into (named after the document and the moment, never over an existing file) and the
// printer is left to give the page set-up only. False (with the reason) when the named printer
// does not exist or the folder takes no new file.
bool PreparaStampante(QPrinter& printer, const QString& documento, UscitaPdf& pdf, QString* errore = nullptr);

// Prints a document through the printer setting: the printer prepared, then handed to `stampa`.
// A printer that cannot be prepared is logged under the module's name and answers false.
// A printer that is missing or refuses the job is the user's to mend: said in the user's
// language, with the setting that chooses the output.
QString TestoStampanteNonDisponibile(const QString& stampante);

// A folder's PDF is drawn on a PDF writer, a printer's job on the printer.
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
