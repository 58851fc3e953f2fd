/*
 * Runs the data import from a dialog. The constructor builds and connects the controls, then
 * Form_Load sets them from the settings and from what the previous fair's archive contains.
 * Confirming takes one of three roads: a copy from the previous fair, an XML import, or an import
 * of record files that may be followed by the previous fair's customers and themes. Window events
 * keep running while record files are read, so a busy flag shared by the handlers holds off a
 * second start, a download and closing until the run is over.
 */
#include "exchange/importazione/frmImportazione.h"

#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/importazione/ModuloArchiviTracciati.h"
#include "exchange/importazione/ModuloArchiviXML.h"
#include "exchange/importazione/Tracciati.h"
#include "exchange/importazione/frmVerTrac.h"
#include "model/CORVEL.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "setup/Modulo_Conf.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Points to the dialog built last without owning it; null before the first one and after that one
// is destroyed.
frmImportazione* gIstanza = nullptr;
// Replaces the XML import when set. While empty, cmdOK_Click calls
// ModuloArchivi::ImportaArchiviDaXML.
frmImportazione::ImportazioneXML gImportazioneXML;
}  // namespace

frmImportazione* frmImportazione::Istanza() {
    return gIstanza;
}

// The function is kept outside any dialog, so it can be set before one exists and serves later
// ones too. Passing an empty function brings back the built-in XML import.
void frmImportazione::ImpostaImportazioneXML(ImportazioneXML importazione) {
    gImportazioneXML = std::move(importazione);
}

frmImportazione::~frmImportazione() {
    // The test matters when a second dialog was built after this one: destroying the older must
    // not clear the pointer to the newer.
    if (gIstanza == this) gIstanza = nullptr;
}

