/*
 * Drives an external transfer program that sends archive files to an order terminal or receives
 * its order file, behind a small modal window with an Abort button. Both directions take the
 * port's file lock, start the progress arrow and run the program through Esegui, which keeps the
 * window answering while it waits. Modo and the arrow's text steer the animation, interrotto_
 * carries the user's Abort to the waiting loops, and ErroreTrasferimento carries the reason of a
 * failure to the caller. A received file is checked under a temporary name before it takes its
 * final one.
 */
#include "exchange/scarico/frmControlloDenso.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "exchange/scarico/ImpostazioniTerminale.h"
#include "exchange/scarico/RicevitoreSeriale.h"
#include "exchange/scarico/Scarico.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Vb.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTempoPredefinito = 300;  // seconds: a terminal with a full day's orders
// Room for the two-character arrow at its last position: it starts at 33 and ends at 34.
constexpr int kLarghezzaFreccia = 34;
constexpr int kPausaMs = 2000;
const char* const kFreccia = "Tag";

bool Tipo4(const QString& tipoTerm) {
    return vb::Val(vb::Trim(tipoTerm)) == 4;
}

// Terminal type 4 has a fixed speed; the configured one counts only for the other types.
QString Velocita(const QString& comSpeed, const QString& tipoTerm) {
    return Tipo4(tipoTerm) ? u"38400"_s : vb::Trim(comSpeed);
}

// The file of the folder by its name, whatever the case of its letters.
QString TrovaFile(const QString& cartella, const QString& nome) {
    const QDir dir(cartella);
    // The exact name wins, and the folder is scanned only when that is missing. An empty string
    // tells the caller that nothing matched.
    if (QFileInfo(dir.filePath(nome)).isFile()) return dir.filePath(nome);
    for (const QString& f : dir.entryList(QDir::Files))
        if (f.compare(nome, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return {};
}

}  // namespace

frmControlloDenso::frmControlloDenso(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmControlloDenso"_s);
    setWindowModality(Qt::ApplicationModal);
    auto* v = new QVBoxLayout(this);
    lblDisplay = new QLabel(this);
    lblDisplay->setObjectName(u"lblDisplay"_s);
    lblDisplay->setMinimumWidth(360);
    v->addWidget(lblDisplay);
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(u"lblProgress"_s);
    lblProgress->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lblProgress->setMinimumWidth(lblProgress->fontMetrics().horizontalAdvance(QString(kLarghezzaFreccia + 1, u'M')));
    v->addWidget(lblProgress);
    auto* h = new QHBoxLayout;
    h->addStretch();
    cmdAbort = new QPushButton(u"Abort"_s, this);
    cmdAbort->setObjectName(u"cmdAbort"_s);
    // As the default button it also answers the Enter key.
    cmdAbort->setDefault(true);
    h->addWidget(cmdAbort);
    v->addLayout(h);
    TimerProgress = new QTimer(this);
    TimerProgress->setInterval(100);
    connect(TimerProgress, &QTimer::timeout, this, [this] { TimerProgress_Timer(); });
    connect(cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });
    // No common window set-up: the transfer window speaks Italian whatever the user's language.
}

QString frmControlloDenso::Programma() {
    return scarico::ImpostazioneTerminale(u"ProgrammaDenso"_s, platform::Paths::programDir() + u"/densotrasf"_s);
}

int frmControlloDenso::TempoMs() {
    bool ok = false;
    const int secondi = scarico::ImpostazioneTerminale(u"TempoDenso"_s, QString::number(kTempoPredefinito)).toInt(&ok);
    // Text that is not a number, zero and negative values all fall back to 300 seconds; "60" gives
    // 60000 ms.
    return (ok && secondi > 0 ? secondi : kTempoPredefinito) * 1000;
}

