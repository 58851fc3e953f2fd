/*
 * Enters, changes, deletes and prints a fair's orders in one dialog with two exchangeable panels:
 * Home with the mode bar, and Manuale with the order itself. lblFunz_Click sets gModoOrdine to
 * ADD, VAR or DEL, and the later steps branch on it. The lines live in righe_, whose row 0 holds
 * the headings; AggiornaGriglia copies them to the visible table after a change. The order's key,
 * customer and line sit in shared globals that must be set before an order is shown or saved.
 * RegistraOrdine checks the panel, builds an Ordine and hands it to SalvaAttendendo.
 */
#include "orderentry/frmOrdine.h"

#include "archiveprint/frmStampa.h"
#include "archives/Globals.h"
#include "archives/frmNewClient.h"
#include "archives/frmSearchClient.h"
#include "base/Lingue.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/ImageList.h"
#include "base/Scritta.h"
#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Motivo.h"
#include "base/Msg.h"
#include "base/Registry.h"
#include "base/TabellaStringhe.h"
#include "base/BandaSuperiore.h"
#include "base/Traduzione.h"
#include "frame/ModuleMainFiera.h"
#include "frame/frmMENU.h"
#include "frame/frmSceltaAzienda.h"
#include "model/CORVEL.h"
#include "model/Ditta.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "orders/ElencoOrdini.h"
#include "orders/Globals.h"
#include "orders/Letture.h"
#include "orders/ModuloOrdine.h"
#include "orders/RegistroOrdini.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "schema/ModuleMainSchema.h"

#include "orderentry/frmNtipi.h"
#include "orderentry/frmRigaOrdine.h"
#include "orderentry/frmSearchODL.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A refused save in the user's words: the engine's "ERRORE n : text" names files by their host
// paths and speaks English, and it is in the session log already.
QString MotivoSalvataggio(const QString& motivo) {
    // The pattern is anchored at the start and wants a blank on both sides of the colon: "ERRORE
    // 12 : text" gives 12. A reason without that prefix was not written by the engine and is
    // returned unchanged.
    static const QRegularExpression motore(u"^ERRORE (\\d+) : "_s);
    const QRegularExpressionMatch m = motore.match(motivo);
    if (!m.hasMatch()) return motivo;
    const int numero = m.captured(1).toInt();
    QString parole;
    // Chosen from the most precise wording to the vaguest: a text too long for its field, then a
    // failure that frame::GuastoDi can classify, then a plain refusal. Guasto::Altro means that no
    // class fitted, so it falls through to the last wording.
    if (numero == dao::errFieldTooSmall)
        parole = ModuleMain::Traduci(u"un testo dell'ordine e' piu' lungo di quanto il suo campo tiene"_s);
    else if (const frame::Guasto g = frame::GuastoDi(dao::Error(numero, motivo)); g != frame::Guasto::Altro)
        parole = frame::Parole(g);
    else
        parole = ModuleMain::Traduci(u"l'archivio dell'azienda ha rifiutato la scrittura"_s);
    return parole + u".\r"_s + ModuleMain::Traduci(u"Nulla e' stato registrato: l'ordine resta sullo schermo."_s) +
           u' ' + ModuleMain::Traduci(u"Il motivo e' nel registro della sessione."_s);
}

const QString kModulo = u"frmOrdine"_s;
constexpr int kLingue = 6;
constexpr int kLarghezzaPulsante = 1690;  // twips of a button at rest
// Stands for "no delivery date entered". ShowNewOrdine puts it into the date box, ShowOrdine does
// so when the stored date cannot be read, and RegistraOrdine refuses the save while it is still
// there for the company that needs a delivery date. A user who picks this very day is therefore
// treated as having picked none.
const QDate kDataConsegnaMancante(2008, 1, 1);

// Twips to pixels at the screen's 96 dots to the inch.
int Pixel(int twips) {
    // Fifteen twips make a pixel at that resolution: 390 twips give 26 pixels, and 1690 give
    // 112.67, rounded to 113. The way back through Twips is exact for pixels but does not restore
    // the first value, since 113 pixels make 1695 twips.
    return int(std::lround(twips / 15.0));
}
int Twips(int pixel) {
    return pixel * 15;
}

// The mode bar, top to bottom, and the command bar: index, caption on the picture (also the
// button's accessible name and tooltip).
struct VocePulsante {
    // The index is the button's identity, not its place: it is the slot in lblFunz or lblFunzODL,
    // the start of its picture keys and the case its click handler switches on. The place in the
    // bar comes from the order of the array, so entries can be moved freely while an index cannot
    // be changed alone.
    int indice;
    const char* nome;
};
const VocePulsante kModi[] = {{0, "Scarico Ordine"},        {1, "Immissione Manuale Ordine"},
                              {2, "Variazione Ordine"},     {3, "Cancellazione Ordine"},
                              {4, "Stampa Scheda Cliente"}, {7, "Consultazioni"},
                              {5, "Chiudi"}};
const VocePulsante kComandi[] = {{6, "Ricerca Ordine"}, {0, "Ricerca Cliente"}, {1, "Nuovo Cliente"},
                                 {2, "Salva e Stampa"}, {3, "Salva"},           {4, "Cancella Ordine"},
                                 {5, "Esci"}};

// The size of the bars' pictures: one for every button, large enough for the longest caption.
QSize& DimensionePulsante() {
    // One shared value, handed out by reference. AdattaPulsanti rewrites it; the drawing of the
    // pictures and the later icon sizes read it. It has to be settled before the first picture is
    // drawn, or pictures and icons would differ in size.
    static QSize dimensione(Pixel(kLarghezzaPulsante), 40);
    return dimensione;
}

// Widens the pictures, then makes them taller, until every caption shows whole.
void AdattaPulsanti(const QStringList& didascalie) {
    QSize& d = DimensionePulsante();
    // The size starts again from rest, 113 by 40 pixels, so a second window does not inherit a
    // grown one. Both loops go in steps of 4 and stop as soon as the captions fit: the width goes
    // up to 201 at the most (113 + 22 * 4), then the height up to 100 (40 + 15 * 4). A caption too
    // long even for that keeps the largest size.
    d = QSize(Pixel(kLarghezzaPulsante), 40);
    auto entrano = [&] {
        return std::all_of(didascalie.begin(), didascalie.end(),
                           [&](const QString& t) { return frame::ScrittaEntra(d, t, 10); });
    };
    while (!entrano() && d.width() < 200) d.rwidth() += 4;
    while (!entrano() && d.height() < 100) d.rheight() += 4;
}

QPixmap ImmaginePulsante(const QString& testo, bool acceso) {
    return acceso ? frame::Scritta(DimensionePulsante(), QColor(70, 130, 200), QColor(24, 70, 140), testo, 10)
                  : frame::Scritta(DimensionePulsante(), QColor(40, 60, 90), QColor(16, 28, 48), testo, 10);
}

// Selects an entry from code and runs its click handling once, as a person's choice would.
void Seleziona(QComboBox* c, int indice) {
    // Signals are held back while the index changes, and no handler is run from here. The caller
    // runs the handling itself afterwards, as SelezionaOrdine does with cmbOrdini_Click, so that
    // it happens a single time.
    const QSignalBlocker blocco(c);
    c->setCurrentIndex(indice);
}

// With no active fair the code is 0, and the queries that filter on Manifestazione then look for
// orders of fair 0 instead of failing.
int FieraAttiva() {
    const auto m = gApplicazione->Manifestazione();
    return m ? m->codice : 0;
}

// Holder of the one window used in server mode, null until FinestraServer builds it. A
// function-local static is created at first use, so it does not depend on the order in which other
// files initialise their globals.
frmOrdine*& Server() {
    static frmOrdine* finestra = nullptr;
    return finestra;
}

std::function<void(frmOrdine&, bool)>& ScaricoRegistrato() {
    // Empty until RegistraScarico stores a function. lblFunz_Click tests it and answers that the
    // option is not available while it is empty, so this window needs no direct dependence on the
    // download code.
    static std::function<void(frmOrdine&, bool)> scarico;
    return scarico;
}

}  // namespace

// ==================================================================== opening

void frmOrdine::Apri(QWidget* proprietario) {
    // The window lives on the stack for one modal run. Leaving this scope destroys it, and its
    // destructor releases the customer search and the lookup lists. Form_Load is not called by the
    // constructor, so whoever creates the window has to call it before showing it.
    frmOrdine finestra(proprietario);
    finestra.Form_Load();
    ModuloFinestre::EseguiModale(finestra);
}

void frmOrdine::Registra() {
    // Hands the menu the ways to open this window: a modal one for the user, and a pair that
    // creates and releases the server window. It has to run before the menu offers the orders
    // function.
    frmMENU::RegistraFinestra(frmMENU::Ordini, [](QWidget* proprietario) { Apri(proprietario); });
    frmMENU::RegistraAvvioServer([] { FinestraServer(); }, [] { RilasciaFinestraServer(); });
}

void frmOrdine::RegistraScarico(std::function<void(frmOrdine&, bool)> scarico) {
    ScaricoRegistrato() = std::move(scarico);
}

frmOrdine* frmOrdine::FinestraServer() {
    if (!Server()) {
        // The window has no parent, so nothing but RilasciaFinestraServer deletes it. Later calls
        // get the same window back, with whatever state the previous order left in it.
        Server() = new frmOrdine(nullptr);
        Server()->Form_Load();
    }
    return Server();
}

void frmOrdine::RilasciaFinestraServer() {
    // Deleting a null pointer does nothing, so a release without a server window is allowed. The
    // pointer is reset so that the next FinestraServer builds a fresh window instead of handing
    // out the deleted one.
    delete Server();
    Server() = nullptr;
}

frmOrdine::frmOrdine(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmOrdine"_s);
    setWindowTitle(u"Ordini"_s);
    // Form_Initialize writes to the logo, the grid and the mode buttons, so the widgets have to
    // exist before it runs.
    CostruisciFinestra();
    Form_Initialize();
}

// The window can outlive the application object at shutdown, hence the Esiste test. The objects
// released below are globals, not members: destroying one window empties them for another one
// still alive as well.
frmOrdine::~frmOrdine() {
    // Release: the company-in-fair record, the customer search, the lookup lists.
    if (gApplicazione.Esiste())
        if (auto m = gApplicazione->Manifestazione()) m->setAziendaManifestazione(nullptr);
    gSearchClient.reset();
    gComboAziendaCorrente.reset();
    gComboAziende.Clear();
}

// ==================================================================== construction

void frmOrdine::CostruisciFinestra() {
    // The captions of both bars are measured in the six languages before anything is drawn: 14
    // captions by 6 languages, 84 texts. The buttons thus have one size whatever language the user
    // works in. AdattaPulsanti must stay ahead of the loops below, because ImmaginePulsante draws
    // at the size it settles.
    QStringList didascalie;
    for (int lingua = 1; lingua <= kLingue; ++lingua) {
        for (const auto& v : kModi) didascalie << ModuleMain::TraduciInLingua(QString::fromUtf8(v.nome), lingua);
        for (const auto& v : kComandi) didascalie << ModuleMain::TraduciInLingua(QString::fromUtf8(v.nome), lingua);
    }
    AdattaPulsanti(didascalie);
    auto* liste = new frame::ImageList(u"ImageListBarra"_s, this);
    for (int lingua = 1; lingua <= kLingue; ++lingua) {
        liste->add(u"ORDINI"_s + QString::number(lingua),
                   frame::Scritta({260, 48}, QColor(40, 60, 90), QColor(16, 28, 48), ModuleMain::TraduciInLingua(u"Ordini"_s, lingua), 16));
        // Each language has one picture list per bar, and a picture's key is the button index
        // followed by OFF or ON, so button 4 uses "4OFF" and "4ON". Immagine finds the lists again
        // with findChild by the names given here, so these names, and this window as their parent,
        // must stay in step with it.
        auto* modi = new frame::ImageList(frame::NomeElemento(u"ButtonImageListLingua"_s, lingua), this);
        for (const auto& v : kModi) {
            const QString testo = ModuleMain::TraduciInLingua(QString::fromUtf8(v.nome), lingua);
            modi->add(QString::number(v.indice) + u"OFF"_s, ImmaginePulsante(testo, false));
            modi->add(QString::number(v.indice) + u"ON"_s, ImmaginePulsante(testo, true));
        }
        auto* comandi = new frame::ImageList(frame::NomeElemento(u"ButtonImageListODLLingua"_s, lingua), this);
        for (const auto& v : kComandi) {
            const QString testo = ModuleMain::TraduciInLingua(QString::fromUtf8(v.nome), lingua);
            comandi->add(QString::number(v.indice) + u"OFF"_s, ImmaginePulsante(testo, false));
            comandi->add(QString::number(v.indice) + u"ON"_s, ImmaginePulsante(testo, true));
        }
    }
    auto* loghi = new frame::ImageList(u"ImageListLogo"_s, this);
    // Picture "1" is the mobile logo and "2" the other one; Form_Initialize chooses between them
    // from the settings.
    loghi->add(u"1"_s, frame::Scritta({180, 60}, QColor(0, 110, 120), QColor(0, 60, 70), u"ORVEL MOBILE"_s, 12));
    loghi->add(u"2"_s, frame::Scritta({180, 60}, QColor(40, 60, 90), QColor(16, 28, 48), u"ORVELPRO"_s, 12));

    auto* griglia = new QGridLayout(this);
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->setSpacing(0);

    griglia->addLayout(frame::BandaSuperiore(this, lblTop1, lblTop), 0, 0, 1, 2);

    lblLeft = new QLabel(this);
    lblLeft->setObjectName(u"lblLeft"_s);
    lblLeft->setPixmap(frame::Scritta({24, 600}, QColor(40, 60, 90), QColor(16, 28, 48), {}, 10));
    lblLeft->setScaledContents(true);
    lblLeft->setFixedWidth(24);
    lblLeft->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    griglia->addWidget(lblLeft, 1, 0);

    // Home: the mode bar with the logo and the fair.
    Home = new QWidget(this);
    Home->setObjectName(u"Home"_s);
    auto* casa = new QHBoxLayout(Home);
    auto* barra = new QVBoxLayout();
    for (const auto& v : kModi) {
        const int i = v.indice;
        // The slot is the entry's index, not its position. No entry has index 6, so that slot of
        // lblFunz gets no button, which is why the loops over the bar test for null. The click
        // handler captures the index by value, since the loop variable is gone by the time of the
        // click.
        lblFunz[std::size_t(i)] = PulsanteImmagine(Home, u"lblFunz"_s, v.indice, v.nome, [this, i] { lblFunz_Click(i); });
        barra->addWidget(lblFunz[std::size_t(i)]);
    }
    CheckIos = new QCheckBox(u"IOs"_s, Home);
    CheckIos->setObjectName(u"CheckIos"_s);
    barra->addWidget(CheckIos);
    barra->addStretch(1);
    casa->addLayout(barra);
    auto* destra = new QVBoxLayout();
    LblFunzDSP = new QLabel(u"Funzioni"_s, Home);
    LblFunzDSP->setObjectName(u"LblFunzDSP"_s);
    QFont grande = LblFunzDSP->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 4);
    LblFunzDSP->setFont(grande);
    destra->addWidget(LblFunzDSP);
    destra->addStretch(1);
    lblManifestazioneAttiva = new QLabel(Home);
    lblManifestazioneAttiva->setObjectName(u"lblManifestazioneAttiva"_s);
    lblManifestazioneAttiva->setFont(grande);
    lblManifestazioneAttiva->setAlignment(Qt::AlignCenter);
    destra->addWidget(lblManifestazioneAttiva);
    destra->addStretch(1);
    imgLogo = new QLabel(Home);
    imgLogo->setObjectName(u"imgLogo"_s);
    destra->addWidget(imgLogo, 0, Qt::AlignRight | Qt::AlignBottom);
    casa->addLayout(destra, 1);
    griglia->addWidget(Home, 1, 1);

    Manuale = CostruisciManuale();
    // Manuale goes into the same grid cell as Home. MostraManuale shows one and hides the other,
    // so they must not both be visible.
    griglia->addWidget(Manuale, 1, 1);
    Manuale->hide();
    griglia->setRowStretch(1, 1);
    griglia->setColumnStretch(1, 1);

    // The pointer passing over these surfaces puts the lit button out.
    for (QWidget* w : Superfici()) {
        // Without tracking, Qt reports mouse moves only while a mouse button is held down. The
        // filter needs the plain moves to notice that the pointer has left a lit button for the
        // surface around it.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    // This list stays hidden: RegistraOrdine fills it with the texts of the ordered lines at each
    // save.
    ListRighe = new QListWidget(this);
    ListRighe->setObjectName(u"ListRighe"_s);
    ListRighe->setSortingEnabled(true);
    ListRighe->hide();
}

