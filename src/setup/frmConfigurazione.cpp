/*
 * Runs the trade-fair configuration window. A side bar opens one of two panels: a list where fairs
 * are added, edited and activated, or two combos that choose a fair and one of its companies
 * before the parameter windows are opened. Each list item and combo entry carries a numeric code,
 * and the handlers use it to find the record again in gApplicazione's collections. The combos put
 * their choice into shared globals, and the destructor resets the shared parameter objects and
 * reloads them. caricamento_ silences the selection signals while a list is being filled. In
 * restricted mode, set by ristretta_, the side bar is off and the window serves to activate a
 * fair.
 */
#include "setup/frmConfigurazione.h"

#include "base/PulsantiAccesi.h"

#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/ImageList.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Registry.h"
#include "base/Traduzione.h"
#include "base/frmAttesa.h"
#include "frame/frmMENU.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/Manifestazione.h"
#include "model/ModuleMainParametri.h"
#include "platform/Clock.h"
#include "setup/FinestreFiere.h"
#include "setup/Globals.h"
#include "setup/ModuloManifestazioni.h"
#include "setup/frmManifestazione.h"
#include "setup/frmOptStampa.h"
#include "setup/frmParametri.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

using ModuloManifestazioni::DatiManifestazione;

// Used both as the window's object name and as the window name given to frame::Prova with each
// step.
const QString kFinestra = QStringLiteral("frmConfigurazione");

// Each step of the start and of the fillers goes on past a failure.
void Passo(const QString& procedura, const std::function<void()>& passo) {
    // The lambda may stop halfway and the caller still carries on, so results are given a usable
    // starting value before the call, such as fiere = false or scelta = -1.
    frame::Prova(kFinestra, procedura, passo);
}

using Clessidra = frame::CursoreOccupato;

// Pads with a zero on the left: 7 becomes "07" and 12 stays "12". cmbManifestazione_Click looks
// companies up by this form, so an unpadded number would be a different key.
QString DueCifre(int codice) {
    return QStringLiteral("%1").arg(codice, 2, 10, QLatin1Char('0'));
}

// yyyymmdd as stored -> ddmmyyyy as the fair editor takes it.
QString GiornoMeseAnno(const QString& data) {
    // For "20240315" the three pieces are "15", "03" and "2024", giving "15032024". An empty date
    // stays empty.
    return data.mid(6, 2) + data.mid(4, 2) + data.left(4);
}

// Finds the main menu by its object name among the top-level windows, which avoids keeping a
// pointer to it. The result is null when there is no such window, so callers test it first.
QWidget* MenuPrincipale() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMENU")) return w;
    return nullptr;
}

// Builds one of the large picture buttons of the parameters panel. The icon comes from the
// parent's style, so padre must not be null.
QToolButton* Riquadro(const QString& nome, const QString& testo, QStyle::StandardPixmap immagine,
                      QWidget* padre) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nome);
    b->setText(testo);
    b->setAccessibleName(testo);
    b->setToolTip(testo);
    b->setIcon(padre->style()->standardIcon(immagine));
    b->setIconSize(QSize(48, 48));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(240, 110);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Collects what the fair editor holds into the record that adding and editing both take. Dates are
// copied in the form the dialog keeps them, with no conversion back to yyyymmdd here.
DatiManifestazione DatiDalDialogo(const frmManifestazione& d) {
    DatiManifestazione dati;
    dati.descrizione = d.ManifDescrizione;
    dati.DataInizio = d.ManifDataInizio;
    dati.scadenza = d.ManifScadenza;
    dati.Sigla = d.ManifSigla;
    dati.OffertaPerLinea = d.ManifOffertaPerLinea;
    dati.ClientiDiversiPerLinea = d.ManifClientiDiversi;
    // The dialog's rows are numbered from 1, so a count of 3 reads rows 1, 2 and 3. A count of 0
    // or -1 gives a fair without companies.
    for (int i = 1; i <= d.UserDataCount; ++i) {
        AziendaManifestazione v;
        v.codice = d.AziendaManifestazioneCodice(i);
        v.linea = d.AziendaManifestazioneLinea(i);
        v.collezione = d.AziendaManifestazioneCollezione(i);
        v.descrizione = d.AziendaManifestazioneDescrizione(i);
        dati.voci.push_back(v);
    }
    return dati;
}

}  // namespace

