/*
 * Runs one zip or unzip synchronously inside a modal dialog. A timer armed by the constructor
 * launches ZIPfiles or UnZIPfiles according to ModuleZip::ZipAction, and these hand the archive
 * and item paths to backup::ArchivioZip with two progress callbacks. Each callback updates its
 * display, lets pending events run and answers with the flag the Cancel button sets, which is how
 * a click reaches the running work. Both runs end in Esito, which stores the code in Response,
 * reports a failure and closes the dialog.
 */
#include "backup/DYNAZIPFORM1.h"

#include "base/Traduzione.h"
#include "backup/ModuleZip.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kModulo = QStringLiteral("DYNAZIPFORM1");
}

StatoZip::StatoZip(const QString& nome, QWidget* parent) : QWidget(parent) {
    setObjectName(nome);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    testo_ = new QLabel(this);
    testo_->setObjectName(nome + QStringLiteral("Testo"));
    testo_->setMinimumWidth(420);
    barra_ = new QProgressBar(this);
    barra_->setObjectName(nome + QStringLiteral("Barra"));
    barra_->setRange(0, 100);
    barra_->setValue(0);
    // The two bars look alike, so assistive tools tell them apart by this name; an object name
    // other than MajorStatusCtrl gets the per-file wording.
    barra_->setAccessibleName(nome == QLatin1String("MajorStatusCtrl") ? QStringLiteral("Avanzamento generale")
                                                                      : QStringLiteral("Avanzamento del file"));
    l->addWidget(testo_);
    l->addWidget(barra_);
}

QString StatoZip::Testo() const { return testo_->text(); }
int StatoZip::Valore() const { return barra_->value(); }

// The counter follows changes, not calls: a report repeating the shown text and value adds
// nothing, one that changes both adds 2.
void StatoZip::Imposta(const QString& testo, int valore) {
    if (testo != testo_->text()) {
        testo_->setText(testo);
        ++scritture_;
    }
    if (valore != barra_->value()) {
        // QProgressBar ignores a value outside its range, so 130 is clamped to 100 instead of
        // leaving the bar where it was.
        barra_->setValue(qBound(0, valore, 100));
        ++scritture_;
    }
}

DYNAZIPFORM1::DYNAZIPFORM1(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("DYNAZIPFORM1"));
    setWindowTitle(QStringLiteral("Zip"));
    setModal(true);
    auto* l = new QVBoxLayout(this);
    MajorStatusCtrl = new StatoZip(QStringLiteral("MajorStatusCtrl"), this);
    MinorStatusCtrl = new StatoZip(QStringLiteral("MinorStatusCtrl"), this);
    IDC_CANCEL = frame::Pulsante(this, QStringLiteral("IDC_CANCEL"), QStringLiteral("Cancel"));
    IDC_CANCEL->setToolTip(QStringLiteral("Stop the operation"));
    l->addWidget(MajorStatusCtrl);
    l->addWidget(MinorStatusCtrl);
    l->addWidget(IDC_CANCEL, 0, Qt::AlignHCenter);
    connect(IDC_CANCEL, &QPushButton::clicked, this, [this] { IDC_CANCEL_Click(); });

    InitErrorStrings();
    // Read before the timer starts, because Timer1_Timer measures the wait from this reading and
    // not from the tick itself.
    caricato_ = platform::Clock::instance().tickCount();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer repeats, so a tick that comes too early by the clock is simply dropped and the
    // next one tries again.
    Timer1->setInterval(kAttesaMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();
}

