/*
 * Runs the archives window: a menu of nine entries and a stack of panels, one page on show at a
 * time. The constructor has the pages built, Form_Load fills in what depends on settings and fair,
 * and lblFunz_Click answers an entry, asking for a company where one is needed before it shows the
 * panel. ShowDocument works out the enabling again after an entry has run and when a panel closes.
 * Windows of other folders are reached through a table that RegistraFunzione fills and Esegui
 * reads. The chosen company travels in the globals gAziendaCorrente and gLineaCorrente.
 */
#include "archives/frmArchivi.h"
#include "archives/VociLista.h"

#include "archives/ListeAzienda.h"
#include "base/Controlli.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/ImageList.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/PulsantiAccesi.h"
#include "base/Registry.h"
#include "base/Traduzione.h"
#include "frame/ModuleMainFiera.h"
#include "frame/frmMENU.h"
#include "frame/frmSceltaAzienda.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "orders/Globals.h"
#include "platform/Ui.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// The QPointer turns null by itself when the window is destroyed, so Aperta cannot hand out a
// dangling pointer.
QPointer<frmArchivi>& Ultima() {
    static QPointer<frmArchivi> finestra;
    return finestra;
}

// A static inside a function is made on first use, so a registration may come at any moment of
// start-up without finding the map unbuilt.
std::map<frmArchivi::Funzione, frmArchivi::Finestra>& Funzioni() {
    static std::map<frmArchivi::Funzione, frmArchivi::Finestra> f;
    return f;
}

}  // namespace

QString frmArchivi::NomeFunzione(Funzione f) {
    using F = frmArchivi::Funzione;
    // With no default, a compiler that warns about enum switches can point at a function added
    // without a caption; a value outside the enum gives an empty text.
    switch (f) {
        case F::AreeDiVendita: return u"Aree di Vendita"_s;
        case F::SchedaCliente: return u"Stampa Scheda Cliente"_s;
        case F::ListaAgenti: return u"Stampa Lista Agenti"_s;
        case F::EtichetteArticoli: return u"Stampa Etichette Articoli"_s;
        case F::EtichetteArticoloSerie: return u"Stampa Etichette Articolo/Serie"_s;
        case F::EtichetteColore: return u"Stampa Etichette Colore"_s;
        case F::EtichetteClienti: return u"Stampa Etichette Clienti"_s;
        case F::StampaAreeDiVendita: return u"Stampa Aree di Vendita"_s;
        case F::StampaListini: return u"Stampa Listini"_s;
        case F::StampaNuoviClienti: return u"Stampa Nuovi Clienti"_s;
        case F::ListaClienti: return u"Lista Clienti"_s;
    }
    return {};
}

namespace {

// The menu's captions, also its accessible names and tooltips.
const QString kVoci[9] = {u"Chiudi"_s,   u"Importazione"_s, u"Aree di Vendita"_s,
                          u"Caricamento Terminali"_s, u"Articoli"_s, u"Stampe"_s,
                          u"Clienti"_s,  u"Agenti"_s,       u"Colori e Serie"_s};

// The menu's column in pixels: 1080 twips down, 300 twips apart, at 15 twips a pixel.
constexpr int kPrimaVoce = 72;
constexpr int kIntervallo = 20;

}  // namespace

namespace archivi {

void FunzioneNonDisponibile(const QString& funzione) {
    frame::Log(u"frmArchivi"_s, u"FunzioneNonDisponibile"_s, funzione);
    // The sentence is translated before %1 is filled in, so the lookup sees the same text whatever
    // the function.
    Msg::Messaggio(ModuleMain::TraduciTesto(u"Funzione non ancora disponibile: %1"_s).arg(funzione),
                   platform::vbOKOnly | platform::vbInformation);
}

}  // namespace archivi

frmArchivi* frmArchivi::Aperta() {
    return Ultima();
}

void frmArchivi::RegistraFunzione(Funzione funzione, Finestra finestra) {
    // A second registration of the same function replaces the first.
    Funzioni()[funzione] = std::move(finestra);
}

