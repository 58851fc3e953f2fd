#include "frame/ModuleMainAvvio.h"

#include "base/Traduzione.h"
#include "base/Accessibilita.h"
#include "base/CLog.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/Motivo.h"
#include "base/ModuloDLL.h"
#include "base/Registry.h"
#include "frame/frmMENU.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "platform/Arresto.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <utility>

namespace ModuleMain {

namespace {

const QString kModulo = QStringLiteral("ModuleMain");

void SenzaErrori(const QString& procedura, const std::function<void()>& passo) {
    frame::Prova(kModulo, procedura, passo);
}

// The menu comes alive or the program ends, releasing what was built.
bool Inizializza(frmMENU& menu) {
    try {
        menu.Form_Initialize();
        return true;
    } catch (const std::exception& e) {
        frame::Log(kModulo, QStringLiteral("Main"), QString::fromUtf8(e.what()));
        gApplicazione.Rilascia();
        return false;
    }
}

// The mobile export is writing its document: the server waits for it to finish.
bool EsportazioneInCorso() {
    const QDir tmp(platform::Paths::toHost(gPercorsoDati + QStringLiteral("\\tmp")));
    if (!tmp.exists()) return false;
    for (const QString& nome : tmp.entryList(QDir::Files | QDir::Hidden))
        if (nome.compare(QLatin1String("orvel.xml"), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Boxes of the server go to the session log; nobody is there to answer them.
void InstradaBoxNelLog() {
    platform::Ui::setUnattended(true);
    platform::Ui::setLogSink([](const QString& testo) {
        if (!frame::Annota(testo)) qWarning().noquote() << testo;
    });
}

// Before the session log exists: into the server's log file when the program folder takes it,
// else on the standard error, so the server never ends without a word.
void ErroreAvvio(const QString& testo) {
    const QString cartella = platform::Paths::programDir();
    QDir().mkpath(cartella);
    const QString file = QDir(cartella).filePath(QStringLiteral("OrvelproSRV.log"));
    QFile prova(file);
    if (QFileInfo(cartella).isDir() && prova.open(QIODevice::WriteOnly | QIODevice::Append)) {
        prova.close();
        CLog log;
        log.fileName = file;
        log.AddToLog(testo, QVariantList{kModulo, QStringLiteral("Main")});
    } else {
        std::fprintf(stderr, "%s\n", testo.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

// Why a file cannot be made in that folder, in the system's words.
QString MotivoNonScrivibile(const QString& cartella) {
    if (!QFileInfo(cartella).isDir()) return QStringLiteral("la cartella non esiste e non può essere creata");
    QFile prova(QDir(cartella).filePath(QStringLiteral("SRVORVELPRO.prova")));
    if (!prova.open(QIODevice::WriteOnly)) return prova.errorString();
    const bool scritto = prova.write("x", 1) == 1 && prova.flush();
    const QString errore = prova.errorString();
    prova.close();
    prova.remove();
    return scritto ? QStringLiteral("errore sconosciuto") : errore;
}

// The data folder the settings name, as the application object will take it.
QString CartellaServita() {
    // The settings of this station, in its own folder.
    const QString prima = std::exchange(gPercorsoDati, QString::fromLatin1(frame::kPercorsoDatiPredefinito));
    FileINI impostazioni;
    gPercorsoDati = prima;
    impostazioni.Load();
    QString percorso = impostazioni.INIApp_Path.trimmed();
    if (percorso.isEmpty()) percorso = QString::fromLatin1(frame::kPercorsoDatiPredefinito);
    while (percorso.endsWith(QLatin1Char('\\')) && percorso.size() > 3) percorso.chop(1);
    return percorso;
}

// One server per data folder: the system's lock on a file of the folder it serves, held while it
// runs and let go by its end however it comes, so a dead server never stands in the way and the
// stations sharing the folder see the same lock. The file stays: taking the lock again makes
// nothing new, on a full or read-only disk too. Answers the exit code when the start must end.
std::optional<int> PrendiIstanza(platform::FileLock& blocco, const QString& dati) {
    QString cartella = platform::Paths::toHost(dati);
    if (!QFileInfo(cartella).isDir()) {
        const QString creata = platform::Paths::makePath(dati);
        if (!creata.isEmpty()) cartella = creata;
    }
    const QString percorso = QDir(cartella).filePath(QStringLiteral("SRVORVELPRO.lck"));
    platform::FileLock::Result esito = platform::FileLock::Result::Missing;
    // A file removed between its making and its lock is made again.
    for (int volta = 0; volta < 3 && esito == platform::FileLock::Result::Missing; ++volta)
        esito = blocco.tryLock(percorso, platform::FileLock::Open::Create);
    switch (esito) {
        case platform::FileLock::Result::Locked:
            return std::nullopt;
        case platform::FileLock::Result::HeldElsewhere:
            // A live server serves this folder: the single-instance rule, without a word.
            return 0;
        case platform::FileLock::Result::Missing:
        case platform::FileLock::Result::Failed:
            break;
    }
    if (!QFileInfo::exists(percorso))
        ErroreAvvio(QStringLiteral("Impossibile creare il file di blocco '%1': %2")
                        .arg(QDir::toNativeSeparators(percorso), MotivoNonScrivibile(cartella)));
    else
        ErroreAvvio(QStringLiteral("Il server non si avvia: il file di blocco '%1' non si puo' bloccare, "
                                   "quindi non si sa se un altro server usa gia' questa cartella dei dati (%2).")
                        .arg(QDir::toNativeSeparators(percorso), blocco.errorString()));
    return 1;
}

// A configuration database that a killed program left in WAL opens again only where SQLite can
// rebuild its shared index: not on a full or read-only data disk. That is the machine's fault,
// not the end of the fair: the server stays, says why once, and starts its work as soon as the
// database opens. False when a stop came first.
bool AttendiConfigurazione(const QString& dati) {
    const QString percorso = platform::Paths::toHost(dati + QStringLiteral("\\configurazione.mdb"));
    if (!QFileInfo(percorso).isFile()) return true;  // a new installation makes it
    bool detto = false;
    for (;;) {
        QString motivo;
        try {
            dao::Database db = dao::Database::open(percorso);
            db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            db.close();
        } catch (const dao::Error& e) {
            if (dao::isSystemError(e.number())) motivo = QString::fromUtf8(e.what());
        }
        if (motivo.isEmpty()) {
            if (detto) ErroreAvvio(QStringLiteral("Il database di configurazione si apre di nuovo: il server comincia."));
            return true;
        }
        if (!detto) {
            const frame::Guasto g = frame::GuastoCartella(platform::Paths::toHost(dati));
            ErroreAvvio(QStringLiteral("Il server attende: il database di configurazione non si apre (%1); "
                                       "riprova ogni due secondi. (%2)")
                            .arg(frame::Parole(g == frame::Guasto::Altro ? frame::Guasto::NonApribile : g), motivo));
            detto = true;
        }
        if (!platform::Arresto::Attendi(2000)) return false;
    }
}

int Server(frmMENU& menu) {
    const QString dati = CartellaServita();
    platform::FileLock blocco;
    if (const auto uscita = PrendiIstanza(blocco, dati)) return *uscita;

    InstradaBoxNelLog();
    // SIGTERM and SIGINT end the session as a normal end does, after the order in hand.
    platform::Arresto::Installa();
    if (!AttendiConfigurazione(dati)) return 0;
    if (!Inizializza(menu)) return 0;
    if (!menu.Form_Load()) {
        menu.Form_QueryUnload();
        return 0;
    }
    if (!AziendaMobileInFiera()) {
        platform::Ui::messageBox(
            ModuleMain::TraduciTesto(QStringLiteral("Configurazione errata: controllare il parametro il azienda mobile")),
            platform::vbOKOnly, frame::TitoloProgramma());
        menu.Form_QueryUnload();
        return 0;
    }
    gAziendaCorrente = gApplicazione->FileINI().AppAziendaMobile;
    SenzaErrori(QStringLiteral("CaricaParametri"), [] { CaricaParametri(); });
    SenzaErrori(QStringLiteral("AggiornaStrutturaDatabase"), [] { AggiornaStrutturaDatabase(); });
    SenzaErrori(QStringLiteral("AggiornaDatabaseAziende"), [] { AggiornaDatabaseAziende(); });
    SenzaErrori(QStringLiteral("terminalsrv.mdb"), [] {
        dao::Database::copyFile(platform::Paths::toHost(gPercorsoDati + QStringLiteral("\\terminal.mdb")),
                                platform::Paths::toHost(gPercorsoDati + QStringLiteral("\\terminalsrv.mdb")));
    });
    SenzaErrori(QStringLiteral("AvviaServer"), [] { frmMENU::AvviaServer(); });
    CicloServer([&menu] { return menu.executeAsServer(); });
    if (platform::Arresto::Richiesto()) frame::Log(kModulo, QStringLiteral("Main"), QStringLiteral("ARRESTO RICHIESTO"));
    frmMENU::FermaServer();
    menu.Form_QueryUnload();
    return 0;
}

int Desktop(frmMENU& menu) {
    if (!Inizializza(menu)) return 0;
    if (menu.Form_Load()) menu.exec();
    menu.Form_QueryUnload();
    return 0;
}

}  // namespace

bool CartelleLeggibili(bool server) {
    QString perche;
    for (const QString& cartella :
         {CartellaServita(), QString::fromLatin1(frame::kPercorsoDatiPredefinito), QStringLiteral("c:\\kalmir\\orvelpro"),
          QStringLiteral("C:\\WINDOWS"), QStringLiteral("program")}) {
        perche = platform::Paths::unlistable(cartella);
        if (!perche.isEmpty()) break;
    }
    if (perche.isEmpty()) return true;
    // What a folder holds cannot be told from what it lacks: nothing is made in its place.
    const QString testo =
        ModuleMain::TraduciTesto(QStringLiteral(
            "Una cartella del programma non si puo' leggere: il programma non si avvia, per non creare "
            "database o cartelle accanto a quelli che ci sono. Dare il permesso di lettura alla cartella, poi "
            "riavviare."));
    if (server) {
        ErroreAvvio(testo + QStringLiteral(" (") + perche + QLatin1Char(')'));
    } else {
        std::fprintf(stderr, "%s (%s)\n", testo.toLocal8Bit().constData(), perche.toLocal8Bit().constData());
        std::fflush(stderr);
        platform::Ui::messageBox(testo, platform::vbOKOnly | platform::vbCritical, frame::TitoloProgramma());
    }
    return false;
}

bool RigaComandoDebug(const QStringList& argomenti) {
    return argomenti.mid(1).join(QLatin1Char(' ')).contains(QLatin1String("DEBUG"));
}

bool AziendaMobileInFiera() {
    const QString mobile = gApplicazione->FileINI().AppAziendaMobile;
    auto fiera = gApplicazione->Manifestazione();
    if (!fiera) return false;
    bool trovata = false;
    for (const auto& voce : fiera->AziendeManifestazione())
        if (voce->codice == mobile) trovata = true;
    return trovata;
}

void CicloServer(const std::function<bool()>& passo) {
    for (;;) {
        if (platform::Arresto::Richiesto()) return;
        if (!EsportazioneInCorso() && !passo()) return;
        platform::Clock::instance().processEvents();
        // A stop asked during the pause ends the loop after it: at most two seconds.
        ModuloDLL::Attendi(2000);
    }
}

int Main(bool server, const QStringList& argomenti) {
    frame::InstallaAccessibilita();
    SenzaErrori(QStringLiteral("Main"), [] {
        Registry::ScriviRegistro(Registry::HKEY_USERS,
                                 QStringLiteral(".DEFAULT\\Software\\Vorandel\\Orvelpro\\Main"),
                                 QStringLiteral("Version"), QStringLiteral("19.0.1"));
        Registry::ScriviRegistro(Registry::HKEY_USERS,
                                 QStringLiteral(".DEFAULT\\Software\\Microsoft\\Internet Explorer\\Main"),
                                 QStringLiteral("FullScreen"), QStringLiteral("yes"));
    });
    gModalitaDebug = RigaComandoDebug(argomenti);
    gModalitaServer = server;
    if (server) InstradaBoxNelLog();
    if (!CartelleLeggibili(server)) return 1;
    if (gModalitaDebug)
        platform::Ui::messageBox(ModuleMain::TraduciTesto(QStringLiteral("DEBUG MODE ABILITATO !!!")),
                                 platform::vbOKOnly | platform::vbSystemModal, frame::TitoloProgramma());
    gSceltaLinea = false;
    frmMENU menu;
    return server ? Server(menu) : Desktop(menu);
}

}  // namespace ModuleMain
