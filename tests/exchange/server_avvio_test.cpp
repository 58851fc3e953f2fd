// The real server program's start: one server per data folder, whoever left its lock file; a
// restart after a crash on a full or read-only data disk; a folder that cannot be listed; a
// session log that cannot be written.

#include "server_fixture.h"

#include "model/Globals.h"
#include "support/CartellaSolaLettura.h"
#include "support/DiscoPiccolo.h"
#include "support/Permessi.h"

#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The server program on a drive root, its standard error kept; `nelFiglio` runs in the child before
// the program (a file-size limit, another user).
class Srv {
public:
    Srv(const QString& radice, std::function<void()> nelFiglio = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVELPRO_ROOT", radice);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p_.setProcessEnvironment(env);
        if (nelFiglio) p_.setChildProcessModifier(std::move(nelFiglio));
        p_.start(QCoreApplication::applicationDirPath() + "/srvorvelpro", {});
        EXPECT_TRUE(p_.waitForStarted(10000));
    }
    ~Srv() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(10000);
        }
    }
    // Polls (two minutes at most) while the program runs.
    bool Attendi(const std::function<bool()>& fatto) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 120000 && p_.state() == QProcess::Running) {
            if (fatto()) return true;
            p_.waitForReadyRead(5);
        }
        return fatto();
    }
    // Ended by itself within a minute: its exit code, else -1.
    int Fine() {
        if (!p_.waitForFinished(60000) || p_.exitStatus() != QProcess::NormalExit) return -1;
        return p_.exitCode();
    }
    bool Ferma() {
        p_.terminate();
        return Fine() == 0;
    }
    void Uccidi() {
        p_.kill();
        p_.waitForFinished(10000);
    }
    bool Vivo() const { return p_.state() == QProcess::Running; }
    QString Errore() {
        errore_ += QString::fromLocal8Bit(p_.readAllStandardError());
        return errore_;
    }
    // What the program itself said there, without the toolkit's notes about its environment.
    QString Detto() {
        QStringList righe = Errore().split('\n');
        righe.removeIf([](const QString& r) { return r.startsWith("QStandardPaths: ") || r.trimmed().isEmpty(); });
        return righe.join('\n');
    }
    pid_t Pid() const { return pid_t(p_.processId()); }

private:
    QProcess p_;
    QString errore_;
};

QString Leggi(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// The child's files cannot grow past `byte` (the limit it may raise again: a disk that fills and
// frees); a write past it fails with EFBIG, as one on a full disk fails with ENOSPC.
std::function<void()> LimiteFile(rlim_t byte) {
    return [byte] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{byte, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(97);
    };
}

// The limit of a running server lifted: the disk has room again.
bool TogliLimite(pid_t pid) {
    const rlimit r{RLIM_INFINITY, RLIM_INFINITY};
    return ::prlimit(pid, RLIMIT_FSIZE, &r, nullptr) == 0;
}

class ServerAvvio : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        testsupport::ScriviImpostazione("IOSRegistraNoStampa", "True");
        testsupport::ScriviImpostazione("IOSIntervalloUploadMs", "50");
        dati = platform::Paths::toHost(gPercorsoDati);
        LasciaIDatabase();
    }
    // The test's own connections let go: the server programs are the ones at work.
    static void LasciaIDatabase() {
        frmOrdine::RilasciaFinestraServer();
        gDbCondiviso.close();
        gApplicazione.Rilascia();
    }
    QString LogServer(const QString& radice = {}) const {
        return Leggi((radice.isEmpty() ? root() : radice) + "/program/OrvelproSRV.log");
    }
    int Testate() const { return TestateIn(percorsoDb); }
    // A server that ran: its log has begun, its upload folders are made, an upload is stored.
    void PrimaCorsaUccisa(int volta) {
        const int prima = Testate();
        Carica(QString("Ordine_a_%1_1_1.xml").arg(volta),
               DocumentoOrdini(QString("DEVA%1").arg(volta), {{OrdineX{"05n0001", {RigaX{"000012", "FL100"}}}}}));
        Srv primo(root());
        ASSERT_TRUE(primo.Attendi([&] { return Testate() == prima + 1 && In("Uploads").isEmpty(); })) << LogServer();
        primo.Uccidi();
        ASSERT_TRUE(QFileInfo::exists(QDir(dati).filePath("SRVORVELPRO.lck")));
    }

    QString dati;
};

