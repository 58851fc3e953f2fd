/*
 * Shows the main menu and runs what other code has registered for it: window openers, a routine
 * that restores the active fair, the server's step and its start and stop routines. These
 * callbacks live in function-local statics, so they can be registered before a menu exists and are
 * shared by all instances. Form_Initialize comes first, as it opens the log and chooses the layout
 * that Form_Load reads for the title; Form_Load then decides whether the program may go on. A
 * click goes through Apri, which follows hand-overs between windows. Form_QueryUnload releases the
 * application and closes the log.
 */
#include "frame/frmMENU.h"

#include "base/CLog.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/Lingue.h"
#include "base/ModuleMainForm.h"
#include "base/Registry.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainRipara.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

// Relative to HKEY_USERS, where .DEFAULT is a subkey; Form_Load reads the version shown to the
// user from here.
const QString kChiaveVersione = QStringLiteral(".DEFAULT\\Software\\Vorandel\\Orvelpro\\Main");

// A static inside a function is built on the first call, so a registration made during static
// initialisation elsewhere still finds a valid map.
std::map<int, frmMENU::Apertura>& Finestre() {
    static std::map<int, frmMENU::Apertura> finestre;
    return finestre;
}

std::function<void()>& Ripristino() {
    static std::function<void()> ripristino;
    return ripristino;
}

std::function<bool()>& PassoServer() {
    static std::function<bool()> passo;
    return passo;
}

// The missing server step is noted once per registration, not once per cycle.
bool& PassoMancanteAnnotato() {
    static bool annotato = false;
    return annotato;
}

// The captions the menu picture shows, per user language (Italian, English, French, German,
// Spanish, Portuguese), in the order of the entries.
const char* const kDidascalie[6][frmMENU::kVoci] = {
    {"Manifestazioni", "Archivi", "Ordini", "Consultazioni", "Esportazione", "Configurazione",
     "Gestione Database"},
    {"Fairs", "Archives", "Orders", "Consultations", "Export", "Configuration", "Database Management"},
    {"Salons", "Archives", "Commandes", "Consultations", "Exportation", "Configuration", "Gestion des bases"},
    {"Messen", "Archive", "Auftr\xc3\xa4ge", "Auswertungen", "Export", "Konfiguration",
     "Datenbankverwaltung"},
    {"Ferias", "Archivos", "Pedidos", "Consultas", "Exportaci\xc3\xb3n", "Configuraci\xc3\xb3n",
     "Gesti\xc3\xb3n de bases"},
    {"Feiras", "Arquivos", "Encomendas", "Consultas", "Exporta\xc3\xa7\xc3\xa3o",
     "Configura\xc3\xa7\xc3\xa3o", "Gest\xc3\xa3o de bases"},
};

// Short Italian names of what each hot spot does, for screen readers and tooltips.
const char* const kNomiAccessibili[frmMENU::kVoci] = {
    "Apri le manifestazioni",   "Apri gli archivi",    "Apri gli ordini",
    "Apri le consultazioni",    "Apri l'esportazione", "Apri la configurazione di sistema",
    "Apri la gestione database"};

// The object names of the hot spots, as the menu's design calls them.
const char* const kNomiHotSpot[frmMENU::kVoci] = {"Label2", "Label3", "Label4", "Label5",
                                                  "Label6", "label1", "Label7"};

// ScegliLayout subtracts 1 to pick the row of kDidascalie, so the answer has to lie between 1 and
// 6: 3 gives row 2, the French captions.
int IndiceLingua() {
    return LinguaValida(gLinguaUtente);
}

}  // namespace

// The menu picture: a background drawn for the layout and the language.
class ImmagineMenu : public QWidget {
public:
    explicit ImmagineMenu(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ImageHome")); }
    // Only stores the choice and asks for a repaint; the colours are picked in paintEvent.
    void Imposta(bool mobile, int lingua) {
        mobile_ = mobile;
        lingua_ = lingua;
        update();
    }
    bool Mobile() const { return mobile_; }
    int Lingua() const { return lingua_; }

protected:
    // The gradient is built for the current height at each paint, so it spans the whole picture
    // after a resize. The captions are not painted here: they are the texts of the buttons lying
    // on top.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, mobile_ ? QColor(22, 62, 104) : QColor(60, 32, 24));
        g.setColorAt(1, mobile_ ? QColor(92, 150, 196) : QColor(176, 128, 88));
        p.fillRect(rect(), g);
    }

private:
    bool mobile_ = false;
    int lingua_ = 1;
};