// The code is the index, and codes not listed keep an empty text. A listed code must stay below
// kCodici (52), as operator[] checks no bounds; the highest are 21 for zip and 50 for unzip.
void DYNAZIPFORM1::InitErrorStrings() {
    erroriZip_.fill(QString());
    erroriUnzip_.fill(QString());
    const std::pair<int, const char*> zip[] = {
        {1, "Busy, can't enter now"},
        {2, "Unexpected end of zip file"},
        {3, "Zip file structure invalid"},
        {4, "Out of memory"},
        {5, "Internal logic error"},
        {6, "Entry too big to split"},
        {7, "Invalid comment format"},
        {8, "Zip file invalid or insufficient memory"},
        {9, "Application cancelled operation"},
        {10, "Temporary file failure"},
        {11, "Input file read failure"},
        {12, "Nothing to do!"},
        {13, "Missing or empty zip file"},
        {14, "Output file write failure, possible disk full"},
        {15, "Could not create output file"},
        {16, "Invalid control parameters"},
        {17, "Could not complete operation"},
        {18, "File not found or no read permission"},
        {19, "Media Error"},
        {20, "Invalid Multi-Volume control parameters"},
        {21, "Improper usage of Multi-Volume Zip file"},
    };
    for (const auto& [c, t] : zip) erroriZip_[static_cast<size_t>(c)] = QString::fromLatin1(t);
    // The same number can differ between the tables: 9 is a cancel when zipping but a missing file
    // when unzipping, so Esito must be given the table of the action that ran.
    const std::pair<int, const char*> unzip[] = {
        {2, "Unexpected end of zip file"},
        {3, "Zip file structure invalid"},
        {4, "Out of memory"},
        {5, "Out of memory"},
        {9, "File not found"},
        {11, "No files to test, UNZIP_EXTRACT, etc."},
        {25, "Index out of bounds"},
        {28, "Error creating output file"},
        {29, "Error opening archive"},
        {39, "Bad CRC"},
        {40, "Application cancelled operation"},
        {41, "File skipped, encrypted"},
        {42, "File skipped, unknown compression method"},
        {44, "Bad or missing decrypt code"},
        {45, "Busy, can't enter now"},
        {46, "Can't UNZIP_EXTRACT a Volume ID item"},
        {47, "Command syntax error"},
        {48, "Operation cancelled"},
        {49, "Operation skipped"},
        {50, "Disk full"},
    };
    for (const auto& [c, t] : unzip) erroriUnzip_[static_cast<size_t>(c)] = QString::fromLatin1(t);
}

void DYNAZIPFORM1::Timer1_Timer() {
    if (avviato_) return;
    // With loading at 1000, a tick at 1150 returns here and one at 1200 goes on.
    if (platform::Clock::instance().tickCount() - caricato_ < kAttesaMs) return;
    // Any other action runs nothing and leaves the window open, as the callers never ask it.
    if (ModuleZip::ZipAction != QLatin1String("ADD") && ModuleZip::ZipAction != QLatin1String("EXT")) {
        Timer1->stop();
        avviato_ = true;
        return;
    }
    Timer1->stop();
    // Set before events are processed, so a tick delivered during that pass or during the work
    // meets the guard at the top and cannot start a second run.
    avviato_ = true;
    platform::Clock::instance().processEvents();
    if (ModuleZip::ZipAction == QLatin1String("ADD"))
        ZIPfiles();
    else
        UnZIPfiles();
}

void DYNAZIPFORM1::EventiInSospeso() {
    // Often enough for the Cancel button to be seen, seldom enough to cost nothing.
    auto& clock = platform::Clock::instance();
    const qint64 ora = clock.tickCount();
    // After a pass at 1000, a report at 1049 returns and one at 1050 processes events again.
    if (ora - ultimiEventi_ < 50) return;
    ultimiEventi_ = ora;
    clock.processEvents();
}

bool DYNAZIPFORM1::StatoGenerale(const QString& testo, int valore) {
    MajorStatusCtrl->Imposta(testo, valore);
    EventiInSospeso();
    // Read after the events, so a Cancel click handled in that pass already counts in this answer.
    return annulla_;
}

bool DYNAZIPFORM1::StatoVoce(const QString& testo, int valore) {
    MinorStatusCtrl->Imposta(testo, valore);
    EventiInSospeso();
    return annulla_;
}

