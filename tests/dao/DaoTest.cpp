/*
 * Runs the dao layer end to end on real database files in temporary folders and checks the stored
 * rows, the record position and the error numbers that come back. A test usually defines tables
 * through TableDef, writes by statement or through a Recordset, and reads back by a separate
 * query, so that a value held in memory cannot pass for a stored one. Refusals are run through
 * errorOf, which gives the error's number, or 0 when nothing was thrown. Database handles,
 * recordsets and transactions are locals whose scopes matter: several tests depend on the moment
 * one is closed or destroyed. The busy timeout outlives a test, so those that shorten it set it
 * back at their end.
 */
#include "platform/dao/Dao.h"
#include "support/DbDump.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <vector>

using namespace dao;
using testsupport::errorOf;

namespace {

// GoogleTest builds a new fixture object for each test, so dir starts empty and two tests can both
// use the default file name. The databases are locals of the test body and are gone before dir
// removes the folder.
class DaoTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = QStringLiteral("test.mdb")) const { return dir.filePath(name); }

    // Customers keyed by ledger and code, as the company databases have them.
    Database makeCustomers() {
        // The file is made at the default path, so a test that calls this in a loop has to close
        // the database and remove the file first, as the loops below do.
        Database db = Database::create(path());
        TableDef t(QStringLiteral("Clienti"));
        t.appendField(FieldInfo("Mastro", dbText, 2));
        t.appendField(FieldInfo("Codice", dbText, 7));
        // Nome alone accepts an empty string; Mastro and Codice refuse it. Tests of both outcomes
        // rely on this difference.
        t.appendField(FieldInfo("Nome", dbText, 20).zeroLength());
        t.appendField(FieldInfo("Fido", dbDouble));
        t.appendField(FieldInfo("Attivo", dbBoolean));
        // After the name and the field list come the primary and unique flags. The second index
        // below leaves both out and allows repeated names.
        t.appendIndex(IndexInfo("PrimaryKey", "Mastro;Codice", true, true));
        t.appendIndex(IndexInfo("Nome", "Nome"));
        db.appendTableDef(t);
        // Many expected numbers come from these rows: three for ledger 01, two for 02, one for 10,
        // six in all. A1 occurs under two ledgers, so a condition on Codice = 'A1' alone meets two
        // rows, while B2, C3, B7 and Z9 are found once.
        const char* rows[][3] = {{"01", "A1", "Rossi"}, {"01", "B2", "bianchi"}, {"01", "C3", "Verdi"},
                                 {"02", "A1", "Neri"},  {"02", "B7", "Gialli"},  {"10", "Z9", "Blu"}};
        for (auto& r : rows)
            db.execute("INSERT INTO Clienti (Mastro, Codice, Nome, Fido) VALUES (?, ?, ?, 1.5)",
                       {QString(r[0]), QString(r[1]), QString(r[2])});
        return db;
    }

    // Leaves the file two pages to grow by and adds rows until it is full; the error of the write
    // that found no room.
    static int fillUntilFull(Database& db) {
        // The count is taken at the moment of the call, inside the caller's transaction, so the
        // limit set next is relative to what the file already takes. With 10 pages now, it may
        // grow to 12.
        const int pages = db.scalar("PRAGMA page_count").toInt();
        db.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
        int error = 0;
        // The cap of 200 rows ends the loop even if the file never fills; the result is then 0 and
        // the caller's comparison with 3035 fails instead of hanging.
        for (int i = 0; i < 200 && error == 0; ++i)
            error = errorOf([&] {
                // No definition is broken here, so that room is what runs out: the codes are
                // distinct and at most three characters, and the names are 19 characters in a
                // field of 20. Row 27 is code 27 with nineteen times the letter b, since 27 % 26
                // is 1.
                db.execute("INSERT INTO Clienti (Mastro, Codice, Nome) VALUES ('99', ?, ?)",
                           {QString::number(i), QString(19, QChar(u'a' + i % 26))});
            });
        return error;
    }

    // Walks from the current record, not from the first, and leaves the recordset at its end. The
    // query behind it must return Mastro as well as the field asked for.
    static QStringList walk(Recordset& rs, const QString& field = QStringLiteral("Codice")) {
        QStringList out;
        while (!rs.eof()) {
            out << rs.value(QStringLiteral("Mastro")).toString() + "/" + rs.value(field).toString();
            rs.moveNext();
        }
        return out;
    }
};

// The definitions are written in an inner scope whose end closes the database, so what is checked
// afterwards has been read back from the file.
TEST_F(DaoTest, DefinitionsSurviveReopen) {
    {
        Database db = Database::create(path());
        // The slash in the name makes the table reachable only where names are quoted in the
        // statements built from it; 2DesArticolo, which begins with a digit, does the same for a
        // field.
        TableDef t(QStringLiteral("ParametriPerAzienda/Manifestazione"));
        t.appendField(FieldInfo("Codice", dbLong).counter());
        t.appendField(FieldInfo("Azienda", dbText, 2).req());
        t.appendField(FieldInfo("Nota", dbMemo).zeroLength());
        t.appendField(FieldInfo("Flag", dbBoolean).def("True"));
        t.appendField(FieldInfo("Prezzo", dbCurrency));
        // The default is an expression, quotes included: the text between them is one blank, which
        // a new record shows further down. No size is given, so kDefaultTextSize applies.
        t.appendField(FieldInfo("2DesArticolo", dbText).def("\" \""));
        // A minus before a field name makes that field descending in the index, and is not part of
        // the name: the field is read back as Codice with descending set.
        t.appendIndex(IndexInfo("PrimaryKey", "Azienda;-Codice", true, true));
        // The flags are primary, unique and ignoreNulls, in that order.
        t.appendIndex(IndexInfo("Nota idx", "Prezzo", false, false, true));
        db.appendTableDef(t);
    }
    Database db = Database::open(path());
    // Table names are matched without regard to case, and so are index names, as the lookup of
    // primarykey shows.
    ASSERT_TRUE(db.hasTable("parametriperazienda/MANIFESTAZIONE"));
    TableDef t = db.tableDef("ParametriPerAzienda/Manifestazione");
    auto fields = t.fields();
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[0].name, "Codice");
    EXPECT_TRUE(fields[0].autoIncrement);
    EXPECT_EQ(fields[1].type, dbText);
    EXPECT_EQ(fields[1].effectiveSize(), 2);
    EXPECT_TRUE(fields[1].required);
    EXPECT_FALSE(fields[1].allowZeroLength);
    EXPECT_EQ(fields[2].type, dbMemo);
    EXPECT_TRUE(fields[2].allowZeroLength);
    EXPECT_EQ(fields[3].defaultValue, "True");
    EXPECT_EQ(fields[4].type, dbCurrency);
    EXPECT_EQ(fields[5].name, "2DesArticolo");
    EXPECT_EQ(fields[5].effectiveSize(), kDefaultTextSize);
    // Positions count from 0 in the order the fields were appended.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fields[i].ordinalPosition, i);
    auto pk = t.index("primarykey");
    ASSERT_TRUE(pk);
    EXPECT_TRUE(pk->primary);
    EXPECT_TRUE(pk->unique);
    ASSERT_EQ(pk->fields.size(), 2u);
    EXPECT_EQ(pk->fields[1].name, "Codice");
    EXPECT_TRUE(pk->fields[1].descending);
    auto other = t.index("Nota idx");
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->unique);
    EXPECT_TRUE(other->ignoreNulls);

    // Defaults fill a new record; the counter is known before the row is written.
    Recordset rs = db.openTable("ParametriPerAzienda/Manifestazione");
    rs.addNew();
    EXPECT_EQ(rs.value("Flag").toBool(), true);
    EXPECT_EQ(rs.value("2DesArticolo").toString(), " ");
    EXPECT_EQ(rs.value("Codice").toLongLong(), 1);
    // Azienda is the one field that has to be given: it is required and has no default. The
    // counter, Flag and 2DesArticolo are already filled, and Nota and Prezzo may stay Null.
    rs.setValue("Azienda", "01");
    rs.update();
    // The new row is reached through the bookmark of the last write before it is read, so the
    // check does not depend on where update leaves the cursor.
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(rs.value("Codice").toInt(), 1);
    rs.addNew();
    rs.setValue("Azienda", "02");
    rs.update();
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(rs.value("Codice").toInt(), 2);
    EXPECT_EQ(db.lastInsertId(), 2);
}

TEST_F(DaoTest, NullAndEmptyTextStayApart) {
    Database db = makeCustomers();
    // Both key fields are needed: Codice = 'A1' alone would also clear the name under ledger 02,
    // and the count of Null names at the end would be 2.
    db.execute("UPDATE Clienti SET Nome = NULL WHERE Codice = 'A1' AND Mastro = '01'");
    db.execute("UPDATE Clienti SET Nome = '' WHERE Codice = 'B2'");
    Recordset rs = db.openRecordset("SELECT Nome FROM Clienti WHERE Mastro = '01' ORDER BY Codice");
    // Ordered by code, the first row is A1 with the Null and the second is B2 with the empty text.
    // Both turn into an empty string through toString, which is why isNull is asked as well.
    EXPECT_TRUE(isNull(rs.value("Nome")));
    rs.moveNext();
    EXPECT_FALSE(isNull(rs.value("Nome")));
    EXPECT_EQ(rs.value("Nome").toString(), "");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti WHERE Nome IS NULL").toInt(), 1);
}

