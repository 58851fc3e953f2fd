/*
 * Runs the consultations window: a column of picture buttons on the left and seven panels laid
 * over the free area beside it. A click goes through lblFunz_Click, which has the company chosen,
 * asks PianoMenu for a plan, stores it in piano_ and runs the preparation registered under the
 * plan's panel name. Apri sets the order of life: construction, Form_Load, the modal loop, Chiudi,
 * Form_Terminate. The fair selection is a global shared with the panels and is emptied at both
 * ends of that life.
 */
#include "consult/frmConsultazioni.h"

#include "base/BandaSuperiore.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/ImageList.h"
#include "base/Lingue.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/PulsantiAccesi.h"
#include "base/Registry.h"
#include "base/Scritta.h"
#include "base/TabellaStringhe.h"
#include "base/Traduzione.h"
#include "consult/FrmSceltaManif.h"
#include "consult/Globals.h"
#include "consult/Modulo_Cons.h"
#include "consult/PannelliPresenze.h"
#include "consult/PannelloAnalisi.h"
#include "consult/PannelloHitParade.h"
#include "consult/Ristampa.h"
#include "frame/frmMENU.h"
#include "frame/frmSceltaAzienda.h"
#include "model/CORVEL.h"
#include "model/ModuleMainParametri.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace consult {

// Works from its arguments alone and touches no window state. For entry 0, type 1 gives the units
// KG and FC, while type 3 gives MT and CC with ridotta set.
PianoVoce PianoMenu(int voce, std::optional<int> tipologia) {
    PianoVoce p;
    // A missing company becomes -1, which matches neither type 1 nor type 3, so most entries fall
    // to their ordinary choices. Entries 6 and 8 test the optional itself because they refuse that
    // case.
    const int tipo = tipologia.value_or(-1);
    switch (voce) {
        case 0:
            p.passoAzienda = true;
            p.unitaHit1 = tipo == 1 ? u"KG"_s : u"MT"_s;
            p.unitaHit2 = tipo == 1 ? u"FC"_s : u"CC"_s;
            p.ridotta = tipo == 3;
            p.pannello = u"picHitParade"_s;
            break;
        case 1:
            p.passoAzienda = true;
            p.unitaAnalisi = tipo == 1 ? u"KG"_s : u"MT"_s;
            p.ridotta = tipo == 3;
            p.pannello = u"picReport"_s;
            break;
        case 2:
            p.passoAzienda = true;
            p.pannello = u"picRistampa"_s;
            break;
        case 3:
            p.passoAzienda = true;
            p.pannello = u"PicArticoliNonScelti"_s;
            break;
        case 6:
            // No company step and no panel: lblFunz_Click opens the fair selection itself and uses
            // just this refusal.
            p.rifiutata = !tipologia || tipo == 3;
            break;
        case 7:
            p.passoAzienda = true;
            p.ridotta = tipo == 3;
            p.pannello = u"picPresenze"_s;
            break;
        case 8:
            p.rifiutata = !tipologia || tipo == 3;
            // A refused entry must not ask for a company. The panel name is set even then, so test
            // rifiutata before using it.
            p.passoAzienda = !p.rifiutata;
            p.pannello = u"PicGiacenze"_s;
            break;
        case 9:
            p.passoAzienda = true;
            p.pannello = u"PicClasse"_s;
            break;
        default:
            break;
    }
    return p;
}

}  // namespace consult

