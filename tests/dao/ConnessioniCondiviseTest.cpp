// A run of work that opens the same files again and again shares one connection per file while a
// SharedConnections scope lives; outside it every open is a connection of its own. A temporary
// table lives in one connection only, so it shows which connection a handle has.

#include "platform/dao/Dao.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace dao;

namespace {

class ConnessioniCondiviseTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = QStringLiteral("a.mdb")) const { return dir.filePath(name); }

    void SetUp() override {
        for (const char* nome : {"a.mdb", "b.mdb"}) {
            Database db = Database::create(path(QString::fromLatin1(nome)));
            TableDef t(QStringLiteral("Righe"));
            t.appendField(FieldInfo("Testo", dbText, 20));
            db.appendTableDef(t);
            db.execute("INSERT INTO Righe (Testo) VALUES (?)", {QString::fromLatin1(nome)});
        }
    }

    // Marks a handle's connection, and tells whether another handle has the marked one.
    static void marca(Database& db) { db.execute("CREATE TEMP TABLE Segno (x INTEGER)"); }
    static bool marcata(Database& db) {
        return db.scalar("SELECT count(*) FROM sqlite_temp_master WHERE name = 'Segno'").toInt() == 1;
    }
    static QString testo(Database& db) { return db.scalar("SELECT Testo FROM Righe").toString(); }
};

TEST_F(ConnessioniCondiviseTest, DentroLoStessoFileUnaConnessioneFuoriUnaPerApertura) {
    {
        SharedConnections scope;
        Database uno = Database::open(path());
        marca(uno);
        Database due = Database::open(dir.path() + "/./a.mdb");  // the same file under another spelling
        EXPECT_TRUE(marcata(due));
        EXPECT_FALSE(marcata(uno = Database::open(path("b.mdb"))));
        // A read-only open is a connection of its own: writing through it must still fail.
        Database lettura = Database::open(path(), OpenOptions{true, false});
        EXPECT_FALSE(marcata(lettura));
        EXPECT_THROW(lettura.execute("INSERT INTO Righe (Testo) VALUES ('x')"), Error);
    }
    Database uno = Database::open(path());
    marca(uno);
    Database due = Database::open(path());
    EXPECT_FALSE(marcata(due));
}

TEST_F(ConnessioniCondiviseTest, CloseLasciaLaConnessioneAgliAltriELaFineDelloScopeLaChiude) {
    Database tenuta;
    {
        SharedConnections scope;
        Database uno = Database::open(path());
        marca(uno);
        Database due = Database::open(path());
        uno.close();
        EXPECT_FALSE(uno.isOpen());
        ASSERT_TRUE(due.isOpen());
        EXPECT_TRUE(marcata(due));
        due.close();
        // Nobody holds it now, yet the scope keeps it for the next open.
        Database tre = Database::open(path());
        EXPECT_TRUE(marcata(tre));
        tenuta = tre;
        {
            SharedConnections interno;  // nested: same connections, none closed at its end
            Database quattro = Database::open(path());
            EXPECT_TRUE(marcata(quattro));
        }
        EXPECT_TRUE(marcata(tenuta));
        // The file b was opened and let go inside the scope: it is held until the scope ends.
        Database b = Database::open(path("b.mdb"));
        b.close();
        EXPECT_TRUE(Database::isInUse(path("b.mdb")));
    }
    // A handle still in use keeps its connection after the scope, as any handle does.
    ASSERT_TRUE(tenuta.isOpen());
    EXPECT_TRUE(marcata(tenuta));
    EXPECT_EQ(testo(tenuta), "a.mdb");
    EXPECT_FALSE(Database::isInUse(path("b.mdb")));
    tenuta = Database();
    EXPECT_NO_THROW(Database::open(path(), OpenOptions{false, true}));
}

TEST_F(ConnessioniCondiviseTest, TransazioneSenzaPiuManiglieAnnullataAllaProssimaApertura) {
    SharedConnections scope;
    {
        Database db = Database::open(path());
        db.beginTrans();
        db.execute("INSERT INTO Righe (Testo) VALUES ('abbandonata')");
    }  // gone without commit: on its own connection this would have rolled back here
    Database db = Database::open(path());
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Righe").toInt(), 1);
    // And a transaction still held by a handle is not touched by another open.
    Transaction tx(db);
    db.execute("INSERT INTO Righe (Testo) VALUES ('in corso')");
    Database altra = Database::open(path());
    EXPECT_TRUE(altra.inTransaction());
    tx.commit();
    EXPECT_EQ(altra.scalar("SELECT count(*) FROM Righe").toInt(), 2);
}

TEST_F(ConnessioniCondiviseTest, FileSostituitoOCopiatoSopraSiRiapreNuovo) {
    SharedConnections scope;
    {
        Database db = Database::open(path());
        EXPECT_EQ(testo(db), "a.mdb");
    }
    // A file put in its place by another program.
    Database::copyFile(path("b.mdb"), path("c.mdb"));
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::rename(path("c.mdb"), path()));
    {
        Database db = Database::open(path());
        EXPECT_EQ(testo(db), "b.mdb");
        db.execute("UPDATE Righe SET Testo = 'scritto'");
        EXPECT_EQ(testo(db), "scritto");
    }
    // A copy written over the file while the scope holds it, with writes not yet in the file itself.
    Database::copyFile(path("b.mdb"), path());
    Database db = Database::open(path());
    EXPECT_EQ(testo(db), "b.mdb");
    // A file gone is gone, whatever the scope held.
    db.close();
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_THROW(Database::open(path()), Error);
}

// Files of this test still held open by the process, those already removed included.
int fileAperti(const QString& cartella) {
    int n = 0;
    const QDir fd(QStringLiteral("/proc/self/fd"));
    for (const QString& voce : fd.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fd.filePath(voce)).startsWith(cartella)) ++n;
    return n;
}

// A long run that opens a new file for each order (a print's work database, in a folder removed
// after the print) must not keep every one of them open until the run ends.
TEST_F(ConnessioniCondiviseTest, FileRimossiNonRestanoAperti) {
    SharedConnections scope;
    const QString cartelle = dir.filePath(QStringLiteral("stampe"));
    for (int i = 0; i < 60; ++i) {
        QDir cartella(cartelle + QStringLiteral("/%1").arg(i));
        ASSERT_TRUE(cartella.mkpath(QStringLiteral(".")));
        {
            Database lavoro = Database::create(cartella.filePath(QStringLiteral("workdb.mdb")));
            TableDef t(QStringLiteral("Righe"));
            t.appendField(FieldInfo("Testo", dbText, 20));
            lavoro.appendTableDef(t);
        }
        ASSERT_TRUE(cartella.removeRecursively());
    }
    EXPECT_LE(fileAperti(cartelle), 3);
    // Files still in place, up to a few dozen, stay open for the next open.
    Database uno = Database::open(path());
    marca(uno);
    uno.close();
    EXPECT_TRUE(marcata(uno = Database::open(path())));
}

}  // namespace
