// A database in a folder that a network file system serves keeps the rollback journal, whose locks
// go through the file system to every machine; one in a local folder keeps WAL. Two programs
// writing through a rollback-journal database lose nothing.

#include "platform/dao/Dao.h"
#include "support/DbDump.h"
#include "support/Figlio.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include <sys/vfs.h>
#include <sys/wait.h>

using namespace dao;

namespace {

TEST(ModoDelGiornale, ScelteDalTipoDelFileSystem) {
    const struct {
        const char* nome;
        unsigned long tipo;
        JournalMode modo;
    } casi[] = {
        {"nfs", 0x6969, JournalMode::Rollback},         {"smb", 0x517B, JournalMode::Rollback},
        {"cifs", 0xFF534D42, JournalMode::Rollback},    {"smb2", 0xFE534D42, JournalMode::Rollback},
        {"9p", 0x01021997, JournalMode::Rollback},      {"fuse", 0x65735546, JournalMode::Rollback},
        {"ceph", 0x00C36400, JournalMode::Rollback},    {"ext4", 0xEF53, JournalMode::Wal},
        {"tmpfs", 0x01021994, JournalMode::Wal},        {"xfs", 0x58465342, JournalMode::Wal},
        {"btrfs", 0x9123683E, JournalMode::Wal},        {"overlay", 0x794C7630, JournalMode::Wal},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(journalModeFor(static_cast<long>(c.tipo)), c.modo) << c.nome;
        // statfs gives the type as a signed word on some machines.
        EXPECT_EQ(journalModeFor(static_cast<long>(static_cast<int>(c.tipo))), c.modo) << c.nome;
    }
}

class ModoDelGiornaleSuCartella : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void TearDown() override { setFileSystemTypeForTest(0); }

    static QString modo(Database& db) { return db.scalar("PRAGMA journal_mode").toString().toLower(); }
    Database crea(const QString& nome) {
        Database db = Database::create(dir.filePath(nome));
        TableDef t(QStringLiteral("Righe"));
        t.appendField(FieldInfo("Chi", dbLong));
        t.appendField(FieldInfo("N", dbLong));
        db.appendTableDef(t);
        return db;
    }
};

TEST_F(ModoDelGiornaleSuCartella, CartellaLocaleWalCartellaDiReteGiornale) {
    struct statfs fs {};
    ASSERT_EQ(::statfs(QFile::encodeName(dir.path()).constData(), &fs), 0);
    if (journalModeFor(static_cast<long>(fs.f_type)) == JournalMode::Rollback)
        GTEST_SKIP() << "the temporary folder is itself on a network file system";
    {
        Database locale = crea("locale.mdb");
        EXPECT_EQ(modo(locale), "wal");
    }
    setFileSystemTypeForTest(0x6969);
    Database rete = crea("rete.mdb");
    EXPECT_EQ(modo(rete), "delete");
    rete.execute("INSERT INTO Righe (Chi, N) VALUES (0, 0)");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("rete.mdb-wal")));
    // A database made in WAL before is opened in the rollback journal there too.
    setFileSystemTypeForTest(0);
    crea("prima.mdb").close();
    setFileSystemTypeForTest(0xFF534D42);
    Database prima = Database::open(dir.filePath("prima.mdb"));
    EXPECT_EQ(modo(prima), "delete");
}

