/*
 * Checks the company collection and the lines each company holds, both against the database file.
 * Building an Aziende loads the companies sorted by code, each with its own lines; Add and Remove
 * then change row and memory together, while Clear empties memory alone. New or replaced items go
 * to the end, so the held order differs from the sorted one until the data is loaded again.
 * Failure tests compare table dumps and held objects before and after. Companies report a refused
 * write by an error, while adding or replacing lines reports it by the result and the log.
 */
#include "ModelFixture.h"

#include "model/Aziende.h"

#include <QDir>

namespace {

class AziendeTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The rows are inserted out of code order, so the sorting of the load is visible. Company
        // 01 has null columns, which must leave the start values of the object.
        exec(
            "INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, PathDataWareHouse, \"Tipologia Azienda\", "
            "DBRaccoltaOrdini) VALUES ('05', '005', 'CINQUE SPA', 'c:\\dw5\\kalmir.mdb', 3, ''), "
            "('00', '000', 'ZERO SRL', '', 1, ''), ('01', '001', 'UNO SNC', '', NULL, NULL)");
        // Company 02 has a line but no company row, and "AA" occurs under three companies. Changes
        // to one company's lines must therefore select by company too.
        exec(
            "INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES ('00', 'AA', 'zero aa'), "
            "('01', 'BB', 'uno bb'), ('01', 'AA', 'uno aa'), ('02', 'AA', 'due aa')");
    }

    static QStringList codici(const Aziende& a) {
        QStringList out;
        for (const auto& x : a) out << x->Azienda;
        return out;
    }
    // Joins code and description, so one comparison covers order and content together.
    static QStringList codici(Linee& l) {
        QStringList out;
        for (const auto& x : l) out << x->linea + "=" + x->descrizione;
        return out;
    }
    static std::shared_ptr<Azienda> nuova(const QString& codice, const QString& nome) {
        auto a = std::make_shared<Azienda>();
        a->Azienda = codice;
        a->Ditta = "0" + codice;
        a->ragioneSociale = nome;
        a->PathDataWareHouse = "c:\\dw\\kalmir.mdb";
        a->Tipologia = 2;
        a->DBRaccoltaOrdini = "c:\\raccolta";
        return a;
    }
};

TEST_F(AziendeTest, LoadsCompaniesInCodeOrderWithTheirOwnLines) {
    Aziende aziende;
    EXPECT_EQ(codici(aziende), QStringList({"00", "01", "05"}));
    EXPECT_EQ(aziende.Item(1)->Azienda, "00");
    // Text is looked up as a code and a number as a position counted from 1. An unknown code or a
    // position outside 1 to 3 gives nullptr, not an error.
    EXPECT_EQ(aziende.Item("05"), aziende.Item(3));
    EXPECT_EQ(aziende.Item("07"), nullptr);
    EXPECT_EQ(aziende.Item(0), nullptr);
    EXPECT_EQ(aziende.Item(4), nullptr);

    const auto cinque = aziende.Item("05");
    EXPECT_EQ(cinque->Ditta, "005");
    EXPECT_EQ(cinque->ragioneSociale, "CINQUE SPA");
    EXPECT_EQ(cinque->PathDataWareHouse, "c:\\dw5\\kalmir.mdb");
    EXPECT_EQ(cinque->Tipologia, 3);
    EXPECT_EQ(cinque->Linee().Count(), 0);
    // Null columns leave the start values.
    EXPECT_EQ(aziende.Item("01")->Tipologia, 0);
    EXPECT_EQ(aziende.Item("01")->DBRaccoltaOrdini, "");

    Linee& linee = aziende.Item("01")->Linee();
    EXPECT_EQ(linee.Azienda, "01");
    // Sorted by code although "BB" was inserted first, and without the "AA" lines of companies 00
    // and 02.
    EXPECT_EQ(codici(linee), QStringList({"AA=uno aa", "BB=uno bb"}));
    EXPECT_EQ(linee.Item("bb")->descrizione, "uno bb");  // codes are found without regard to case
    EXPECT_EQ(linee.Item(3), nullptr);
    EXPECT_FALSE(gDbCondiviso.isOpen());
}