namespace {

// Image lists are numbered from 1 to this value, and EvidenziaPulsante finds them by language
// number.
constexpr int kLingue = 6;
const QSize kPulsante(124, 37);

// The column top to bottom: index and the text on its picture.
struct VoceMenu {
    // The button's slot in lblFunz and the number lblFunz_Click receives. It is not the place in
    // the column: "Ristampa Ordini" stands fourth but has index 2.
    int indice;
    // Serves as caption and as key for the translation. It is UTF-8, as the accented letter in one
    // entry requires, so read it with fromUtf8.
    const char* nome;
};
const VoceMenu kMenu[] = {{0, "Hit Parade"},        {1, "Analisi Ordini"},
                          {3, "Articoli non scelti"}, {2, "Ristampa Ordini"},
                          {7, "Presenze"},          {8, "Giacenze"},
                          {9, "Classificazione Ordini"}, {6, "Scelta Manifestazioni"},
                          {4, "Gestione Ordini"},   {5, "Menù Principale"}};
// The order fixes the index in pannelli: the constructor uses 0, 1 and 2 directly and
// PannelloVisibile singles out 3. The spelling must equal the names given by PianoMenu, since
// panels are looked up by them.
const char* const kPannelli[] = {"picHitParade", "picReport",   "picRistampa", "PicArticoliNonScelti",
                                 "picPresenze",  "PicGiacenze", "PicClasse"};

QPixmap Immagine(const QString& testo, bool acceso) {
    return acceso ? frame::Scritta(kPulsante, QColor(70, 130, 200), QColor(24, 70, 140), testo, 10)
                  : frame::Scritta(kPulsante, QColor(40, 60, 90), QColor(16, 28, 48), testo, 10);
}

// Looks up the current code each time it is called, so the answer follows a change of company. It
// is nullopt when the code matches no company.
std::optional<int> TipoAziendaCorrente() {
    const auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    if (!azienda) return std::nullopt;
    return azienda->Tipologia;
}

}  // namespace

// The window lives inside the inner block and is destroyed on leaving it. Chiudi is called again
// after the modal loop so that the unload steps run however the dialog ended; if they have already
// run, it does nothing.
void frmConsultazioni::Apri(QWidget* proprietario) {
    {
        frmConsultazioni finestra(proprietario);
        finestra.Form_Load();
        ModuloFinestre::EseguiModale(finestra);
        finestra.Chiudi();
        finestra.Form_Terminate();
    }
}

void frmConsultazioni::Registra() {
    frmMENU::RegistraFinestra(frmMENU::Consultazioni, [](QWidget* proprietario) { Apri(proprietario); });
}

