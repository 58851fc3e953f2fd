// The automatic rebuild of the sales areas from the price-list headers, on a company database
// with terminal.mdb attached, as the imports run it inside their transaction.

#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include "archives/ModuloArchivi.h"
#include "schema/ModuleMainSchema.h"

#include <QFile>

using ModuloArchivi::Partecipante;

namespace {

// One price-list header as a case writes it. With descr left out the description stays a null
// string, which Prepara replaces with raggr; an empty but non-null string would be stored as it
// is.
struct Testata {
    Testata(QString l, QString r, QString d, QString u, QString descr = {})
        : listino(l), raggr(r), divisa(d), um(u), descrizione(descr) {}
    QString listino, raggr, divisa, um, descrizione;
};

// Keeps one connection to company 01 open for the whole test, with the shared database attached
// under the name terminale, so that one SQL connection reaches both the headers and the areas.
class AreeDiVenditaTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        // The shared databases are made first, because terminal.mdb can be attached only once both
        // it and the open company connection exist.
        testsupport::PreparaDatabaseCondivisi();
        db = dao::Database::open(testsupport::CreaDatabaseAzienda("01"));
        ModuloArchivi::AllegaTerminale(db);
    }
    void TearDown() override {
        // The fault hook lives in ModuloArchivi and not in the fixture, so it is cleared here lest
        // a planted fault reach the next test.
        ModuloArchivi::ImpostaGuastoAreePerTest({});
        db.close();
        RootedTest::TearDown();
    }
    // The headers as the only ones, and one area of an earlier build.
    void Prepara(const std::vector<Testata>& testate) {
        db.execute("DELETE FROM Testata_listini");
        db.execute("DELETE FROM terminale.AreeDiVendita");
        // This row is the witness of each rebuild: finding it afterwards means the old table was
        // kept, and missing it means the table was replaced.
        db.execute("INSERT INTO terminale.AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) "
                   "VALUES ('01', '001', 'Vecchia', 'OLD', 'OLD', 'EUR', 'MT')");
        // Codice runs 0001, 0002 and so on in the order the case lists its headers, so a case can
        // store them out of key order and show that the numbering does not follow storage.
        int n = 0;
        for (const Testata& t : testate)
            db.execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr, scelta_coll) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {QStringLiteral("%1").arg(++n, 4, 10, QLatin1Char('0')), t.listino, t.raggr, t.divisa, t.um,
                        t.descrizione.isNull() ? t.raggr : t.descrizione, "Scelta " + t.listino});
    }
    // Runs the rebuild in a transaction of its own. If CreaAreeDiVendita throws, commit is never
    // reached and the exception passes to the caller; the two failure tests rely on this to find
    // the old rows intact.
    void Ricostruisci(const std::vector<Partecipante>& partecipanti) {
        dao::Transaction tx(db);
        ModuloArchivi::CreaAreeDiVendita(db, "01", partecipanti);
        tx.commit();
    }
    // Gives each area as one string with its columns joined by bars. Trailing blanks are trimmed
    // from all but Codice, so a blank key reads as 000|C1|||. Collezione and Raggr take part in
    // the sort because lists with equal keys share a Codice.
    QStringList Aree() {
        return testsupport::queryRows(db, "SELECT Codice, rtrim(Collezione), rtrim(Raggr), rtrim(Divisa), rtrim(UM) "
                                          "FROM terminale.AreeDiVendita ORDER BY Codice, Collezione, Raggr");
    }
    // Dumps the areas through a second connection to terminal.mdb itself, so the comparison before
    // and after a failure rests on what was committed and not on what db may still hold pending.
    static QString Tabella() {
        dao::Database term = dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
        return testsupport::dumpRows(term, "AreeDiVendita");
    }

    dao::Database db;
};

// Builds participants of a single company, keeping the order and the repeats of the codes, since
// some cases name the same list twice.
std::vector<Partecipante> Listini(const QStringList& codici, const QString& azienda = "01") {
    std::vector<Partecipante> p;
    for (const QString& c : codici) p.push_back({azienda, c});
    return p;
}

}  // namespace

