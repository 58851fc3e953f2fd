/*
 * Drives the program's start, menu, company choice, fair-wide checks and server loop against real
 * database files in a test root. The fixtures write settings and databases first, then a window or
 * Main runs, and the tests read the outcome from globals, recorded message boxes, log files and
 * the files on disk. A menu goes through Form_Initialize, then Form_Load where the start itself is
 * tested, then Form_QueryUnload, which ends the session. The application object is global and
 * holds what it has read, so several tests release it after changing the fair's data.
 */
#include "base/CLog.h"
#include "frame/ModuleMainAvvio.h"
#include "frame/ModuleMainFiera.h"
#include "frame/frmMENU.h"
#include "frame/frmSceltaAzienda.h"
#include "base/TabellaStringhe.h"
#include "base/Traduzione.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "support/AlberoAccessibile.h"
#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/Leggibile.h"
#include "support/RootedTest.h"

#include <QComboBox>
#include <QFile>
#include <QLockFile>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <sqlite3.h>
#include <sys/vfs.h>

using namespace testsupport;

namespace {

// Gives an empty string for a log that does not exist as well as for an empty one, so an isEmpty
// check covers both. The bytes are decoded as Latin-1, which is why accented words in the log can
// be compared with the literals below.
QString LeggiLog(const QString& nome) {
    QFile f(QDir(platform::Paths::programDir()).filePath(nome));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// An installation with two companies in an active fair.
class FieraTest : public RootedTest {
protected:
    // Number of the active fair, kept so that a test can add entries to it or activate it again
    // after switching it off.
    int fiera = 0;
    // The shared databases must exist before companies and a fair can be written into them.
    // Company 01 has type 0 and two lines, company 02 has type 2 and one. The fair has no entries
    // yet: tests that need companies in the fair add them with AggiungiVoce.
    void SetUp() override {
        RootedTest::SetUp();
        PreparaDatabaseCondivisi();
        AggiungiAzienda("01", "Lanificio Uno", 0, {{"A", "Linea A"}, {"B", "Linea B"}});
        AggiungiAzienda("02", "Confezioni Due", 2, {{"A", "Donna"}});
        fiera = AggiungiFiera("Milano Unica", "20240110", "20240131");
        ImpostaFieraAttiva(fiera);
    }
};

class MenuTest : public FieraTest {};

TEST_F(MenuTest, LayoutFollowsImportTypeAndMobileSwitch) {
    struct Case {
        const char* tipo;
        const char* ios;
        bool mobile;
    };
    // Either condition is enough for the mobile layout: import type 2 with the device switch off,
    // or the switch on with type 0. Type 1 with the switch off gives the ordinary layout.
    for (const Case& c : {Case{"2", "False", true}, Case{"0", "True", true}, Case{"1", "False", false}}) {
        ScriviImpostazione("TipoImportazione", c.tipo);
        ScriviImpostazione("IOSDevice", c.ios);
        frmMENU menu;
        menu.Form_Initialize();
        EXPECT_EQ(menu.EdizioneMobile(), c.mobile) << c.tipo << c.ios;
        // The mobile layout puts the entries in column 0 and the ordinary one in column 1. In
        // both, every entry must stay visible; only the position changes.
        const int colonna = c.mobile ? 0 : 1;
        for (int v = 0; v < frmMENU::kVoci; ++v) {
            EXPECT_FALSE(menu.HotSpot(frmMENU::Voce(v))->isHidden());
            EXPECT_EQ(menu.ColonnaHotSpot(frmMENU::Voce(v)), colonna) << c.tipo << c.ios << v;
        }
        // Unloading inside the loop releases the application object and closes the log, so the
        // next menu is initialised from the settings just written and not from those of the pass
        // before.
        menu.Form_QueryUnload();
    }
}

TEST_F(MenuTest, AScreenReaderMeetsEachEntryOnce) {
    for (const char* tipo : {"1", "2"}) {
        ScriviImpostazione("TipoImportazione", tipo);
        frmMENU menu;
        menu.Form_Initialize();
        menu.show();
        // The tree is taken once the window is shown. An entry's name must occur on exactly one
        // node: a count of 0 would leave the entry unreachable, and 2 would have it announced
        // twice, for instance by a picture and a label carrying the same name.
        const auto nodi = AlberoAccessibile(&menu);
        for (int v = 0; v < frmMENU::kVoci; ++v) {
            const QString nome = menu.HotSpot(frmMENU::Voce(v))->accessibleName();
            int volte = 0;
            for (const auto& n : nodi) volte += n.nome == nome ? 1 : 0;
            EXPECT_EQ(volte, 1) << tipo << " " << nome.toStdString();
        }
        EXPECT_EQ(NomiMancantiOValori(&menu), QStringList()) << tipo;
        menu.Form_QueryUnload();
    }
}

TEST_F(MenuTest, TheMenuShowsWholeWhatItHolds) {
    // Captions differ in width from one language to the next, so a layout that fits the Italian
    // texts proves nothing about the English ones.
    for (const char* lingua : {"1", "2"}) {
        ScriviImpostazione("Lingua", lingua);
        frmMENU menu;
        menu.Form_Initialize();
        MostraA1280(&menu);
        EXPECT_EQ(TestiTagliati(&menu), QStringList()) << lingua;
        menu.Form_QueryUnload();
    }
}

TEST_F(MenuTest, InitialisationFillsTheGlobalsAndStartsTheLog) {
    // Zero is not a valid language number, so the global must come out as 1, Italian, and the
    // captions with it.
    ScriviImpostazione("Lingua", "0");
    ScriviImpostazione("CodiceDitta", "02");
    ScriviImpostazione("NumeroCopie", "3");
    frmMENU menu;
    menu.Form_Initialize();
    EXPECT_EQ(gLinguaUtente, 1);
    EXPECT_EQ(gNumeroCopie, 3);
    EXPECT_EQ(gAziendaCorrente, "02");
    EXPECT_FALSE(gSceltaLinea);
    EXPECT_EQ(menu.HotSpot(frmMENU::Ordini)->text(), "Ordini");
    EXPECT_FALSE(menu.HotSpot(frmMENU::Ordini)->accessibleName().isEmpty());
    // The dictionary is built: every Italian row is found by its text.
    for (int n = 1; n <= frame::TabellaStringhe::kRighe; ++n)
        EXPECT_TRUE(gDizionario.contains(frame::TabellaStringhe::Chiave(*frame::TabellaStringhe::Testo(1, n)))) << n;
    // The opening line is in the file while the session still runs. The closing line and the row
    // of 54 dashes are looked for only after the unload, in a fresh reading of the file.
    EXPECT_TRUE(LeggiLog("Orvelpro.log").contains("Inizio Sessione Orvelpro"));
    menu.Form_QueryUnload();
    const QString log = LeggiLog("Orvelpro.log");
    EXPECT_TRUE(log.contains("Fine Sessione Orvelpro\r\n"));
    EXPECT_TRUE(log.contains(QString(54, '-')));
    // After the unload neither the application object nor the log may remain, so that a later
    // Form_Initialize builds both anew.
    EXPECT_FALSE(gApplicazione.Esiste());
    EXPECT_EQ(gLog, nullptr);
}

TEST_F(MenuTest, EnglishCaptionsAndServerLog) {
    ScriviImpostazione("Lingua", "2");
    // In server mode the current company comes from this setting, while the desktop start in the
    // test before takes it from CodiceDitta.
    ScriviImpostazione("IOSAziendaMobile", "01");
    gModalitaServer = true;
    frmMENU menu;
    menu.Form_Initialize();
    EXPECT_EQ(menu.HotSpot(frmMENU::Ordini)->text(), "Orders");
    EXPECT_EQ(gAziendaCorrente, "01");
    menu.Form_QueryUnload();
    // The server writes to a log file of its own; the desktop's file must stay without a single
    // line.
    EXPECT_TRUE(LeggiLog("OrvelproSRV.log").contains("Inizio Sessione Orvelpro"));
    EXPECT_TRUE(LeggiLog("Orvelpro.log").isEmpty());
}

TEST_F(MenuTest, ExpiryWarning) {
    struct Case {
        QDate oggi;
        QString scadenza;
        bool server;
        bool avviso;
    };
    // The last day still counts as valid: with 20240131 there is no warning on 31 January and one
    // on 1 February. A text of seven digits or a blank is no date and gives no warning, and the
    // server shows none even for an expired fair.
    const std::vector<Case> cases = {
        {QDate(2024, 1, 31), "20240131", false, false}, {QDate(2024, 2, 1), "20240131", false, true},
        {QDate(2024, 2, 1), "2024013", false, false},   {QDate(2024, 2, 1), " ", false, false},
        {QDate(2024, 2, 1), "20240131", true, false},
    };
    for (const Case& c : cases) {
        // The expiry date is written before the menu is initialised, so that the application
        // object built for this pass reads the new value.
        dao::Database::open(platform::Paths::toHost(Dati("configurazione.mdb")))
            .execute("UPDATE Manifestazioni SET Scadenza = ?", {c.scadenza});
        // The scope is declared after the clock and is therefore destroyed first, so the installed
        // clock never outlives the object it points to.
        platform::ManualClock clock(QDateTime(c.oggi, QTime(10, 0)));
        platform::ClockScope scope(&clock);
        gModalitaServer = c.server;
        // Boxes recorded in the previous pass would otherwise still be in the list and break the
        // exact comparison below.
        ui->clear();
        frmMENU menu;
        menu.Form_Initialize();
        EXPECT_TRUE(menu.Form_Load());
        if (c.avviso) {
            ASSERT_EQ(boxTexts(), QStringList{"La manifestazione attiva risulta scaduta"});
            EXPECT_EQ(ui->messageBoxes().first().title, "ATTENZIONE");
        } else {
            EXPECT_TRUE(boxTexts().isEmpty()) << c.scadenza.toStdString();
        }
        EXPECT_TRUE(menu.windowTitle().startsWith("ORVELPRO - Version "));
        menu.Form_QueryUnload();
    }
}

TEST_F(MenuTest, NoActiveFairOffersTheFairsWindowThenEnds) {
    // With -1 no fair is active. The first callback only counts the offers and repairs nothing, so
    // Form_Load must give up after a single offer and answer false.
    ImpostaFieraAttiva(-1);
    int offerte = 0;
    frmMENU::RegistraRipristinoManifestazione([&] { ++offerte; });
    {
        frmMENU menu;
        menu.Form_Initialize();
        EXPECT_FALSE(menu.Form_Load());
        menu.Form_QueryUnload();
    }
    EXPECT_EQ(offerte, 1);
    // The fairs window activates a fair and rebuilds the application object.
    frmMENU::RegistraRipristinoManifestazione([&] {
        // Activating the fair in the database is not enough: the application object was built in
        // Form_Initialize without a fair. Releasing it makes Form_Load read the fair again, and
        // only then can the start succeed.
        ImpostaFieraAttiva(fiera);
        gApplicazione.Rilascia();
    });
    frmMENU menu;
    menu.Form_Initialize();
    EXPECT_TRUE(menu.Form_Load());
    menu.Form_QueryUnload();
}

// Starts from the bare root, without shared databases, companies or a fair. Each test creates just
// what its start is meant to find.
class PrimoAvvioTest : public RootedTest {};

TEST_F(PrimoAvvioTest, NewInstallationLeadsToCompaniesThenFairs) {
    PreparaDatabaseCondivisi();
    // Collects the windows in the order they are opened. Each callback does what a person would do
    // there: the first adds a company, the second adds and activates a fair. The final comparison
    // therefore checks both the order and that neither window is opened twice.
    QStringList aperte;
    frmMENU::RegistraFinestra(frmMENU::Configurazione, [&](QWidget*) {
        aperte << "sistema";
        AggiungiAzienda("01", "Uno", 0);
    });
    frmMENU::RegistraFinestra(frmMENU::Manifestazioni, [&](QWidget*) {
        aperte << "fiere";
        ImpostaFieraAttiva(AggiungiFiera("Prima", "20240110"));
        gApplicazione.Rilascia();
    });
    frmMENU menu;
    menu.Form_Initialize();
    EXPECT_TRUE(menu.Form_Load());
    EXPECT_EQ(aperte, QStringList({"sistema", "fiere"}));
    ASSERT_FALSE(ui->messageBoxes().isEmpty());
    EXPECT_TRUE(ui->messageBoxes().first().text.startsWith("Non esiste ancora nessuna manifestazione"));
    // The same title as the system's other boxes.
    EXPECT_EQ(ui->messageBoxes().first().title, ModuleMain::Traduci("Ravedoze Daziru"));
    menu.Form_QueryUnload();
}

// A configuration database that is not a sound database is named with the engine's error; it is
// not taken for a new installation, not changed, and nothing is made beside it.
TEST_F(PrimoAvvioTest, ADamagedConfigurationDatabaseIsRefusedByName) {
    // Each case turns the bytes of the sound database into the damaged ones. The lambdas capture
    // nothing, which is what lets them convert to this plain function pointer.
    struct Caso {
        const char* nome;
        QByteArray (*guasta)(const QByteArray& sano);
    };
    const Caso casi[] = {
        {"random bytes",
         [](const QByteArray&) {
             QByteArray b;
             // The bytes look random but follow from the index, so each run meets the same file:
             // index 0 gives 13, index 1 gives 7932 % 251 = 151. Values stay between 0 and 250.
             for (int i = 0; i < 8192; ++i) b.append(char((i * 7919 + 13) % 251));
             return b;
         }},
        {"truncated", [](const QByteArray& sano) { return sano.left(sano.size() / 2); }},
        {"zero bytes", [](const QByteArray&) { return QByteArray(); }},
    };
    for (const Caso& caso : casi) {
        for (const bool server : {false, true}) {
            SCOPED_TRACE(std::string(caso.nome) + (server ? " server" : " desktop"));
            // Releasing the application object saves the settings, so it has to happen before the
            // folder is wiped. Done later, it could write old settings into the new installation.
            if (gApplicazione.Esiste()) gApplicazione.Rilascia();
            gModalitaServer = server;
            ui->clear();
            QDir(root()).removeRecursively();
            QDir().mkpath(root());
            // A complete installation with an active fair is built first and damaged afterwards.
            // The truncated case thus keeps the first half of a real database, and the damage is
            // the one reason left for the start to stop at the configuration.
            PreparaDatabaseCondivisi();
            ImpostaFieraAttiva(AggiungiFiera("Prima", "20240110"));
            const QString file = platform::Paths::toHost(Dati("configurazione.mdb"));
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray guasto = caso.guasta(f.readAll());
            f.close();
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(guasto);
            f.close();
            // Taken after the damage and before the start, so the same listing at the end reveals
            // any journal, backup or replacement file made next to the database.
            const QStringList accanto = QFileInfo(file).dir().entryList({"configurazione*"}, QDir::Files);
            int aperte = 0;
            // Both windows are only counted. Opening either would mean that the damaged file had
            // been taken for a new installation.
            frmMENU::RegistraFinestra(frmMENU::Configurazione, [&](QWidget*) { ++aperte; });
            frmMENU::RegistraFinestra(frmMENU::Manifestazioni, [&](QWidget*) { ++aperte; });

            frmMENU menu;
            menu.Form_Initialize();
            EXPECT_FALSE(menu.Form_Load());
            menu.Form_QueryUnload();

            EXPECT_EQ(aperte, 0);
            ASSERT_EQ(ui->messageBoxes().size(), 1);
            // The one box must name the file and carry the engine's error, and must not speak of a
            // missing fair, which is the message a new installation gets.
            const QString box = ui->messageBoxes().first().text;
            EXPECT_TRUE(box.contains(QDir::toNativeSeparators(file))) << box.toStdString();
            EXPECT_TRUE(box.contains("ERRORE 3343 : Unrecognized database format")) << box.toStdString();
            EXPECT_FALSE(box.contains("Non esiste ancora")) << box.toStdString();
            const QString log = LeggiLog(server ? "OrvelproSRV.log" : "Orvelpro.log");
            EXPECT_TRUE(log.contains(QDir::toNativeSeparators(file) + "' è danneggiato"))
                << log.toStdString();
            EXPECT_TRUE(log.contains("ERRORE 3343 : Unrecognized database format '" + file)) << log.toStdString();
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Compared with the damaged bytes and not the sound ones: the start must neither
            // repair nor recreate the file.
            EXPECT_EQ(f.readAll(), guasto);
            f.close();
            EXPECT_EQ(QFileInfo(file).dir().entryList({"configurazione*"}, QDir::Files), accanto);
        }
    }
}

// A sound SQLite file under the name of the configuration or of the terminal database that is
// another program's is refused at both programs' start by name, and not a byte of it changes (the
// upgrade would add its tables to it). A new database, missing or without any table, still starts.
TEST_F(PrimoAvvioTest, AnotherProgramsDatabaseIsRefusedByNameAndLeftAlone) {
    // A database of some other program: one table of its own, in the rollback journal.
    auto estraneo = [](const QString& file, const char* sql) {
        // The set-up has already made a sound database under this name, so it is removed before
        // the foreign one is created. The ASSERT macros leave only this lambda when they fail, not
        // the whole test, and they need it to return void.
        QFile::remove(file);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    // One file put in place of a database the set-up has made, with the outcome expected of the
    // start. A null in either of the last two fields has a meaning of its own.
    struct Caso {
        const char* nome;
        const char* file;
        const char* sql;  // nullptr: no file at all
        const char* box;  // nullptr: the start goes on
    };
    // The first two files hold tables, but not this program's, and must be refused. Creating a
    // table and dropping it again leaves a valid SQLite file with no table in it, which counts as
    // new just like a missing file.
    const Caso casi[] = {
        {"foreign terminal", "terminal.mdb", "CREATE TABLE Ricette (Nome TEXT, Dosi INTEGER); INSERT INTO Ricette VALUES ('pane', 3);",
         "Il file terminal.mdb della cartella dei dati non e' il database dei terminali di questo programma: non ne "
         "contiene le tabelle.\nIl file non e' stato modificato. Ripristinarlo da un salvataggio oppure toglierlo "
         "dalla cartella dei dati, poi riavviare il programma."},
        {"foreign configuration", "configurazione.mdb", "CREATE TABLE Aziende (Nome TEXT); CREATE TABLE Note (Testo TEXT);",
         "Il file configurazione.mdb della cartella dei dati non e' il database di configurazione di questo "
         "programma: non ne contiene le tabelle.\nIl file non e' stato modificato. Ripristinarlo da un salvataggio "
         "oppure toglierlo dalla cartella dei dati, poi riavviare il programma."},
        {"empty terminal", "terminal.mdb", "CREATE TABLE x (a); DROP TABLE x;", nullptr},
        {"missing terminal", "terminal.mdb", nullptr, nullptr},
    };
    for (const Caso& caso : casi) {
        for (const bool server : {false, true}) {
            // The server upgrades after its window's start: a sound start is the desktop's to show.
            if (!caso.box && server) continue;
            SCOPED_TRACE(std::string(caso.nome) + (server ? " server" : " desktop"));
            if (gApplicazione.Esiste()) gApplicazione.Rilascia();
            gModalitaServer = server;
            ui->clear();
            QDir(root()).removeRecursively();
            QDir().mkpath(root());
            PreparaDatabaseCondivisi();
            // A company and an active fair are present, so that the file under test is the only
            // thing that can stop the start or raise a box.
            AggiungiAzienda("01", "Uno", 0);
            ImpostaFieraAttiva(AggiungiFiera("Prima", "20240110"));
            const QString file = platform::Paths::toHost(Dati(caso.file));
            if (caso.sql)
                estraneo(file, caso.sql);
            else
                ASSERT_TRUE(QFile::remove(file));
            // Stays empty for the missing file, which has no content to compare; that case leaves
            // the pass before the comparison is reached.
            QByteArray prima;
            if (caso.sql) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                prima = f.readAll();
            }
            const QStringList accanto = QFileInfo(file).dir().entryList({QString(caso.file) + "*"}, QDir::Files);

            frmMENU menu;
            menu.Form_Initialize();
            const bool avviato = menu.Form_Load();
            menu.Form_QueryUnload();
            // The unload and the release come before the file is read again, so anything written
            // while the databases are being closed would also show in the comparison.
            if (gApplicazione.Esiste()) gApplicazione.Rilascia();

            if (!caso.box) {
                EXPECT_TRUE(avviato);
                EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
                auto db = dao::Database::open(file);
                // This table shows that the file was not merely tolerated: the start has added the
                // program's own tables to it.
                EXPECT_TRUE(db.hasTable("Parametri")) << "upgraded as every start does";
                continue;
            }
            EXPECT_FALSE(avviato);
            EXPECT_EQ(boxTexts(), QStringList{QString::fromUtf8(caso.box)});
            EXPECT_TRUE(logLines.join('\n').contains(QDir::toNativeSeparators(file) +
                                                     " non e' un database di questo programma: mancano le tabelle"))
                << logLines.join('\n').toStdString();
            // The desktop and server passes of a case use the same path and expect the same line.
            // A line left over from the first would let the second pass without having logged
            // anything.
            logLines.clear();
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), prima) << "not a byte changed";
            EXPECT_EQ(QFileInfo(file).dir().entryList({QString(caso.file) + "*"}, QDir::Files), accanto)
                << "nothing made beside it";
        }
    }
    gModalitaServer = false;
}