frmConsultazioni::frmConsultazioni(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmConsultazioni"_s);
    setWindowTitle(u"Consultazioni"_s);
    // The pictures are drawn once here for every language, two for each of the ten buttons, so 120
    // in all. Highlighting then just picks one by key, such as "2OFF" or "2ON".
    for (int lingua = 1; lingua <= kLingue; ++lingua) {
        auto* lista = new frame::ImageList(frame::NomeElemento(u"ButtonImageListLingua"_s, lingua), this);
        for (const auto& v : kMenu) {
            const QString testo = ModuleMain::TraduciInLingua(QString::fromUtf8(v.nome), lingua);
            lista->add(QString::number(v.indice) + u"OFF"_s, Immagine(testo, false));
            lista->add(QString::number(v.indice) + u"ON"_s, Immagine(testo, true));
        }
    }
    auto* radice = new QVBoxLayout(this);
    radice->setContentsMargins(0, 0, 0, 0);
    radice->setSpacing(0);
    radice->addLayout(frame::BandaSuperiore(this, lblTop1, lblTop));

    auto* corpo = new QHBoxLayout();
    lblLeft = new QLabel(this);
    lblLeft->setObjectName(u"lblLeft"_s);
    auto* colonna = new QVBoxLayout(lblLeft);
    lblLeft->setFixedWidth(kPulsante.width() + 16);
    lblLeft->setStyleSheet(u"background-color: rgb(40, 60, 90);"_s);
    for (const auto& v : kMenu) {
        auto* b = new QToolButton(lblLeft);
        const QString nome = QString::fromUtf8(v.nome);
        b->setObjectName(frame::NomeElemento(u"lblFunz"_s, v.indice));
        b->setAccessibleName(nome);
        b->setToolTip(nome);
        b->setProperty("Tag", u"OFF"_s);
        b->setIcon(QIcon(Immagine(nome, false)));
        b->setIconSize(kPulsante);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setMouseTracking(true);
        b->installEventFilter(this);
        // The index is copied into the lambda because the loop variable no longer exists when the
        // click arrives.
        connect(b, &QToolButton::clicked, this, [this, i = v.indice] { lblFunz_Click(i); });
        lblFunz[std::size_t(v.indice)] = b;
        colonna->addWidget(b);
    }
    colonna->addStretch(1);
    corpo->addWidget(lblLeft);
    auto* libera = new QVBoxLayout();
    lblManifestazioneAttiva = new QLabel(this);
    lblManifestazioneAttiva->setObjectName(u"lblManifestazioneAttiva"_s);
    lblManifestazioneAttiva->setAlignment(Qt::AlignCenter);
    QFont grande = lblManifestazioneAttiva->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 4);
    lblManifestazioneAttiva->setFont(grande);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(u"imgLogo"_s);
    libera->addStretch(1);
    libera->addWidget(lblManifestazioneAttiva);
    libera->addStretch(1);
    libera->addWidget(imgLogo, 0, Qt::AlignRight | Qt::AlignBottom);
    corpo->addLayout(libera, 1);
    radice->addLayout(corpo, 1);

    // The panels stand over the free area, right of the menu and below the top bar.
    for (std::size_t i = 0; i < pannelli.size(); ++i) {
        // The panels belong to no layout; Form_Resize places them. Being created after the menu
        // and the free area, they are stacked above them.
        auto* p = new QWidget(this);
        p->setObjectName(QString::fromLatin1(kPannelli[i]));
        p->setAutoFillBackground(true);
        p->hide();
        pannelli[i] = p;
    }
    // While a panel is open the menu answers no click: it shows so.
    frame::MenuSpentoConIPannelli(lblLeft, std::vector<QWidget*>(pannelli.begin(), pannelli.end()));
    // The builders receive the window itself, so they come after the loop that fills pannelli.
    consult::CostruisciArticoliNonScelti(*this);
    consult::CostruisciPresenze(*this);
    consult::CostruisciGiacenze(*this);
    consult::CostruisciClasse(*this);
    // These panels show themselves once prepared.
    auto* hitParade = new consult::PannelloHitParade(*this, pannelli[0]);
    // piano_ is read when the entry is clicked, not here, so lblFunz_Click must store the new plan
    // before calling this.
    Preparazioni[u"picHitParade"_s] = [this, hitParade] {
        hitParade->Prepara(piano_);
        return false;
    };
    auto* analisi = new consult::PannelloAnalisi(*this, pannelli[1]);
    Preparazioni[u"picReport"_s] = [this, analisi] {
        analisi->Prepara(piano_);
        return false;
    };
    auto* ristampa = new consult::PannelloRistampa(*this, pannelli[2]);
    Preparazioni[u"picRistampa"_s] = [ristampa] {
        ristampa->Mostra();
        return false;
    };
    // With tracking on, moves arrive without a pressed button. The filter on these widgets lets
    // eventFilter put out the lit button once the pointer has left the menu buttons for them.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(imgLogo), static_cast<QWidget*>(lblLeft),
                       static_cast<QWidget*>(lblTop), static_cast<QWidget*>(lblTop1)}) {
        w->setMouseTracking(true);
        if (w != this) w->installEventFilter(this);
    }
}

frmConsultazioni::~frmConsultazioni() = default;

// Fills in what depends on settings, language and the active fair. It must run after the
// constructor and before the window is shown modally.
void frmConsultazioni::Form_Load() {
    const auto& ini = gApplicazione->FileINI();
    // Either setting is enough to switch the logo's colours, its text and the tooltip together.
    const bool mobile = ini.AppTipoImportazione == 2 || ini.AppIOSDevice;
    const auto versione = Registry::LeggiRegistro(Registry::HKEY_USERS,
                                                  u".DEFAULT\\Software\\Vorandel\\Orvelpro\\Main"_s, u"Version"_s);
    imgLogo->setPixmap(frame::Scritta({180, 60}, mobile ? QColor(0, 110, 120) : QColor(40, 60, 90),
                                      mobile ? QColor(0, 60, 70) : QColor(16, 28, 48),
                                      mobile ? u"ORVEL MOBILE"_s : u"ORVELPRO"_s, 12));
    imgLogo->setToolTip((mobile ? u"ORVEL MOBILE - Version "_s : u"ORVELPRO - Version "_s) + versione.value_or(QString()));
    imgLogo->setAccessibleName(imgLogo->toolTip());
    const auto attiva = model::FieraAttiva();
    // The carriage return separates the heading from the fair's description; with no active fair
    // the second line is empty.
    MostraFiere(ModuleMain::Traduci(u"Manifestazione Selezionata:"_s) + u"\r"_s + (attiva ? attiva->descrizione : QString()));
    // The folder has to exist before its copies are claimed below.
    QDir().mkpath(Modulo_Cons::CartellaConsultazione());
    // The copies of the folder are this program's while the window is open, unless another holds them.
    Modulo_Cons::PrendiCopie();
    ModuleMain::ImpostaForm(this);
    ShowDocument();
    lblTop1->setPixmap(frame::Scritta({260, 48}, QColor(40, 60, 90), QColor(16, 28, 48),
                                      ModuleMain::TraduciInLingua(u"Consultazioni"_s, LinguaValida(gLinguaUtente)), 16));
    resize(1000, 700);
    setWindowState(windowState() | Qt::WindowMaximized);
    // An owner with a title passes it on; otherwise the title set in the constructor stays.
    if (parentWidget() && !parentWidget()->window()->windowTitle().isEmpty())
        setWindowTitle(parentWidget()->window()->windowTitle());
    gManifestazioniSelezionate.Clear();
}