frmConfigurazione::frmConfigurazione(QWidget* parent) : QDialog(parent) {
    setObjectName(kFinestra);
    auto* radice = new QHBoxLayout(this);
    radice->setContentsMargins(0, 0, 0, 0);
    radice->setSpacing(0);

    // Left strip with the three side buttons: a picture with its name under it.
    lblLeft = new QFrame(this);
    lblLeft->setObjectName(QStringLiteral("lblLeft"));
    lblLeft->setFrameShape(QFrame::StyledPanel);
    auto* laterale = new QVBoxLayout(lblLeft);
    // The position in this array is the index passed to lblFunz_Click: 0 opens the fairs, 1 the
    // parameters, 2 closes the window. Reordering the entries means changing that switch too.
    const std::array<std::pair<const char*, QStyle::StandardPixmap>, 3> laterali{{
        {"Manifestazioni", QStyle::SP_FileDialogListView},
        {"Parametri delle aziende", QStyle::SP_FileDialogDetailedView},
        {"Chiudi la finestra", QStyle::SP_DialogCloseButton},
    }};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(lblLeft);
        b->setObjectName(frame::NomeElemento(QStringLiteral("lblFunz"), i));
        const QString nome = QString::fromUtf8(laterali[i].first);
        b->setAccessibleName(nome);
        b->setToolTip(nome);
        b->setIcon(style()->standardIcon(laterali[i].second));
        b->setIconSize(QSize(40, 40));
        b->setText(nome);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::StrongFocus);
        // i is captured by value, because the loop variable is gone by the time the button is
        // clicked.
        connect(b, &QToolButton::clicked, this, [this, i] { lblFunz_Click(i); });
        laterale->addWidget(b);
        lblFunz[i] = b;
    }
    laterale->addStretch(1);
    radice->addWidget(lblLeft);

    auto* destra = new QVBoxLayout();
    auto* testata = new QHBoxLayout();
    lblTop1 = new QLabel(this);
    lblTop1->setObjectName(QStringLiteral("lblTop1"));
    lblTop1->setMinimumHeight(48);
    // The banner gives way, so the active fair's caption beside it shows whole.
    lblTop1->setMinimumWidth(1);
    lblTop1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    testata->addWidget(lblTop1, 1);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    testata->addWidget(imgLogo);
    lblManifestazioneAttiva = new QLabel(this);
    lblManifestazioneAttiva->setObjectName(QStringLiteral("lblManifestazioneAttiva"));
    QFont arial(QStringLiteral("Arial"));
    arial.setBold(true);
    lblManifestazioneAttiva->setFont(arial);
    lblManifestazioneAttiva->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblManifestazioneAttiva->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    lblManifestazioneAttiva->setContentsMargins(0, 0, 10, 0);
    testata->addWidget(lblManifestazioneAttiva);
    destra->addLayout(testata);
    lblTop = new QFrame(this);
    lblTop->setObjectName(QStringLiteral("lblTop"));
    lblTop->setFrameShape(QFrame::HLine);
    destra->addWidget(lblTop);

    // Fairs panel.
    PicFunz[0] = new QWidget(this);
    PicFunz[0]->setObjectName(frame::NomeElemento(QStringLiteral("PicFunz"), 0));
    auto* fiere = new QVBoxLayout(PicFunz[0]);
    ListView1 = new QListWidget(PicFunz[0]);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setMovement(QListView::Static);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setWrapping(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list must keep the order in which it is filled, newest fair first.
    // RipristinaManifestazioneAttiva relies on this when it takes the last row as the earliest
    // fair.
    ListView1->setSortingEnabled(false);
    lblElenco = frame::Etichetta(PicFunz[0], QStringLiteral("lblElenco"),
                                 QStringLiteral("Manifestazioni Presenti nel Sistema"), ListView1);
    fiere->addWidget(lblElenco);
    fiere->addWidget(ListView1, 1);
    auto* comandi = new QHBoxLayout();
    Command5 = frame::Pulsante(PicFunz[0], QStringLiteral("Command5"), QStringLiteral("Modifica"));
    Command7 = frame::Pulsante(PicFunz[0], QStringLiteral("Command7"), QStringLiteral("Aggiungi"));
    Command1 = frame::Pulsante(PicFunz[0], QStringLiteral("Command1"),
                               QStringLiteral("Attivazione  Manifestazione"));
    Command11 = frame::Pulsante(PicFunz[0], QStringLiteral("Command11"), QStringLiteral("Chiudi"));
    comandi->addWidget(Command5);
    comandi->addWidget(Command7);
    comandi->addWidget(Command1);
    comandi->addStretch(1);
    comandi->addWidget(Command11);
    fiere->addLayout(comandi);
    auto* nascosti = new QHBoxLayout();
    Command10 = frame::Pulsante(PicFunz[0], QStringLiteral("Command10"), QStringLiteral("Elimina"));
    Command2 = frame::Pulsante(PicFunz[0], QStringLiteral("Command2"), QStringLiteral("Archiviazione"));
    Command3 = frame::Pulsante(PicFunz[0], QStringLiteral("Command3"), QStringLiteral("Ripristino"));
    for (QPushButton* b : {Command10, Command2, Command3}) {
        nascosti->addWidget(b);
        b->setVisible(false);
    }
    // The archive and the restore of a closed fair are reached from here.
    Command2->setVisible(true);
    Command3->setVisible(true);
    // Whether the archive and restore windows are registered is read once, here. A registration
    // made after this window is built does not enable its buttons.
    Command2->setEnabled(setup::FinestraParametriRegistrata(setup::FinestraParametri::ArchiviazioneManifestazione));
    Command3->setEnabled(setup::FinestraParametriRegistrata(setup::FinestraParametri::RipristinoManifestazione));
    nascosti->addStretch(1);
    fiere->addLayout(nascosti);
    // Editing and activating need a chosen fair, so both buttons start disabled and
    // ListView1_Click enables them.
    Command5->setEnabled(false);
    Command1->setEnabled(false);
    destra->addWidget(PicFunz[0], 1);

    // Parameters panel.
    PicFunz[1] = new QWidget(this);
    PicFunz[1]->setObjectName(frame::NomeElemento(QStringLiteral("PicFunz"), 1));
    auto* parametri = new QGridLayout(PicFunz[1]);
    cmbManifestazione = new QComboBox(PicFunz[1]);
    cmbManifestazione->setObjectName(QStringLiteral("cmbManifestazione"));
    cmbManifestazione->setMinimumWidth(360);
    lblManifestazione = frame::Etichetta(PicFunz[1], QStringLiteral("lblManifestazione"),
                                         QStringLiteral("Manifestazione"), cmbManifestazione);
    cmbAziende = new QComboBox(PicFunz[1]);
    cmbAziende->setObjectName(QStringLiteral("cmbAziende"));
    lblAzienda =
        frame::Etichetta(PicFunz[1], QStringLiteral("lblAzienda"), QStringLiteral("Azienda"), cmbAziende);
    parametri->addWidget(lblManifestazione, 0, 0);
    parametri->addWidget(cmbManifestazione, 0, 1, 1, 2);
    parametri->addWidget(lblAzienda, 1, 0);
    parametri->addWidget(cmbAziende, 1, 1, 1, 2);
    Picture1 =
        Riquadro(QStringLiteral("Picture1"), QStringLiteral("Numerazione Offerte e Impostazione Controlli"),
                 QStyle::SP_FileDialogContentsView, PicFunz[1]);
    Picture2 = Riquadro(QStringLiteral("Picture2"), QStringLiteral("Parametri di Stampa"),
                        QStyle::SP_FileDialogInfoView, PicFunz[1]);
    parametri->addWidget(Picture1, 2, 1);
    parametri->addWidget(Picture2, 2, 2);
    Command12 = frame::Pulsante(PicFunz[1], QStringLiteral("Command12"), QStringLiteral("Chiudi"));
    // Enter presses the button that has the focus in this window.
    for (QPushButton* b : {Command5, Command7, Command1, Command11, Command10, Command2, Command3, Command12})
        b->setAutoDefault(true);
    parametri->addWidget(Command12, 3, 2, Qt::AlignRight);
    parametri->setRowStretch(4, 1);
    destra->addWidget(PicFunz[1], 1);
    destra->addStretch(0);
    radice->addLayout(destra, 1);
    PicFunz[0]->setVisible(false);
    PicFunz[1]->setVisible(false);
    // While a panel is open the menu answers no click: it shows so.
    frame::MenuSpentoConIPannelli(lblLeft, {PicFunz[0], PicFunz[1]});

    // Two signals lead to the same handler. Moving with the keyboard changes the selection without
    // a click, while clicking the row already selected changes nothing but must still turn the
    // buttons back on after a cancelled edit. A click on a new row runs the handler twice, with
    // the same result as once.
    connect(ListView1, &QListWidget::itemClicked, this, [this] { ListView1_Click(); });
    connect(ListView1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!caricamento_ && !ListView1->selectedItems().isEmpty()) ListView1_Click();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        setup::ApriFinestraParametri(setup::FinestraParametri::ArchiviazioneManifestazione, this);
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        setup::ApriFinestraParametri(setup::FinestraParametri::RipristinoManifestazione, this);
    });
    // Clearing the combo and adding its first entry both move the current index and emit this
    // signal. Without the flag the companies would be loaded while the fairs are still being
    // filled in.
    connect(cmbManifestazione, &QComboBox::currentIndexChanged, this, [this] {
        if (!caricamento_) cmbManifestazione_Click();
    });
    connect(cmbAziende, &QComboBox::currentIndexChanged, this, [this] {
        if (!caricamento_) cmbAziende_Click();
    });
    connect(Picture1, &QToolButton::clicked, this, [this] { Picture1_Click(); });
    connect(Picture2, &QToolButton::clicked, this, [this] { Picture2_Click(); });
    resize(900, 640);

    // These two come last because they write to labels, buttons and panels that must already
    // exist.
    Form_Initialize();
    Form_Load();
}

