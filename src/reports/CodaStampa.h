#pragma once
// Prints that go to a printer's queue count only once the queue took them: the queue's answer is
// read, and one that refuses the job is a failed print, said in the user's words.

#include <QString>

#include <memory>

class QPrinter;
class QTemporaryFile;

namespace reports {

// The user's text for a print the printer's queue refused: which printer, and what to do.
QString TestoStampanteNonAccetta(const QString& stampante);
// The user's text for the report engine's error `codice` when it is the printer's (missing,
// unreachable or refusing); empty for any other error.
QString TestoErroreStampante(int codice, const QString& stampante);

// A print painted on a QPrinter meant for a printer: the pages are written aside as a PDF, on the
// printer's paper, and handed to its queue by Invia. A printer prepared for a folder, or with no
// printer at all, is left as it is, and Invia has nothing to do.
class LavoroCoda {
public:
    explicit LavoroCoda(QPrinter& printer);
    ~LavoroCoda();
    LavoroCoda(const LavoroCoda&) = delete;
    LavoroCoda& operator=(const LavoroCoda&) = delete;

    // True when the queue took the pages (or there was no queue to send them to); else false,
    // logged under `modulo`, with the user's text in `errore`.
    bool Invia(const QString& modulo, QString* errore);

private:
    QPrinter& printer_;
    QString stampante_;
    std::unique_ptr<QTemporaryFile> file_;
};

}  // namespace reports