void frmArchivi::Esegui(Funzione funzione, QWidget* proprietario) {
    const auto f = Funzioni().find(funzione);
    // An empty std::function counts as unregistered, because calling it would throw
    // std::bad_function_call.
    if (f == Funzioni().end() || !f->second) {
        archivi::FunzioneNonDisponibile(NomeFunzione(funzione));
        return;
    }
    f->second(proprietario);
}

frmArchivi::frmArchivi(QWidget* parent) : QDialog(parent) {
    Ultima() = this;
    setObjectName(u"frmArchivi"_s);
    setWindowTitle(u"Archivi"_s);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    pile_ = new QStackedWidget(this);
    l->addWidget(pile_);
    CostruisciMenu();
    CostruisciPannelloImportazione();
    CostruisciPannelliArticoli();
    CostruisciPannelliAnagrafiche();
    CostruisciCaricamenti();
    pile_->setCurrentWidget(menu);
    // Every command tells what it does when the pointer rests on it.
    for (auto* b : findChildren<QAbstractButton*>())
        if (b->toolTip().isEmpty()) b->setToolTip(b->accessibleName());
    setMinimumSize(760, 620);
}

void frmArchivi::CostruisciMenu() {
    menu = new QWidget(pile_);
    menu->setObjectName(u"menu"_s);
    auto* radice = new QVBoxLayout(menu);
    radice->setContentsMargins(0, 0, 0, 0);
    auto* fascia = new QWidget(menu);
    fascia->setObjectName(u"lblTop"_s);
    fascia->setStyleSheet(u"background: #1c3050;"_s);
    lblTop1 = frame::Controllo<QLabel>(fascia, u"lblTop1"_s);
    lblTop1->setText(u"ARCHIVI"_s);
    lblTop1->setStyleSheet(u"color: white; font-size: 20pt; font-weight: bold;"_s);
    imgLogo = frame::Controllo<QLabel>(fascia, u"imgLogo"_s);
    imgLogo->setStyleSheet(u"color: white; padding: 4px;"_s);
    auto* testa = new QHBoxLayout(fascia);
    testa->addWidget(lblTop1, 1);
    testa->addWidget(imgLogo);
    radice->addWidget(fascia);

    auto* corpo = new QHBoxLayout();
    auto* colonna = new QWidget(menu);
    colonna->setObjectName(u"lblLeft"_s);
    colonna->setStyleSheet(u"#lblLeft { background: #d8e0ec; }"_s);
    colonna->setFixedWidth(280);
    // The buttons sit in no layout: DisponiMenu places them by hand. The index is captured by
    // value, so each button keeps its own number after the loop.
    for (int i = 0; i < 9; ++i) {
        auto* b = frame::Controllo<QToolButton>(colonna, frame::NomeElemento(u"lblFunz"_s, i), kVoci[i]);
        b->setText(kVoci[i]);
        b->setToolTip(kVoci[i]);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setProperty("Tag", u"OFF"_s);
        b->setFixedHeight(40);
        lblFunz[size_t(i)] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { lblFunz_Click(i); });
        b->installEventFilter(this);
    }
    // Entry 1 sets the width of the menu: DisponiMenu and Immagine copy it to the others, so a new
    // width belongs here.
    lblFunz[1]->setFixedWidth(240);
    corpo->addWidget(colonna);

    auto* destra = new QVBoxLayout();
    lblManifestazioneAttiva = frame::Controllo<QLabel>(menu, u"lblManifestazioneAttiva"_s);
    lblManifestazioneAttiva->setStyleSheet(u"font-size: 14pt; font-weight: bold;"_s);
    lblManifestazioneAttiva->setWordWrap(true);
    destra->addWidget(lblManifestazioneAttiva);
    destra->addStretch(1);
    colonnaDestra_ = destra;
    corpo->addLayout(destra, 1);
    radice->addLayout(corpo, 1);
    pile_->addWidget(menu);

    // The pointer over the background, the logo or a banner puts the lit entry out.
    for (QWidget* w : std::initializer_list<QWidget*>{menu, fascia, colonna, imgLogo, lblTop1}) {
        // Without tracking, a widget reports pointer moves only while a mouse button is held down.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

bool frmArchivi::eventFilter(QObject* oggetto, QEvent* evento) {
    // The event is only observed here: it goes on to the base class whether or not the highlight
    // changes.
    if (QToolButton* voce = nullptr; frame::PuntatoreSopra(oggetto, evento, lblFunz, voce)) EvidenziaPulsante(voce);
    return QDialog::eventFilter(oggetto, evento);
}

void frmArchivi::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    Form_Resize();
}

