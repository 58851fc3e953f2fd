// The print rows of fabric and garment orders, read from the work database.

#include "OrderPrintFixture.h"

namespace {

// Runs the row builders directly, without making a PDF, so a test can check the text of single
// columns.
class PrintRowsTest : public OrderPrintTest {
protected:
    // The rows of order A/1 prepared for the template and company.
    QStringList Prepara(const QString& colonne, bool prezzi = true, const QString& lingua = "1") {
        // A new work database for each call keeps rows of an earlier call in the same test out of
        // the result.
        ModuloOrdine::NuovoDatabaseLavoroStampa();
        dao::Database::open(ModuloOrdine::DatabaseLavoroStampa())
            .execute("INSERT INTO TR_TestataOfferte (Intestazione) VALUES ('x')");
        // Raised before the builder runs, because the builder only lowers it when it meets a
        // metric line; a value left from an earlier call would hide that.
        ModuloOrdine::StampaSoloVarianteM = true;
        bool p = prezzi;
        // One flag picks both the builder and the table read afterwards, since garment rows go to
        // TR_RigheOfferte_Conf. Any failure is reported here, and the rows are returned all the
        // same.
        const bool ok = stampaTaglie ? ModuloOrdine::PreparaRigheOffertaTaglie(fiera, "A", 1, "EST", lingua, p)
                                     : ModuloOrdine::PreparaRigheOfferta(fiera, "A", 1, "EST", lingua, p);
        EXPECT_TRUE(ok);
        return Righe(colonne, stampaTaglie ? "TR_RigheOfferte_Conf" : "TR_RigheOfferte");
    }
    // Does not follow the company type by itself: a garment test sets it together with Ditta and
    // type 3, and resets it when it goes back to fabric.
    bool stampaTaglie = false;

public:
    using OrderPrintTest::Ditta;
    using OrderPrintTest::Esegui;
    using OrderPrintTest::Prezzo;
    // Changes the global only, which is enough for the builders called by Prepara. It is public,
    // like the names above, because the case functions work through a PrintRowsTest reference, and
    // C++ does not let a derived test class reach protected members that way.
    static void gParametriStampa_ReportStampa(const QString& t) { gParametriStampa.ReportStampa = t; }
};

// One order line and the text it must give. The name becomes part of the test name, so it must be
// unique and made of letters, digits and underscores.
struct CasoRiga {
    const char* nome;
    QString ditta, modello, colore, um;
    double qta;
    // Goes to Raggr_Fisc as text; empty means no minimum and so no star before the unit.
    QString minimo;  // the article's minimum
    // Blanks count here. A normal quantity fills five characters on the left and its unit four, so
    // 25,5 metres give "25,5 MT  ". Series and colour are joined by a slash and set right in 13
    // characters: eight blanks, then 7/101.
    QString atteso;  // Materiale|Quantita|Colore
};

// Joins the fixture with the parameter interface, so each case runs as its own test with a fresh
// set-up.
class RowCases : public PrintRowsTest, public ::testing::WithParamInterface<CasoRiga> {};

TEST_P(RowCases, QuantityUnitAndColour) {
    const CasoRiga& c = GetParam();
    Ditta(c.ditta);
    // Only the global is changed, as the builders are called without the full print that starts
    // from StampaOrdine.
    gParametriStampa.ReportStampa = c.modello;
    Esegui("UPDATE Articoli SET Raggr_Fisc = ? WHERE Articolo = 'FLANELLA'", {c.minimo});
    Ordine("A", 1);
    Riga("A", 1, 1, "FLANELLA", c.colore, c.um, c.qta, "12,50", "7");
    // value(0) gives an empty text when no row was made, so that case fails on the comparison and
    // does not read past the list.
    EXPECT_EQ(Prepara("Materiale, Quantita, Colore").value(0), c.atteso);
}

// What to read from the cases: a whole colour card shows its number only above 1 and prints the
// series alone as colour. A quantity below the minimum gets a star, 5 against 10 giving "5    *N.
// ", while 10 against 10 gets none. The prefix PR is dropped, so PRMT prints MT. OFFQAX writes
// yards with two decimals, and OFFQAV puts the unit in the Quantita column and cuts the colour
// 123/B at its slash.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowCases,
    ::testing::Values(
        CasoRiga{"tcc_one", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "T+CC", "N.", 1, "", "     T+CC| |7"},
        CasoRiga{"tcc_three", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "T+CC", "N.", 3, "", "   3 T+CC| |7"},
        CasoRiga{"tcc_qah", "TESSITURA ESEMPIO SPA", "OFFQAH.RPT", "T+CC", "N.", 3, "", "   3 T   | |7"},
        CasoRiga{"pieces_group_below_min", "DRAVIN TESSUTI", "OFFSTD.RPT", "101", "N.", 5, "10",
                 "5    *N. | |        7/101"},
        CasoRiga{"pieces_group_at_min", "DRAVIN TESSUTI", "OFFSTD.RPT", "101", "N.", 10, "10",
                 "10   N.  | |        7/101"},
        CasoRiga{"pieces_other", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "101", "N.", 2, "", "   2 NR  | |        7/101"},
        CasoRiga{"metres", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "101", "MT", 25.5, "", "25,5 MT  | |        7/101"},
        // A quantity filling the five characters or longer is printed whole, a blank before its unit.
        CasoRiga{"metres_with_cents", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "101", "MT", 80.25, "", "80,25 MT  | |        7/101"},
        CasoRiga{"metres_hundreds_with_cents", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "101", "MT", 120.25, "",
                 "120,25 MT  | |        7/101"},
        CasoRiga{"metres_hundreds_below_min", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "101", "PRMT", 120.5, "500",
                 "120,5 *MT | |        7/101"},
        CasoRiga{"metres_thousands", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "101", "PRMT", 1250.75, "",
                 "1250,75 MT  | |        7/101"},
        CasoRiga{"pieces_group_long", "DRAVIN TESSUTI", "OFFSTD.RPT", "101", "N.", 123456, "", "123456 N.  | |        7/101"},
        CasoRiga{"metres_below_min", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "101", "MT", 25, "50",
                 "25   *MT | |        7/101"},
        // A minimum with decimals counts whole, with either separator.
        CasoRiga{"metres_below_min_with_decimals", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "101", "MT", 2.2, "2,5",
                 "2,2  *MT | |        7/101"},
        CasoRiga{"metres_below_min_with_point", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "101", "MT", 2.2, "2.5",
                 "2,2  *MT | |        7/101"},
        CasoRiga{"metres_at_min_with_decimals", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "101", "MT", 2.5, "2,5",
                 "2,5  MT  | |        7/101"},
        CasoRiga{"yards_qax", "TESSITURA ESEMPIO SPA", "OFFQAX.RPT", "101", "PRYD", 12.5, "", "12,50 YD| |        7/101"},
        CasoRiga{"metres_qav", "TESSITURA ESEMPIO SPA", "OFFQAV.RPT", "123/B", "MT", 12.5, "", "12,5|MT|        7/123"},
        CasoRiga{"sq_qap", "TESSITURA ESEMPIO SPA", "OFFQAP.RPT", "101", "MQ", 4, "", "4    CM  | |        7/101"},
        CasoRiga{"tirella_qas", "TESSITURA ESEMPIO SPA", "OFFQAS.RPT", "101", "T01", 2, "", "2    Tirella| |        7/101"},
        CasoRiga{"other_unit", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "101", "CAPI", 3, "", "3    CAPI| |        7/101"},
        CasoRiga{"fc_unit", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "FC", "FT", 1, "", "1    FT  | |           7/"}),
    [](const ::testing::TestParamInfo<CasoRiga>& i) { return std::string(i.param.nome); });