// A station that reaches the data folder through a network file system marks it shared at its
// start, so that the programs of the machine serving it, on its local disk, keep the rollback
// journal too; a local data folder is not marked.
TEST_F(PrimoAvvioTest, ANetworkDataFolderIsMarkedSharedAtTheStart) {
    struct statfs fs {};
    // The real file system decides whether the test can run at all: on a network one the pass that
    // stands for a local folder would be marked too, and its expectation would fail.
    ASSERT_EQ(::statfs(QFile::encodeName(root()).constData(), &fs), 0);
    if (dao::journalModeFor(static_cast<long>(fs.f_type)) == dao::JournalMode::Rollback)
        GTEST_SKIP() << "the temporary folder is itself on a network file system";
    const QString segno = QDir(platform::Paths::toHost(Dati(""))).filePath(dao::kSharedFolderMarker);
    // The pass with 0 leaves the folder local; the other value makes it count as a network folder.
    // The root is rebuilt each time, so a marker can only come from the start of the same pass.
    for (const long tipo : {0L, 0x6969L}) {
        SCOPED_TRACE(tipo);
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        PreparaDatabaseCondivisi();
        AggiungiAzienda("01", "Uno", 0);
        ImpostaFieraAttiva(AggiungiFiera("Prima", "20240110"));
        // Set after the databases are prepared, so that the start below, and not the set-up, is
        // the first to see the folder as a network one.
        dao::setFileSystemTypeForTest(tipo);
        {
            frmMENU menu;
            menu.Form_Initialize();
            EXPECT_TRUE(menu.Form_Load());
            menu.Form_QueryUnload();
        }
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        // The folder counts as local again before the journal mode is read. From here on only the
        // marker left on disk can make the answer Rollback instead of Wal.
        dao::setFileSystemTypeForTest(0);
        EXPECT_EQ(QFileInfo::exists(segno), tipo != 0);
        // The serving machine's own programs, on the local path, obey it.
        EXPECT_EQ(dao::journalModeOf(platform::Paths::toHost(Dati("terminal.mdb"))),
                  tipo != 0 ? dao::JournalMode::Rollback : dao::JournalMode::Wal);
    }
}