// A second registration for the same entry replaces the first. The button does not change by
// itself: ScegliLayout sets its enabled state, so an opener registered later shows only when that
// runs again.
void frmMENU::RegistraFinestra(Voce voce, Apertura apertura) {
    Finestre()[voce] = std::move(apertura);
}
bool frmMENU::FinestraDisponibile(Voce voce) {
    // count() is asked first because operator[] would insert an empty opener for an unknown entry.
    // An entry registered with an empty function also counts as not available.
    return Finestre().count(voce) && Finestre()[voce];
}
// Form_Load calls this routine when no fair is active, except on a desktop without any fair, where
// the user is led through the set-up instead.
void frmMENU::RegistraRipristinoManifestazione(std::function<void()> ripristino) {
    Ripristino() = std::move(ripristino);
}
void frmMENU::RegistraPassoServer(std::function<bool()> passo) {
    PassoServer() = std::move(passo);
    // A new registration, even an empty one, lets executeAsServer note a missing step once more.
    PassoMancanteAnnotato() = false;
}

namespace {
// The first function starts the server's work and the second ends it; either may be empty, and
// AvviaServer or FermaServer then does nothing.
std::pair<std::function<void()>, std::function<void()>>& AvvioServer() {
    static std::pair<std::function<void()>, std::function<void()>> avvio;
    return avvio;
}
}  // namespace

void frmMENU::RegistraAvvioServer(std::function<void()> avvio, std::function<void()> fine) {
    AvvioServer() = {std::move(avvio), std::move(fine)};
}

void frmMENU::AvviaServer() {
    if (AvvioServer().first) AvvioServer().first();
}

void frmMENU::FermaServer() {
    if (AvvioServer().second) AvvioServer().second();
}

