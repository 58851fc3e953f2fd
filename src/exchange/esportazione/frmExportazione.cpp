/*
 * Runs the export window: a menu of deliveries and a panel with options and destination, stacked
 * one over the other. A menu click stores the kind of delivery in modo_, has the company chosen
 * and opens the panel; Conferma then checks the fields, gets the selection, writes the files and
 * passes them to the folder, XML or mail delivery. Concludi marks the rows only after a successful
 * delivery and removes the work folder. With commercial management on, the menu is bypassed and
 * one call does the whole mailed export.
 */
#include "exchange/esportazione/frmExportazione.h"

#include "base/Traduzione.h"
#include "archives/ModuloArchivi.h"
#include "backup/ModuleZip.h"
#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/ImageList.h"
#include "base/PulsantiAccesi.h"
#include "base/Motivo.h"
#include "base/Msg.h"
#include "base/Registry.h"
#include "exchange/esportazione/CMailTo.h"
#include "exchange/esportazione/Modulo_ExportXml.h"
#include "exchange/esportazione/SceltaDaTrasferire.h"
#include "frame/frmMENU.h"
#include "frame/frmSceltaAzienda.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kModulo = u"frmExportazione"_s;
const QString kTerminata = u"Esportazione Terminata !!!"_s;
const QString kCorretta = u"Esportazione Terminata Correttamente"_s;
const QString kNessuno = u"Nessun ordine da Trasferire!!"_s;
const QString kErroreZip = u"Errore Creazione File ZIP !!! Vuoi riprovare ?"_s;
const QString kNonMarcati = u"Esportazione non terminata: nessun ordine è stato segnato come trasferito."_s;

// The sums are the usual message-box values: 4 + 48 = 52, 16 + 4096 = 4112 and 4 + 16 + 4096 =
// 4116.
constexpr int kStile52 = platform::vbYesNo + platform::vbExclamation;
constexpr int kStile4112 = platform::vbCritical + platform::vbSystemModal;
constexpr int kStile4116 = platform::vbYesNo + platform::vbCritical + platform::vbSystemModal;

// Keeps the registered XML export in a local static, built at the first call, so a registration
// made during program start finds it ready. Until something is registered it tests false, and
// Conferma reports that the XML export is not available.
frmExportazione::EsportazioneXml& Xml() {
    static frmExportazione::EsportazioneXml f;
    return f;
}

// An absent registry value gives an empty text, and the logo's tooltip then ends after the word
// "Version".
QString Versione() {
    return Registry::LeggiRegistro(Registry::HKEY_USERS, u".DEFAULT\\Software\\Vorandel\\Orvelpro\\Main"_s,
                                   u"Version"_s)
        .value_or(QString());
}

// A file copied beside its target and renamed over it (WholeFile): the target is never half
// written, and stays as it was when the copy fails.
bool Copia(const QString& da, const QString& a, QString* errore) {
    // The detailed reason goes to the log only; the caller gets the wording meant for the user.
    QString perche;
    if (platform::CopyWholeFile(da, a, &perche)) return true;
    frame::Log(u"frmExportazione"_s, u"Copia"_s, a + u": "_s + perche);
    *errore = Modulo_Export::FileNonScritto(a);
    return false;
}

}  // namespace

void frmExportazione::RegistraEsportazioneXml(EsportazioneXml esporta) {
    Xml() = std::move(esporta);
}

// The constructor may already have decided that the window should not open, when the choice of the
// company is cancelled in commercial mode. The flag must therefore be read before the modal run.
void frmExportazione::Apri(QWidget* proprietario) {
    gProssimaFinestra.clear();
    frmExportazione f(proprietario);
    if (!f.ChiusaAllApertura()) ModuloFinestre::EseguiModale(f);
}

