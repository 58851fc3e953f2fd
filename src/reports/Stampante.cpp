#include "reports/Stampante.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/report/Report.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace reports {

QString ImpostazioneStampante() {
    const QString ini = platform::Paths::toHost(gPercorsoDati + u"\\Orvel.ini"_s);
    return platform::ProfileIni::read(ini, u"GENERAL"_s, u"Stampante"_s, QString()).trimmed();
}

bool PreparaStampante(QPrinter& printer, const QString& documento, QString* errore) {
    const QString impostazione = ImpostazioneStampante();
    printer.setDocName(documento);
    if (impostazione.isEmpty()) return true;
    const QString cartella = platform::Paths::toHost(impostazione);
    if (QFileInfo(cartella).isDir()) {
        // Only a plain file name of our own goes inside the folder.
        QString nome = documento.left(60);
        nome.replace(QRegularExpression(u"[^A-Za-z0-9_-]"_s), u"_"_s);
        const QString file = report::ReservePdfFile(
            cartella, nome + u"_"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss_zzz"_s));
        if (file.isEmpty()) {
            if (errore) *errore = u"Cartella delle stampe non scrivibile: "_s + cartella;
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(impostazione);
    if (info.isNull()) {
        if (errore) *errore = u"Stampante non trovata: "_s + impostazione;
        return false;
    }
    printer.setPrinterName(impostazione);
    return true;
}

QString TestoStampanteNonDisponibile(const QString& stampante) {
    const QString motivo =
        stampante.isEmpty()
            ? ModuleMain::Traduci(QStringLiteral("Nessuna stampante predefinita in questo computer."))
            : ModuleMain::Traduci(QStringLiteral("Stampante non disponibile:")).trimmed() + u' ' + stampante;
    return motivo.trimmed() + u'\n' +
           ModuleMain::Traduci(
               QStringLiteral("Indicare in Orvel.ini, sezione GENERAL, alla voce Stampante il nome di "
                              "una stampante oppure una cartella in cui salvare le stampe come file PDF."))
               .trimmed();
}

bool Stampa(const QString& documento, const QString& modulo, const std::function<bool(QPrinter&)>& stampa) {
    QPrinter printer(QPrinter::HighResolution);
    QString errore;
    if (!PreparaStampante(printer, documento, &errore)) {
        frame::Log(modulo, u"Stampa"_s, errore);
        return false;
    }
    const bool stampato = stampa(printer);
    // The name reserved for a PDF that nothing was written to goes again.
    const QString file = printer.outputFileName();
    if (!stampato && !file.isEmpty() && QFileInfo(file).size() == 0) QFile::remove(file);
    return stampato;
}

}  // namespace reports