// Only the first two characters choose the type, in upper or lower case. R2 and R6 build the file
// name from voce itself, the others use a fixed one. An unlisted type such as R5 gives nullopt,
// which InviaArchiviDenso passes over without an error.
std::optional<frmControlloDenso::FileDenso> frmControlloDenso::TipoFile(const QString& voce) {
    const QString tipo = voce.left(2).toUpper();
    if (tipo == u"R0"_s) return FileDenso{u"R0.DAT "_s, u" +F2,78 "_s};
    if (tipo == u"R1"_s) return FileDenso{u"R1.DAT "_s, u" +F3,11,5,2  "_s};
    if (tipo == u"R2"_s) {
        QStringList tredici;
        for (int i = 0; i < 16; ++i) tredici << u"13"_s;
        return FileDenso{u"C"_s + voce, u" +F"_s + tredici.join(u',') + u" "_s};
    }
    if (tipo == u"R3"_s) return FileDenso{u"R3.DAT "_s, u" +F8,1,2,30  "_s};
    if (tipo == u"R4"_s) return FileDenso{u"R4.DAT "_s, u" +F11,12  "_s};
    if (tipo == u"R6"_s) return FileDenso{voce, u" +F18,2  "_s};
    if (tipo == u"R7"_s) return FileDenso{u"R7.DAT "_s, u" +F9,10  "_s};
    if (tipo == u"R8"_s) return FileDenso{u"R8.DAT "_s, u" +F4,15,15,15,15,15 "_s};
    return std::nullopt;
}

QString frmControlloDenso::StringaTu3(bool ricevi, const QString& comPort, const QString& comSpeed,
                                      const QString& tipoTerm, const QString& campi, const QString& file) {
    static const QStringList porte{u"0"_s, u"1"_s, u"2"_s, u"3"_s};
    // comPort has to be exactly "0" to "3" and is raised by one; with any other text the port
    // option is left out. For port "1", speed "9600" and a terminal of type 3, receiving gives
    // "+B9600 +P2 -V file +R".
    const qsizetype p = porte.indexOf(comPort);
    const QString porta = p < 0 ? QString() : u"+P"_s + QString::number(p + 1);
    if (ricevi)
        return u"+B"_s + Velocita(comSpeed, tipoTerm) + (porta.isEmpty() ? QString() : u" "_s + porta) + u" -V "_s +
               file + u" +R"_s;
    return (porta.isEmpty() ? QString() : u" "_s + porta + u" "_s) + campi + u" +B"_s + Velocita(comSpeed, tipoTerm) +
           u" "_s + u"-V "_s + file + u" -R"_s;
}

void frmControlloDenso::MostraNomeFile(const QString& testo) {
    lblDisplay->setText(QString());
    lblDisplay->setText(testo.trimmed());
}

void frmControlloDenso::AvviaProgresso() {
    lblProgress->setText(QString());
    TimerProgress->start();
}

void frmControlloDenso::FermaProgresso() {
    TimerProgress->stop();
    lblProgress->setText(QString());
}

// The arrow walks right over positions 1 to 32 while sending, left from 33 to 1 while receiving.
void frmControlloDenso::TimerProgress_Timer() {
    const QString freccia = lblProgress->property(kFreccia).toString();
    if (lblProgress->text().isEmpty()) lblProgress->setText(QString(kLarghezzaFreccia, u' '));
    // 1-based position of the arrow, 0 while the text is still blank. The first tick therefore
    // moves to 1 when sending, and when receiving falls to -1, which wraps to 33.
    qsizetype pos = lblProgress->text().indexOf(freccia) + 1;
    QString nuova(kLarghezzaFreccia, u' ');
    if (Modo == u"DOWNLOADARCHIVI"_s) {
        if (++pos >= 33) pos = 1;
    } else if (Modo == u"UPLOADORDINE"_s) {
        if (--pos <= 0) pos = 33;
    }
    if (Modo == u"DOWNLOADARCHIVI"_s || Modo == u"UPLOADORDINE"_s) nuova.replace(pos - 1, freccia.size(), freccia);
    lblProgress->setText(nuova.left(kLarghezzaFreccia));
}

void frmControlloDenso::cmdAbort_Click() {
    // Nothing is stopped here directly: Pausa, the callback in Esegui and the loop in
    // InviaArchiviDenso read the flag and unwind by themselves.
    interrotto_ = true;
    hide();
}

void frmControlloDenso::reject() {
    // Escape and the window's close button arrive here. Without this override the dialog would
    // close while the transfer went on.
    cmdAbort_Click();
}