TEST_F(PrintRowsTest, OneMetricLineClearsTheTwinFlag) {
    Ordine("A", 1);
    Riga("A", 1, 1, "FLANELLA", "T+CC", "N.", 1, "");
    // Called for its effect on the flag; the rows are not needed.
    Prepara("Articolo");
    EXPECT_TRUE(ModuloOrdine::StampaSoloVarianteM);
    // One metre line beside the pieces is enough to lower the flag, which Prepara raises again
    // before the builder runs.
    Riga("A", 1, 2, "CREPE", "5", "MT", 10, "20,00");
    Prepara("Articolo");
    EXPECT_FALSE(ModuloOrdine::StampaSoloVarianteM);
}

TEST_F(PrintRowsTest, ArticleTextsPricesMinimumAndTotal) {
    // Gives FLANELLA a minimum and a second description; CREPE keeps neither, so the two can be
    // compared.
    Esegui("UPDATE Articoli SET Raggr_Fisc = '50', Descrizione2 = 'PURA LANA' WHERE Articolo = 'FLANELLA'");
    Ordine("A", 1);
    Riga("A", 1, 1, "FLANELLA", "101", "MT", 100, "12,50");
    Riga("A", 1, 2, "FLANELLA", "102", "MT", 10.5, "12,50");
    Riga("A", 1, 3, "CREPE", "5", "N.", 2, "3,00");
    const QStringList r = Prepara("Articolo, Composizione, Peso, Altezza, Prezzo, PrezzoEuro, Tema");
    ASSERT_EQ(r.size(), 3);
    // Descriptions and fibres are joined by a carriage return, and percentages are set right in
    // three characters, so 5 lines up under 95. The PrezzoEuro column carries the article's
    // minimum here, not a price, and Testata gives its heading as "Min".
    EXPECT_EQ(r[0], "FLANELLA PETTINATA\rPURA LANA| 95% Lana\r  5% Poliammide|280|150|   12,50|50|FLANELLA PETTINATA\rPURA LANA");
    // The minimum shows on the first line of an article only.
    EXPECT_EQ(r[1].section('|', 5, 5), "");
    EXPECT_EQ(r[2].section('|', 1, 1), "100% Lana");
    // 100 x 12,50 + 10,5 x 12,50; pieces add nothing.
    EXPECT_EQ(Testata("TOP"), "       1.381,25");
    EXPECT_EQ(Testata("MinNoEuro"), "Min");
    EXPECT_EQ(Testata("BOTTOM"), " ");

    // German names of the fibres.
    EXPECT_EQ(Prepara("Composizione", true, "3").value(0), " 95% Wolle\r  5% Polyamid");
    // Without prices: blank prices, no total.
    const QStringList senza = Prepara("Prezzo, PrezzoEuro", false);
    // Leaving prices out does not hide the minimum: the first column is blank and the second still
    // holds 50.
    EXPECT_EQ(senza[0], " |50");
    EXPECT_EQ(senza[2], " |");
    // Prepara starts with a new header row, so the total of the earlier call cannot linger and the
    // column stays null.
    EXPECT_EQ(Testata("TOP"), "<null>");
}

