/*
 * Runs the system set-up dialog: a home page with picture buttons that leads to a companies panel
 * and a settings panel, one page being shown at a time. The constructor builds the widgets first
 * and fills them afterwards, since the loading steps use them. The settings panel is filled from
 * shared globals and ini values, gathered again by Scelte and handed to ModuloSistema on Conferma;
 * the iOS choices go straight into the globals. The companies panel rebuilds its tree after an
 * addition, change or deletion. Leaving either panel goes through NascondiPannello and then
 * ShowDocument, which calls for the settings again and decides whether their panel may be opened.
 */
#include "setup/frmConf_Systema.h"

#include "base/Traduzione.h"
#include "base/Lingue.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/ImageList.h"
#include "base/Scritta.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "base/Registry.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "setup/ModuloAziende.h"
#include "base/ModuloFinestre.h"
#include "setup/frmAzienda.h"
#include "setup/frmIosParametri.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Path below HKEY_USERS, so the version comes from the .DEFAULT profile and not from the hive of
// the current user. Form_Initialize shows it in the tooltip of the logo.
const QString kChiaveVersione = u".DEFAULT\\Software\\Vorandel\\Orvelpro\\Main"_s;
// Languages are numbered from 1 and table rows from 0, hence the "lingua - 1" wherever a table is
// read. The tables below have six rows: with a larger kUltimaLingua the missing rows would be null
// pointers and give empty captions, with a smaller one the tables would not compile.
constexpr int kLingue = kUltimaLingua;

// The captions of the three picture buttons per language (Italian, English, French, German,
// Spanish, Portuguese), and what each does, for screen readers and tooltips.
const char* const kDidascalie[kLingue][3] = {
    {"Aziende", "Sistema", "Esci"},
    {"Companies", "System", "Exit"},
    {"Soci\xc3\xa9t\xc3\xa9s", "Syst\xc3\xa8me", "Quitter"},
    {"Firmen", "System", "Beenden"},
    {"Empresas", "Sistema", "Salir"},
    {"Empresas", "Sistema", "Sair"},
};
const char* const kNomiPulsanti[3] = {"Aziende presenti nel sistema", "Impostazioni di sistema",
                                      "Chiudi la finestra"};
// One title per language, drawn into the banner picture and also given to lblTop1 as its
// accessible name, because a screen reader cannot read the picture.
const char* const kTitoli[kLingue] = {
    "Configurazione di Sistema",        "System Configuration",
    "Configuration du syst\xc3\xa8me",  "Systemkonfiguration",
    "Configuraci\xc3\xb3n del sistema", "Configura\xc3\xa7\xc3\xa3o do sistema"};
// This table and the next two are read with fromLatin1, so they must stay plain ASCII: an accented
// letter written as UTF-8 bytes would show as two wrong characters. The tables above go through
// fromUtf8.
const char* const kLingueNomi[kLingue] = {"Italiano", "Inglese",  "Francese",
                                          "Tedesco",  "Spagnolo", "Portoghese"};
// The position is the import type held in gTipoImportazione: 0, 1 or 2. Position 2 is the one that
// brings up the XML fields, so the order must not change.
const char* const kImportazioni[3] = {"KALMIR (DWH)", "ESTERNA", "XML"};
// The position drives OptTipoTerm_Click, while gTipoTerm holds it counted from 1: "3" stands for
// position 2, the PDA.
const char* const kTerminali[4] = {"DATALOGIC MS", "DENSO via infrarossi", "PDA", "DENSO via cavo"};

// A static inside a function is created at the first call, so a registration may arrive at any
// moment of program start. It stays empty until RegistraOperatori is called, and callers test it
// first.
frmConf_Systema::Apertura& Operatori() {
    static frmConf_Systema::Apertura apertura;
    return apertura;
}
// Held like the operators callback: one function for the whole program, empty until registered.
std::function<void()>& AggiornamentoMenu() {
    static std::function<void()> aggiornamento;
    return aggiornamento;
}

// The result less 1 is used as a row of kTitoli and the result itself ends the image list names,
// so it has to lie between 1 and kLingue.
int IndiceLingua() {
    return LinguaValida(gLinguaUtente);
}

using frame::Scritta;

// Takes the language from 1 and the button from 0 to 2, without checking either. The lit and unlit
// pictures differ only in their colours; the same size keeps the button from jumping when it
// lights up.
QPixmap ImmaginePulsante(int lingua, int indice, bool acceso) {
    const QString testo = QString::fromUtf8(kDidascalie[lingua - 1][indice]);
    return acceso ? Scritta({200, 44}, QColor(232, 150, 52), QColor(176, 96, 20), testo, 13)
                  : Scritta({200, 44}, QColor(92, 52, 36), QColor(48, 24, 16), testo, 13);
}

// Flags in simple bands, enough to tell the languages apart.
QPixmap Bandiera(int lingua) {
    // A new pixmap holds undefined pixels, so each case below has to cover the whole 24 by 16
    // area.
    QPixmap p(24, 16);
    QPainter pittore(&p);
    // Equal upright bands by whole-number division: three colours give 24 / 3 = 8 pixels each. A
    // number of colours that does not divide 24 would leave a strip at the right unpainted.
    auto verticali = [&](std::initializer_list<QColor> colori) {
        const int w = p.width() / int(colori.size());
        int x = 0;
        for (const QColor& c : colori) {
            pittore.fillRect(x, 0, w, p.height(), c);
            x += w;
        }
    };
    // Each band is painted one pixel taller than its share, and the next one covers the excess.
    // Three colours give 16 / 3 = 5, with bands starting at 0, 5 and 10; the last reaches 10 + 6 =
    // 16, where a height of 5 would leave the bottom row undefined.
    auto orizzontali = [&](std::initializer_list<QColor> colori) {
        const int h = p.height() / int(colori.size());
        int y = 0;
        for (const QColor& c : colori) {
            pittore.fillRect(0, y, p.width(), h + 1, c);
            y += h;
        }
    };
    switch (lingua) {
        case 1:
            verticali({QColor(0, 146, 70), Qt::white, QColor(206, 43, 55)});
            break;
        case 2:
            // The order matters: blue ground, then the white cross 4 pixels wide, then the red one
            // 2 pixels wide on top, which leaves a white edge of one pixel on both sides.
            p.fill(QColor(1, 33, 105));
            pittore.fillRect(0, 6, 24, 4, Qt::white);
            pittore.fillRect(10, 0, 4, 16, Qt::white);
            pittore.fillRect(0, 7, 24, 2, QColor(200, 16, 46));
            pittore.fillRect(11, 0, 2, 16, QColor(200, 16, 46));
            break;
        case 3:
            verticali({QColor(0, 85, 164), Qt::white, QColor(239, 65, 53)});
            break;
        case 4:
            orizzontali({Qt::black, QColor(221, 0, 0), QColor(255, 206, 0)});
            break;
        case 5:
            // A colour given twice makes a double band: here 4 pixels of red, 8 of yellow and 4 of
            // red.
            orizzontali({QColor(170, 21, 27), QColor(241, 191, 0), QColor(241, 191, 0), QColor(170, 21, 27)});
            break;
        // Language 6, and whatever number has no case of its own. Red given twice fills two thirds
        // of the width: 8 pixels of green, 16 of red.
        default:
            verticali({QColor(0, 102, 0), QColor(255, 0, 0), QColor(255, 0, 0)});
            break;
    }
    return p;
}