// Lines written before the session log exists reach it once it is open.
TEST_F(PrimoAvvioTest, EarlyLinesReachTheSessionLog) {
    PreparaDatabaseCondivisi();
    // Without a hook the line goes through the program's own logging, which has to keep it until
    // Form_Initialize opens the session log.
    frame::SetLogHook({});
    frame::Log("CORVEL", "Load", "riga prima del log");
    frmMENU menu;
    menu.Form_Initialize();
    menu.Form_QueryUnload();
    const QString log = LeggiLog("Orvelpro.log");
    const qsizetype inizio = log.indexOf("Inizio Sessione Orvelpro");
    // The early line must stand after the opening of the session, not before it. A missing line
    // gives -1, which fails the comparison too, since the opening is at 0 or later.
    const qsizetype riga = log.indexOf("CORVEL - Load - riga prima del log");
    EXPECT_GE(inizio, 0);
    EXPECT_GT(riga, inizio) << log.toStdString();
}

// A data folder where the lock cannot be made is an error said in the server's log, or on the
// standard error when the program folder cannot take the log either; the exit code says so.
TEST_F(PrimoAvvioTest, TheServerNeverEndsInSilence) {
    // In the first pass only the data folder is unusable and the message goes to the log. In the
    // second the program folder is blocked as well, so standard error is the last place left for
    // it.
    for (const bool programma : {true, false}) {
        SCOPED_TRACE(programma ? "log in the program folder" : "standard error");
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        // A file where the data folder should be: nothing can be made inside it.
        const QString dati = platform::Paths::toHost(QString::fromLatin1(frame::kPercorsoDatiPredefinito));
        // Only the parent folder is created: the last part of the path has to be free for the
        // ordinary file that takes its place.
        QDir().mkpath(QFileInfo(dati).absolutePath());
        QStringList fileAlPosto{dati};
        if (!programma) fileAlPosto << platform::Paths::programDir();
        for (const QString& file : fileAlPosto) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The capture covers nothing but the call of Main and is ended before any check, so the
        // checks' own output is not swallowed.
        testing::internal::CaptureStderr();
        const int uscita = ModuleMain::Main(true, {"srvorvelpro"});
        const QString errore = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_NE(uscita, 0);
        const QString atteso = "Impossibile creare il file di blocco '" +
                               QDir::toNativeSeparators(QDir(dati).filePath("SRVORVELPRO.lck")) + "': ";
        const QString detto = programma ? LeggiLog("OrvelproSRV.log") : errore;
        EXPECT_TRUE(detto.contains(atteso)) << detto.toStdString();
        // The text after the colon must give a reason; a message that ends in an unknown error
        // would not help whoever reads the log.
        EXPECT_FALSE(detto.contains(atteso + "errore sconosciuto")) << detto.toStdString();
        EXPECT_EQ(gApplicazione.Esiste(), false);
    }
    // A live server holding the lock is the single-instance rule: the second ends at once, quietly.
    QDir(root()).removeRecursively();
    // The root is made anew because an ordinary file still stands where the data folder belongs.
    // makePath can then create the real folder for the lock.
    QDir().mkpath(root());
    const QString dati = platform::Paths::makePath(QString::fromLatin1(frame::kPercorsoDatiPredefinito));
    // The lock object stays alive across the call of Main, which plays the second server. That
    // server must return 0 and leave its log empty, unlike the failures above, which return
    // another code and a message.
    QLockFile altro(QDir(dati).filePath("SRVORVELPRO.lck"));
    ASSERT_TRUE(altro.tryLock(0));
    EXPECT_EQ(ModuleMain::Main(true, {"srvorvelpro"}), 0);
    EXPECT_EQ(LeggiLog("OrvelproSRV.log"), QString());
}

