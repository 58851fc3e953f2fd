/*
 * Runs the full-screen window from which the databases are backed up or restored. A function
 * button opens one shared panel, whose label and folder are set for the chosen operation; scelta_
 * remembers which one until the confirm button starts it in Modulo_GestDB. Whether picDSK is
 * hidden is the state everything hangs on: while the panel is open the function buttons are
 * disabled and their hover highlight is frozen. Opening and closing the panel both reload the
 * settings.
 */
#include "backup/frmGestDB.h"

#include "backup/Modulo_GestDB.h"
#include "base/Controlli.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Registry.h"
#include "model/CORVEL.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

frmGestDB::frmGestDB(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmGestDB"));
    auto* radice = new QVBoxLayout(this);

    auto* testa = new QHBoxLayout();
    imgLogo = frame::Controllo<QLabel>(this, QStringLiteral("imgLogo"));
    // Either setting alone is enough to choose the mobile name, in the logo text and in the
    // tooltip.
    const bool mobile = gApplicazione->FileINI().AppTipoImportazione == 2 || gApplicazione->FileINI().AppIOSDevice;
    const QString prefisso = mobile ? QStringLiteral("ORVEL MOBILE - Version ") : QStringLiteral("ORVELPRO - Version ");
    const auto versione = Registry::LeggiRegistro(Registry::HKEY_USERS,
                                                  QStringLiteral(".DEFAULT\\Software\\Vorandel\\Orvelpro\\Main"),
                                                  QStringLiteral("Version"));
    imgLogo->setText(mobile ? QStringLiteral("ORVEL MOBILE") : QStringLiteral("ORVELPRO"));
    // When the registry has no version the tooltip simply ends after the prefix.
    imgLogo->setToolTip(prefisso + versione.value_or(QString()));
    QFont f = imgLogo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    imgLogo->setFont(f);
    lblTop1 = frame::EtichettaTitolo(this, QStringLiteral("Gestione Database"));
    lblTop1->setObjectName(QStringLiteral("lblTop1"));
    testa->addWidget(imgLogo);
    testa->addStretch(1);
    testa->addWidget(lblTop1);
    radice->addLayout(testa);

    auto* corpo = new QHBoxLayout();
    auto* funzioni = new QVBoxLayout();
    // The number is the button's identity: its slot in lblFunz, its object name and the argument
    // of lblFunz_Click. Icons go by position instead, so "Chiudi" takes icone[2] but lives in
    // lblFunz[5]; a new entry needs its icon at the same place in the second array.
    const std::pair<int, QString> voci[] = {{0, QStringLiteral("Salvataggio")},
                                            {1, QStringLiteral("Ripristino")},
                                            {5, QStringLiteral("Chiudi")}};
    const QStyle::StandardPixmap icone[] = {QStyle::SP_DialogSaveButton, QStyle::SP_BrowserReload,
                                            QStyle::SP_DialogCloseButton};
    int n = 0;
    for (const auto& [i, testo] : voci) {
        auto* b = frame::Controllo<QToolButton>(this, QStringLiteral("lblFunz_%1").arg(i), testo);
        b->setText(testo);
        b->setToolTip(testo);
        b->setIcon(style()->standardIcon(icone[n++]));
        b->setIconSize(QSize(48, 48));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumWidth(140);
        b->setProperty("Tag", QStringLiteral("OFF"));
        b->setAutoRaise(true);
        b->setMouseTracking(true);
        // Hover arrives as Enter and Leave events, which eventFilter turns into the highlight.
        b->installEventFilter(this);
        // The number is copied into the lambda, since the loop variable is gone by the time of a
        // click.
        connect(b, &QToolButton::clicked, this, [this, i = i] { lblFunz_Click(i); });
        lblFunz[static_cast<size_t>(i)] = b;
        funzioni->addWidget(b);
    }
    funzioni->addStretch(1);
    corpo->addLayout(funzioni);

    picDSK = frame::Controllo<QWidget>(this, QStringLiteral("picDSK"));
    auto* pannello = new QVBoxLayout(picDSK);
    frmDest = new QGroupBox(picDSK);
    frmDest->setObjectName(QStringLiteral("frmDest"));
    auto* g = new QGridLayout(frmDest);
    lblDest = frame::Controllo<QLabel>(frmDest, QStringLiteral("lblDest"));
    lblDest->setMinimumWidth(360);
    lblDest->setFrameShape(QFrame::StyledPanel);
    lblDest->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Label4 = frame::Etichetta(frmDest, QStringLiteral("Label4"), QStringLiteral("Destinazione"), lblDest);
    Command1 = frame::Pulsante(frmDest, QStringLiteral("Command1"), QStringLiteral("Scegli"));
    chkZIP = frame::Controllo<QCheckBox>(frmDest, QStringLiteral("chkZIP"));
    chkZIP->setText(QStringLiteral("ZIP format"));
    g->addWidget(Label4, 0, 0);
    g->addWidget(lblDest, 0, 1);
    g->addWidget(Command1, 0, 2);
    g->addWidget(chkZIP, 1, 1);
    pannello->addWidget(frmDest);
    auto* pulsanti = new QHBoxLayout();
    cmdOK = frame::Pulsante(picDSK, QStringLiteral("cmdOK"), QStringLiteral("Conferma"));
    cmdCancel = frame::Pulsante(picDSK, QStringLiteral("cmdCancel"), QStringLiteral("Chiudi"));
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    pannello->addLayout(pulsanti);
    pannello->addStretch(1);
    // Hidden explicitly, so that isHidden() is true from the start; lblFunz_Click and
    // EvidenziaPulsante act only in that state.
    picDSK->setVisible(false);
    corpo->addWidget(picDSK, 1);
    corpo->addStretch(0);
    radice->addLayout(corpo, 1);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    ModuleMain::ImpostaForm(this);
    ShowDocument();
    resize(1000, 700);
    setWindowState(windowState() | Qt::WindowMaximized);
    // The window takes over its owner's title; its own is used when there is no owner or that
    // title is empty.
    if (parentWidget()) setWindowTitle(parentWidget()->window()->windowTitle());
    if (windowTitle().isEmpty()) setWindowTitle(QStringLiteral("Gestione Database"));
}