TEST_F(AziendeTest, MissingDatabaseGivesAnEmptyCollection) {
    // The file goes before the collection is built. The load then has to end with no companies
    // instead of an error that leaves the constructor.
    QFile::remove(cfg);
    Aziende aziende;
    EXPECT_EQ(aziende.Count(), 0);
    EXPECT_EQ(aziende.Item(1), nullptr);
}

TEST_F(AziendeTest, AddInsertsOrUpdatesTheRowAndReplacesTheHeldCompany) {
    Aziende aziende;
    aziende.Add(nuova("03", "TRE SPA"));
    EXPECT_TRUE(gDbCondiviso.isOpen());  // left open for the configuration windows
    // A new code is appended, so "03" stands after "05" until the next load sorts it.
    EXPECT_EQ(codici(aziende), QStringList({"00", "01", "05", "03"}));
    // Index 2 is company 03, because this list is sorted by code: 00, 01, 03, 05.
    EXPECT_EQ(rows("Aziende", "*", "Azienda").at(2), "03|003|TRE SPA|c:\\dw\\kalmir.mdb|2|c:\\raccolta");

    // The same code again: the old object leaves, the new one goes to the end, the row is updated.
    const auto vecchia = aziende.Item("00");
    auto sostituta = nuova("00", "ZERO NUOVA");
    aziende.Add(sostituta);
    EXPECT_EQ(codici(aziende), QStringList({"01", "05", "03", "00"}));
    EXPECT_EQ(aziende.Item("00"), sostituta);
    EXPECT_NE(aziende.Item("00"), vecchia);
    EXPECT_EQ(count("Aziende", "Azienda = '00'"), 1);
    // Three starting rows plus "03" make four: adding "00" again updated its row and did not
    // insert a second one.
    EXPECT_EQ(count("Aziende"), 4);

    Aziende riletta;
    EXPECT_EQ(codici(riletta), QStringList({"00", "01", "03", "05"}));
    EXPECT_EQ(riletta.Item("00")->ragioneSociale, "ZERO NUOVA");
    EXPECT_EQ(riletta.Item("03")->Tipologia, 2);
    EXPECT_EQ(riletta.Item("03")->DBRaccoltaOrdini, "c:\\raccolta");
}

TEST_F(AziendeTest, AddThatCannotWriteItsRowLeavesMemoryAsItWas) {
    Aziende aziende;
    const auto zero = aziende.Item("00");
    const QString prima = dump("Aziende");

    // A name wider than its column, for a new code and for a held one.
    EXPECT_EQ(numeroErrore([&] { aziende.Add(nuova("04", QString(31, 'X'))); }), dao::errFieldTooSmall);
    EXPECT_EQ(numeroErrore([&] { aziende.Add(nuova("00", QString(31, 'X'))); }), dao::errFieldTooSmall);
    EXPECT_EQ(codici(aziende), QStringList({"00", "01", "05"}));
    // The same object must still be held, so the old company may not be given up before its row
    // has been written.
    EXPECT_EQ(aziende.Item("00"), zero);

    // Another workstation holds the database.
    lockDatabase();
    EXPECT_EQ(numeroErrore([&] { aziende.Add(nuova("00", "ALTRO")); }), dao::errLockedByUser);
    unlockDatabase();
    EXPECT_EQ(aziende.Item("00"), zero);
    EXPECT_EQ(zero->ragioneSociale, "ZERO SRL");
    EXPECT_EQ(dump("Aziende"), prima);

    // No database at all.
    model::ResetGlobals();
    // The globals are reset before the file goes because Add can leave the shared database open.
    // The next Add then has to open it again and meets the missing file.
    QFile::remove(cfg);
    EXPECT_EQ(numeroErrore([&] { aziende.Add(nuova("09", "NOVE")); }), dao::errCantFindFile);
    EXPECT_EQ(aziende.Count(), 3);
}