QToolButton* frmOrdine::PulsanteImmagine(QWidget* padre, const QString& barra, int indice, const char* nome,
                                         const std::function<void()>& click) {
    auto* b = new QToolButton(padre);
    // The name is more than a label: eventFilter recognises a bar button by the prefix "lblFunz",
    // and Immagine tells the command bar by "lblFunzODL". A button with another name would not
    // light up.
    b->setObjectName(frame::NomeElemento(barra, indice));
    b->setAccessibleName(QString::fromUtf8(nome));
    b->setToolTip(QString::fromUtf8(nome));
    b->setProperty("Tag", u"OFF"_s);
    b->setIcon(QIcon(ImmaginePulsante(QString::fromUtf8(nome), false)));
    b->setIconSize(DimensionePulsante());
    b->setAutoRaise(true);
    // StrongFocus lets the button take the focus from a click as well as from Tab; a tool button
    // takes it from Tab alone by default.
    b->setFocusPolicy(Qt::StrongFocus);
    b->setMouseTracking(true);
    b->installEventFilter(this);
    connect(b, &QToolButton::clicked, this, click);
    return b;
}

QWidget* frmOrdine::CostruisciManuale() {
    auto* m = new QWidget(this);
    m->setObjectName(u"Manuale"_s);
    m->setAutoFillBackground(true);
    auto* fila = new QHBoxLayout(m);

    // The command bar is a column of its own: Tab goes down it before the order's fields.
    auto* barraComandi = new QWidget(m);
    barraComandi->setObjectName(u"barraComandi"_s);
    auto* comandi = new QVBoxLayout(barraComandi);
    comandi->setContentsMargins(0, 0, 0, 0);
    for (const auto& v : kComandi) {
        const int i = v.indice;
        lblFunzODL[std::size_t(i)] =
            PulsanteImmagine(barraComandi, u"lblFunzODL"_s, v.indice, v.nome, [this, i] { lblFunzODL_Click(i); });
        comandi->addWidget(lblFunzODL[std::size_t(i)]);
    }
    // Deleting and searching an order start hidden. ShowNewOrdine shows the search outside ADD
    // mode and the deletion in DEL mode.
    lblFunzODL[4]->hide();
    lblFunzODL[6]->hide();
    comandi->addStretch(1);
    fila->addWidget(barraComandi);

    auto* corpo = new QVBoxLayout();
    auto* banda = new QHBoxLayout();
    const char* const didascalie[4] = {" Num.:", "Nome Azienda", "Data", "Nome Azienda"};
    for (int i = 0; i < 4; ++i) {
        lblPanel[std::size_t(i)] = new QLabel(QString::fromUtf8(didascalie[i]), m);
        lblPanel[std::size_t(i)]->setObjectName(frame::NomeElemento(u"lblPanel"_s, i));
        lblPanel[std::size_t(i)]->setFrameShape(QFrame::Panel);
        lblPanel[std::size_t(i)]->setFrameShadow(QFrame::Sunken);
        banda->addWidget(lblPanel[std::size_t(i)], i == 3 ? 2 : 1);
    }
    corpo->addLayout(banda);

    auto* riga1 = new QHBoxLayout();
    auto* lblOrdini = new QLabel(u"Ordine"_s, m);
    cmbOrdini = new QComboBox(m);
    cmbOrdini->setObjectName(u"cmbOrdini"_s);
    // The box is editable for searching, not for adding: typed text goes no further than the
    // editor, and cmbOrdini_LostFocus later turns it into one of the listed orders.
    cmbOrdini->setEditable(true);
    cmbOrdini->setInsertPolicy(QComboBox::NoInsert);
    cmbOrdini->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cmbOrdini->setMinimumWidth(160);
    cmbOrdini->installEventFilter(this);
    cmbOrdini->lineEdit()->installEventFilter(this);
    lblOrdini->setBuddy(cmbOrdini);
    cmbOrdini->setAccessibleName(u"Ordine"_s);
    // activated is raised by the user's choice and not by setCurrentIndex, so code that moves the
    // index does not load an order by accident. The typing flag is lowered first; otherwise
    // leaving the box would search for the text again.
    connect(cmbOrdini, &QComboBox::activated, this, [this] {
        digitazioneOrdini_ = false;
        cmbOrdini_Click();
    });
    connect(cmbOrdini->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        digitazioneOrdini_ = true;
        // setText raises textChanged but not textEdited, so putting the text in capitals does not
        // call this handler again.
        if (t != t.toUpper()) cmbOrdini->lineEdit()->setText(t.toUpper());
    });
    riga1->addWidget(lblOrdini);
    riga1->addWidget(cmbOrdini);
    lblCliente = new QLabel(m);
    lblCliente->setObjectName(u"lblCliente"_s);
    QFont grassetto = lblCliente->font();
    grassetto.setBold(true);
    grassetto.setPointSize(grassetto.pointSize() + 2);
    lblCliente->setFont(grassetto);
    riga1->addWidget(lblCliente, 1);
    cmdDuplica = new QPushButton(u"Duplica"_s, m);
    cmdDuplica->setObjectName(u"cmdDuplica"_s);
    cmdDuplica->setAutoDefault(false);
    cmdDuplica->hide();
    connect(cmdDuplica, &QPushButton::clicked, this, [this] { cmdDuplica_Click(); });
    riga1->addWidget(cmdDuplica);
    corpo->addLayout(riga1);

    auto combo = [m, this](const QString& nome) {
        auto* c = new QComboBox(m);
        c->setObjectName(nome);
        c->installEventFilter(this);
        return c;
    };
    // Makes the label the field's buddy and gives the field an accessible name taken from the
    // caption without its colon: "Destinazione:" becomes "Destinazione".
    auto etichetta = [m](const QString& testo, QWidget* compagno) {
        auto* l = new QLabel(testo, m);
        l->setBuddy(compagno);
        compagno->setAccessibleName(QString(testo).remove(u':').trimmed());
        return l;
    };

    auto* testata = new QHBoxLayout();
    frameAgenteAreaVendita = new QGroupBox(m);
    frameAgenteAreaVendita->setObjectName(u"frameAgenteAreaVendita"_s);
    auto* fa = new QGridLayout(frameAgenteAreaVendita);
    cmbAgente = combo(u"cmbAgente"_s);
    cmbAgente->setMinimumContentsLength(40);
    cmbArea = combo(u"cmbArea"_s);
    cmbArea->setMinimumContentsLength(30);
    // Unlike the signal used for cmbOrdini, currentIndexChanged is also raised when code moves the
    // index. Proposing the customer's area or showing a stored order therefore updates the
    // currency heading and the line buttons by itself. Code that must not trigger this blocks the
    // signals, as CaricaComboOrdine does.
    connect(cmbArea, &QComboBox::currentIndexChanged, this, [this] { cmbArea_Click(); });
    fa->addWidget(etichetta(u"Agente"_s, cmbAgente), 0, 0);
    fa->addWidget(cmbAgente, 0, 1);
    fa->addWidget(etichetta(u"Area di Vendita"_s, cmbArea), 1, 0);
    fa->addWidget(cmbArea, 1, 1);
    cmbDest = combo(u"cmbDest"_s);
    cmbDest->setMinimumContentsLength(30);
    lblDest = etichetta(u"Destinazione:"_s, cmbDest);
    lblDest->setObjectName(u"lblDest"_s);
    fa->addWidget(lblDest, 2, 0);
    fa->addWidget(cmbDest, 2, 1);
    testata->addWidget(frameAgenteAreaVendita, 2);

    auto* colonna = new QVBoxLayout();
    frameRiferimentoCliente = new QGroupBox(u"Riferimento Cliente"_s, m);
    frameRiferimentoCliente->setObjectName(u"frameRiferimentoCliente"_s);
    txtRiferimentoCliente = new QLineEdit(frameRiferimentoCliente);
    txtRiferimentoCliente->setObjectName(u"txtRiferimentoCliente"_s);
    txtRiferimentoCliente->setAccessibleName(u"Riferimento Cliente"_s);
    (new QVBoxLayout(frameRiferimentoCliente))->addWidget(txtRiferimentoCliente);
    colonna->addWidget(frameRiferimentoCliente);
    frameDataConsegna = new QGroupBox(u"Consegna"_s, m);
    frameDataConsegna->setObjectName(u"frameDataConsegna"_s);
    txtDataConsegna = new QDateEdit(frameDataConsegna);
    txtDataConsegna->setObjectName(u"txtDataConsegna"_s);
    txtDataConsegna->setDisplayFormat(u"dd/MM/yyyy"_s);
    txtDataConsegna->setCalendarPopup(true);
    txtDataConsegna->setAccessibleName(u"Consegna"_s);
    (new QVBoxLayout(frameDataConsegna))->addWidget(txtDataConsegna);
    colonna->addWidget(frameDataConsegna);
    testata->addLayout(colonna, 1);
    corpo->addLayout(testata);

    auto* att = new QGridLayout();
    // Counted from 1, as the slots and object names are: slot 0 of txtAttenzione is left unused.
    for (int i = 1; i <= 2; ++i) {
        auto* t = new QLineEdit(m);
        t->setObjectName(frame::NomeElemento(u"txtAttenzione"_s, i));
        txtAttenzione[std::size_t(i)] = t;
        att->addWidget(etichetta(u"All'Attenzione di"_s, t), i - 1, 0);
        att->addWidget(t, i - 1, 1);
    }
    txtNote = new QLineEdit(m);
    txtNote->setObjectName(u"txtNote"_s);
    att->addWidget(etichetta(u"Note"_s, txtNote), 2, 0);
    att->addWidget(txtNote, 2, 1);
    corpo->addLayout(att);

    // The sixteen rows are a starting size. AggiornaGriglia sets the row count from righe_, which
    // holds one row more than the table because its headings are a row too.
    Griglia = new QTableWidget(16, 12, m);
    Griglia->setObjectName(u"Griglia"_s);
    Griglia->setAccessibleName(u"Righe dell'ordine"_s);
    Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrows move among the lines; Tab goes on to the line buttons instead of cell by cell.
    Griglia->setTabKeyNavigation(false);
    Griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    Griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    Griglia->verticalHeader()->hide();
    Griglia->setWordWrap(true);
    Griglia->setMouseTracking(true);
    Griglia->installEventFilter(this);
    Griglia->horizontalHeader()->setStyleSheet(u"QHeaderView::section { background-color: rgb(192,192,192); }"_s);
    // Two signals are needed: a click on the cell that is already current raises cellClicked
    // alone, and a move with the arrow keys raises currentCellChanged alone. Both lead to the same
    // test of whether the line can be changed.
    connect(Griglia, &QTableWidget::cellClicked, this, [this] { Griglia_Click(); });
    connect(Griglia, &QTableWidget::currentCellChanged, this, [this] { Griglia_Click(); });
    corpo->addWidget(Griglia, 1);

    auto* pulsanti = new QHBoxLayout();
    const char* const righe[3] = {"Nuova Riga", "Modifica Riga", "Cancella Riga"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(righe[i]), m);
        b->setObjectName(frame::NomeElemento(u"cmdRiga"_s, i));
        // In a dialog, push buttons are auto-default, so Enter in another field could press one.
        // Switched off here and on the other buttons of the panel, because Enter serves to move
        // from field to field.
        b->setAutoDefault(false);
        b->setAccessibleName(QString::fromUtf8(righe[i]));
        b->setMinimumWidth(Pixel(2175));
        connect(b, &QPushButton::clicked, this, [this, i] { cmdRiga_Click(i); });
        cmdRiga[std::size_t(i)] = b;
    }
    pulsanti->addWidget(cmdRiga[0]);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdRiga[1]);
    pulsanti->addWidget(cmdRiga[2]);
    corpo->addLayout(pulsanti);

    Frame1 = new QGroupBox(m);
    Frame1->setObjectName(u"Frame1"_s);
    auto* f1 = new QGridLayout(Frame1);
    cmbPagamento = combo(u"cmbPagamento"_s);
    cmbSpedizioniere = combo(u"cmbSpedizioniere"_s);
    // Filled after the window is laid out: sized for an entry, not for the empty list.
    for (QComboBox* c : {cmbPagamento, cmbSpedizioniere}) {
        c->setMinimumContentsLength(24);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    f1->addWidget(etichetta(u"Pagamento"_s, cmbPagamento), 0, 0);
    f1->addWidget(cmbPagamento, 0, 1);
    f1->addWidget(etichetta(u"Spedizioniere"_s, cmbSpedizioniere), 1, 0);
    f1->addWidget(cmbSpedizioniere, 1, 1);
    ChkDaRettificare = new QCheckBox(u"Ordine da Rettificare"_s, Frame1);
    ChkDaRettificare->setObjectName(u"ChkDaRettificare"_s);
    chkGratuito = new QCheckBox(u"Ordine Gratuito"_s, Frame1);
    chkGratuito->setObjectName(u"chkGratuito"_s);
    chkProduzione = new QCheckBox(u"Ordine di Produzione "_s, Frame1);
    chkProduzione->setObjectName(u"chkProduzione"_s);
    f1->addWidget(ChkDaRettificare, 0, 2);
    f1->addWidget(chkGratuito, 1, 2);
    f1->addWidget(chkProduzione, 2, 2);
    CommandTagli = new QPushButton(u"Elimina Tagli"_s, Frame1);
    CommandTagli->setObjectName(u"CommandTagli"_s);
    CommandTagli->setAutoDefault(false);
    connect(CommandTagli, &QPushButton::clicked, this, [this] { CommandTagli_Click(); });
    cmdNumero = new QPushButton(u"Varia Nr T+CC"_s, Frame1);
    cmdNumero->setObjectName(u"cmdNumero"_s);
    cmdNumero->setAutoDefault(false);
    connect(cmdNumero, &QPushButton::clicked, this, [this] { cmdNumero_Click(); });
    f1->addWidget(CommandTagli, 0, 3);
    f1->addWidget(cmdNumero, 1, 3);
    txtCopie = new QLineEdit(Frame1);
    txtCopie->setObjectName(u"txtCopie"_s);
    txtCopie->setMaximumWidth(60);
    txtCopie->installEventFilter(this);
    UpDown1 = new QSpinBox(Frame1);
    UpDown1->setObjectName(u"UpDown1"_s);
    UpDown1->setRange(0, 99);
    UpDown1->setAccessibleName(u"Numero di Copie"_s);
    // Only its arrows show, beside the box they step: a second number would read as another field.
    if (auto* testo = UpDown1->findChild<QLineEdit*>()) testo->hide();
    {
        // The style is asked how wide its arrows are, and 4 pixels are added for the frame. Arrows
        // of 18 pixels give a width of 22; arrows of 10 would give 14 and get the minimum of 16.
        QStyleOptionSpinBox opzioni;
        opzioni.initFrom(UpDown1);
        opzioni.frame = true;
        const QRect frecce =
            UpDown1->style()->subControlRect(QStyle::CC_SpinBox, &opzioni, QStyle::SC_SpinBoxUp, UpDown1);
        UpDown1->setFixedWidth(std::max(16, frecce.width() + 4));
    }
    connect(UpDown1, &QSpinBox::valueChanged, this, [this] { UpDown1_Change(); });
    auto* copie = new QHBoxLayout();
    copie->setSpacing(0);
    copie->addWidget(etichetta(u"Numero di Copie"_s, txtCopie));
    copie->addSpacing(6);
    copie->addWidget(txtCopie);
    copie->addWidget(UpDown1);
    copie->addStretch();
    f1->addLayout(copie, 0, 4);
    chkStampaPrezzi = new QCheckBox(u"Stampa con Prezzi"_s, Frame1);
    chkStampaPrezzi->setObjectName(u"chkStampaPrezzi"_s);
    connect(chkStampaPrezzi, &QCheckBox::clicked, this, [this] { chkStampaPrezzi_Click(); });
    f1->addWidget(chkStampaPrezzi, 1, 4);
    f1->setColumnStretch(1, 1);
    corpo->addWidget(Frame1);

    fila->addLayout(corpo, 1);

    // Tab goes down the command bar, then through the order row by row, left to right.
    std::vector<QWidget*> ordine(lblFunzODL.begin(), lblFunzODL.end());
    // The slots follow the button indexes, but the bar starts with index 6. Sorting by place in
    // the layout gives the Tab order 6, 0, 1, 2, 3, 4, 5, from top to bottom as seen. The order
    // fields are appended after the sort, since they are not in this layout.
    std::sort(ordine.begin(), ordine.end(), [comandi](QWidget* a, QWidget* b) {
        return comandi->indexOf(a) < comandi->indexOf(b);
    });
    for (QWidget* w : {static_cast<QWidget*>(cmbOrdini), static_cast<QWidget*>(cmdDuplica),
                       static_cast<QWidget*>(cmbAgente), static_cast<QWidget*>(cmbArea), static_cast<QWidget*>(cmbDest),
                       static_cast<QWidget*>(txtRiferimentoCliente), static_cast<QWidget*>(txtDataConsegna),
                       static_cast<QWidget*>(txtAttenzione[1]), static_cast<QWidget*>(txtAttenzione[2]),
                       static_cast<QWidget*>(txtNote), static_cast<QWidget*>(Griglia),
                       static_cast<QWidget*>(cmdRiga[0]), static_cast<QWidget*>(cmdRiga[1]),
                       static_cast<QWidget*>(cmdRiga[2]), static_cast<QWidget*>(cmbPagamento),
                       static_cast<QWidget*>(ChkDaRettificare), static_cast<QWidget*>(CommandTagli),
                       static_cast<QWidget*>(txtCopie), static_cast<QWidget*>(UpDown1),
                       static_cast<QWidget*>(cmbSpedizioniere), static_cast<QWidget*>(chkGratuito),
                       static_cast<QWidget*>(cmdNumero), static_cast<QWidget*>(chkStampaPrezzi),
                       static_cast<QWidget*>(chkProduzione)})
        ordine.push_back(w);
    // setTabOrder puts the second widget right after the first, so the chain must be linked pair
    // by pair from the start. Linking the pairs in another sequence would break links already
    // made.
    for (std::size_t i = 1; i < ordine.size(); ++i) setTabOrder(ordine[i - 1], ordine[i]);
    return m;
}