// The window is created on the stack by the functions that open it, so this runs as soon as the
// modal call has ended, however the window was closed.
frmConfigurazione::~frmConfigurazione() {
    // The parameter windows may have left another company's values in the shared objects: the
    // program goes on with those of its own company in the active fair.
    ManifestazioneSelezionata.reset();
    // The shared objects are emptied before the reload, so that nothing set for another company
    // survives if the reload fails or is skipped.
    gParametriGenerali = ParametriGenerali();
    gParametriStampa = ParametriStampa();
    gMastri.reset();
    // The reload needs the application object, so it is skipped when that no longer exists. It
    // goes through Passo because an exception escaping from a destructor would end the program.
    if (gApplicazione.Esiste())
        Passo(QStringLiteral("Form_Terminate"), [] { ModuleMain::CaricaParametri(); });
}

void frmConfigurazione::Form_Initialize() {
    Passo(QStringLiteral("Form_Initialize"), [&] {
        // Either condition is enough to show the mobile name in the logo's tooltip.
        const bool mobile = gTipoImportazione == 2 || gIOSDevice;
        // When the registry holds no version, the tooltip simply ends after the word "Version".
        const QString versione =
            Registry::LeggiRegistro(Registry::HKEY_USERS,
                                    QStringLiteral(".DEFAULT\\Software\\Vorandel\\Orvelpro\\Main"),
                                    QStringLiteral("Version"))
                .value_or(QString());
        imgLogo->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(40, 40));
        const QString nome =
            (mobile ? QStringLiteral("ORVEL MOBILE - Version ") : QStringLiteral("ORVELPRO - Version ")) +
            versione;
        imgLogo->setToolTip(nome);
        imgLogo->setAccessibleName(nome);
    });
    AggiornaPulsantiLaterali();
    // A separate step from the one above: if the registry or the logo fails, the companies are
    // still loaded, and if the companies fail, the caption below is still set.
    Passo(QStringLiteral("Form_Initialize"), [] { gApplicazione->Aziende().CaricaAziende(); });
    lblManifestazioneAttiva->clear();
    const QString titolo = ModuleMain::Traduci(QStringLiteral("Manifestazione Attiva:")).trimmed();
    const auto attiva = model::FieraAttiva();
    // Two lines of text: the translated title, then the active fair's description, or the
    // translated "Da definire" when no fair is active.
    lblManifestazioneAttiva->setText(
        titolo + QLatin1Char('\n') +
        (attiva ? attiva->descrizione : ModuleMain::Traduci(QStringLiteral("Da definire")).trimmed()));
}