void frmArchivi::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() != Qt::Key_Return && evento->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(evento);
        return;
    }
    // Enter moves on, as in every window of the program; a field's own handling comes first.
    int tasto = 13;
    ModuleMain::GestisciTastiForm(this, tasto);
    // A zero left in tasto means the key has been used up, and the focus stays. Enter is not
    // passed on to QDialog, which would press its default button.
    if (tasto != 0) focusNextChild();
}

void frmArchivi::Form_Resize() {
    // Every panel is a page of the stack, which takes the window's size.
    update();
}

namespace {

// Entry 8 of a company without alphanumeric series has pictures of its own ("8SOFF", "8SON").
void Immagine(frmArchivi& f, QToolButton* b, bool acceso) {
    if (b == f.lblFunz[8] && !gParametriGenerali.GestioneSerieAlfanumeriche)
        b->setProperty("Tag", acceso ? u"SON"_s : u"SOFF"_s);
    // The key is the part of the object name after the last underscore followed by the tag: a name
    // ending in _8 with the tag SON gives 8SON. The tag must therefore be settled before this
    // line.
    const QString chiave = b->objectName().section(u'_', -1) + b->property("Tag").toString();
    const auto* lista = f.findChild<frame::ImageList*>(frame::NomeElemento(u"ButtonImageListLingua"_s, gLinguaUtente));
    // With no list for the user's language, or no such picture in it, the icon stays as it is and
    // the colours below still mark the lit entry.
    if (lista && lista->contains(chiave)) b->setIcon(QIcon(lista->picture(chiave)));
    // Text pictures: the lit one shows itself by its colours.
    b->setStyleSheet(acceso ? u"background: #f0d8b0; color: #1c3050; font-weight: bold;"_s : QString());
    b->setFixedWidth(f.lblFunz[1]->width());
}

}  // namespace

void frmArchivi::EvidenziaPulsante(QToolButton* voce) {
    // The highlight is frozen while a panel covers the menu; MostraPannello relies on this order
    // when it puts the entry out.
    if (PannelloAperto()) return;
    frame::ProvaMuta([&] {
        frame::EvidenziaPulsante(acceso_, voce, [this](QToolButton* b, bool acceso) { Immagine(*this, b, acceso); });
    });
}

// Has no check for an open panel, unlike EvidenziaPulsante, so it lights an entry in either state.
void frmArchivi::AccendiPulsante(QToolButton* voce) {
    frame::ProvaMuta([&] {
        frame::AccendiPulsante(acceso_, voce, [this](QToolButton* b, bool acceso) { Immagine(*this, b, acceso); });
    });
}

QWidget* frmArchivi::PannelloAperto() const {
    // The page on show is the only record of an open panel, so there is no separate flag to keep
    // in step with the stack.
    QWidget* w = pile_->currentWidget();
    return w == menu ? nullptr : w;
}

void frmArchivi::Pannello(QWidget* pannello) {
    pile_->addWidget(pannello);
}

void frmArchivi::MostraPannello(QWidget* pannello) {
    // Must come before the switch: once the panel is current, EvidenziaPulsante returns at once
    // and the entry would stay lit.
    if (acceso_) EvidenziaPulsante(nullptr);
    pile_->setCurrentWidget(pannello);
}

void frmArchivi::ChiudiPannello() {
    // The menu is made current first, so that clicks and pointer moves handled by processEvents
    // below already find no panel open.
    pile_->setCurrentWidget(menu);
    ShowDocument();
    QCoreApplication::processEvents();
    Form_Resize();
    QCoreApplication::processEvents();
}