// ==================================================================== start-up and shell

void frmOrdine::Form_Initialize() {
    frame::ProvaMuta([&] {
        const QString versione = Registry::LeggiRegistro(Registry::HKEY_USERS,
                                                         u".DEFAULT\\Software\\Vorandel\\Orvelpro\\Main"_s,
                                                         u"Version"_s)
                                     .value_or(QString());
        const auto& ini = gApplicazione->FileINI();
        // Either setting is enough to count the installation as mobile, and that decides both the
        // logo and its tooltip.
        const bool mobile = ini.AppTipoImportazione == 2 || ini.AppIOSDevice;
        const auto* loghi = findChild<frame::ImageList*>(u"ImageListLogo"_s);
        imgLogo->setPixmap(loghi->picture(mobile ? u"1"_s : u"2"_s));
        imgLogo->setToolTip((mobile ? u"ORVEL MOBILE - Version "_s : u"ORVELPRO - Version "_s) + versione);
    });
    PropongoRicerca = false;
    OperatoreOrdine = u"  "_s;
    // The lookup lists of each company of the fair, in the order of each company's last entry.
    frame::ProvaMuta([&] {
        gComboAziende.Clear();
        gComboAziendaCorrente.reset();
        const auto fiera = gApplicazione->Manifestazione();
        if (!fiera) return;
        std::vector<std::shared_ptr<ComboAzienda>> ordine;
        for (const auto& voce : fiera->AziendeManifestazione()) {
            std::shared_ptr<ComboAzienda> c;
            // A company appears once for each of its collections in the fair. When it comes up
            // again, its entry is taken out of the list, given the further collection and put back
            // at the end. Entries A, B, A thus give the order B, A, with both of A's collections
            // in one object. Codes are compared trimmed because they may carry padding.
            for (auto it = ordine.begin(); it != ordine.end(); ++it)
                if ((*it)->Azienda.trimmed() == voce->codice.trimmed()) {
                    c = *it;
                    ordine.erase(it);
                    break;
                }
            if (!c) c = std::make_shared<ComboAzienda>();
            c->Azienda = voce->codice;
            c->AggiungiCollezione(voce->collezione);
            ordine.push_back(c);
            gComboAziendaCorrente = c;
        }
        for (const auto& c : ordine) gComboAziende.Add(c);
        // Each company is made the current one while its lists are loaded. When the loop ends, the
        // current company is that of the fair's last entry.
        for (const auto& c : ordine) {
            gComboAziendaCorrente = c;
            c->CaricaComboOrdine();
        }
    });
    // Starting size in twips, equal to 800 by 460 pixels. ResizeOrdine replaces it with the real
    // size at each resize.
    LarghezzaPannello = 12000;
    AltezzaPannello = 6900;
    const bool tipo3 = ModuloOrdine::TipologiaAziendaCorrente() == 3;
    // Widths in twips, where 0 also hides the column. Companies of type 3 have no series column
    // and need a wide unit column, 1245 twips or 83 pixels, because it shows a size; the others
    // get 390 twips, 26 pixels.
    const int larghezze[12] = {360, 1955, 2500, tipo3 ? 0 : 855, 1535, 0, 0, 975, tipo3 ? 1245 : 390, 2100, 0, 0};
    for (int c = 0; c < 12; ++c) {
        Griglia->setColumnWidth(c, Pixel(larghezze[c]));
        Griglia->setColumnHidden(c, larghezze[c] == 0);
    }
    // Orders can be taken only when every price list of the fair has its sales area.
    bool aree = false;
    frame::ProvaMuta([&] { aree = ModuleMain::ControllaAreeDiVendita(); });
    // Buttons 0 to 4 work on orders and depend on the areas. Buttons 5 and 7 are left alone, so
    // the window can still be closed or left for the enquiries.
    for (int i = 0; i <= 4; ++i) lblFunz[std::size_t(i)]->setEnabled(aree);
    frame::ProvaMuta([&] {
        lblManifestazioneAttiva->clear();
        const auto fiera = gApplicazione->Manifestazione();
        lblManifestazioneAttiva->setText(ModuleMain::Traduci(u"Manifestazione Attiva:"_s) + u"\n"_s +
                                         (fiera ? fiera->descrizione : QString()));
    });
    // From here on eventFilter does its work. It is installed on widgets while the window is still
    // being built, and it uses members such as cmbOrdini that do not exist at that time.
    inizializzata_ = true;
}

void frmOrdine::Form_Load() {
    ModuleMain::ImpostaForm(this);
    ShowDocument();
    frame::ProvaMuta([&] {
        // The heading picture is taken from the list of the user's language. LinguaValida is
        // applied first, since the key is built from the number and has to name one of the
        // pictures added for languages 1 to 6.
        const auto* barra = findChild<frame::ImageList*>(u"ImageListBarra"_s);
        lblTop1->setPixmap(barra->picture(u"ORDINI"_s + QString::number(LinguaValida(gLinguaUtente))));
    });
    if (auto* menu = qobject_cast<QWidget*>(parent())) setWindowTitle(menu->window()->windowTitle());
    // The whole screen also where no window manager maximizes it: the lines get the height.
    if (QScreen* s = screen()) resize(s->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void frmOrdine::ShowDocument() {
    frame::ProvaMuta([&] {
        auto& ini = gApplicazione->FileINI();
        // The settings file is read again at each call, and the globals are refreshed from it.
        // lblFunz_Click calls this after its command, so that copies and price printing changed in
        // a window it opened show here too.
        ini.Load();
        frame::CopiaImpostazioniNeiGlobali(ini);
        txtCopie->setText(QString::number(ini.AppNumeroCopie));
        const QSignalBlocker b(chkStampaPrezzi);
        chkStampaPrezzi->setChecked(ini.AppStampaPrezzi);
    });
    update();
}

void frmOrdine::ResizeOrdine() {
    // Keeps the panel's size in twips, the unit of the other measures: a window 1024 pixels wide
    // gives 15360.
    LarghezzaPannello = Twips(width());
    AltezzaPannello = Twips(height());
}

void frmOrdine::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ResizeOrdine();
}

// Reached from closeEvent and from the two commands that leave the window. It may run twice for
// one closing, which changes nothing because it just empties things.
void frmOrdine::Form_QueryUnload() {
    lblTop1->clear();
    gComboAziendaCorrente.reset();
    gComboAziende.Clear();
}

void frmOrdine::closeEvent(QCloseEvent* event) {
    Form_QueryUnload();
    QDialog::closeEvent(event);
}

frame::ImmaginePulsante frmOrdine::Immagine() {
    // A button being put out is recognised by its name and not by the visible panel, because
    // ShowNewOrdine redraws the command bar while Home is still showing. A button being lit is
    // under the pointer, so the visible panel tells its bar. The function returned keeps this
    // window's pointer and must not outlive it.
    return [this](QToolButton* b, bool acceso) {
        // A lit button takes the command bar's pictures while the command panel shows.
        const bool comando = acceso ? PannelloVisibile() : b->objectName().startsWith(u"lblFunzODL"_s);
        frame::MostraImmagine(b,
                              findChild<frame::ImageList*>(frame::NomeElemento(
                                  comando ? u"ButtonImageListODLLingua"_s : u"ButtonImageListLingua"_s,
                                  LinguaValida(gLinguaUtente))),
                              acceso);
        if (!acceso) b->setIconSize(DimensionePulsante());
    };
}

void frmOrdine::SpegniPulsante(QToolButton* b) {
    frame::SpegniPulsante(b, Immagine());
}

void frmOrdine::EvidenziaPulsante(QToolButton* pulsante) {
    // While the customer card is being printed from Home, gListeDaOrdine is "SI" and the mode bar
    // does not react. A null button puts out the one that is lit.
    if (!PannelloVisibile() && gListeDaOrdine == u"SI"_s) return;
    frame::EvidenziaPulsante(Acceso, pulsante, Immagine());
}

void frmOrdine::chkStampaPrezzi_Click() {
    auto& ini = gApplicazione->FileINI();
    // The choice is saved at once, so it holds for the next orders and the next start without a
    // separate command.
    ini.AppStampaPrezzi = chkStampaPrezzi->isChecked();
    ini.Save();
}

void frmOrdine::UpDown1_Change() {
    // The arrows drive the box beside them, and the number of copies goes to the settings at once.
    // Code that sets UpDown1 from the settings blocks its signals, or it would write the file it
    // has just read.
    txtCopie->setText(QString::number(UpDown1->value()));
    auto& ini = gApplicazione->FileINI();
    ini.AppNumeroCopie = UpDown1->value();
    ini.Save();
}

bool frmOrdine::eventFilter(QObject* oggetto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (!inizializzata_) return QDialog::eventFilter(oggetto, evento);
    if (tipo == QEvent::Enter || tipo == QEvent::MouseMove) {
        // The prefix covers both bars, since the names of the command buttons begin with it too.
        if (auto* b = qobject_cast<QToolButton*>(oggetto); b && b->objectName().startsWith(u"lblFunz"_s)) {
            EvidenziaPulsante(b);
            // A move over a button stays with it: the surface behind would put the light out.
            if (tipo == QEvent::MouseMove && static_cast<QMouseEvent*>(evento)->buttons() == Qt::NoButton)
                return true;
        } else if (oggetto->isWidgetType() && Superfici().contains(static_cast<QWidget*>(oggetto)))
            EvidenziaPulsante(nullptr);
    } else if (oggetto == txtCopie && tipo == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        const QString t = k->text();
        // Returning false lets the key through to the box. Editing and moving keys pass, then
        // single digits; other characters and Enter are answered with a beep and swallowed. Keys
        // without text, such as the arrows, go on to the default handling.
        if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
            k->key() == Qt::Key_Escape)
            return false;
        if (t.size() == 1 && t.at(0).isDigit()) return false;
        if (!t.isEmpty() || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QApplication::beep();
            return true;
        }
    } else if (oggetto == cmbDest && (tipo == QEvent::FocusIn || tipo == QEvent::FocusOut)) {
        // Long destination texts can be read while choosing.
        const int w = cmbDest->width();
        // The width doubles on entry and is halved on leaving: 200 pixels become 400, then 200
        // again. setFixedWidth sets both minimum and maximum, so on leaving they are released
        // afterwards; without that, the layout could no longer resize the box.
        cmbDest->setFixedWidth(tipo == QEvent::FocusIn ? w * 2 : std::max(w / 2, 10));
        if (tipo == QEvent::FocusOut) cmbDest->setMinimumWidth(0), cmbDest->setMaximumWidth(QWIDGETSIZE_MAX);
    } else if ((oggetto == cmbOrdini || oggetto == cmbOrdini->lineEdit()) && tipo == QEvent::FocusOut) {
        // The box passes its focus to its editor, so hasFocus tells whether the focus has really
        // left the pair. If both report the loss, the second call finds the typing flag lowered
        // and does nothing.
        if (!cmbOrdini->hasFocus()) cmbOrdini_LostFocus();
    }
    return QDialog::eventFilter(oggetto, evento);
}