// The mode is the folder's: the marker puts every program into the rollback journal, also on the
// machine that has the folder on a local disk; a database another program holds in WAL cannot
// leave it, and a connection that asks for the rollback journal is refused, never opened in WAL.
TEST_F(ModoDelGiornaleSuCartella, UnModoPerCartellaERispostaLetta) {
    struct statfs fs {};
    ASSERT_EQ(::statfs(QFile::encodeName(dir.path()).constData(), &fs), 0);
    if (journalModeFor(static_cast<long>(fs.f_type)) == JournalMode::Rollback)
        GTEST_SKIP() << "the temporary folder is itself on a network file system";
    struct Caso {
        const char* nome;
        long tipo;        // the file system type taken (0: the folder's own, local)
        bool segno;       // the folder carries the shared-folder marker
        bool altroInWal;  // another program has the database open in WAL
        const char* modo;  // the mode it opens in; nullptr: refused
    };
    const Caso casi[] = {
        {"local folder", 0, false, false, "wal"},
        {"network folder", 0x6969, false, false, "delete"},
        {"local folder marked shared", 0, true, false, "delete"},
        {"network folder, another program holds it in WAL", 0x6969, false, true, nullptr},
        {"marked folder, another program holds it in WAL", 0, true, true, nullptr},
    };
    int n = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QDir cartella(dir.filePath(QString::number(++n)));
        ASSERT_TRUE(cartella.mkpath("."));
        const QString percorso = cartella.filePath("terminal.mdb");
        setFileSystemTypeForTest(0);
        { crea(QString::number(n) + "/terminal.mdb").close(); }
        std::optional<Database> altro;
        if (c.altroInWal) {
            altro = Database::open(percorso);
            ASSERT_EQ(modo(*altro), "wal");
            altro->execute("INSERT INTO Righe (Chi, N) VALUES (9, 9)");
        }
        if (c.segno) {
            QFile segno(cartella.filePath(kSharedFolderMarker));
            ASSERT_TRUE(segno.open(QIODevice::WriteOnly));
        }
        setFileSystemTypeForTest(c.tipo);
        if (!c.modo) {
            EXPECT_EQ(testsupport::errorOf([&] { Database::open(percorso); }), int(errLocked));
            // Once the other program lets it go, the folder's mode holds.
            altro.reset();
        }
        Database db = Database::open(percorso);
        EXPECT_EQ(modo(db), QString(c.modo ? c.modo : "delete"));
        db.execute("INSERT INTO Righe (Chi, N) VALUES (1, 1)");
        EXPECT_EQ(QFileInfo::exists(percorso + "-wal"), modo(db) == "wal");
    }
}

// A station that finds the data folder on a network file system marks it, once; a local folder
// gets no marker.
TEST_F(ModoDelGiornaleSuCartella, LaCartellaDiReteRiceveIlSegno) {
    const QString segno = dir.filePath(kSharedFolderMarker);
    setFileSystemTypeForTest(0xEF53);
    EXPECT_TRUE(markSharedFolder(dir.path()));
    EXPECT_FALSE(QFileInfo::exists(segno));
    setFileSystemTypeForTest(0xFF534D42);
    EXPECT_TRUE(markSharedFolder(dir.path()));
    ASSERT_TRUE(QFileInfo::exists(segno));
    const qint64 dimensione = QFileInfo(segno).size();
    EXPECT_GT(dimensione, 0);
    EXPECT_TRUE(markSharedFolder(dir.path()));
    EXPECT_EQ(QFileInfo(segno).size(), dimensione);
    // The machine that serves the folder, on its local disk, obeys it.
    setFileSystemTypeForTest(0xEF53);
    EXPECT_EQ(journalModeOf(dir.filePath("Azienda01/kalmir.mdb")), JournalMode::Rollback);
}

TEST_F(ModoDelGiornaleSuCartella, DueProgrammiScrivonoSenzaPerdereNulla) {
    setFileSystemTypeForTest(0x6969);
    const QString percorso = dir.filePath("condiviso.mdb");
    crea("condiviso.mdb").close();
    constexpr int kVolte = 60;
    // Each writes its rows one transaction at a time, the two at once; a write that failed ends
    // the child with a status of its own.
    auto scrittore = [&](int chi) {
        return [percorso, chi] {
            try {
                Database db = Database::open(percorso);
                if (db.scalar("PRAGMA journal_mode").toString().toLower() != QLatin1String("delete")) ::_exit(3);
                for (int n = 0; n < kVolte; ++n) {
                    Transaction t(db);
                    const int prima = db.scalar("SELECT count(*) FROM Righe WHERE Chi = ?", {chi}).toInt();
                    db.execute("INSERT INTO Righe (Chi, N) VALUES (?, ?)", {chi, prima});
                    t.commit();
                }
            } catch (const Error&) {
                ::_exit(2);
            }
        };
    };
    testsupport::Figlio uno(scrittore(1)), due(scrittore(2));
    ASSERT_TRUE(uno.Pronto());
    ASSERT_TRUE(due.Pronto());
    // The second child holds the first one's pipe too: it is let go first.
    for (testsupport::Figlio* f : {&due, &uno}) {
        const int stato = f->Continua();
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
    }
    Database db = Database::open(percorso);
    for (int chi : {1, 2}) {
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Righe WHERE Chi = ?", {chi}).toInt(), kVolte);
        EXPECT_EQ(db.scalar("SELECT count(DISTINCT N) FROM Righe WHERE Chi = ?", {chi}).toInt(), kVolte);
    }
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_FALSE(QFileInfo::exists(percorso + "-wal"));
}

}  // namespace