TEST_F(AziendeTest, RemoveDeletesTheCompanyRowButNotItsLines) {
    Aziende aziende;
    aziende.Remove("01");
    EXPECT_EQ(codici(aziende), QStringList({"00", "05"}));
    EXPECT_EQ(count("Aziende", "Azienda = '01'"), 0);
    // The two lines of company 01 stay in their table; just the company row is deleted.
    EXPECT_EQ(count("LineeAzienda", "Azienda = '01'"), 2);
    EXPECT_FALSE(gDbCondiviso.isOpen());

    // Positions close up after a removal: "05" was third and is now second.
    aziende.Remove(2);
    EXPECT_EQ(codici(aziende), QStringList({"00"}));
    EXPECT_EQ(count("Aziende"), 1);
}

TEST_F(AziendeTest, RemoveOfAMissingCompanyOrAFailedDeleteChangesNothing) {
    Aziende aziende;
    const QString prima = dump("Aziende");
    // An unknown code and a position past the end raise different errors, and both come before any
    // row is touched.
    EXPECT_EQ(numeroErrore([&] { aziende.Remove("07"); }), ErroreCollezione::ArgomentoNonValido);
    EXPECT_EQ(numeroErrore([&] { aziende.Remove(4); }), ErroreCollezione::IndiceFuoriIntervallo);
    lockDatabase();
    EXPECT_EQ(numeroErrore([&] { aziende.Remove("05"); }), dao::errLockedByUser);
    unlockDatabase();
    EXPECT_EQ(aziende.Count(), 3);
    EXPECT_NE(aziende.Item("05"), nullptr);
    EXPECT_EQ(dump("Aziende"), prima);
}

TEST_F(AziendeTest, ClearTouchesMemoryOnlyAndCaricaAziendeReloads) {
    Aziende aziende;
    aziende.Clear();
    EXPECT_EQ(aziende.Count(), 0);
    EXPECT_EQ(count("Aziende"), 3);
    // Clear left the three rows in place, so loading again brings back the same companies in code
    // order.
    aziende.CaricaAziende();
    EXPECT_EQ(codici(aziende), QStringList({"00", "01", "05"}));
}

TEST_F(AziendeTest, CompanyFolderHasTheCodeInTwoDigits) {
    const struct {
        const char* codice;
        const char* cartella;
    } casi[] = {
        {"7", "C:\\KALMIR\\ORVELPRO\\Azienda07"},  {" 7 ", "C:\\KALMIR\\ORVELPRO\\Azienda07"},
        {"12", "C:\\KALMIR\\ORVELPRO\\Azienda12"}, {"01", "C:\\KALMIR\\ORVELPRO\\Azienda01"},
        {"AB", "C:\\KALMIR\\ORVELPRO\\AziendaAB"},
    };
    // The code is trimmed and filled to two characters with a zero, so "7" and " 7 " both give
    // "Azienda07". "12" and "AB" already have two and stay as they are.
    for (const auto& c : casi) {
        Azienda a;
        a.Azienda = c.codice;
        EXPECT_EQ(a.GetPath(), c.cartella) << c.codice;
    }
    // The company folder lies under gPercorsoDati, so another base changes the front of the path
    // and code "3" still becomes "03".
    gPercorsoDati = "D:\\DATI";
    Azienda a;
    a.Azienda = "3";
    EXPECT_EQ(a.GetPath(), "D:\\DATI\\Azienda03");
}

TEST_F(AziendeTest, LineAddReplacesAndMovesToTheEnd) {
    Aziende aziende;
    Linee& linee = aziende.Item("01")->Linee();
    ASSERT_NE(linee.Add("CC", "uno cc"), nullptr);
    // "AA" is already held: its row is updated, and the new object goes behind "BB" and "CC".
    const auto nuova = linee.Add("AA", "uno aa bis");
    ASSERT_NE(nuova, nullptr);
    EXPECT_EQ(codici(linee), QStringList({"BB=uno bb", "CC=uno cc", "AA=uno aa bis"}));
    EXPECT_EQ(linee.Item("AA"), nuova);
    EXPECT_FALSE(gDbCondiviso.isOpen());
    // The "AA" rows of companies 00 and 02 keep their descriptions, so the update reaches company
    // 01 alone.
    EXPECT_EQ(
        rows("LineeAzienda", "Azienda, Linea, DescrizioneLinea", "Azienda, Linea"),
        QStringList({"00|AA|zero aa", "01|AA|uno aa bis", "01|BB|uno bb", "01|CC|uno cc", "02|AA|due aa"}));

    Aziende riletta;
    EXPECT_EQ(codici(riletta.Item("01")->Linee()), QStringList({"AA=uno aa bis", "BB=uno bb", "CC=uno cc"}));
}