// Builds the widgets with a provisional look: the buttons sit in column 1 without captions, and
// Image1 is empty. ScegliLayout fills these in, and Form_Load replaces the text of Label8.
frmMENU::frmMENU(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMENU"));
    setWindowTitle(QStringLiteral("ORVEL"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedHeight(64);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(Image1);

    ImageHome = new ImmagineMenu(this);
    grigliaHotSpot_ = new QGridLayout(ImageHome);
    grigliaHotSpot_->setContentsMargins(48, 24, 48, 24);
    grigliaHotSpot_->setVerticalSpacing(10);
    // One button per entry, moved between the columns of the two pictures, so a screen reader
    // meets each entry once.
    for (int v = 0; v < kVoci; ++v) {
        auto* b = new QToolButton(ImageHome);
        b->setObjectName(QLatin1String(kNomiHotSpot[v]));
        b->setAccessibleName(QString::fromUtf8(kNomiAccessibili[v]));
        b->setToolTip(QString::fromUtf8(kNomiAccessibili[v]));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumSize(260, 36);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setStyleSheet(QStringLiteral(
            "QToolButton { color: white; font-size: 15px; font-weight: bold; border: none; }"
            "QToolButton:hover, QToolButton:focus { background: rgba(255,255,255,60); }"
            "QToolButton:disabled { color: rgba(255,255,255,90); }"));
        grigliaHotSpot_->addWidget(b, v, 1);
        // v is captured by value, so each button keeps its own entry. The loop index doubles as
        // the Voce value and as the position in the name and caption tables, so the enumeration
        // and the tables must keep the same order.
        connect(b, &QToolButton::clicked, this, [this, v] { Apri(Voce(v)); });
        hotSpot_[v] = b;
    }
    layout->addWidget(ImageHome, 1);

    auto* piede = new QHBoxLayout();
    Image3 = new QLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setFixedSize(24, 24);
    // A QLabel has no click signal, so its mouse presses are caught in eventFilter.
    Image3->installEventFilter(this);
    piede->addWidget(Image3);
    piede->addStretch(1);
    Label8 = new QLabel(QStringLiteral("Versione X.X"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    piede->addWidget(Label8);
    piede->setContentsMargins(6, 2, 6, 2);
    layout->addLayout(piede);
    resize(640, 520);
}

frmMENU::~frmMENU() = default;

// Answers the grid column the button is in now, or -1 when the grid does not hold it; ScegliLayout
// takes either as a reason to move the button if it differs from the wanted column.
int frmMENU::ColonnaHotSpot(Voce voce) const {
    const int i = grigliaHotSpot_->indexOf(hotSpot_[voce]);
    if (i < 0) return -1;
    int riga = 0, colonna = 0, righe = 0, colonne = 0;
    grigliaHotSpot_->getItemPosition(i, &riga, &colonna, &righe, &colonne);
    return colonna;
}

void frmMENU::Form_Initialize() {
    Registry::ScriviRegistro(Registry::HKEY_CURRENT_USER,
                             QStringLiteral("Software\\Microsoft\\Internet Explorer\\Main"),
                             QStringLiteral("FullScreen"), QStringLiteral("yes"));
    // The terminal transfer utility is no longer copied into the Windows folder: the program runs
    // it from where its own setting says, so nothing is planted in a folder users write to.
    FileINI& ini = gApplicazione->FileINI();
    frame::CopiaImpostazioniNeiGlobali(ini);

    gLog = std::make_unique<CLog>();
    gLog->fileName =
        QDir(platform::Paths::programDir())
            .filePath(gModalitaServer ? QStringLiteral("OrvelproSRV.log") : QStringLiteral("Orvelpro.log"));
    gLog->MaxFileSize = 5000000;
    // The folder has to exist before the first line below is written to the log file.
    QDir().mkpath(platform::Paths::programDir());
    frame::Annota(QStringLiteral("Inizio Sessione Orvelpro"));
    frame::ScriviRigheInSospeso();

    // The server works for the mobile company, the desktop for the configured one; a blank setting
    // leaves gAziendaCorrente as it was.
    const QString azienda = gModalitaServer ? ini.AppAziendaMobile : ini.AppCodiceDitta;
    if (!azienda.trimmed().isEmpty()) gAziendaCorrente = azienda;
    ModuleMain::CaricaDizionario();
    // Also sets mobile_, on which the window title in Form_Load depends.
    ScegliLayout();
    gSceltaLinea = false;
}

// Fits the menu to the settings and the user language, and can be run again at any time: buttons
// already in the right column stay put, while captions, enabled states and banner are renewed.
// Import type 2 or the iOS setting alone is enough for the mobile layout, which uses column 0; the
// desktop uses column 1.
void frmMENU::ScegliLayout() {
    FileINI& ini = gApplicazione->FileINI();
    mobile_ = ini.AppTipoImportazione == 2 || ini.AppIOSDevice;
    const int indice = mobile_ ? 0 : 1;
    const int lingua = IndiceLingua();
    for (int v = 0; v < kVoci; ++v) {
        QToolButton* b = hotSpot_[v];
        if (ColonnaHotSpot(Voce(v)) != indice) {
            // The button leaves its old cell first, so the grid never holds two items for it. Its
            // row stays v in both layouts.
            grigliaHotSpot_->removeWidget(b);
            grigliaHotSpot_->addWidget(b, v, indice);
        }
        b->setText(QString::fromUtf8(kDidascalie[lingua - 1][v]));
        b->setEnabled(FinestraDisponibile(Voce(v)));
    }
    ImageHome->Imposta(mobile_, lingua);
    const QString titolo = mobile_ ? QStringLiteral("ORVEL MOBILE") : QStringLiteral("ORVELPRO");
    // The banner is drawn for the present width. A later resize widens the label but not this
    // picture, which is redrawn only by the next ScegliLayout.
    QPixmap banner(width() > 0 ? width() : 640, 64);
    banner.fill(mobile_ ? QColor(14, 42, 74) : QColor(40, 20, 14));
    {
        // The inner block ends the painter before the pixmap is handed to the label; a pixmap
        // should not be used elsewhere while it is being painted on.
        QPainter p(&banner);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPointSize(20);
        f.setBold(true);
        p.setFont(f);
        p.drawText(banner.rect().adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, titolo);
    }
    Image1->setPixmap(banner);
    // The title exists only as pixels in the banner, so a screen reader needs it as text.
    Image1->setAccessibleName(titolo);
}

// Answers false when the program must not go on: damaged configuration, a foreign database, or
// still no active fair after the attempt to get one. The database checks come before the fair
// check, so a configuration that cannot be trusted is not mistaken for one without fairs. An
// expired fair only brings a warning.
bool frmMENU::Form_Load() {
    try {
        ModuleMain::ImpostaForm(this);
    } catch (const std::exception&) {
        // A window that cannot take the settings keeps its own look.
    }
    const std::optional<QString> versione =
        Registry::LeggiRegistro(Registry::HKEY_USERS, kChiaveVersione, QStringLiteral("Version"));
    // Without a version in the registry the label and the title simply end after "Version ".
    Label8->setText(QStringLiteral("Version ") + versione.value_or(QString()));
    setWindowTitle(
        (mobile_ ? QStringLiteral("ORVEL MOBILE - Version ") : QStringLiteral("ORVELPRO - Version ")) +
        versione.value_or(QString()));

    // A damaged configuration database is said to be damaged, not taken for a new installation.
    if (const QString danno = gApplicazione->ConfigurazioneDanneggiata(); !danno.isEmpty()) {
        frame::Annota(danno);
        platform::Ui::messageBox(danno, platform::vbOKOnly | platform::vbCritical, frame::TitoloProgramma());
        return false;
    }
    if (const QString estraneo = gApplicazione->DatabaseEstraneo(); !estraneo.isEmpty()) {
        frame::Annota(estraneo);
        platform::Ui::messageBox(estraneo, platform::vbOKOnly | platform::vbCritical, frame::TitoloProgramma());
        return false;
    }
    if (!gApplicazione->IsManifestazioneAttiva()) {
        gProssimaFinestra.clear();
        // The guided set-up needs a user, so it is for the desktop only. The server, and a desktop
        // that has fairs but none active, get the registered restore routine, if there is one.
        if (!gModalitaServer && gApplicazione->Manifestazioni().Count() == 0) {
            // A new installation: lead the user through companies and lines, then the first fair,
            // instead of ending before anything can be set up.
            platform::Ui::messageBox(
                ModuleMain::TraduciTesto(QStringLiteral(
                    "Non esiste ancora nessuna manifestazione.\n"
                    "Configurare le aziende e le linee, poi creare e attivare una manifestazione.")),
                platform::vbOKOnly | platform::vbInformation, ModuleMain::Traduci(QStringLiteral("Ravedoze Daziru")));
            Apri(Configurazione);
            Apri(Manifestazioni);
        } else if (Ripristino()) {
            Ripristino()();
        }
        // Asked again because the windows or the restore routine above may have activated a fair;
        // only its absence now ends the start.
        if (!gApplicazione->IsManifestazioneAttiva()) {
            frame::Annota(QStringLiteral("Nessuna manifestazione attiva: fine del programma"));
            return false;
        }
    }
    if (!gModalitaServer) {
        try {
            if (gApplicazione->Manifestazioni().Count() < 1) return true;
            auto attiva = gApplicazione->Manifestazione();
            if (!attiva) return true;
            const QString scadenza = attiva->scadenza.trimmed();
            // The expiry is eight characters, year, month, day: "20250331" is cut into 2025, 03
            // and 31. Another length means no warning, and parts that are not numbers become 0 and
            // fail isValid().
            if (scadenza.size() != 8) return true;
            const QDate data(scadenza.left(4).toInt(), scadenza.mid(4, 2).toInt(),
                             scadenza.mid(6, 2).toInt());
            // daysTo is negative once the expiry lies in the past: a fair ending on the 31st gives
            // 0 on that day, without a warning, and -1 on the day after.
            if (data.isValid() && platform::Clock::instance().today().daysTo(data) < 0)
                platform::Ui::messageBox(
                    ModuleMain::Traduci(QStringLiteral("La manifestazione attiva risulta scaduta")),
                    platform::vbOKOnly, ModuleMain::Traduci(QStringLiteral("Attenzione")).toUpper());
        } catch (const std::exception&) {
            // The expiry warning is a courtesy; the menu opens without it.
        }
    }
    return true;
}

void frmMENU::Form_QueryUnload() {
    // The closing work is done once, however often the window is closed or this is called; a
    // second pass would find the log already gone.
    if (chiuso_) return;
    chiuso_ = true;
    try {
        gApplicazione.Rilascia();
    } catch (const std::exception&) {
        // The program is ending: nothing is left to tell.
    }
    frame::Annota(QStringLiteral("Fine Sessione Orvelpro"));
    frame::Annota(QString(54, QLatin1Char('-')));
    // Last, because the closing lines above still belong in this log. A failing release of the
    // application does not prevent them, as its exception is caught.
    gLog.reset();
}

void frmMENU::closeEvent(QCloseEvent* event) {
    Form_QueryUnload();
    event->accept();
    // QDialog's own handler rejects a visible dialog, which also ends a running exec().
    QDialog::closeEvent(event);
}

void frmMENU::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // QDialog passes Enter to its default QPushButton only, and the hot spots are
            // QToolButtons, so the focused one is clicked here. If none has the focus, the key
            // goes on to QDialog.
            for (QToolButton* b : hotSpot_) {
                if (b && b->hasFocus() && b->isEnabled()) {
                    b->click();
                    return;
                }
            }
            break;
        // QDialog would answer Escape by rejecting the dialog without a close event, skipping
        // Form_QueryUnload; close() goes through closeEvent instead. The second button, No, is the
        // default, so a stray Enter does not end the session.
        case Qt::Key_Escape:
            // One key must not end the session unasked; the close box still ends it at once.
            if (platform::Ui::messageBox(ModuleMain::TraduciTesto(QStringLiteral("Vuoi uscire dal programma ?")),
                                         platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                                         frame::TitoloProgramma()) == platform::vbYes)
                close();
            // Returns after a No as well, so that QDialog does not get the key and dismiss the
            // menu anyway.
            return;
        default:
            break;
    }
    QDialog::keyPressEvent(event);
}

void frmMENU::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (Image1) Image1->setFixedWidth(width());
}

// Opens an entry's window and then, in a loop rather than by nested calls, whichever window it
// hands over to. If Ordini leaves "C", Consultazioni follows; if that leaves "O", Ordini opens
// again. Any other code, or none, returns to the menu.
void frmMENU::Apri(Voce voce) {
    // The order and consultation windows hand over to each other through the next-window code.
    for (Voce corrente = voce;;) {
        // Cleared before each opener, so a code left by an earlier window cannot cause a
        // hand-over.
        gProssimaFinestra.clear();
        auto it = Finestre().find(corrente);
        // Checked on each turn, since a hand-over can also lead to an entry without an opener.
        if (it == Finestre().end() || !it->second) return;
        try {
            it->second(this);
        } catch (const std::exception& e) {
            // A window that fails is logged and ends the chain, but the menu stays usable.
            frame::Log(QStringLiteral("frmMENU"), QStringLiteral("Apri"), QString::fromUtf8(e.what()));
            return;
        }
        if (corrente == Ordini && gProssimaFinestra == QLatin1String("C"))
            corrente = Consultazioni;
        else if (corrente == Consultazioni && gProssimaFinestra == QLatin1String("O"))
            corrente = Ordini;
        else
            return;
    }
}

bool frmMENU::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == Image3 && evento->type() == QEvent::MouseButtonPress) {
        // The cast relies on the event type tested above. Answering true afterwards keeps the
        // press from reaching the label, whichever button was used.
        auto* m = static_cast<QMouseEvent*>(evento);
        Image3_MouseDown(m->button(), m->modifiers());
        return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}