TEST_F(DaoTest, WritesAreCheckedAgainstTheDefinitions) {
    Database db = makeCustomers();
    // One attempted write, with the error number it must raise, or 0 where it must succeed.
    struct Case {
        const char* what;
        std::function<void()> write;
        int error;
    };
    // The cases run in this order on one database, and the writes that succeed stay in it. A new
    // accepted case therefore changes the row count checked after the loop.
    const std::vector<Case> cases = {
        {"text too long by statement",
         [&] { db.execute("INSERT INTO Clienti (Mastro, Codice) VALUES ('03', '12345678')"); },
         errFieldTooSmall},
        {"text too long by recordset",
         [&] {
             Recordset rs = db.openTable("Clienti");
             rs.addNew();
             // The length is checked as soon as the value is set: the case ends without calling
             // update and still expects the error.
             rs.setValue("Codice", "12345678");
         },
         errFieldTooSmall},
        // The size counts characters, not the bytes an accented letter takes.
        {"accented text at the size",
         [&] { db.execute("INSERT INTO Clienti (Mastro, Codice) VALUES ('04', ?)", {QString::fromUtf8("àèìòùéç")}); },
         0},
        {"accented text over the size",
         [&] {
             // Eight characters against a size of 7. The case before it has seven, which take
             // fourteen bytes in UTF-8 and are accepted.
             db.execute("INSERT INTO Clienti (Mastro, Codice) VALUES ('04', ?)", {QString::fromUtf8("àèìòùéçà")});
         },
         errFieldTooSmall},
        {"zero length refused", [&] { db.execute("INSERT INTO Clienti (Mastro, Codice) VALUES ('03', '')"); },
         errZeroLength},
        {"zero length allowed",
         [&] { db.execute("INSERT INTO Clienti (Mastro, Codice, Nome) VALUES ('03', 'X', '')"); }, 0},
        {"null in primary key", [&] { db.execute("INSERT INTO Clienti (Mastro) VALUES ('03')"); },
         errNullInIndex},
        {"duplicate key", [&] { db.execute("INSERT INTO Clienti (Mastro, Codice) VALUES ('01', 'a1')"); },
         errDuplicateKey},
        {"duplicate key by recordset",
         [&] {
             Recordset rs = db.openTable("Clienti");
             rs.addNew();
             rs.setValue("Mastro", "02");
             // Trailing blanks do not make a different key, so this meets the existing 02/B7. With
             // its blanks the text has four characters, well inside the field's size, so the key
             // is the only thing to refuse.
             rs.setValue("Codice", "B7  ");
             rs.update();
         },
         errDuplicateKey},
        {"text into number", [&] { db.execute("UPDATE Clienti SET Fido = 'abc'"); }, errTypeMismatch},
        {"text into number by recordset",
         [&] {
             Recordset rs = db.openTable("Clienti");
             // A table just opened stands on its first record, so edit needs no move before it.
             rs.edit();
             rs.setValue("Fido", "abc");
         },
         errTypeMismatch},
        {"missing field",
         [&] {
             Recordset rs = db.openTable("Clienti");
             rs.value("Nessuno");
         },
         errItemNotFound},
        {"missing table", [&] { db.openTable("Nessuna"); }, errObjectNotFound},
        {"missing table in a statement", [&] { db.execute("DELETE FROM Nessuna"); }, errInputTableNotFound},
        {"no current record",
         [&] {
             // The condition is false for each row, so the recordset opens empty and there is no
             // record to take a value from.
             Recordset rs = db.openRecordset("SELECT * FROM Clienti WHERE 0");
             rs.value("Nome");
         },
         errNoCurrentRecord},
        {"update without edit",
         [&] {
             Recordset rs = db.openTable("Clienti");
             rs.update();
         },
         errUpdateWithoutEdit},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.write), c.error) << c.what;
    // The refused writes left nothing behind: six rows, the blank name and the accented code.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti").toInt(), 8);
    // The two rows added by accepted cases were given no Fido. A comparison with Null is not true,
    // so they do not count here; a number other than 0 would mean that the refused 'abc' had
    // reached a row.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti WHERE Fido <> 1.5").toInt(), 0);
}

// A required field is checked when the row is written, not when values are set. A refused update
// leaves the new record pending, so the missing value can be added and update called again.
TEST_F(DaoTest, RequiredFieldMustBeGiven) {
    Database db = Database::create(path());
    TableDef t("T");
    t.appendField(FieldInfo("A", dbText, 5).req());
    t.appendField(FieldInfo("B", dbLong));
    db.appendTableDef(t);
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO T (B) VALUES (1)"); }), errRequired);
    Recordset rs = db.openTable("T");
    rs.addNew();
    rs.setValue("B", 2);
    EXPECT_EQ(errorOf([&] { rs.update(); }), errRequired);
    // A dbLong holds 32 bits, at most 2147483647. The refusal comes from setValue and leaves the
    // pending record usable.
    EXPECT_EQ(errorOf([&] { rs.setValue("B", 3000000000.0); }), errOverflow);
    // "2,6" is read as 2.6 and rounded to 3, the value found in the table below; cutting off the
    // decimals would give 2.
    rs.setValue("B", "2,6");  // the decimal comma is read, and the value rounded as the engine does
    rs.setValue("A", "x");
    rs.update();
    EXPECT_EQ(db.scalar("SELECT B FROM T").toInt(), 3);
}

// A seek may give all fields of the index or only the leading ones, and the operator decides which
// end of the matching group is taken.
TEST_F(DaoTest, SeekOnCompositeKey) {
    Database db = makeCustomers();
    Recordset rs = db.openTable("Clienti");
    // Seek compares against the index chosen here, so the index must be set before the first seek.
    rs.setIndex("PrimaryKey");
    struct Case {
        const char* op;
        QVariantList key;
        const char* found;  // "" for no match
    };
    // Traced on the keys in order 01/A1, 01/B2, 01/C3, 02/A1, 02/B7, 10/Z9: ">" with 02 alone
    // passes both records of that ledger and stops at 10/Z9, while "<=" with 01 alone takes the
    // last of its group, 01/C3. "<=" with 02/A2, which is not there, falls back to 02/A1.
    const std::vector<Case> cases = {
        {"=", {"01", "B2"}, "01/B2"},
        {"=", {"01", "b2"}, "01/B2"},      // case does not matter
        {"=", {"01 ", "B2   "}, "01/B2"},  // nor trailing blanks
        {"=", {"01", "B3"}, ""},
        {"=", {"02"}, "02/A1"},  // leading fields only: the first of them
        {">=", {"01", "B3"}, "01/C3"},
        {">=", {"01", "C3"}, "01/C3"},
        {">", {"01", "C3"}, "02/A1"},
        {">", {"02"}, "10/Z9"},
        {">", {"10", "Z9"}, ""},
        {"<=", {"02", "A2"}, "02/A1"},
        {"<=", {"01"}, "01/C3"},  // the last with that ledger
        {"<", {"02", "A1"}, "01/C3"},
        {"<", {"01", "A1"}, ""},
        {"=", {1, "A1"}, ""},  // a number for a text key is its text: "1" is not "01"
    };
    for (const Case& c : cases) {
        rs.seek(c.op, c.key);
        if (QString(c.found).isEmpty()) {
            EXPECT_TRUE(rs.noMatch()) << c.op << " " << c.key[0].toString().toStdString();
            // A seek that finds nothing leaves no current record, so a caller has to look at
            // noMatch before reading a value.
            EXPECT_TRUE(rs.eof());
        } else {
            ASSERT_FALSE(rs.noMatch()) << c.op << " " << c.key[0].toString().toStdString();
            EXPECT_EQ(rs.value("Mastro").toString() + "/" + rs.value("Codice").toString(), c.found);
        }
    }
    // After a seek, moving goes on in index order from the record found.
    rs.seek(">=", {"01", "B"});
    // The key 01/B is not there, and the next one after it is 01/B2, so the walk begins at the
    // second record and crosses from ledger to ledger.
    EXPECT_EQ(walk(rs), QStringList({"01/B2", "01/C3", "02/A1", "02/B7", "10/Z9"}));
    rs.seek("<=", {"02", "A1"});
    // The seek stopped on 02/A1 itself, and the record before it in the index is 01/C3, in the
    // previous ledger.
    rs.movePrevious();
    EXPECT_EQ(rs.value("Codice").toString(), "C3");
    rs.seek("=", {"01", "C3"});
    rs.moveNext();
    EXPECT_EQ(rs.value("Mastro").toString() + rs.value("Codice").toString(), "02A1");
}