void frmConfigurazione::Form_Load() {
    // Comes first, since the trimming below has to work on the captions as translated.
    Passo(QStringLiteral("Form_Load"), [&] { ModuleMain::ImpostaForm(this); });
    // Translation pads captions with blanks.
    Command1->setText(Command1->text().trimmed());
    lblAzienda->setText(lblAzienda->text().trimmed());
    lblManifestazione->setText(lblManifestazione->text().trimmed());
    Passo(QStringLiteral("Form_Load"), [&] {
        QWidget* menu = MenuPrincipale();
        if (!menu) return;
        // The key is the user's language number followed by the word, so language 1 looks for
        // "1CONFIGURAZIONE". A language without its own picture falls through to the drawn banner.
        const QString chiave = QString::number(gLinguaUtente) + QStringLiteral("CONFIGURAZIONE");
        for (auto* lista : menu->findChildren<frame::ImageList*>(QStringLiteral("ImageListBarra")))
            if (lista->contains(chiave)) lblTop1->setPixmap(lista->picture(chiave));
    });
    // Without the menu's pictures the window still carries its banner, as the system window does.
    if (lblTop1->pixmap().isNull()) {
        const QString titolo = ModuleMain::Traduci(QStringLiteral("Manifestazioni")).trimmed();
        QPixmap banner(480, 48);
        banner.fill(QColor(60, 32, 24));
        QPainter pittore(&banner);
        pittore.setPen(Qt::white);
        QFont carattere = font();
        carattere.setBold(true);
        carattere.setPointSize(16);
        pittore.setFont(carattere);
        pittore.drawText(banner.rect().adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, titolo);
        // Painting is finished before the pixmap is handed to the label, so the label receives the
        // completed picture.
        pittore.end();
        lblTop1->setPixmap(banner);
        lblTop1->setAccessibleName(titolo);
    }
    ShowDocument();
    // The maximized flag is added to the present state, so other state flags are kept.
    setWindowState(windowState() | Qt::WindowMaximized);
    const QWidget* menu = MenuPrincipale();
    setWindowTitle(menu && !menu->windowTitle().isEmpty() ? menu->windowTitle() : frame::TitoloProgramma());
}

