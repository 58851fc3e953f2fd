/*
 * Decides from one setting whether a print becomes a PDF in a folder or goes to a printer, and
 * words the reasons when it cannot. PreparaStampante makes the choice, for the report runner as
 * well as for Stampa. Stampa draws through a PDF writer in both cases, then publishes the file or
 * hands the pages to the queue. The reason of its last failure stays in one variable shared by the
 * whole program, emptied at the start of each call and read through UltimoErrore.
 */
#include "reports/Stampante.h"

#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/Traduzione.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/Report.h"
#include "reports/CodaStampa.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace reports {

// Read from the ini file at each call, so a change takes effect at the next print. An empty result
// stands for the default printer.
QString ImpostazioneStampante() {
    const QString ini = PercorsoImpostazioni();
    return platform::ProfileIni::read(ini, u"GENERAL"_s, u"Stampante"_s, QString()).trimmed();
}

namespace {

QString gUltimoErrore;

// What a PDF writer leaves when its document is finished: the file's last line.
bool PdfIntero(const QByteArray& pdf) {
    // The trim allows for a line end after the marker. Pages cut short lack the closing "%%EOF"
    // and are refused.
    return pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF");
}

}  // namespace

// A printer's name holds no slash; a Windows drive ("C:") or a path does.
bool NomeCartella(const QString& impostazione) {
    return impostazione.contains(u'/') || impostazione.contains(u'\\') ||
           QRegularExpression(u"^[A-Za-z]:"_s).match(impostazione).hasMatch();
}

// An empty result has two meanings, told apart by `errore`: left empty, the setting names a
// printer; filled, it names a folder that could not be made. An existing folder is accepted
// whatever its name looks like, but only a value shaped like a path is created, so a printer
// called "Ufficio" does not become a new folder.
QString CartellaStampe(const QString& impostazione, QString* errore) {
    const QString valore = impostazione.trimmed();
    if (valore.isEmpty()) return {};
    const QString cartella = platform::Paths::toHost(valore);
    if (QFileInfo(cartella).isDir()) return cartella;
    if (!NomeCartella(valore)) return {};
    if (QDir().mkpath(cartella)) {
        frame::Log(u"Stampante"_s, u"CartellaStampe"_s, u"Cartella delle stampe creata: "_s + cartella);
        return cartella;
    }
    frame::Log(u"Stampante"_s, u"CartellaStampe"_s, u"Cartella delle stampe non creata: "_s + cartella);
    if (errore) *errore = TestoCartellaNonCreata(valore);
    return {};
}

QString TestoCartellaNonCreata(const QString& impostazione) {
    return ModuleMain::TraduciTesto(u"La cartella delle stampe %1 non esiste e non si puo' creare."_s)
               .arg(impostazione) +
           u'\n' +
           ModuleMain::TraduciTesto(u"Crearla con i permessi di scrittura, oppure indicare in Orvel.ini, sezione "
                                    "GENERAL, alla voce Stampante un'altra cartella o una stampante."_s);
}

UscitaPdf::UscitaPdf() = default;
UscitaPdf::~UscitaPdf() = default;

// Empty can mean that there is no file at all or that publishing failed; Motivo gives a text only
// in the second case.
QString UscitaPdf::Pubblica() {
    if (!file) return {};
    const QString preso = file->publish();
    if (preso.isEmpty())
        frame::Log(u"Stampante"_s, u"Pubblica"_s, u"File di stampa non scritto: "_s + file->errorString());
    return preso;
}

QString UscitaPdf::Motivo() const {
    return file ? TestoFileNonScritto(*file) : QString();
}

QString TestoFileNonScritto(const report::PdfFile& file, bool rimedio) {
    // Only the file's name reaches the user, without its folder. When no free name is available,
    // the base name with ".pdf" stands in.
    const QString nome = QFileInfo(file.freeName()).fileName();
    QString testo =
        ModuleMain::TraduciTesto(file.full() ? u"File di stampa %1 non scritto: cartella delle stampe piena."_s
                                             : u"File di stampa %1 non scritto: cartella delle stampe non scrivibile."_s)
            .arg(nome.isEmpty() ? file.baseName() + u".pdf"_s : nome);
    if (rimedio)
        testo += u'\n' + ModuleMain::TraduciTesto(
                              file.full() ? u"Liberare spazio nella cartella delle stampe e stampare di nuovo."_s
                                          : u"Rendere scrivibile la cartella delle stampe, oppure indicare in Orvel.ini, "
                                            "sezione GENERAL, alla voce Stampante un'altra cartella o una stampante."_s);
    return testo;
}