void frmArchivi::Apri(QWidget* proprietario) {
    // The window lives on the stack for as long as the modal run lasts; its destruction on return
    // is what empties the pointer behind Aperta.
    frmArchivi finestra(proprietario);
    finestra.Form_Load();
    ModuloFinestre::EseguiModale(finestra);
}

void frmArchivi::Registra() {
    frmMENU::RegistraFinestra(frmMENU::Archivi, [](QWidget* proprietario) { Apri(proprietario); });
}

void frmArchivi::Form_Load() {
    FileINI& ini = gApplicazione->FileINI();
    frame::ProvaMuta([&] { ini.Load(); });
    ModuleMain::ImpostaForm(this);
    ShowDocument();
    lblTop1->setText(u"ARCHIVI"_s);
    // Takes over the owner's title; without an owner the title given by the constructor stays.
    if (auto* m = qobject_cast<QWidget*>(parent())) setWindowTitle(m->windowTitle());
    setWindowState(windowState() | Qt::WindowMaximized);
    if (!gParametriGenerali.GestioneSerieAlfanumeriche) lblFunz[8]->setProperty("Tag", u"SOFF"_s);
    Label16->setVisible(archivi::Ditta(gAziendaCorrente, u"MARDUSEN"_s));
    const bool mobile = ini.AppTipoImportazione == 2 || ini.AppIOSDevice;
    const QString versione =
        Registry::LeggiRegistro(Registry::HKEY_USERS, u".DEFAULT\\Software\\Vorandel\\Orvelpro\\Main"_s, u"Version"_s)
            .value_or(QString());
    imgLogo->setText(mobile ? u"ORVEL MOBILE"_s : u"ORVELPRO"_s);
    imgLogo->setToolTip((mobile ? u"ORVEL MOBILE - Version "_s : u"ORVELPRO - Version "_s) + versione);
    LabelXml->setVisible(ini.AppIOSDevice);
    lblDisplay->setVisible(false);
    lblDisplay->setText(u"ESITO"_s);
    bool piuAziende = ModuleMain::ContaAziendeDistinte() >= 2;
    // The second count is made only when the first finds fewer than two companies. If it throws,
    // the assignment never happens and the sales-areas entry stays hidden.
    if (!piuAziende) frame::ProvaMuta([&] { piuAziende = ModuleMain::ContaAziendeManifestazione() >= 2; });
    lblFunz[2]->setVisible(piuAziende);
    // Comes after the entries' visibility is settled, because hidden ones take up no room in the
    // column.
    DisponiMenu();
    auto fiera = model::FieraAttiva();
    // The caption's line end starts the fair's name on a line of its own; a long name wraps.
    lblManifestazioneAttiva->setText(ModuleMain::Traduci(u"Manifestazione Attiva:"_s).trimmed() + u'\n' +
                                     (fiera ? fiera->descrizione.trimmed() : QString()));
}

void frmArchivi::DisponiMenu() {
    int sopra = kPrimaVoce;
    for (int i : {1, 2, 3, 4, 6, 7, 8, 5, 0}) {
        QToolButton* b = lblFunz[size_t(i)];
        // isHidden tells whether the entry itself was hidden; isVisible would be false for all of
        // them here, as the window is not on screen yet during Form_Load.
        if (b->isHidden()) continue;
        b->move(20, sopra);
        // With entries 40 high, the first stands at 72 and the next at 132. If entry 2 is hidden,
        // entry 3 takes the place at 132.
        sopra += b->height() + kIntervallo;
    }
    for (int i = 2; i <= 8; ++i) lblFunz[size_t(i)]->setFixedWidth(lblFunz[1]->width());
    lblFunz[0]->setFixedWidth(lblFunz[1]->width());
    // By now sopra is one gap below the last entry: 72 + 9 * 60 = 612 with all nine on show.
    if (auto* colonna = lblFunz[0]->parentWidget()) colonna->setMinimumHeight(sopra);
}