TEST_F(DaoTest, TableOrderFollowsTheIndexWithNullsAndDescendingFields) {
    Database db = Database::create(path());
    TableDef t("T");
    t.appendField(FieldInfo("A", dbText, 5).zeroLength());
    t.appendField(FieldInfo("N", dbLong));
    // A ascends and N descends inside equal values of A. The index is not unique, so repeated keys
    // and Nulls are allowed.
    t.appendIndex(IndexInfo("Mixed", "A;-N"));
    db.appendTableDef(t);
    const QVariantList rows[] = {{"b", 1}, {QVariant(), 5}, {"a", QVariant()},       {"a", 3},
                                 {"B", 2}, {"a", 7},        {QVariant(), QVariant()}};
    for (const auto& r : rows) db.execute("INSERT INTO T (A, N) VALUES (?, ?)", r);
    Recordset rs = db.openTable("T");
    rs.setIndex("Mixed");
    // Shows the current record as A:N with a dash for Null, so that a Null cannot be confused with
    // an empty text or with 0.
    auto text = [&] {
        return (isNull(rs.value("A")) ? QString("-") : rs.value("A").toString()) + ":" +
               (isNull(rs.value("N")) ? QString("-") : rs.value("N").toString());
    };
    QStringList forward;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) forward << text();
    // Nulls first in ascending order, last in descending; "b" and "B" are one key.
    EXPECT_EQ(forward.mid(0, 5), QStringList({"-:5", "-:-", "a:7", "a:3", "a:-"}));
    // The last two records are compared as a set, which leaves their order open. The first five
    // are compared in order, because they show where Nulls go.
    EXPECT_EQ(QSet<QString>(forward.begin() + 5, forward.end()), QSet<QString>({"b:1", "B:2"}));
    QStringList backward;
    for (rs.moveLast(); !rs.bof(); rs.movePrevious()) backward << text();
    // Reversed, the walk from the last record must give the very same list, including the order of
    // b and B: both directions have to agree even where the order itself is left open.
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);
    // Stepping one by one across a Null key in both directions.
    rs.seek("=", {"a", QVariant()});
    // A Null in the key given to seek is matched as a value: "=" finds the record with A = a and N
    // Null, which an ordinary SQL comparison would not.
    ASSERT_FALSE(rs.noMatch());
    rs.movePrevious();
    EXPECT_EQ(text(), "a:3");
    // Two steps from a:3: the first returns to a:-, the record with the Null, and the second has
    // to leave it for the b group. A step that compared with Null as plain SQL does would get
    // stuck or skip there.
    rs.moveNext();
    rs.moveNext();
    EXPECT_TRUE(text() == "b:1" || text() == "B:2");
}