// Reads the settings file again and then copies its values into the globals; the copy must follow
// the load, or it would spread the old values. Closing either panel also comes through here, which
// brings the side bar up to date.
void frmConfigurazione::ShowDocument() {
    Passo(QStringLiteral("ShowDocument"), [] {
        FileINI& ini = gApplicazione->FileINI();
        ini.Load();
        frame::CopiaImpostazioniNeiGlobali(ini);
    });
    AggiornaPulsantiLaterali();
}

// Restricted mode switches off the whole side bar. Otherwise just the parameters button is
// touched, because parameters need at least one fair, while the fairs button must stay usable to
// add the first one.
void frmConfigurazione::AggiornaPulsantiLaterali() {
    if (ristretta_) {
        for (QToolButton* b : lblFunz) b->setEnabled(false);
        return;
    }
    // Starts as false, so if the fairs cannot be counted the parameters button is disabled.
    bool fiere = false;
    Passo(QStringLiteral("ShowDocument"), [&] { fiere = gApplicazione->Manifestazioni().Count() > 0; });
    lblFunz[1]->setEnabled(fiere);
}

bool frmConfigurazione::PannelloAperto() const {
    // isHidden looks at the panel's own flag. isVisible would also be false while the window
    // itself is not yet shown, as when RipristinaManifestazioneAttiva opens the fairs panel before
    // running the dialog.
    return !PicFunz[0]->isHidden() || !PicFunz[1]->isHidden();
}

std::optional<int> frmConfigurazione::CodiceSelezionato() const {
    const auto scelti = ListView1->selectedItems();
    if (scelti.isEmpty()) return std::nullopt;
    // Reads back the code that CaricaListaManifestazioni stored in the item. The row number would
    // not do, because the list runs in the opposite order to the collection.
    return scelti.first()->data(RuoloCodice).toInt();
}

// ---------------------------------------------------------------- lists

void frmConfigurazione::CaricaListaManifestazioni() {
    const auto attiva = model::FieraAttiva();
    const int codiceAttiva = attiva ? attiva->codice : 0;
    // Held until the selection has been cleared below, so that emptying and refilling the list
    // does not run ListView1_Click.
    caricamento_ = true;
    ListView1->clear();
    Passo(QStringLiteral("CaricaListaManifestazioni"), [&] {
        Manifestazioni& fiere = gApplicazione->Manifestazioni();
        // The collection is oldest first: the list shows the newest first.
        for (int i = fiere.Count(); i >= 1; --i) {
            const auto f = fiere.Item(i);
            // Testing attiva as well as the code matters: with no active fair codiceAttiva is 0,
            // and the code alone could then match a fair numbered 0.
            const bool attivaQui = attiva && f->codice == codiceAttiva;
            // Passing the list as parent appends the item and gives the list ownership, so nothing
            // here deletes it.
            auto* item = new QListWidgetItem(
                style()->standardIcon(attivaQui ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon),
                f->descrizione, ListView1);
            item->setData(RuoloCodice, f->codice);
            item->setData(RuoloImmagine, attivaQui ? 3 : 1);
            item->setToolTip(f->descrizione + QLatin1Char(' ') +
                             ModuloManifestazioni::DataMostrata(f->DataInizio));
            if (attivaQui)
                item->setData(Qt::AccessibleDescriptionRole, QStringLiteral("Manifestazione attiva"));
        }
    });
    // After a rebuild no fair is selected, so the user has to pick one before a command acts on
    // it.
    ListView1->setCurrentItem(nullptr);
    caricamento_ = false;
}