// Creates both pages once and later only switches between them. Form_Load and Form_Initialize come
// last because they use the widgets made here, and in this order because the first reloads the
// settings that the second reads.
frmExportazione::frmExportazione(QWidget* owner) : QDialog(owner) {
    setObjectName(kModulo);
    auto* radice = new QGridLayout(this);
    radice->setContentsMargins(0, 0, 0, 0);
    lblTop = frame::Controllo<QLabel>(this, u"lblTop"_s);
    lblTop->setFixedHeight(48);
    lblTop->setStyleSheet(u"background: #3c2018;"_s);
    lblTop1 = frame::Controllo<QLabel>(this, u"lblTop1"_s);
    lblTop1->setText(u"ESPORTAZIONE"_s);
    lblTop1->setStyleSheet(u"color: white; font-size: 20pt; font-weight: bold; background: #3c2018;"_s);
    lblLeft = frame::Controllo<QLabel>(this, u"lblLeft"_s);
    lblLeft->setFixedWidth(24);
    lblLeft->setStyleSheet(u"background: #b08058;"_s);
    imgLogo = frame::Controllo<QLabel>(this, u"imgLogo"_s);
    imgLogo->setStyleSheet(u"color: white; background: #3c2018; padding: 4px;"_s);
    auto* testa = new QHBoxLayout();
    testa->addWidget(lblTop1, 1);
    testa->addWidget(imgLogo);
    auto* fascia = new QWidget(this);
    fascia->setStyleSheet(u"background: #3c2018;"_s);
    fascia->setLayout(testa);
    radice->addWidget(fascia, 0, 0, 1, 2);
    radice->addWidget(lblLeft, 1, 0);
    lblTop->hide();

    auto* corpo = new QWidget(this);
    auto* pile = new QStackedLayout(corpo);
    radice->addWidget(corpo, 1, 1);

    // The menu of deliveries.
    menu = new QWidget(corpo);
    menu->setObjectName(u"menu"_s);
    auto* lm = new QVBoxLayout(menu);
    lm->addStretch(1);
    // The number is both the index in lblFunz and the value that a click stores in modo_: 0 for
    // files in a folder, 1 for mail, 2 for XML, 5 to close.
    const std::pair<int, QString> voci[] = {{0, u"Esportazioni su Dischetto"_s},
                                            {1, u"Esportazioni via E-mail"_s},
                                            {2, u"Esportazioni file XML su disco"_s},
                                            {5, u"Chiudi"_s}};
    for (const auto& [i, testo] : voci) {
        auto* b = frame::Controllo<QToolButton>(menu, frame::NomeElemento(u"lblFunz"_s, i), testo);
        b->setText(testo);
        b->setToolTip(testo);
        b->setMinimumSize(420, 48);
        b->setProperty("Tag", u"OFF"_s);
        lblFunz[static_cast<size_t>(i)] = b;
        lm->addWidget(b, 0, Qt::AlignHCenter);
        // The index is copied into the lambda, as the loop variable is gone by the time the button
        // is clicked.
        connect(b, &QToolButton::clicked, this, [this, i = i] { lblFunz_Click(i); });
        b->installEventFilter(this);
    }
    lm->addStretch(2);
    pile->addWidget(menu);

    // The panel of one delivery.
    picDSK = new QWidget(corpo);
    picDSK->setObjectName(u"picDSK"_s);
    auto* lp = new QVBoxLayout(picDSK);
    Frame1 = new QGroupBox(u"Opzioni"_s, picDSK);
    Frame1->setObjectName(u"Frame1"_s);
    auto* lo = new QVBoxLayout(Frame1);
    // The position of each text matters: Conferma translates the checked index into a mode through
    // a table in the same order.
    const char* opzioni[] = {"Tutto", "Offerte ancora da trasferire", "Seleziona offerte da trasferire",
                             "Seleziona offerte per agente"};
    for (int i = 0; i < 4; ++i) {
        optElab[static_cast<size_t>(i)] =
            frame::Controllo<QRadioButton>(Frame1, frame::NomeElemento(u"optElab"_s, i));
        optElab[static_cast<size_t>(i)]->setText(QString::fromUtf8(opzioni[i]));
        lo->addWidget(optElab[static_cast<size_t>(i)]);
    }
    frmDest = new QGroupBox(picDSK);
    frmDest->setObjectName(u"frmDest"_s);
    auto* ld = new QGridLayout(frmDest);
    lblDest = frame::Controllo<QLabel>(frmDest, u"lblDest"_s);
    lblDest->setFrameShape(QFrame::StyledPanel);
    lblDest->setMinimumWidth(440);
    lblDest->setFocusPolicy(Qt::StrongFocus);
    lblDest->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Label4 = frame::Etichetta(frmDest, u"Label4"_s, u"Destinazione"_s, lblDest);
    Command1 = frame::Pulsante(frmDest, u"Command1"_s, u"Scegli"_s);
    chkZIP = frame::Controllo<QCheckBox>(frmDest, u"chkZIP"_s);
    chkZIP->setText(u"ZIP format"_s);
    ld->addWidget(Label4, 0, 0);
    ld->addWidget(lblDest, 1, 0);
    ld->addWidget(Command1, 1, 1);
    ld->addWidget(chkZIP, 2, 0);
    // The path takes the room; the button keeps its own size.
    ld->setColumnStretch(0, 1);
    fEmail = new QGroupBox(u"Dati Per E-Mail"_s, picDSK);
    fEmail->setObjectName(u"fEmail"_s);
    auto* le = new QGridLayout(fEmail);
    txtServerMail = frame::Controllo<QLineEdit>(fEmail, u"txtServerMail"_s);
    txtDestinatario = frame::Controllo<QLineEdit>(fEmail, u"txtDestinatario"_s);
    txtTesto = frame::Controllo<QPlainTextEdit>(fEmail, u"txtTesto"_s);
    txtTesto->setMinimumHeight(120);
    le->addWidget(frame::Etichetta(fEmail, u"Label1"_s, u"Server SMTP "_s, txtServerMail), 0, 0);
    le->addWidget(txtServerMail, 0, 1);
    le->addWidget(frame::Etichetta(fEmail, u"Label2"_s, u"Indirizzo E-Mail"_s, txtDestinatario), 1, 0);
    le->addWidget(txtDestinatario, 1, 1);
    txtMittente = frame::Controllo<QLineEdit>(fEmail, u"txtMittente"_s);
    txtPorta = frame::Controllo<QLineEdit>(fEmail, u"txtPorta"_s);
    // The validator limits typing to 1 to 65535. The field may also stay blank, which the
    // placeholder shows as the default port.
    txtPorta->setValidator(new QIntValidator(1, 65535, txtPorta));
    txtPorta->setPlaceholderText(u"predefinita"_s);
    cmbSicurezza = frame::Controllo<QComboBox>(fEmail, u"cmbSicurezza"_s);
    // The stored text of each choice; blank is STARTTLS with a user, nothing without.
    cmbSicurezza->addItem(u"Predefinita"_s, QString());
    cmbSicurezza->addItem(u"Nessuna"_s, u"NESSUNA"_s);
    cmbSicurezza->addItem(u"STARTTLS"_s, u"STARTTLS"_s);
    cmbSicurezza->addItem(u"SSL/TLS"_s, u"SSL"_s);
    txtUtente = frame::Controllo<QLineEdit>(fEmail, u"txtUtente"_s);
    txtPassword = frame::Controllo<QLineEdit>(fEmail, u"txtPassword"_s);
    txtPassword->setEchoMode(QLineEdit::Password);
    const std::tuple<const char*, QString, QWidget*> connessione[] = {
        {"Label5", u"Indirizzo del Mittente"_s, txtMittente},
        {"Label6", u"Porta"_s, txtPorta},
        {"Label7", u"Sicurezza"_s, cmbSicurezza},
        {"Label8", u"Utente"_s, txtUtente},
        {"Label9", u"Password"_s, txtPassword}};
    int rigaPosta = 2;
    for (const auto& [nome, testo, campo] : connessione) {
        le->addWidget(frame::Etichetta(fEmail, QString::fromLatin1(nome), testo, campo), rigaPosta, 0);
        le->addWidget(campo, rigaPosta++, 1);
    }
    Label3 = frame::Etichetta(fEmail, u"Label3"_s, u"Testo del Messaggio"_s, txtTesto);
    le->addWidget(Label3, rigaPosta, 0, Qt::AlignTop);
    le->addWidget(txtTesto, rigaPosta, 1);
    cmdOK = frame::Pulsante(picDSK, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(picDSK, u"cmdCancel"_s, u"Chiudi"_s);
    auto* pulsanti = new QHBoxLayout();
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    lp->addWidget(Frame1);
    lp->addWidget(frmDest);
    lp->addWidget(fEmail);
    lp->addStretch(1);
    lp->addLayout(pulsanti);
    pile->addWidget(picDSK);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // The pointer over the background, the logo or a banner puts the lit picture out.
    for (QWidget* w : std::initializer_list<QWidget*>{this, menu, fascia, imgLogo, lblTop, lblTop1, lblLeft}) {
        // Without mouse tracking, Qt sends move events only while a button is held down, and the
        // filter would not notice the pointer passing by.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    Form_Load();
    Form_Initialize();
}

// When the pointer is over the background, "voce" stays null, which puts out the lit entry. The
// event is then handed to the base class, so nothing is swallowed here.
bool frmExportazione::eventFilter(QObject* oggetto, QEvent* evento) {
    if (QToolButton* voce = nullptr; frame::PuntatoreSopra(oggetto, evento, lblFunz, voce)) EvidenziaPulsante(voce);
    return QDialog::eventFilter(oggetto, evento);
}

// The highlight belongs to the menu, so nothing is done while the delivery panel is in front.
// acceso_ remembers the lit button between calls.
void frmExportazione::EvidenziaPulsante(QToolButton* pulsante) {
    if (static_cast<QStackedLayout*>(picDSK->parentWidget()->layout())->currentWidget() == picDSK) return;
    frame::EvidenziaPulsante(acceso_, pulsante, [this](QToolButton* b, bool acceso) {
        frame::MostraImmagine(
            b, findChild<frame::ImageList*>(frame::NomeElemento(u"ButtonImageListLingua"_s, gLinguaUtente)), acceso);
        // Text pictures: the lit one shows itself by its colours.
        b->setStyleSheet(acceso ? u"background: #f0d8b0; color: #3c2018; font-weight: bold;"_s : QString());
    });
}

void frmExportazione::Form_Load() {
    // The choice by agent is offered only when the general parameters allow it; the other three
    // options stay visible.
    optElab[3]->setVisible(gParametriGenerali.Esp_Per_agente);
    ModuleMain::ImpostaForm(this);
    ShowDocument();
    if (auto* m = qobject_cast<QWidget*>(parent())) setWindowTitle(m->windowTitle());
    // Used when there is no parent window or its title is blank.
    if (windowTitle().isEmpty()) setWindowTitle(u"ORVEL"_s);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Sets the window up from the settings. In the ordinary case it stops at the menu; with commercial
// management it asks for the company at once and opens the mail panel directly.
void frmExportazione::Form_Initialize() {
    FileINI& ini = gApplicazione->FileINI();
    const bool mobile = ini.AppTipoImportazione == 2 || ini.AppIOSDevice;
    imgLogo->setText(mobile ? u"ORVEL MOBILE"_s : u"ORVELPRO"_s);
    imgLogo->setToolTip((mobile ? u"ORVEL MOBILE - Version "_s : u"ORVELPRO - Version "_s) + Versione());
    // The XML entry needs both conditions, import type 2 and the device setting, whereas the
    // "mobile" caption above is content with either.
    const bool xml = ini.AppTipoImportazione == 2 && ini.AppIOSDevice;
    lblFunz[2]->setVisible(xml);
    lblFunz[2]->setEnabled(xml);
    posta_.Load();
    commerciale_ = ini.AppGestioneCommerciale == u"S"_s;
    MostraPannello(false);
    if (!commerciale_) return;

    frmDest->hide();
    lblFunz[0]->hide();
    lblFunz[1]->hide();
    lblFunz[2]->hide();
    {
        frmSceltaAzienda scelta(this);
        if (scelta.Form_Load()) ModuloFinestre::EseguiModale(scelta);
    }
    // The cancel is signalled through a global flag. It is cleared as soon as it is read, or the
    // next choice of a company would look cancelled too. chiusa_ tells Apri not to show the
    // window.
    if (gSceltaAnnullata) {
        gSceltaAnnullata = false;
        chiusa_ = true;
        return;
    }
    // Parameters are reloaded after the choice, since the current company may have changed.
    ModuleMain::CaricaParametri();
    // The back office of the company chosen here receives its orders.
    ini.AppEmailCordalis = Modulo_Export::DestinatarioCommerciale(gAziendaCorrente);
    posta_.indirizzo = ini.AppEmailCordalis;
    posta_.Save();
    MostraImpostazioniPosta();
    fEmail->show();
    optElab[1]->setChecked(true);
    Label3->hide();
    txtTesto->hide();
    // The recipient is derived from the chosen company, so it is shown but cannot be edited.
    txtDestinatario->setEnabled(false);
    MostraPannello(true);
    // Set by hand because no menu entry was clicked; it makes Conferma apply the mail checks.
    modo_ = 1;
}

void frmExportazione::MostraPannello(bool si) {
    auto* pile = static_cast<QStackedLayout*>(picDSK->parentWidget()->layout());
    pile->setCurrentWidget(si ? picDSK : menu);
}

// Reads the settings again and copies them into the globals.
void frmExportazione::ShowDocument() {
    frame::ProvaMuta([] {
        FileINI& ini = gApplicazione->FileINI();
        ini.Load();
        frame::CopiaImpostazioniNeiGlobali(ini);
    });
    update();
}

// Clicks are ignored while the panel is open, so modo_ cannot change under a delivery being
// prepared.
void frmExportazione::lblFunz_Click(int indice) {
    if (static_cast<QStackedLayout*>(picDSK->parentWidget()->layout())->currentWidget() == picDSK) return;
    modo_ = indice;
    if (indice == 5) {
        reject();
        return;
    }
    if (indice >= 0 && indice <= 2) {
        {
            frmSceltaAzienda scelta(this);
            if (scelta.Form_Load()) ModuloFinestre::EseguiModale(scelta);
        }
        // After a cancelled choice the menu simply stays; modo_ keeps the clicked index, which the
        // next click overwrites.
        if (gSceltaAnnullata) {
            gSceltaAnnullata = false;
        } else {
            ModuleMain::CaricaParametri();
            lblDest->setText(gApplicazione->FileINI().AppPathEsportazione);
            chkZIP->setChecked(true);
            if (indice == 1) {
                MostraImpostazioniPosta();
                frmDest->hide();
                fEmail->show();
            } else {
                // The ZIP option concerns only the folder delivery. It is ticked again at each
                // opening, and hidden for XML, whose delivery does not look at it.
                chkZIP->setVisible(indice == 0);
                frmDest->show();
                fEmail->hide();
            }
            optElab[1]->setChecked(true);
            MostraPannello(true);
        }
    }
    ShowDocument();
}

// A cancelled folder dialog becomes an empty text, which Command1_Click takes as "leave the
// destination alone".
QString frmExportazione::BrowseForFolder(QWidget*, const QString& prompt) {
    const auto scelta = platform::Ui::browseFolder(prompt);
    return scelta.value_or(QString());
}

void frmExportazione::Command1_Click() {
    QString c = BrowseForFolder(this, u"Destinazione File di Esportazione "_s).trimmed();
    if (c.isEmpty()) return;
    // The deliveries append the file name straight to this text, so it has to end with a
    // separator: "C:\DATI\" plus "Ordine.xml".
    lblDest->setText(platform::Paths::asFolder(c));
}

// In commercial mode there is no menu to go back to, so the button closes the window; otherwise it
// returns to the menu.
void frmExportazione::cmdCancel_Click() {
    if (commerciale_) {
        reject();
        return;
    }
    MostraPannello(false);
    ShowDocument();
}

// A retry repeats Conferma from its first check, including the selection dialog and the
// confirmation box, because the files of the previous attempt are gone.
void frmExportazione::cmdOK_Click() {
    while (Conferma() == Esito::Riprova) {
    }
}

void frmExportazione::MostraImpostazioniPosta() {
    txtServerMail->setText(posta_.ServerMail);
    txtDestinatario->setText(posta_.indirizzo);
    txtMittente->setText(posta_.Mittente);
    txtPorta->setText(posta_.Porta);
    // Trimmed and upper-cased to match the stored texts of the list: "starttls " finds "STARTTLS",
    // and a blank finds the default entry.
    const QString sicurezza = posta_.Sicurezza.trimmed().toUpper();
    // A stored text the list does not know is shown as it stands, so it is neither lost nor widened.
    if (cmbSicurezza->findData(sicurezza) < 0) cmbSicurezza->addItem(sicurezza, sicurezza);
    cmbSicurezza->setCurrentIndex(cmbSicurezza->findData(sicurezza));
    txtUtente->setText(posta_.Utente);
    // The stored password is not put into the field. The placeholder only says that a password
    // file exists, so an empty field can mean "unchanged" when saving.
    txtPassword->clear();
    const bool salvata = QFileInfo::exists(platform::Paths::toHost(posta_.NomeFilePassword()));
    txtPassword->setPlaceholderText(salvata ? u"(salvata: lasciare vuoto per non cambiarla)"_s : QString());
}

// Copies the form into posta_ and stores it. The answer concerns the password alone: false means
// that it could not be stored, and the callers then stop before sending, with the other settings
// already saved.
bool frmExportazione::SalvaImpostazioniPosta() {
    posta_.ServerMail = txtServerMail->text().trimmed();
    posta_.indirizzo = txtDestinatario->text().trimmed();
    posta_.Mittente = txtMittente->text().trimmed();
    posta_.Porta = txtPorta->text().trimmed();
    posta_.Sicurezza = cmbSicurezza->currentData().toString();
    posta_.Utente = txtUtente->text().trimmed();
    posta_.Save();
    // Unlike the other fields the password is not trimmed, since blanks may be part of it. An
    // empty field leaves the stored one as it is.
    if (txtPassword->text().isEmpty()) return true;
    if (!posta_.SalvaPassword(txtPassword->text())) return false;
    txtPassword->clear();
    txtPassword->setPlaceholderText(u"(salvata: lasciare vuoto per non cambiarla)"_s);
    return true;
}

// Carries out one attempt, and each check that fails ends it with a message before anything is
// written. Only the XML delivery can answer Riprova, which makes cmdOK_Click start over; the other
// outcomes are final.
frmExportazione::Esito frmExportazione::Conferma() {
    FileINI& ini = gApplicazione->FileINI();
    if (commerciale_) {
        QString ditta;
        frame::ProvaMuta([&] {
            if (auto a = gApplicazione->Aziende().Item(gAziendaCorrente)) ditta = a->Ditta.trimmed();
        });
        // A code of "000" counts as not set. The text also stays empty when the current company is
        // not found, which leads to the same message.
        if (ditta.isEmpty() || ditta == u"000"_s) {
            Msg::Messaggio(ModuleMain::TraduciTesto(u"GESTIONE COMMERCIALE: \r\nOccorre specificare il parametro Codice Ditta Kalmir\r\n"
                                                    "per tutte le aziende presenti nel sistema.\r\n(Azienda=%1)\r\n"_s)
                               .arg(gAziendaCorrente),
                           platform::vbExclamation);
            return Esito::Fine;
        }
    }
    if (modo_ == 1) {
        if (txtServerMail->text().trimmed().isEmpty()) {
            Msg::Messaggio(u"Inserisci il nome del Server Mail !!!"_s, kStile4112);
            return Esito::Fine;
        }
        if (txtDestinatario->text().trimmed().isEmpty()) {
            Msg::Messaggio(u"Inserisci l'Indirizzo E-Mail del Destinatario!!"_s, kStile4112);
            return Esito::Fine;
        }
        // The fair's name is no address: the mail needs one of the installation's own.
        if (!commerciale_ && txtMittente->text().trimmed().isEmpty()) {
            Msg::Messaggio(u"Inserisci l'Indirizzo E-Mail del Mittente!!"_s, kStile4112);
            return Esito::Fine;
        }
    } else if (lblDest->text().trimmed().isEmpty()) {
        // Without a folder the files would land wherever the program happens to run.
        Msg::Messaggio(u"Scegliere la cartella di destinazione !!!"_s, kStile4112);
        return Esito::Fine;
    }
    const char* modi[] = {"TUTTO", " ", "SELEZIONE", "SELEZIONEPERAGENTE"};
    QString modo;
    // The index of the checked option picks the mode. The loop stops at the first match because
    // the mode is then no longer null; the single blank of option 1 counts as a value.
    for (int i = 0; i < 4 && modo.isNull(); ++i)
        if (optElab[static_cast<size_t>(i)]->isChecked()) modo = QString::fromLatin1(modi[i]);
    // With no option checked, the mode falls back to the rows still to transfer.
    if (modo.isNull()) modo = u" "_s;
    Modulo_Export::Selezione selezione;
    // Only this mode counts the rows beforehand. The two selective modes learn from their dialogs
    // whether there is anything, and "TUTTO" goes on without a check.
    if (modo == u" "_s) {
        int righe = 0;
        QString errore;
        try {
            righe = Modulo_Export::ContaRigheDaTrasferire();
        } catch (const dao::Error& e) {
            errore = frame::Motivo(u"frmExportazione"_s, u"Esporta"_s, e);
        }
        // A failed read is told apart from a count of zero, so an unreadable database is not
        // reported as having no orders.
        if (!errore.isEmpty()) {
            Msg::Messaggio(ModuleMain::TraduciTesto(u"Impossibile leggere gli ordini: %1"_s).arg(errore), kStile4112);
            return Esito::Fine;
        }
        if (righe == 0) {
            Msg::Messaggio(kNessuno, kStile4112);
            return Esito::Fine;
        }
    } else if (modo == u"SELEZIONE"_s) {
        frmSceltaOrdiniDaTrasf d(this);
        selezione = d.selectOrdiniDaTrasferire();
        // A cancelled dialog, nothing ticked and nothing to list all arrive as an empty selection,
        // so they share this message.
        if (selezione.isEmpty()) {
            Msg::Messaggio(kNessuno, kStile4112);
            return Esito::Fine;
        }
    } else if (modo == u"SELEZIONEPERAGENTE"_s) {
        frmSceltaOrdiniDaTrasfPerAgente d(this);
        selezione = d.selectAgenti();
        if (selezione.isEmpty()) {
            Msg::Messaggio(kNessuno, kStile4112);
            return Esito::Fine;
        }
    }
    // The export goes on whatever the check showed.
    ModuloArchivi::ControlloCongruitaAreeVendita();

    // Here the called export writes the files, sends the mail and marks the rows by itself, so
    // this branch returns without using Concludi. The mail settings are stored first, because the
    // call takes no arguments.
    if (commerciale_) {
        if (!SalvaImpostazioniPosta()) return Esito::Fine;
        bool inviato = false;
        {
            frame::CursoreOccupato clessidra;
            inviato = Modulo_Export::InviaOrdiniPerEmail();
        }
        Msg::Messaggio(inviato ? kTerminata : kNonMarcati, inviato ? platform::vbSystemModal : kStile4112);
        return Esito::Fine;
    }
    // The last chance to stop: up to this point nothing has been exported or marked. Any answer
    // other than OK ends the attempt.
    if (Msg::Messaggio(u"ATTENZIONE: \r\nScegliendo il bottone \"OK\" su questa \r\nfinestra , non sarà più possibile \r\n"
                       "annullare il processo di trasferimento \r\ndelle \"Offerte ancora da trasferire\". \r\n"
                       "Vuoi continuare?"_s,
                       platform::vbOKCancel) != platform::vbOK)
        return Esito::Fine;

    Modulo_Export::Esportazione e;
    {
        frame::CursoreOccupato clessidra;
        if (modo_ == 2) {
            if (Xml()) {
                e = Xml()(modo, selezione);
            } else {
                e.errore = u"esportazione XML degli ordini non disponibile"_s;
            }
        } else {
            e = Modulo_Export::EsportaTracciati(modo, selezione);
        }
    }
    // The export has failed before any delivery, so Concludi and its marking are not reached.
    if (!e.riuscita) {
        frame::Log(u"frmExportazione"_s, u"Esporta"_s, e.errore);
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Esportazione non eseguita: %1. Nessun ordine e' stato segnato come "
                                                "trasferito."_s)
                           .arg(e.errore),
                       kStile4112);
        return Esito::Fine;
    }
    if (modo_ == 1) {
        const bool ok = ConsegnaEmail(e);
        Concludi(e, ok ? kTerminata : QString());
        return Esito::Fine;
    }
    // The destination is remembered before the delivery, so it is kept for next time even when the
    // copy fails.
    ini.AppPathEsportazione = lblDest->text();
    ini.Save();
    const QString destinazione = lblDest->text().trimmed();
    if (modo_ == 2) {
        const Consegna c = ConsegnaXml(e, destinazione);
        if (c == Consegna::DaRifare) {
            // The export runs again from the start; these files go and nothing is marked.
            Modulo_Export::Elimina(e);
            return Esito::Riprova;
        }
        // An empty closing text is the sign for Concludi that the delivery was given up; the same
        // convention serves the mail and folder deliveries.
        Concludi(e, c == Consegna::Fatta ? kCorretta : QString());
        return Esito::Fine;
    }
    Concludi(e, ConsegnaCartella(e, destinazione) ? kCorretta : QString());
    return Esito::Fine;
}

// Marks the delivered rows and reports; a delivery given up marks nothing.
void frmExportazione::Concludi(const Modulo_Export::Esportazione& e, const QString& fine) {
    // Abandoned delivery: the files are removed and the rows keep their marks, so a later export
    // picks them up again.
    if (fine.isEmpty()) {
        Modulo_Export::Elimina(e);
        Msg::Messaggio(kNonMarcati, kStile4112);
        return;
    }
    QString errore;
    // Marking follows the delivery, so a failure here leaves files delivered and rows unmarked;
    // the message tells the user so. The work folder is removed in this case too.
    if (!Modulo_Export::MarcaTrasferite(e, &errore)) {
        Msg::Messaggio(ModuleMain::TraduciTesto(u"I file sono stati consegnati ma non è stato possibile segnare gli "
                                                "ordini come trasferiti: %1"_s)
                           .arg(errore),
                       kStile4112);
        Modulo_Export::Elimina(e);
        return;
    }
    Modulo_Export::Elimina(e);
    Msg::Messaggio(fine, platform::vbSystemModal);
}

// The archiver takes its input from module-level variables, so all three must be set before
// Esegui. Its answer 0 means success.
bool frmExportazione::Zip(const QString& archivio, const QString& cartella) {
    ModuleZip::ZipFileName = archivio;
    ModuleZip::ZipItemList = cartella + u"/EXP*.DAT"_s;
    ModuleZip::ZipAction = u"ADD"_s;
    return ModuleZip::Esegui(this) == 0;
}

// Repeats until the delivery succeeds or the user declines, working on the same exported files
// each time. A successful archive ends it at once, while separate files have to be copied one and
// all.
bool frmExportazione::ConsegnaCartella(const Modulo_Export::Esportazione& e, const QString& destinazione) {
    for (;;) {
        bool ok = true;
        if (chkZIP->isChecked()) {
            ok = Zip(destinazione + u"EXPORT.ZIP"_s, e.cartella);
            if (ok) return true;
            if (Msg::Messaggio(kErroreZip, kStile52) != platform::vbYes) return false;
            // The check box is read again at the next round and the archive is attempted anew.
            continue;
        }
        QString errore;
        for (const QString& f : e.file) {
            const QString nome = QFileInfo(f).fileName();
            const QString a = platform::Paths::toHost(destinazione + nome);
            // The outcome of creating the folder is not examined here; if it does not exist, the
            // copy fails and reports it.
            QDir().mkpath(QFileInfo(a).absolutePath());
            // The first failure ends the round. A retry starts again from the first file, and
            // those already copied are replaced.
            if (!Copia(f, a, &errore)) {
                ok = false;
                break;
            }
        }
        if (ok) return true;
        if (Msg::Messaggio(ModuleMain::TraduciTesto(u"Errore nella copia dei file di esportazione (%1) !!! Vuoi riprovare ?"_s).arg(errore),
                           kStile52) != platform::vbYes)
            return false;
    }
}

// Tells two failures apart. Without a document there is nothing to copy, so a retry means running
// the export again; when only the copy fails, the loop below repeats just that step.
frmExportazione::Consegna frmExportazione::ConsegnaXml(const Modulo_Export::Esportazione& e,
                                                        const QString& destinazione) {
    QString origine;
    // The name in the list is not enough, the file must exist on disk as well. An export that
    // found no qualifying order lists no file and therefore ends up at the question below.
    for (const QString& f : e.file)
        if (QFileInfo(f).fileName() == u"Ordine.xml"_s && QFileInfo::exists(f)) origine = f;
    if (origine.isEmpty())
        return Msg::Messaggio(u"Errore Creazione File Ordine.xml !!! Vuoi riprovare ?"_s, kStile52) == platform::vbYes
                   ? Consegna::DaRifare
                   : Consegna::Abbandonata;
    for (;;) {
        QString errore;
        const QString a = platform::Paths::toHost(destinazione + u"Ordine.xml"_s);
        QDir().mkpath(QFileInfo(a).absolutePath());
        if (Copia(origine, a, &errore)) return Consegna::Fatta;
        if (Msg::Messaggio(ModuleMain::TraduciTesto(u"Errore nella copia di Ordine.xml (%1) !!! Vuoi riprovare ?"_s).arg(errore), kStile52) !=
            platform::vbYes)
            return Consegna::Abbandonata;
    }
}

// Saves the mail settings, packs the files and sends the archive. False, from a password not
// stored or a question declined, leads Concludi to mark nothing.
bool frmExportazione::ConsegnaEmail(const Modulo_Export::Esportazione& e) {
    if (!SalvaImpostazioniPosta()) return false;
    // The archive sits in the work folder, so removing that folder takes it away as well.
    const QString archivio = e.cartella + u"/EXPORT.ZIP"_s;
    // Packing has a retry loop of its own; once it succeeds, repeated sending attempts reuse the
    // same archive.
    while (!Zip(archivio, e.cartella))
        if (Msg::Messaggio(kErroreZip, kStile52) != platform::vbYes) return false;
    QString fiera;
    // The fair's description only completes the sender's display name; without an active fair that
    // part stays blank.
    if (auto f = model::FieraAttiva()) fiera = f->descrizione.trimmed();
    for (;;) {
        bool inviato = false;
        {
            // Each attempt uses a new mail object. The block also ends the busy pointer before the
            // retry question appears.
            CMailTo posta;
            frame::CursoreOccupato clessidra;
            // When the settings cannot be applied, "inviato" stays false and the case is handled
            // like a failed sending. The fields assigned below come after this call, so the values
            // on the form prevail.
            if (posta.ImpostaDa(posta_)) {
                posta.HostName = txtServerMail->text().trimmed();
                posta.SenderName = u"PROCEDURA ORVEL - "_s + fiera;
                posta.MessageText = txtTesto->toPlainText();
                posta.AttachFileName = archivio;
                posta.Subject = u"Esportazione Dati Procedura Orvel"_s;
                posta.SendTo = txtDestinatario->text();
                posta.cc.clear();
                inviato = posta.SendMail();
            }
        }
        if (inviato) return true;
        if (Msg::Messaggio(u"Invio email non terminato correttamente !!! Vuoi riprovare ?"_s, kStile4116) !=
            platform::vbYes)
            return false;
    }
}