// Codes go to the distinct keys of grouping, currency and unit, in sorted order, and lists with
// the same key share one. With C1 and C2 both holding EXP/USD/YD and ITA/EUR/MT, the first key
// gets 001 and the second 002, which makes four rows but only two codes. An entirely blank key
// takes 000, and the next key still starts at 001.
TEST_F(AreeDiVenditaTest, Tabella) {
    struct Caso {
        const char* nome;
        std::vector<Partecipante> partecipanti;
        std::vector<Testata> testate;
        QStringList attese;
    };
    // Expected where the participants belong to two companies: the rebuild leaves the table alone.
    // That differs from having no participants, or a list without headers, where the old area goes
    // and the table ends up empty.
    const QStringList vecchie{"001|OLD|OLD|EUR|MT"};
    const std::vector<Caso> casi{
        // One list: each header its own area, in the key order of the headers, not the order stored.
        {"tre testate",
         Listini({"C1"}),
         {{"C1", "R3", "EUR", "MT"}, {"C1", "R1", "EUR", "MT"}, {"C1", "R2", "EUR", "MT"}},
         {"001|C1|R1|EUR|MT", "002|C1|R2|EUR|MT", "003|C1|R3|EUR|MT"}},
        {"chiave: raggruppamento, poi divisa, poi unita'",
         Listini({"C1"}),
         {{"C1", "R1", "USD", "MT"}, {"C1", "R1", "EUR", "YD"}, {"C1", "R1", "EUR", "MT"}},
         {"001|C1|R1|EUR|MT", "002|C1|R1|EUR|YD", "003|C1|R1|USD|MT"}},
        {"esempio C1 C2",
         Listini({"C1", "C2"}),
         {{"C1", "ITA", "EUR", "MT"}, {"C1", "EXP", "USD", "YD"}, {"C2", "ITA", "EUR", "MT"}, {"C2", "EXP", "USD", "YD"}},
         {"001|C1|EXP|USD|YD", "001|C2|EXP|USD|YD", "002|C1|ITA|EUR|MT", "002|C2|ITA|EUR|MT"}},
        {"C1 da solo",
         Listini({"C1"}),
         {{"C1", "ITA", "EUR", "MT"}, {"C1", "EXP", "USD", "YD"}},
         {"001|C1|EXP|USD|YD", "002|C1|ITA|EUR|MT"}},
        {"solo l'unita' diversa",
         Listini({"C1", "C2"}),
         {{"C1", "ITA", "EUR", "MT"}, {"C2", "ITA", "EUR", "YD"}},
         {"001|C1|ITA|EUR|MT", "002|C2|ITA|EUR|YD"}},
        {"spazi in coda",
         Listini({"C1", "C2"}),
         {{"C1", "ITA    ", "EUR  ", "MT"}, {"C2", "ITA", "EUR", "MT"}},
         {"001|C1|ITA|EUR|MT", "001|C2|ITA|EUR|MT"}},
        {"raggruppamenti vuoti",
         Listini({"C1", "C2"}),
         {{"C1", " ", " ", " "}, {"C2", "ITA", "EUR", "MT"}},
         {"000|C1|||", "001|C2|ITA|EUR|MT"}},
        {"listino nominato due volte",
         Listini({"C1", "C1"}),
         {{"C1", "ITA", "EUR", "MT"}, {"C1", "EXP", "USD", "YD"}},
         {"001|C1|EXP|USD|YD", "002|C1|ITA|EUR|MT"}},
        {"listino nominato due volte fra due",
         Listini({"C1", "C2", "C1"}),
         {{"C1", "ITA", "EUR", "MT"}, {"C2", "ITA", "EUR", "MT"}},
         {"001|C1|ITA|EUR|MT", "001|C2|ITA|EUR|MT"}},
        {"due aziende", {{"01", "C1"}, {"02", "C2"}}, {{"C1", "ITA", "EUR", "MT"}}, vecchie},
        {"nessun partecipante", {}, {{"C1", "ITA", "EUR", "MT"}}, {}},
        {"listino senza testate", Listini({"C9"}), {{"C1", "ITA", "EUR", "MT"}}, {}},
    };
    // Prepara resets headers and areas on every pass, so the cases do not depend on one another.
    // The trace names the case in a failure, and EXPECT lets the remaining ones run.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Prepara(c.testate);
        Ricostruisci(c.partecipanti);
        EXPECT_EQ(Aree(), c.attese);
    }
}

// The grouping's description feeds two columns: Descrizione keeps its first 11 characters, so the
// 14 of "Italia e isole" become "Italia e is", while Descr_Raggr keeps them all. Scelta_Coll comes
// from the header's scelta_coll.
TEST_F(AreeDiVenditaTest, DescrizioneTagliataA11RaggruppamentoIntero) {
    Prepara({{"C1", "ITA", "EUR", "MT", "Italia e isole"}});
    Ricostruisci(Listini({"C1"}));
    EXPECT_EQ(testsupport::queryRows(db, "SELECT Azienda, Descrizione, Descr_Raggr, Scelta_Coll FROM "
                                         "terminale.AreeDiVendita"),
              QStringList{"01|Italia e is|Italia e isole|Scelta C1"});
}

