/*
 * Takes a report from its template to a preview or straight to print. MostraReport and
 * StampaDiretta install the templates, make the one in the user's language current, open it as an
 * engine job and point that job at the run's work database. Before that, the caller builds a
 * DatabaseLavoro, fills its tables and writes the title row with PreparaTitolo; the object must
 * outlive the print, since its folder goes with it. Both routes print through StampaLavoro, which
 * returns an empty text on success and otherwise the reason to show the user. The job stays open
 * until the preview or the print has ended.
 */
#include "reports/ModuloReport.h"

#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "platform/Ui.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"
#include "platform/report/Report.h"
#include "reports/CodaStampa.h"
#include "reports/Stampante.h"
#include "schema/ModuleMainSchema.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>

// Kept outside the namespaces because Q_INIT_RESOURCE cannot be used inside one. It registers the
// embedded templates even when they are linked from a static library, where they could otherwise
// be left out.
static void InizializzaRisorseReport() {
    Q_INIT_RESOURCE(orvel);
}

using namespace Qt::StringLiterals;

namespace ModuloReport {

QString ManifestazioniSelezionate;

// With no FROM, the SELECT yields exactly one row, so TR_Titolo is born with a row of blanks.
// PreparaTitolo edits that row and adds none.
const QString CreaTitolo =
    u"SELECT Space$(150) AS Titolo, Space$(150) AS Sottotitolo, Space$(60) AS Manifestazione, "
    "Space$(60) AS Nota1, Space$(60) AS Nota2 INTO TR_Titolo;"_s;
// PreparaTitolo writes none of the six Header columns; they keep their 30 blanks unless other code
// fills them.
const QString CreaTitoloConIntestazioni =
    u"SELECT Space$(30) AS Header1, Space$(30) AS Header2, Space$(30) AS Header3, Space$(30) AS Header4, "
    "Space$(30) AS Header5, Space$(30) AS Header6, Space$(150) AS Titolo, Space$(150) AS Sottotitolo, "
    "Space$(60) AS Manifestazione, Space$(60) AS Nota1, Space$(60) AS Nota2 INTO TR_Titolo;"_s;

namespace {

// The constructor of DatabaseLavoro and RimuoviCartelleLavoroAbbandonate must use the same name,
// or the clean-up would not find the folders left behind.
const QString kCartellaLavoro = u"orvelpro-stampa"_s;
const QString kModulo = u"ModuloReport"_s;
const QString kNonTrovato = u"Attenzione: REPORT NON TROVATO "_s;

// A name that passes can be joined to a folder and still mean a file directly inside it:
// "elenco.rpt" passes, while "1/elenco.rpt", "c:elenco.rpt" and ".." do not.
bool NomeNudo(const QString& nome) {
    return !nome.isEmpty() && !nome.contains(u'/') && !nome.contains(u'\\') && !nome.contains(u':') &&
           nome != u"." && nome != u"..";
}

// The language folders of the shipped templates (":/report/1", ...) go to the folders of the
// same numbers.
void InstallaCartelle(const QString& risorse, const QString& cartella) {
    report::InstallTemplates(risorse, cartella);
    // Leaving out "." and ".." matters here, as following them would send the recursion round in
    // circles.
    for (const QString& sotto : QDir(risorse).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        InstallaCartelle(risorse + u"/"_s + sotto, QDir(cartella).filePath(sotto));
}

// Puts the language folder's template in the report folder under its own name, through a copy
// beside it, so a failed copy leaves no half file and no older copy under the name.
bool RendiCorrente(const QString& nome) {
    const QString cartella = CartellaReport();
    // With no application object the language is 0, so the template is sought in the subfolder
    // "0".
    const int lingua = gApplicazione.Esiste() ? gApplicazione->FileINI().Lingua : 0;
    const QString origine = TrovaReport(QDir(cartella).filePath(QString::number(lingua)), nome);
    // Done before the check on the source, so a language lacking the template also loses the copy
    // another language left, and the later TrovaReport fails instead of finding it. Case is
    // ignored because TrovaReport ignores it too: on a case-sensitive disk an old "ELENCO.RPT"
    // could otherwise be picked over the new "elenco.rpt".
    for (const QString& f : QDir(cartella).entryList(QDir::Files))
        if (f.compare(nome, Qt::CaseInsensitive) == 0) QFile::remove(QDir(cartella).filePath(f));
    if (origine.isEmpty()) {
        frame::Log(kModulo, u"MostraReport"_s,
                   u"Modello %1 assente nella cartella della lingua %2"_s.arg(nome).arg(lingua));
        return false;
    }
    QString perche;
    if (!platform::CopyWholeFile(origine, QDir(cartella).filePath(nome), &perche)) {
        frame::Log(kModulo, u"MostraReport"_s,
                   u"Copia del modello %1 non riuscita: %2"_s.arg(origine, perche));
        return false;
    }
    return true;
}

// Prints the open job where the setting "Stampante" says. Empty when it went, else the reason
// for the user (the log has the engine's own text); a PDF written goes into `pdf`.
QString StampaLavoro(int job, const QString& nome, const QString& documento, QString* pdfScritto) {
    // Read here as well as inside PreparaStampante, because the engine needs the printer's name
    // and the error texts quote it.
    const QString stampante = reports::ImpostazioneStampante();
    QString motivo;
    reports::UscitaPdf pdf;
    // The queue is looked up by the engine's job itself.
    if (!reports::PreparaStampante(documento, pdf, nullptr, &motivo)) {
        // said as it is: the printer or the folder, and how to mend it
    } else if (pdf.file) {
        // The engine works on the file held by the local `pdf`, which therefore has to live until
        // StartPrintJob has returned.
        report::OutputToPdf(job, 1, *pdf.file);
    } else {
        report::OutputToPrinter(job, 1, stampante);
    }
    // A job without its output is not started: the start would only repeat the error.
    if (motivo.isEmpty() && report::GetErrorCode(job) == 0) report::StartPrintJob(job, true);
    // The first test that fits gives the reason: the output file, then the printer, then the
    // template or the data. Each one requires `motivo` to be still empty, so a reason from
    // PreparaStampante is never replaced.
    if (motivo.isEmpty() && pdf.file && report::GetErrorCode(job) == report::errOutputFile) {
        frame::Log(kModulo, u"Stampa"_s, report::GetErrorText(job));
        motivo = pdf.Motivo();
    } else if (motivo.isEmpty() && !reports::TestoErroreStampante(report::GetErrorCode(job), stampante).isEmpty()) {
        frame::Log(kModulo, u"Stampa"_s, report::GetErrorText(job));
        motivo = reports::TestoErroreStampante(report::GetErrorCode(job), stampante);
    } else if (motivo.isEmpty() && (report::GetErrorCode(job) != 0 || report::PagesPrinted(job) <= 0)) {
        frame::Log(kModulo, u"Stampa"_s,
                   report::GetErrorText(job).isEmpty() ? u"Nessuna pagina stampata: "_s + nome
                                                       : report::GetErrorText(job));
        // A job that ends with code 0 but no pages also gets here and falls through to the last
        // text, the one about a template that produced no pages.
        const int codice = report::GetErrorCode(job);
        motivo = codice == report::errTemplateMissing || codice == report::errTemplateSyntax ||
                         codice == report::errTemplateField
                     ? ModuleMain::TraduciTesto(u"Il modello di stampa %1 non e' leggibile."_s).arg(nome)
                 : codice == report::errDataSource
                     ? ModuleMain::TraduciTesto(u"I dati della stampa non si possono leggere o scrivere."_s)
                     : ModuleMain::TraduciTesto(u"Il modello di stampa %1 non ha prodotto pagine."_s).arg(nome);
    }
    // A PDF takes its name only whole; one of a job that failed goes with its temporary name.
    QString file;
    // A print can still fail at this point: if the file cannot take its final name, `motivo` is
    // filled and `file` stays empty.
    if (motivo.isEmpty() && pdf.file) {
        file = pdf.Pubblica();
        if (file.isEmpty()) motivo = pdf.Motivo();
    }
    // Empty both after a failure and after a print that went to a printer.
    if (pdfScritto) *pdfScritto = file;
    return motivo;
}

// The preview's Print button prints where every other print goes, with no print dialog; the
// preview closes once the job went, as Qt's own button does.
void StampaDallAnteprima(QPrintPreviewDialog& anteprima, int job, const QString& nome, const QString& titolo) {
    // The button is recognised by its label, looked up in Qt's own translation context so that it
    // matches in whatever language the dialog is showing.
    const QString testo = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* azione : anteprima.findChildren<QAction*>()) {
        if (azione->text() != testo) continue;
        azione->setObjectName(u"actStampa"_s);
        // Cuts the button off from the dialog's own slots; otherwise Qt's print dialog would open
        // as well as the print below.
        QObject::disconnect(azione, nullptr, &anteprima, nullptr);
        // Runs after this function has returned, hence the texts are captured by value. The dialog
        // is captured by reference but is also the connection's context, so the connection ends
        // with it. The job number must still be open, which MostraReport ensures by closing it
        // only after the modal loop. After a failure the preview stays up and the user can try
        // again.
        QObject::connect(azione, &QAction::triggered, &anteprima, [&anteprima, job, nome, titolo] {
            const QString motivo = StampaLavoro(job, nome, titolo, nullptr);
            if (motivo.isEmpty())
                anteprima.accept();
            else
                reports::StampaNonRiuscita(kModulo, u"MostraReport"_s, titolo, motivo);
        });
        return;
    }
    frame::Log(kModulo, u"MostraReport"_s, u"Pulsante di stampa dell'anteprima non trovato"_s);
}

}  // namespace

// ------------------------------------------------------------------ the report folder

QString CartellaReport() {
    return platform::Paths::toHost(u"c:\\kalmir\\orvelpro\\report\\"_s);
}

void InstallaReport() {
    InizializzaRisorseReport();
    InstallaCartelle(u":/report"_s, CartellaReport());
}

QString TrovaReport(const QString& nome) {
    return TrovaReport(CartellaReport(), nome);
}

// The result carries the name as spelled on the disk, not as asked for, so it also opens on a
// case-sensitive file system.
QString TrovaReport(const QString& cartella, const QString& nome) {
    if (!NomeNudo(nome)) return {};
    const QDir dir(cartella);
    for (const QString& f : dir.entryList(QDir::Files))
        if (f.compare(nome, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return {};
}

// ------------------------------------------------------------------ work databases

DatabaseLavoro::DatabaseLavoro()
    : cartella_(std::make_unique<QTemporaryDir>(platform::System::privateFolderPattern(kCartellaLavoro))) {
    // Checked before the path is used: an invalid QTemporaryDir has no folder to hold the copy.
    if (!cartella_->isValid()) throw dao::Error(dao::errCantOpenFile, u"No folder for the work database"_s);
    percorso_ = cartella_->filePath(u"workdb.mdb"_s);
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::WorkDb), percorso_);
    // Rebuilt on every run and removed with its folder: no need to wait for the disk.
    dao::Database::setScratch(percorso_);
}

// The body runs before the members are destroyed, so the scratch mark is lifted while the path is
// still known and the folder still there.
DatabaseLavoro::~DatabaseLavoro() {
    dao::Database::setScratch(percorso_, false);
}

// The company is named only when the error is a missing or unopenable file, a company is set, its
// database is absent and the engine's text mentions that database's folder. Any other failure gets
// the general sentence.
QString MotivoDati(const dao::Error& e) {
    const QString azienda = gAziendaCorrente.trimmed();
    const bool manca = e.number() == dao::errCantFindFile || e.number() == dao::errCantOpenFile;
    // The company's own database, not another file the print reads (the terminal database).
    const QFileInfo origine(DatabaseOrigine());
    if (manca && !azienda.isEmpty() && !origine.exists() &&
        e.description().contains(origine.dir().dirName(), Qt::CaseInsensitive))
        return ModuleMain::TraduciTesto(u"L'azienda %1 non e' nell'archivio delle aziende o il suo database non esiste."_s)
            .arg(azienda);
    return ModuleMain::TraduciTesto(u"I dati della stampa non si possono leggere o scrivere."_s);
}

QString MotivoLavoroNonCreato() {
    return ModuleMain::TraduciTesto(
        u"Il database di lavoro della stampa non si puo' creare: spazio o permessi della cartella temporanea."_s);
}

int RimuoviCartelleLavoroAbbandonate() {
    return platform::System::removeAbandonedPrivateFolders(kCartellaLavoro);
}

// ------------------------------------------------------------------ the run

bool CopiaConsultazionePresente() {
    return QFileInfo::exists(platform::Paths::toHost(gPercorsoDati + u"\\cons\\azienda"_s + gAziendaCorrente.trimmed() +
                                                     u"\\kalmir.mdb"_s));
}

// The disk is asked on each call and nothing is remembered, so the answer follows a consultation
// copy that appears or goes away.
QString DatabaseOrigine() {
    if (CopiaConsultazionePresente())
        return platform::Paths::toHost(gPercorsoDati + u"\\cons\\azienda"_s + gAziendaCorrente.trimmed() +
                                       u"\\kalmir.mdb"_s);
    return platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
}

// Makes the same choice as DatabaseOrigine, so the title speaks of the data being read. The
// replacement works in place and is done on a copy to leave the shared text intact: "Fiere\rA\rB"
// gives "Fiere,A,B".
QString TestoManifestazione() {
    if (CopiaConsultazionePresente()) {
        QString testo = ManifestazioniSelezionate;
        return testo.replace(u'\r', u',');
    }
    if (!gApplicazione.Esiste()) return {};
    auto fiera = gApplicazione->Manifestazione();
    return fiera ? fiera->descrizione : QString();
}

bool PreparaTitolo(dao::Database& lavoro, const QString& creazione, const Titolo& testi) {
    if (creazione != CreaTitolo && creazione != CreaTitoloConIntestazioni) {
        frame::Log(kModulo, u"PreparaTitolo"_s, u"Istruzione non ammessa per TR_Titolo: "_s + creazione);
        return false;
    }
    try {
        // SELECT INTO fails on a table that already exists, so one from an earlier call has to go
        // first.
        if (lavoro.hasTable(u"TR_Titolo"_s)) lavoro.execute(u"DROP TABLE TR_Titolo"_s);
        lavoro.execute(creazione);
        dao::Recordset rs = lavoro.openTable(u"TR_Titolo"_s);
        rs.moveFirst();
        rs.edit();
        const std::pair<const char*, const std::optional<QString>*> campi[] = {
            {"Titolo", &testi.Titolo}, {"Sottotitolo", &testi.Sottotitolo}, {"Manifestazione", &testi.Manifestazione},
            {"Nota1", &testi.Nota1},   {"Nota2", &testi.Nota2},
        };
        // Only a text that was given is written; one given as an empty string counts as given and
        // replaces the blanks.
        for (const auto& [campo, testo] : campi)
            if (*testo) rs.setValue(QString::fromLatin1(campo), **testo);
        rs.update();
        return true;
    } catch (const dao::Error& e) {
        frame::Log(kModulo, u"PreparaTitolo"_s, e.description());
        return false;
    }
}

bool MostraReport(const QString& databaseLavoro, const QString& nome, const QString& titolo, bool copia) {
    InstallaReport();
    // The order of the tests matters: RendiCorrente deletes and copies files under this name, so a
    // name with a path must be stopped before it. With `copia` false, whatever copy lies in the
    // report folder is used.
    if (!NomeNudo(nome) || (copia && !RendiCorrente(nome)) || TrovaReport(nome).isEmpty()) {
        Msg::Messaggio(kNonTrovato, platform::vbCritical);
        return false;
    }
    const int job = report::OpenPrintJob(TrovaReport(nome));
    // Job 0 means the template did not open. There is nothing to close, and the engine's text is
    // asked for under number 0.
    if (job == 0) {
        reports::StampaNonRiuscita(kModulo, u"MostraReport"_s, titolo,
                                   ModuleMain::TraduciTesto(u"Il modello di stampa %1 non e' leggibile."_s).arg(nome),
                                   report::GetErrorText(0));
        return false;
    }
    report::SetDataSource(job, databaseLavoro);
    auto anteprima = report::CreatePreview(job, QApplication::activeWindow());
    if (!anteprima) {
        report::ClosePrintJob(job);
        return false;
    }
    anteprima->setObjectName(u"FrmReport"_s);
    anteprima->setWindowTitle(titolo);
    if (gApplicazione.Esiste()) {
        auto ditta = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
        if (ditta) anteprima->printer()->setDocName(ditta->ragioneSociale);
    }
    StampaDallAnteprima(*anteprima, job, nome, titolo);
    // Blocks until the preview is closed. The true returned afterwards says that it was shown, not
    // that anything was printed.
    ModuloFinestre::EseguiModale(*anteprima);
    report::ClosePrintJob(job);
    return true;
}

// Shows no message itself and leaves that to the caller. `errore` is written only with NonStampato
// and `file` only with Stampato, where it is empty if the print went to a printer.
EsitoStampa StampaDiretta(const QString& databaseLavoro, const QString& nome, const QString& documento,
                          QString* errore, QString* file) {
    InstallaReport();
    if (!NomeNudo(nome) || !RendiCorrente(nome) || TrovaReport(nome).isEmpty()) return EsitoStampa::ModelloNonTrovato;
    QString motivo;
    QString pdf;
    const int job = report::OpenPrintJob(TrovaReport(nome));
    if (job == 0) {
        frame::Log(kModulo, u"StampaDiretta"_s, report::GetErrorText(0));
        motivo = ModuleMain::TraduciTesto(u"Il modello di stampa %1 non e' leggibile."_s).arg(nome);
    } else {
        report::SetDataSource(job, databaseLavoro);
        motivo = StampaLavoro(job, nome, documento, &pdf);
        report::ClosePrintJob(job);
    }
    if (!motivo.isEmpty()) {
        frame::Log(kModulo, u"StampaDiretta"_s, motivo);
        if (errore) *errore = motivo;
        return EsitoStampa::NonStampato;
    }
    if (file) *file = pdf;
    return EsitoStampa::Stampato;
}

}  // namespace ModuloReport