void frmGestDB::Apri(QWidget* proprietario) {
    frmGestDB finestra(proprietario);
    ModuloFinestre::EseguiModale(finestra);
}

QString frmGestDB::BrowseForFolder(QWidget*, const QString& prompt) {
    return Modulo_GestDB::BrowseForFolder(prompt);
}

void frmGestDB::ShowDocument() {
    auto& ini = gApplicazione->FileINI();
    ini.Load();
    frame::CopiaImpostazioniNeiGlobali(ini);
    update();
}

void frmGestDB::lblFunz_Click(int indice) {
    // An open panel blocks every choice, closing included. isHidden() tells the panel's own state
    // even when the window itself is not on screen, where isVisible() would be false.
    if (picDSK->isVisible() || !picDSK->isHidden()) return;
    scelta_ = indice;
    if (indice == 5) {
        platform::Clock::instance().processEvents();
        accept();
        return;
    }
    if (indice != 0 && indice != 1) return;
    Label4->setText(indice == 0 ? QStringLiteral("Destinazione") : QStringLiteral("Origine"));
    // The same field is destination or origin, so its accessible name has to follow the label at
    // each opening.
    lblDest->setAccessibleName(Label4->text());
    lblDest->setText(gApplicazione->FileINI().AppPathSalvaRipristinaDB);
    chkZIP->setChecked(true);
    // Must come before the panel is shown: afterwards EvidenziaPulsante returns at once and the
    // clicked button would stay lit.
    EvidenziaPulsante();
    picDSK->setVisible(true);
    for (int i : {0, 1, 5}) lblFunz[static_cast<size_t>(i)]->setEnabled(false);
    ShowDocument();
}

void frmGestDB::Command1_Click() {
    lblDest->setText(Modulo_GestDB::ScegliCartella(lblDest->text()));
}

void frmGestDB::cmdOK_Click() {
    // The panel opens only for 0 and 1, so whatever is not a restore is a backup. An early stop
    // answers false and leaves the panel open for another try.
    const bool fine = scelta_ == 1 ? Modulo_GestDB::Ripristino(lblDest->text(), this)
                                   : Modulo_GestDB::Salvataggio(lblDest->text(), this);
    if (fine) cmdCancel_Click();
}

void frmGestDB::cmdCancel_Click() {
    picDSK->setVisible(false);
    for (int i : {0, 1, 5}) lblFunz[static_cast<size_t>(i)]->setEnabled(true);
    ShowDocument();
}

// Lights one button and records it in acceso_; the caller must already have put out the previous
// one.
void frmGestDB::Accendi(QToolButton* p) {
    acceso_ = p;
    p->setProperty("Tag", QStringLiteral("ON"));
    p->setAutoRaise(false);
    QFont f = p->font();
    f.setBold(true);
    p->setFont(f);
}

void frmGestDB::Spegni(QToolButton* p) {
    p->setProperty("Tag", QStringLiteral("OFF"));
    p->setAutoRaise(true);
    QFont f = p->font();
    f.setBold(false);
    p->setFont(f);
}

// Keeps at most one button lit; a null pointer means none. Moving from the first button to the
// second normally puts out the first on Leave and lights the second on Enter, but if Enter comes
// first the old button is still put out here.
void frmGestDB::EvidenziaPulsante(QToolButton* p) {
    if (!picDSK->isHidden()) return;
    if (!p) {
        if (acceso_) Spegni(acceso_);
        acceso_ = nullptr;
        return;
    }
    // Entering the button already lit changes nothing, which spares resetting its font.
    if (acceso_ == p) return;
    if (acceso_) Spegni(acceso_);
    acceso_ = nullptr;
    Accendi(p);
}

bool frmGestDB::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() == QEvent::Enter)
        if (auto* b = qobject_cast<QToolButton*>(oggetto)) EvidenziaPulsante(b);
    if (evento->type() == QEvent::Leave) EvidenziaPulsante();
    // The event is passed on, not consumed, so the buttons keep their own hover behaviour.
    return QDialog::eventFilter(oggetto, evento);
}