TEST_F(DaoTest, EditsWhileWalkingVisitEachRecordOnce) {
    Database db = makeCustomers();
    Recordset rs = db.openTable("Clienti");
    rs.setIndex("PrimaryKey");
    int visited = 0;
    // The walk changes the very key it is ordered by. The next record has to be looked for from
    // the place where the cursor was, not from the place the edit moved the record to.
    while (!rs.eof()) {
        // Moving the key forward must not make the walk meet the record again.
        rs.edit();
        // A1 becomes A1x, which stays within the seven characters of the field. A record met again
        // would get another x each time.
        rs.setValue("Codice", rs.value("Codice").toString() + "x");
        rs.update();
        ++visited;
        rs.moveNext();
        // Stops a walk that keeps meeting its own records, which would otherwise run on until a
        // code grew too long.
        ASSERT_LT(visited, 20);
    }
    EXPECT_EQ(visited, 6);
    // Deleting while walking.
    rs.moveFirst();
    while (!rs.eof()) {
        // Removing a record does not move the cursor, so moveNext follows in both cases. An extra
        // step after remove would skip records: of A1, B2 and C3, only A1 and C3 would go.
        if (rs.value("Mastro").toString() == "01") rs.remove();
        rs.moveNext();
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti").toInt(), 3);
    // recordCount has to follow the deletions made through this same recordset: six less the three
    // of ledger 01.
    EXPECT_EQ(rs.recordCount(), 3);
}


// A record is read when its values are asked for; a write through the same connection before that
// still shows the record as it was when the cursor reached it, and the walk goes on after it.
TEST_F(DaoTest, RecordReachedKeepsItsValuesThroughALaterWrite) {
    Database db = makeCustomers();
    Recordset rs = db.openTable("Clienti");
    rs.setIndex("PrimaryKey");
    // 01/B is not a key, so the cursor lands on 01/B2. No value is read yet; the writes that
    // follow come before the first read of this record.
    rs.seek(">=", {QStringLiteral("01"), QStringLiteral("B")});
    ASSERT_FALSE(rs.noMatch());
    db.execute("UPDATE Clienti SET Nome = 'Cambiato' WHERE Mastro = '01' AND Codice = 'B2'");
    db.execute("DELETE FROM Clienti WHERE Mastro = '01' AND Codice = 'C3'");
    EXPECT_EQ(rs.value("Codice").toString(), "B2");
    EXPECT_EQ(rs.value("Nome").toString(), "bianchi");
    EXPECT_DOUBLE_EQ(rs.value("Fido").toDouble(), 1.5);
    // The next record, 01/C3, was deleted after the cursor had reached B2. The step must go from
    // B2's key to what follows now, which is 02/A1.
    rs.moveNext();
    EXPECT_EQ(walk(rs), QStringList({"02/A1", "02/B7", "10/Z9"}));
    // A record left unread is not needed to move on.
    rs.moveFirst();
    rs.moveNext();
    rs.moveNext();
    // From 01/A1 the two steps pass B2 and arrive at 02/A1, since C3 is gone. Nothing was read on
    // the way.
    EXPECT_EQ(rs.value("Nome").toString(), "Neri");
    // Editing takes the values the record had.
    rs.edit();
    rs.setValue("Fido", 2.5);
    rs.update();
    // Changing Fido must not blank or replace the fields that were not set.
    EXPECT_EQ(db.scalar("SELECT Nome FROM Clienti WHERE Mastro = '02' AND Codice = 'A1'").toString(), "Neri");
    rs.movePrevious();
    // Coming back to B2 reads it again, so the name changed by the statement now shows. The old
    // values last as long as the cursor stays on the record, not for the life of the recordset.
    EXPECT_EQ(rs.value("Nome").toString(), "Cambiato");
}
// The record just updated shows what the table holds, and keeps it through a later write, as a
// record reached does; a record deleted meanwhile is reported as deleted.
TEST_F(DaoTest, RecordUpdatedShowsItsStoredValues) {
    Database db = makeCustomers();
    Recordset rs = db.openTable("Clienti");
    rs.setIndex("PrimaryKey");
    rs.seek("=", {QStringLiteral("01"), QStringLiteral("B2")});
    rs.edit();
    rs.setValue("Nome", QStringLiteral("Nuovo"));
    // A whole number is accepted for a dbDouble field and comes back as 7.0.
    rs.setValue("Fido", 7);
    rs.update();
    // Writes behind the recordset's back after its own update but before the values are read
    // again, so that a late read of the table would show Dopo.
    db.execute("UPDATE Clienti SET Nome = 'Dopo' WHERE Mastro = '01' AND Codice = 'B2'");
    EXPECT_EQ(rs.value("Nome").toString(), "Nuovo");
    EXPECT_DOUBLE_EQ(rs.value("Fido").toDouble(), 7.0);
    EXPECT_EQ(rs.bookmark(), rs.lastModified());
    // A second edit starts from the values the recordset shows, Nuovo, and not from the Dopo now
    // in the table.
    rs.edit();
    EXPECT_EQ(rs.value("Nome").toString(), "Nuovo");
    // Drops the edit opened for the check above, so no edit is pending when the cursor moves on.
    rs.cancelUpdate();
    rs.moveNext();
    EXPECT_EQ(rs.value("Codice").toString(), "C3");

    rs.seek("=", {QStringLiteral("02"), QStringLiteral("A1")});
    rs.edit();
    rs.setValue("Nome", QStringLiteral("Altro"));
    rs.update();
    // The cursor leaves the updated 02/A1 without having read it back, and a second record is
    // updated the same way. The query below makes sure that the first update was stored on its own
    // row.
    rs.seek("=", {QStringLiteral("02"), QStringLiteral("B7")});
    rs.edit();
    rs.setValue("Nome", QStringLiteral("Terzo"));
    rs.update();
    EXPECT_EQ(db.scalar("SELECT Nome FROM Clienti WHERE Mastro = '02' AND Codice = 'A1'").toString(), "Altro");
    // A second connection deletes the record just updated. Its values had not been read since the
    // update, so there is nothing to show and the read reports the deletion.
    Database other = Database::open(path());
    other.execute("DELETE FROM Clienti WHERE Mastro = '02' AND Codice = 'B7'");
    EXPECT_EQ(errorOf([&] { rs.value("Nome"); }), errRecordDeleted);
    // A deleted record still marks a place in the index: from 02/B7 the next one is 10/Z9.
    rs.moveNext();
    EXPECT_EQ(rs.value("Codice").toString(), "Z9");
}

// The same query opened again sees the table as it is now and still edits its rows.
TEST_F(DaoTest, QueryOpenedAgainSeesTheTableAsItIsNow) {
    Database db = makeCustomers();
    // The same text is used throughout, so that anything remembered about the query from an
    // earlier opening, such as its fields and their sizes, would show up as out of date.
    const QString sql = QStringLiteral("SELECT * FROM Clienti WHERE Mastro = ? ORDER BY Codice");
    EXPECT_EQ(db.openRecordset(sql, {QStringLiteral("01")}).fieldCount(), 5);
    db.tableDef("Clienti").setFieldProperty("Nome", "Size", 30);
    // Field 2 is Nome, created with 20 characters; the new size must show through the query and
    // not just in the table definition.
    EXPECT_EQ(db.openRecordset(sql, {QStringLiteral("01")}).fieldInfo(2).size, 30);
    db.tableDef("Clienti").appendField(FieldInfo("Zona", dbText, 3));
    {
        Recordset rs = db.openRecordset(sql, {QStringLiteral("01")});
        ASSERT_EQ(rs.fieldCount(), 6);
        EXPECT_EQ(rs.fieldName(5), "Zona");
        // Ordered by code, the first row of ledger 01 is A1, so the edit lands there. The other
        // opening edits 02/A1, and the two checks at the end would reveal a write that went to the
        // wrong ledger.
        rs.edit();
        rs.setValue("Zona", QStringLiteral("N"));
        rs.update();
    }
    Recordset rs = db.openRecordset(sql, {QStringLiteral("02")});
    ASSERT_EQ(rs.fieldCount(), 6);
    rs.edit();
    rs.setValue("Zona", QStringLiteral("S"));
    rs.update();
    EXPECT_EQ(db.scalar("SELECT Zona FROM Clienti WHERE Mastro = '01' AND Codice = 'A1'").toString(), "N");
    EXPECT_EQ(db.scalar("SELECT Zona FROM Clienti WHERE Mastro = '02' AND Codice = 'A1'").toString(), "S");
}

TEST_F(DaoTest, DynasetFromQueryEditsItsTable) {
    Database db = makeCustomers();
    Recordset rs = db.openRecordset(
        "SELECT c.Codice, c.Nome AS N FROM Clienti AS c WHERE c.Mastro = ? ORDER BY c.Codice", {"01"});
    // The query renames both the table and a field, yet its rows can still be traced to rows of
    // Clienti, so edits are possible. Setting N writes the column Nome.
    ASSERT_TRUE(rs.updatable());
    EXPECT_EQ(rs.value("N").toString(), "Rossi");
    rs.edit();
    rs.setValue("N", "Rossi Spa");
    rs.update();
    EXPECT_EQ(rs.value("N").toString(), "Rossi Spa");
    rs.moveNext();
    rs.remove();
    // After remove, the cursor stays on the place of the deleted row, and reading it is an error
    // until the cursor moves.
    EXPECT_EQ(errorOf([&] { rs.value("N"); }), errRecordDeleted);
    rs.moveNext();
    EXPECT_EQ(rs.value("Codice").toString(), "C3");
    rs.moveLast();
    // Ledger 01 had three rows, and the removed one no longer counts.
    EXPECT_EQ(rs.recordCount(), 2);
    rs.moveFirst();
    EXPECT_EQ(rs.value("Codice").toString(), "A1");
    EXPECT_EQ(db.scalar("SELECT Nome FROM Clienti WHERE Mastro='01' AND Codice='A1'").toString(),
              "Rossi Spa");
    // A query that returns no row gives Null from scalar, just as a stored Null would; here it is
    // the row B2 that is missing.
    EXPECT_TRUE(isNull(db.scalar("SELECT Nome FROM Clienti WHERE Codice='B2'")));

    // A grouped row stands for several table rows, so there is no single one to write back to. The
    // snapshot below is read-only because of its type, though its query is a plain one.
    Recordset grouped = db.openRecordset("SELECT Mastro, count(*) AS n FROM Clienti GROUP BY Mastro");
    EXPECT_FALSE(grouped.updatable());
    EXPECT_EQ(errorOf([&] { grouped.edit(); }), errReadOnlyDatabase);
    Recordset snap = db.openRecordset("SELECT * FROM Clienti", {}, RecordsetType::Snapshot);
    EXPECT_FALSE(snap.updatable());
}

TEST_F(DaoTest, QueryRowsStaySteadyWhileTheTableChanges) {
    Database db = makeCustomers();
    Recordset rs = db.openRecordset("SELECT Mastro, Codice FROM Clienti ORDER BY Mastro, Codice");
    QStringList seen;
    while (!rs.eof()) {
        seen << rs.value("Codice").toString();
        // Ledger 99 sorts after all the others, so the new rows would come up later in the walk if
        // the query kept reading the live table. The codes N1, N2 and so on stay distinct because
        // the list has already grown by one.
        db.execute("INSERT INTO Clienti (Mastro, Codice) VALUES ('99', ?)",
                   {QString("N%1").arg(seen.size())});
        rs.moveNext();
    }
    EXPECT_EQ(seen.size(), 6);
}

TEST_F(DaoTest, BooleanAndDateValues) {
    Database db = Database::create(path());
    TableDef t("T");
    t.appendField(FieldInfo("B", dbBoolean));
    t.appendField(FieldInfo("D", dbDate));
    db.appendTableDef(t);
    // 29 February also shows that the date goes in and comes back without slipping a day.
    db.execute("INSERT INTO T (B, D) VALUES (?, ?)", {true, QDate(2024, 2, 29)});
    db.execute("INSERT INTO T (B) VALUES (NULL)");  // a yes/no field is never Null
    // Ordering by rowid keeps the order of insertion: first the row with the date, then the one
    // written with Null.
    Recordset rs = db.openRecordset("SELECT B, D FROM T ORDER BY rowid");
    // The type is checked as well as the value, since a plain 1 would also pass toBool.
    EXPECT_EQ(rs.value("B").typeId(), QMetaType::Bool);
    EXPECT_TRUE(rs.value("B").toBool());
    EXPECT_EQ(rs.value("D").toDateTime().date(), QDate(2024, 2, 29));
    rs.moveNext();
    // The Null written above was stored as False, and the row comes back as a real boolean.
    EXPECT_EQ(rs.value("B"), QVariant(false));
    // A bound true must be turned into the form the field is stored in, or the comparison would
    // find nothing.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T WHERE B = ?", {true}).toInt(), 1);
}

TEST_F(DaoTest, FieldChangesKeepValuesAndPlaces) {
    Database db = makeCustomers();
    // Changes made through t act on the database at once: the later calls and the names read from
    // a new TableDef see them.
    TableDef t = db.tableDef("Clienti");
    t.appendField(FieldInfo("Nota", dbText, 10));
    EXPECT_EQ(errorOf([&] { t.appendField(FieldInfo("nota", dbText, 10)); }), errFieldExists);
    // Codice belongs to the primary key, and a field that an index uses cannot be deleted until
    // that index is gone.
    EXPECT_EQ(errorOf([&] { t.deleteField("Codice"); }), errFieldInIndex);
    EXPECT_EQ(errorOf([&] { t.deleteField("Nessuno"); }), errItemNotFound);
    // A field placed before another takes its position; the others keep their values.
    FieldInfo early("Early", dbText, 4);
    // Position 1 is the second place: Early goes between Mastro and Codice, and the fields after
    // it move up by one.
    early.ordinalPosition = 1;
    t.appendField(early);
    // Fetches the definition anew at each call, so the order compared is the one the database
    // holds and not the one t may remember.
    auto names = [&] {
        QStringList n;
        for (const auto& f : db.tableDef("Clienti").fields()) n << f.name;
        return n;
    };
    EXPECT_EQ(names(), QStringList({"Mastro", "Early", "Codice", "Nome", "Fido", "Attivo", "Nota"}));
    t.setFieldProperty("Nota", "OrdinalPosition", 0);
    EXPECT_EQ(names().first(), "Nota");
    t.renameField("Nota", "Annotazione");
    t.setFieldProperty("Annotazione", "DefaultValue", "\"x\"");
    EXPECT_EQ(t.fieldProperty("Annotazione", "DefaultValue").toString(), "\"x\"");
    // Accepted while the table has rows; none of them has an empty name. The effect shows further
    // down, where setting the names to '' is refused.
    t.setFieldProperty("Nome", "AllowZeroLength", false);
    // Allowing an empty text has no meaning for a number, so the property is refused on Fido.
    EXPECT_EQ(errorOf([&] { t.setFieldProperty("Fido", "AllowZeroLength", true); }), 3270);
    EXPECT_EQ(db.scalar("SELECT Nome FROM Clienti WHERE Mastro='02' AND Codice='B7'").toString(), "Gialli");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti").toInt(), 6);
    db.execute("INSERT INTO Clienti (Mastro, Codice) VALUES ('05', 'Q')");
    // The default applies to rows written after it was set. Rows that were already there keep
    // their Null, as the next check shows.
    EXPECT_EQ(db.scalar("SELECT Annotazione FROM Clienti WHERE Mastro='05'").toString(), "x");
    EXPECT_TRUE(isNull(db.scalar("SELECT Annotazione FROM Clienti WHERE Mastro='01' AND Codice='A1'")));
    EXPECT_EQ(errorOf([&] { db.execute("UPDATE Clienti SET Nome = '' "); }), errZeroLength);
    // Indexes survived the rebuilds.
    EXPECT_TRUE(db.tableDef("Clienti").index("PrimaryKey")->primary);
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO Clienti (Mastro, Codice) VALUES ('01', 'A1')"); }),
              errDuplicateKey);
    // A text field grows in place; it never shrinks.
    EXPECT_EQ(errorOf([&] { db.execute("UPDATE Clienti SET Early = '12345' WHERE Mastro = '05'"); }),
              errFieldTooSmall);
    // The size goes from 4 to 6: five characters are refused just before, six are accepted just
    // after, seven are refused again.
    t.setFieldProperty("Early", "Size", 6);
    db.execute("UPDATE Clienti SET Early = '123456' WHERE Mastro = '05'");
    EXPECT_EQ(errorOf([&] { db.execute("UPDATE Clienti SET Early = '1234567' WHERE Mastro = '05'"); }),
              errFieldTooSmall);
    EXPECT_EQ(errorOf([&] { t.setFieldProperty("Early", "Size", 3); }), 3219);
    EXPECT_EQ(t.field("Early")->effectiveSize(), 6);
    // Early was placed at 1 and has been at 2 since Nota moved to the front; growing it has not
    // moved it.
    EXPECT_EQ(t.field("Early")->ordinalPosition, 2);
    // The index has to go first, for a field still used by an index cannot be deleted. Index and
    // field share the name Nome but are separate things.
    t.deleteIndex("Nome");
    t.deleteField("Nome");
    EXPECT_FALSE(db.tableDef("Clienti").hasField("nome"));
}