void frmOrdine::keyPress(int& keyAscii) {
    // Backspace clears a header choice; Enter moves on.
    QWidget* f = focusWidget();
    // Character 8 is Backspace. These lists are not editable, so this is the way to go back to no
    // choice. The area is not among them: a chosen area can be replaced but not cleared with this
    // key. Setting the key to 0 and returning keeps it from the common handling.
    if (keyAscii == 8)
        for (QComboBox* c : {cmbAgente, cmbPagamento, cmbSpedizioniere, cmbDest})
            if (f == c) {
                c->setCurrentIndex(-1);
                keyAscii = 0;
                return;
            }
    // The copies box has its own key rules in eventFilter, so the common handling is skipped for
    // it.
    if (f == txtCopie) return;
    ModuleMain::GestisciTastiForm(this, keyAscii);
}

// ==================================================================== helpers

QList<QWidget*> frmOrdine::Superfici() const {
    // The surfaces on which the pointer puts the lit button out. The grid's viewport is listed
    // beside the grid because Qt delivers the moves over the cells to it. Null entries are removed
    // at the end, so callers can use the list without testing it.
    QList<QWidget*> superfici{const_cast<frmOrdine*>(this), Home, Manuale, Frame1, Griglia,
                              Griglia ? Griglia->viewport() : nullptr, imgLogo, lblLeft, lblTop, txtNote};
    for (QLabel* l : lblPanel) superfici << l;
    superfici.removeAll(nullptr);
    return superfici;
}

bool frmOrdine::PannelloVisibile() const {
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // window is not on screen, as with the server window, and the guards that rely on this would
    // then take the panel for closed.
    return !Manuale->isHidden();
}

void frmOrdine::MostraManuale(bool visibile) {
    Manuale->setVisible(visibile);
    Home->setVisible(!visibile);
    // Lets the exchanged panel be painted before the caller goes on with slower work. Waiting
    // clicks and keys are handled here too, so the state they depend on has to be set before this
    // call.
    if (visibile) QApplication::processEvents();
}

void frmOrdine::AbilitaComandi(bool abilitati) {
    // Covers commands 0 to 5; the order search, command 6, is not touched. Each path that disables
    // them has to enable them again, including the early returns after a refused save or a failed
    // print.
    for (int i = 0; i <= 5; ++i) lblFunzODL[std::size_t(i)]->setEnabled(abilitati);
}

// Looks at the first line alone, which row 1 holds because row 0 is the headings. Article, colour,
// quantity and unit must be filled; a missing price does not stop the save.
bool frmOrdine::PrimaRigaCompleta() const {
    for (int c : {::Griglia::colArticolo, ::Griglia::colColore, ::Griglia::colQta, ::Griglia::colUm})
        if (righe_.TextMatrix(1, c).trimmed().isEmpty()) return false;
    return true;
}

bool frmOrdine::DittaDravin() const {
    return model::DittaCorrente(u"DRAVIN"_s);
}

int frmOrdine::RigaCorrente() const {
    return Griglia->currentRow() + 1;
}

void frmOrdine::Avviso(const QString& testoBox, const QString& testoServer) {
    // In server mode a box would wait for an answer from a user who is not there. The text goes to
    // gErroreServer and the log instead, and the return value tells the caller of the refusal.
    if (gModalitaServer) {
        gErroreServer = testoServer;
        frame::Log(kModulo, u"RegistraOrdine"_s, testoServer);
    } else {
        Msg::Messaggio(testoBox, platform::vbCritical);
    }
}

QString frmOrdine::CodiceAreaScelta() const {
    if (cmbArea->currentIndex() < 0 || !gComboAziendaCorrente) return {};
    // The entry's data is the position in the company's area list, and that list gives the code.
    // Without a choice the result is empty, and ShowOrdine then looks up no prices.
    return gComboAziendaCorrente->cmbArea_Codice(cmbArea->currentData().toInt());
}

void frmOrdine::ImpostaBandaOrdine() {
    // Writes the band as for a new order: no number and today's date. ShowOrdine must therefore
    // write the stored number and date after calling this. It reads gLineaCorrente as well, so the
    // line has to be set beforehand.
    lblPanel[0]->setText(u"Num.: "_s);
    frame::ProvaMuta([&] {
        const auto fiera = gApplicazione->Manifestazione();
        lblPanel[1]->setText(fiera ? fiera->descrizione.trimmed() : QString());
    });
    frame::ProvaMuta([&] {
        QString testo;
        if (auto a = gApplicazione->Aziende().Item(gAziendaCorrente)) {
            testo = a->ragioneSociale.trimmed();
            if (!gLineaCorrente.trimmed().isEmpty()) {
                testo += u" LINEA: "_s + gLineaCorrente.trimmed();
                if (auto l = a->Linee().Item(gLineaCorrente.trimmed()))
                    testo += u" "_s + l->descrizione.trimmed();
            }
        }
        lblPanel[3]->setText(testo);
    });
    lblPanel[2]->setText(QDate::currentDate().toString(u"dd/MM/yyyy"_s));
}

void frmOrdine::ImpostaDataOrdine() {
    // The clock is read once for both values, so an order taken around midnight cannot get one day
    // as its date and another as its creation day. Seconds are dropped: 14:35:52 is kept as
    // 14:35:00.
    const QDateTime adesso = QDateTime::currentDateTime();
    gDataOrdine = adesso.toString(u"yyyyMMdd"_s);
    gDataCreazioneOrdine = QDateTime(adesso.date(), QTime(adesso.time().hour(), adesso.time().minute()));
}

void frmOrdine::ImmaginiComandi() {
    // The buttons are first drawn from the captions as they stand in kComandi, and language 1
    // keeps those pictures. For the others, putting a button out is what gives it the unlit
    // picture in the user's language.
    if (LinguaValida(gLinguaUtente) == 1) return;
    for (auto* b : lblFunzODL)
        if (b) SpegniPulsante(b);
}