// On true, a set `pdf.file` means the print goes to that PDF, and a null one means a printer. A
// null `coda` skips the search for the queue, so true then says nothing about whether the printer
// exists.
bool PreparaStampante(const QString& documento, UscitaPdf& pdf, report::QueueInfo* coda, QString* errore) {
    const QString impostazione = ImpostazioneStampante();
    QString erroreCartella;
    const QString cartella = CartellaStampe(impostazione, &erroreCartella);
    if (!erroreCartella.isEmpty()) {
        if (errore) *errore = erroreCartella;
        return false;
    }
    if (!cartella.isEmpty()) {
        // Only a plain file name of our own goes inside the folder.
        QString nome = documento.left(60);
        // At most 60 characters are kept and each one outside letters, digits, "_" and "-" becomes
        // "_": "Elenco 2/b" turns into "Elenco_2_b". The time down to the millisecond then keeps
        // repeated prints of one document apart.
        nome.replace(QRegularExpression(u"[^A-Za-z0-9_-]"_s), u"_"_s);
        pdf.file = std::make_unique<report::PdfFile>(
            cartella, nome + u"_"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss_zzz"_s));
        if (!pdf.file->isValid()) {
            frame::Log(u"Stampante"_s, u"PreparaStampante"_s,
                       u"Cartella delle stampe non scrivibile: "_s + pdf.file->errorString());
            // The text is built from the file object, so it has to come before the reset; the
            // reset leaves the caller without an unusable file.
            if (errore) *errore = TestoFileNonScritto(*pdf.file);
            pdf.file.reset();
            return false;
        }
        return true;
    }
    if (!coda) return true;
    *coda = report::FindQueue(impostazione);
    if (coda->found()) return true;
    frame::Log(u"Stampante"_s, u"PreparaStampante"_s,
               u"Stampante %1 non trovata: %2"_s.arg(impostazione.isEmpty() ? u"predefinita"_s : impostazione,
                                                     coda->answer.text));
    if (errore) *errore = TestoErroreStampante(report::PrinterError(coda->answer), impostazione);
    return false;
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

// `stampa` draws the pages on the device it is given and returns false to give up.
bool Stampa(const QString& documento, const QString& modulo,
            const std::function<bool(QPagedPaintDevice&)>& stampa) {
    gUltimoErrore.clear();
    QString errore;
    UscitaPdf pdf;
    report::QueueInfo coda;
    if (!PreparaStampante(documento, pdf, &coda, &errore)) {
        frame::Log(modulo, u"Stampa"_s, errore);
        gUltimoErrore = errore;
        return false;
    }
    // A PDF writer over the folder's whole file, or into memory for the queue: a write that fails
    // is told, where a PDF printer's end() keeps it quiet, and nothing goes through a temporary
    // file that a full disk could cut.
    QBuffer pagine;
    pagine.open(QIODevice::WriteOnly);
    QString carta;
    bool stampato = false;
    {
        // The inner block destroys the writer before its output is published or checked, and both
        // possible devices outlive it.
        QPdfWriter writer(pdf.file ? pdf.file->device() : static_cast<QIODevice*>(&pagine));
        writer.setResolution(1200);
        writer.setTitle(documento);
        // Only a starting size: `stampa` may set another, which is why the paper's key is read
        // after the drawing.
        if (!pdf.file && coda.paper.isValid()) writer.setPageSize(coda.paper);
        stampato = stampa(writer);
        carta = writer.pageLayout().pageSize().key();
    }
    // The error text stays empty here, so a caller can tell a print that `stampa` gave up from one
    // that failed on its way out.
    if (!stampato) return false;
    if (pdf.file) {
        // A PDF takes its name only whole; one that did not print goes with its temporary name.
        if (!pdf.Pubblica().isEmpty()) return true;
        gUltimoErrore = pdf.Motivo();
        return false;
    }
    if (!PdfIntero(pagine.data())) {
        frame::Log(modulo, u"Stampa"_s,
                   u"Stampa per la stampante %1 non scritta intera (%2 byte)"_s.arg(coda.name).arg(pagine.size()));
        gUltimoErrore = TestoStampanteNonDisponibile(ImpostazioneStampante());
        return false;
    }
    // Success means that the queue accepted the job, not that the paper has come out.
    const report::QueueAnswer risposta = report::SubmitPdf(coda.name, pagine.data(), documento, 1, carta);
    if (risposta.accepted()) return true;
    frame::Log(modulo, u"Stampa"_s, u"La stampante %1 non ha preso la stampa: %2"_s.arg(coda.name, risposta.text));
    gUltimoErrore = TestoErroreStampante(report::PrinterError(risposta), ImpostazioneStampante());
    return false;
}

QString UltimoErrore() {
    return gUltimoErrore;
}

// `dettaglio` goes to the log alone, while the user sees the name of the print and, on a second
// line if there is one, `motivo`.
void StampaNonRiuscita(const QString& modulo, const QString& procedura, const QString& stampa, const QString& motivo,
                       const QString& dettaglio) {
    frame::Log(modulo, procedura,
               u"Stampa non riuscita: "_s + stampa + (dettaglio.isEmpty() ? QString() : u" | "_s + dettaglio));
    QString testo = ModuleMain::TraduciTesto(u"Stampa non riuscita: %1"_s).arg(stampa.trimmed());
    if (!motivo.trimmed().isEmpty()) testo += u'\n' + motivo.trimmed();
    platform::Ui::messageBox(testo, platform::vbOKOnly | platform::vbCritical | platform::vbSystemModal,
                             ModuleMain::Traduci(u"ERRORE IN FASE DI STAMPA !!!"_s).trimmed());
}

}  // namespace reports