void frmMENU::Image3_MouseDown(Qt::MouseButton bottone, Qt::KeyboardModifiers tasti) {
    // The modifiers must be exactly Shift: a right click with Ctrl and Shift together does
    // nothing.
    if (bottone != Qt::RightButton || tasti != Qt::ShiftModifier) return;
    if (platform::Ui::messageBox(ModuleMain::TraduciTesto(QStringLiteral("Vuoi riparere tutti i database ?")),
                                 platform::vbYesNo | platform::vbQuestion | platform::vbSystemModal,
                                 frame::TitoloProgramma()) != platform::vbYes)
        return;
    QStringList saltati;
    {
        // The block ends the life of this object before the closing message box appears.
        frame::CursoreOccupato cursore;
        saltati = ModuleMain::RiparaDatabase();
    }
    // The databases that were skipped are named only in the log, one line each; the message box
    // does not list them.
    for (const QString& s : saltati)
        frame::Log(QStringLiteral("frmMENU"), QStringLiteral("Image3_MouseDown"), s);
    platform::Ui::messageBox(ModuleMain::TraduciTesto(QStringLiteral("Ripristino DataBase Terminato")),
                             platform::vbOKOnly | platform::vbInformation | platform::vbSystemModal,
                             frame::TitoloProgramma());
}

// Runs one server step and passes its answer on unchanged. With no step registered it answers
// true, so a loop that stops on false, as CicloServer does, keeps running and can pick up a step
// registered later.
bool frmMENU::executeAsServer() {
    if (!PassoServer()) {
        if (!PassoMancanteAnnotato()) frame::Annota(QStringLiteral("Passo del server non disponibile"));
        PassoMancanteAnnotato() = true;
        return true;
    }
    return PassoServer()();
}
