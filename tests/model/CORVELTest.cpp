/*
 * Drives the application object through start-up and release against real database and settings
 * files under root(). The global gApplicazione builds the object when first dereferenced and
 * Rilascia() ends it, so a test lays down its databases, settings and gModalitaServer first,
 * dereferences, and only then checks the object and the files. A test that needs a second start
 * releases the first instance, because a running one keeps what it loaded. The last two tests need
 * no files and cover the company name key and the stopwatch.
 */
#include "model/CORVEL.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "schema/ModuleMainSchema.h"
#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <optional>

using namespace testsupport;

namespace {

class CORVELTest : public RootedTest {
protected:
    // gPercorsoDati and Dati() give Windows paths, while QFileInfo and dao::Database::open work on
    // the host file system, so paths go through this mapping first.
    static QString Host(const QString& windows) { return platform::Paths::toHost(windows); }
};

TEST_F(CORVELTest, FirstStartPreparesTheFixedFolderFromTemplates) {
    // Asking Esiste() does not build the object; the dereference on the next line does.
    EXPECT_FALSE(gApplicazione.Esiste());
    CORVEL& app = *gApplicazione;
    EXPECT_TRUE(gApplicazione.Esiste());
    EXPECT_EQ(gPercorsoDati, "C:\\KALMIR\\ORVELPRO");
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::windowsDir() + "/kalmir.mdb") ||
                QFileInfo::exists(platform::Paths::windowsDir() + "/configurazione.mdb"));
    for (const char* nome : {"configurazione.mdb", "terminal.mdb", "report\\workdb.mdb"})
        EXPECT_TRUE(QFileInfo::exists(Host(Dati(nome)))) << nome;
    // The template copies hold no company and no fair. In that state Azienda() and
    // Manifestazione() return null, so callers have to test them before use.
    EXPECT_EQ(app.Aziende().Count(), 0);
    EXPECT_EQ(app.Manifestazioni().Count(), 0);
    EXPECT_FALSE(app.IsManifestazioneAttiva());
    EXPECT_EQ(app.Manifestazione(), nullptr);
    EXPECT_EQ(app.Azienda(), nullptr);
    // The copies have the current layout.
    dao::Database conf = dao::Database::open(Host(Dati("configurazione.mdb")));
    EXPECT_TRUE(conf.hasTable("configurazioneIOS"));
}

TEST_F(CORVELTest, ExistingDatabasesAreNeverOverwrittenAndTheDataFolderComesFromTheSettings) {
    PreparaDatabaseCondivisi();
    // The company goes in before the file is copied to D:\DATI below, so both configurations start
    // with the same single row.
    AggiungiAzienda("01", "Lanificio Uno", 0);
    ScriviImpostazione("AppPath", "D:\\DATI");
    {
        // The configured data folder has its own configuration, with another company.
        dao::Database::copyFile(platform::Paths::toHost(Dati("configurazione.mdb")), [] {
            // The lambda runs while the arguments of copyFile are evaluated, so the target folder
            // exists before the copy begins.
            QDir().mkpath(platform::Paths::toHost("D:\\DATI"));
            return platform::Paths::toHost("D:\\DATI\\configurazione.mdb");
        }());
        dao::Database d = dao::Database::open(platform::Paths::toHost("D:\\DATI\\configurazione.mdb"));
        // The copy holds one company, so no WHERE is needed. Afterwards the two files differ in
        // this name, which shows which of them the application read.
        d.execute("UPDATE Aziende SET RagioneSociale = 'Da D'");
    }
    CORVEL& app = *gApplicazione;
    EXPECT_EQ(gPercorsoDati, "D:\\DATI");
    ASSERT_EQ(app.Aziende().Count(), 1);
    EXPECT_EQ(app.Aziende().Item(1)->ragioneSociale, "Da D");
    // The fixed folder kept its own file.
    dao::Database c = dao::Database::open(Host(Dati("configurazione.mdb")));
    EXPECT_EQ(c.scalar("SELECT RagioneSociale FROM Aziende").toString(), "Lanificio Uno");
}