TEST_F(AziendeTest, LineAddThatCannotWriteReportsAndLeavesMemory) {
    Aziende aziende;
    Linee& linee = aziende.Item("01")->Linee();
    const auto aa = linee.Item("AA");
    const QString prima = dump("LineeAzienda");

    // Where Aziende::Add raises an error, this one returns nullptr and writes a log line. A held
    // code and a new one behave alike when the description is too wide.
    EXPECT_EQ(linee.Add("AA", QString(51, 'x')), nullptr);
    EXPECT_EQ(linee.Add("ZZ", QString(51, 'x')), nullptr);
    EXPECT_EQ(codici(linee), QStringList({"AA=uno aa", "BB=uno bb"}));
    EXPECT_EQ(linee.Item("AA"), aa);
    EXPECT_EQ(dump("LineeAzienda"), prima);
    ASSERT_EQ(logLines.size(), 2);
    EXPECT_TRUE(logLines[0].startsWith("Linee.Add: ERRORE 3163 : ")) << logLines[0].toStdString();
}

TEST_F(AziendeTest, LineRemoveDeletesOnlyThatRow) {
    Aziende aziende;
    Linee& linee = aziende.Item("01")->Linee();
    // Position 1 is "AA", a code that companies 00 and 02 also have. Their rows must outlive this
    // call.
    linee.Remove(1);
    EXPECT_EQ(codici(linee), QStringList({"BB=uno bb"}));
    EXPECT_EQ(rows("LineeAzienda", "Azienda, Linea", "Azienda, Linea"),
              QStringList({"00|AA", "01|BB", "02|AA"}));
    // "AA" is gone by now, so a second removal finds nothing. Unlike Add, Remove raises its errors
    // to the caller.
    EXPECT_EQ(numeroErrore([&] { linee.Remove("AA"); }), ErroreCollezione::ArgomentoNonValido);

    lockDatabase();
    EXPECT_EQ(numeroErrore([&] { linee.Remove("BB"); }), dao::errLockedByUser);
    unlockDatabase();
    EXPECT_EQ(linee.Count(), 1);
    EXPECT_EQ(count("LineeAzienda", "Azienda = '01'"), 1);
}

TEST_F(AziendeTest, ReplacingTheLinesIsAllOrNothing) {
    Aziende aziende;
    Linee& linee = aziende.Item("01")->Linee();

    // One line the table refuses: the old rows and lines stay.
    EXPECT_FALSE(linee.Sostituisci({{"XX", "x"}, {"YY", QString(51, 'y')}}));
    // "XX" would have fitted, but it may not stay without "YY": both the old lines and their order
    // are kept.
    EXPECT_EQ(codici(linee), QStringList({"AA=uno aa", "BB=uno bb"}));
    lockDatabase();
    EXPECT_FALSE(linee.Sostituisci({{"XX", "x"}}));
    unlockDatabase();
    EXPECT_EQ(rows("LineeAzienda", "Azienda, Linea", "Azienda, Linea"),
              QStringList({"00|AA", "01|AA", "01|BB", "02|AA"}));
    // One log line for each refused call, the too wide description and the locked database.
    EXPECT_EQ(logLines.size(), 2);

    // "CC" is given twice, so the later text wins and takes the later place, which puts "AA"
    // first. "BB" is not in the new set and loses its row, while the other companies keep theirs.
    EXPECT_TRUE(linee.Sostituisci({{"CC", "c"}, {"AA", "a"}, {"CC", "c bis"}}));
    EXPECT_EQ(codici(linee), QStringList({"AA=a", "CC=c bis"}));
    EXPECT_EQ(rows("LineeAzienda", "Azienda, Linea, DescrizioneLinea", "Azienda, Linea"),
              QStringList({"00|AA|zero aa", "01|AA|a", "01|CC|c bis", "02|AA|due aa"}));
}

}  // namespace