void frmConsultazioni::MostraFiere(const QString& titolo) {
    // A label draws a carriage return as a blank: each one starts a line of its own.
    lblManifestazioneAttiva->setText(QString(titolo).replace(u'\r', u'\n'));
}

// Reads the settings from file again and copies them to the globals, so values changed by a dialog
// or panel in the meantime are replaced by the stored ones.
void frmConsultazioni::ShowDocument() {
    auto& ini = gApplicazione->FileINI();
    ini.Load();
    frame::CopiaImpostazioniNeiGlobali(ini);
    Form_Resize();
    update();
}

void frmConsultazioni::Form_Resize() {
    // The menu is 124 + 16 = 140 wide, so in a window 1000 wide a panel runs from 140 to 1140 and
    // its last 140 are cut off. Panel contents must allow for this.
    const int sinistra = lblLeft->width();
    const int cima = lblTop->height();
    // A panel keeps its place and reaches past the window's right and bottom edges.
    for (QWidget* p : pannelli) p->setGeometry(sinistra, cima, width(), height());
    update();
}

void frmConsultazioni::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    Form_Resize();
}

// isHidden tells whether the panel itself was hidden, whatever the state of the window around it.
// Passing false leaves out panel 3, PicArticoliNonScelti: with it open the buttons still light up,
// although clicks are still refused.
bool frmConsultazioni::PannelloVisibile(bool ancheNonScelti) const {
    for (std::size_t i = 0; i < pannelli.size(); ++i) {
        if (!ancheNonScelti && i == 3) continue;
        if (!pannelli[i]->isHidden()) return true;
    }
    return false;
}

// The first round of events lets pending layout work finish, so Form_Resize measures settled
// sizes. Waiting input is delivered too, which is why callers do this as their last step.
void frmConsultazioni::Aggiorna() {
    ShowDocument();
    QApplication::processEvents();
    Form_Resize();
    QApplication::processEvents();
}

// Returns false when the choice was cancelled. If Form_Load returns false the dialog is not run,
// and the outcome rests on gSceltaAnnullata alone.
bool frmConsultazioni::PassoAzienda() {
    frmSceltaAzienda scelta(this);
    if (scelta.Form_Load()) ModuloFinestre::EseguiModale(scelta);
    if (gSceltaAnnullata) {
        // The flag is global: left set, it would make the next company step look cancelled.
        gSceltaAnnullata = false;
        return false;
    }
    ModuleMain::CaricaParametri();
    return true;
}