TEST_F(DaoTest, IndexCreationRules) {
    Database db = makeCustomers();
    TableDef t = db.tableDef("Clienti");
    // A1 occurs in ledgers 01 and 02, so Codice alone is not unique and the index cannot be built.
    // The check after it makes sure that the failed attempt left no definition behind.
    EXPECT_EQ(errorOf([&] { t.appendIndex(IndexInfo("U", "Codice", false, true)); }), errDuplicateKey);
    EXPECT_FALSE(t.index("U"));
    EXPECT_EQ(errorOf([&] { t.appendIndex(IndexInfo("P2", "Nome", true, true)); }), errPrimaryKeyExists);
    // The name is taken by the index made with the table; that this one would cover another field
    // does not matter.
    EXPECT_EQ(errorOf([&] { t.appendIndex(IndexInfo("Nome", "Fido")); }), errIndexExists);
    t.appendIndex(IndexInfo("Codice", "Codice"));
    // Index names belong to their table: another table may use the same ones.
    TableDef other("Altro");
    other.appendField(FieldInfo("Codice", dbText, 3));
    other.appendIndex(IndexInfo("PrimaryKey", "Codice", true, true));
    other.appendIndex(IndexInfo("Codice", "Codice"));
    db.appendTableDef(other);
    EXPECT_EQ(db.tableDef("Altro").indexes().size(), 2u);
}

// Statements in the engine's own dialect go through execute, and the tables they make must have
// definitions like those made through TableDef.
TEST_F(DaoTest, EngineStatementsKeepDefinitions) {
    Database db = Database::create(path());
    // Without a FROM the statement makes the table and puts one row in it. The DELETE that follows
    // leaves the empty table with its field types.
    db.execute("SELECT CLng('0') AS Serial, CLng('0') AS Componente INTO Temi;");
    db.execute("DELETE FROM Temi;");
    db.execute("CREATE UNIQUE INDEX PrimaryKey ON Temi (Serial, Componente)WITH PRIMARY;");
    TableDef t = db.tableDef("Temi");
    // The type comes from the expression: CLng gives a dbLong even though its argument is a text.
    EXPECT_EQ(t.field("Serial")->type, dbLong);
    EXPECT_TRUE(t.index("PrimaryKey")->primary);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Temi").toInt(), 0);

    db.execute("SELECT ' ' AS Codice, Space(30) AS Rag, '1' AS Lingua INTO [Tipologia Azienda]");
    EXPECT_EQ(db.tableDef("Tipologia Azienda").field("Rag")->type, dbText);
    EXPECT_EQ(db.scalar("SELECT length(Rag) FROM [Tipologia Azienda]").toInt(), 30);
    EXPECT_EQ(errorOf([&] { db.execute("SELECT 1 AS X INTO Temi"); }), errTableExists);

    // A make-table from a table carries the source's field definitions.
    TableDef src("Src");
    src.appendField(FieldInfo("Cod", dbText, 6));
    src.appendField(FieldInfo("Qta", dbDouble));
    db.appendTableDef(src);
    db.execute("INSERT INTO Src VALUES ('abc', 2.5)");
    // The parameter ABC finds the stored abc, because text compares without case. Cod keeps the
    // size 6 of its source, while Doppia, being computed, takes its type from the expression.
    db.execute("SELECT Cod, Qta * 2 AS Doppia INTO Copia FROM Src WHERE Cod = ?", {"ABC"});
    EXPECT_EQ(db.tableDef("Copia").field("Cod")->effectiveSize(), 6);
    EXPECT_EQ(db.tableDef("Copia").field("Doppia")->type, dbDouble);
    // Counts the one row put into Copia; the definition lookups in between must not disturb the
    // number.
    EXPECT_EQ(db.recordsAffected(), 1);

    db.execute("DROP INDEX PrimaryKey ON Temi");
    EXPECT_FALSE(db.tableDef("Temi").index("PrimaryKey"));
    db.execute("DROP TABLE [Tipologia Azienda]");
    EXPECT_FALSE(db.hasTable("Tipologia Azienda"));
    EXPECT_EQ(errorOf([&] { db.execute("CREATE TABLE X (a int)"); }), errNotSupported);
    // The names come in alphabetical order, not in the order of creation, which was Temi, Src,
    // Copia. The dropped table is missing, and the refused CREATE TABLE left nothing.
    EXPECT_EQ(db.tableNames(), QStringList({"Copia", "Src", "Temi"}));
}

