/*
 * Tests the accounts of one company in one fair, held in a collection and stored in a table shared
 * with other companies and fairs. Company and fair are set on the collection and go into the rows
 * it writes, while an account is looked up by its code followed by a two-character line. The tests
 * compare the keys in memory with the rows after adding, loading, removing and replacing, and
 * check that a refused write changes neither.
 */
#include "ModelFixture.h"

#include "model/Mastri.h"

namespace {

// The slash in the name means that SQL text must use it through quoteName().
const QString kTabella = "MastriPerAzienda/Manifestazione";

class MastriTest : public ModelTest {
protected:
    // The base set-up runs first; company 01 and fair 5 are then the scope of the mastri member in
    // the tests.
    void SetUp() override {
        ModelTest::SetUp();
        mastri.CodiceAzienda = "01";
        mastri.Manifestazione = 5;
    }
    void riga(const QString& azienda, int fiera, const QVariant& codice, const QVariant& linea,
              const QVariant& descrizione = "d", const QVariant& serie = "A", const QVariant& numero = 1) {
        exec(QString("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?)").arg(dao::Database::quoteName(kTabella)),
             {azienda, fiera, codice, linea, descrizione, serie, numero});
    }
    // The brackets make a line of blanks visible in the compared text.
    QStringList righe() const {
        return rows(
            kTabella,
            "Azienda, Manifestazione, Mastro, '[' || Linea || ']', DescrizioneMastro, Serie, NumeroPartenza",
            "Manifestazione, Azienda, Mastro, Linea");
    }
    static QStringList chiavi(const Mastri& m) {
        QStringList out;
        for (const auto& x : m) out << Mastri::Chiave(x->codice, x->linea);
        return out;
    }

    Mastri mastri;
};

TEST_F(MastriTest, AccountWithoutLineIsKeyedWithTwoBlanks) {
    const auto m = mastri.Add("01", "", "Italia", "A", 100);
    EXPECT_EQ(m->linea, "  ");
    EXPECT_EQ(mastri.Item("01  "), m);
    EXPECT_EQ(mastri.Item(1), m);
    EXPECT_EQ(righe(), QStringList({"01|5|01|[  ]|Italia|A|100"}));
    EXPECT_FALSE(gDbCondiviso.isOpen());

    // The key must include the two blanks of an empty line. A malformed key and a position out of
    // range raise different errors instead of returning null.
    EXPECT_EQ(numeroErrore([&] { mastri.Item("01"); }), ErroreCollezione::ArgomentoNonValido);
    EXPECT_EQ(numeroErrore([&] { mastri.Item(2); }), ErroreCollezione::IndiceFuoriIntervallo);
    EXPECT_EQ(numeroErrore([&] { mastri.Item(0); }), ErroreCollezione::IndiceFuoriIntervallo);
}

TEST_F(MastriTest, SecondAddOfAKeyIsRefusedBeforeAnyWrite) {
    mastri.Add("01", "A1", "Italia", "A", 100);
    // The duplicate is found in memory before the table is touched. Without that check the stored
    // row would be replaced, since Add overwrites an existing row, as the next test shows.
    EXPECT_EQ(numeroErrore([&] { mastri.Add("01", "A1", "Estero", "B", 200); }),
              ErroreCollezione::ChiaveDuplicata);
    EXPECT_EQ(mastri.Count(), 1);
    EXPECT_EQ(righe(), QStringList({"01|5|01|[A1]|Italia|A|100"}));
}

TEST_F(MastriTest, AddOverwritesARowNotYetLoaded) {
    riga("01", 5, "01", "  ", "vecchio", "Z", 9);
    // A single blank is padded to the same two-blank line, so this meets the stored row although
    // the collection has not loaded it.
    mastri.Add("01", " ", "nuovo", "A", 100);
    EXPECT_EQ(righe(), QStringList({"01|5|01|[  ]|nuovo|A|100"}));
}

TEST_F(MastriTest, AddThatCannotWriteLeavesMemoryAndRows) {
    mastri.Add("01", "", "Italia", "A", 100);
    const QString prima = dump(kTabella);
    // "ABC" is too wide for the series column, so the write fails and the account must not stay in
    // memory.
    EXPECT_EQ(numeroErrore([&] { mastri.Add("02", "", "Estero", "ABC", 1); }), dao::errFieldTooSmall);
    lockDatabase();
    EXPECT_EQ(numeroErrore([&] { mastri.Add("03", "", "Altro", "C", 1); }), dao::errLockedByUser);
    unlockDatabase();
    EXPECT_EQ(chiavi(mastri), QStringList({"01  "}));
    EXPECT_EQ(dump(kTabella), prima);
    // The refused key can be added once the cause is gone.
    mastri.Add("03", "", "Altro", "C", 1);
    EXPECT_EQ(mastri.Count(), 2);
}

TEST_F(MastriTest, LoadTakesOneCompanyInOneFairInKeyOrder) {
    // The rows around the wanted ones have a lower and a higher company and a lower and a higher
    // fair, so a filter that is too wide on either side would show.
    riga("01", 5, "02", "  ");
    riga("01", 5, "01", "B1");
    riga("01", 5, "01", "  ");
    riga("01", 5, "01", "A1", QVariant());  // no description: not an account
    riga("02", 5, "01", "  ");
    riga("01", 6, "01", "  ");
    riga("00", 5, "01", "  ");
    riga("01", 4, "01", "  ");
    ModuleMain::CaricaMastri(5, "01");
    ASSERT_NE(gMastri, nullptr);
    EXPECT_EQ(gMastri->CodiceAzienda, "01");
    EXPECT_EQ(gMastri->Manifestazione, 5);
    EXPECT_EQ(chiavi(*gMastri), QStringList({"01  ", "01B1", "02  "}));
    EXPECT_EQ(gMastri->Item("01B1")->Serie, "A");

    // Loading replaces gMastri even when nothing matches, so accounts of the previous fair do not
    // linger. A missing database also gives an empty collection, not a null pointer.
    ModuleMain::CaricaMastri(7, "01");
    ASSERT_NE(gMastri, nullptr);
    EXPECT_EQ(gMastri->Count(), 0);
    EXPECT_EQ(gMastri->Manifestazione, 7);

    QFile::remove(cfg);
    ModuleMain::CaricaMastri(5, "01");
    ASSERT_NE(gMastri, nullptr);
    EXPECT_EQ(gMastri->Count(), 0);
}

TEST_F(MastriTest, RemovingPositionOneDeletesOnlyThisCompanyInThisFair) {
    riga("01", 5, "01", "  ");
    riga("01", 5, "02", "  ");
    riga("02", 5, "01", "  ");
    riga("01", 6, "01", "  ");
    ModuleMain::CaricaMastri(5, "01");
    EXPECT_TRUE(gMastri->Remove("99  "));  // names no account: no row goes
    EXPECT_EQ(count(kTabella), 4);
    while (gMastri->Count() > 0) ASSERT_TRUE(gMastri->Remove(1));
    // Removing position 1 until none is left works because the remaining accounts move up. Only
    // the rows of company 02 and of fair 6 stay.
    EXPECT_EQ(righe(), QStringList({"02|5|01|[  ]|d|A|1", "01|6|01|[  ]|d|A|1"}));
}

TEST_F(MastriTest, RemoveThatCannotDeleteKeepsTheAccount) {
    mastri.Add("01", "", "Italia", "A", 100);
    lockDatabase();
    EXPECT_FALSE(mastri.Remove("01  "));
    unlockDatabase();
    EXPECT_EQ(mastri.Count(), 1);
    EXPECT_EQ(count(kTabella), 1);
    // The failed removal returns false and leaves one log line; the account stays in memory and in
    // the table.
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith("Mastri.Remove: ERRORE 3260")) << logLines[0].toStdString();