// A data folder whose lock cannot be checked (a share that gives no lock): nobody can say whether
// another server serves it, so this one does not start, and says so in its log with exit code 1.
TEST_F(PrimoAvvioTest, AServerLockThatCannotBeCheckedEndsTheStartInWords) {
    const QString dati = platform::Paths::makePath(QString::fromLatin1(frame::kPercorsoDatiPredefinito));
    ASSERT_FALSE(dati.isEmpty());
    // The switch acts on the whole process, so it is turned back before the first check.
    platform::FileLock::setRefusedForTest(true);
    const int uscita = ModuleMain::Main(true, {"srvorvelpro"});
    platform::FileLock::setRefusedForTest(false);
    // Code 1 sets this case apart from a lock held by a live server, which ends with 0. Here the
    // server cannot tell whether it is alone, and starting anyway could put two on the same data.
    EXPECT_EQ(uscita, 1);
    const QString log = LeggiLog("OrvelproSRV.log");
    EXPECT_TRUE(log.contains("Il server non si avvia: il file di blocco '" +
                             QDir::toNativeSeparators(QDir(dati).filePath("SRVORVELPRO.lck")) +
                             "' non si puo' bloccare, quindi non si sa se un altro server usa gia' questa cartella dei dati ("))
        << log.toStdString();
    // The refusal comes before a session is opened: the log holds the reason but no opening line,
    // and no application object is left behind.
    EXPECT_FALSE(log.contains("Inizio Sessione")) << log.toStdString();
    EXPECT_EQ(gApplicazione.Esiste(), false);
}