// The price printed is the one of the article's price list in the order's sales area, looked up
// by the order module, not the text stored with the line.
TEST_F(PrintRowsTest, PricesComeFromThePriceListOfTheArea) {
    struct Caso {
        const char* nome;
        // Gets the fixture as an argument, so the table can be built without capturing the test
        // object.
        std::function<void(PrintRowsTest&)> prepara;
        QString articolo, colore, um, serie, tipoColore;
        QString prezzo;  // the Prezzo column
        // Stands last with a default so that a case can leave it out and be printed in Italian.
        QString lingua = "1";
    };
    // Swaps the single price of FLANELLA for two, 12,50 with colour type A and cost 1, 14,00 with
    // type B and cost 2. A plain line without colour type then matches both and prints blank, type
    // B picks 14,00, and a whole colour card lists both with their cost names.
    const auto dueRighe = [](PrintRowsTest& t) {
        t.Esegui("DELETE FROM Articoli_in_listino WHERE serial = 1");
        t.Prezzo(1, "12,50", "A", "1");
        t.Prezzo(1, "14,00", "B", "2");
        t.Esegui("INSERT INTO CodiciCosto (Codice, Costo_Ita, Costo_Ted) VALUES ('1', 'Chiari', 'Helle'), "
                 "('2', 'Scuri', 'Dunkle')");
    };
    // A price is set right in eight characters, and eight blanks stand for no price or no single
    // one. In the last case the series 000002 names the article of serial 2, so company type 2
    // adds 12,50 + 18,00 and prints 30,5.
    const Caso casi[] = {
        {"the list's price, not the stored one", [](PrintRowsTest&) {}, "FLANELLA", "101", "MT", "", "", "   12,50"},
        {"no price list holds the article",
         [](PrintRowsTest& t) { t.Esegui("DELETE FROM Articoli_in_listino WHERE serial = 2"); }, "CREPE", "101", "MT",
         "", "", "        "},
        {"another company's row of the area is not the list",
         [](PrintRowsTest& t) {
             t.Esegui("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
                      "prezzo) VALUES ('C00', 'R0', 'USD', 'YD', 1, ' ', ' ', '77,00')");
         },
         "FLANELLA", "101", "MT", "", "", "   12,50"},
        {"several rows print blank", dueRighe, "FLANELLA", "101", "MT", "", "", "        "},
        {"the line's colour type narrows to one row", dueRighe, "FLANELLA", "101", "MT", "", "B", "   14,00"},
        {"whole colour card keeps every row, cost names in the customer's German", dueRighe, "FLANELLA", "T+CC",
         "N.", "", "", "Helle   12,50\rDunkle   14,00", "3"},
        {"whole colour card in Italian", dueRighe, "FLANELLA", "T+CC", "N.", "", "",
         "Chiari   12,50\rScuri   14,00", "1"},
        {"design of the series for OFFQAW",
         [dueRighe](PrintRowsTest& t) {
             // The two prices must be in place first. Series S7 then has design B, and B is the
             // colour type of the second price, hence 14,00 although the line itself has no colour
             // type.
             dueRighe(t);
             t.gParametriStampa_ReportStampa("OFFQAW.RPT");
             t.Esegui("INSERT INTO ColoriAlfanumerici (Colore, Serial, Disegno) VALUES ('S7', 900001, 'B')");
         },
         "FLANELLA", "101", "MT", "S7", "", "   14,00"},
        {"type 2 adds the price of the series article",
         [](PrintRowsTest& t) { t.Ditta("TESSITURA ESEMPIO SPA", 2); }, "FLANELLA", "101", "MT", "000002", "",
         "    30,5"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so the tables they touch are emptied and the two standard
        // prices, the company and the template restored. This comes before the case's own
        // preparation, which would otherwise be undone.
        Esegui("DELETE FROM RigheOrdiniFiera");
        Esegui("DELETE FROM TestateOrdiniFiera");
        Esegui("DELETE FROM Articoli_in_listino");
        Esegui("DELETE FROM CodiciCosto");
        Esegui("DELETE FROM ColoriAlfanumerici");
        Prezzo(1, "12,50");
        Prezzo(2, "18,00");
        Ditta("TESSITURA ESEMPIO SPA");
        gParametriStampa.ReportStampa = "OFFSTD.RPT";
        c.prepara(*this);
        Ordine("A", 1);
        // The stored price 99,00 is in none of the expected texts, so a builder that printed it
        // would fail each case.
        Riga("A", 1, 1, c.articolo, c.colore, c.um, 2, "99,00", c.serie);
        Esegui("UPDATE RigheOrdiniFiera SET TipoColore = ?", {c.tipoColore});
        EXPECT_EQ(Prepara("Prezzo", true, c.lingua).value(0), c.prezzo);
    }
}

// With colour type and cost code the price list gives the cost text before the price: the line
// prints both and its price counts in the total, whatever blank cost text the import stored.
TEST_F(PrintRowsTest, PriceAfterTheCostTextCountsInTheTotal) {
    Esegui("INSERT INTO CodiciCosto (Codice, Costo_Ita, Costo_Ing) VALUES ('1', 'Lavato', 'Washed')");
    // The blank cost texts, one character here and ten in the next row, must not push out the name
    // Lavato taken from CodiciCosto.
    Prezzo(1, "12,50", "T", "1", " ");
    Prezzo(2, "18,90", "T", "1", QString(10, ' '));
    Ordine("A", 1);
    Riga("A", 1, 1, "FLANELLA", "101", "MT", 60, "12,50");
    Riga("A", 1, 2, "CREPE", "B'22", "MT", 30, "18,90");
    Riga("A", 1, 3, "CREPE", "B'23", "N.", 2, "18,90");  // pieces add nothing
    Esegui("UPDATE RigheOrdiniFiera SET TipoColore = 'T', CodiceCosto = '1'");
    // The cost name comes first, then the price in its eight characters. The line in pieces prints
    // its price like the others, although it is left out of the total.
    EXPECT_EQ(Prepara("Prezzo"), (QStringList{"Lavato   12,50", "Lavato   18,90", "Lavato   18,90"}));
    // 60 x 12,50 + 30 x 18,90
    EXPECT_EQ(Testata("TOP"), "       1.317,00");
    // The same for a garment order, by size.
    Ditta("CONFEZIONI MODA", 3);
    stampaTaglie = true;
    Esegui("INSERT INTO Taglie (Codice, Taglia1, Taglia2) VALUES ('T1', '44', '46')");
    Esegui("UPDATE Articoli SET CodiceTaglia = 'T1'");
    // Gives the former pieces line a size too, so its 2 x 18,90 now counts: 1.317,00 + 37,80 =
    // 1.354,80.
    Esegui("UPDATE RigheOrdiniFiera SET UM = '44'");
    Prepara("Prezzo");
    // 60 x 12,50 + 30 x 18,90 + 2 x 18,90
    EXPECT_EQ(Testata("TOP"), "       1.354,80");
    // Without prices asked, neither prices nor total.
    stampaTaglie = false;
    Ditta("TESSITURA ESEMPIO SPA");
    // Back to metres, so that the missing total comes from the price switch and not from a lack of
    // metric lines.
    Esegui("UPDATE RigheOrdiniFiera SET UM = 'MT'");
    EXPECT_EQ(Prepara("Prezzo", false), (QStringList{" ", " ", " "}));
    EXPECT_EQ(Testata("TOP"), "<null>");
}

TEST_F(PrintRowsTest, TotalText) {
    const std::pair<double, QString> casi[] = {
        {850, QString(9, ' ') + "850,00"},     {1234567.5, "   1.234.567,50"}, {0.25, QString(11, ' ') + "0,25"},
        {12.05, QString(10, ' ') + "12,05"},   {1234, "       1.234,00"},    {999.996, "       1.000,00"},
        {1185, "       1.185,00"},             {1234567890.12, "1.234.567.890,12"},
    };
    for (const auto& [importo, testo] : casi) EXPECT_EQ(ModuloOrdine::TestoTotale(importo), testo) << importo;
}

TEST_F(PrintRowsTest, ThemeComponentsFollowTheirThemeOnce) {
    Articolo("TEMA", 10, "TEMA PRIMAVERA", "", "", "", "", "", "");
    Articolo("COMP1", 11, "COMPONENTE UNO", "", "", "WO", "100", "", "");
    // Theme 10 gets three components, stored out of serial order. Serial 99 has no article and
    // produces no row.
    Esegui("INSERT INTO Temi (Serial, Componente) VALUES (10, 11), (10, 2), (10, 99)");
    Ordine("A", 1);
    Riga("A", 1, 1, "TEMA", "1", "N.", 1, "");
    Riga("A", 1, 2, "TEMA", "2", "N.", 1, "");
    const QStringList r = Prepara("Articolo, Materiale, Colore, ColoreSort, Tema");
    // Two theme lines and two components. The components follow the first theme line and are not
    // repeated after the second, otherwise there would be six rows.
    ASSERT_EQ(r.size(), 4) << r.join("\n").toStdString();
    EXPECT_TRUE(r[0].startsWith("TEMA PRIMAVERA|"));
    // Components in the order the themes table gives them (by serial).
    EXPECT_EQ(r[1], "CREPE DE CHINE|     T+CC| |" + QString(20, 'Z') + "|TEMA");
    // Component rows look like a whole colour card without a colour. ColoreSort is filled with
    // twenty Z, and Tema holds the code of the theme they belong to.
    EXPECT_EQ(r[2], "COMPONENTE UNO|     T+CC| |" + QString(20, 'Z') + "|TEMA");
    EXPECT_TRUE(r[3].startsWith("TEMA PRIMAVERA|"));
    // A component's price is every row of its list, as the look-up gives it; none without a list.
    Prezzo(2, "20,00", "B", "2");
    // CREPE now has two prices and shows both, joined by a carriage return and without padding;
    // COMP1 has no list row and gives an empty text.
    EXPECT_EQ(Prepara("Prezzo").mid(1, 2), (QStringList{"18,00\r20,00", ""}));
}

TEST_F(PrintRowsTest, WholeColourCardRowsMergePerArticle) {
    Ditta("PREMANTA SPA");
    Ordine("A", 1);
    int n = 0;
    // The listed series are sorted by number and named once: 3, 1, 12, 5, 5 and 7 merge into the
    // first row as 1,3,5,7,12. The texts 1000 and 07 are not in that list, so their rows remain;
    // 07 is not taken for 7.
    for (const char* s : {"3", "1", "12", "5", "5", "1000", "07", "7"}) Riga("A", 1, ++n, "FLANELLA", "T+CC", "N.", 1, "", s);
    // A different article starts its own list, and the metre line after it is no colour card and
    // does not merge.
    Riga("A", 1, ++n, "CREPE", "T+CC", "N.", 1, "", "2");
    Riga("A", 1, ++n, "CREPE", "101", "MT", 1, "");
    const QStringList r = Prepara("Colore, SerieRaggruppate");
    // Kept: the first row with the list; the rows whose series is not listed stay too.
    EXPECT_EQ(r, (QStringList{"3|1,3,5,7,12", "1000|1000", "07|07", "2|2", "          101|101"}));
}

TEST_F(PrintRowsTest, GarmentRowsBySize) {
    Ditta("CONFEZIONI MODA", 3);
    stampaTaglie = true;
    Esegui("INSERT INTO Taglie (Codice, Taglia1, Taglia2, Taglia3) VALUES ('T1', '44', '46', '48')");
    Esegui("UPDATE Articoli SET CodiceTaglia = 'T1'");
    // Stored after the size grid was assigned, so it starts without one and the update has to be
    // run again.
    Articolo("GIACCA2", 3, "FLANELLA PETTINATA", "", "", "", "", "", "");  // same text as FLANELLA
    Esegui("UPDATE Articoli SET CodiceTaglia = 'T1'");
    // Must come before the price of serial 3 is added, because the ELSE branch would turn that
    // 50,00 into 10,00.
    Esegui("UPDATE Articoli_in_listino SET prezzo = CASE serial WHEN 1 THEN '100,00' ELSE '10,00' END");
    Prezzo(3, "50,00");
    Ordine("A", 1);
    Riga("A", 1, 1, "FLANELLA", "NERO", "44", 2, "100,00");
    Riga("A", 1, 2, "FLANELLA", "NERO", "46", 3, "100,00");
    Riga("A", 1, 3, "FLANELLA", "NERO", "46", 1, "100,00");  // the same size adds up
    Riga("A", 1, 4, "GIACCA2", "NERO", "48", 1, "50,00");
    // The row is kept with its price, but the quantity finds no size column, so its row total is 0
    // and it adds nothing to the order.
    Riga("A", 1, 5, "CREPE", "BLU", "XX", 1, "10,00");  // a size the grid lacks
    const QStringList r = Prepara("Articolo, Colore, CodiceTaglia, QtaTaglia1, QtaTaglia2, QtaTaglia3, TotaleRiga, Prezzo",
                                  true, "2");
    // Rows are grouped by article and not by printed text: GIACCA2 has the same description as
    // FLANELLA yet stands alone. For size 46 the lines of 3 and 1 add up to 4, and sizes not
    // ordered stay null.
    EXPECT_EQ(r, (QStringList{"FLANELLA PETTINATA|NERO|T1|2|4|<null>|6|100,00",
                              "FLANELLA PETTINATA|NERO|T1|<null>|<null>|1|1|50,00",
                              "CREPE DE CHINE|BLU|T1|<null>|<null>|<null>|0|10,00"}));
    // The first row of the size table holds the headings in the customer's language, here English,
    // and is followed by the grids used.
    EXPECT_EQ(Righe("Codice, Taglia1, Taglia15", "TR_Taglie"), (QStringList{" T.|Size|Size", "T1|44|"}));
    // 6 x 100,00 + 1 x 50,00; the size XX counts for nothing.
    EXPECT_EQ(Testata("TOP"), QString(9, ' ') + "650,00");
}

TEST_F(PrintRowsTest, ColourDescription) {
    // The doubled apostrophe is SQL for the colour BL'U. The blanks around the description are
    // there to show that the result is trimmed.
    Esegui("INSERT INTO Colori (Articolo, Colore, des_colore, serial) VALUES ('FLANELLA', 'BL''U', ' BLU NOTTE ', 5)");
    Esegui("INSERT INTO Colori (Articolo, Colore, des_colore, serial) VALUES ('CREPE', 'X', '  ', 6)");
    Esegui("INSERT INTO ColoriAlfanumerici (Colore, Serial, des_colore) VALUES ('A1', 40, 'AVORIO')");
    auto db = Azienda();
    // A reference is "_#", a capital A or C for the table ColoriAlfanumerici or Colori, then a
    // serial. A serial that finds nothing or a blank text falls back to the article's own colour,
    // and so does the small letter in "_#a40". A serial that is no number gives an empty text, as
    // does a missing article or colour, even beside a good reference.
    const struct {
        QString articolo, colore, riferimento, atteso;
    } casi[] = {
        {"FLANELLA", "", "_#A40", ""},
        {"", "BL'U", "", ""},
        {"FLANELLA", "BL'U", "", "BLU NOTTE"},
        {"FLANELLA", "BL'U", "_#A40", "AVORIO"},
        {"FLANELLA", "BL'U", "_#C99", "BLU NOTTE"},
        {"FLANELLA", "BL'U", "_#C6", "BLU NOTTE"},  // blank description: the article's colour
        {"FLANELLA", "BL'U", "_#Axx", ""},
        {"FLANELLA", "BL'U", "_#a40", "BLU NOTTE"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ModuloOrdine::DescrizioneColore(db, c.articolo, c.colore, c.riferimento), c.atteso)
            << c.riferimento.toStdString();
    // None of the cases above shows a box, so the ones counted below come from the next calls.
    EXPECT_TRUE(boxTexts().isEmpty());
    // A reference without a serial: the colour search's own box, then the article's colour.
    EXPECT_EQ(ModuloOrdine::DescrizioneColore(db, "FLANELLA", "BL'U", "_#C0"), "BLU NOTTE");
    EXPECT_EQ(boxTexts(), QStringList{"Indicare Almeno un parametro di ricerca!!"});
    // In the server the text goes to the server's error and the log, never to a box.
    gModalitaServer = true;
    // A negative serial is refused like zero, and the result still falls back to the article's
    // colour.
    EXPECT_EQ(ModuloOrdine::DescrizioneColore(db, "FLANELLA", "BL'U", "_#A-1"), "BLU NOTTE");
    gModalitaServer = false;
    // Still the single box from the call outside server mode.
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(gErroreServer, "Indicare Almeno un parametro di ricerca!!");
    EXPECT_TRUE(logLines.join("\n").contains("Indicare Almeno un parametro di ricerca!!"));
}

TEST_F(PrintRowsTest, ArticlePrintData) {
    Articolo("1234567890", 20, "DESCRIZIONE LUNGA DI PROVA", "250", "0", "", "", "", "");
    Esegui("UPDATE Articoli SET Peso2 = '300', Altezza = '0', Altezza2 = '0.5', Peso_Oz = '8', Altezza_YD = '0' WHERE "
           "Articolo = '1234567890'");
    auto db = Azienda();
    // Passed as a variable because the call writes back the trimmed unit.
    QString um = "MT ";
    gParametriStampa.ReportStampa = "OFFQAQ.RPT";
    ModuloOrdine::CaricaDatiArticoloStampa(db, "1234567890", um, "1", "");
    EXPECT_EQ(um, "MT");
    // OFFQAQ splits the ten-character code in the middle, 12345 and 67890, and puts the
    // description on a second line.
    EXPECT_EQ(ModuloOrdine::TestoArticolo, "ART.12345 DT.67890 DS. FIN.\rDESCRIZIONE LUNGA DI PROVA");
    EXPECT_EQ(ModuloOrdine::PesoArticolo, "250/300");
    // The main height is 0, so the second one is used and its 0.5 is printed with a comma.
    EXPECT_EQ(ModuloOrdine::AltezzaArticolo, "0,5");
    um = "YD";
    gParametriStampa.ReportStampa = "OFFSTD.RPT";
    ModuloOrdine::CaricaDatiArticoloStampa(db, "1234567890", um, "1", "");
    // In yards the weight comes from Peso_Oz. The height prints its 0 and does not move on to the
    // 0.5 used for metres.
    EXPECT_EQ(ModuloOrdine::PesoArticolo, "8");
    EXPECT_EQ(ModuloOrdine::AltezzaArticolo, "0");
    // The series 000002 names the article of serial 2, whose description is glued on.
    ModuloOrdine::CaricaDatiArticoloStampa(db, "1234567890", um, "1", "000002");
    EXPECT_EQ(ModuloOrdine::ArticoloSerie, "CREPE");
    EXPECT_EQ(ModuloOrdine::TestoArticolo, "DESCRIZIONE LUNGA DI PROVACREPE DE CHINE");
    // The results stay in members of ModuloOrdine between calls, so an unknown article must clear
    // them or the text of the previous one would be printed again.
    ModuloOrdine::CaricaDatiArticoloStampa(db, "NESSUNO", um, "1", "");
    EXPECT_EQ(ModuloOrdine::TestoArticolo, "");
    EXPECT_EQ(ModuloOrdine::SerialeArticolo, 0);
}

}  // namespace
