/*
 * Checks the lists that ComboAzienda loads for an order form, by filling test databases, calling
 * CaricaComboOrdine and comparing the result as text. The company database supplies agents,
 * payments, carriers and articles, while terminal.mdb supplies sales areas. Company code and
 * collections must be set before the load, because they decide which rows are taken. A table of
 * cases covers the contents of the lists, and separate tests cover speed, reloading, a missing
 * database, index limits and the global gComboAziende. The last test covers upgrading a company
 * database that lacks a table and an index.
 */
#include "OrdiniFixture.h"

#include "orders/ComboAzienda.h"
#include "orders/Globals.h"

#include <QElapsedTimer>

#include <stdexcept>

namespace {

// One list as "Count:entry;entry", an entry's fields joined by "|".
QString Elenco(const ComboAzienda& c, const QString& quale) {
    // The lists must be loaded first: before CaricaComboOrdine even index 0 throws
    // std::out_of_range. A name that matches no branch gives "0:".
    QStringList voci;
    int n = 0;
    if (quale == "agenti") {
        n = c.cmbAgente_Count();
        // The _Count methods return the highest index, not the number of entries, so the loop runs
        // up to and including n. With two agents n is 1 and indices 0 and 1 are read. A loaded
        // list without data holds one blank entry at index 0, so 0 stands both for that and for a
        // single real entry; the text after the colon tells them apart.
        for (int i = 0; i <= n; ++i)
            voci << c.cmbAgente_Agente(i) + "|" + c.cmbAgente_Nominativo(i) + "|" + c.cmbAgente_Linea(i);
    } else if (quale == "pagamenti") {
        n = c.cmbPagamento_Count();
        for (int i = 0; i <= n; ++i) voci << c.cmbPagamento_Pagamento(i) + "|" + c.cmbPagamento_Descrizione(i);
    } else if (quale == "spedizionieri") {
        n = c.cmbSpedizioniere_Count();
        for (int i = 0; i <= n; ++i)
            voci << c.cmbSpedizioniere_Spedizioniere(i) + "|" + c.cmbSpedizioniere_Nominativo(i);
    } else if (quale == "aree") {
        n = c.cmbArea_Count();
        for (int i = 0; i <= n; ++i)
            voci << c.cmbArea_Codice(i) + "|" + c.cmbArea_Scelta_Coll(i) + "|" + c.cmbArea_Divisa(i) + "|" +
                        c.cmbArea_Um(i) + "|" + c.cmbArea_Descrizione(i);
    } else if (quale == "articoli") {
        n = c.cmbArticolo_Count();
        QStringList art;
        for (int i = 0; i <= n; ++i)
            art << c.cmbArticolo_Articolo(i) + "|" + c.cmbArticolo_Descrizione(i) + "|" +
                       QString::number(c.cmbArticolo_Serial(i));
        art.sort();  // the articles come in no promised order
        voci = art;
    }
    return QString::number(n) + ":" + voci.join(";");
}

struct Caso {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char* nome;
    QStringList azienda;     // statements on the company database
    QStringList terminale;   // statements on terminal.mdb
    // Added in this order through AggiungiCollezione. When empty, areas and articles load as one
    // blank entry even if the tables have rows.
    QStringList collezioni;  // the company's collection codes
    // Which list to compare, as one of the words Elenco tests for.
    const char* elenco;
    // The exact text from Elenco, with the highest index before the colon: "1:" announces two
    // entries.
    const char* atteso;
};

// The rows of several companies share this table, so a case can add areas of company 02 and expect
// them to be left out.
const char* const kArea = "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) VALUES ";
const char* const kArt = "INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ";
// Cod_list holds the collection code and serial points to the article, so an article belongs to a
// collection through its price rows. One article may have several of them, differing for example
// in tipo_colore.
const char* const kListino =
    "INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, prezzo) "
    "VALUES ";

// Two const char pointers cannot be added, so both parts become QString first.
QString S(const char* a, const char* b) {
    return QString::fromLatin1(a) + QString::fromLatin1(b);
}

// OrdiniTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class ComboAziendaCasi : public OrdiniTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(ComboAziendaCasi, ListaCaricata) {
    const Caso& c = GetParam();
    // The rows must be in place before the load further down, which reads them.
    for (const QString& sql : c.azienda) inAzienda(sql);
    for (const QString& sql : c.terminale) inTerminale(sql);
    ComboAzienda combo;
    combo.Azienda = "01";
    for (const QString& col : c.collezioni) combo.AggiungiCollezione(col);
    combo.CaricaComboOrdine();
    EXPECT_EQ(Elenco(combo, c.elenco), QString::fromUtf8(c.atteso));
}

