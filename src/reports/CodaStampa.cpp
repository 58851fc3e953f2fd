#include "reports/CodaStampa.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/Report.h"
#include "reports/Stampante.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace reports {

QString TestoStampanteNonAccetta(const QString& stampante) {
    return ModuleMain::TraduciTesto(u"La stampante %1 non accetta stampe: la sua coda le rifiuta."_s).arg(stampante) +
           u'\n' +
           ModuleMain::TraduciTesto(u"Far riattivare la coda della stampante, oppure indicare in Orvel.ini, sezione "
                                    "GENERAL, alla voce Stampante un'altra stampante o una cartella."_s);
}

QString TestoErroreStampante(int codice, const QString& stampante) {
    if (codice == report::errQueueRefused) return TestoStampanteNonAccetta(stampante);
    if (codice == report::errPrinter) return TestoStampanteNonDisponibile(stampante);
    return {};
}

LavoroCoda::LavoroCoda(QPrinter& printer) : printer_(printer) {
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) return;
    auto file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(u"orvelpro-XXXXXX.pdf"_s));
    if (!file->open()) {
        frame::Log(u"Stampante"_s, u"LavoroCoda"_s, u"File temporaneo della stampa non creato: "_s + file->errorString());
        return;
    }
    file->close();
    stampante_ = printer.printerName();
    const QPageLayout pagina = printer.pageLayout();
    const QString documento = printer.docName();
    const int copie = printer.copyCount();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file->fileName());
    printer.setPageLayout(pagina);
    printer.setDocName(documento);
    printer.setCopyCount(copie);
    file_ = std::move(file);
}

LavoroCoda::~LavoroCoda() = default;

bool LavoroCoda::Invia(const QString& modulo, QString* errore) {
    if (!file_) return true;
    QFile pdf(file_->fileName());
    const QByteArray pagine = pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
    if (pagine.isEmpty()) {
        frame::Log(modulo, u"Stampa"_s, u"Stampa per la stampante %1 non scritta: %2"_s.arg(stampante_, pdf.errorString()));
        if (errore) *errore = TestoStampanteNonDisponibile(stampante_);
        return false;
    }
    const report::QueueAnswer risposta = report::SubmitPdf(stampante_, pagine, printer_.docName(), printer_.copyCount(),
                                                           printer_.pageLayout().pageSize().key());
    if (risposta.accepted()) return true;
    frame::Log(modulo, u"Stampa"_s, u"La stampante %1 non ha preso la stampa: %2"_s.arg(stampante_, risposta.text));
    if (errore)
        *errore = TestoErroreStampante(
            risposta.outcome == report::QueueAnswer::Refused ? report::errQueueRefused : report::errPrinter, stampante_);
    return false;
}

}  // namespace reports