// Makes the small tree pictures: a disc or a rectangle on a transparent ground, outlined in a
// darker shade of the same colour.
QPixmap Icona(const QColor& colore, bool rotonda) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pittore(&p);
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setBrush(colore);
    pittore.setPen(colore.darker());
    if (rotonda)
        pittore.drawEllipse(3, 3, 10, 10);
    else
        pittore.drawRect(1, 2, 13, 11);
    return p;
}

QPushButton* Pulsante(QWidget* padre, const QString& nome, const QString& testo) {
    auto* b = new QPushButton(testo, padre);
    b->setObjectName(nome);
    // Inside a QDialog push buttons are auto-default, so Enter in a field could press one of them.
    // Switching this off leaves Enter to the key handling of the form.
    b->setAutoDefault(false);
    return b;
}

// The accessible name is passed in because a field such as txtCopie or txtPathDB has no label of
// its own, only the title of the box around it.
QLineEdit* Campo(QWidget* padre, const QString& nome, const QString& nomeAccessibile) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nome);
    c->setAccessibleName(nomeAccessibile);
    return c;
}

}  // namespace

// ---------------------------------------------------------------- registration and opening

void frmConf_Systema::RegistraOperatori(Apertura apertura) {
    // Replaces an earlier registration. With an empty function CaricaPannelloSistema disables the
    // Operatori button, and a window whose panel is already filled learns of the change only at
    // the next filling.
    Operatori() = std::move(apertura);
}
void frmConf_Systema::RegistraAggiornamentoMenu(std::function<void()> aggiornamento) {
    // Called by cmdOK_Click as its last step after a successful save, when the title has already
    // been set for the language in force.
    AggiornamentoMenu() = std::move(aggiornamento);
}

void frmConf_Systema::Apri(QWidget* proprietario) {
    // The dialog lives on the stack, so it is destroyed with its child widgets when Apri returns;
    // nothing may keep a pointer to it beyond that.
    frmConf_Systema finestra(proprietario);
    ModuloFinestre::EseguiModale(finestra);
}

// ---------------------------------------------------------------- construction

frmConf_Systema::frmConf_Systema(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmConf_Systema"_s);
    setWindowTitle(u"Configurazione di Sistema"_s);
    // Must come first: Form_Initialize draws on imgLogo, and Form_Load uses lblTop1, the banners
    // and the function buttons, which are created here.
    CostruisciCornice();
    Form_Initialize();
    Form_Load();
}

void frmConf_Systema::CostruisciCornice() {
    // One image list of button pictures per language, as the window set-up looks for them.
    for (int lingua = 1; lingua <= kLingue; ++lingua) {
        // The name is the link to Immagine, which looks the list up with findChild: language 2
        // gets the base name completed with 2. The dialog as parent both owns the list and makes
        // it findable.
        auto* lista = new frame::ImageList(frame::NomeElemento(u"ButtonImageListLingua"_s, lingua), this);
        for (int i = 0; i < 3; ++i) {
            // Keys are the button position followed by its state, so button 0 has 0OFF and 0ON.
            // Both must be present for each button in each language.
            lista->add(QString::number(i) + u"OFF"_s, ImmaginePulsante(lingua, i, false));
            lista->add(QString::number(i) + u"ON"_s, ImmaginePulsante(lingua, i, true));
        }
    }
    // Holds the titles under SISTEMA1, SISTEMA2 and so on; ImpostaTitolo builds the same key from
    // the current language.
    auto* barra = new frame::ImageList(u"ImageListBarra"_s, this);
    for (int lingua = 1; lingua <= kLingue; ++lingua)
        barra->add(u"SISTEMA"_s + QString::number(lingua),
                   Scritta({420, 56}, QColor(60, 32, 24), QColor(120, 72, 44),
                           QString::fromUtf8(kTitoli[lingua - 1]), 16));

    auto* griglia = new QGridLayout(this);
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->setSpacing(0);

    auto* cima = new QHBoxLayout();
    cima->setSpacing(0);
    lblTop1 = new QLabel(this);
    lblTop1->setObjectName(u"lblTop1"_s);
    lblTop = new QLabel(this);
    lblTop->setObjectName(u"lblTop"_s);
    lblTop->setPixmap(Scritta({800, 56}, QColor(120, 72, 44), QColor(60, 32, 24), {}, 10));
    lblTop->setScaledContents(true);
    lblTop->setFixedHeight(56);
    lblTop->setMinimumWidth(10);
    // The picture is stretched to the label, so its own 800 pixels must not count as a wanted
    // width; otherwise the window could not be made narrower than the banner.
    lblTop->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    cima->addWidget(lblTop1);
    cima->addWidget(lblTop, 1);
    griglia->addLayout(cima, 0, 0, 1, 2);

    lblLeft = new QLabel(this);
    lblLeft->setObjectName(u"lblLeft"_s);
    lblLeft->setPixmap(Scritta({36, 600}, QColor(92, 52, 36), QColor(30, 14, 10), {}, 10));
    lblLeft->setScaledContents(true);
    lblLeft->setFixedWidth(36);
    // As for the top banner, but upright: the height of 600 pixels is ignored and the picture
    // follows the window.
    lblLeft->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    griglia->addWidget(lblLeft, 1, 0);

    auto* area = new QWidget(this);
    auto* pila = new QVBoxLayout(area);
    pila->setContentsMargins(12, 12, 12, 12);

    // Home and the two panels sit in the same column layout, and hidden widgets take no room
    // there. The page left visible therefore fills the area.
    Home = new QWidget(area);
    Home->setObjectName(u"Home"_s);
    Home->setMouseTracking(true);
    auto* colonna = new QVBoxLayout(Home);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(Home);
        b->setObjectName(frame::NomeElemento(u"lblFunz"_s, i));
        b->setAccessibleName(QString::fromUtf8(kNomiPulsanti[i]));
        b->setToolTip(QString::fromUtf8(kNomiPulsanti[i]));
        b->setProperty("Tag", u"OFF"_s);
        // Starts from the Italian unlit picture. Pictures drawn later through Immagine follow the
        // language of the user.
        b->setIcon(QIcon(ImmaginePulsante(1, i, false)));
        b->setIconSize(QSize(200, 44));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setCursor(Qt::PointingHandCursor);
        // The filter receives the pointer entering or moving over the button, which is what lights
        // it; see eventFilter.
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, i] { lblFunz_Click(i); });
        colonna->addWidget(b, 0, Qt::AlignLeft);
        lblFunz[i] = b;
    }
    colonna->addStretch(1);
    imgLogo = new QLabel(Home);
    imgLogo->setObjectName(u"imgLogo"_s);
    colonna->addWidget(imgLogo, 0, Qt::AlignRight | Qt::AlignBottom);
    pila->addWidget(Home, 1);

    PicFunz[0] = CostruisciPannelloAziende();
    PicFunz[1] = CostruisciPannelloSistema();
    for (int i = 0; i < 2; ++i) {
        // The builders create the panels as children of the dialog; here they move into the area
        // that holds Home, so that the layout can place them.
        PicFunz[i]->setParent(area);
        PicFunz[i]->setObjectName(frame::NomeElemento(u"PicFunz"_s, i));
        // An explicit hide is needed: Qt shows children that were never hidden on purpose together
        // with their window, and PannelloAperto would then find a panel open from the start.
        PicFunz[i]->hide();
        pila->addWidget(PicFunz[i], 1);
    }
    griglia->addWidget(area, 1, 1);
    griglia->setColumnStretch(1, 1);
    griglia->setRowStretch(1, 1);

    // The pointer over an empty part, a banner or the logo puts the lit button out.
    for (QWidget* w : std::initializer_list<QWidget*>{this, Home, lblTop, lblLeft, imgLogo, area}) {
        // Without mouse tracking Qt reports movement only while a button is held down, and the lit
        // picture would not go out when the pointer merely passes over these widgets.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    resize(960, 720);
}