void frmConfigurazione::CaricaComboManifestazioni() {
    caricamento_ = true;
    cmbAziende->clear();
    cmbAziende->setEnabled(false);
    cmbManifestazione->clear();
    int scelta = -1;
    Passo(QStringLiteral("CaricaComboManifestazioni"), [&] {
        const auto attiva = model::FieraAttiva();
        Manifestazioni& fiere = gApplicazione->Manifestazioni();
        for (int i = fiere.Count(); i >= 1; --i) {
            const auto f = fiere.Item(i);
            // The count taken before adding is the index the new entry will get: with three
            // entries present, the active fair becomes index 3.
            if (attiva && f->codice == attiva->codice) scelta = cmbManifestazione->count();
            cmbManifestazione->addItem(
                f->descrizione + QLatin1Char(' ') + ModuloManifestazioni::DataMostrata(f->DataInizio),
                f->codice);
        }
    });
    // Adding the first entry has already made index 0 current, while signals were silenced. Going
    // back to -1 makes the next setCurrentIndex a real change, even to 0; without it the signal
    // would not fire and the companies would not be loaded.
    cmbManifestazione->setCurrentIndex(-1);
    caricamento_ = false;
    if (cmbManifestazione->count() > 0) cmbManifestazione->setCurrentIndex(scelta >= 0 ? scelta : 0);
    // Needed for the case with no fairs, where cmbManifestazione_Click does not run and the two
    // picture buttons would keep their earlier state.
    AggiornaRiquadri();
}

void frmConfigurazione::cmbManifestazione_Click() {
    if (cmbManifestazione->currentIndex() < 0) return;
    caricamento_ = true;
    cmbAziende->clear();
    cmbAziende->setEnabled(true);
    Passo(QStringLiteral("cmbManifestazione_Click"), [&] {
        const int codice = cmbManifestazione->currentData().toInt();
        // The chosen fair goes into shared globals, together with its code, rather than into
        // members of this window.
        ManifestazioneSelezionata = gApplicazione->Manifestazioni().Item(Manifestazioni::Chiave(codice));
        CodiceManifestazioneSelezionata = codice;
        // Leaves just this step. The company combo stays empty, and AggiornaRiquadri below then
        // disables the two picture buttons.
        if (!ManifestazioneSelezionata) return;
        // A company taking part with several lines or collections is listed once.
        for (const auto& voce : ManifestazioneSelezionata->AziendeManifestazione()) {
            const int azienda = voce->codice.trimmed().toInt();
            // The comparison is on the number, so "03" and " 3" count as the same company and the
            // second entry is skipped.
            if (cmbAziende->findData(azienda) >= 0) continue;
            const auto a = gApplicazione->Aziende().Item(DueCifre(azienda));
            // A company no longer in the archive is still listed, with its bare code in place of
            // the name.
            cmbAziende->addItem(a ? a->ragioneSociale : voce->codice.trimmed(), azienda);
        }
    });
    // Same device as in CaricaComboManifestazioni: from -1, choosing index 0 is a change, so
    // cmbAziende_Click runs for the first company too.
    cmbAziende->setCurrentIndex(-1);
    caricamento_ = false;
    if (cmbAziende->count() > 0) cmbAziende->setCurrentIndex(0);
    AggiornaRiquadri();
}

void frmConfigurazione::cmbAziende_Click() {
    const int i = cmbAziende->currentIndex();
    if (i < 0) return;
    gRagioneSocialeSelezionata = cmbAziende->itemText(i);
    // Stored with two digits, so company 3 becomes "03". With no company chosen the function
    // returns earlier and the globals keep their last value.
    gAziendaSelezionata = DueCifre(cmbAziende->itemData(i).toInt());
}

void frmConfigurazione::AggiornaRiquadri() {
    // Without a company of the chosen fair there is nothing to set.
    const bool azienda = cmbAziende->currentIndex() >= 0;
    Picture1->setEnabled(azienda);
    Picture2->setEnabled(azienda);
}

// ---------------------------------------------------------------- commands

void frmConfigurazione::ListView1_Click() {
    if (!CodiceSelezionato()) return;
    Command1->setEnabled(true);
    // Editing is offered when a fair is already active and the window is not restricted. In the
    // other case the user can activate the chosen fair or close the panel.
    if (!ristretta_ && gApplicazione->IsManifestazioneAttiva())
        Command5->setEnabled(true);
    else
        Command11->setEnabled(true);
}

void frmConfigurazione::lblFunz_Click(int indice) {
    // Ensures that at most one panel is open, and that in restricted mode the side bar cannot be
    // used to leave the fairs panel.
    if (ristretta_ || PannelloAperto()) return;
    platform::Clock::instance().processEvents();
    switch (indice) {
        case 0:
            // The list is filled while its panel is still hidden, so the panel appears complete.
            // The same order is used for the combos below.
            CaricaListaManifestazioni();
            PicFunz[0]->setVisible(true);
            break;
        case 1:
            CaricaComboManifestazioni();
            PicFunz[1]->setVisible(true);
            break;
        default:
            reject();
            return;
    }
    platform::Clock::instance().processEvents();
}

void frmConfigurazione::Command11_Click() {
    PicFunz[0]->setVisible(false);
    ShowDocument();
    // Without an active fair, closing the panel closes the whole window as rejected. With one, the
    // user returns to the side bar.
    if (!gApplicazione->IsManifestazioneAttiva()) reject();
}