    // An account whose row is gone just leaves the collection.
    exec(QString("DELETE FROM %1").arg(dao::Database::quoteName(kTabella)));
    EXPECT_TRUE(mastri.Remove(1));
    EXPECT_EQ(mastri.Count(), 0);
}

TEST_F(MastriTest, ReplacingTheAccountsIsAllOrNothing) {
    riga("02", 5, "01", "  ");
    mastri.Add("01", "", "Italia", "A", 100);
    mastri.Add("02", "", "Estero", "B", 200);
    const QStringList prima = righe();
    // The line is passed on unpadded, which leaves the filling with blanks to Sostituisci.
    auto conto = [](const QString& codice, const QString& linea, const QString& serie) {
        mastro m;
        m.codice = codice;
        m.linea = linea;
        m.descrizione = "n" + codice;
        m.Serie = serie;
        m.NumeroPartenza = 1;
        return m;
    };

    EXPECT_EQ(numeroErrore([&] {
                  // The first account is valid and the second has too wide a series, so nothing of
                  // the first may remain after the failure.
                  mastri.Sostituisci({conto("05", "", "E"), conto("06", "", "TOO")});
              }),
              dao::errFieldTooSmall);
    EXPECT_EQ(numeroErrore([&] {
                  // An empty line and two blanks become the same key, "05  ", so the list
                  // contradicts itself and is refused.
                  mastri.Sostituisci({conto("05", "", "E"), conto("05", "  ", "F")});
              }),
              ErroreCollezione::ChiaveDuplicata);
    lockDatabase();
    EXPECT_EQ(numeroErrore([&] { mastri.Sostituisci({conto("05", "", "E")}); }), dao::errLockedByUser);
    unlockDatabase();
    EXPECT_EQ(righe(), prima);
    EXPECT_EQ(chiavi(mastri), QStringList({"01  ", "02  "}));

    mastri.Sostituisci({conto("05", "A1", "E"), conto("01", "", "F")});
    // Memory keeps the order of the given list, with 05 before 01, whereas righe() sorts by
    // account. The row of company 02 is untouched.
    EXPECT_EQ(chiavi(mastri), QStringList({"05A1", "01  "}));
    EXPECT_EQ(righe(), QStringList({"01|5|01|[  ]|n01|F|1", "01|5|05|[A1]|n05|E|1", "02|5|01|[  ]|d|A|1"}));
    EXPECT_FALSE(gDbCondiviso.isOpen());
}

}  // namespace