// A server killed leaves its lock file; started again on a data disk that is then full (any user: a
// file-size limit; as root also a small disk mounted and filled) or read-only, it runs: it takes the
// lock again without making anything, and the upload that waits is stored once the disk takes writes
// again. With the databases open in another program of the station the engine's shared index stays
// readable; with nobody holding them the configuration cannot open until the disk takes writes, and
// the server waits for it, saying so, instead of ending.
TEST_F(ServerAvvio, RiavviatoDopoUnaMorteSuUnDiscoPienoOSolaLetturaGira) {
    enum class Guasto { Limite, SolaLettura, DiscoPieno };
    int volta = 0;
    for (const bool tenuti : {true, false})
    for (const Guasto guasto : {Guasto::Limite, Guasto::SolaLettura, Guasto::DiscoPieno}) {
        const bool pieno = guasto == Guasto::Limite;
        SCOPED_TRACE(tenuti ? "i database aperti in un altro programma" : "nessun altro programma apre i database");
        SCOPED_TRACE(pieno ? "disco dei dati pieno (limite di scrittura)"
                     : guasto == Guasto::SolaLettura ? "cartella dei dati in sola lettura"
                                                     : "disco dei dati pieno (un piccolo disco montato)");
        ++volta;
        PrimaCorsaUccisa(volta);
        if (HasFatalFailure()) return;
        // As root: the data folder moved onto a small disk of its own, then filled.
        std::unique_ptr<testsupport::DiscoPiccolo> disco;
        if (guasto == Guasto::DiscoPieno) {
            disco = std::make_unique<testsupport::DiscoPiccolo>(dati, 4 * 1024 * 1024, false);
            if (!disco->montato()) {
                ASSERT_TRUE(disco->negato()) << disco->perche().toStdString();
                std::cout << "[ SALTATO  ] disco pieno montato: " << disco->perche().toStdString()
                          << " (la riga del limite di scrittura vale per ogni utente)\n";
                continue;
            }
        }
        const int testate = Testate();
        Carica(QString("Ordine_b_%1_1_1.xml").arg(volta),
               DocumentoOrdini(QString("DEVB%1").arg(volta), {{OrdineX{"05n0002", {RigaX{"000012", "FL100"}}}}}));
        const qsizetype inizi = LogServer().count("Inizio Sessione Orvelpro");
        const qsizetype attese = LogServer().count("Il server attende");
        // The databases open in another program of the station (the desktop), as at a stand: the
        // engine's shared index stays as it is, readable without a write.
        std::vector<dao::Database> aperti;
        QDirIterator db(dati, {"*.mdb"}, QDir::Files, QDirIterator::Subdirectories);
        while (tenuti && db.hasNext()) {
            aperti.push_back(dao::Database::open(db.next(), {.readOnly = true}));
            aperti.back().scalar("SELECT count(*) FROM sqlite_master");
        }
        if (disco) disco->Riempi();
        std::unique_ptr<testsupport::CartellaSolaLettura> chiusa;
        if (guasto == Guasto::SolaLettura) {
            chiusa = std::make_unique<testsupport::CartellaSolaLettura>(dati);
            ASSERT_TRUE(chiusa->montata()) << chiusa->motivo().toStdString();
        }
        // 16 bytes: not even the lock file of the old kind could be written again.
        Srv srv(root(), pieno ? LimiteFile(16) : std::function<void()>{});
        // It runs: past its start, or waiting for the configuration (its log, or on the full disk
        // the standard error, says so), and still there.
        // Where the engine still finds room for its index the start goes on; else it waits.
        ASSERT_TRUE(srv.Attendi([&] {
            const bool inAttesa = (pieno ? srv.Errore() : LogServer()).count("Il server attende") > (pieno ? 0 : attese);
            const bool avviato =
                pieno ? srv.Errore().contains("OrvelproSRV.log") : LogServer().count("Inizio Sessione Orvelpro") > inizi;
            return tenuti ? avviato : inAttesa || avviato;
        })) << srv.Errore() << LogServer();
        EXPECT_TRUE(srv.Vivo()) << srv.Errore();
        EXPECT_EQ(Testate(), testate);
        // The disk takes writes again: the waiting upload is stored by the server that ran meanwhile.
        if (pieno)
            ASSERT_TRUE(TogliLimite(srv.Pid()));
        else if (chiusa)
            chiusa->Smonta();
        else
            ASSERT_TRUE(disco->Libera());
        EXPECT_TRUE(srv.Attendi([&] { return In("Uploads").isEmpty() && Testate() == testate + 1; }))
            << srv.Errore() << LogServer();
        EXPECT_TRUE(srv.Ferma()) << srv.Errore();
        aperti.clear();
        if (HasFailure()) return;
    }
}