void DYNAZIPFORM1::Esito(int codice, const std::array<QString, kCodici>& tabella, const QString& dettaglio) {
    Response = codice;
    if (codice != 0) {
        // The component's own text stays in the log; the box says what happened in words.
        const QString testo = codice > 0 && codice < kCodici ? tabella[static_cast<size_t>(codice)] : QString();
        // The three texts go into one arg call, which fills them in a single pass; chained calls
        // would take a "%1" inside a file name for a placeholder.
        frame::Log(kModulo, ModuleZip::ZipAction,
                   QStringLiteral("ERRORE %1 : %2 : %3 (%4)").arg(codice).arg(testo, dettaglio, ModuleZip::ZipFileName));
        const bool scrittura = ModuleZip::ZipAction == QLatin1String("ADD");
        const QString modello = scrittura ? ModuleMain::TraduciTesto(QStringLiteral("Archivio non scritto: %1."))
                                          : ModuleMain::TraduciTesto(QStringLiteral("Archivio non estratto: %1."));
        // A code outside 1 to 51 has no text to show: it is logged and kept in Response, but no
        // box appears.
        if (codice > 0 && codice < kCodici)
            platform::Ui::messageBox(modello.arg(ModuleMain::TraduciTesto(ModuleZip::Motivo(scrittura, codice))),
                                     platform::vbOKOnly | platform::vbCritical | platform::vbSystemModal,
                                     QStringLiteral("Attenzione !!"));
    }
    // Failures are accepted too, so the dialog's result says nothing about the outcome; Response
    // does.
    accept();
}

namespace {
QString NomeArchivio() {
    // Only trailing blanks are cut. A name made of blanks becomes empty, which both runs turn away
    // before converting any path.
    QString n = ModuleZip::ZipFileName;
    while (n.endsWith(QLatin1Char(' '))) n.chop(1);
    return n;
}
}  // namespace

void DYNAZIPFORM1::ZIPfiles() {
    annulla_ = false;
    MinorStatusCtrl->Imposta(QString(), 0);
    MajorStatusCtrl->Imposta(QString(), 0);
    const QString nome = NomeArchivio();
    // No floppy drive: an archive for drive A goes whole into its mapped folder.
    if (nome.left(3).toUpper() == QLatin1String("A:\\"))
        frame::Log(kModulo, QStringLiteral("ZIPfiles"), QStringLiteral("one archive, no spanning: ") + nome);
    QString dettaglio;
    // Stays the answer when the archive name or the item list is blank; no folder is created then.
    int codice = backup::CodiciZip::ParametriNonValidi;
    if (!nome.isEmpty() && !ModuleZip::ZipItemList.trimmed().isEmpty()) {
        const QString archivio = platform::Paths::toHost(nome);
        // The archive is first written beside its final name, so its folder has to exist before
        // Comprimi starts.
        platform::Paths::makePath(QFileInfo(archivio).absolutePath());
        backup::AvanzamentoZip a{[this](const QString& t, int v) { return StatoGenerale(t, v); },
                                 [this](const QString& t, int v) { return StatoVoce(t, v); }};
        // ZipItemList is the source here, a folder with a wildcard; UnZIPfiles reads the same
        // setting as the destination folder.
        codice = backup::ArchivioZip::Comprimi(archivio, platform::Paths::toHost(ModuleZip::ZipItemList.trimmed()),
                                               ModuleZip::Opzioni(), a, &dettaglio);
    }
    Esito(codice, erroriZip_, dettaglio);
}

void DYNAZIPFORM1::UnZIPfiles() {
    annulla_ = false;
    MinorStatusCtrl->Imposta(QString(), 0);
    MajorStatusCtrl->Imposta(QString(), 0);
    const QString nome = NomeArchivio();
    QString dettaglio;
    // A blank archive name or destination is thus reported as 9, file not found, where ZIPfiles
    // answers 16.
    int codice = backup::CodiciUnzip::FileNonTrovato;
    if (!nome.isEmpty() && !ModuleZip::ZipItemList.trimmed().isEmpty()) {
        backup::AvanzamentoZip a{[this](const QString& t, int v) { return StatoGenerale(t, v); },
                                 [this](const QString& t, int v) { return StatoVoce(t, v); }};
        codice = backup::ArchivioZip::Estrai(platform::Paths::toHost(nome),
                                             platform::Paths::toHost(ModuleZip::ZipItemList.trimmed()),
                                             ModuleZip::Opzioni(), a, &dettaglio);
    }
    Esito(codice, erroriUnzip_, dettaglio);
}