// Waits without blocking the window, so Abort is heard; the clock seam keeps tests fast.
void frmControlloDenso::Pausa(int ms) {
    platform::Clock& orologio = platform::Clock::instance();
    const qint64 fine = orologio.tickCount() + ms;
    // Sleeps at most 20 ms at a time, so a click is noticed quickly. When the flag is already set
    // there is no wait at all.
    while (!interrotto_) {
        const qint64 resta = fine - orologio.tickCount();
        if (resta <= 0) break;
        orologio.processEvents();
        orologio.sleep(int(std::min<qint64>(resta, 20)));
    }
}

// Runs the program, the window answering meanwhile; the program's exit code, -1 when it could
// not run or ran out of time, kInterrotto after Abort. ErroreTrasferimento says why.
int frmControlloDenso::Esegui(const QStringList& argomenti, const platform::FileLock& porta) {
    const QString programma = Programma();
    const platform::ProcessResult r = platform::Process::run(
        programma, argomenti, {}, TempoMs(),
        std::function<bool()>([this] {
            // Handling events here keeps the Abort button and the progress timer working while
            // this call waits for the program.
            QCoreApplication::processEvents();
            return interrotto_;
        }),
        porta.descriptor());
    if (!r.started) {
        // Where the program was looked for and the system's words: the log's; the user is told what to check.
        frame::Log(u"frmControlloDenso"_s, u"Esegui"_s,
                   u"Programma di trasferimento %1 non avviato: %2"_s.arg(programma, r.errorText));
        ErroreTrasferimento =
            u"Programma di trasferimento non avviato: verificare l'impostazione ProgrammaDenso. Il motivo e' nel "
            u"registro della sessione."_s;
        return -1;
    }
    // Tested ahead of timeout, crash and exit code, so a transfer the user stopped is reported as
    // stopped even if the program also ended in another way.
    if (r.ended || interrotto_) {
        ErroreTrasferimento = u"Trasferimento interrotto dall'utente"_s;
        return kInterrotto;
    }
    if (r.timedOut) {
        ErroreTrasferimento = u"Trasferimento senza risposta entro %1 secondi"_s.arg(TempoMs() / 1000);
        return -1;
    }
    if (r.crashed) {
        frame::Log(u"frmControlloDenso"_s, u"Esegui"_s, u"Trasferimento interrotto: "_s + r.errorText);
        ErroreTrasferimento = u"Trasferimento interrotto: il programma di trasferimento si e' fermato"_s;
        return -1;
    }
    if (r.exitCode != 0) {
        // The program's own words may be another language's or name paths: the log's.
        const QString detto = QString::fromLocal8Bit(r.standardError).trimmed();
        if (!detto.isEmpty())
            frame::Log(u"frmControlloDenso"_s, u"Esegui"_s,
                       u"Programma di trasferimento terminato con il codice %1: %2"_s.arg(r.exitCode).arg(detto));
        // The text is translated before the number is put in, so the sentence looked up still
        // holds its %1.
        ErroreTrasferimento =
            ModuleMain::TraduciTesto(
                u"Trasferimento non riuscito: il programma di trasferimento ha risposto con l'errore %1."_s)
                .arg(r.exitCode);
        if (!detto.isEmpty())
            ErroreTrasferimento +=
                u" "_s + ModuleMain::TraduciTesto(u"Il messaggio del programma e' nel registro della sessione."_s);
        // Keeps the code within the signed 16-bit range: 70000 comes back as 32767. A failure
        // stays different from 0.
        return std::clamp(r.exitCode, -32768, 32767);
    }
    return 0;
}

int frmControlloDenso::DownloadArchiviSuTerminalino(const QString& cartella, const QStringList& archivi) {
    // Set before the timer starts, as is the arrow property below: TimerProgress_Timer takes its
    // direction from one and the text to move from the other.
    Modo = u"DOWNLOADARCHIVI"_s;
    ErroreTrasferimento.clear();
    // A flag left over from an earlier Abort would end this transfer before its first file.
    interrotto_ = false;
    lblDisplay->clear();
    lblProgress->clear();
    if (archivi.isEmpty()) {
        ErroreTrasferimento = u"Nessun file da inviare al terminalino"_s;
        return -1;
    }
    lblProgress->setProperty(kFreccia, u"->"_s);
    setWindowTitle(u"Invio dati..."_s);
    show();
    // Control does not go back to the application's event loop until the transfer is over, so the
    // window gets its first chance to paint here.
    QCoreApplication::processEvents();
    const int esito = InviaArchiviDenso(cartella, archivi);
    FermaProgresso();
    hide();
    Modo.clear();
    return esito;
}