void frmOrdine::AggiornaGriglia() {
    const QFontMetrics fm(Griglia->font());
    // The table is a view of righe_ without the heading row, so its row r - 1 shows line r.
    // Existing items are reused and given new text; a missing one is created. Changes made
    // straight to the table would be lost at the next call.
    Griglia->setRowCount(righe_.Rows() - 1);
    for (int c = 0; c < ::Griglia::kColonne; ++c) {
        auto* h = Griglia->horizontalHeaderItem(c);
        if (!h) Griglia->setHorizontalHeaderItem(c, h = new QTableWidgetItem());
        h->setText(righe_.TextMatrix(0, c));
    }
    for (int r = 1; r < righe_.Rows(); ++r) {
        // Counts the text lines of the row, looking at price, article and description, which may
        // hold several values below one another. With a line spacing of 16 pixels, two lines give
        // 16 * 2 + 5 = 37, while one line gives 21 and is raised to the minimum of 22.
        int linee = 1;
        for (int c = 0; c < ::Griglia::kColonne; ++c) {
            QString testo = righe_.TextMatrix(r, c);
            // Values are separated by a carriage return, which the cell needs as a line feed. The
            // pair is replaced first: done the other way round, it would become two line feeds and
            // add an empty line.
            testo.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
            if (c == ::Griglia::colPrezzo || c == ::Griglia::colArticolo || c == ::Griglia::colDescrizione)
                linee = std::max<int>(linee, int(testo.count(u'\n')) + 1);
            auto* it = Griglia->item(r - 1, c);
            if (!it) Griglia->setItem(r - 1, c, it = new QTableWidgetItem());
            it->setText(testo);
            it->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        // As tall as the longest text of the row, and never lower than the headings.
        Griglia->setRowHeight(r - 1, std::max(fm.lineSpacing() * linee + Pixel(80), fm.lineSpacing() + 6));
    }
    // A downloaded unit can be longer than the column's two letters ("T150", a count with its size):
    // the column widens to show it whole.
    int um = 0;
    for (int r = 1; r < righe_.Rows(); ++r)
        um = std::max<int>(um, fm.horizontalAdvance(righe_.TextMatrix(r, ::Griglia::colUm)) + 12);
    // The column is only widened here, never narrowed. ShowNewGriglia sets it back to its normal
    // width when another order starts.
    if (um > Griglia->columnWidth(::Griglia::colUm)) Griglia->setColumnWidth(::Griglia::colUm, um);
}

// ==================================================================== bars

void frmOrdine::DisableButton() {
    for (auto* b : lblFunz)
        if (b) SpegniPulsante(b);
    Acceso = nullptr;
}

void frmOrdine::SpegniComandi() {
    for (auto* b : lblFunzODL)
        if (b) SpegniPulsante(b);
    Acceso = nullptr;
}

void frmOrdine::lblFunz_Click(int indice) {
    cmdDuplica->hide();
    // Two states switch the mode bar off: an order on the panel, and a customer card being
    // printed. Both must be tested before a mode is set, because gModoOrdine also governs the
    // order on screen.
    if (PannelloVisibile()) return;
    if (gListeDaOrdine == u"SI"_s) return;
    QApplication::processEvents();
    auto sceltaAzienda = [this](bool linea) {
        // The flag tells the company dialog whether a line has to be chosen too; it holds for this
        // one dialog and is lowered again. When Form_Load answers false, the dialog is not run. A
        // cancelled choice is reported through gSceltaAnnullata, which is reset here so that it
        // does not cancel the next choice as well.
        gSceltaLinea = linea;
        frmSceltaAzienda scelta(this);
        if (scelta.Form_Load()) ModuloFinestre::EseguiModale(scelta);
        gSceltaLinea = false;
        if (gSceltaAnnullata) {
            gSceltaAnnullata = false;
            return false;
        }
        return true;
    };
    switch (indice) {
        case 0:
            // The download runs the order through functions of this window, which it receives by
            // reference together with the state of the CheckIos box. The mode is ADD before it
            // starts.
            if (ScaricoRegistrato()) {
                gModoOrdine = u"ADD"_s;
                DisableButton();
                LblFunzDSP->setText(ModuleMain::Traduci(u"Scarico Ordine"_s));
                ScaricoRegistrato()(*this, CheckIos && CheckIos->isChecked());
                break;
            }
            Msg::Messaggio(u"Opzione non disponibile"_s, platform::vbInformation);
            break;
        case 4:
            if (sceltaAzienda(false)) {
                ModuleMain::CaricaParametri();
                // Raised until Mostra returns. Meanwhile the mode bar neither lights up nor
                // accepts clicks.
                gListeDaOrdine = u"SI"_s;
                frmStampa scheda;
                scheda.Mostra();
                gListeDaOrdine.clear();
            }
            break;
        case 1:
            gClienteScaricato.clear();
            // The mode has to be set before ShowNewOrdine, which decides from it which commands
            // and fields to offer. The panel is shown last, when it is already filled.
            gModoOrdine = u"ADD"_s;
            LblFunzDSP->setText(ModuleMain::Traduci(u"Immissione Manuale Ordine"_s));
            if (sceltaAzienda(true)) {
                ShowNewOrdine();
                ModuleMain::CaricaParametri();
                lblFunzODL[4]->hide();
                DisableButton();
                MostraManuale(true);
            }
            break;
        case 2:
        case 3:
            gClienteScaricato.clear();
            gModoOrdine = indice == 2 ? u"VAR"_s : u"DEL"_s;
            LblFunzDSP->setText(
                ModuleMain::Traduci(indice == 2 ? u"Variazione Ordine"_s : u"Cancellazione Ordine"_s));
            if (sceltaAzienda(false)) {
                ShowNewOrdine();
                ModuleMain::CaricaParametri();
                Acceso = nullptr;
                // No order is chosen yet, so there is nothing to save or delete. cmbOrdini_Click
                // brings back the commands that suit the mode once an order is shown; leaving and
                // searching stay available.
                for (int i = 0; i <= 4; ++i) lblFunzODL[std::size_t(i)]->hide();
                DisableButton();
                MostraManuale(true);
            }
            break;
        case 5:
        case 7:
            // Index 7 differs from 5 only in naming the window to follow. Both return from here
            // instead of breaking out, so the steps after the switch do not run on a window that
            // is being closed.
            if (indice == 7) gProssimaFinestra = u"C"_s;
            Form_QueryUnload();
            done(QDialog::Accepted);
            QApplication::processEvents();
            return;
        default:
            return;
    }
    QApplication::processEvents();
    ShowDocument();
    ResizeOrdine();
}

void frmOrdine::ClienteScelto(qint32 serial, const QString& nome, const QString& mastro, const QString& codice) {
    // Serial 0 means that the dialog was left without a choice: the customer already on the order
    // stays.
    if (serial == 0) return;
    lblCliente->setText(u"  "_s + nome.trimmed());
    // The customer's keys go into the globals before PropongoDatiCliente runs, since it reads the
    // destinations by code and the agent by serial from them.
    gClienteSerialOrdine = serial;
    gClienteMastroOrdine = mastro;
    gClienteCodiceOrdine = codice;
    // An order already stored from this panel keeps its key; a new one takes the next number, or
    // none (0), which the save then refuses with the numbering's reason.
    if (gModoOrdine == u"ADD"_s && numeroRegistrato_ == 0) {
        const QString numero = ModuloOrdine::NuovoNumeroOrdine();
        gNumeroOrdine = numero.isEmpty() ? 0 : numero.toInt();
        lblPanel[0]->setText(u"Num.: "_s + gSerieOrdine + u" "_s + QString::number(gNumeroOrdine));
    }
    PropongoDatiCliente();
}

void frmOrdine::DopoSceltaCliente() {
    // An area already chosen is kept; one is proposed just when none is set. The check that
    // follows is a warning for a download done with a user present, and it does not stop the
    // order.
    if (cmbArea->currentIndex() < 0) CercaListinoCliente();
    if (!gModalitaServer && gScaricoInCorso && gParametriGenerali.CntAreaVendita &&
        !CNTListinoCliente(CodiceAreaScarico))
        Msg::Messaggio(u"Attenzione !! Area di vendita del Cliente diversa da Area di vendita dell'Ordine !!"_s,
                       platform::vbSystemModal);
}

void frmOrdine::lblFunzODL_Click(int indice) {
    switch (indice) {
        case 0: {
            frmSearchClient ricerca(this);
            ricerca.PropongoClienteLinea = PropongoRicerca;
            ricerca.ClienteMastro = ClienteScaricoCodice;
            ricerca.Cliente = ClienteScaricoNome;
            ricerca.Mostra();
            ClienteScelto(ricerca.ClienteSerial, ricerca.Cliente, ricerca.ClienteMastro, ricerca.ClienteCodice);
            DopoSceltaCliente();
            break;
        }
        case 1: {
            frmNewClient scheda(this);
            scheda.Mostra();
            ClienteScelto(scheda.ClienteSerial, scheda.Cliente, scheda.ClienteMastro, scheda.ClienteCodice);
            DopoSceltaCliente();
            break;
        }
        case 2:
        case 3: {
            // One save at a time: the print and the wait for a busy database let events run, and a
            // second click then must not store the order again. A closed panel saves nothing.
            if (salvataggioInCorso_ || !PannelloVisibile() || lblFunzODL[std::size_t(indice)]->isHidden()) return;
            // In VAR mode nothing is loaded until an order is picked from the list, so there is
            // nothing to store.
            if (gModoOrdine == u"VAR"_s && cmbOrdini->currentIndex() < 0) return;
            if (!PrimaRigaCompleta()) {
                Msg::Messaggio(u"Inserire almeno una scelta"_s, platform::vbCritical);
                return;
            }
            // The flag falls back by itself at each return below, so a refused save or a failed
            // print cannot leave the command blocked.
            const QScopedValueRollback<bool> inCorso(salvataggioInCorso_, true);
            // The number the user has seen: another station may store under it first.
            const bool numeroNuovo = gModoOrdine == u"ADD"_s && numeroRegistrato_ == 0;
            // Taken before the save, because RegistraOrdine overwrites the globals with the key
            // really stored. If "A 120" was on screen and the order went in as "A 121", the
            // difference is told to the user. An order whose number was not known beforehand gives
            // an empty text and no message.
            const QString numeroMostrato = gNumeroOrdine > 0 ? gSerieOrdine + u" "_s + QString::number(gNumeroOrdine)
                                                             : QString();
            // A change replaces the stored order in the save's own transaction, after its checks.
            AbilitaComandi(false);
            if (!RegistraOrdine()) {
                AbilitaComandi(true);
                return;
            }
            const QString numeroSalvato = gSerieOrdine + u" "_s + QString::number(gNumeroOrdine);
            if (numeroNuovo && !numeroMostrato.isEmpty() && numeroSalvato != numeroMostrato)
                Msg::Messaggio(ModuleMain::TraduciTesto(u"Ordine registrato con il numero %1: il numero %2 era gia' "
                                                        u"stato preso da un'altra postazione."_s)
                                   .arg(numeroSalvato, numeroMostrato),
                               platform::vbInformation);
            // A new order stays on the panel when its print fails: saving it again replaces it.
            if (gModoOrdine == u"ADD"_s) {
                // Remembering the key is what makes a second save replace this order:
                // RegistraOrdine then uses it again instead of asking for a new number.
                serieRegistrata_ = gSerieOrdine;
                numeroRegistrato_ = gNumeroOrdine;
            }
            // Commands 2 and 3 share the save, and 2 prints as well. The order is already stored
            // at this point, so a failed print leaves through the return with the panel still
            // open, ready for another attempt.
            if (indice == 2) {
                const auto fiera = gApplicazione->Manifestazione();
                bool stampato = false;
                {
                    // One box tells of a failed print: the print's own reason goes into it.
                    const ModuloOrdine::ErroriAlChiamante unBox;
                    stampato = ModuloOrdine::StampaOrdine(fiera ? fiera->codice : 0, gSerieOrdine, gNumeroOrdine,
                                                          UpDown1->value(), chkStampaPrezzi->isChecked());
                }
                const QString errore = ModuloOrdine::UltimoErroreStampa().trimmed();
                if (!stampato) {
                    AbilitaComandi(true);
                    QString testo = ModuleMain::Traduci(u"Errore nella fase stampa dell' ordine"_s).trimmed();
                    if (!errore.isEmpty()) testo += u"\n"_s + errore;
                    Msg::Messaggio(testo, platform::vbCritical);
                    return;
                }
                // A variant that failed after another printed: the order is printed, the error told.
                if (!errore.isEmpty()) Msg::Messaggio(errore, platform::vbCritical);
            }
            AbilitaComandi(true);
            // Comes after the print, since a repeated save after a failed one still needs the line
            // that this clears.
            OrdineConcluso();
            // A new order goes back to Home. A change stays on the panel: ShowNewOrdine empties it
            // and reads the order list again, and the commands are hidden until the next order is
            // chosen.
            if (gModoOrdine == u"ADD"_s) {
                UscitaOrdine();
                DimenticaRegistrato();
                MostraManuale(false);
            } else {
                ShowNewOrdine();
                for (int i = 0; i <= 4; ++i) lblFunzODL[std::size_t(i)]->hide();
            }
            break;
        }
        case 4:
            // Anything but an explicit yes leaves the order alone. After the deletion the list is
            // read again, so the removed order can no longer be picked, and the deletion command
            // disappears until another order is chosen.
            if (Msg::Messaggio(u"Confermi Cancellazione ?"_s, platform::vbYesNo) != platform::vbYes) return;
            AbilitaComandi(false);
            RegistroOrdini::CancellaOrdine();
            AbilitaComandi(true);
            ShowNewOrdine();
            for (int i = 0; i <= 4; ++i) lblFunzODL[std::size_t(i)]->hide();
            MostraManuale(true);
            break;
        case 5: {
            // An order stored as it stands on screen (its print failed) loses nothing by leaving.
            const bool registrato = !fotoRegistrata_.isEmpty() && fotoRegistrata_ == FotoOrdine();
            // The question is also left out where nothing can have been entered: in DEL mode the
            // fields are locked, and in VAR mode without a chosen order none is loaded.
            const bool subito = registrato || gModoOrdine == u"DEL"_s ||
                                (gModoOrdine == u"VAR"_s && cmbOrdini->currentIndex() < 0);
            if (!subito && Msg::Messaggio(u"I Dati immessi non verranno memorizzati!   Confermi Uscita ?"_s,
                                          platform::vbYesNo) != platform::vbYes)
                return;
            if (registrato) OrdineConcluso();
            UscitaOrdine();
            DimenticaRegistrato();
            FlagUscita = true;
            Scarico.OrdineAbbandonato = true;
            MostraManuale(false);
            Acceso = nullptr;
            QApplication::processEvents();
            break;
        }
        case 6: {
            frmSearchODL ricerca(this);
            ricerca.Mostra();
            // Number 0 means that the search ended without a choice, and the order on the panel
            // then stays.
            if (ricerca.NumeroODL != 0) SelezionaOrdine(ricerca.SerieODL, ricerca.NumeroODL);
            MostraManuale(true);
            break;
        }
        default:
            break;
    }
}

// Compares the key kept in the entry's data, not the text shown. True means that the order is in
// the list: cmbOrdini_Click can still go back to the previous order when that one cannot be saved.
bool frmOrdine::SelezionaOrdine(const QString& serie, int numero) {
    for (int i = 0; i < cmbOrdini->count(); ++i)
        if (cmbOrdini->itemData(i, Qt::UserRole).toString() == serie &&
            cmbOrdini->itemData(i, Qt::UserRole + 1).toInt() == numero) {
            Seleziona(cmbOrdini, i);
            cmbOrdini_Click();
            return true;
        }
    return false;
}

// ==================================================================== header and lines

void frmOrdine::CaricaComboOrdine() {
    gComboAziendaCorrente = gComboAziende.Item(gAziendaCorrente.trimmed());
    const auto fiera = gApplicazione->Manifestazione();
    const bool perLinea = fiera && fiera->ClientiDiversiPerLinea;
    // Signals are blocked while the lists are emptied, or clearing the area list would run
    // cmbArea_Click halfway through. ShowNewOrdine calls that handler itself once the lists are
    // complete.
    for (QComboBox* c : {cmbAgente, cmbPagamento, cmbSpedizioniere, cmbArea}) {
        const QSignalBlocker b(c);
        c->clear();
    }
    CodiciAgente.clear();
    CodiciPagamento.clear();
    CodiciSpedizioniere.clear();
    const auto c = gComboAziendaCorrente;
    if (!c) return;
    // Agents by name; with separate customers per line, only those of the current line or of none.
    std::vector<std::pair<QString, int>> agenti;
    // The _Count() methods of ComboAzienda give the highest index, not the number of entries, so
    // these loops include it.
    for (int i = 0; i <= c->cmbAgente_Count(); ++i) {
        const QString linea = c->cmbAgente_Linea(i).trimmed();
        if (!gLineaCorrente.trimmed().isEmpty() && perLinea && !linea.isEmpty() && linea != gLineaCorrente.trimmed())
            continue;
        // The code goes into CodiciAgente in reading order while the list is sorted by name, so
        // each entry carries its index in CodiciAgente as data. With name B read first and name A
        // second, A stands at position 0 with data 1. Reading the code by list position would take
        // the wrong agent.
        CodiciAgente << c->cmbAgente_Agente(i);
        // The name is cut or padded to 30 characters so that the codes behind it line up.
        QString testo = c->cmbAgente_Nominativo(i).left(30).leftJustified(30, u' ');
        testo += linea.isEmpty() ? u"  "_s + c->cmbAgente_Agente(i)
                                 : u" LINEA:"_s + c->cmbAgente_Linea(i) + u" "_s + c->cmbAgente_Agente(i);
        agenti.emplace_back(testo, int(CodiciAgente.size()) - 1);
    }
    // A stable sort keeps entries that compare equal in the order in which they were read;
    // capitals make no difference.
    std::stable_sort(agenti.begin(), agenti.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    {
        const QSignalBlocker b(cmbAgente);
        for (const auto& [testo, indice] : agenti) cmbAgente->addItem(testo, indice);
        cmbAgente->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker b(cmbPagamento);
        for (int i = 0; i <= c->cmbPagamento_Count(); ++i) {
            // Payments and carriers are not sorted, but their entries carry the index as data too,
            // so that saving and showing an order can treat the three lists alike.
            CodiciPagamento << c->cmbPagamento_Pagamento(i);
            cmbPagamento->addItem(c->cmbPagamento_Descrizione(i), i);
        }
        cmbPagamento->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker b(cmbSpedizioniere);
        for (int i = 0; i <= c->cmbSpedizioniere_Count(); ++i) {
            CodiciSpedizioniere << c->cmbSpedizioniere_Spedizioniere(i);
            cmbSpedizioniere->addItem(c->cmbSpedizioniere_Nominativo(i), i);
        }
        cmbSpedizioniere->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker b(cmbArea);
        for (int i = 0; i <= c->cmbArea_Count(); ++i)
            cmbArea->addItem(c->cmbArea_Codice(i) + u" "_s + c->cmbArea_Scelta_Coll(i), i);
        cmbArea->setCurrentIndex(-1);
    }
}

void frmOrdine::UscitaOrdine() {
    // The window holds no database between its procedures: each opens and closes its own.
}

void frmOrdine::cmbArea_Click() {
    if (cmbArea->currentIndex() < 0 || !gComboAziendaCorrente) {
        // Lines cannot be entered without an area, because the area decides currency, unit and
        // prices.
        for (auto* b : cmdRiga) b->setEnabled(false);
        return;
    }
    cmdRiga[0]->setEnabled(true);
    // Changing and deleting wait for a line to be selected; Griglia_Click enables them.
    cmdRiga[1]->setEnabled(false);
    cmdRiga[2]->setEnabled(false);
    const int i = cmbArea->currentData().toInt();
    righe_.SetTextMatrix(0, ::Griglia::colPrezzo, u"   "_s + gComboAziendaCorrente->cmbArea_Divisa(i).trimmed());
    if (gModoOrdine == u"VAR"_s) {
        // When a stored order gets another area, its lines in the unit of the stored area take the
        // new area's unit. Going from MT to YD turns the MT lines into YD, while a line in KG
        // keeps its unit. Rows without a line number are the blank ones and are skipped.
        const QString nuova = gComboAziendaCorrente->cmbArea_Um(i);
        if (nuova != gUmAreaOrdine)
            for (int r = 1; r < righe_.Rows(); ++r)
                if (righe_.TextMatrix(r, ::Griglia::colUm).trimmed() == gUmAreaOrdine.trimmed() &&
                    !righe_.TextMatrix(r, ::Griglia::colRiga).trimmed().isEmpty())
                    righe_.SetTextMatrix(r, ::Griglia::colUm, nuova);
    }
    AggiornaGriglia();
}

void frmOrdine::cmbOrdini_Click() {
    cmdDuplica->hide();
    const int scelto = cmbOrdini->currentIndex();
    // Choosing the order already on screen does nothing; loading it again would throw away the
    // changes made to it.
    if (scelto < 0 || scelto == IndiceOrdineMostrato) return;
    const QString serie = cmbOrdini->itemData(scelto, Qt::UserRole).toString();
    const int numero = cmbOrdini->itemData(scelto, Qt::UserRole + 1).toInt();
    // Puts the list back on the order still on the panel when it cannot be left. The signals are
    // held so that going back does not count as a new choice.
    auto ripristina = [&] {
        const QSignalBlocker b(cmbOrdini);
        cmbOrdini->setCurrentIndex(IndiceOrdineMostrato);
    };
    if (IndiceOrdineMostrato != -1 && gModoOrdine == u"VAR"_s) {
        // The order shown is written back first; a refused write keeps it shown and stored as it was.
        if (!PrimaRigaCompleta()) {
            Msg::Messaggio(u"Inserire almeno una scelta"_s, platform::vbCritical);
            ripristina();
            return;
        }
        if (!RegistraOrdine()) {
            ripristina();
            return;
        }
    }
    // The key changes only after the previous order has been written, since RegistraOrdine stores
    // under these globals. Setting them earlier would save the old contents under the new order's
    // number.
    gSerieOrdine = serie;
    gNumeroOrdine = numero;
    ShowOrdine();
    ModuleMain::CaricaParametri();
    IndiceOrdineMostrato = scelto;
    const bool elimina = gModoOrdine == u"DEL"_s;
    // The commands hidden while no order was chosen come back here: saving and customer commands
    // for a change, the deletion alone for DEL.
    for (int i = 0; i <= 3; ++i) lblFunzODL[std::size_t(i)]->setVisible(!elimina);
    lblFunzODL[4]->setVisible(elimina);
    digitazioneOrdini_ = false;
    if (gModoOrdine == u"VAR"_s) cmdDuplica->show();
}

void frmOrdine::cmbOrdini_LostFocus() {
    // Works only when the user has typed: an order picked from the list was already handled.
    // Lowering the flag at once also makes a second focus event harmless.
    if (!digitazioneOrdini_) return;
    digitazioneOrdini_ = false;
    const QString testo = cmbOrdini->currentText().trimmed();
    if (testo.isEmpty()) return;
    // The first entry that begins with the typed text wins, whatever its capitals. With no match
    // the index becomes -1, and cmbOrdini_Click then leaves the order on the panel as it is.
    int trovato = -1;
    for (int i = 0; i < cmbOrdini->count() && trovato < 0; ++i)
        if (cmbOrdini->itemText(i).startsWith(testo, Qt::CaseInsensitive)) trovato = i;
    {
        const QSignalBlocker b(cmbOrdini);
        cmbOrdini->setCurrentIndex(trovato);
    }
    cmbOrdini_Click();
}

void frmOrdine::Rinumera(int daRiga) {
    // The number shown is the row's place with two digits, so row 3 becomes "03". Blank rows have
    // no number and must not get one, since a filled number is what marks a row as a line.
    for (int r = daRiga; r < righe_.Rows(); ++r)
        if (!righe_.TextMatrix(r, ::Griglia::colRiga).trimmed().isEmpty())
            righe_.SetTextMatrix(r, ::Griglia::colRiga, QString::number(r).rightJustified(2, u'0'));
}

void frmOrdine::cmdRiga_Click(int indice) {
    const int riga = RigaCorrente();
    if (indice == 2) {
        if (riga >= 1 && riga < righe_.Rows()) {
            ::Griglia nuova(righe_.Rows() - 1);
            for (int r = 0, d = 0; r < righe_.Rows(); ++r) {
                if (r == riga) continue;
                for (int c = 0; c < ::Griglia::kColonne; ++c) nuova.SetTextMatrix(d, c, righe_.TextMatrix(r, c));
                ++d;
            }
            righe_ = nuova;
            Rinumera(riga);
            // The shorter order shows from its first line.
            AggiornaGriglia();
            Griglia->scrollToTop();
        }
    } else {
        // Changing needs a filled line. For a new line the row is passed on as it is, and it is 0
        // when none is selected.
        if (indice == 1 && (riga < 1 || righe_.TextMatrix(riga, ::Griglia::colRiga).trimmed().isEmpty())) return;
        auto dialogo = std::make_unique<frmRigaOrdine>(this);
        dialogo->FUNZ = indice == 0 ? u"ADD"_s : u"VAR"_s;
        dialogo->codiceArea = CodiceAreaScelta();
        dialogo->Button = cmdRiga[std::size_t(indice)];
        // The dialog works directly on righe_, not on a copy, so the table is refreshed from it
        // below. The pointer stays valid because the dialog is destroyed before this method ends.
        dialogo->Griglia = &righe_;
        dialogo->Row = riga;
        dialogo->Mostra();
        dialogo.reset();
        if (indice == 0) {
            // The events left by the closed dialog are handled first, so that they do not take the
            // focus away again. With it on the new-line button, the next line can be started from
            // the keyboard.
            QApplication::processEvents();
            cmdRiga[0]->setFocus();
            QApplication::processEvents();
        }
    }
    AggiornaGriglia();
    // No line stays selected after an operation. The two buttons are also disabled explicitly,
    // because no signal comes when there was no current cell to begin with.
    Griglia->setCurrentCell(-1, -1);
    cmdRiga[1]->setEnabled(false);
    cmdRiga[2]->setEnabled(false);
}

void frmOrdine::Griglia_Click() {
    const int r = RigaCorrente();
    // Rows that merely fill the table have no line number and can be neither changed nor deleted.
    const bool riga = r >= 1 && !righe_.TextMatrix(r, ::Griglia::colRiga).trimmed().isEmpty();
    cmdRiga[1]->setEnabled(riga);
    cmdRiga[2]->setEnabled(riga);
}

void frmOrdine::CommandTagli_Click() {
    static const QStringList tagli = {u"MT"_s, u"YD"_s, u"KG"_s, u"PRMT"_s, u"PRYD"_s, u"PRKG"_s};
    ::Griglia nuova(1);
    int d = 0;
    for (int r = 0; r < righe_.Rows(); ++r) {
        // Row 0 is kept without looking at its unit, since it holds the headings. The remaining
        // lines are copied with the numbers they had; d counts the rows kept, headings included,
        // and gives the final size.
        if (r > 0 && tagli.contains(righe_.TextMatrix(r, ::Griglia::colUm).trimmed())) continue;
        for (int c = 0; c < ::Griglia::kColonne; ++c) nuova.SetTextMatrix(d, c, righe_.TextMatrix(r, c));
        ++d;
    }
    nuova.SetRows(d);
    righe_ = nuova;
    AggiornaGriglia();
}

void frmOrdine::cmdNumero_Click() {
    auto dialogo = std::make_unique<frmNtipi>(this);
    // The first "T+CC" line gives the number proposed, 0 when its quantity cannot be read or there
    // is no such line. The confirmed number is then written to all of those lines, so they end up
    // with the same count.
    for (int r = 1; r < righe_.Rows(); ++r)
        if (righe_.TextMatrix(r, ::Griglia::colColore).trimmed() == u"T+CC"_s) {
            const auto q = ModuloOrdine::LeggiQuantita(righe_.TextMatrix(r, ::Griglia::colQta));
            dialogo->Numero = q ? vb::CLng(*q) : 0;
            break;
        }
    dialogo->Mostra();
    if (dialogo->Numero == -1) return;
    for (int r = 1; r < righe_.Rows(); ++r)
        if (righe_.TextMatrix(r, ::Griglia::colColore).trimmed() == u"T+CC"_s)
            righe_.SetTextMatrix(r, ::Griglia::colQta, QString::number(dialogo->Numero));
    AggiornaGriglia();
}

void frmOrdine::cmdDuplica_Click() {
    gModoOrdine = u"ADD"_s;
    gClienteScaricato.clear();
    LblFunzDSP->setText(ModuleMain::Traduci(u"Immissione Manuale Ordine"_s));
    // The customer, header choices and lines on the panel become the starting content of the new
    // order. The number is asked for afterwards, since the band is reset in that call. If none is
    // available it stays 0, and RegistraOrdine asks again at the save.
    ShowCurrenteOrdineAsNew();
    ModuleMain::CaricaParametri();
    lblFunzODL[4]->hide();
    DisableButton();
    MostraManuale(true);
    const QString numero = ModuloOrdine::NuovoNumeroOrdine();
    gNumeroOrdine = numero.isEmpty() ? 0 : numero.toInt();
    lblPanel[0]->setText(u"Num.: "_s + gSerieOrdine + u" "_s + QString::number(gNumeroOrdine));
}

void frmOrdine::DimenticaRegistrato() {
    // Has to run whenever the panel starts on another order in ADD mode. With a remembered number
    // left behind, RegistraOrdine would take the new order for the old one and replace that in the
    // database.
    serieRegistrata_.clear();
    numeroRegistrato_ = 0;
    fotoRegistrata_.clear();
}

void frmOrdine::OrdineConcluso() {
    // For an order that is finished with. Between a failed print and its repetition these values
    // must stay, because RegistraOrdine takes the order's line from them.
    gLineaCorrente.clear();
    gClienteLineaOrdine.clear();
    fotoRegistrata_.clear();
}

QString frmOrdine::FotoOrdine() const {
    // A text image of what the user can change, together with the key and the customer, made to be
    // compared with a later one. The lists go in by position, so an image is good just for the
    // lists loaded at that moment. Copies and price printing are not part of it: changing them
    // loses nothing of the order.
    QStringList parti{QString::number(gClienteSerialOrdine), gSerieOrdine, QString::number(gNumeroOrdine)};
    for (const QComboBox* c : {cmbArea, cmbAgente, cmbPagamento, cmbSpedizioniere, cmbDest})
        parti << QString::number(c->currentIndex());
    for (const QLineEdit* t : {txtAttenzione[1], txtAttenzione[2], txtRiferimentoCliente, txtNote}) parti << t->text();
    for (const QCheckBox* c : {ChkDaRettificare, chkGratuito, chkProduzione}) parti << (c->isChecked() ? u"1"_s : u"0"_s);
    parti << txtDataConsegna->date().toString(Qt::ISODate);
    for (int r = 0; r < righe_.Rows(); ++r)
        for (int c = 0; c < righe_.Cols(); ++c) parti << righe_.TextMatrix(r, c);
    // The separator is a control character, so that neighbouring values cannot run together: "1"
    // and "23" would otherwise look the same as "12" and "3".
    return parti.join(QChar(0x1f));
}

void frmOrdine::ShowNewOrdine() {
    FlagUscita = false;
    // Clears the panel for the company and mode chosen before; gModoOrdine and gAziendaCorrente
    // must already be set.
    DimenticaRegistrato();
    Scarico.OrdineAbbandonato = false;
    ImmaginiComandi();
    lblFunzODL[6]->setVisible(gModoOrdine != u"ADD"_s);
    CommandTagli->setVisible(gModoOrdine == u"VAR"_s);
    // With serial 0 RegistraOrdine refuses the save until a customer has been chosen, so the
    // previous order's customer cannot be used by mistake.
    gClienteSerialOrdine = 0;
    lblCliente->clear();
    IndiceOrdineMostrato = -1;
    CaricaComboOrdine();
    // Called by hand because the lists were filled with their signals blocked. With no area chosen
    // it switches the line buttons off.
    cmbArea_Click();
    {
        const QSignalBlocker b(cmbDest);
        cmbDest->clear();
    }
    cmbDest->hide();
    lblDest->hide();
    if (ModuloOrdine::TipologiaAziendaCorrente() == 3) {
        frameRiferimentoCliente->show();
    } else {
        txtRiferimentoCliente->clear();
        frameRiferimentoCliente->hide();
    }
    frameDataConsegna->setVisible(DittaDravin());
    ImpostaBandaOrdine();
    for (int i = 1; i <= 2; ++i) txtAttenzione[std::size_t(i)]->clear();
    txtRiferimentoCliente->clear();
    txtNote->clear();
    for (QCheckBox* c : {ChkDaRettificare, chkGratuito, chkProduzione}) c->setChecked(false);
    txtDataConsegna->setDate(kDataConsegnaMancante);
    ShowNewGriglia();
    ImpostaDataOrdine();
    const bool elimina = gModoOrdine == u"DEL"_s;
    // In DEL mode the order can be looked at but not changed. The order list is not in this group,
    // since it is needed to choose what to delete.
    for (QWidget* w : std::initializer_list<QWidget*>{txtAttenzione[1], txtAttenzione[2], txtRiferimentoCliente,
                                                      cmbAgente, cmbDest, cmbArea, Griglia, cmdRiga[0], cmdRiga[1],
                                                      cmdRiga[2], txtNote, Frame1})
        w->setEnabled(!elimina);
    lblFunzODL[2]->show();
    lblFunzODL[3]->show();
    lblFunzODL[4]->setVisible(elimina);
    // This comes after the group above, which would enable the line buttons again outside DEL
    // mode. They wait for an area.
    for (auto* b : cmdRiga) b->setEnabled(false);
    lblFunzODL[0]->show();
    lblFunzODL[1]->show();
    if (gModoOrdine == u"ADD"_s) {
        // A new order is not picked from a list, so reading the stored ones is skipped.
        cmbOrdini->hide();
        return;
    }
    cmbOrdini->show();
    RiempiCmbOrdini();
    if (elimina) {
        for (int i = 0; i <= 3; ++i) lblFunzODL[std::size_t(i)]->hide();
        lblFunzODL[4]->show();
    }
}

void frmOrdine::RiempiCmbOrdini() {
    // Qt selects the first entry when rows enter an empty box. The signals are held, and the index
    // goes back to -1 at the end, so that no order seems chosen. If the database cannot be opened,
    // the list stays empty.
    const QSignalBlocker b(cmbOrdini);
    cmbOrdini->clear();
    dao::Database db;
    if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), true, kModulo,
                              u"ShowNewOrdine"_s, db))
        return;
    frame::Prova(kModulo, u"ShowNewOrdine"_s, [&] {
        // A fair's orders run to tens of thousands: the entries go into the list in one insertion.
        const auto ordini = ElencoOrdini::Ordini(db, FieraAttiva());
        QList<QStandardItem*> voci;
        voci.reserve(qsizetype(ordini.size()));
        for (const auto& v : ordini) {
            auto* voce = new QStandardItem(v.Testo());
            // Series and number are kept as data beside the text shown; cmbOrdini_Click and
            // SelezionaOrdine read the key from these two roles. The model takes ownership of the
            // items when the rows are appended.
            voce->setData(v.serie, Qt::UserRole);
            voce->setData(v.numero, Qt::UserRole + 1);
            voci << voce;
        }
        qobject_cast<QStandardItemModel*>(cmbOrdini->model())->invisibleRootItem()->appendRows(voci);
    });
    cmbOrdini->setCurrentIndex(-1);
}