// Builds the companies page and returns it; CostruisciCornice gives it its final parent and name.
// The commands are connected here, but the tree stays empty until lblFunz_Click fills it.
QWidget* frmConf_Systema::CostruisciPannelloAziende() {
    auto* pannello = new QWidget(this);
    auto* colonna = new QVBoxLayout(pannello);
    lblAziende = new QLabel(u"Aziende Presenti nel Sistema"_s, pannello);
    lblAziende->setObjectName(u"lblAziende"_s);
    QFont f = lblAziende->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    lblAziende->setFont(f);
    colonna->addWidget(lblAziende);

    TreeViewAziende = new QTreeWidget(pannello);
    TreeViewAziende->setObjectName(u"TreeViewAziende"_s);
    TreeViewAziende->setColumnCount(1);
    TreeViewAziende->setHeaderHidden(true);
    TreeViewAziende->setAccessibleName(u"Aziende Presenti nel Sistema"_s);
    lblAziende->setBuddy(TreeViewAziende);
    colonna->addWidget(TreeViewAziende, 1);
    auto* immagini = new frame::ImageList(u"ImaginiAziende"_s, this);
    // Keys 1 and 2 are the pictures of a company and of a line; CaricaTreeViewAziende asks for
    // them by these keys.
    immagini->add(u"1"_s, Icona(QColor(176, 96, 20), false));
    immagini->add(u"2"_s, Icona(QColor(40, 110, 170), true));

    auto* comandi = new QHBoxLayout();
    Command1 = Pulsante(pannello, u"Command1"_s, u"Aggiungi"_s);
    Command3 = Pulsante(pannello, u"Command3"_s, u"Modifica"_s);
    Command2 = Pulsante(pannello, u"Command2"_s, u"Elimina"_s);
    Command4 = Pulsante(pannello, u"Command4"_s, u"Chiudi"_s);
    // Modifica and Elimina need a node to work on, so they wait for TreeViewAziende_Click to
    // enable them.
    Command3->setEnabled(false);
    Command2->setEnabled(false);
    for (QPushButton* b : {Command1, Command3, Command2, Command4}) comandi->addWidget(b);
    comandi->addStretch(1);
    colonna->addLayout(comandi);

    connect(TreeViewAziende, &QTreeWidget::itemClicked, this, [this] { TreeViewAziende_Click(); });
    // A node chosen from the keyboard does what the click does.
    connect(TreeViewAziende, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* corrente) {
        // The signal also comes with a null node when the current one goes away, as when the tree
        // is emptied. Without this test the two buttons would be enabled for nothing. A mouse
        // click can send both signals, which does no harm because the handler only enables.
        if (corrente) TreeViewAziende_Click();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    return pannello;
}

QWidget* frmConf_Systema::CostruisciPannelloSistema() {
    auto* pannello = new QWidget(this);
    auto* griglia = new QGridLayout(pannello);

    auto* fraLingua = new QGroupBox(u"Lingua del Sistema"_s, pannello);
    fraLingua->setObjectName(u"fraLingua"_s);
    auto* lingue = new QVBoxLayout(fraLingua);
    for (int i = 1; i <= kLingue; ++i) {
        // The array is used from position 1, so the index is the language number itself, both when
        // loading and in Scelte.
        OptLingua[i] = new QRadioButton(QString::fromLatin1(kLingueNomi[i - 1]), fraLingua);
        OptLingua[i]->setObjectName(frame::NomeElemento(u"OptLingua"_s, i));
        OptLingua[i]->setIcon(QIcon(Bandiera(i)));
        lingue->addWidget(OptLingua[i]);
    }
    // Gives Scelte a language to report even when gLinguaUtente is out of range and
    // CaricaPannelloSistema selects none.
    OptLingua[1]->setChecked(true);
    griglia->addWidget(fraLingua, 0, 0, 2, 1);

    auto* fraImportazione = new QGroupBox(u"Modalita' di Importazione Dati"_s, pannello);
    fraImportazione->setObjectName(u"fraImportazione"_s);
    auto* importazione = new QVBoxLayout(fraImportazione);
    Shape1 = new QFrame(fraImportazione);
    Shape1->setObjectName(u"Shape1"_s);
    Shape1->setFrameShape(QFrame::Box);
    auto* forma = new QGridLayout(Shape1);
    auto* opzioni = new QHBoxLayout();
    for (int i = 0; i < 3; ++i) {
        OptImportazione[i] = new QRadioButton(QString::fromLatin1(kImportazioni[i]), Shape1);
        OptImportazione[i]->setObjectName(frame::NomeElemento(u"OptImportazione"_s, i));
        opzioni->addWidget(OptImportazione[i]);
        // The handler works on the XML fields, which are created further down, so no option may be
        // selected before they exist. The same holds for the terminal options with port and
        // cmdOperatori.
        connect(OptImportazione[i], &QRadioButton::toggled, this, [this, i](bool scelto) {
            // A change sends the signal twice, from the option switched off and from the one
            // switched on; only the second may act. Selecting from code sends it too, but not when
            // the option was already selected.
            if (scelto) OptImportazione_Click(i);
        });
    }
    forma->addLayout(opzioni, 0, 0, 1, 2);
    // Label and field are passed as references to pointers because the function fills the members
    // themselves; MostraCampiXML, Scelte and the loading use them later.
    const auto campoXML = [&](QLabel*& etichetta, QLineEdit*& campo, const QString& nomeEtichetta,
                              const QString& nome, const QString& testo, int riga) {
        campo = Campo(Shape1, nome, testo);
        // A longer value would come back cut from the settings file.
        campo->setMaxLength(126);
        etichetta = new QLabel(testo, Shape1);
        etichetta->setObjectName(nomeEtichetta);
        etichetta->setBuddy(campo);
        forma->addWidget(etichetta, riga, 0);
        forma->addWidget(campo, riga, 1);
    };
    campoXML(lblAddressXML, txtAddressXML, u"lblAddressXML"_s, u"txtAddressXML"_s, u"Indirizzo Host xml"_s,
             1);
    campoXML(lblNomeXMLListini, txtNomeXMLListini, u"lblNomeXMLListini"_s, u"txtNomeXMLListini"_s,
             u"Nome file xml listini (es LEV3)"_s, 2);
    campoXML(lblNomeXMLAnagrafici, txtNomeXMLAnagrafici, u"lblNomeXMLAnagrafici"_s, u"txtNomeXMLAnagrafici"_s,
             u"Nome file xml anagr. (es LEV1)"_s, 3);
    importazione->addWidget(Shape1);
    griglia->addWidget(fraImportazione, 0, 1);
    // No import type is selected yet, so the fields start hidden. This can only run after the
    // three calls above, which create them.
    MostraCampiXML(false);

    auto* fraPathDB = new QGroupBox(u"Locazione DataBase"_s, pannello);
    fraPathDB->setObjectName(u"fraPathDB"_s);
    auto* percorso = new QHBoxLayout(fraPathDB);
    txtPathDB = Campo(fraPathDB, u"txtPathDB"_s, u"Locazione DataBase"_s);
    txtPathDB->setMaxLength(126);
    Command5 = Pulsante(fraPathDB, u"Command5"_s, u"Scegli"_s);
    percorso->addWidget(txtPathDB, 1);
    percorso->addWidget(Command5);
    griglia->addWidget(fraPathDB, 1, 1);

    auto* fraTerminale = new QGroupBox(u"Tipo Terminalino"_s, pannello);
    fraTerminale->setObjectName(u"fraTerminale"_s);
    auto* terminale = new QGridLayout(fraTerminale);
    auto* tipi = new QVBoxLayout();
    for (int i = 0; i < 4; ++i) {
        OptTipoTerm[i] = new QRadioButton(QString::fromLatin1(kTerminali[i]), fraTerminale);
        OptTipoTerm[i]->setObjectName(frame::NomeElemento(u"OptTipoTerm"_s, i));
        tipi->addWidget(OptTipoTerm[i]);
        connect(OptTipoTerm[i], &QRadioButton::toggled, this, [this, i](bool scelto) {
            if (scelto) OptTipoTerm_Click(i);
        });
    }
    terminale->addLayout(tipi, 0, 0, 2, 1);
    // Radio buttons exclude each other among children of the same parent. With a group box of its
    // own the choice of port is independent of the terminal types, which are children of
    // fraTerminale.
    port = new QGroupBox(u"Com Port"_s, fraTerminale);
    port->setObjectName(u"port"_s);
    port->setAccessibleName(u"Com Port"_s);
    auto* porte = new QGridLayout(port);
    for (int i = 0; i < 4; ++i) {
        optPort[i] = new QRadioButton(u"Com%1"_s.arg(i + 1), port);
        optPort[i]->setObjectName(frame::NomeElemento(u"optPort"_s, i));
        porte->addWidget(optPort[i], i / 2, i % 2);
    }
    optPort[0]->setChecked(true);
    cmbComSpeed = new QComboBox(port);
    cmbComSpeed->setObjectName(u"cmbComSpeed"_s);
    cmbComSpeed->setAccessibleName(u"Velocita' Com Port"_s);
    for (const char* v : ModuloSistema::kVelocitaCom) cmbComSpeed->addItem(QString::fromLatin1(v));
    // Adding the first entry to an empty list selects it. Going back to -1 keeps "no speed chosen"
    // distinct, and Scelte then reports an empty text.
    cmbComSpeed->setCurrentIndex(-1);
    porte->addWidget(cmbComSpeed, 2, 0, 1, 2);
    // Shown again by OptTipoTerm_Click for the terminal types that use a serial port.
    port->hide();
    terminale->addWidget(port, 0, 1);
    cmdOperatori = Pulsante(fraTerminale, u"cmdOperatori"_s, u"Operatori"_s);
    cmdOperatori->hide();
    terminale->addWidget(cmdOperatori, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    auto* mobile = new QHBoxLayout();
    CheckIOSDevice = new QCheckBox(u"iOS Device"_s, fraTerminale);
    CheckIOSDevice->setObjectName(u"CheckIOSDevice"_s);
    cmdIOSPath = Pulsante(fraTerminale, u"cmdIOSPath"_s, u"Percorso"_s);
    cmdIOSParam = Pulsante(fraTerminale, u"cmdIOSParam"_s, u"Param"_s);
    cmdIOSPath->hide();
    cmdIOSParam->hide();
    mobile->addWidget(CheckIOSDevice);
    mobile->addWidget(cmdIOSPath);
    mobile->addWidget(cmdIOSParam);
    mobile->addStretch(1);
    terminale->addLayout(mobile, 2, 0, 1, 2);
    griglia->addWidget(fraTerminale, 2, 0, 1, 2);

    auto* fraCopie = new QGroupBox(u"Numero di Copie"_s, pannello);
    fraCopie->setObjectName(u"fraCopie"_s);
    auto* copie = new QHBoxLayout(fraCopie);
    txtCopie = Campo(fraCopie, u"txtCopie"_s, u"Numero di Copie"_s);
    // Accepts an optional minus, up to five digits and up to two decimals after a point or comma:
    // "12,50" can be typed, a sixth digit cannot. It limits the form of the text and not its
    // range, so "-3" and an empty field also pass.
    txtCopie->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"-?[0-9]{0,5}([.,][0-9]{0,2})?"_s), txtCopie));
    txtCopie->setMaximumWidth(80);
    // Lets eventFilter turn the up and down arrow keys into steps of the number.
    txtCopie->installEventFilter(this);
    UpDown1Su = new QToolButton(fraCopie);
    UpDown1Su->setObjectName(u"UpDown1_Su"_s);
    UpDown1Su->setArrowType(Qt::UpArrow);
    UpDown1Su->setAccessibleName(u"Aumenta il numero di copie"_s);
    UpDown1Su->setToolTip(UpDown1Su->accessibleName());
    UpDown1Giu = new QToolButton(fraCopie);
    UpDown1Giu->setObjectName(u"UpDown1_Giu"_s);
    UpDown1Giu->setArrowType(Qt::DownArrow);
    UpDown1Giu->setAccessibleName(u"Diminuisci il numero di copie"_s);
    UpDown1Giu->setToolTip(UpDown1Giu->accessibleName());
    copie->addWidget(txtCopie);
    copie->addWidget(UpDown1Su);
    copie->addWidget(UpDown1Giu);
    copie->addStretch(1);
    griglia->addWidget(fraCopie, 3, 0, 1, 2);

    auto* comandi = new QHBoxLayout();
    cmdOK = Pulsante(pannello, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = Pulsante(pannello, u"cmdCancel"_s, u"Chiudi"_s);
    comandi->addStretch(1);
    comandi->addWidget(cmdOK);
    comandi->addWidget(cmdCancel);
    griglia->addLayout(comandi, 4, 0, 1, 2);
    griglia->setRowStretch(5, 1);

    connect(CheckIOSDevice, &QCheckBox::toggled, this, [this] { CheckIOSDevice_Click(); });
    connect(cmdIOSPath, &QPushButton::clicked, this, [this] { cmdIOSPath_Click(); });
    connect(cmdIOSParam, &QPushButton::clicked, this, [this] { cmdIOSParam_Click(); });
    connect(cmdOperatori, &QPushButton::clicked, this, [this] { cmdOperatori_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(UpDown1Su, &QToolButton::clicked, this, [this] { PassaCopie(1); });
    connect(UpDown1Giu, &QToolButton::clicked, this, [this] { PassaCopie(-1); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    return pannello;
}

// ---------------------------------------------------------------- loading and the frame

void frmConf_Systema::Form_Initialize() {
    frame::ProvaMuta([&] {
        const FileINI& ini = gApplicazione->FileINI();
        // The mobile logo appears for the XML import (type 2) or with an iOS device, as stored in
        // the ini values and not as selected in the panel. The logo is drawn only here, from the
        // constructor, so a change confirmed later does not alter it in this window.
        const bool mobile = ini.AppTipoImportazione == 2 || ini.AppIOSDevice;
        // A missing registry value becomes an empty text: the tooltip then ends after "Version"
        // without a number.
        const QString versione =
            Registry::LeggiRegistro(Registry::HKEY_USERS, kChiaveVersione, u"Version"_s).value_or(QString());
        const QString nome = mobile ? u"ORVEL MOBILE"_s : u"ORVELPRO"_s;
        imgLogo->setPixmap(mobile ? Scritta({180, 48}, QColor(22, 62, 104), QColor(92, 150, 196), nome, 12)
                                  : Scritta({180, 48}, QColor(60, 32, 24), QColor(176, 128, 88), nome, 12));
        imgLogo->setToolTip(nome + u" - Version "_s + versione);
        imgLogo->setAccessibleName(imgLogo->toolTip());
    });
}

void frmConf_Systema::Form_Load() {
    frame::ProvaMuta([&] { ModuleMain::ImpostaForm(this); });
    frame::ProvaMuta([&] { ImpostaTitolo(); });
    frame::ProvaMuta([&] { ShowDocument(); });
    // Until the settings panel takes its own copy, the fonts and colours as they stand.
    copia_ = ModuloSistema::CopiaCaratteriCorrente();
    // Adds the maximized flag to the present state, so other state flags are kept.
    frame::ProvaMuta([&] { setWindowState(windowState() | Qt::WindowMaximized); });
    frame::ProvaMuta([&] {
        // Takes the title of the window that opened this one. Without a parent, or when its title
        // is empty, the Italian title set by the constructor stays.
        QWidget* menu = parentWidget() ? parentWidget()->window() : nullptr;
        if (menu && !menu->windowTitle().isEmpty()) setWindowTitle(menu->windowTitle());
    });
}

void frmConf_Systema::ImpostaTitolo() {
    const auto* barra = findChild<frame::ImageList*>(u"ImageListBarra"_s);
    if (!barra) return;
    // Picture and accessible name must use the same language: for language 3 the key is SISTEMA3
    // and the name comes from row 2 of kTitoli. cmdOK_Click calls this again because the language
    // may just have changed.
    const QString chiave = u"SISTEMA"_s + QString::number(IndiceLingua());
    lblTop1->setPixmap(barra->picture(chiave));
    lblTop1->setAccessibleName(QString::fromUtf8(kTitoli[IndiceLingua() - 1]));
}

void frmConf_Systema::ShowDocument() {
    // Runs at opening and whenever a panel is closed, by confirming or not, so the System button
    // below is tested again against the import type then in force.
    ModuloSistema::CaricaImpostazioni();
    // With no import type chosen the settings panel cannot be opened.
    frame::ProvaMuta([&] { lblFunz[1]->setEnabled(gTipoImportazione != 9); });
    frame::ProvaMuta([&] {
        lblTop->update();
        lblLeft->update();
    });
}

bool frmConf_Systema::PannelloAperto() const {
    // Looks at each panel's own hidden flag. isVisible would also answer false while the dialog
    // itself is not on screen, although a panel is the current page.
    return !PicFunz[0]->isHidden() || !PicFunz[1]->isHidden();
}

// Only 0 and 1 are valid: "1 - indice" names the other panel, and a 2 would index position -1.
// Focus goes to the tree, or to the language selected at that moment, so the keyboard works at
// once.
void frmConf_Systema::MostraPannello(int indice) {
    Home->hide();
    PicFunz[1 - indice]->hide();
    PicFunz[indice]->show();
    if (indice == 0)
        TreeViewAziende->setFocus();
    else
        for (int i = 1; i <= kLingue; ++i)
            if (OptLingua[i]->isChecked()) OptLingua[i]->setFocus();
}

// The way back from MostraPannello: the focus returns to the button that opened the panel, so
// keyboard users continue from where they were. The callers run ShowDocument afterwards.
void frmConf_Systema::NascondiPannello(int indice) {
    PicFunz[indice]->hide();
    Home->show();
    lblFunz[indice]->setFocus();
}

void frmConf_Systema::lblFunz_Click(int indice) {
    // While a panel is open, or for a disabled button or an index outside 0 to 2, the call does
    // nothing. Past this line the default case below can therefore only be index 2, the exit.
    if (PannelloAperto() || indice < 0 || indice > 2 || !lblFunz[indice]->isEnabled()) return;
    QCoreApplication::processEvents();
    switch (indice) {
        case 0:
            // Filled on each opening and before the panel is shown, so it reflects the companies
            // as they are now and does not appear half built.
            CaricaTreeViewAziende();
            MostraPannello(0);
            break;
        case 1:
            // The copy is taken before the panel is filled and shown; cmdOK_Click hands it to
            // SalvaImpostazioni together with the choices.
            copia_ = ModuloSistema::CopiaCaratteriCorrente();
            CaricaPannelloSistema();
            MostraPannello(1);
            break;
        default:
            reject();
            break;
    }
    QCoreApplication::processEvents();
}

void frmConf_Systema::EvidenziaPulsante(QToolButton* pulsante) {
    // The buttons are out of sight while a panel is open, so the lit one is left as it is.
    // Otherwise a null button puts the lit one out, and acceso_ carries which one it is between
    // calls.
    if (PannelloAperto()) return;
    frame::EvidenziaPulsante(acceso_, pulsante, Immagine());
}

frame::ImmaginePulsante frmConf_Systema::Immagine() {
    // The language is read when the function runs and not when it is made, so pictures drawn after
    // a change of language come from the new list. It captures this and must not outlive the
    // window.
    return [this](QToolButton* b, bool acceso) {
        frame::MostraImmagine(
            b, findChild<frame::ImageList*>(frame::NomeElemento(u"ButtonImageListLingua"_s, IndiceLingua())), acceso);
    };
}

// Serves two purposes: lighting the home buttons under the pointer, and stepping the number of
// copies with the arrow keys. Pointer events are only observed and pass on, so tooltips and clicks
// keep working.
bool frmConf_Systema::eventFilter(QObject* oggetto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::Enter || tipo == QEvent::MouseMove) {
        // Only tool buttons lying directly in Home are lit; another watched widget puts the light
        // out. txtCopie is left out of this because it is watched for its keys alone.
        if (auto* b = qobject_cast<QToolButton*>(oggetto); b && lblFunz[0] && b->parentWidget() == Home)
            EvidenziaPulsante(b);
        else if (oggetto != txtCopie)
            EvidenziaPulsante(nullptr);
    } else if (oggetto == txtCopie && tipo == QEvent::KeyPress) {
        // The up-down control from the keyboard: the arrows step the field.
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        // Answering true stops the key here, so the field does not handle the same arrow again.
        if (tasto == Qt::Key_Up || tasto == Qt::Key_Down) {
            PassaCopie(tasto == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

void frmConf_Systema::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}

// ---------------------------------------------------------------- settings panel

void frmConf_Systema::MostraCampiXML(bool visibili) {
    // Labels and fields change together. Hiding a field does not empty it, so Scelte passes on its
    // text even when another import type is selected.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblAddressXML, txtAddressXML, lblNomeXMLListini, txtNomeXMLListini,
                                         lblNomeXMLAnagrafici, txtNomeXMLAnagrafici})
        w->setVisible(visibili);
}

// Copies the values in force into the widgets each time the panel is opened. Values outside the
// expected range select nothing, so the earlier selection of that group remains.
void frmConf_Systema::CaricaPannelloSistema() {
    const FileINI& ini = gApplicazione->FileINI();
    frame::ProvaMuta([&] {
        if (gLinguaUtente >= 1 && gLinguaUtente <= kLingue) OptLingua[gLinguaUtente]->setChecked(true);
    });
    frame::ProvaMuta([&] {
        // Type 9, no import type chosen, falls outside this range; the test also keeps the index
        // within the array.
        if (gTipoImportazione >= 0 && gTipoImportazione <= 2)
            OptImportazione[gTipoImportazione]->setChecked(true);
    });
    frame::ProvaMuta([&] {
        // The fields are set here even though selecting the option already does it, because the
        // option sends no signal when it was selected before. For other import types the texts are
        // emptied.
        const bool xml = gTipoImportazione == 2;
        MostraCampiXML(xml);
        txtAddressXML->setText(xml ? ini.AppAddressXML : QString());
        txtNomeXMLListini->setText(xml ? ini.AppNomeXMLListini : QString());
        txtNomeXMLAnagrafici->setText(xml ? ini.AppNomeXMLAnagr : QString());
    });
    frame::ProvaMuta([&] {
        // gTipoTerm counts from 1 as text: "3" becomes 2 and selects PDA. Text that is not a
        // number converts to 0, becomes -1 and is refused; the length test refuses longer texts
        // such as "03".
        const int t = gTipoTerm.toInt() - 1;
        if (gTipoTerm.size() == 1 && t >= 0 && t <= 3) OptTipoTerm[t]->setChecked(true);
    });
    frame::ProvaMuta([&] {
        // Unlike the terminal type the port counts from 0: "0" is Com1 and "3" is Com4. A single
        // character that is not a digit also converts to 0 and so selects Com1; an empty text is
        // stopped by the length test.
        const int p = gComPort.toInt();
        if (gComPort.size() == 1 && p >= 0 && p <= 3) optPort[p]->setChecked(true);
    });
    // If this changes the box, CheckIOSDevice_Click runs as if the user had clicked. With the
    // device on and no export path set, opening the panel therefore asks for the path.
    frame::ProvaMuta([&] { CheckIOSDevice->setChecked(gIOSDevice); });
    // A speed that is not in the list gives -1, which leaves the box without a choice instead of
    // showing a wrong speed.
    frame::ProvaMuta(
        [&] { cmbComSpeed->setCurrentIndex(cmbComSpeed->findText(gComSpeed, Qt::MatchExactly)); });
    frame::ProvaMuta([&] {
        for (QRadioButton* o : OptImportazione) {
            QFont f = o->font();
            f.setBold(true);
            o->setFont(f);
        }
    });
    // A number below 1 is shown as 2, so 0 appears as "2" while 5 stays "5". Only the field
    // changes here, not gNumeroCopie.
    frame::ProvaMuta([&] { txtCopie->setText(QString::number(gNumeroCopie < 1 ? 2 : gNumeroCopie)); });
    frame::ProvaMuta([&] { txtPathDB->setText(ini.INIApp_Path); });
    AggiornaSuggerimentiIOS();
    cmdOperatori->setEnabled(static_cast<bool>(Operatori()));
}

void frmConf_Systema::OptImportazione_Click(int indice) {
    MostraCampiXML(indice == 2);
}

void frmConf_Systema::OptTipoTerm_Click(int indice) {
    // Positions 1 and 3, the two DENSO types, use the serial port; position 2, the PDA, offers the
    // operators; position 0 needs neither.
    port->setVisible(indice == 1 || indice == 3);
    cmdOperatori->setVisible(indice == 2);
}

void frmConf_Systema::AggiornaSuggerimentiIOS() {
    // Both iOS buttons show the export path in force. This must be called after each change of
    // gPathExportApache, or the tooltips keep the old one.
    const QString percorso = gPathExportApache.trimmed();
    cmdIOSPath->setToolTip(percorso);
    cmdIOSParam->setToolTip(percorso);
}

void frmConf_Systema::CheckIOSDevice_Click() {
    const bool spuntata = CheckIOSDevice->isChecked();
    // The global changes with the click and does not wait for Conferma; Scelte does not carry this
    // box.
    gIOSDevice = spuntata;
    // Fills in a starting length where none is set: an empty text or "0" counts as 0 and is
    // replaced, while "13" is kept. It runs when the box is cleared as well as when it is ticked.
    auto predefinita = [](QString& lunghezza, const char* iniziale) {
        double valore = 0;
        frame::ProvaMuta([&] { valore = vb::Val(lunghezza); });
        if (valore == 0) lunghezza = QString::fromLatin1(iniziale);
    };
    predefinita(gLungBarcodeArticolo, ModuloSistema::kLungArticoloIniziale);
    predefinita(gLungBarcodeColore, ModuloSistema::kLungColoreIniziale);
    predefinita(gLungBarcodeCliente, ModuloSistema::kLungClienteIniziale);
    predefinita(gLungBarcodeListino, ModuloSistema::kLungListinoIniziale);
    cmdIOSPath->setVisible(spuntata);
    cmdIOSParam->setVisible(spuntata);
    // The path is asked for only when the box is ticked and none is set; an existing one is kept
    // without a question. If none is given the box is cleared, and the second run finds it
    // unticked, so the question is not repeated.
    if (spuntata && gPathExportApache.trimmed().isEmpty() && !ChiediPercorsoXML()) {
        gIOSDevice = false;
        // Clearing the box comes back here and hides both buttons.
        CheckIOSDevice->setChecked(false);
    }
}

QString frmConf_Systema::CercaCartellaPC() {
    // Proposes the path in force, or a plain file name when there is none. Cancelling returns the
    // path unchanged, which may still be empty; ChiediPercorsoXML deals with that.
    const QString proposto = gPathExportApache.trimmed().isEmpty() ? u"orvel.xml"_s : gPathExportApache;
    const std::optional<QString> scelto = platform::Ui::saveFileName(u"Percorso XML Apache"_s, proposto);
    if (!scelto) return gPathExportApache;
    // The chosen name is turned into its Windows form before it is stored, as Command5_Click does
    // for the database folder.
    return platform::Paths::toWindows(*scelto);
}

bool frmConf_Systema::ChiediPercorsoXML() {
    // Stored at once, without waiting for Conferma. Cancelling with a path already set keeps it
    // and answers true; cancelling without one shows the message and answers false. A path of
    // blanks only counts as none.
    gPathExportApache = CercaCartellaPC();
    AggiornaSuggerimentiIOS();
    if (gPathExportApache.trimmed().isEmpty()) {
        platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Path XML Apache obbligatorio"_s), platform::vbOKOnly);
        return false;
    }
    return true;
}

void frmConf_Systema::cmdIOSPath_Click() {
    ChiediPercorsoXML();
}

void frmConf_Systema::cmdIOSParam_Click() {
    frame::ProvaMuta([&] { frmIosParametri::Mostra(this); });
}

void frmConf_Systema::cmdOperatori_Click() {
    // Calling an empty std::function throws, so an unregistered callback ends here even if the
    // button is pressed.
    if (!Operatori()) return;
    frame::ProvaMuta([&] { Operatori()(this); });
}

void frmConf_Systema::Command5_Click() {
    const std::optional<QString> scelta =
        platform::Ui::browseFolder(u"Locazione DataBase "_s, txtPathDB->text());
    // A cancelled dialog gives no value and leaves the field untouched. The chosen folder only
    // goes into the field and is handed over for saving with Conferma.
    if (scelta && !scelta->trimmed().isEmpty())
        txtPathDB->setText(platform::Paths::toWindows(scelta->trimmed()));
}

void frmConf_Systema::PassaCopie(int passo) {
    // When the text gives no usable number the step starts from gNumeroCopie. The result is held
    // between 1 and 999: from 5 one step up gives 6, from 1 one step down stays at 1.
    const int attuale = ModuloSistema::NumeroCopie(txtCopie->text()).value_or(gNumeroCopie);
    txtCopie->setText(QString::number(qBound(1, attuale + passo, 999)));
}

// Gathers the panel as it stands, without checking or storing anything; a group with nothing
// selected leaves its member as SceltePannello starts it. SalvaImpostazioni decides whether the
// values are accepted.
ModuloSistema::SceltePannello frmConf_Systema::Scelte() const {
    ModuloSistema::SceltePannello s;
    for (int i = 1; i <= kLingue && !s.lingua; ++i)
        if (OptLingua[i]->isChecked()) s.lingua = i;
    for (int i = 0; i < 3; ++i)
        if (OptImportazione[i]->isChecked()) s.tipoImportazione = i;
    s.addressXML = txtAddressXML->text();
    s.nomeXMLListini = txtNomeXMLListini->text();
    s.nomeXMLAnagr = txtNomeXMLAnagrafici->text();
    for (int i = 0; i < 4; ++i)
        if (optPort[i]->isChecked()) s.porta = i;
    s.velocita = cmbComSpeed->currentIndex() >= 0 ? cmbComSpeed->currentText() : QString();
    // Hands over the position from 0 to 3, while gTipoTerm, as read in CaricaPannelloSistema,
    // counts from 1. A change to one numbering must take the other into account.
    for (int i = 0; i < 4 && !s.tipoTerminale; ++i)
        if (OptTipoTerm[i]->isChecked()) s.tipoTerminale = i;
    s.copie = txtCopie->text();
    s.percorsoDati = txtPathDB->text();
    return s;
}

void frmConf_Systema::cmdOK_Click() {
    // When saving is refused the panel stays open with the values as typed, so the user can
    // correct them.
    if (!ModuloSistema::SalvaImpostazioni(Scelte(), copia_)) return;
    // The order from here on counts: back to Home, settings loaded again by ShowDocument, then the
    // title, which depends on the language, and the menu last.
    NascondiPannello(1);
    QCoreApplication::processEvents();
    ShowDocument();
    frame::ProvaMuta([&] { ImpostaTitolo(); });
    if (AggiornamentoMenu()) frame::ProvaMuta([&] { AggiornamentoMenu()(); });
}

void frmConf_Systema::cmdCancel_Click() {
    // The fields are not read. Their contents do not matter afterwards, because the next opening
    // fills the panel again.
    NascondiPannello(1);
    QCoreApplication::processEvents();
    ShowDocument();
}

// ---------------------------------------------------------------- companies panel

void frmConf_Systema::CaricaTreeViewAziende() {
    const auto* immagini = findChild<frame::ImageList*>(u"ImaginiAziende"_s);
    const QIcon iconaAzienda(immagini ? immagini->picture(u"1"_s) : QPixmap());
    const QIcon iconaLinea(immagini ? immagini->picture(u"2"_s) : QPixmap());
    // Emptied first, since the nodes are appended: without this each refill would list the
    // companies once more. The tree owns its nodes and deletes them here.
    TreeViewAziende->clear();
    frame::ProvaMuta([&] {
        for (const auto& azienda : gApplicazione->Aziende()) {
            const QString testo = ModuloAziende::TestoAzienda(*azienda);
            auto* nodo = new QTreeWidgetItem(TreeViewAziende, QStringList{testo});
            // The company's key is its own text; a line's key below puts the company text in
            // front, so the same line under two companies has two different keys.
            nodo->setData(0, Qt::UserRole, testo);
            nodo->setIcon(0, iconaAzienda);
            for (const auto& l : azienda->Linee()) {
                const QString testoLinea = ModuloAziende::TestoLinea(*l);
                auto* figlio = new QTreeWidgetItem(nodo, QStringList{testoLinea});
                figlio->setData(0, Qt::UserRole, testo + testoLinea);
                figlio->setIcon(0, iconaLinea);
            }
        }
    });
    TreeViewAziende->expandAll();
    // A freshly filled tree has nothing selected. Modifica and Elimina may still be enabled from
    // before, but they do nothing until a node is selected, because NodoAzienda answers null.
    TreeViewAziende->clearSelection();
    TreeViewAziende->setCurrentItem(nullptr);
    TreeViewAziende->clearSelection();
}

void frmConf_Systema::TreeViewAziende_Click() {
    Command3->setEnabled(true);
    Command2->setEnabled(true);
}

QTreeWidgetItem* frmConf_Systema::NodoAzienda() const {
    // Goes by the selection and not by the current node, as a node can be current without being
    // selected. Null means that there is nothing to work on, and the callers return.
    const QList<QTreeWidgetItem*> scelti = TreeViewAziende->selectedItems();
    if (scelti.isEmpty()) return nullptr;
    QTreeWidgetItem* nodo = scelti.first();
    // The tree has two levels, so one step up from a line reaches its company. Modifica and
    // Elimina thus act on the whole company even when one of its lines is selected.
    return nodo->parent() ? nodo->parent() : nodo;
}

namespace {

// Turns the values left by the dialog into the record that MemorizzaAzienda takes, for adding and
// changing alike. It reads the My... values, so it is called after the dialog has closed.
ModuloAziende::DatiAzienda DatiDi(const frmAzienda& dialogo) {
    ModuloAziende::DatiAzienda dati;
    dati.codice = dialogo.MyTxtAzienda;
    dati.ditta = dialogo.MyTxtCodice;
    dati.ragioneSociale = dialogo.MyTxtDescrAzienda;
    dati.percorsoDWH = dialogo.MyLblPathDWH;
    dati.tipologia = dialogo.MyOptTipologia;
    // The lines of the dialog are numbered from 1, so the last one is LineeCount() itself.
    for (int i = 1; i <= dialogo.LineeCount(); ++i) dati.voci << dialogo.Linee(i);
    return dati;
}

}  // namespace

void frmConf_Systema::Command1_Click() {
    frmAzienda dialogo(this);
    // The code can be typed only for a new company; Command3_Click locks it because it identifies
    // the existing one.
    dialogo.txtAzienda->setEnabled(true);
    ModuloFinestre::EseguiModale(dialogo);
    // An empty code after the dialog means that there is nothing to store, and the tree keeps its
    // nodes and selection.
    if (dialogo.MyTxtAzienda.isEmpty()) return;
    ModuloAziende::MemorizzaAzienda(DatiDi(dialogo));
    CaricaTreeViewAziende();
}

void frmConf_Systema::Command3_Click() {
    QTreeWidgetItem* nodo = NodoAzienda();
    if (!nodo) return;
    std::shared_ptr<Azienda> azienda;
    // The node text begins with the company code, and its first two characters are the key for the
    // lookup. If no company results, the dialog opens with the fields as it sets them itself.
    frame::ProvaMuta([&] { azienda = gApplicazione->Aziende().Item(vb::Left(nodo->text(0), 2)); });
    frmAzienda dialogo(this);
    if (azienda) {
        dialogo.txtAzienda->setText(azienda->Azienda);
        dialogo.txtKalmir->setText(azienda->Ditta);
        dialogo.txtDescrAzienda->setText(azienda->ragioneSociale);
        // The type is used as an index into the four options, so a value outside 0 to 3 must leave
        // the dialog's own choice in place.
        if (azienda->Tipologia >= 0 && azienda->Tipologia <= 3)
            dialogo.optTipologia[azienda->Tipologia]->setChecked(true);
        // The list is emptied first so that it holds exactly the company's own lines, which DatiDi
        // later reads back as a whole.
        dialogo.ListLinee->clear();
        for (const auto& l : azienda->Linee())
            dialogo.AggiungiVoce(ModuloAziende::VoceLinea(l->linea, l->descrizione));
    }
    dialogo.txtAzienda->setEnabled(false);
    ModuloFinestre::EseguiModale(dialogo);
    // The description is tested here, not the code as when adding: without a description nothing
    // is stored.
    if (dialogo.MyTxtDescrAzienda.isEmpty()) return;
    ModuloAziende::MemorizzaAzienda(DatiDi(dialogo));
    CaricaTreeViewAziende();
}

void frmConf_Systema::Command2_Click() {
    QTreeWidgetItem* nodo = NodoAzienda();
    if (!nodo) return;
    const QString testo = nodo->text(0).trimmed();
    // Trimmed again after cutting: a one-character code followed by a blank, "7 " for instance,
    // becomes "7" before it is compared or deleted.
    const QString codice = vb::Left(testo, 2).trimmed();
    bool inFiera = false;
    frame::ProvaMuta([&] { inFiera = ModuloAziende::InManifestazione(codice); });
    // Checked before the question, so the user is not asked to confirm a deletion that is then
    // refused.
    if (inFiera) {
        Msg::Messaggio(u"Impossibile cancellare un'azienda gia' codificata in una Manifestazione!!"_s,
                       platform::vbSystemModal);
        return;
    }
    // The company text is inserted after the translation, so each translated sentence must keep
    // its %1. Only the answer No stops the deletion.
    if (Msg::Messaggio(ModuleMain::TraduciTesto(u"Confermi eliminazione Azienda %1 ?"_s).arg(nodo->text(0)),
                       platform::vbYesNo | platform::vbSystemModal) == platform::vbNo)
        return;
    frame::ProvaMuta([&] { ModuloAziende::EliminaAzienda(codice); });
    CaricaTreeViewAziende();
}

void frmConf_Systema::Command4_Click() {
    // Back to Home with the focus on the companies button. Changes to companies were stored as
    // each dialog closed, so there is nothing left to save here.
    NascondiPannello(0);
    QCoreApplication::processEvents();
    ShowDocument();
    QCoreApplication::processEvents();
}