TEST_F(CORVELTest, StartUpCompanyRules) {
    // On the desktop with Azienda set, CodiceDitta decides: "02" wins over Azienda "01", "09"
    // matches nothing and gives no company but stays in the settings, and an empty one falls back
    // to "01", which is then filled in. In server mode IOSAziendaMobile decides instead: "03" is
    // chosen and copied to CodiceDitta, while no mobile company gives "01" with an empty
    // CodiceDitta.
    struct Case {
        const char* what;
        bool server;
        QString azienda, codiceDitta, mobile;
        QString attesa;      // start-up company, empty for none
        QString codiceDopo;  // CodiceDitta after construction
    };
    const std::vector<Case> cases = {
        {"desktop, no Azienda key", false, "", "02", "", "01", "02"},
        {"desktop, Azienda set, no CodiceDitta", false, "02", "", "", "01", "01"},
        {"desktop, CodiceDitta names a company", false, "01", "02", "", "02", "02"},
        {"desktop, CodiceDitta of no company", false, "01", "09", "", "", "09"},
        {"server, mobile company 03", true, "", "01", "03", "03", "03"},
        {"server, no mobile company", true, "", "01", "", "01", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wiping the root keeps databases and settings of the previous case out of this one. The
        // folder has to be there again before the shared databases are prepared.
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        PreparaDatabaseCondivisi();
        AggiungiAzienda("01", "Uno", 0);
        AggiungiAzienda("02", "Due", 1);
        AggiungiAzienda("03", "Tre", 3);
        ScriviImpostazione("Azienda", c.azienda.isEmpty() ? " " : c.azienda);
        ScriviImpostazione("CodiceDitta", c.codiceDitta);
        ScriviImpostazione("IOSAziendaMobile", c.mobile.isEmpty() ? " " : c.mobile);
        // The mode is set before the dereference because the start-up company is chosen while the
        // object is built.
        gModalitaServer = c.server;
        CORVEL& app = *gApplicazione;
        // A null company is turned into a null QString, which compares equal to the empty attesa
        // of the cases that expect none.
        EXPECT_EQ(app.Azienda() ? app.Azienda()->Azienda : QString(), c.attesa);
        EXPECT_EQ(app.FileINI().AppCodiceDitta.trimmed(), c.codiceDopo);
        // The instance is released while its own mode is still set; only then does the flag go
        // back, so the next case or test starts in desktop mode.
        gApplicazione.Rilascia();
        gModalitaServer = false;
    }
}

TEST_F(CORVELTest, ReleaseSavesTheStartUpCompany) {
    PreparaDatabaseCondivisi();
    AggiungiAzienda("04", "Quattro", 2);
    (void)gApplicazione->Aziende();
    // The start-up company reaches the settings file at release, so the file is read after this
    // call.
    gApplicazione.Rilascia();
    EXPECT_FALSE(gApplicazione.Esiste());
    EXPECT_EQ(LeggiImpostazione("Azienda"), "004");  // the settings write it with three digits
    // The next use builds a fresh instance that reads the files again.
    AggiungiAzienda("05", "Cinque", 2);
    // Two companies prove a fresh read: "04" from the first start and "05", added while no
    // instance existed.
    EXPECT_EQ(gApplicazione->Aziende().Count(), 2);
}

// Every file under a folder with its content.
std::map<QString, QByteArray> Contenuto(const QString& cartella) {
    // The key is the file's path, so comparing two of these maps shows added and removed files as
    // well as changed content.
    std::map<QString, QByteArray> out;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // An unreadable file keeps an entry with a marker, so it still counts in the comparison
        // instead of dropping out unnoticed.
        out[f.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illeggibile>");
    }
    return out;
}

// The object can outlive main() in a global: its destruction writes nothing, the release keeps
// the settings as the user left them.
TEST_F(CORVELTest, DestructionWritesNoFileTheReleaseSaves) {
    PreparaDatabaseCondivisi();
    AggiungiAzienda("04", "Quattro", 2);
    ScriviImpostazione("ExportPath", "C:\\PRIMA");
    {
        // The optional owns a second, separate application holder, which lets the test destroy it
        // at a chosen moment with reset().
        std::optional<ApplicazioneGlobale> app(std::in_place);
        (*app)->FileINI().AppPathEsportazione = "C:\\DOPO";
        (void)(*app)->Aziende();
        // The snapshot is taken after the first use, so whatever start-up wrote is already in it
        // and a difference can only come from the destruction.
        const auto prima = Contenuto(root());
        app.reset();
        EXPECT_TRUE(Contenuto(root()) == prima);
        EXPECT_EQ(LeggiImpostazione("ExportPath"), "C:\\PRIMA");
    }
    gApplicazione->FileINI().AppPathEsportazione = "C:\\DOPO";
    // The same change that was lost on destruction is written here, because this path goes through
    // the release.
    gApplicazione.Rilascia();
    EXPECT_EQ(LeggiImpostazione("ExportPath"), "C:\\DOPO");
    EXPECT_EQ(LeggiImpostazione("Azienda"), "004");
}

TEST_F(CORVELTest, ActiveFair) {
    PreparaDatabaseCondivisi();
    const int prima = AggiungiFiera("Prima", "20240110");
    const int seconda = AggiungiFiera("Seconda", "20240910");
    {
        // An empty table: the last fair by date becomes active and is stored.
        CORVEL& app = *gApplicazione;
        EXPECT_TRUE(app.IsManifestazioneAttiva());
        ASSERT_NE(app.Manifestazione(), nullptr);
        // With nothing stored, the start date decides: 20240910 is later than 20240110, so the
        // second fair is active.
        EXPECT_EQ(app.Manifestazione()->codice, seconda);
        dao::Database c = dao::Database::open(Host(Dati("configurazione.mdb")));
        EXPECT_EQ(c.scalar("SELECT Manifestazione FROM ManifestazioneAttiva").toInt(), seconda);
        // The running instance has already settled its active fair, so it is released before the
        // table is changed for the next start.
        gApplicazione.Rilascia();
    }
    ImpostaFieraAttiva(prima);
    EXPECT_TRUE(gApplicazione->IsManifestazioneAttiva());
    EXPECT_EQ(gApplicazione->Manifestazione()->codice, prima);
    gApplicazione.Rilascia();
    // The value -1 means that no fair is active. The table is not empty then, so the last fair is
    // not chosen in its place.
    ImpostaFieraAttiva(-1);
    EXPECT_FALSE(gApplicazione->IsManifestazioneAttiva());
    EXPECT_EQ(gApplicazione->Manifestazione(), nullptr);
}

TEST_F(CORVELTest, DesktopUpgradesCompanyDatabasesTheServerDoesNot) {
    PreparaDatabaseCondivisi();
    AggiungiAzienda("01", "Uno", 0);
    const QString kalmir = Host(Dati("Azienda01\\kalmir.mdb"));
    QDir().mkpath(QFileInfo(kalmir).absolutePath());
    schema::CreateDatabase(schema::DbKind::Kalmir, kalmir);  // an old layout: no Temi
    // Server mode comes first: a desktop start would add Temi at once and leave nothing to tell
    // the two modes apart.
    gModalitaServer = true;
    (void)gApplicazione->Aziende();
    EXPECT_FALSE(dao::Database::open(kalmir).hasTable("Temi"));
    gApplicazione.Rilascia();
    gModalitaServer = false;
    (void)gApplicazione->Aziende();
    // The same file gains the table once a desktop start has passed over it.
    EXPECT_TRUE(dao::Database::open(kalmir).hasTable("Temi"));
}

// A company of the active fair without its database gets an empty one at start-up, with a log
// line; a company outside the active fair and an existing database are left alone.
TEST_F(CORVELTest, StartUpMakesTheMissingDatabaseOfACompanyOfTheActiveFair) {
    PreparaDatabaseCondivisi();
    for (const char* a : {"01", "02", "03"}) AggiungiAzienda(a, QString("Azienda ") + a, 0);
    const int fiera = AggiungiFiera("Fiera", "20240110");
    // Company 01 has two entries in the fair but must get one database and one log line. Company
    // 03 has an entry and already owns a database, and company 02 has no entry.
    AggiungiVoce(fiera, "01", "  ", "C1");
    AggiungiVoce(fiera, "01", "A ", "C2");
    AggiungiVoce(fiera, "03", "  ", "C3");
    ImpostaFieraAttiva(fiera);
    const QString tre = CreaDatabaseAzienda("03");
    // This customer marks the existing file: the count of 1 checked below would be 0 if start-up
    // had replaced it with an empty database.
    dao::Database::open(tre).execute("INSERT INTO Clienti (cliente, mastro, sotconto) VALUES ('01n0001', '01', 'n0001')");
    const QString uno = Host(Dati("Azienda01\\kalmir.mdb"));
    const QString due = Host(Dati("Azienda02\\kalmir.mdb"));
    ASSERT_FALSE(QFileInfo::exists(uno));

    ASSERT_TRUE(gApplicazione->IsManifestazioneAttiva());
    ASSERT_TRUE(QFileInfo::exists(uno));
    EXPECT_FALSE(QFileInfo::exists(due));
    {
        dao::Database db = dao::Database::open(uno);
        EXPECT_TRUE(db.hasTable("Clienti"));
        EXPECT_TRUE(db.hasTable("Temi"));  // the current layout
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Clienti").toInt(), 0);
    }
    EXPECT_EQ(dao::Database::open(tre).scalar("SELECT COUNT(*) FROM Clienti").toInt(), 1);
    const QStringList righe = logLines.filter("senza database");
    ASSERT_EQ(righe.size(), 1) << logLines.join("\n").toStdString();
    EXPECT_TRUE(righe[0].contains("Azienda 01")) << righe[0].toStdString();
    EXPECT_TRUE(righe[0].contains("Azienda01\\kalmir.mdb")) << righe[0].toStdString();
    // No error line about the missing file before it was made.
    EXPECT_TRUE(logLines.filter("ERRORE").filter("Azienda01").isEmpty()) << logLines.join("\n").toStdString();

    // The next start finds it there and says nothing.
    gApplicazione.Rilascia();
    // Lines of the first start are dropped so that the check sees only what the second one logs.
    logLines.clear();
    (void)gApplicazione->Aziende();
    EXPECT_TRUE(logLines.filter("senza database").isEmpty());
}

// Without an active fair nothing is made.
TEST_F(CORVELTest, NoActiveFairMakesNoCompanyDatabase) {
    PreparaDatabaseCondivisi();
    AggiungiAzienda("01", "Uno", 0);
    const int fiera = AggiungiFiera("Fiera", "20240110");
    // The entry would call for a database if its fair were active, so the missing file below is
    // due to the -1 alone.
    AggiungiVoce(fiera, "01", "  ", "C1");
    ImpostaFieraAttiva(-1);
    EXPECT_FALSE(gApplicazione->IsManifestazioneAttiva());
    EXPECT_FALSE(QFileInfo::exists(Host(Dati("Azienda01\\kalmir.mdb"))));
}

TEST(GETKEYRAG, KeepsLettersDigitsBlanksAndAt) {
    struct Case {
        QString in, kept;
    };
    // Letters are put in upper case and other characters are removed, not replaced: "Rossi & C.
    // s.r.l." loses the ampersand and the dots but keeps the blanks on both sides of the
    // ampersand, hence two in a row. Accented letters go too, so "caffè più" becomes "CAFF PI".
    const std::vector<Case> cases = {
        {"Rossi & C. s.r.l.", "ROSSI  C SRL"},
        {"", ""},
        {QString::fromUtf8("caffè più"), "CAFF PI"},
        {"mail@x-y_z", "MAIL@XYZ"},
        {"  07 abc", "  07 ABC"},
        {QString(100, 'a'), QString(80, 'A')},
    };
    for (const Case& c : cases) {
        const QString key = CORVEL::GETKEYRAG(c.in);
        // The key has a fixed width: shorter names are filled with blanks on the right, and 100
        // letters are cut to 80.
        EXPECT_EQ(key.size(), 80);
        EXPECT_EQ(key, c.kept.leftJustified(80, ' ')) << c.in.toStdString();
    }
}

TEST(Cronometro, DurationWithTheLocaleSeparator) {
    platform::ManualClock clock;
    platform::ClockScope scope(&clock);
    Cronometro c;
    // Brings the tick count to exactly 1000, whatever value the manual clock starts from.
    clock.advance(1000 - clock.tickCount());
    c.inizio();
    clock.advance(2500);
    c.Fine();
    EXPECT_EQ(c.Durata(), "2.500");  // Italian thousands separator
    // Setting the end tick directly tests the formatting alone: 7 ticks are padded to three digits
    // after the separator.
    c.FineTick = c.Inizio + 7;
    EXPECT_EQ(c.Durata(), "0.007");
    // The span is 8589934592 ticks, beyond 32 bits, and Durata() throws instead of wrapping. The
    // cast comes before the shift because shifting a 32-bit int by 33 is undefined.
    c.FineTick = c.Inizio + (qint64(1) << 33);
    EXPECT_THROW(c.Durata(), std::overflow_error);
}

}  // namespace