int frmControlloDenso::InviaArchiviDenso(const QString& cartella, const QStringList& archivi) {
    // The folder is kept in two forms: host finds the files on disk, base is the Windows form
    // written into the option string. A leading slash marks a path that is already in host form.
    const QString host = cartella.startsWith(u'/') ? cartella : platform::Paths::toHost(cartella);
    const QString base = QDir::toNativeSeparators(cartella.startsWith(u'/') ? platform::Paths::toWindows(cartella)
                                                                             : cartella);
    const QString porta = scarico::PercorsoPortaCom(gComPort);
    const QString velocita = Velocita(gComSpeed, gTipoTerm);
    int esito = 0;
    for (const QString& voce : archivi) {
        if (interrotto_) return kInterrotto;
        const std::optional<FileDenso> tipo = TipoFile(voce);
        // An entry without a known type sends nothing but is still followed by the pause.
        if (tipo) {
            const QString percorso = TrovaFile(host, tipo->inviato.trimmed());
            if (percorso.isEmpty()) {
                ErroreTrasferimento = u"File %1 non trovato in %2"_s.arg(tipo->inviato.trimmed(), base);
                return -1;
            }
            MostraNomeFile(tipo->inviato);
            AvviaProgresso();
            const QString stringa =
                StringaTu3(false, gComPort, gComSpeed, gTipoTerm, tipo->campi, base + u"\\"_s + tipo->inviato);
            // Drops the option letters, since the program gets the bare list as its own argument:
            // " +F2,78 " becomes "2,78".
            const QString campi = tipo->campi.trimmed().mid(2);
            platform::FileLock blocco;
            // The lock covers one file and is released after its run, so the port is free during
            // the pause. If another transfer takes it then, the next file stops here with -1.
            if (!PrendiPorta(blocco)) {
                FermaProgresso();
                return -1;
            }
            esito = Esegui({u"invia"_s, percorso, porta, velocita, campi, stringa}, blocco);
            blocco.unlock();
            FermaProgresso();
            // The first failure ends the batch and the remaining files are not sent. The file's
            // name is put before the reason Esegui left.
            if (esito != 0) {
                ErroreTrasferimento = u"File %1: %2"_s.arg(tipo->inviato.trimmed(), ErroreTrasferimento);
                return esito;
            }
        }
        Pausa(kPausaMs);
    }
    // An Abort during the last pause still returns kInterrotto, although the last file had already
    // gone out.
    return interrotto_ ? kInterrotto : esito;
}

QString frmControlloDenso::UploadOrdineDaTerminalino(const QString& percorso) {
    Modo = u"UPLOADORDINE"_s;
    ErroreTrasferimento.clear();
    interrotto_ = false;
    lblDisplay->clear();
    lblProgress->clear();
    if (percorso.trimmed().isEmpty()) return {};
    const QString destinazione = platform::Paths::toHost(percorso);
    QDir().mkpath(QFileInfo(destinazione).absolutePath());
    // Receiving under another name keeps an unfinished file from ever standing under the name the
    // caller reads.
    const QString parziale = destinazione + u".part"_s;
    // Held until the received file is in its place: no other transfer writes or removes it meanwhile.
    platform::FileLock blocco;
    if (!PrendiPorta(blocco)) {
        Modo.clear();
        return {};
    }
    // What an earlier transfer left was taken up before this one (the driver's first step).
    QFile::remove(parziale);
    // With the old file gone, a failed transfer cannot leave an earlier order to be taken for the
    // new one.
    QFile::remove(destinazione);

    // Receive mode: the window stays up, modal, while the program works.
    setWindowTitle(u"Ricezione dati..."_s);
    lblProgress->setProperty(kFreccia, u"<-"_s);
    show();
    MostraNomeFile(u"Ricezione dati"_s);
    AvviaProgresso();
    QCoreApplication::processEvents();
    // The return code is not used: Esegui fills ErroreTrasferimento on each of its failures, and
    // the steps below go by whether that text is empty.
    Esegui({u"ricevi"_s, parziale, scarico::PercorsoPortaCom(gComPort), Velocita(gComSpeed, gTipoTerm),
            StringaTu3(true, gComPort, gComSpeed, gTipoTerm, {}, percorso)},
           blocco);
    FermaProgresso();
    hide();
    Modo.clear();

    // Each check runs only while no error is set, so the first cause is the one that is reported.
    if (ErroreTrasferimento.isEmpty() && !QFileInfo::exists(parziale))
        ErroreTrasferimento = u"Nessun file ricevuto dal terminale"_s;
    if (ErroreTrasferimento.isEmpty()) RicevutoIntero(parziale, ErroreTrasferimento);
    if (ErroreTrasferimento.isEmpty()) {
        QString motivo;
        if (!platform::MoveWholeFile(parziale, destinazione, platform::MoveMode::Replace, &motivo)) {
            // Whole and the terminal's own: kept for the next download to take up.
            ErroreTrasferimento = u"File ricevuto non messo al suo posto: sara' ripreso al prossimo Scarico Ordine"_s;
            frame::Log(u"frmControlloDenso"_s, u"UploadOrdineDaTerminalino"_s, motivo);
            return {};
        }
    }
    if (!ErroreTrasferimento.isEmpty()) {
        // Reached when the program failed or the file is missing or incomplete. A failed move has
        // already returned above, with the partial name still on disk.
        QFile::remove(parziale);
        return {};
    }
    // Handed back as the caller wrote it, not in the host form used on disk; an empty string
    // stands for no file.
    return percorso;
}