TEST_F(DaoTest, TransactionsRollBackUnlessCommitted) {
    Database db = makeCustomers();
    {
        // Nobody commits this one, so the end of the scope undoes the deletion.
        Transaction tx(db);
        db.execute("DELETE FROM Clienti");
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti").toInt(), 6);
    {
        Transaction tx(db);
        db.execute("DELETE FROM Clienti WHERE Mastro = '01'");
        // A transaction begun inside another can be undone alone: its rollback brings back the
        // rows deleted last but not those of ledger 01. Six less three remain after the outer
        // commit.
        db.beginTrans();
        db.execute("DELETE FROM Clienti");
        db.rollback();
        tx.commit();
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti").toInt(), 3);
}

// A transaction returned from a function or kept in a container still owns its writes: exactly
// one object rolls them back or commits them, whatever happens to the others it was moved through.
TEST_F(DaoTest, MovedTransactionKeepsItsWrites) {
    Database db = makeCustomers();
    auto count = [&] { return db.scalar("SELECT count(*) FROM Clienti").toInt(); };
    // Returns the transaction still open, with its deletion not yet committed. The caller decides
    // its fate; the end of the lambda must not roll anything back.
    auto deleteLedger = [&](const char* mastro) {
        Transaction tx(db);
        db.execute("DELETE FROM Clienti WHERE Mastro = ?", {QString::fromLatin1(mastro)});
        return tx;
    };
    {
        Transaction tx = deleteLedger("01");
        EXPECT_TRUE(tx.active());
        EXPECT_TRUE(db.inTransaction());
        Transaction moved(std::move(tx));
        // Reading the moved-from object is intended here: it must know that it no longer owns the
        // transaction, or both objects would try to end it.
        EXPECT_FALSE(tx.active());
        EXPECT_TRUE(moved.active());
    }
    // The scope destroyed the new owner first and then the empty one. One rollback took place and
    // the six rows are back.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 6);
    {
        Transaction tx = deleteLedger("01");
        tx.rollback();
        EXPECT_FALSE(tx.active());
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(count(), 6);
        // Once ended, a transaction cannot be ended again: a rollback and a commit asked for by
        // hand both fail with 3034, whereas the destructor of an ended one passes without an
        // error.
        EXPECT_EQ(errorOf([&] { tx.rollback(); }), 3034);
        EXPECT_EQ(errorOf([&] { tx.commit(); }), 3034);
    }
    {
        Transaction tx = deleteLedger("01");
        tx.commit();
    }
    EXPECT_EQ(count(), 3);
}

// Writes to several files held in one container: committed together, or all undone when the
// container goes before it is committed.
TEST_F(DaoTest, ContainerOfTransactionsOverSeveralFiles) {
    Database first = makeCustomers();
    Database second = Database::create(path("second.mdb"));
    TableDef righe(QStringLiteral("Righe"));
    righe.appendField(FieldInfo("N", dbLong));
    second.appendTableDef(righe);
    auto rows = [](Database& db, const char* table) {
        return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
    };
    // The order matters: the pass that undoes everything leaves both files as they were, so the
    // committing pass starts from the same six and zero rows.
    for (const bool commit : {false, true}) {
        {
            // As the vector grows it moves the transactions already in it to new storage. A move
            // that ended a transaction would lose the writes of the first file here.
            std::vector<Transaction> all;
            all.emplace_back(first);
            first.execute("DELETE FROM Clienti WHERE Mastro = '01'");
            all.emplace_back(second);
            second.execute("INSERT INTO Righe (N) VALUES (1)");
            all.emplace_back(second);  // nested: a savepoint inside the second file's transaction
            second.execute("INSERT INTO Righe (N) VALUES (2)");
            // Both branches go from the last to the first, because the savepoint of the second
            // file has to end before the transaction around it. The vector's own destructor
            // promises no such order, hence the explicit pop_back.
            if (commit)
                for (auto it = all.rbegin(); it != all.rend(); ++it) it->commit();
            else
                while (!all.empty()) all.pop_back();
        }
        EXPECT_FALSE(first.inTransaction());
        EXPECT_FALSE(second.inTransaction());
        EXPECT_EQ(rows(first, "Clienti"), commit ? 3 : 6) << commit;
        // Committed, both inserts count, the outer and the nested one; undone, neither does.
        EXPECT_EQ(rows(second, "Righe"), commit ? 2 : 0) << commit;
    }
    // Assigning over an open transaction rolls its writes back before taking the other's.
    {
        Transaction kept(first);
        first.execute("DELETE FROM Clienti WHERE Mastro = '02'");
        Transaction other(second);
        second.execute("INSERT INTO Righe (N) VALUES (3)");
        // kept gives up the first file, undoing the deletion of ledger 02, and becomes the owner
        // of the second. The three rows expected are those left by the committing pass above.
        kept = std::move(other);
        EXPECT_FALSE(first.inTransaction());
        EXPECT_EQ(rows(first, "Clienti"), 3);
        EXPECT_FALSE(other.active());
        kept.commit();
    }
    EXPECT_EQ(rows(second, "Righe"), 3);
}

// One owner's rows replaced as a whole: the other owners never move, and a failure anywhere in
// the writing leaves the owner's old rows exactly as they were.
TEST_F(DaoTest, ReplaceRowsOfOneOwner) {
    const QStringList before = {"01/A1", "01/B2", "01/C3", "02/A1", "02/B7", "10/Z9"};
    // One replacement of the rows of ledger 01, the failure it meets if any, and the full list of
    // keys expected afterwards.
    struct Case {
        const char* name;
        QStringList newCodes;  // written in this order for ledger 01
        bool throwAfterWriting;
        QStringList after;
        int error;  // Jet's number, -1 for a plain exception, 0 for none
    };
    const Case cases[] = {
        {"replaced", {"X1", "Y2"}, false, {"01/X1", "01/Y2", "02/A1", "02/B7", "10/Z9"}, 0},
        {"emptied", {}, false, {"02/A1", "02/B7", "10/Z9"}, 0},
        {"duplicate half-way", {"X1", "Y2", "X1"}, false, before, 3022},
        {"failure after the last row", {"X1"}, true, before, -1},
    };
    for (const Case& c : cases) {
        // Each case starts from the six rows, so the file of the case before is removed; that one
        // was closed at the end of its turn.
        QFile::remove(path());
        Database db = makeCustomers();
        int error = 0;
        try {
            // The pair names the owner whose old rows go; the callback then writes the new ones,
            // owner included. An empty callback is valid and leaves the owner without rows.
            replaceRows(db, "Clienti", {{"Mastro", QString("01")}}, [&] {
                Recordset rs = db.openTable("Clienti");
                for (const QString& code : c.newCodes) {
                    rs.addNew();
                    rs.setValue("Mastro", QString("01"));
                    rs.setValue("Codice", code);
                    // In the case X1, Y2, X1 the third update meets the first row's key and raises
                    // 3022. By then the old rows are deleted and two new ones written, and all of
                    // that has to be undone.
                    rs.update();
                }
                if (c.throwAfterWriting) throw std::runtime_error("writer failed");
            });
        } catch (const Error& e) {
            error = e.number();
        } catch (const std::runtime_error&) {
            error = -1;
        }
        EXPECT_EQ(error, c.error) << c.name;
        // Whatever way the call ended, it must not leave its transaction open, or the writes that
        // follow would belong to it.
        EXPECT_FALSE(db.inTransaction()) << c.name;
        Recordset rs = db.openRecordset("SELECT * FROM Clienti ORDER BY Mastro, Codice");
        EXPECT_EQ(walk(rs), c.after) << c.name;
        db.close();
    }
}

TEST_F(DaoTest, ReplaceRowsWithoutOwnerIsRefused) {
    Database db = makeCustomers();
    // Without an owner nothing would limit the deletion to some of the rows, so the call is
    // refused before it touches the table.
    EXPECT_THROW(replaceRows(db, "Clienti", {}, [] {}), std::invalid_argument);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti").toInt(), 6);
}

TEST_F(DaoTest, OpenFailuresAreClear) {
    EXPECT_EQ(errorOf([&] { Database::open(path("none.mdb")); }), errCantFindFile);
    QFile f(path("broken.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has a plausible length but no database header, so it is the content that is
    // refused. Repair refuses it too instead of making an empty database of it.
    f.write(QByteArray(8192, 'x'));
    f.close();
    EXPECT_EQ(errorOf([&] { Database::open(path("broken.mdb")); }), errUnrecognizedFormat);
    EXPECT_EQ(errorOf([&] { Database::repair(path("broken.mdb")); }), errUnrecognizedFormat);
    // A Database that was never opened reports an error of its own when used.
    Database db;
    EXPECT_EQ(errorOf([&] { db.execute("SELECT 1"); }), errObjectInvalid);
}

// An exclusive open keeps every other connection out until it is closed.
TEST_F(DaoTest, AnExclusiveOpenLocksOthersOut) {
    // The connection that made the file is closed first, since an exclusive open needs the file
    // for itself.
    makeCustomers().close();
    // Makes the refused connection give up after 50 ms instead of the 3000 set back at the end.
    setBusyTimeout(50);
    // The first option is read-only and the second exclusive.
    Database esclusivo = Database::open(path(), OpenOptions{false, true});
    // A query follows the open inside the same check, so the refusal counts whether it comes at
    // the open or at the first read.
    EXPECT_EQ(errorOf([&] { Database::open(path()).scalar("SELECT count(*) FROM Clienti"); }), 3045);
    EXPECT_TRUE(Database::isInUse(path()));
    esclusivo.close();
    EXPECT_EQ(errorOf([&] { Database::open(path()).scalar("SELECT count(*) FROM Clienti"); }), 0);
    EXPECT_FALSE(Database::isInUse(path()));
    setBusyTimeout(3000);
}

// A transaction the engine rolled back by itself on a full disk: the commit says why.
TEST_F(DaoTest, ACommitOnAFullDiskSaysDiskFull) {
    Database db = makeCustomers();
    db.beginTrans();
    // A write that succeeds before the disk fills, so that the checks below can tell whether it
    // was undone along with the rest.
    db.execute("DELETE FROM Clienti WHERE Mastro = '10'");
    EXPECT_EQ(fillUntilFull(db), 3035);
    try {
        db.commitTrans();
        ADD_FAILURE() << "committed";
    } catch (const Error& e) {
        // The engine has no transaction left to commit at this point. The caller must hear the
        // first cause, 3035, and not a complaint about a missing transaction.
        EXPECT_EQ(e.number(), 3035);
        EXPECT_TRUE(e.description().contains("disk full")) << e.description().toStdString();
    }
    EXPECT_FALSE(db.inTransaction());
    // Nothing of the transaction is there, and the database goes on working.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti").toInt(), 6);
    {
        // The six rows counted above include 10/Z9, so deleting it again here has a row to find;
        // five remain.
        Transaction tx(db);
        db.execute("DELETE FROM Clienti WHERE Mastro = '10'");
        tx.commit();
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti").toInt(), 5);
}

// A full disk half-way through a transaction: the engine rolls the whole transaction back by
// itself and would take what follows in autocommit, row by row. Every later statement fails
// instead, on each handle of the connection and through a recordset, until the owner rolls back
// (quietly: nothing is left to undo), or commits and hears why it failed; nothing of the
// transaction, nor of anything tried after it, is in the file.
TEST_F(DaoTest, ATransactionTheEngineGaveUpStopsEveryStatementUntilItEnds) {
    // The four cases combine where the disk fills, in the outer transaction or inside a savepoint,
    // with how the owner ends the outer one.
    struct Case {
        const char* name;
        bool nested;  // the failure inside a savepoint of the transaction
        bool commit;  // the owner commits instead of rolling back
    };
    const Case cases[] = {{"rolled back", false, false},
                          {"committed", false, true},
                          {"savepoint rolled back, then the transaction", true, false},
                          {"savepoint rolled back, then the transaction committed", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        Database db = makeCustomers();
        // The whole table as text, taken before the transaction; comparing it at the end catches
        // changed values too, which a row count would miss.
        const QString before = testsupport::dumpRows(db, "Clienti");
        // A copied handle works on the same connection, so it has to learn of the lost transaction
        // as well.
        Database copy = db;
        {
            Transaction tx(db);
            db.execute("DELETE FROM Clienti WHERE Mastro = '10'");
            // Opened while the transaction is still sound, so that the later cases use a recordset
            // that was already positioned when the engine gave up.
            Recordset rs = db.openTable("Clienti");
            rs.setIndex("PrimaryKey");
            // Declared after tx, so that it is destroyed before it if an assertion leaves the test
            // early: the savepoint must end before its transaction.
            std::optional<Transaction> inner;
            if (c.nested) inner.emplace(db);
            ASSERT_EQ(fillUntilFull(db), 3035);
            EXPECT_TRUE(db.transactionLost());
            EXPECT_TRUE(copy.transactionLost());
            // Although the engine has already rolled back, the transaction counts as open until
            // its owner ends it. This is what keeps later statements from running on their own.
            EXPECT_TRUE(db.inTransaction());
            // The engine's rollback freed the pages: these would fit, and run on their own.
            const std::vector<std::pair<const char*, std::function<void()>>> after = {
                {"insert",
                 [&] { db.execute("INSERT INTO Clienti (Mastro, Codice, Nome) VALUES ('77', 'X', 'x')"); }},
                {"delete through a copy", [&] { copy.execute("DELETE FROM Clienti"); }},
                {"read", [&] { db.scalar("SELECT count(*) FROM Clienti"); }},
                {"recordset add",
                 [&] {
                     rs.addNew();
                     rs.setValue("Mastro", QString("77"));
                     rs.setValue("Codice", QString("Y"));
                     rs.update();
                 }},
                {"recordset edit",
                 [&] {
                     rs.seek("=", QVariantList{QString("01"), QString("A1")});
                     rs.edit();
                     rs.setValue("Nome", QString("cambiato"));
                     rs.update();
                 }},
                {"new recordset", [&] { db.openRecordset("SELECT * FROM Clienti"); }},
                {"nested transaction", [&] { Transaction more(db); }},
                {"stored query", [&] { db.executeConfined("DELETE FROM Clienti"); }},
            };
            // In the cases with several calls any of them may be the one to throw. What matters is
            // that the error names the lost transaction and carries the first cause in its text.
            for (const auto& [what, f] : after) {
                SCOPED_TRACE(what);
                try {
                    f();
                    ADD_FAILURE() << "ran outside the transaction";
                } catch (const Error& e) {
                    EXPECT_EQ(e.number(), errTransactionLost);
                    EXPECT_TRUE(e.description().contains("disk full")) << e.description().toStdString();
                }
                // A failure after addNew or edit leaves a record pending. It is dropped here so
                // that the next case starts with none.
                if (rs.editMode() != 0) rs.cancelUpdate();
            }
            if (inner) {
                // Rolling back the savepoint succeeds but does not revive the transaction around
                // it, which the engine undid as well; statements stay refused until tx ends.
                inner->rollback();
                EXPECT_TRUE(db.transactionLost()) << "the outer level is lost too";
                EXPECT_EQ(errorOf([&] { db.execute("DELETE FROM Clienti"); }), errTransactionLost);
            }
            // The recordset is closed before the transaction it was opened in comes to its end.
            rs.close();
            if (c.commit)
                EXPECT_EQ(errorOf([&] { tx.commit(); }), 3035);
            else
                tx.rollback();
            EXPECT_FALSE(tx.active());
        }
        EXPECT_FALSE(db.inTransaction());
        EXPECT_FALSE(copy.transactionLost());
        EXPECT_EQ(testsupport::dumpRows(db, "Clienti"), before);
        // The connection works again, in transactions too.
        {
            Transaction tx(db);
            db.execute("DELETE FROM Clienti WHERE Mastro = '10'");
            tx.commit();
        }
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti").toInt(), 5);
        db.close();
    }
}

// The check of a file reads it only: an empty, foreign or cut file is refused by name and left
// as it was, with nothing made beside it.
TEST_F(DaoTest, VerifyNamesADamagedFileAndTouchesNothing) {
    // Closing the last connection brings the log into the main file, so the bytes read below are a
    // whole database.
    makeCustomers().close();
    QFile sano(path());
    ASSERT_TRUE(sano.open(QIODevice::ReadOnly));
    const QByteArray byte = sano.readAll();
    sano.close();
    // The sound file passes first; otherwise a check that refused everything would pass the cases
    // below.
    EXPECT_EQ(errorOf([&] { Database::verify(path(), true); }), 0);
    struct Caso {
        const char* nome;
        QByteArray contenuto;
        const char* parole;
    };
    const Caso casi[] = {
        {"empty", QByteArray(), "the file is empty"},
        {"foreign", QByteArray(4096, 'x'), "file is not a database"},
        {"cut", byte.left(byte.size() / 2), "cut short"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString file = path(QStringLiteral("guasto.mdb"));
        QFile f(file);
        // Truncate replaces what the case before wrote; all three use the same file name.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.contenuto);
        f.close();
        // The quick and the full check must give the same refusal.
        for (bool completo : {false, true}) {
            try {
                Database::verify(file, completo);
                ADD_FAILURE() << "accepted";
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), errUnrecognizedFormat);
                // The text has to name the file as well as the damage, so that a user with several
                // files knows which one is meant.
                EXPECT_TRUE(e.description().contains(file) && e.description().contains(c.parole))
                    << e.description().toStdString();
            }
        }
        EXPECT_EQ(errorOf([&] { Database::open(file); }), errUnrecognizedFormat);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.contenuto);
        f.close();
        // The pattern would also catch a log, a journal or a lock file made next to the damaged
        // one, since their names begin in the same way.
        EXPECT_EQ(QDir(dir.path()).entryList({"guasto*"}, QDir::Files), QStringList{"guasto.mdb"});
    }
}

TEST_F(DaoTest, ReadOnlyDatabaseRefusesChanges) {
    makeCustomers().close();
    // The first option opens the file read-only; the second, exclusive, stays off.
    Database db = Database::open(path(), OpenOptions{true, false});
    EXPECT_FALSE(db.tableDef("Clienti").updatable());
    EXPECT_EQ(errorOf([&] { db.execute("DELETE FROM Clienti"); }), errReadOnlyDatabase);
    EXPECT_EQ(errorOf([&] { db.tableDef("Clienti").appendField(FieldInfo("X", dbLong)); }),
              errReadOnlyDatabase);
    // Opening a table to read is still allowed; the refusal comes when an edit is begun, before
    // any value is set.
    Recordset rs = db.openTable("Clienti");
    EXPECT_EQ(errorOf([&] { rs.edit(); }), errReadOnlyDatabase);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Clienti").toInt(), 6);
}

TEST_F(DaoTest, LockedRowIsReportedNotWaitedForEver) {
    makeCustomers().close();
    // The time a connection waits for a lock, cut to 100 ms so that the expected refusal comes
    // quickly.
    setBusyTimeout(100);
    Database a = Database::open(path());
    Database b = Database::open(path());
    a.beginTrans();
    // The first connection now holds the write lock and keeps it until its commit.
    a.execute("UPDATE Clienti SET Fido = 2");
    EXPECT_EQ(errorOf([&] { b.execute("UPDATE Clienti SET Fido = 3"); }), errLockedByUser);
    EXPECT_TRUE(Database::isInUse(path()));
    a.commitTrans();
    // The same statement succeeds once the lock is released, and the other connection sees its
    // result at once in a new query.
    b.execute("UPDATE Clienti SET Fido = 3");
    EXPECT_EQ(a.scalar("SELECT max(Fido) FROM Clienti").toDouble(), 3.0);
    a.close();
    b.close();
    // A file counts as in use while some connection has it open, even with no transaction running;
    // both have to be closed first.
    EXPECT_FALSE(Database::isInUse(path()));
    setBusyTimeout(3000);
}

TEST_F(DaoTest, WholeFileOperations) {
    Database db = makeCustomers();
    // A copy taken while the database is open and holds uncheckpointed changes.
    db.execute("UPDATE Clienti SET Nome = 'Cambiato' WHERE Codice = 'Z9'");
    // In write-ahead mode the latest changes may still be in the log beside the file, so the copy
    // has to include them. The changed name read from it shows that it does.
    Database::copyFile(path(), path("copy.mdb"));
    {
        Database c = Database::open(path("copy.mdb"));
        EXPECT_EQ(c.scalar("SELECT Nome FROM Clienti WHERE Codice = 'Z9'").toString(), "Cambiato");
        EXPECT_TRUE(c.tableDef("Clienti").index("PrimaryKey")->primary);
    }
    Database::compact(path(), path("compact.mdb"));
    // The target exists from the call before, and compacting does not overwrite it.
    EXPECT_EQ(errorOf([&] { Database::compact(path(), path("compact.mdb")); }), 3204);
    // Repairing a file that has nothing wrong must leave its rows and definitions as they are,
    // which the checks after it confirm.
    Database::repair(path("compact.mdb"));
    Database c = Database::open(path("compact.mdb"));
    EXPECT_EQ(c.scalar("SELECT count(*) FROM Clienti").toInt(), 6);
    EXPECT_EQ(c.tableDef("Clienti").field("Codice")->effectiveSize(), 7);
}

TEST_F(DaoTest, CopyTableFromAnotherFile) {
    makeCustomers().close();
    Database dest = Database::create(path("dest.mdb"));
    // The source table is found whatever the case of its name; the last argument is the name the
    // copy gets.
    dest.copyTableFrom(path(), "CLIENTI", "Clienti");
    EXPECT_EQ(dest.scalar("SELECT count(*) FROM Clienti").toInt(), 6);
    EXPECT_EQ(dest.tableDef("Clienti").field("Codice")->effectiveSize(), 7);
    EXPECT_FALSE(dest.tableDef("Clienti").field("Codice")->allowZeroLength);
    // The copy refuses a Null key once its primary index is added, as the source does.
    dest.tableDef("Clienti").appendIndex(IndexInfo("PrimaryKey", "Mastro;Codice", true, true));
    EXPECT_EQ(errorOf([&] { dest.execute("INSERT INTO Clienti (Mastro) VALUES ('07')"); }), errNullInIndex);
    EXPECT_EQ(errorOf([&] { dest.execute("INSERT INTO Clienti (Mastro, Codice) VALUES ('01', 'A1')"); }),
              errDuplicateKey);
    EXPECT_EQ(errorOf([&] { dest.copyTableFrom(path(), "Clienti", "Clienti"); }), errTableExists);
    // The table is looked for in the source file, so its absence is reported as a missing input
    // table.
    EXPECT_EQ(errorOf([&] { dest.copyTableFrom(path(), "Nessuna", "Nessuna"); }), errInputTableNotFound);
    // A path with quotes and blanks is only ever a bound value.
    const QString odd = dir.filePath("it's a \"db\".mdb");
    // The source was closed at the start, so a plain file copy is complete.
    QFile::copy(path(), odd);
    dest.copyTableFrom(odd, "Clienti", "Clienti2");
    EXPECT_EQ(dest.scalar("SELECT count(*) FROM Clienti2").toInt(), 6);
}

TEST_F(DaoTest, MakeTableFromAttachedFile) {
    makeCustomers().close();
    const QString odd = dir.filePath("it's a \"db\".mdb");
    QFile::copy(path(), odd);
    Database work = Database::create(path("work.mdb"));
    // The other file is attached under the alias src for this one statement, and its tables are
    // named through it. The result is the number of rows put into W.
    EXPECT_EQ(work.executeFrom("src", odd,
                               "SELECT Codice, Nome, Space$(9) AS Nota INTO W FROM src.Clienti WHERE Mastro = ? "
                               "ORDER BY Codice",
                               {"01"}),
              3);
    // Nota is nine blanks made by Space$(9). They are part of the expected text, so trimming on
    // the way would show.
    EXPECT_EQ(work.scalar("SELECT group_concat(Codice || '/' || Nome || '/' || Nota) FROM W").toString(),
              "A1/Rossi/         ,B2/bianchi/         ,C3/Verdi/         ");
    // The field takes the size of the column it comes from.
    EXPECT_EQ(work.tableDef("W").field("Codice")->effectiveSize(), 7);
    // Detached after the statement, whether it worked or not: the alias is free again.
    EXPECT_EQ(errorOf([&] { work.executeFrom("src", odd, "SELECT Codice INTO W FROM src.Clienti"); }),
              errTableExists);
    // Any error will do here: the point is that src is unknown once the statement is over.
    EXPECT_EQ(errorOf([&] { work.scalar("SELECT count(*) FROM src.Clienti"); }) != 0, true);
    // Using the same alias again works only if the failed statement above also let go of it.
    work.executeFrom("src", odd, "SELECT Codice INTO W2 FROM src.Clienti WHERE Mastro = ?", {"02"});
    EXPECT_EQ(work.scalar("SELECT count(*) FROM W2").toInt(), 2);
    EXPECT_EQ(errorOf([&] { work.executeFrom("src", dir.filePath("nessuno.mdb"), "SELECT 1 INTO W3"); }),
              errCantFindFile);
    // The other file is looked for before the statement runs, so no half-made table stays behind.
    EXPECT_FALSE(work.hasTable("W3"));
}

// A scan reads its texts into buffers of its own that later rows reuse: a value handed out keeps
// its text however far the cursor moves, and each row shows its own text, whether short or long,
// plain or accented, longer or shorter than the row before.
TEST_F(DaoTest, TextsOfAScanKeepTheirValuesWhileLaterRowsAreRead) {
    Database db = Database::create(path());
    TableDef t("T");
    t.appendField(FieldInfo("K", dbLong));
    t.appendField(FieldInfo("Breve", dbText, 20));
    t.appendField(FieldInfo("Lunga", dbMemo));
    t.appendIndex(IndexInfo("PrimaryKey", "K", true, true));
    db.appendTableDef(t);
    QStringList brevi, lunghe;
    for (int i = 0; i < 200; ++i) {
        // Rows 3, 10, 17 and so on get the accented spelling, so that plain and accented texts
        // alternate in one scan.
        const QString radice = i % 7 == 3 ? QStringLiteral("Città") : QStringLiteral("Citta");
        // The length rises and falls from row to row yet stays within 20. Row 109 is among the
        // longest: five letters, ten x, since 109 % 11 is 10, and three digits make 18.
        brevi << radice + QString(i % 11, QLatin1Char('x')) + QString::number(i);
        // The filler has (i % 13) * 5 letters, from none up to 60 in row 12, and back to none in
        // row 13: a long text followed by a shorter one, where leftovers of the first would show.
        lunghe << QStringLiteral("Descrizione lunga del tessuto numero %1 ").arg(i) + radice +
                      QString(i % 13 * 5, QLatin1Char('y'));
    }
    {
        Transaction tx(db);
        for (int i = 0; i < 200; ++i)
            db.execute("INSERT INTO T VALUES (?, ?, ?)", {i, brevi[i], lunghe[i]});
        tx.commit();
    }
    Recordset rs = db.openTable("T");
    rs.setIndex("PrimaryKey");
    std::vector<QVariant> tenuti;
    QStringList tenute;
    int i = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++i) {
        ASSERT_LT(i, 200);
        // Every third row's values are kept; the others are read and let go.
        EXPECT_EQ(rs.value(1).toString(), brevi[i]) << i;
        EXPECT_EQ(rs.value(2).toString(), lunghe[i]) << i;
        // Read a second time after the long text, in case reading one field disturbs the value of
        // another.
        EXPECT_EQ(rs.value(1).toString(), brevi[i]) << i;
        if (i % 3 == 0) {
            // Here the QVariant itself is kept, and for the long text the string taken out of it,
            // so both ways of holding a value are covered.
            tenuti.push_back(rs.value(1));
            tenute << rs.value(2).toString();
        }
    }
    EXPECT_EQ(i, 200);
    for (size_t k = 0; k < tenuti.size(); ++k) {
        // Kept entry k came from row 3k: entry 2, for example, is the text of row 6. By now the
        // scan has ended and its buffers have been used for all the later rows.
        EXPECT_EQ(tenuti[k].toString(), brevi[int(k) * 3]) << k;
        EXPECT_EQ(tenute[int(k)], lunghe[int(k) * 3]) << k;
    }
}

// Texts are handed to the engine as terminated strings where they can be; one with a NUL inside
// is still written whole, through a recordset and through a statement alike.
TEST_F(DaoTest, TextWithANulInsideIsWrittenWhole) {
    Database db = Database::create(path());
    TableDef t("T");
    t.appendField(FieldInfo("K", dbLong));
    t.appendField(FieldInfo("Testo", dbText, 10));
    t.appendIndex(IndexInfo("PrimaryKey", "K", true, true));
    db.appendTableDef(t);
    // Five characters with the NUL in the middle; the parts are joined because a terminated
    // literal would be cut at it.
    const QString conNul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    {
        Recordset rs = db.openTable("T");
        rs.addNew();
        rs.setValue("K", 1);
        rs.setValue("Testo", conNul);
        rs.update();
    }
    db.execute("INSERT INTO T VALUES (2, ?)", {conNul});
    db.execute("INSERT INTO T VALUES (3, ?)", {QStringLiteral("abcd")});
    // SQLite's length counts a text only up to its first NUL, which would give 2 even if all was
    // stored. As a blob it counts the bytes: 5.
    EXPECT_EQ(db.scalar("SELECT length(CAST(Testo AS BLOB)) FROM T WHERE K = 1").toInt(), 5);
    EXPECT_EQ(db.scalar("SELECT length(CAST(Testo AS BLOB)) FROM T WHERE K = 2").toInt(), 5);
    Recordset rs = db.openTable("T");
    rs.setIndex("PrimaryKey");
    rs.seek("=", QVariant(1));
    // The whole text must also survive the reading, not just the writing; the plain text in row 3
    // shows that ordinary values are unaffected.
    EXPECT_EQ(rs.value("Testo").toString(), conNul);
    rs.seek("=", QVariant(2));
    EXPECT_EQ(rs.value("Testo").toString(), conNul);
    rs.seek("=", QVariant(3));
    EXPECT_EQ(rs.value("Testo").toString(), "abcd");
}

TEST_F(DaoTest, TextComparesWithoutCaseIncludingAccents) {
    Database db = Database::create(path());
    TableDef t("T");
    t.appendField(FieldInfo("A", dbText, 10));
    t.appendIndex(IndexInfo("PrimaryKey", "A", true, true));
    db.appendTableDef(t);
    db.execute("INSERT INTO T VALUES ('Città')");
    // SQLite's built-in comparison without case covers the letters A to Z and would take À and à
    // as different. The refusal shows that this layer compares accented letters too.
    EXPECT_EQ(errorOf([&] { db.execute("INSERT INTO T VALUES ('CITTÀ')"); }), errDuplicateKey);
    db.execute("INSERT INTO T VALUES ('città b')");
    db.execute("INSERT INTO T VALUES ('ab')");
    Recordset rs = db.openTable("T");
    rs.setIndex("PrimaryKey");
    // An exact seek with the capitals finds the stored Città, although the longer città b begins
    // with the same letters.
    rs.seek("=", QVariant("CITTÀ"));
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T WHERE A = 'AB'").toInt(), 1);
}

}  // namespace

namespace {

// A throwaway file writes no log beside it and never waits for the disk, yet a transaction still
// rolls back; an ordinary file keeps its write-ahead log.
TEST(DaoScratch, ThrowawayFileKeepsNoLogAndStillRollsBack) {
    QTemporaryDir dir;
    for (const bool scratch : {true, false}) {
        const QString path = dir.filePath(scratch ? "scratch.mdb" : "durable.mdb");
        Database::create(path).close();
        // The setting is stored for the file while no connection is open, and takes effect at the
        // next open.
        if (scratch) Database::setScratch(path);
        {
            Database db = Database::open(path);
            TableDef t(QStringLiteral("Righe"));
            t.appendField(FieldInfo("N", dbLong));
            db.appendTableDef(t);
            db.execute("INSERT INTO Righe (N) VALUES (1)");
            db.beginTrans();
            db.execute("INSERT INTO Righe (N) VALUES (2)");
            db.rollback();
            EXPECT_EQ(db.scalar("SELECT count(*) FROM Righe").toInt(), 1) << scratch;
            // Looked at while the database is still open, because SQLite removes the log when the
            // last connection closes.
            EXPECT_EQ(QFile::exists(path + "-wal"), !scratch);
        }
        // A new connection adds up what reached the file: the 1 is there and the 2 was rolled
        // back, with and without a log.
        EXPECT_EQ(Database::open(path).scalar("SELECT sum(N) FROM Righe").toInt(), 1) << scratch;
    }
    // Put back, the file is durable again for later connections.
    const QString path = dir.filePath("scratch.mdb");
    Database::setScratch(path, false);
    Database db = Database::open(path);
    // The write comes before the check because opening the file alone need not create the log.
    db.execute("INSERT INTO Righe (N) VALUES (3)");
    EXPECT_TRUE(QFile::exists(path + "-wal"));
}

}  // namespace

namespace {

// Unchecked writes take what the definitions would refuse; set back, the same statement is
// refused again.
TEST(DaoUnchecked, WritesSkipTheDefinitionsUntilSetBack) {
    QTemporaryDir dir;
    Database db = Database::create(dir.filePath("w.mdb"));
    TableDef t(QStringLiteral("Righe"));
    t.appendField(FieldInfo("Codice", dbText, 3));
    db.appendTableDef(t);
    // One text for all the attempts, so that a statement prepared under one setting and reused
    // under the other would show as a wrong result.
    const QString sql = "INSERT INTO Righe (Codice) VALUES (?)";
    EXPECT_EQ(errorOf([&] { db.execute(sql, {QString("ABCD")}); }), errFieldTooSmall);
    db.setChecked(false);
    EXPECT_EQ(errorOf([&] { db.execute(sql, {QString("ABCD")}); }), 0);
    db.setChecked(true);
    EXPECT_EQ(errorOf([&] { db.execute(sql, {QString("EFGH")}); }), errFieldTooSmall);
    // The one row is the ABCD written while checks were off: switching them back on neither
    // removes nor corrects what is already stored.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Righe").toInt(), 1);
}

}  // namespace