void frmConfigurazione::Command12_Click() {
    PicFunz[1]->setVisible(false);
    ShowDocument();
}

void frmConfigurazione::Picture1_Click() {
    // Just the owner is passed: the fair and the company chosen in the combos are already in the
    // shared globals at this point.
    Passo(QStringLiteral("Picture1_Click"), [&] { frmParametri::Mostra(this); });
}

void frmConfigurazione::Picture2_Click() {
    Passo(QStringLiteral("Picture2_Click"), [&] { frmOptStampa::Mostra(this); });
}

void frmConfigurazione::Command1_Click() {
    const auto codice = CodiceSelezionato();
    if (!codice) return;
    // Must be read before the activation, which changes the answer; it decides below whether the
    // window closes.
    const bool eraAttiva = gApplicazione->IsManifestazioneAttiva();
    // The buttons' states are remembered because they differ by mode: in restricted mode Command5
    // is off and has to come back as off after a refusal.
    const bool modifica = Command5->isEnabled();
    const bool attivazione = Command1->isEnabled();
    Command5->setEnabled(false);
    Command1->setEnabled(false);

    // Declared outside the block so that the wait window created inside the callback lives on
    // until the activation has returned.
    std::unique_ptr<frmAttesa> attesa;
    ModuloManifestazioni::EsitoAttivazione esito;
    {
        Clessidra clessidra;
        // The wait window appears when AttivaManifestazione calls back, not at the click, so an
        // attempt that ends before the callback shows none. Pending events are processed at once
        // so that the window is painted before the work goes on.
        esito = ModuloManifestazioni::AttivaManifestazione(*codice, [&] {
            Passo(QStringLiteral("Command1_Click"), [&] {
                attesa = std::make_unique<frmAttesa>(this);
                attesa->Mostra();
                platform::Clock::instance().processEvents();
            });
        });
    }
    // Closed before the outcome is handled, so it is gone when this window closes or redraws its
    // list. The pointer is null if the callback did not run.
    if (attesa) attesa->close();
    attesa.reset();

    using E = ModuloManifestazioni::EsitoAttivazione;
    switch (esito) {
        case E::DatabaseInUso:
        case E::AttivazioneImpossibile:
            // Refused before anything changed: the buttons stay as they were.
            Command5->setEnabled(modifica);
            Command1->setEnabled(attivazione);
            break;
        case E::Attivata:
            if (const auto attiva = model::FieraAttiva()) lblManifestazioneAttiva->setText(attiva->descrizione);
            CaricaListaManifestazioni();
            AggiornaPulsantiLaterali();
            // When no fair was active before, choosing one was what the window was needed for, so
            // it closes as accepted. When one fair just replaced another, the window stays open.
            if (!eraAttiva) accept();
            break;
        case E::ProgrammaTerminato:
            reject();
            break;
        // Other outcomes leave both buttons off. Clicking a fair in the list turns the activation
        // button on again.
        default:
            break;
    }
}

void frmConfigurazione::Command7_Click() {
    Command5->setEnabled(false);
    Command1->setEnabled(false);
    frmManifestazione dialogo(this);
    // Set before Form_Load, as in Command5_Click, so the dialog already knows whether it is for a
    // new fair when it loads.
    dialogo.ManifNuova = true;
    dialogo.Form_Load();
    ModuloFinestre::EseguiModale(dialogo);
    // An empty description means there is nothing to save, and the list is left untouched.
    if (dialogo.ManifDescrizione.isEmpty()) return;

    ModuloManifestazioni::RisultatoAggiunta risultato;
    {
        Clessidra clessidra;
        risultato = ModuloManifestazioni::AggiungiManifestazione(DatiDalDialogo(dialogo));
    }
    if (risultato.esito != ModuloManifestazioni::EsitoAggiunta::Aggiunta) return;
    if (const auto attiva = model::FieraAttiva()) lblManifestazioneAttiva->setText(attiva->descrizione);
    CaricaListaManifestazioni();
    AggiornaPulsantiLaterali();
}