void frmOrdine::ShowCurrenteOrdineAsNew() {
    FlagUscita = false;
    // Turns the order on the panel into a new one without touching customer, choices or lines. The
    // remembered key and the list position are dropped, so nothing links it to the stored order
    // any more.
    DimenticaRegistrato();
    ImmaginiComandi();
    lblFunzODL[6]->hide();
    IndiceOrdineMostrato = -1;
    ImpostaBandaOrdine();
    ImpostaDataOrdine();
    for (int i = 0; i <= 3; ++i) lblFunzODL[std::size_t(i)]->show();
    lblFunzODL[4]->hide();
    cmbOrdini->hide();
}

void frmOrdine::ShowNewGriglia() {
    for (auto* b : lblFunzODL)
        if (b) b->setIconSize(DimensionePulsante());
    // Sixteen rows are the headings and 15 blank lines. Replacing the whole table also removes the
    // lines of the previous order.
    righe_ = ::Griglia(16);
    const bool tipo3 = ModuloOrdine::TipologiaAziendaCorrente() == 3;
    const QStringList titoli = {u"Rg"_s,    u"Articolo"_s, u"Descrizione Articolo"_s,
                                u"Serie"_s, u"Colore"_s,   u"T"_s,
                                u"C"_s,     u"Qta'"_s,     tipo3 ? u"Taglia"_s : u"Um"_s,
                                u"Prezzo"_s};
    // Ten titles for twelve columns: the last two have no heading and are hidden, though
    // ShowOrdine keeps the colour's serial in column 11.
    for (int c = 0; c < titoli.size(); ++c) righe_.SetTextMatrix(0, c, ModuleMain::Traduci(titoli[c]));
    ResizeOrdine();
    // The article code is hidden but still filled, as PrimaRigaCompleta tests it and the save
    // works on the same table.
    Griglia->setColumnHidden(::Griglia::colArticolo, true);
    Griglia->setColumnHidden(::Griglia::colSerie, tipo3);
    Griglia->setColumnWidth(::Griglia::colUm, Pixel(tipo3 ? 1245 : 390));
    Griglia->horizontalHeader()->setSectionResizeMode(::Griglia::colDescrizione, QHeaderView::Stretch);
    AggiornaGriglia();
    Griglia->setCurrentCell(-1, -1);
    frame::ProvaMuta([&] {
        const auto& ini = gApplicazione->FileINI();
        // Without the blocker, setting the value would run UpDown1_Change and write the settings
        // file again.
        const QSignalBlocker a(UpDown1);
        UpDown1->setValue(ini.AppNumeroCopie);
        const QSignalBlocker b(chkStampaPrezzi);
        chkStampaPrezzi->setChecked(ini.AppStampaPrezzi);
    });
}

// ==================================================================== saving