void frmConsultazioni::lblFunz_Click(int indice) {
    // One panel at a time: while one is open, the whole menu is ignored, the two leaving entries
    // included.
    if (PannelloVisibile()) return;
    if (indice == 4 || indice == 5) {
        // Entry 4 names the next window before this one closes; entry 5 leaves that global as it
        // is.
        if (indice == 4) gProssimaFinestra = u"O"_s;
        Chiudi();
        done(QDialog::Accepted);
        QApplication::processEvents();
        return;
    }
    if (indice == 6) {
        if (consult::PianoMenu(6, TipoAziendaCorrente()).rifiutata) {
            Msg::Messaggio(u"OPZIONE NON DISPONIBILE"_s, platform::vbOKOnly);
            return;
        }
        // The fair dialog starts from an empty selection, so earlier choices do not add up with
        // the new ones.
        gManifestazioniSelezionate.Clear();
        FrmSceltaManif scelta;
        scelta.Form_Load();
        if (ModuloFinestre::EseguiModale(scelta) == QDialog::Accepted) MostraFiere(scelta.Titolo());
        Aggiorna();
        return;
    }
    // Entry 8 looks at the company current before the click; the others at the one they choose.
    if (indice == 8 && consult::PianoMenu(8, TipoAziendaCorrente()).rifiutata) {
        Msg::Messaggio(u"OPZIONE NON DISPONIBILE"_s, platform::vbOKOnly);
        return;
    }
    if (indice < 0 || indice > 9) return;
    if (!PassoAzienda()) {
        Aggiorna();
        return;
    }
    // The type is read again here because the company step may have changed the current company.
    // For entry 2 the plan names "picRistampa", whose preparation shows the panel itself and
    // returns false.
    piano_ = consult::PianoMenu(indice, TipoAziendaCorrente());
    // A plan whose panel name has no registered preparation, an empty name included, falls through
    // to the message at the end.
    if (const auto prepara = Preparazioni.find(piano_.pannello); prepara != Preparazioni.end()) {
        if (prepara->second())
            if (auto* p = findChild<QWidget*>(piano_.pannello)) p->show();
        Aggiorna();
        return;
    }
    Msg::Messaggio(u"OPZIONE NON DISPONIBILE"_s, platform::vbOKOnly);
    Aggiorna();
}

// Hiding comes first: from then on PannelloVisibile no longer counts this panel, and the menu can
// answer again.
void frmConsultazioni::ChiudiPannello(QWidget* pannello) {
    pannello->hide();
    Aggiorna();
}

// acceso_ keeps the lit button between calls. The lambda chooses the image list at drawing time,
// so the pictures follow the user's current language.
void frmConsultazioni::EvidenziaPulsante(QToolButton* pulsante) {
    if (PannelloVisibile(false)) return;
    frame::EvidenziaPulsante(acceso_, pulsante, [this](QToolButton* b, bool acceso) {
        frame::MostraImmagine(b,
                              findChild<frame::ImageList*>(
                                  frame::NomeElemento(u"ButtonImageListLingua"_s, LinguaValida(gLinguaUtente))),
                              acceso);
    });
}

bool frmConsultazioni::eventFilter(QObject* oggetto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::Enter || tipo == QEvent::MouseMove) {
        auto* b = qobject_cast<QToolButton*>(oggetto);
        if (b && b->objectName().startsWith(u"lblFunz"_s)) {
            EvidenziaPulsante(b);
            // Moves over a menu button stop here, while Enter is passed on so that Qt's own hover
            // handling still works.
            if (tipo == QEvent::MouseMove) return true;
        } else if (oggetto->isWidgetType()) {
            EvidenziaPulsante(nullptr);
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

// Reached from the menu, from closeEvent and from Apri. The flag is set before the unload steps,
// so they run once even if one of them leads back here.
void frmConsultazioni::Chiudi() {
    if (chiusa_) return;
    chiusa_ = true;
    Form_QueryUnload();
    Form_Unload();
}

void frmConsultazioni::closeEvent(QCloseEvent* evento) {
    Chiudi();
    QDialog::closeEvent(evento);
}

void frmConsultazioni::Form_QueryUnload() {
    Modulo_Cons::EliminaDatabaseConsultazione();
    lblTop1->setPixmap(QPixmap());
}

void frmConsultazioni::Form_Unload() {
    gManifestazioniSelezionate.Clear();
}

// Runs after Chiudi. The consultation database is deleted before the copies are let go, so the
// deletion happens while this program still holds them.
void frmConsultazioni::Form_Terminate() {
    // The application object is built again as at start-up, settings and fairs read afresh.
    gApplicazione.Rilascia();
    // The returned object is not needed: the call is made to have it built now.
    gApplicazione.get();
    gManifestazioniSelezionate.Clear();
    Modulo_Cons::EliminaDatabaseConsultazione();
    Modulo_Cons::LasciaCopie();
}