void frmConfigurazione::Command5_Click() {
    const auto codice = CodiceSelezionato();
    if (!codice) return;
    Command5->setEnabled(false);
    Command1->setEnabled(false);
    const auto fiera = gApplicazione->Manifestazioni().Item(Manifestazioni::Chiave(*codice));
    // The fair may be missing from the collection although its row is still shown; the edit then
    // stops before the dialog is created.
    if (!fiera) return;

    frmManifestazione dialogo(this);
    {
        Clessidra clessidra;
        dialogo.ManifDescrizione = fiera->descrizione;
        dialogo.ManifDataInizio = GiornoMeseAnno(fiera->DataInizio);
        dialogo.ManifScadenza = GiornoMeseAnno(fiera->scadenza);
        dialogo.ManifSigla = fiera->Sigla;
        dialogo.ManifOffertaPerLinea = fiera->OffertaPerLinea;
        dialogo.ManifClientiDiversi = fiera->ClientiDiversiPerLinea;
        dialogo.ManifNuova = false;
        dialogo.Form_Load();
        for (const auto& voce : fiera->AziendeManifestazione()) {
            // A company or line no longer there leaves its name empty.
            QString ragioneSociale, descrizioneLinea;
            if (const auto azienda = gApplicazione->Aziende().Item(voce->codice.trimmed())) {
                ragioneSociale = azienda->ragioneSociale;
                if (const auto linea = azienda->Linee().Item(voce->linea.trimmed()))
                    descrizioneLinea = linea->descrizione;
            }
            dialogo.AggiungiRiga(voce->codice, ragioneSociale, voce->linea, descrizioneLinea,
                                 voce->collezione, voce->descrizione);
        }
        // Set after the rows have been added and before the dialog runs. If it were still -1
        // afterwards, DatiDalDialogo would read no rows.
        dialogo.UserDataCount = -1;
    }
    ModuloFinestre::EseguiModale(dialogo);
    // The description was filled in above, so an empty one here means that it was cleared while
    // the dialog was open, and the stored fair is not changed.
    if (dialogo.ManifDescrizione.isEmpty()) return;
    {
        Clessidra clessidra;
        ModuloManifestazioni::ModificaManifestazione(*codice, DatiDalDialogo(dialogo));
    }
    // The side bar needs no refresh here, because editing does not change the number of fairs.
    CaricaListaManifestazioni();
}

void frmConfigurazione::Command10_Click() {
    const auto codice = CodiceSelezionato();
    if (!codice) return;
    // The list is rebuilt only when the fair was really deleted. The side bar follows, since
    // removing the last fair must turn the parameters button off.
    if (ModuloManifestazioni::EliminaManifestazione(*codice) !=
        ModuloManifestazioni::EsitoEliminazione::Eliminata)
        return;
    CaricaListaManifestazioni();
    AggiornaPulsantiLaterali();
}

void frmConfigurazione::CopioParametri() {
    // Does nothing when no fair is active.
    if (const auto attiva = model::FieraAttiva()) ModuloManifestazioni::CopioParametri(attiva->codice);
}

// ---------------------------------------------------------------- restricted mode

QString frmConfigurazione::RipristinaManifestazioneAttiva() {
    bool fiere = false;
    Passo(QStringLiteral("RipristinaManifestazioneAttiva"),
          [&] { fiere = gApplicazione->Manifestazioni().Count() > 0; });
    // With no fairs there is nothing to activate, so the window is not shown. The returned string
    // is empty on this path and at the end alike.
    if (!fiere) return {};
    // Must be set before the next call, which reads it to switch off the side bar.
    ristretta_ = true;
    AggiornaPulsantiLaterali();
    PicFunz[0]->setVisible(false);
    PicFunz[1]->setVisible(false);
    CaricaListaManifestazioni();
    PicFunz[0]->setVisible(true);
    // The last entry is the fair with the earliest start date.
    if (ListView1->count() > 0) {
        caricamento_ = true;
        // With five fairs this selects row 4. The flag keeps ListView1_Click from running, as the
        // buttons are set explicitly just below.
        ListView1->setCurrentRow(ListView1->count() - 1);
        caricamento_ = false;
    }
    Command5->setEnabled(false);
    Command7->setEnabled(false);
    Command10->setEnabled(false);
    // Enabled by hand because the handler that normally does it was silenced; the row selected
    // above gives Command1_Click its code.
    Command1->setEnabled(true);
    Command11->setEnabled(true);
    platform::Clock::instance().processEvents();
    ModuloFinestre::EseguiModale(*this);
    return {};
}

namespace setup {

// Connects this window to the main menu in two ways: the normal entry, opened over its owner, and
// the restricted form for choosing an active fair, which has no owner. In both the window lives on
// the stack, so its destructor reloads the program's parameters before control returns to the
// menu.
void RegistraFinestraManifestazioni() {
    frmMENU::RegistraFinestra(frmMENU::Manifestazioni, [](QWidget* proprietario) {
        frmConfigurazione finestra(proprietario);
        ModuloFinestre::EseguiModale(finestra);
    });
    frmMENU::RegistraRipristinoManifestazione([] {
        frmConfigurazione finestra;
        finestra.RipristinaManifestazioneAttiva();
    });
}

}  // namespace setup