// Codice holds three digits: 1,000 areas are refused whole, the old ones stay.
TEST_F(AreeDiVenditaTest, MilleAreeRifiutateLeVecchieRestano) {
    // The groupings are padded to four digits, R0001 to R1000, so their text order is also their
    // numeric order and the last area can be predicted.
    std::vector<Testata> testate;
    for (int i = 1; i <= 1000; ++i) testate.push_back({"C1", QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')), "EUR", "MT"});
    Prepara(testate);
    const QString prima = Tabella();
    // The overflow has to come out as an error and not as a shortened or repeated code, and the
    // dump must equal the one taken before the attempt.
    EXPECT_EQ(testsupport::errorOf([&] { Ricostruisci(Listini({"C1"})); }), dao::errOverflow);
    EXPECT_EQ(Tabella(), prima);
    // 999 still fit.
    db.execute("DELETE FROM Testata_listini WHERE raggr = 'R1000'");
    // The same connection is used again after the refused run, so this also shows that the failure
    // left no transaction open on it. R0999, last in key order, takes the highest code.
    Ricostruisci(Listini({"C1"}));
    EXPECT_EQ(Aree().size(), 999);
    EXPECT_EQ(Aree().last(), "999|C1|R0999|EUR|MT");
}

TEST_F(AreeDiVenditaTest, GuastoDopoLaCancellazioneLasciaLeVecchie) {
    Prepara({{"C1", "ITA", "EUR", "MT"}});
    const QString prima = Tabella();
    // The hook throws a lock error from within the rebuild, standing in for a table held by
    // another user. The error must reach the caller with its number unchanged, and the old area
    // must still be there.
    ModuloArchivi::ImpostaGuastoAreePerTest([] { throw dao::Error(dao::errLockedByUser, "bloccata"); });
    EXPECT_EQ(testsupport::errorOf([&] { Ricostruisci(Listini({"C1"})); }), dao::errLockedByUser);
    EXPECT_EQ(Tabella(), prima);
}

namespace {

// Company 01's orders against the areas, through the check as the import and the export run it.
class CongruitaAreeTest : public AreeDiVenditaTest {
protected:
    void SetUp() override {
        AreeDiVenditaTest::SetUp();
        // The inherited connection is closed because the upgrade and the check work on the company
        // file by themselves. Tests of this fixture therefore cannot use Prepara, Ricostruisci or
        // Aree, which need db open.
        db.close();
        ModuleMain::AggiornaDatabaseAzienda(testsupport::Dati("Azienda01\\kalmir.mdb"));
        gAziendaCorrente = "01";
        // Takes the place of the window that lists the mismatches: it runs the query it is handed
        // on the database named with it. Each call adds a title to mostrati but overwrites righe,
        // which holds the latest list only.
        ModuloArchivi::RegistraElencoControlli([this](const QString& titolo, const QString& database,
                                                      const QString& query) {
            mostrati << titolo;
            dao::Database d = dao::Database::open(database);
            righe = testsupport::queryRows(d, query);
        });
        // Company 01 owns 001 and 003, while 002 belongs to company 02. The gap lets an order
        // point at a code that exists, but under another company.
        dao::Database term = dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
        for (const char* r : {"'01', '001', 'Italia', 'C1', 'ITA', 'EUR', 'MT'", "'01', '003', 'Estero', 'C2', 'EXP', 'USD', 'YD'",
                              "'02', '002', 'Altra', 'C3', 'ITA', 'EUR', 'MT'"})
            term.execute(QStringLiteral("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, "
                                        "Divisa, UM) VALUES (%1)").arg(QString::fromLatin1(r)));
    }
    // Writes an order header with its own copy of the area's description, currency and unit, the
    // values the check compares with the area table.
    void Ordine(int fiera, const QString& serie, int numero, const QString& area, const QString& descr,
                const QString& divisa, const QString& um) {
        dao::Database d = dao::Database::open(platform::Paths::toHost(testsupport::Dati("Azienda01\\kalmir.mdb")));
        d.execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, CodiceArea, AreaDescr, AreaDivisa, "
                  "AreaUM) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {fiera, serie, numero, area, descr, divisa, um});
    }
    // Tells whether the check left its error table in the company database.
    bool HaTabella() {
        dao::Database d = dao::Database::open(platform::Paths::toHost(testsupport::Dati("Azienda01\\kalmir.mdb")));
        return d.hasTable("TR_Errori");
    }
    QStringList mostrati, righe;
};

}  // namespace

// Of the eight orders only 1 and 8 agree with their areas. The check looks up the first area at or
// after the order's code, whichever company owns it, and lists the order when code, company or
// values differ.
TEST_F(CongruitaAreeTest, OrdiniConAreeDiverse) {
    Ordine(2, "A", 1, "001", "Italia   ", "EUR", "MT");   // the same but for trailing blanks
    Ordine(2, "A", 2, "001", "Italia", "USD", "MT");      // currency
    Ordine(2, "A", 3, "001", "Italia", "EUR", "YD");      // unit
    Ordine(2, "A", 4, "002", "Altra", "EUR", "MT");       // the code is another company's
    Ordine(2, "B", 6, "000", "Sparita", "EUR", "MT");     // gone: the next area in the index
    Ordine(2, "B", 7, "009", "Sparita", "EUR", "MT");     // nothing at or after it
    Ordine(1, "A", 8, "003", "Estero", "USD", "YD");      // an earlier fair, in agreement
    Ordine(1, "A", 9, "003", "Estero", "EUR", "YD");      // an earlier fair, changed
    ModuloArchivi::ControlloCongruitaAreeVendita();
    EXPECT_EQ(mostrati, QStringList{"Controllo di congruita' Aree di Vendita a seguito modifica listini"});
    // Each row holds series, number, the order's three values and then those of the area found.
    // Order 4 shows equal values on both sides and is listed only because 002 is company 02's.
    // Order 7 finds no area and gets blanks.
    EXPECT_EQ(righe, (QStringList{"A|2|Italia|USD|MT|Italia|EUR|MT", "A|3|Italia|EUR|YD|Italia|EUR|MT",
                                  "A|4|Altra|EUR|MT|Altra|EUR|MT", "A|9|Estero|EUR|YD|Estero|USD|YD",
                                  "B|6|Sparita|EUR|MT|Italia|EUR|MT", "B|7|Sparita|EUR|MT| | | "}));
    // A second run starts the table anew.
    dao::Database d = dao::Database::open(platform::Paths::toHost(testsupport::Dati("Azienda01\\kalmir.mdb")));
    d.execute("DELETE FROM TestateOrdiniFiera WHERE Serie = 'B'");
    d.close();
    ModuloArchivi::ControlloCongruitaAreeVendita();
    // Orders 2, 3, 4 and 9 of series A remain; rows kept from the first run would bring the count
    // to ten.
    EXPECT_EQ(righe.size(), 4);
}

// Agreement must leave no trace: neither a window nor the error table.
TEST_F(CongruitaAreeTest, TuttoInAccordoNessunaFinestra) {
    Ordine(2, "A", 1, "001", "Italia", "EUR", "MT");
    ModuloArchivi::ControlloCongruitaAreeVendita();
    EXPECT_TRUE(mostrati.isEmpty());
    EXPECT_FALSE(HaTabella());
    // No orders at all: the same.
    ModuloArchivi::ControlloCongruitaAreeVendita();
    EXPECT_TRUE(mostrati.isEmpty());
}

TEST_F(CongruitaAreeTest, DatabaseMancanteNominato) {
    QFile::remove(platform::Paths::toHost(testsupport::Dati("Azienda01\\kalmir.mdb")));
    ModuloArchivi::ControlloCongruitaAreeVendita();
    EXPECT_TRUE(mostrati.isEmpty());
    // Asserted rather than expected, since first() below must not be called on an empty list.
    ASSERT_EQ(boxTexts().size(), 1);
    // The company is named; where its file lies is for the log, not the box.
    EXPECT_TRUE(boxTexts().first().contains("L'azienda 01 non e' nell'archivio")) << boxTexts().first().toStdString();
    EXPECT_FALSE(boxTexts().first().contains("kalmir.mdb")) << boxTexts().first().toStdString();
    EXPECT_FALSE(boxTexts().first().contains('/')) << boxTexts().first().toStdString();
}

// A blank argument matches anything, but two blanks find nothing. ITA alone gives 002 although 004
// was inserted earlier, so the lowest code wins, and company 02's 001 is passed over. ITA with USD
// finds nothing, because both must hold for the same area.
TEST_F(AreeDiVenditaTest, CercaAreaDiVendita) {
    db.execute("INSERT INTO terminale.AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) VALUES "
               "('01', '004', 'B', 'C2', 'ITA', 'EUR', 'MT'), ('01', '002', 'A', 'C1', 'ITA', 'EUR', 'MT'), "
               "('01', '003', 'C', 'C1', 'EXP', 'USD', 'MT'), ('02', '001', 'D', 'C9', 'ITA', 'EUR', 'MT')");
    gAziendaCorrente = "01";
    const std::tuple<QString, QString, QString> casi[] = {
        {"", "  ", ""},         {"ITA", "", "002"},     {"", "USD", "003"},  {"ITA", "USD", ""},
        {"EXP", "USD", "003"},  {"FRA", "", ""},        {"ITA", "EUR", "002"},
    };
    for (const auto& [area, divisa, atteso] : casi)
        EXPECT_EQ(ModuloArchivi::cercaAreaDiVendita(area, divisa), atteso) << area.toStdString() << "/" << divisa.toStdString();
}