bool frmOrdine::RegistraOrdine(const QString& udid, const QString& version) {
    const QString proc = u"RegistraOrdine"_s;
    // The outcome is reset before the first check, so a refusal further down cannot leave the
    // result of an earlier save standing.
    gUltimoSalvataggio = EsitoSalvataggio();
    if (gClienteSerialOrdine == 0) {
        Avviso(u"Indicare il Cliente"_s, u"SERIAL CLIENTE NON DISPONIBILE"_s);
        return false;
    }
    if (cmbArea->currentIndex() < 0) {
        Avviso(u"Indicare l'Area di Vendita"_s, u"AREA DI VENDITA NON DISPONIBILE"_s);
        return false;
    }
    const bool dravin = DittaDravin();
    if (dravin && txtDataConsegna->date() == kDataConsegnaMancante) {
        Avviso(u"Specificare la data di consegna"_s, u"DATA CONSEGNA NON DISPONIBILE"_s);
        return false;
    }
    // lblFunzODL_Click tests this as well, but the save must hold for callers that do not come
    // through that command.
    if (!PrimaRigaCompleta()) {
        Avviso(u"Inserire almeno una scelta"_s, u"DATI INSUFFICIENTI"_s);
        return false;
    }
    // An order already stored from this panel (its print failed) is stored again under its key.
    const bool giaRegistrato = gModoOrdine == u"ADD"_s && numeroRegistrato_ > 0;
    if (giaRegistrato) {
        gSerieOrdine = serieRegistrata_;
        gNumeroOrdine = numeroRegistrato_;
    }
    if (gNumeroOrdine <= 0) {
        // No number when the customer was chosen: the numbering is asked again, and when it still
        // has none the order is not stored, with its reason.
        QString motivo = u"numero d'ordine 0"_s;
        // Only a new order may receive a number here. In VAR mode the number identifies the stored
        // order, and another one would miss it. The reason for a failed numbering comes back
        // through the pointer and goes into the message.
        if (gModoOrdine == u"ADD"_s) {
            const QString numero = ModuloOrdine::NuovoNumeroOrdine(&motivo);
            if (!numero.isEmpty()) {
                gNumeroOrdine = numero.toInt();
                lblPanel[0]->setText(u"Num.: "_s + gSerieOrdine + u" "_s + QString::number(gNumeroOrdine));
            }
        }
        if (gNumeroOrdine <= 0) {
            Avviso(ModuleMain::Traduci(u"Ordine non registrato:"_s) + u" "_s +
                       ModuleMain::Traduci(u"numero d'ordine non disponibile."_s) + u"\r"_s + motivo,
                   u"NUMERO ORDINE NON DISPONIBILE: "_s + motivo);
            return false;
        }
    }

    dao::Database dbAzienda, dbTerminale;
    orders::ApriDatabase(ModuleMain::PercorsoDatabaseTerminale(), true, kModulo, proc, dbTerminale);
    orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), true, kModulo, proc, dbAzienda);
    if (gScaricoInCorso) {
        // During a download the customer's whole record is kept, field by field under lower-case
        // names. It is emptied first, so if the customer is not found nothing of the previous one
        // remains.
        gClienteScaricato.clear();
        frame::Prova(kModulo, proc, [&] {
            auto rs = dbAzienda.openRecordset(u"SELECT * FROM Clienti WHERE cliente = ?"_s, {gClienteCodiceOrdine},
                                              dao::RecordsetType::Snapshot);
            if (!rs.eof())
                for (int i = 0; i < rs.fieldCount(); ++i) gClienteScaricato.insert(rs.fieldName(i).toLower(), rs.value(i));
        });
    }
    ListRighe->clear();
    for (const auto& v : ModuloOrdine::OrdinaRighe(righe_)) ListRighe->addItem(v.testo);

    Ordine ordine;
    ordine.DbName = ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente);
    ordine.udid = udid.trimmed();
    ordine.version = version.trimmed();
    // The operator code takes exactly two characters: "A" is stored as "A" and a blank, a longer
    // code is cut.
    ordine.codiceOperatore = OperatoreOrdine.left(2).leftJustified(2, u' ');
    const auto fiera = gApplicazione->Manifestazione();
    ordine.CodiceManifestazione = QString::number(fiera ? fiera->codice : 0);
    // When the fair offers by line, the line chosen for the order comes before the customer's own.
    // Otherwise two blanks are stored.
    ordine.linea = (fiera && fiera->OffertaPerLinea)
                       ? (gLineaCorrente.trimmed().isEmpty() ? gClienteLineaOrdine : gLineaCorrente)
                       : u"  "_s;
    ordine.Serie = gSerieOrdine;
    ordine.Numero = gNumeroOrdine;
    ordine.Data = gDataOrdine;
    ordine.DataCreazione = gDataCreazioneOrdine;
    ordine.CodiceCliente = gClienteCodiceOrdine;
    // Goes from the selected entry to its data, the index in the code list, and from there to the
    // code. No choice, or an index outside the list, gives a single blank.
    auto codice = [](QComboBox* c, const QStringList& codici) {
        const int i = c->currentIndex() < 0 ? -1 : c->currentData().toInt();
        return (i >= 0 && i < codici.size()) ? codici[i] : u" "_s;
    };
    ordine.CodiceAgente = codice(cmbAgente, CodiciAgente);
    ordine.CodicePagamento = codice(cmbPagamento, CodiciPagamento);
    ordine.CodiceSpedizioniere = codice(cmbSpedizioniere, CodiciSpedizioniere);
    if (gComboAziendaCorrente) {
        const int a = cmbArea->currentData().toInt();
        ordine.codiceArea = gComboAziendaCorrente->cmbArea_Codice(a);
        ordine.AreaDescr = gComboAziendaCorrente->cmbArea_Descrizione(a);
    }
    ordine.Attenzione1 = txtAttenzione[1]->text();
    ordine.Attenzione2 = txtAttenzione[2]->text();
    ordine.RiferimentoCliente = txtRiferimentoCliente->text();
    ordine.note = txtNote->text();
    ordine.Classificazione = gClassificazioneOrdine;
    ordine.DaRettificare = ChkDaRettificare->isChecked();
    ordine.Gratuito = chkGratuito->isChecked();
    ordine.Produzione = chkProduzione->isChecked();
    // The texts of cmbDest begin with the destination code, so their first character is what is
    // stored. Changing how PropongoDatiCliente and ShowOrdine compose the text would change the
    // code saved.
    ordine.CodiceDestinazione = cmbDest->currentIndex() >= 0 ? cmbDest->currentText().left(1) : u" "_s;
    ordine.DataConsegna = dravin ? txtDataConsegna->date().toString(u"yyyyMMdd"_s) : QString();
    ordine.Filler = u" "_s;

    // The grid's lines are turned into order lines first, and a failure there skips the save. Both
    // databases are closed before it, so nothing opened here is held while SalvaAttendendo waits
    // for another user.
    EsitoOrdine esito =
        ModuloOrdine::RigheDaGriglia(righe_, ordine, dbAzienda, dbTerminale, ordine.Produzione, nullptr);
    dbAzienda.close();
    dbTerminale.close();
    bool rinuncia = false;
    if (esito) {
        ordine.Numero = gNumeroOrdine;
        // An order stored earlier from this panel is saved as a change although the mode is still
        // ADD. The same condition asks SalvaAttendendo to replace it rather than add a second one.
        ordine.FUNZIONE_ODL = giaRegistrato ? u"VAR"_s : gModoOrdine;
        // A change replaces the stored order in one transaction: a refused save leaves it as it was.
        esito = SalvaAttendendo(ordine, gModoOrdine == u"VAR"_s || giaRegistrato, rinuncia);
    }
    if (!esito) {
        // Tells the caller whether the refusal came from a busy database, which may succeed later,
        // or from something else.
        gUltimoSalvataggio.bloccato = esito.bloccato;
        if (rinuncia) {
            // The user chose not to wait any longer: the order stays on screen, nothing stored.
            frame::Log(kModulo, proc, u"ORDINE NON REGISTRATO, ARCHIVIO OCCUPATO: "_s + esito.motivo);
        } else if (gModalitaServer) {
            gErroreServer = u"ORDINE NON REGISTRATO: "_s + esito.motivo;
            frame::Log(kModulo, proc, gErroreServer);
        } else {
            Msg::Messaggio(ModuleMain::Traduci(u"Ordine non registrato:"_s) + u" "_s + MotivoSalvataggio(esito.motivo),
                           platform::vbCritical);
        }
        AggiornaGriglia();
        return false;
    }
    // The save may have used another key than the one proposed, so the globals take the returned
    // one. This has to come before the copy made with FotoOrdine below, which contains series and
    // number.
    gSerieOrdine = esito.serie;
    gNumeroOrdine = esito.numero;
    gUltimoSalvataggio = EsitoSalvataggio{true, false, esito.serie, esito.numero};
    // The number on screen is the stored one, also when the save had to take another.
    lblPanel[0]->setText(u"Num.: "_s + gSerieOrdine + u" "_s + QString::number(gNumeroOrdine));
    frame::ProvaMuta([&] {
        if (auto a = gApplicazione->Aziende().Item(gAziendaCorrente)) lblPanel[3]->setText(a->ragioneSociale.trimmed());
    });
    // The line and the customer's line stay while the order is on screen: a second save after a
    // failed print builds the order's line from them. The window empties them once done with it.
    fotoRegistrata_ = FotoOrdine();
    AggiornaGriglia();
    return true;
}

// ==================================================================== a stored order