// A live server serving the data folder: a second start ends at once, with exit code 0 and no line
// in any log, from the same station or from another whose settings name the same data folder (its
// own default folder holds only its settings); once the first has ended the second runs.
TEST_F(ServerAvvio, UnSecondoServerSullaStessaCartellaDatiFinisceSubitoSenzaUnaParola) {
    QTemporaryDir altra;
    ASSERT_TRUE(altra.isValid());
    const QString stazione = QDir::cleanPath(altra.path());
    {
        // The other station: the same settings, with the data folder named by its host path.
        const QString impostazioni = platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\Orvel.ini");
        const QString sue = stazione + "/c/KALMIR/ORVELPRO/Orvel.ini";
        QDir().mkpath(QFileInfo(sue).absolutePath());
        ASSERT_TRUE(QFile::copy(impostazioni, sue));
        platform::Paths::setRoot(stazione);
        testsupport::ScriviImpostazione("AppPath", dati);
        platform::Paths::setRoot(root());
    }
    Srv primo(root());
    ASSERT_TRUE(primo.Attendi([this] { return LogServer().contains("Inizio Sessione Orvelpro"); })) << LogServer();
    for (const QString& radice : {root(), stazione}) {
        SCOPED_TRACE(radice == root() ? "la stessa postazione" : "un'altra postazione sulla cartella dati condivisa");
        const QString prima = LogServer();
        Srv secondo(radice);
        EXPECT_EQ(secondo.Fine(), 0) << secondo.Errore();
        EXPECT_TRUE(secondo.Detto().isEmpty()) << secondo.Errore();
        EXPECT_EQ(LogServer().count("Inizio Sessione Orvelpro"), prima.count("Inizio Sessione Orvelpro"));
        if (radice != root()) EXPECT_EQ(LogServer(stazione), QString());
        EXPECT_TRUE(primo.Vivo());
    }
    EXPECT_TRUE(primo.Ferma());
    Srv dopo(stazione);
    EXPECT_TRUE(dopo.Attendi([&] { return LogServer(stazione).contains("Inizio Sessione Orvelpro"); }))
        << dopo.Errore() << LogServer(stazione);
    EXPECT_TRUE(dopo.Ferma());
}

// Another user than the test's, for a case whose point is a permission that root does not meet:
// the child takes that user's identity before the program starts.
struct Utente {
    uid_t uid = 0;
    gid_t gid = 0;
    bool cambia = false;
};

Utente UtenteComune() {
    Utente u{::geteuid(), ::getegid(), false};
    if (u.uid != 0) return u;
    if (const passwd* pw = testsupport::UtenteOrdinario()) return {pw->pw_uid, pw->pw_gid, true};
    return u;
}