namespace {

// The port's lock taken into `blocco` when free.
frmControlloDenso::Porta PrendiBlocco(platform::FileLock& blocco) {
    using Result = platform::FileLock::Result;
    // Sending, receiving and StatoPorta all use this one path, which is what makes them exclude
    // each other. Its folder is made first, because opening with Create cannot make a missing
    // folder.
    const QString percorso = scarico::PercorsoTrasferimentoDenso();
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    const Result r = blocco.tryLock(percorso, platform::FileLock::Open::Create);
    if (r == Result::Locked) return frmControlloDenso::Porta::Libera;
    if (r == Result::HeldElsewhere) return frmControlloDenso::Porta::Occupata;
    // The lock could be neither taken nor found held, so nothing is known about the port. This is
    // kept apart from Occupata, and the reason goes to the log only.
    frame::Log(u"frmControlloDenso"_s, u"PrendiBlocco"_s, u"Blocco del trasferimento non preso: "_s + blocco.errorString());
    return frmControlloDenso::Porta::NonVerificabile;
}

}  // namespace

frmControlloDenso::Porta frmControlloDenso::StatoPorta() {
    // The lock goes into a local object, so the caller learns the state of the moment but does not
    // hold the port. A transfer still has to go through PrendiPorta.
    platform::FileLock blocco;
    return PrendiBlocco(blocco);
}

// Any state other than Occupata gets the second message, so this is meant for a port that was not
// obtained; PrendiPorta calls it only then.
QString frmControlloDenso::AncoraInCorso(Porta stato) {
    return stato == Porta::Occupata
               ? ModuleMain::TraduciTesto(
                     u"Un trasferimento con il terminale e' ancora in corso su questa postazione: riprovare quando "
                     u"e' finito."_s)
               : ModuleMain::TraduciTesto(
                     u"Trasferimento non avviato: questa postazione non puo' bloccare il file del trasferimento. Il "
                     u"motivo e' nel registro della sessione."_s);
}

bool frmControlloDenso::PrendiPorta(platform::FileLock& porta) {
    const Porta stato = PrendiBlocco(porta);
    if (stato != Porta::Libera) ErroreTrasferimento = AncoraInCorso(stato);
    return stato == Porta::Libera;
}

bool frmControlloDenso::RicevutoIntero(const QString& file, QString& errore) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        frame::Log(u"frmControlloDenso"_s, u"RicevutoIntero"_s, u"File ricevuto non leggibile: "_s + f.errorString());
        errore = u"File ricevuto non leggibile"_s;
        return false;
    }
    // Only the last byte is read: it has to be a newline, so a file cut in the middle of a line is
    // refused. An empty file has no last byte and counts as whole.
    if (f.size() > 0 && (!f.seek(f.size() - 1) || f.read(1) != "\n")) {
        errore = u"File ricevuto incompleto: l'ultima riga e' interrotta"_s;
        return false;
    }
    return true;
}