void frmOrdine::ShowOrdine() {
    // Loads the order whose key is in gSerieOrdine and gNumeroOrdine, in this sequence: header,
    // customer, destinations, choices and lines. A missing header ends it before the panel is
    // changed.
    const QString proc = u"ShowOrdine"_s;
    gComboAziendaCorrente = gComboAziende.Item(gAziendaCorrente.trimmed());
    dao::Database dbAzienda, dbTerminale;
    orders::ApriDatabase(ModuleMain::PercorsoDatabaseTerminale(), true, kModulo, proc, dbTerminale);
    if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), true, kModulo, proc,
                              dbAzienda)) {
        Msg::Messaggio(u"ERRORE SU ODL (TESTATA). AVVERTIRE VORANDEL !!!"_s, platform::vbCritical);
        return;
    }
    const int fiera = FieraAttiva();
    QVariantMap t;
    // The header is copied into a map under lower-case field names, so the recordset is finished
    // with before the other queries run. campo lowers the name it is given in the same way; a
    // field read straight from the map must be written in lower case.
    frame::Prova(kModulo, proc, [&] {
        auto rs = dbAzienda.openRecordset(
            u"SELECT * FROM TestateOrdiniFiera WHERE Manifestazione = ? AND Serie = ? AND Numero = ?"_s,
            {fiera, gSerieOrdine, gNumeroOrdine}, dao::RecordsetType::Snapshot);
        if (!rs.eof())
            for (int i = 0; i < rs.fieldCount(); ++i) t.insert(rs.fieldName(i).toLower(), rs.value(i));
    });
    if (t.isEmpty()) {
        Msg::Messaggio(u"ERRORE SU ODL (TESTATA). AVVERTIRE VORANDEL !!!"_s, platform::vbCritical);
        return;
    }
    auto campo = [&t](const char* nome) { return orders::Testo(t.value(QString::fromLatin1(nome).toLower())); };
    OperatoreOrdine = campo("CodiceOperatore").trimmed().left(2).leftJustified(2, u' ');
    gDataOrdine = campo("Data");
    gDataCreazioneOrdine = t.value(u"datacreazione"_s).toDateTime();
    gClassificazioneOrdine = campo("Classificazione");
    // The line is set before ImpostaBandaOrdine, which shows it beside the company. That call
    // writes an empty number and today's date, so the stored ones follow it.
    gLineaCorrente = campo("Linea").trimmed();
    gDestinazioneOrdine = campo("CodiceDestinazione");
    ImpostaBandaOrdine();
    lblPanel[2]->setText(QDate::fromString(gDataOrdine, u"yyyyMMdd"_s).toString(u"dd/MM/yyyy"_s));
    lblPanel[0]->setText(u"Num.: "_s + gSerieOrdine + u" "_s + QString::number(gNumeroOrdine));

    QVariantMap cl;
    frame::Prova(kModulo, proc, [&] {
        auto rs = dbAzienda.openRecordset(u"SELECT * FROM Clienti WHERE cliente = ?"_s, {campo("CodiceCliente")},
                                          dao::RecordsetType::Snapshot);
        if (!rs.eof())
            for (int i = 0; i < rs.fieldCount(); ++i) cl.insert(rs.fieldName(i).toLower(), rs.value(i));
    });
    // Nothing of the order shown before stays on screen, whatever follows.
    for (QComboBox* c : {cmbAgente, cmbArea, cmbPagamento, cmbSpedizioniere}) c->setCurrentIndex(-1);
    {
        const QSignalBlocker b(cmbDest);
        cmbDest->clear();
    }
    cmbDest->hide();
    lblDest->hide();
    for (int i = 1; i <= 2; ++i) txtAttenzione[std::size_t(i)]->clear();
    txtRiferimentoCliente->clear();
    txtNote->clear();
    for (QCheckBox* c : {ChkDaRettificare, chkGratuito, chkProduzione}) c->setChecked(false);
    // Without the customer's record the panel is left empty and the serial is 0, which makes
    // RegistraOrdine refuse to save the order in this state.
    if (cl.isEmpty()) {
        lblCliente->clear();
        gClienteSerialOrdine = 0;
        ShowNewGriglia();
        Msg::Messaggio(u"ERRORE SU ODL (CLIENTE). AVVERTIRE VORANDEL !!!"_s, platform::vbCritical);
        return;
    }
    auto c = [&cl](const char* nome) { return orders::Testo(cl.value(QString::fromLatin1(nome).toLower())); };
    lblCliente->setText(c("ragione_sociale1") + u" "_s + c("ragione_sociale2"));
    gClienteSerialOrdine = orders::Intero(cl.value(u"serial"_s));
    // Remembers the customer the order came with. If the user picks another one,
    // PropongoDatiCliente compares the two customers' agents through it.
    gClienteSerialCaricato = gClienteSerialOrdine;
    gClienteMastroOrdine = c("mastro");
    gClienteCodiceOrdine = c("cliente");
    gClienteLineaOrdine = c("Cint").trimmed();
    gAgenteOrdine = campo("CodiceAgente").trimmed();

    // Destinations of the customer, the order's one chosen.
    if (!gClienteCodiceOrdine.trimmed().isEmpty()) {
        frame::Prova(kModulo, proc, [&] {
            // The query starts at the customer's code and runs on in order; the loop ends at the
            // first row of another customer. Codes are compared trimmed, so padding makes no
            // difference.
            auto rs = dbAzienda.openRecordset(
                u"SELECT Cliente, destinazione, RagioneSociale, Indirizzo, Localita FROM Destinazioni WHERE "
                "Cliente >= ? ORDER BY Cliente, destinazione"_s,
                {gClienteCodiceOrdine}, dao::RecordsetType::ForwardOnly);
            const QSignalBlocker b(cmbDest);
            int scelta = -1;
            for (; !rs.eof() && orders::Testo(rs.value(0)).trimmed() == gClienteCodiceOrdine.trimmed(); rs.moveNext()) {
                cmbDest->addItem(orders::Testo(rs.value(1)) + u" "_s + orders::Testo(rs.value(2)) + u" "_s +
                                 orders::Testo(rs.value(3)) + u" "_s + orders::Testo(rs.value(4)));
                if (orders::Testo(rs.value(1)).trimmed() == gDestinazioneOrdine.trimmed())
                    scelta = cmbDest->count() - 1;
            }
            cmbDest->setCurrentIndex(scelta);
        });
        cmbDest->setVisible(cmbDest->count() > 0);
        lblDest->setVisible(cmbDest->count() > 0);
    }
    // Goes from a code to its index in the code list, then to the entry carrying that index as
    // data, because the agents are shown in another order. A blank or unknown code leaves the list
    // without a choice.
    auto posiziona = [](QComboBox* combo, const QStringList& codici, const QString& codice) {
        if (codice.trimmed().isEmpty()) return;
        int trovato = -1;
        for (int i = 0; i < codici.size() && trovato < 0; ++i)
            if (codici[i].trimmed() == codice.trimmed()) trovato = i;
        if (trovato < 0) return;
        combo->setCurrentIndex(combo->findData(trovato));
    };
    posiziona(cmbAgente, CodiciAgente, campo("CodiceAgente"));
    posiziona(cmbPagamento, CodiciPagamento, campo("CodicePagamento"));
    posiziona(cmbSpedizioniere, CodiciSpedizioniere, campo("CodiceSpedizioniere"));
    if (gComboAziendaCorrente)
        for (int i = 0; i < cmbArea->count(); ++i)
            if (gComboAziendaCorrente->cmbArea_Codice(cmbArea->itemData(i).toInt()).trimmed() ==
                campo("CodiceArea").trimmed()) {
                // Moving the index runs cmbArea_Click on the rows still held, which ShowNewGriglia
                // replaces further down. gUmAreaOrdine keeps the unit of the stored area, the one
                // a later change of area converts from.
                cmbArea->setCurrentIndex(i);
                gUmAreaOrdine = gComboAziendaCorrente->cmbArea_Um(cmbArea->itemData(i).toInt());
                break;
            }
    txtAttenzione[1]->setText(campo("Attenzione1"));
    txtAttenzione[2]->setText(campo("Attenzione2"));
    txtRiferimentoCliente->setText(campo("RiferimentoCliente"));
    frameDataConsegna->hide();
    if (DittaDravin()) {
        frameDataConsegna->show();
        const QDate d = QDate::fromString(campo("DataConsegna").trimmed(), u"yyyyMMdd"_s);
        txtDataConsegna->setDate(d.isValid() ? d : kDataConsegnaMancante);
    }
    txtNote->setText(campo("Note"));
    ChkDaRettificare->setChecked(t.value(u"darettificare"_s).toBool());
    chkGratuito->setChecked(t.value(u"gratuito"_s).toBool());
    chkProduzione->setChecked(t.value(u"produzione"_s).toBool());
    ModuleMain::CaricaParametri();
    ShowNewGriglia();
    // ShowNewGriglia has just written the plain headings, so the currency set by cmbArea_Click is
    // gone and is put back here.
    if (cmbArea->currentIndex() >= 0 && gComboAziendaCorrente)
        righe_.SetTextMatrix(0, ::Griglia::colPrezzo,
                             u"   "_s +
                                 gComboAziendaCorrente->cmbArea_Divisa(cmbArea->currentData().toInt()).trimmed());

    // The lines, each with its description and its price in the order's area.
    const QString area = CodiceAreaScelta();
    const bool tipo2 = ModuloOrdine::TipologiaAziendaCorrente() == 2;
    frame::Prova(kModulo, proc, [&] {
        // Filled from the last article to the first: inserting a code again overwrites it, so when
        // a code is repeated the first description in the list wins.
        QHash<QString, QString> descrizioni;
        if (gComboAziendaCorrente)
            for (int i = gComboAziendaCorrente->cmbArticolo_Count(); i >= 0; --i)
                descrizioni.insert(gComboAziendaCorrente->cmbArticolo_Articolo(i).trimmed(),
                                   gComboAziendaCorrente->cmbArticolo_Descrizione(i));
        auto rs = dbAzienda.openRecordset(
            u"SELECT Riga, Articolo, SerieTipo, Colore, TipoColore, CodiceCosto, Qta, Um, serialColore, Prezzo FROM "
            "RigheOrdiniFiera WHERE Manifestazione = ? AND Serie = ? AND Numero = ? ORDER BY Riga"_s,
            {fiera, gSerieOrdine, gNumeroOrdine}, dao::RecordsetType::ForwardOnly);
        int r = 0;
        for (; !rs.eof(); rs.moveNext()) {
            ++r;
            // The table starts with 16 rows and grows by one for each line after the first. Three
            // lines make 18 rows, which leaves 14 blank rows below them. The row is added before
            // it is written.
            if (r > 1) righe_.SetRows(righe_.Rows() + 1);
            const QString articolo = orders::Testo(rs.value(1));
            righe_.SetTextMatrix(r, 0, QString::number(orders::Intero(rs.value(0))).rightJustified(2, u'0'));
            righe_.SetTextMatrix(r, 1, articolo);
            righe_.SetTextMatrix(r, 3, orders::Testo(rs.value(2)));
            righe_.SetTextMatrix(r, 2, descrizioni.value(articolo.trimmed()));
            QString serieArticolo;
            // For companies of type 2 a positive number in the series field is the serial of a
            // second article. Its code and description go under those of the first, separated by a
            // carriage return, and the series cell is blanked. The serial is read again from the
            // recordset because the cell has just been overwritten. A number that is not whole is
            // not looked up.
            if (tipo2 && vb::Val(righe_.TextMatrix(r, 3)) > 0) {
                righe_.SetTextMatrix(r, 3, u" "_s);
                const double serial = vb::Val(orders::Testo(rs.value(2)));
                if (serial == std::floor(serial)) {
                    auto a = dbAzienda.openRecordset(u"SELECT Articolo, Descrizione FROM Articoli WHERE Serial = ?"_s,
                                                     {int(serial)}, dao::RecordsetType::Snapshot);
                    if (!a.eof()) {
                        serieArticolo = orders::Testo(a.value(0)).trimmed();
                        righe_.SetTextMatrix(r, 1, articolo.trimmed() + u"\r"_s + serieArticolo);
                        righe_.SetTextMatrix(r, 2, righe_.TextMatrix(r, 2).trimmed() + u"\r"_s +
                                                       orders::Testo(a.value(1)).trimmed());
                    }
                }
            }
            const QString colore = orders::Testo(rs.value(3)).trimmed();
            righe_.SetTextMatrix(r, 4, colore);
            righe_.SetTextMatrix(r, 5, orders::Testo(rs.value(4)));
            righe_.SetTextMatrix(r, 6, orders::Testo(rs.value(5)));
            const double qta = orders::Numero(rs.value(6));
            // A quantity missing in the database shows as blank, not as zero, so the two can be
            // told apart.
            righe_.SetTextMatrix(r, 7, dao::isNull(rs.value(6)) ? QString() : ModuloOrdine::TestoQuantitaGriglia(qta));
            righe_.SetTextMatrix(r, 8, orders::Testo(rs.value(7)));
            // No sales area, no price: a price list left from an earlier line would price wrongly.
            QString prezzo;
            if (!area.isEmpty()) {
                gListinoArticolo = ModuloOrdine::CercaListinoArticolo(area, articolo, 0, &dbAzienda, &dbTerminale);
                auto elenco = [&](const QString& art) {
                    return ModuloOrdine::ElencoPrezziArticolo(
                        dbAzienda, gListinoArticolo.Collezione, gListinoArticolo.Raggr, gListinoArticolo.Divisa,
                        gListinoArticolo.UM, art, orders::Testo(rs.value(4)), orders::Testo(rs.value(5)), colore,
                        false, LinguaCliente::Italiano, qta);
                };
                // A pair of articles costs the sum of both prices: 10 and 4.5 give 14.5. If either
                // cannot be read as one amount, the second article's price text stands alone.
                prezzo = elenco(articolo);
                if (!serieArticolo.isEmpty()) {
                    const QString altro = elenco(serieArticolo);
                    const auto a = ModuloOrdine::LeggiImporto(prezzo), b = ModuloOrdine::LeggiImporto(altro);
                    prezzo = (a && b) ? vb::CStr(*a + *b) : altro;
                }
                // A text with several lines is a list of prices, which suits just the "T+CC"
                // lines. For another colour it is dropped, and the stored price below takes its
                // place.
                if (prezzo.contains(u'\r') && colore != u"T+CC"_s) prezzo.clear();
            }
            // A price the list no longer gives stays as stored, or the next save would erase it.
            if (prezzo.trimmed().isEmpty()) prezzo = orders::Testo(rs.value(9)).trimmed();
            righe_.SetTextMatrix(r, 9, prezzo);
            righe_.SetTextMatrix(r, 11, dao::isNull(rs.value(8)) ? QString() : orders::Testo(rs.value(8)));
        }
    });
    AggiornaGriglia();
}

// ==================================================================== customer

void frmOrdine::PropongoDatiCliente() {
    const QString proc = u"PropongoDatiCliente"_s;
    // What depended on the previous customer goes first, so that a database that does not open
    // cannot leave another customer's destinations on the order.
    gClienteLineaOrdine.clear();
    {
        const QSignalBlocker b(cmbDest);
        cmbDest->clear();
    }
    cmbDest->hide();
    lblDest->hide();
    dao::Database db;
    if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), true, kModulo, proc, db))
        return;
    frame::Prova(kModulo, proc, [&] {
        auto rs = db.openRecordset(
            u"SELECT Cliente, destinazione, RagioneSociale, Indirizzo, Localita FROM Destinazioni WHERE Cliente >= ? "
            "ORDER BY Cliente, destinazione"_s,
            {gClienteCodiceOrdine}, dao::RecordsetType::ForwardOnly);
        const QSignalBlocker b(cmbDest);
        for (; !rs.eof() && orders::Testo(rs.value(0)).trimmed() == gClienteCodiceOrdine.trimmed(); rs.moveNext())
            cmbDest->addItem(orders::Testo(rs.value(1)) + u" "_s + orders::Testo(rs.value(2)) + u" "_s +
                             orders::Testo(rs.value(3)) + u" "_s + orders::Testo(rs.value(4)));
        // Unlike ShowOrdine, which selects the stored destination, this proposes none: the first
        // entry added would otherwise be selected by Qt.
        cmbDest->setCurrentIndex(-1);
    });
    cmbDest->setVisible(cmbDest->count() > 0);
    lblDest->setVisible(cmbDest->count() > 0);

    QString precedente;
    bool trovato = false;
    QString cint, classe, agente;
    frame::Prova(kModulo, proc, [&] {
        // In a change, the agent of the customer the order was loaded with is read as well, for
        // the comparison further down.
        if (gModoOrdine == u"VAR"_s) {
            const QVariant v = db.scalar(u"SELECT Agente FROM Clienti WHERE Serial = ?"_s, {gClienteSerialCaricato});
            precedente = orders::Testo(v);
        }
        auto rs = db.openRecordset(u"SELECT Cint, classe1, Agente FROM Clienti WHERE Serial = ?"_s,
                                   {gClienteSerialOrdine}, dao::RecordsetType::Snapshot);
        if (rs.eof()) return;
        trovato = true;
        cint = orders::Testo(rs.value(0));
        classe = orders::Testo(rs.value(1));
        agente = orders::Testo(rs.value(2));
    });
    db.close();
    if (!trovato) return;
    const auto fiera = gApplicazione->Manifestazione();
    // Checked only when the fair separates customers by line and both lines are known. It is a
    // warning: the customer is still taken over.
    if (fiera && fiera->ClientiDiversiPerLinea && !cint.trimmed().isEmpty() && !gLineaCorrente.trimmed().isEmpty() &&
        cint.trimmed() != gLineaCorrente.trimmed()) {
        auto a = gApplicazione->Aziende().Item(gAziendaCorrente);
        auto l = a ? a->Linee().Item(cint.trimmed()) : nullptr;
        if (l)
            Msg::Messaggio(ModuleMain::TraduciTesto(u"Attenzione !! Nessun Articolo relativo alla Linea %1 (%2) e' stato selezionato !!"_s)
                               .arg(cint.trimmed(), l->descrizione.trimmed()),
                           platform::vbSystemModal);
    }
    gClienteLineaOrdine = cint.trimmed();
    gClassificazioneOrdine = classe;
    // When the first customer had an agent and the new one has a different one, the agent on the
    // order is left alone: with 05 before and 07 now, the choice on screen stays. Otherwise the
    // new customer's agent is proposed, and a customer without one clears the choice.
    if (!precedente.trimmed().isEmpty() && precedente.trimmed() != agente.trimmed()) return;
    if (agente.trimmed().isEmpty()) {
        cmbAgente->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < CodiciAgente.size(); ++i)
        if (CodiciAgente[i].trimmed() == agente.trimmed()) {
            // The agent can be missing from the list when it belongs to another line; the choice
            // then stays as it is.
            const int voce = cmbAgente->findData(i);
            if (voce >= 0) cmbAgente->setCurrentIndex(voce);
            return;
        }
}

void frmOrdine::CercaListinoCliente() {
    const auto trovate = ElencoOrdini::AreeCliente(gClienteSerialOrdine);
    if (!trovate || trovate->aree.empty()) return;
    gComboAziendaCorrente = gComboAziende.Item(gAziendaCorrente.trimmed());
    // Both criteria blank: every area of the company fits and none is chosen.
    if (!gComboAziendaCorrente || !trovate->criteri) return;
    // Only the first fitting area counts, the one with the lowest description.
    const QString primo = trovate->aree.front().codice.trimmed();
    for (int i = 0; i < cmbArea->count(); ++i)
        if (gComboAziendaCorrente->cmbArea_Codice(cmbArea->itemData(i).toInt()).trimmed() == primo) {
            // The change of index runs cmbArea_Click, which sets the currency heading and enables
            // the entry of lines.
            cmbArea->setCurrentIndex(i);
            QApplication::processEvents();
            return;
        }
}

bool frmOrdine::CNTListinoCliente(const QString& codiceArea) {
    const auto trovate = ElencoOrdini::AreeCliente(gClienteSerialOrdine);
    // If no areas can be found for the customer there is nothing to compare with, and the answer
    // is yes: the caller warns just about a difference that is known.
    if (!trovate || trovate->aree.empty()) return true;
    for (const auto& a : trovate->aree)
        if (a.codice.trimmed() == codiceArea.trimmed()) return true;
    return false;
}

EsitoOrdine frmOrdine::SalvaAttendendo(Ordine& ordine, bool sostituisci, bool& rinuncia) {
    rinuncia = false;
    // Starts from the default way of waiting. A callback already present there is kept, and in
    // server mode none is added.
    RegistroOrdini::AttesaBlocco attesa = RegistroOrdini::AttesaPredefinita();
    // While another user writes the company database the window is repainted but takes no input.
    if (!gModalitaServer && !attesa.inAttesa)
        attesa.inAttesa = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    for (;;) {
        EsitoOrdine esito;
        {
            // The busy cursor covers the attempt alone. Its scope closes before the question, so
            // the user answers with the normal pointer.
            const frame::CursoreOccupato cursore;
            esito = sostituisci ? RegistroOrdini::SostituisciOrdine(ordine, attesa)
                                : RegistroOrdini::SalvaOrdine(ordine, attesa);
        }
        // Ends on success, on a failure that waiting cannot cure, and in server mode, where there
        // is no one to ask. Only a locked database leads to the question, and a yes starts another
        // full attempt with the same order.
        if (esito || !esito.bloccato || gModalitaServer) return esito;
        if (Msg::Messaggio(u"I dati sono occupati da un altro utente: l'ordine non e' ancora registrato.\r"
                           u"Continuare ad attendere ?"_s,
                           platform::vbYesNo + platform::vbQuestion) != platform::vbYes) {
            // Tells RegistraOrdine that the user gave up waiting: it then writes to the log
            // without showing a further message.
            rinuncia = true;
            return esito;
        }
    }
}