TEST_F(PrimoAvvioTest, ClosingWithoutAFairEndsTheProgram) {
    PreparaDatabaseCondivisi();
    int aperte = 0;
    // The window opens and closes without activating a fair, like a person who gives up. The menu
    // offers it once and Form_Load then answers false instead of asking again.
    frmMENU::RegistraFinestra(frmMENU::Manifestazioni, [&](QWidget*) { ++aperte; });
    frmMENU menu;
    menu.Form_Initialize();
    EXPECT_FALSE(menu.Form_Load());
    EXPECT_EQ(aperte, 1);
    menu.Form_QueryUnload();
    // The server never waits for a person: it ends with a line that says why.
    gModalitaServer = true;
    // The same callback is still registered, so the count staying at 1 shows that the server start
    // opened no window.
    frmMENU server;
    server.Form_Initialize();
    EXPECT_FALSE(server.Form_Load());
    EXPECT_EQ(aperte, 1);
    server.Form_QueryUnload();
    EXPECT_TRUE(LeggiLog("OrvelproSRV.log").contains("Nessuna manifestazione attiva"));
}

TEST_F(MenuTest, EntriesOpenTheirWindowsAndHandOver) {
    QStringList aperte;
    int giri = 0;
    // A window names its successor by letter in gProssimaFinestra, and the menu opens that one
    // when the first returns. Here giri goes from 0 to 1 in the first O, C asks for O, the second
    // O takes giri to 2, and the second C asks for nothing: O, C, O, C from one click.
    frmMENU::RegistraFinestra(frmMENU::Ordini, [&](QWidget* owner) {
        EXPECT_NE(owner, nullptr);
        aperte << "O";
        if (giri++ < 2) gProssimaFinestra = "C";
    });
    frmMENU::RegistraFinestra(frmMENU::Consultazioni, [&](QWidget*) {
        aperte << "C";
        if (giri < 2) gProssimaFinestra = "O";
    });
    frmMENU menu;
    menu.Form_Initialize();
    EXPECT_TRUE(menu.HotSpot(frmMENU::Ordini)->isEnabled());
    EXPECT_FALSE(menu.HotSpot(frmMENU::Archivi)->isEnabled());  // no window yet
    menu.HotSpot(frmMENU::Ordini)->click();
    EXPECT_EQ(aperte, QStringList({"O", "C", "O", "C"}));
    // The menu must also empty the request, or the last letter would open a window after some
    // later, unrelated click.
    EXPECT_TRUE(gProssimaFinestra.isEmpty());
    aperte.clear();
    menu.Label3_Click();  // nothing registered: nothing happens
    EXPECT_TRUE(aperte.isEmpty());
    menu.Form_QueryUnload();
}