// Form_Load must come last: it touches nearly all the controls and relies on the toggled
// connection of the first radio button to hide Check1 in XML mode.
frmImportazione::frmImportazione(QWidget* parent) : QDialog(parent) {
    gIstanza = this;
    setObjectName(QStringLiteral("frmImportazione"));
    setWindowTitle(QStringLiteral("Importazione Dati"));
    auto* layout = new QVBoxLayout(this);

    auto* origine = new QGroupBox(this);
    auto* go = new QGridLayout(origine);
    lblOrigine = frame::ValoreDaLeggere(origine, QStringLiteral("lblOrigine"));
    lblOrigine->setMinimumWidth(360);
    Label4 = frame::Etichetta(origine, QStringLiteral("Label4"), QStringLiteral("Origine"), lblOrigine);
    Command1 = frame::Pulsante(origine, QStringLiteral("Command1"), QStringLiteral("Scegli"));
    chkZIP = frame::Controllo<QCheckBox>(origine, QStringLiteral("chkZIP"));
    chkZIP->setText(QStringLiteral("ZIP format"));
    go->addWidget(Label4, 0, 0);
    go->addWidget(lblOrigine, 1, 0, 1, 2);
    go->addWidget(Command1, 1, 2);
    go->addWidget(chkZIP, 2, 0);
    cmdDownload = frame::Pulsante(origine, QStringLiteral("cmdDownload"), QStringLiteral("Scarica"));
    go->addWidget(cmdDownload, 0, 2);
    layout->addWidget(origine);

    frameAnagraficaListini = new QGroupBox(QStringLiteral("Anagrafica Listini"), this);
    frameAnagraficaListini->setObjectName(QStringLiteral("frameAnagraficaListini"));
    auto* gt = new QVBoxLayout(frameAnagraficaListini);
    OptTipoImportazione[0] = new QRadioButton(QStringLiteral("Anagrafiche Clienti"), frameAnagraficaListini);
    OptTipoImportazione[0]->setObjectName(QStringLiteral("OptTipoImportazione0"));
    OptTipoImportazione[1] = new QRadioButton(QStringLiteral("Listini"), frameAnagraficaListini);
    OptTipoImportazione[1]->setObjectName(QStringLiteral("OptTipoImportazione1"));
    // Runs before the toggled signal is connected, so nothing reacts to it; Check1 is visible from
    // the start, which agrees with this choice.
    OptTipoImportazione[0]->setChecked(true);
    Check1 = frame::Controllo<QCheckBox>(frameAnagraficaListini, QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("Recupero dei \"Nuovi Clienti\" della Manifestazione Precedente"));
    Check2 = frame::Controllo<QCheckBox>(frameAnagraficaListini, QStringLiteral("Check2"));
    Check2->setText(QStringLiteral("Recupero del 'Archivio Temi della Manifestazione Precedente"));
    for (QWidget* w : {static_cast<QWidget*>(OptTipoImportazione[0]), static_cast<QWidget*>(OptTipoImportazione[1]),
                       static_cast<QWidget*>(Check1), static_cast<QWidget*>(Check2)})
        gt->addWidget(w);
    layout->addWidget(frameAnagraficaListini);

    // The progress of a running import: file, records read so far and their count.
    frameDisplayEsito = new QGroupBox(QStringLiteral("Anagrafica Listini"), this);
    frameDisplayEsito->setObjectName(QStringLiteral("frameDisplayEsito"));
    auto* ge = new QGridLayout(frameDisplayEsito);
    // Makes a label owned by frameDisplayEsito. Both strings are read as Latin-1, so accented
    // UTF-8 literals would come out wrong.
    auto etichetta = [this](const char* nome, const char* testo) {
        auto* l = new QLabel(QString::fromLatin1(testo), frameDisplayEsito);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    lblImpFileXML = etichetta("lblImpFileXML", "File");
    lblImp = etichetta("lblImp", "Record");
    lblImpRecord = etichetta("lblImpRecord", "");
    lblImpRecord->setMinimumWidth(80);
    lblImpRecord->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblImpRecordCount = etichetta("lblImpRecordCount", "di");
    lblImpEsito = etichetta("lblImpEsito", "Esito");
    ge->addWidget(lblImpFileXML, 0, 0, 1, 4);
    ge->addWidget(lblImp, 1, 0);
    ge->addWidget(lblImpRecord, 1, 1);
    ge->addWidget(lblImpRecordCount, 1, 2);
    ge->setColumnStretch(3, 1);
    ge->addWidget(lblImpEsito, 2, 0, 1, 4);
    // The summary of a completed run: per file, records read, stored and refused.
    txtRiepilogo = new QPlainTextEdit(frameDisplayEsito);
    txtRiepilogo->setObjectName(QStringLiteral("txtRiepilogo"));
    txtRiepilogo->setReadOnly(true);
    // Tab skips the summary, while a click still lets the user select and copy its text.
    txtRiepilogo->setFocusPolicy(Qt::ClickFocus);
    // Limits the box to about six lines of its font; longer summaries scroll.
    txtRiepilogo->setMaximumHeight(txtRiepilogo->fontMetrics().lineSpacing() * 6);
    ge->addWidget(txtRiepilogo, 3, 0, 1, 4);
    layout->addWidget(frameDisplayEsito);

    chkImportaManifesPrev = frame::Controllo<QCheckBox>(this, QStringLiteral("chkImportaManifesPrev"));
    chkImportaManifesPrev->setText(QStringLiteral("Importazione anagrafiche e listini dalla manifestazione precedente."));
    layout->addWidget(chkImportaManifesPrev);

    cmdOK = frame::Pulsante(this, QStringLiteral("cmdOK"), QStringLiteral("Conferma"));
    cmdCancel = frame::Pulsante(this, QStringLiteral("cmdCancel"), QStringLiteral("Chiudi"));
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdOK);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdCancel);
    layout->addLayout(pulsanti);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Choosing the other button also fires this with false, because the two exclude each other.
    // Check1 is therefore shown only with the customers' choice.
    connect(OptTipoImportazione[0], &QRadioButton::toggled, this,
            [this](bool on) { Check1->setVisible(on); });
    connect(chkImportaManifesPrev, &QCheckBox::toggled, this, [this] { AbilitaControlli(); });
    Form_Load();
}