// The drive root given to the user: every folder and file of it his to read and write.
void DaiA(const QString& radice, const Utente& u) {
    QDirIterator it(radice, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList voci{radice};
    while (it.hasNext()) voci << it.next();
    for (const QString& v : voci) {
        const QByteArray n = QFile::encodeName(v);
        struct stat st {};
        if (::lstat(n.constData(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
        if (::lchown(n.constData(), u.uid, u.gid) != 0 && u.cambia) ADD_FAILURE() << "chown " << v;
        ::chmod(n.constData(), (st.st_mode & 07777) | (S_ISDIR(st.st_mode) ? 0700 : 0600));
    }
}

// The drive folder "c" that its owner may enter and write but not list (0311), the data folder
// spelled C:\KALMIR\ORVELPRO on the disk: the spellings the program asks for ("c:\kalmir\...") can
// no longer be matched, and the server does not start, saying why, instead of making a second data
// folder with empty databases beside the real one.
TEST_F(ServerAvvio, UnaCartellaCheNonSiElencaNonDiventaUnaSecondaCartellaDati) {
    const Utente u = UtenteComune();
    if (u.uid == 0) GTEST_SKIP() << "nessun utente ordinario (tester o nobody) per cui il permesso di elencare conti";
    // The data folder's own spelling, upper case, as the installation made it.
    const QString c = root() + "/c";
    for (const auto& [basso, alto] : {std::pair{c + "/kalmir", c + "/KALMIR"}, {c + "/KALMIR/orvelpro", c + "/KALMIR/ORVELPRO"}})
        if (QFileInfo(basso).isDir()) ASSERT_TRUE(QDir().rename(basso, alto));
    ASSERT_TRUE(QFileInfo(c + "/KALMIR/ORVELPRO/configurazione.mdb").isFile());
    const QStringList primaDati = QDir(c + "/KALMIR/ORVELPRO").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (u.cambia) {
        DaiA(root(), u);
        // The test's own temporary folder is the root's: the other user must reach the drive root.
        testsupport::PassaggioPerTutti(QFileInfo(root()).absolutePath());
        ::chmod(QFile::encodeName(root()).constData(), 0777);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(c).constData(), 0311), 0);
    struct Ridai {
        QByteArray c;
        ~Ridai() { ::chmod(c.constData(), 0755); }
    } ridai{QFile::encodeName(c)};
    Srv srv(root(), [u] {
        if (!u.cambia) return;
        if (::setgroups(0, nullptr) != 0 || ::setgid(u.gid) != 0 || ::setuid(u.uid) != 0) ::_exit(98);
    });
    EXPECT_EQ(srv.Fine(), 1) << srv.Errore();
    const QString detto = srv.Errore() + LogServer();
    EXPECT_TRUE(detto.contains("Una cartella del programma non si puo' leggere: il programma non si avvia")) << detto;
    EXPECT_TRUE(detto.contains(c + ": ")) << detto;
    ::chmod(QFile::encodeName(c).constData(), 0755);
    EXPECT_FALSE(QFileInfo::exists(c + "/kalmir")) << QDir(c).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ");
    EXPECT_EQ(QDir(c + "/KALMIR/ORVELPRO").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), primaDati);
}

// The program folder's log cannot take a line (a file-size limit past which it cannot grow, any
// user; as root also a full small disk): the server runs and stores all the same; the standard error
// (the service manager's journal) says once why the log is not written; no line is left cut in the
// file; once the log takes lines again it says how many it missed.
TEST_F(ServerAvvio, UnRegistroCheNonSiScriveEDettoSulloStandardError) {
    const QString programma = root() + "/program";
    const QString log = programma + "/OrvelproSRV.log";
    QDir().mkpath(programma);
    for (const bool limite : {true, false}) {
        SCOPED_TRACE(limite ? "limite di scrittura" : "disco pieno");
        QFile::remove(log);
        // A log that ends with a whole line, a few bytes short of what the disk lets it take.
        constexpr qint64 kLimite = 4'500'000;
        // One page of whole lines: a full disk has no room left even in the file's last block.
        QByteArray ultima = "[01/01/2026 00:00:00] : ultima riga intera ";
        ultima += QByteArray(4096 - ultima.size() - 2, 'x') + "\r\n";
        std::unique_ptr<testsupport::DiscoPiccolo> disco;
        {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            if (limite) ASSERT_TRUE(f.resize(kLimite - ultima.size() - 4));
            ASSERT_TRUE(f.seek(f.size()));
            ASSERT_EQ(f.write(ultima), ultima.size());
        }
        const QByteArray prima = [&] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        if (!limite) {
            disco = std::make_unique<testsupport::DiscoPiccolo>(programma, 4096 * 4, false);
            if (!disco->montato()) {
                ASSERT_TRUE(disco->negato()) << disco->perche().toStdString();
                std::cout << "[ SALTATO  ] disco pieno: " << disco->perche().toStdString()
                          << " (la riga del limite di scrittura vale per ogni utente)\n";
                continue;
            }
            disco->Riempi();
        }
        const int n = limite ? 1 : 2;
        Carica(QString("Ordine_l_%1_1_1.xml").arg(n), DocumentoOrdini(QString("DEVL%1").arg(n), {{OrdineX{"05n0001", {RigaX{"000012", "FL100"}}}}}));
        const int testate = Testate();
        Srv srv(root(), limite ? LimiteFile(kLimite) : std::function<void()>{});
        ASSERT_TRUE(srv.Attendi([&] { return Testate() == testate + 1 && In("Uploads").isEmpty(); })) << srv.Errore();
        const QString detto = srv.Errore();
        EXPECT_EQ(detto.count("Il registro della sessione '" + log + "' non si puo' scrivere ("), 1) << detto;
        {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll() == prima) << "the log changed: " << f.size() << " bytes, " << prima.size() << " before";
        }
        // Room again: the next line comes with the count of those missed.
        if (limite)
            ASSERT_TRUE(TogliLimite(srv.Pid()));
        else
            ASSERT_TRUE(disco->Libera());
        EXPECT_TRUE(srv.Ferma());
        const QString dopo = Leggi(log);
        const qsizetype mancate = dopo.indexOf(" righe del registro non scritte (");
        EXPECT_GT(mancate, 0) << dopo.right(400);
        EXPECT_GT(dopo.indexOf("Fine Sessione Orvelpro"), mancate) << dopo.right(400);
        EXPECT_TRUE(dopo.startsWith(QString::fromLocal8Bit(prima))) << dopo.right(400);
        EXPECT_EQ(srv.Errore().count("non si puo' scrivere ("), 1) << srv.Errore();
        disco.reset();
    }
}

}  // namespace
