// Statements from outside the code run under the authorizer: rows of the database's own tables
// only.

#include "platform/dao/Dao.h"
#include "support/DbDump.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace dao;
using testsupport::errorOf;

// Runs permitted row changes on one table, then a batch of refused statements, comparing layout
// and rows before and after so that a refusal with a partial effect also fails. The row counts
// depend on order, as each statement works on what the previous one left.
TEST(IstruzioniConfinate, SoloRigheDelleProprieTabelle) {
    QTemporaryDir dir;
    Database db = Database::create(dir.filePath("a.mdb"));
    TableDef t(QStringLiteral("Totali"));
    t.appendField(FieldInfo("Zona", dbText, 2));
    t.appendField(FieldInfo("Valore", dbDouble));
    t.appendIndex(IndexInfo("PrimaryKey", "Zona", true, true));
    db.appendTableDef(t);
    db.execute("INSERT INTO Totali (Zona, Valore) VALUES ('01', 1), ('02', NULL)");

    EXPECT_EQ(db.executeConfined("UPDATE Totali SET Valore = 0 WHERE Valore IS NULL"), 1);
    // SUM without GROUP BY yields one row, here '03' with 1 + 0 = 1. The closing semicolon alone
    // does not make it a second statement.
    EXPECT_EQ(db.executeConfined("INSERT INTO Totali (Zona, Valore) SELECT '03', SUM(Valore) FROM Totali;"), 1);
    // Leaves '02' and '03', the two rows the final delete counts.
    EXPECT_EQ(db.executeConfined("DELETE FROM Totali WHERE Zona = '01'"), 1);
    // A select changes nothing and is not run.
    EXPECT_EQ(db.executeConfined("SELECT * FROM Totali"), 0);

    const QString altro = dir.filePath("altro.db");
    const QString prima = testsupport::dumpLayout(db) + testsupport::dumpRows(db, "Totali");
    // The DELETE followed by DROP must be refused whole, or the rows would differ. The last entry
    // writes to a permitted table but reads the schema.
    for (const QString& sql : {"ATTACH DATABASE '" + altro + "' AS x", QString("PRAGMA journal_mode = DELETE"),
                               QString("CREATE TABLE t (a)"), QString("DROP TABLE Totali"),
                               QString("ALTER TABLE Totali ADD COLUMN b"), QString("DELETE FROM _dao_fields"),
                               QString("BEGIN"), QString("DELETE FROM Totali; DROP TABLE Totali"),
                               QString("INSERT INTO Totali (Zona) SELECT name FROM sqlite_master")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(errorOf([&] { db.executeConfined(sql); }), errNotAuthorized);
    }
    // The dumps cover only db, so a file created by ATTACH must be looked for on disk.
    EXPECT_FALSE(QFile::exists(altro));
    EXPECT_EQ(testsupport::dumpLayout(db) + testsupport::dumpRows(db, "Totali"), prima);
    // The connection works as before for the code's own statements.
    EXPECT_EQ(db.execute("DELETE FROM Totali"), 2);
}