// Sets the starting state in two steps: first what applies to every import type, then, for type 2
// only, the changes that turn the dialog into the XML one.
void frmImportazione::Form_Load() {
    // Clears what an earlier dialog may have left; reject sets it again.
    gSceltaAnnullata = false;
    ModuleMain::ImpostaForm(this);
    auto& ini = gApplicazione->FileINI();
    auto& fiere = gApplicazione->Manifestazioni();
    // Assumes there is nothing to recover. Only a successful query on the previous fair's archive
    // changes that, so a missing archive leaves both options off.
    bool nessunCliente = true, nessunTema = true;
    // With a single fair there is no earlier one to take customers, themes or a full copy from.
    if (fiere.Count() == 1) {
        Check1->setChecked(false);
        Check1->setEnabled(false);
        chkImportaManifesPrev->setVisible(false);
    } else if (auto precedente = fiere.Item(fiere.Count() - 1)) {
        // The archive lies below the data folder by company and fair: company "01" and fair code 7
        // lead to \azienda01\manif7. The company code is trimmed because blanks would spoil the
        // folder name.
        QString dati = gPercorsoDati;
        const QString archivio = platform::Paths::toHost(dati + QStringLiteral("\\azienda") + gAziendaCorrente.trimmed() +
                                                        QStringLiteral("\\manif") + QString::number(precedente->codice) +
                                                        QStringLiteral("\\kalmir.mdb"));
        if (QFileInfo::exists(archivio)) {
            // A database error must not keep the dialog from opening. The flags keep the values
            // reached so far: if the second query fails, the answer about customers still stands.
            try {
                dao::Database db = dao::Database::open(archivio, {true, false});
                // New customers are those whose sotconto begins with "n". One row is enough to
                // know, and a null answer means there is none.
                nessunCliente = dao::isNull(db.scalar(QStringLiteral("SELECT 1 FROM Clienti WHERE sotconto LIKE 'n%' LIMIT 1")));
                nessunTema = dao::isNull(db.scalar(QStringLiteral("SELECT 1 FROM Temi LIMIT 1")));
            } catch (const dao::Error&) {
            }
        }
    }
    lblOrigine->setText(ini.AppPathImportazione);
    chkZIP->setChecked(ini.AppZipFormat);
    // Themes can be recovered only when an earlier fair exists and its archive holds at least one.
    Check2->setVisible(fiere.Count() > 1 && !nessunTema);
    // The saved preference counts only if there are new customers to recover; otherwise the box
    // starts unchecked.
    Check1->setChecked(!nessunCliente && ini.AppImpNuoviClienti);
    if (ini.AppTipoImportazione == 1) setWindowTitle(ModuleMain::Traduci(QStringLiteral("Importazione dati Esterna")));
    cmdDownload->setVisible(false);
    // Types other than 2 are complete at this point; everything below is for XML alone.
    if (ini.AppTipoImportazione != 2) return;
    Check1->setChecked(false);
    Check2->setChecked(false);
    // A checked radio button in an exclusive group cannot be unchecked by code, so exclusivity is
    // lifted for the two calls and then restored. Unchecking the first button also fires its
    // toggled signal, which hides Check1.
    OptTipoImportazione[0]->setAutoExclusive(false);
    OptTipoImportazione[0]->setChecked(false);
    OptTipoImportazione[1]->setChecked(false);
    OptTipoImportazione[0]->setAutoExclusive(true);
    frameAnagraficaListini->setVisible(false);
    // The download needs an address and the names of both documents; with any of the three blank
    // the button stays hidden.
    cmdDownload->setVisible(!ini.AppAddressXML.trimmed().isEmpty() && !ini.AppNomeXMLAnagr.trimmed().isEmpty() &&
                            !ini.AppNomeXMLListini.trimmed().isEmpty());
    setWindowTitle(ModuleMain::Traduci(QStringLiteral("Importazione dati XML")));
}

// The Escape key and the window's close button end up here as well as cmdCancel, so this one test
// keeps the dialog open, and its labels alive, during a run.
void frmImportazione::reject() {
    if (inCorso_) return;
    gSceltaAnnullata = true;
    QDialog::reject();
}

void frmImportazione::Occupato(bool si) {
    // No second import, download or close can start while one runs.
    inCorso_ = si;
    // Disabling the buttons is not enough alone, since Escape reaches reject without them; the
    // flag covers that path.
    for (QPushButton* b : {cmdOK, cmdCancel, cmdDownload, Command1}) b->setEnabled(!si);
}

// A copy from the previous fair uses neither origin nor options, so they are greyed out but keep
// their values. With a single fair the box that calls this is hidden, so Check1 stays disabled as
// Form_Load left it.
void frmImportazione::AbilitaControlli() {
    const bool on = !chkImportaManifesPrev->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lblOrigine), static_cast<QWidget*>(OptTipoImportazione[0]),
                       static_cast<QWidget*>(OptTipoImportazione[1]), static_cast<QWidget*>(chkZIP),
                       static_cast<QWidget*>(Check1), static_cast<QWidget*>(Check2)})
        w->setEnabled(on);
}

// An empty answer keeps the origin already shown. The new one is only displayed here; cmdOK_Click
// writes it to the settings.
void frmImportazione::Command1_Click() {
    const QString scelta = ModuloArchivi::ScegliOrigine(ModuleMain::Traduci(QStringLiteral("Origine File di Importazione ")));
    if (!scelta.isEmpty()) lblOrigine->setText(scelta);
}