// Rules the cases fix: agent codes with @@@ or @@ in place of a part are skipped, and Linea is
// what follows the seventh character of Conto, so "1234567A1" gives "A1" and "1234567" gives
// nothing. An area found under two collections appears once, here with the A1 row's MT although
// the B2 row went in first. Collection codes must match whole: "A" or an empty code does not match
// "A1". The three-character group GR3 is shown in brackets, the two-character R1 is not, and "EUR
// " is trimmed in the choice text but kept as stored in Divisa.
INSTANTIATE_TEST_SUITE_P(
    Casi, ComboAziendaCasi,
    ::testing::Values(
        Caso{"NessunPagamento", {}, {}, {"A1"}, "pagamenti", "0:|"},
        Caso{"PagamentiPerDescrizione",
             {"INSERT INTO Pagamenti (Pagamento, Descrizione) VALUES ('RB', 'Ricevuta')", "INSERT INTO Pagamenti (Pagamento, Descrizione) VALUES ('BB', 'Bonifico')"},
             {}, {"A1"}, "pagamenti", "1:BB|Bonifico;RB|Ricevuta"},
        Caso{"UnoSpedizioniere", {"INSERT INTO Spedizionieri (Spedizioniere, Nominativo) VALUES ('S1', 'Rossi')"},
             {}, {"A1"}, "spedizionieri", "0:S1|Rossi"},
        Caso{"DueSpedizionieri",
             {"INSERT INTO Spedizionieri (Spedizioniere, Nominativo) VALUES ('S1', 'Rossi')",
              "INSERT INTO Spedizionieri (Spedizioniere, Nominativo) VALUES ('S2', 'Bianchi')"},
             {}, {"A1"}, "spedizionieri", "1:S2|Bianchi;S1|Rossi"},
        Caso{"AgentiDiZonaSoltanto",
             {"INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES ('01@@@', '', 'Zona uno')",
              "INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES ('@@ABC', '', 'Persona')",
              "INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES ('01ABC', '1234567A1', 'Verdi')",
              "INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES ('01DEF', '1234567', 'Neri')"},
             {}, {"A1"}, "agenti", "1:01ABC|Verdi|A1;01DEF|Neri|"},
        Caso{"NessunAgente", {"INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES ('01@@@', '', 'Zona')"}, {},
             {"A1"}, "agenti", "0:||"},
        Caso{"AreaDiDueCollezioniUnaVolta", {},
             {S(kArea, "('01', '002', 'Europa', 'B2', 'R2', 'EUR', 'YD')"),
              S(kArea, "('01', '002', 'Europa', 'A1', 'R1', 'EUR', 'MT')"),
              S(kArea, "('01', '001', 'Asia', 'A1', 'R1', 'USD', 'MT')")},
             {"A1", "B2"}, "aree", "1:001|Asia USD/MT|USD|MT|Asia;002|Europa EUR/MT|EUR|MT|Europa"},
        Caso{"AreeDiAltreCollezioniEAziende", {},
             {S(kArea, "('01', '001', 'Italia', 'Z9', 'R1', 'EUR', 'MT')"),
              S(kArea, "('02', '002', 'Francia', 'A1', 'R1', 'EUR', 'MT')"),
              S(kArea, "('01', '003', 'Spagna', 'A1', 'R1', 'EUR', 'MT')")},
             {"A1"}, "aree", "0:003|Spagna EUR/MT|EUR|MT|Spagna"},
        Caso{"CollezioneSoloContenutaNonBasta", {},
             {S(kArea, "('01', '001', 'Italia', 'A', 'R1', 'EUR', 'MT')"),
              S(kArea, "('01', '002', 'Vuota', '', 'R1', 'EUR', 'MT')")},
             {"A1"}, "aree", "0:||||"},
        Caso{"RaggruppamentoLungoTraParentesi", {},
             {S(kArea, "('01', '001', 'Italia', 'A1', 'GR3', 'EUR ', 'MT')")}, {"A1"}, "aree",
             "0:001|Italia (GR3) EUR/MT|EUR |MT|Italia"},
        Caso{"SenzaCollezioniNienteArticoliNeAree",
             {S(kArt, "('ART1', 1, 'Flanella')"), S(kListino, "('A1', 'R1', 'EUR', 'MT', 1, ' ', ' ', '10')")},
             {S(kArea, "('01', '001', 'Italia', 'A1', 'R1', 'EUR', 'MT')")}, {}, "aree", "0:||||"},
        Caso{"ArticoliDelleCollezioniUnaVolta",
             {S(kArt, "('ART1', 1, 'Flanella')"), S(kArt, "('ART2', 2, 'Velluto')"),
              S(kArt, "('ART3', 3, 'Raso')"), S(kListino, "('A1', 'R1', 'EUR', 'MT', 1, ' ', ' ', '10')"),
              S(kListino, "('A1', 'R1', 'EUR', 'MT', 1, 'A', ' ', '11')"),
              S(kListino, "('B''2', 'R1', 'EUR', 'MT', 2, ' ', ' ', '12')"),
              S(kListino, "('C3', 'R1', 'EUR', 'MT', 3, ' ', ' ', '13')")},
             {}, {"A1", "B'2"}, "articoli", "1:ART1|Flanella|1;ART2|Velluto|2"},
        Caso{"ArticoliSenzaCollezioni",
             {S(kArt, "('ART1', 1, 'Flanella')"), S(kListino, "('A1', 'R1', 'EUR', 'MT', 1, ' ', ' ', '10')")}, {},
             {}, "articoli", "0:||0"}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

// A collection's list usually prices every article, so all price rows share one list code: the
// look-up must go from each article to its own price rows, not through every row of that list.
TEST_F(OrdiniTest, ArticoliDiUnaSolaListaGrandeCaricatiSubito) {
    constexpr int kArticoli = 20000;
    // The limit is filled in here, before the rest of each statement is appended, so the % signs
    // in printf and in x % 2 reach the SQL engine unchanged.
    const QString seq =
        QStringLiteral("WITH RECURSIVE seq(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM seq WHERE x < %1) ").arg(kArticoli);
    inAzienda(seq + "INSERT INTO Articoli (Articolo, Serial, Descrizione) SELECT printf('ART%06d', x), x, 'T' FROM seq");
    // Even serials alone get a price row, so half of the articles must be left out of the list.
    inAzienda(seq + "INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
                    "prezzo) SELECT 'A1', 'R1', 'EUR', 'MT', x, ' ', ' ', '10' FROM seq WHERE x % 2 = 0");
    ComboAzienda combo;
    combo.Azienda = "01";
    combo.AggiungiCollezione("A1");
    QElapsedTimer t;
    // Started after the inserts, so that the limit measures the load alone.
    t.start();
    combo.CaricaComboOrdine();
    // Through every row of the list this takes many seconds; through the serial index a few ms.
    EXPECT_LT(t.elapsed(), 2000);
    // 10000 articles have a price, and the count is the highest index, hence 9999.
    ASSERT_EQ(combo.cmbArticolo_Count(), kArticoli / 2 - 1);
    EXPECT_EQ(combo.cmbArticolo_Serial(0) % 2, 0);
}

TEST_F(OrdiniTest, ElencoCollezioniTestualeEIndietro) {
    ComboAzienda c;
    c.AggiungiCollezione(" A1 ");
    c.AggiungiCollezione("B'2");
    c.AggiungiCollezione("A1");
    // Codes are trimmed when added, a quote inside one is doubled for SQL, and a repeated code is
    // kept.
    EXPECT_EQ(c.StrCollezioni(), "'A1','B''2','A1'");
    ComboAzienda d;
    d.SetStrCollezioni(c.StrCollezioni());
    EXPECT_EQ(d.Collezioni(), c.Collezioni());
    // Setting replaces the codes held before: the three from the first text are gone.
    d.SetStrCollezioni("'A1','B2'");
    EXPECT_EQ(d.Collezioni(), (QStringList{"A1", "B2"}));
    // An empty text gives no codes at all, not one empty code.
    d.SetStrCollezioni("");
    EXPECT_TRUE(d.Collezioni().isEmpty());
    EXPECT_EQ(d.StrCollezioni(), "");
}

TEST_F(OrdiniTest, CaricareDueVolteDaLeStesseListe) {
    inAzienda("INSERT INTO Pagamenti (Pagamento, Descrizione) VALUES ('RB', 'Ricevuta')");
    area("01", "001", "Italia", "A1");
    ComboAzienda c;
    c.Azienda = "01";
    c.AggiungiCollezione("A1");
    c.CaricaComboOrdine();
    const QString prima = Elenco(c, "pagamenti") + Elenco(c, "aree");
    // A second load must start from empty lists. If it appended, the payment would appear twice
    // and the count would rise from 0 to 1.
    c.CaricaComboOrdine();
    EXPECT_EQ(Elenco(c, "pagamenti") + Elenco(c, "aree"), prima);
    EXPECT_EQ(c.cmbPagamento_Count(), 0);
}

TEST_F(OrdiniTest, DatabaseAziendaMancanteLasciaLeAree) {
    area("05", "001", "Italia", "A1");
    ComboAzienda c;
    c.Azienda = "05";  // no company database for 05
    c.AggiungiCollezione("A1");
    c.CaricaComboOrdine();
    EXPECT_EQ(Elenco(c, "pagamenti"), "0:|");
    // The areas come from terminal.mdb, so they load although the company database cannot be
    // opened. The payments still get their blank entry, and the failure goes to the log instead of
    // being thrown.
    EXPECT_EQ(Elenco(c, "aree"), "0:001|Italia EUR/MT|EUR|MT|Italia");
    EXPECT_FALSE(logLines.filter("ComboAzienda.CaricaComboOrdine").isEmpty());
}

TEST_F(OrdiniTest, IndiceFuoriElencoSegnalato) {
    ComboAzienda c;
    // Before a load the count is already 0 but no entry exists, so index 0 throws. After a load
    // that finds nothing, index 0 is the blank entry and 1 is the first index out of range.
    EXPECT_EQ(c.cmbArea_Count(), 0);
    EXPECT_THROW(c.cmbArea_Codice(0), std::out_of_range);
    c.Azienda = "01";
    c.CaricaComboOrdine();
    EXPECT_NO_THROW(c.cmbArea_Codice(0));
    EXPECT_THROW(c.cmbArea_Codice(1), std::out_of_range);
    EXPECT_THROW(c.cmbAgente_Agente(-1), std::out_of_range);
}

TEST_F(OrdiniTest, CollezioneDiListePerCodiceRifilato) {
    auto uno = std::make_shared<ComboAzienda>();
    uno->Azienda = "01";
    auto due = std::make_shared<ComboAzienda>();
    due->Azienda = "02 ";
    gComboAziende.Add(uno);
    gComboAziende.Add(due);
    // Spaces are ignored both in the stored code and in the one asked for: "02 " is found through
    // " 02". An unknown code gives a null pointer.
    EXPECT_EQ(gComboAziende.Item(" 02"), due);
    EXPECT_EQ(gComboAziende.Item("03"), nullptr);
    auto altro = std::make_shared<ComboAzienda>();
    altro->Azienda = "01";
    // A second object for the same company takes the place of the first. Count here is the real
    // number of objects, unlike the counts of the lists, so it stays at 2.
    gComboAziende.Add(altro);
    EXPECT_EQ(gComboAziende.Count(), 2);
    EXPECT_EQ(gComboAziende.Item("01"), altro);
    orders::ResetGlobals();
    EXPECT_EQ(gComboAziende.Count(), 0);
}

}  // namespace

namespace {

TEST_F(OrdiniTest, DestinazioniEIndiceDelleSerieAggiuntiAiDatabaseDiPrima) {
    // Puts the database back to a state without the table and the index, which the upgrade must
    // then add.
    azienda().execute("DROP TABLE Destinazioni");
    azienda().tableDef("TestateOrdiniFiera").deleteIndex("SerieNumero");
    ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda("01"));
    dao::Database db = azienda();
    ASSERT_TRUE(db.hasTable("Destinazioni"));
    // Checked with ASSERT because the next line dereferences the index.
    ASSERT_TRUE(db.tableDef("TestateOrdiniFiera").index("SerieNumero"));
    EXPECT_EQ(db.tableDef("TestateOrdiniFiera").index("SerieNumero")->fieldNames(), (QStringList{"Serie", "Numero"}));
    EXPECT_EQ(testsupport::fieldList(db, "Destinazioni").join(","),
              "Cliente:10:9,destinazione:10:1,RagioneSociale:10:30,Indirizzo:10:30,cap:10:5,Provincia:10:2,"
              "Localita:10:25,Nazione:10:15");
    db.execute("INSERT INTO Destinazioni (Cliente, destinazione, RagioneSociale) VALUES ('C1', 'A', 'x')");
    // The second row repeats Cliente and destinazione and differs in RagioneSociale alone, so the
    // refusal shows that the rebuilt table has its unique key and not just its fields.
    EXPECT_EQ(testsupport::errorOf([&] {
                  db.execute("INSERT INTO Destinazioni (Cliente, destinazione, RagioneSociale) VALUES ('C1', 'A', 'y')");
              }),
              dao::errDuplicateKey);
}

}  // namespace