void frmArchivi::ShowDocument() {
    frame::ProvaMuta([] {
        FileINI& ini = gApplicazione->FileINI();
        ini.Load();
        frame::CopiaImpostazioniNeiGlobali(ini);
    });
    auto fiera = model::FieraAttiva();
    // Importing needs an active fair with at least one company in it; with no fair the test stops
    // before the fair is read.
    lblFunz[1]->setEnabled(fiera && fiera->AziendeManifestazione().Count() >= 1);
    // A missing terminal database answers false: nothing that needs the sales areas opens.
    bool aree = false;
    frame::ProvaMuta([&] { aree = ModuleMain::ControllaAreeDiVendita(); });
    // Entries 0 and 2 are left out, so the window can be closed and the sales areas opened even
    // when the check answers false.
    for (int i : {3, 5, 4, 6, 7, 8}) lblFunz[size_t(i)]->setEnabled(aree);
    update();
}

bool frmArchivi::ScegliAzienda() {
    // A cancelled choice leaves the panels' company as it was; the chooser blanks it on loading.
    const QString azienda = gAziendaCorrente;
    const QString linea = gLineaCorrente;
    {
        frmSceltaAzienda scelta(this);
        // A chooser whose Form_Load answers false is not shown; in both cases the outcome is read
        // from gSceltaAnnullata below.
        if (scelta.Form_Load()) ModuloFinestre::EseguiModale(scelta);
    }
    if (!gSceltaAnnullata) return true;
    // The flag is global: left set, it would make a later choice look cancelled.
    gSceltaAnnullata = false;
    gAziendaCorrente = azienda;
    gLineaCorrente = linea;
    return false;
}

void frmArchivi::lblFunz_Click(int indice) {
    lblDisplay->setVisible(false);
    lblDisplay->setText(u"ESITO"_s);
    // One panel at a time: an entry chosen while another panel is open does nothing beyond
    // clearing the result label.
    if (PannelloAperto()) return;
    switch (indice) {
        case 0:
            reject();
            QCoreApplication::processEvents();
            // Returns instead of breaking, so the settings are not read again for a window that
            // has just been closed.
            return;
        case 1:
            ApriImportazione();
            break;
        case 2:
            Esegui(Funzione::AreeDiVendita, nullptr);
            break;
        case 3:
            CaricaDispositivi();
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8: {
            // A cancelled choice leaves the switch, not the method: the enabling is still computed
            // again below, and the menu stays on show.
            if (!ScegliAzienda()) break;
            // Has to follow the choice and come before the panels, which are filled and shown for
            // the company now current.
            SetObjAzienda();
            if (indice == 4) {
                ArchivioArticoli();
                auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
                // When the lookup finds no company, the size-grid button is hidden as well.
                cmdArchivioTaglie->setVisible(azienda && azienda->Tipologia == 3);
                MostraPannello(picArchivi);
            } else if (indice == 5) {
                Label16->setVisible(archivi::Ditta(gAziendaCorrente, u"MARDUSEN"_s));
                MostraPannello(picStampe);
            } else if (indice == 6) {
                MostraPannello(picClienti);
            } else if (indice == 7) {
                archivi::RendiCorrentiListe(gAziendaCorrente);
                CaricaAgenti(false);
                MostraPannello(picAgenti);
            } else {
                archivi::RendiCorrentiListe(gAziendaCorrente);
                CaricaColoriSerie();
                // Read after SetObjAzienda has loaded the parameters, so the series part follows
                // the company just chosen.
                PicSerie->setVisible(gParametriGenerali.GestioneSerieAlfanumeriche);
                MostraPannello(picColori);
            }
            break;
        }
        default:
            break;
    }
    ShowDocument();
    QCoreApplication::processEvents();
    Form_Resize();
    QCoreApplication::processEvents();
}

void frmArchivi::SetObjAzienda() {
    frame::Prova(u"frmArchivi"_s, u"SetObjAzienda"_s, [] {
        // Parameters come before the lists; if loading them throws, the lists are not rebuilt.
        ModuleMain::CaricaParametri();
        archivi::CostruisciListeAziendaCorrente();
    });
}