// Stores the choices, runs the import they select and reports the outcome. The dialog stays open
// afterwards, so another import can be started.
void frmImportazione::cmdOK_Click() {
    if (inCorso_) return;
    // This road leaves before the busy state and the settings are touched. It passes the same
    // position, Count() - 1, that Form_Load uses to find the previous fair.
    if (chkImportaManifesPrev->isChecked()) {
        Modulo_Conf::ImportaDaManifestazionePrecedente(gApplicazione->Manifestazioni().Count() - 1);
        return;
    }
    Occupato(true);
    bool riuscita = false;
    auto& ini = gApplicazione->FileINI();
    const bool xml = ini.AppTipoImportazione == 2;
    const bool anagrafici = OptTipoImportazione[0]->isChecked();
    {
        // The inner block ends this object's life before the closing message is shown.
        frame::CursoreOccupato occupato;
        // Saved before the run, so the origin and format are remembered even when the import
        // fails.
        ini.AppPathImportazione = lblOrigine->text();
        ini.AppZipFormat = chkZIP->isChecked();
        ini.Save();
        // Copies are taken because window events run during the import and the ZIP box stays
        // enabled: a click on it must not change a run already started.
        const QString origine = lblOrigine->text();
        const bool zip = chkZIP->isChecked();
        if (xml) {
            // The built-in import receives the four labels to show its own progress, while a
            // replacement gets only origin and format.
            riuscita = gImportazioneXML ? gImportazioneXML(origine, zip)
                                        : ModuloArchivi::ImportaArchiviDaXML(
                                              origine, zip, {lblImpFileXML, lblImpRecordCount, lblImpRecord, lblImpEsito});
        } else {
            if (anagrafici) {
                ini.AppImpNuoviClienti = Check1->isChecked();
                ini.Save();
            }
            // Read before the import for the same reason as origin and format. Themes count only
            // while Check2 is on view, as Form_Load decides.
            const bool nuoviClienti = Check1->isChecked(), temi = Check2->isChecked() && Check2->isVisible();
            // The labels follow the files as they are read; window events run between records.
            const auto prima = Tracciati::ImpostaAvanzamento([this](const QString& file, int record, int totale) {
                lblImpFileXML->setText(QStringLiteral("File ") + file);
                lblImpRecord->setText(QString::number(record));
                lblImpRecord->setProperty("Tag", QString::number(record));
                lblImpRecordCount->setText(QStringLiteral("di ") + QString::number(totale));
                // Repaints the labels, but also delivers clicks and keys in the middle of the
                // import; this is why Occupato must be on before the run starts.
                platform::Clock::instance().processEvents();
            });
            // Removes the result of an earlier run, which would otherwise stand beside the new
            // progress.
            lblImpEsito->clear();
            riuscita = ModuloArchivi::ImportaArchiviDaTracciati(anagrafici ? QStringLiteral("ANAGRAFICI")
                                                                           : QStringLiteral("COLLEZIONI"),
                                                                origine, zip);
            // The callback holds a pointer to this dialog, so the previous one is put back before
            // the dialog can be closed.
            Tracciati::ImpostaAvanzamento(prima);
            // The previous fair's customers and themes join only a completed import.
            if (riuscita && nuoviClienti) Modulo_Conf::ImportaNuoviClientiManifPrecedente();
            if (riuscita && temi) Modulo_Conf::ImportaTemiManifPrecedente();
        }
    }
    QString esito;
    if (xml)
        esito = riuscita ? QStringLiteral("Importazione dati XML Terminata!") : QStringLiteral("Importazione dati XML non eseguita!");
    else if (anagrafici)
        esito = riuscita ? QStringLiteral("Importazione Anagrafici Terminata!")
                         : QStringLiteral("Importazione Anagrafici non eseguita!");
    else
        esito = riuscita ? QStringLiteral("Importazione Collezioni Terminata!")
                         : QStringLiteral("Importazione Collezioni non eseguita!");
    // In XML mode the result label was handed to the importer and is left as it is. For record
    // files a failed run empties the summary, so the figures of an earlier success do not remain.
    if (!xml) {
        lblImpEsito->setText(ModuleMain::Traduci(esito));
        txtRiepilogo->setPlainText(riuscita ? ModuloArchivi::Riepilogo().join(QLatin1Char('\n')) : QString());
    }
    Msg::Messaggio(esito, 4096);
    // Comes after the message, so the buttons stay disabled until that call returns.
    Occupato(false);
}

// Uses the origin shown in the dialog, saved or not, as the argument of the download. An empty
// answer means there is no error to report, and then no message appears.
void frmImportazione::cmdDownload_Click() {
    if (inCorso_) return;
    Occupato(true);
    const QString errore = ModuloArchivi::ScaricaDocumentiXML(lblOrigine->text());
    Occupato(false);
    if (!errore.isEmpty())
        platform::Ui::messageBox(errore, platform::vbOKOnly, QStringLiteral("ATTENZIONE!!!"));
}