// From the keyboard: Return on the entry that has the focus opens it as the space bar does, and
// Escape asks before the session ends; "No" keeps the menu open.
TEST_F(MenuTest, ReturnOpensTheFocusedEntryAndEscapeAsksFirst) {
    QStringList aperte;
    frmMENU::RegistraFinestra(frmMENU::Ordini, [&](QWidget*) { aperte << "O"; });
    frmMENU::RegistraFinestra(frmMENU::Archivi, [&](QWidget*) { aperte << "A"; });
    frmMENU menu;
    menu.Form_Initialize();
    menu.show();
    // A widget holds the keyboard focus only while its window is the active one, so the menu is
    // shown and activated before setFocus.
    QApplication::setActiveWindow(&menu);
    menu.HotSpot(frmMENU::Ordini)->setFocus();
    QTest::keyClick(menu.HotSpot(frmMENU::Ordini), Qt::Key_Return);
    QTest::keyClick(menu.HotSpot(frmMENU::Ordini), Qt::Key_Space);
    menu.HotSpot(frmMENU::Archivi)->setFocus();
    // The Enter key of the numeric keypad is a key code of its own in Qt, distinct from Return,
    // and must open the entry as well.
    QTest::keyClick(menu.HotSpot(frmMENU::Archivi), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(aperte, QStringList({"O", "O", "A"}));
    EXPECT_TRUE(boxTexts().isEmpty());

    // The answer is given before the key press, because the question is asked and answered while
    // keyClick is still running.
    ui->answer(platform::vbNo);
    QTest::keyClick(menu.HotSpot(frmMENU::Archivi), Qt::Key_Escape);
    EXPECT_EQ(boxTexts(), QStringList{"Vuoi uscire dal programma ?"});
    EXPECT_TRUE(menu.isVisible()) << "No keeps the session";
    EXPECT_TRUE(LeggiLog("Orvelpro.log").indexOf("Fine Sessione Orvelpro") < 0);

    ui->answer(platform::vbYes);
    QTest::keyClick(menu.HotSpot(frmMENU::Archivi), Qt::Key_Escape);
    // The box list is not cleared between the two attempts, so 2 means that each Escape has asked
    // exactly once.
    EXPECT_EQ(boxTexts().size(), 2);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(LeggiLog("Orvelpro.log").contains("Fine Sessione Orvelpro")) << "the session ends as by the close box";
}

TEST_F(MenuTest, RepairGestureAsksAndSkipsDatabasesInUse) {
    CreaDatabaseAzienda("01");
    const QString due = CreaDatabaseAzienda("02");
    // A file whose name begins like a company database but which is none. Its 14 bytes must still
    // be 14 at the end, which shows that the repair did not touch it.
    QFile txt(platform::Paths::toHost(Dati("Azienda.txt")));
    ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
    txt.write("not a database");
    txt.close();
    frmMENU menu;
    menu.Form_Initialize();
    // The repair answers only to the right button with Shift alone. Control held as well, or the
    // left button, must not even raise the question.
    menu.Image3_MouseDown(Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
    menu.Image3_MouseDown(Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(boxTexts().isEmpty());
    // With No the question is the only box: the closing message must not appear, because nothing
    // has been repaired.
    ui->answer(platform::vbNo);
    menu.Image3_MouseDown(Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(boxTexts(), QStringList{"Vuoi riparere tutti i database ?"});
    ui->clear();
    // Another program holds company 02 open in a transaction: it is left alone.
    dao::Database altro = dao::Database::open(due);
    // The deletion matters: SQLite takes its write lock with the first change, so an open
    // transaction that had written nothing might not count as a database in use.
    altro.beginTrans();
    altro.execute("DELETE FROM Clienti");
    ui->answer(platform::vbYes);
    menu.Image3_MouseDown(Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(boxTexts(), QStringList({"Vuoi riparere tutti i database ?", "Ripristino DataBase Terminato"}));
    // The boxes do not say what was skipped, so the repair is called directly for its list. Only
    // company 02 may be in it; company 01 is free and gets repaired.
    const QStringList saltati = ModuleMain::RiparaDatabase();
    ASSERT_EQ(saltati.size(), 1);
    EXPECT_TRUE(saltati.first().contains("Azienda02"));
    // Rolling back ends the transaction without carrying out the deletion, which served only to
    // hold the lock.
    altro.rollback();
    EXPECT_EQ(QFile(platform::Paths::toHost(Dati("Azienda.txt"))).size(), 14);
    menu.Form_QueryUnload();
}

// ------------------------------------------------------------ company choice

class SceltaAziendaTest : public FieraTest {};

TEST_F(SceltaAziendaTest, TwoCompaniesShowTheDialogWithTheLastChoice) {
    // Three entries but two companies: company 01 takes part with two lines and must still be
    // listed once.
    AggiungiVoce(fiera, "01", "A", "00012");
    AggiungiVoce(fiera, "01", "B", "00013");
    AggiungiVoce(fiera, "02", "A", "00020");
    ScriviImpostazione("CodiceDitta", "02");
    frmSceltaAzienda dlg;
    ASSERT_TRUE(dlg.Form_Load());
    ASSERT_EQ(dlg.cmbAziende->count(), 2);
    EXPECT_EQ(dlg.cmbAziende->itemText(0), "Lanificio Uno");
    EXPECT_EQ(dlg.cmbAziende->currentText(), "Confezioni Due");
    EXPECT_TRUE(dlg.cmbLinea->isHidden());
    // Until OK is pressed the current company is two blanks, and the preselected one is held apart
    // in gAziendaSelezionata. OK makes it current, sets the type text and saves the code as the
    // next preselection.
    EXPECT_EQ(gAziendaCorrente, "  ");
    EXPECT_EQ(gAziendaSelezionata, "02");
    dlg.cmdOK_Click();
    EXPECT_EQ(gAziendaCorrente, "02");
    EXPECT_EQ(gLineaCorrente, "  ");
    EXPECT_EQ(gTipoAzienda, "ABBIGLIAMENTO");
    EXPECT_EQ(LeggiImpostazione("CodiceDitta"), "02");
    // Cancel afterwards blanks the choice.
    ASSERT_TRUE(dlg.Form_Load());
    // Cancel must undo the earlier OK in the globals: the company goes back to two blanks, the
    // type text is emptied and gSceltaAnnullata tells the caller why.
    dlg.cmdCancel_Click();
    EXPECT_EQ(gAziendaCorrente, "  ");
    EXPECT_TRUE(gSceltaAnnullata);
    EXPECT_TRUE(gTipoAzienda.isEmpty());
}

TEST_F(SceltaAziendaTest, OneCompanyWithCommonCustomersOffersTheLine) {
    // Line A is entered twice with different lists and line B once, so the line box must hold two
    // rows, not three.
    AggiungiVoce(fiera, "01", "A", "00012");
    AggiungiVoce(fiera, "01", "A", "00014");
    AggiungiVoce(fiera, "01", "B", "00013");
    gSceltaLinea = true;
    frmSceltaAzienda dlg;
    ASSERT_TRUE(dlg.Form_Load());
    ASSERT_EQ(dlg.cmbLinea->count(), 2);
    EXPECT_EQ(dlg.cmbLinea->itemText(0), "A Linea A");
    EXPECT_FALSE(dlg.cmbLinea->isHidden());
    // The row reads B Linea B, but only the code B may reach gLineaCorrente.
    dlg.cmbLinea->setCurrentIndex(1);
    EXPECT_EQ(NomiMancantiOValori(&dlg), QStringList());
    dlg.cmdOK_Click();
    EXPECT_EQ(gAziendaCorrente, "01");
    EXPECT_EQ(gLineaCorrente, "B");
    EXPECT_EQ(gTipoAzienda, "LANIFICIO");
}

TEST_F(SceltaAziendaTest, TheChoiceShowsWholeWhatItHolds) {
    AggiungiVoce(fiera, "01", "A", "00012");
    AggiungiVoce(fiera, "01", "B", "00013");
    gSceltaLinea = true;
    frmSceltaAzienda dlg;
    ASSERT_TRUE(dlg.Form_Load());
    MostraA1280(&dlg);
    EXPECT_EQ(TestiTagliati(&dlg), QStringList());
}

TEST_F(SceltaAziendaTest, OneCompanyIsChosenWithoutShowing) {
    struct Case {
        bool clientiDiversi;
        bool sceltaLinea;
    };
    // False from Form_Load means that there is nothing to ask, not that it failed: the only
    // company is already current. With one company the dialog appears just when the line is wanted
    // and customers are common, as in the test above; each case here lacks one of the two
    // conditions.
    AggiungiVoce(fiera, "01", "A", "00012");
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        dao::Database::open(platform::Paths::toHost(Dati("configurazione.mdb")))
            .execute("UPDATE Manifestazioni SET ClientiDiversi = ?", {c.clientiDiversi});
        // The changed flag is read only by a new application object; without the release the
        // second pass would still work with the first pass's value.
        gApplicazione.Rilascia();
        gSceltaLinea = c.sceltaLinea;
        frmSceltaAzienda dlg;
        EXPECT_FALSE(dlg.Form_Load());
        EXPECT_EQ(gAziendaCorrente, "01");
        EXPECT_EQ(gLineaCorrente, "  ");
        EXPECT_EQ(gTipoAzienda, "LANIFICIO");
        EXPECT_TRUE(LeggiImpostazione("CodiceDitta").isEmpty());  // not saved
    }
}

TEST(TestoTipologia, TypesAndTexts) {
    // Types 0 and 1 have texts of their own. From 2 on, all the values tried give the clothing
    // text, including 7, which is checked so that a high number does not end without a text.
    const std::vector<std::pair<int, QString>> cases = {
        {0, "LANIFICIO"}, {1, "FILATURA"}, {2, "ABBIGLIAMENTO"}, {3, "ABBIGLIAMENTO"}, {7, "ABBIGLIAMENTO"}};
    for (const auto& [t, testo] : cases) EXPECT_EQ(ModuleMain::TestoTipologia(t), testo);
}

// ------------------------------------------------------------ fair-wide checks

class ControlliFieraTest : public FieraTest {};

TEST_F(ControlliFieraTest, CountsAndLines) {
    EXPECT_EQ(ModuleMain::ContaAziendeDistinte(), 0);
    EXPECT_EQ(ModuleMain::ContaAziendeManifestazione(), 0);
    AggiungiVoce(fiera, "01", "A", "00012");
    AggiungiVoce(fiera, "01", "B", "00013");
    AggiungiVoce(fiera, "02", "A", "00020");
    AggiungiVoce(fiera, "01", "A", "00014");
    // The counts of zero above were taken with the fair still empty. Releasing the application
    // object makes the next calls see the four entries, which belong to two distinct companies.
    gApplicazione.Rilascia();
    EXPECT_EQ(ModuleMain::ContaAziendeDistinte(), 2);
    EXPECT_EQ(ModuleMain::ContaAziendeManifestazione(), 4);
    gAziendaCorrente = "01";
    QComboBox combo;
    ModuleMain::CaricaComboLinee(&combo);
    // One row for all lines comes first, then one for each line of the current company. Line A has
    // two entries in the fair but appears once.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "Tutte le Linee");
    EXPECT_EQ(combo.itemText(1), "A Linea A");
    EXPECT_EQ(combo.itemText(2), "B Linea B");
    ImpostaFieraAttiva(-1);
    gApplicazione.Rilascia();
    QListWidget lista;
    ModuleMain::CaricaComboLinee(&lista);
    // Without an active fair the list still gets its first row, while counting the entries is an
    // error and throws.
    EXPECT_EQ(lista.count(), 1);
    EXPECT_THROW(ModuleMain::ContaAziendeManifestazione(), std::exception);
}

TEST_F(ControlliFieraTest, SalesAreasOfEveryPriceList) {
    AggiungiVoce(fiera, "01", "A", "00012");
    AggiungiVoce(fiera, "02", "A", "00020");
    const QString uno = CreaDatabaseAzienda("01");
    const QString due = CreaDatabaseAzienda("02");
    // Adds a price list header to a company's own database. Its list, group, currency and unit are
    // the values that the area rows below repeat.
    auto testata = [](const QString& db, const QString& listino, const QString& raggr,
                      const QString& divisa) {
        dao::Database::open(db).execute(
            "INSERT INTO Testata_listini (Cod_list, raggr, Divisa, um) VALUES (?, ?, ?, 'MT')",
            {listino, raggr, divisa});
    };
    // Adds the sales area for one header to the terminal database, which serves all companies; the
    // company code in the row tells them apart.
    auto area = [](const QString& azienda, const QString& listino, const QString& raggr,
                   const QString& divisa) {
        dao::Database::open(platform::Paths::toHost(Dati("terminal.mdb")))
            .execute(
                "INSERT INTO AreeDiVendita (Azienda, Codice, Collezione, Raggr, Divisa, UM) VALUES (?, 'A1', "
                "?, ?, ?, 'MT')",
                {azienda, listino, raggr, divisa});
    };
    // Company 02's header table is empty: false.
    testata(uno, "00012", "G1", "EUR");
    testata(uno, "00012", "G2", "USD");
    // List 00099 is not entered in the fair, so this header needs no area. The check can become
    // true later although none is ever added for it.
    testata(uno, "00099", "G1", "EUR");
    area("01", "00012", "G1", "EUR");
    area("01", "00012", "G2", "USD");
    EXPECT_FALSE(ModuleMain::ControllaAreeDiVendita());
    // Company 02's list has no header among others: it passes.
    testata(due, "00030", "G1", "EUR");
    EXPECT_TRUE(ModuleMain::ControllaAreeDiVendita());
    // A header of the list without its area: false.
    testata(due, "00020", "G9", "CHF");
    // List 00020 is entered for company 02 and now has a header, so its missing area counts; the
    // next line adds it and the check passes again.
    EXPECT_FALSE(ModuleMain::ControllaAreeDiVendita());
    area("02", "00020", "G9", "CHF");
    EXPECT_TRUE(ModuleMain::ControllaAreeDiVendita());
    // Without the terminal database there are no areas to look up, and the answer must be false
    // and not an exception.
    QFile::remove(platform::Paths::toHost(Dati("terminal.mdb")));
    EXPECT_FALSE(ModuleMain::ControllaAreeDiVendita());
}

// ------------------------------------------------------------ start-up and server loop

TEST(RigaComando, DebugNoticeOnlyForTheUpperCaseWord) {
    // The word is looked for inside each argument, so /xDEBUGx counts, but letter case matters and
    // the first element is left out.
    const std::vector<std::pair<QStringList, bool>> cases = {
        {{"orvelpro"}, false},
        {{"orvelpro", "DEBUG"}, true},
        {{"orvelpro", "/xDEBUGx"}, true},
        {{"orvelpro", "debug"}, false},
        {{"DEBUG"}, false},  // the program's own name is not its command line
    };
    for (const auto& [args, atteso] : cases) {
        EXPECT_EQ(ModuleMain::RigaComandoDebug(args), atteso) << args.join(' ').toStdString();
    }
}

// A clock whose sleeps run a step, so a test can change the world between two cycles.
class OrologioConPasso : public platform::ManualClock {
public:
    // Called at the end of each pause with the number of pauses so far, counted from 1. It may
    // stay empty, and then the clock only counts.
    std::function<void(int)> allaPausa;
    int pause = 0;
    void sleep(int ms) override {
        // The base class does the sleeping first, so the manual time and its total are up to date
        // when the callback runs.
        platform::ManualClock::sleep(ms);
        ++pause;
        if (allaPausa) allaPausa(pause);
    }
};

class CicloServerTest : public RootedTest {};

TEST_F(CicloServerTest, PassesUntilOneAnswersFalse) {
    OrologioConPasso clock;
    platform::ClockScope scope(&clock);
    int passi = 0;
    // The step answers true, true, false: three passes with a pause of 2000 ms after the first two
    // and none after the last, which makes 4000 in total. Events are processed once for each
    // pause.
    ModuleMain::CicloServer([&] { return ++passi < 3; });
    EXPECT_EQ(passi, 3);
    EXPECT_EQ(clock.pause, 2);
    EXPECT_EQ(clock.totalSlept(), 4000);
    EXPECT_EQ(clock.processEventsCalls(), 2);
}

TEST_F(CicloServerTest, SkipsWhileTheMobileExportIsBeingWritten) {
    // As long as this file exists the loop pauses without calling the step, so that a half-written
    // export is never read.
    const QString tmp = host("C:\\KALMIR\\ORVELPRO\\TMP\\Orvel.XML");
    QFile f(tmp);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    OrologioConPasso clock;
    clock.allaPausa = [&](int n) {
        // The file goes away during the third pause, so the fourth cycle is the first to find the
        // way free.
        if (n == 3) QFile::remove(tmp);
    };
    platform::ClockScope scope(&clock);
    int passi = 0;
    // The value -1 means that no pass has run yet; the first pass stores the number of pauses
    // before it and later ones leave it alone.
    int primaPausa = -1;
    ModuleMain::CicloServer([&] {
        if (primaPausa < 0) primaPausa = clock.pause;
        return ++passi < 2;
    });
    EXPECT_EQ(primaPausa, 3);  // three cycles slept without a pass
    EXPECT_EQ(passi, 2);
}

class AziendaMobileTest : public FieraTest {};

TEST_F(AziendaMobileTest, MobileCompanyMustBeAnEntryAsWritten) {
    // The code is compared as text with the entries of the fair: 01 and 02 are found, while 1 is
    // not taken for 01 and a blank matches nothing.
    AggiungiVoce(fiera, "01", "A", "00012");
    AggiungiVoce(fiera, "02", "A", "00020");
    for (const auto& [mobile, atteso] :
         std::vector<std::pair<QString, bool>>{{" ", false}, {"01", true}, {"1", false}, {"02", true}}) {
        gApplicazione.Rilascia();  // its release saves the settings: write after it
        ScriviImpostazione("IOSDevice", "True");
        ScriviImpostazione("IOSAziendaMobile", mobile);
        EXPECT_EQ(ModuleMain::AziendaMobileInFiera(), atteso) << mobile.toStdString();
    }
}

TEST_F(AziendaMobileTest, ServerEndsOnAWrongMobileCompanyAndSecondInstance) {
    AggiungiVoce(fiera, "01", "A", "00012");
    // Company 05 is not in the fair. The server opens its session, logs the wrong setting and
    // closes the session properly, and the exit code is still 0.
    ScriviImpostazione("IOSAziendaMobile", "05");
    EXPECT_EQ(ModuleMain::Main(true, {"srvorvelpro"}), 0);
    EXPECT_TRUE(LeggiLog("OrvelproSRV.log")
                    .contains("Configurazione errata: controllare il parametro il azienda mobile"));
    EXPECT_TRUE(LeggiLog("OrvelproSRV.log").contains("Fine Sessione Orvelpro"));

    // With the right company the server prepares its staging copy and polls until a pass says stop.
    ScriviImpostazione("IOSAziendaMobile", "01");
    // With the manual clock the pauses between passes take no real time.
    platform::ManualClock clock;
    platform::ClockScope scope(&clock);
    int passi = 0;
    frmMENU::RegistraPassoServer([&] {
        // The first pass runs while the outer Main holds the lock, which makes this the place to
        // start a second server. It must return without adding a session and without releasing the
        // application object, which is global and still in use by the first.
        if (passi == 0) {
            // A second server started meanwhile ends at once, without a session of its own.
            const int sessioni = int(LeggiLog("OrvelproSRV.log").count("Inizio Sessione"));
            EXPECT_EQ(ModuleMain::Main(true, {"srvorvelpro"}), 0);
            EXPECT_EQ(int(LeggiLog("OrvelproSRV.log").count("Inizio Sessione")), sessioni);
            EXPECT_TRUE(gApplicazione.Esiste());
        }
        return ++passi < 2;
    });
    EXPECT_EQ(ModuleMain::Main(true, {"srvorvelpro"}), 0);
    EXPECT_EQ(passi, 2);
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::toHost(Dati("terminalsrv.mdb"))));
    EXPECT_EQ(gAziendaCorrente, "01");
    // The callback refers to a local variable of this test, so it must be removed before the test
    // returns; a later server loop would otherwise call it with a dangling reference.
    frmMENU::RegistraPassoServer({});
}

}  // namespace
