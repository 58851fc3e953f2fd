/*
 * Checks how an article's prices are found, ordered and written out, and which price list a sales
 * area gives it. The first half stores rows in Articoli_in_listino and calls ElencoPrezziArticolo,
 * which answers one text with a line per price and also fills the global gRigaPrezzo. The second
 * half goes from the areas in the terminal database to the company's price rows through
 * CercaListinoArticolo and CercaCollezioneArticolo. The company's name, the customer's language
 * and the regional settings all change the result, so tests set them before the call.
 */
#include "OrdiniFixture.h"

#include "orders/Globals.h"
#include "orders/ModuloOrdine.h"
#include "orders/TestoCosto.h"
#include "platform/Vb.h"

namespace {

using ModuloOrdine::CercaCollezioneArticolo;
using ModuloOrdine::CercaDisegnoColore;
using ModuloOrdine::CercaListinoArticolo;
using ModuloOrdine::ElencoPrezziArticolo;

class PrezziTest : public OrdiniTest {
protected:
    void SetUp() override {
        OrdiniTest::SetUp();
        gAziendaCorrente = "01";
        testsupport::AggiungiAzienda("01", "TESSITURA ROSSI", 0);
        articolo("ART1", 1, "Flanella");
        // Codes 1 and 2 have a text in each of five languages; the descriptions expected in the
        // tests below come from here.
        inAzienda("INSERT INTO CodiciCosto (Codice, Costo_ita, Costo_ing, Costo_ted, Costo_fra, Costo_spa) VALUES "
                  "('1', 'Lavato', 'Washed', 'Gewaschen', 'Lave', 'Lavado'), "
                  "('2', 'Tinto', 'Dyed', 'Gefaerbt', 'Teint', 'Tenido')");
    }
    // The list key A1, R1, EUR, MT is the one elenco() asks for, and serial 1 is ART1. The
    // description of the cost is a variant so that a test can store a null, an empty text or
    // blanks.
    void riga(const QString& tipo, const QString& costo, const QString& prezzo, const QVariant& desCosto = QString(),
              const QVariant& perc = QVariant(), int serial = 1) {
        inAzienda(
            "INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, prezzo, "
            "des_costo, percMagg) VALUES ('A1', 'R1', 'EUR', 'MT', ?, ?, ?, ?, ?, ?)",
            {serial, tipo, costo, prezzo, desCosto, perc});
    }
    // A blank colour type and cost code ask for the whole list, and quantity 0 means no quantity.
    // The carriage returns between lines become bars, which keeps the expected texts readable.
    QString elenco(const QString& tipo = " ", const QString& costo = " ", double qta = 0,
                   const QString& colore = "001", int lingua = 0, const QString& art = "ART1") {
        dao::Database db = azienda();
        return ElencoPrezziArticolo(db, "A1", "R1", "EUR", "MT", art, tipo, costo, colore, false,
                                    static_cast<LinguaCliente>(lingua), qta)
            .replace('\r', '|');
    }
    // Shows gRigaPrezzo as type, cost code and price. Its first element is a blank one, seen as "
    // :", so the first price sits at index 1.
    QString elementi() const {
        QStringList s;
        for (const auto& r : gRigaPrezzo) s << r.TipoColore + r.CodiceCosto + ":" + r.Prezzo;
        return s.join(';');
    }
};

// Without a match the text is empty and gRigaPrezzo is cut down to its blank first element, so no
// prices of an earlier article remain.
TEST_F(PrezziTest, ArticoloSconosciutoNessunaRiga) {
    riga("A", "1", "12,50");
    EXPECT_EQ(elenco(" ", " ", 0, "001", 0, "NOART"), "");
    EXPECT_EQ(elementi(), "  :");
}

// A single price needs no description when no codes were asked for. With both codes given the
// description returns, and the price is set to the right in a field of seven after a blank: 12,50
// gets three blanks before it.
TEST_F(PrezziTest, UnaRigaSoloPrezzoConCodiciDescrizione) {
    riga("A", "1", "12,50");
    EXPECT_EQ(elenco(), "12,50");
    EXPECT_EQ(elementi(), "  :;A1:12,50");
    EXPECT_EQ(elenco("A", "1"), "Lavato   12,50");
}

// The rows come back by cost code, not in the order stored. A price of 0 is shown as blanks and is
// empty in gRigaPrezzo. The stored 1.250,00 loses its thousands point, and the percentage appears
// in the text but not in the element.
TEST_F(PrezziTest, DueRigheConDescrizioniEdElementi) {
    riga("A", "2", "15");
    riga("A", "1", "0");
    riga("B", "1", "1.250,00", QString(), "+5%");
    EXPECT_EQ(elenco(), "Lavato        |Lavato 1250,00 +5%|Tinto   15,00");
    EXPECT_EQ(elementi(), "  :;A1:;B1:1250,00;A2:15,00");
}

// One reading of stored prices, the regional settings': with the Italian ones a point marks thousands
// wherever it stands.
TEST_F(PrezziTest, LetturaDegliImporti) {
    // Text that is no number, such as an empty one or one with two commas, gives no value, which
    // is different from the 0 read from "0,00".
    struct {
        const char* testo;
        std::optional<double> atteso;
    } casi[] = {{"12,50", 12.5},   {"12.50", 1250},      {"1.234", 1234},         {"1.250,00", 1250},
                {" 7 ", 7},        {"0", 0},             {"0,00", 0},             {"", std::nullopt},
                {"abc", std::nullopt}, {"1,2,3", std::nullopt}, {"1.250.000", 1250000}, {"-3,5", -3.5}};
    for (const auto& c : casi) EXPECT_EQ(ModuloOrdine::LeggiImporto(c.testo), c.atteso) << c.testo;
    // The English settings hold until the end of the test; the same "12.50" that read as 1250
    // above is now 12.5.
    vb::LocaleScope inglese(vb::Locale::english());
    EXPECT_EQ(ModuloOrdine::LeggiImporto("12.50"), 12.5);
    EXPECT_EQ(ModuloOrdine::LeggiImporto("1,234.5"), 1234.5);
}

// The stored text does not change between the two calls, only the settings do, and they govern
// both the reading and the writing of the price.
TEST_F(PrezziTest, PrezzoLettoConLeImpostazioniInternazionali) {
    riga("A", "1", "12.50");
    EXPECT_EQ(elenco(), "1250,00");
    vb::LocaleScope inglese(vb::Locale::english());
    EXPECT_EQ(elenco(), "12.50");
}

// Takes the price out of one line of the list, without the description before it or the percentage
// after it. A line with a blank price gives an empty text, and so does a text of more than one
// line, where the choice would be unclear.
TEST_F(PrezziTest, PrezzoDellaRigaIntero) {
    struct {
        const char* riga;
        const char* atteso;
    } casi[] = {{"12,50", "12,50"},          {"Lavato   12,50", "12,50"}, {"Lavato 123456,00", "123456,00"},
                {"Lavato   12,50 +5%", "12,50"}, {"Lavato        ", ""},    {"", ""},
                {"12,50|13,00", ""}};
    for (const auto& c : casi)
        EXPECT_EQ(ModuloOrdine::PrezzoDellaRiga(QString(c.riga).replace('|', '\r')), c.atteso) << c.riga;
}

// One company's way of listing prices: the rows stored, what is asked for and the text expected,
// with bars between its lines.
struct CasoDitta {
    const char* nome;
    const char* ditta;
    std::vector<std::array<const char*, 4>> righe;  // tipo, costo, prezzo, des_costo
    const char* tipo;
    const char* costo;
    // For one of the companies a row of type m gives nothing with colour 001 but shows its price
    // with T+CC.
    const char* colore;
    // Value 0 reads the Italian text, 2 the English and 3 the German. The 7 used below matches no
    // language, so the prices are listed without descriptions.
    int lingua;
    const char* atteso;
};

class PrezziDitte : public PrezziTest, public ::testing::WithParamInterface<CasoDitta> {};

TEST_P(PrezziDitte, Elenco) {
    const auto& c = GetParam();
    // The rules depend on the company's name, so it has to be changed before the list is asked
    // for.
    datiAzienda(c.ditta);
    for (const auto& r : c.righe) riga(r[0], r[1], r[2], QString(r[3]));
    EXPECT_EQ(elenco(c.tipo, c.costo, 0, c.colore, c.lingua), QString::fromUtf8(c.atteso));
}

// Order is by cost code, except for one company that sorts by price and puts 10,00 before 20,00. A
// row of lower-case type hides the upper-case ones, while another company lists both and sets Dyed
// or Melange before the text. A cost text of "#1" borrows the description of code 1 in the
// customer's language, and "@1" joins its Italian and English texts. The last two cases join three
// languages whatever language is asked for, after a prefix taken from the colour type.
INSTANTIATE_TEST_SUITE_P(
    Casi, PrezziDitte,
    ::testing::Values(
        CasoDitta{"CodiceXSenzaDescrizione", "ROSSI", {{"A", "X", "10", ""}, {"A", "1", "11", ""}}, " ", " ", "001", 0,
                  "Lavato   11,00|10,00"},
        CasoDitta{"GardoLumTinteM", "GARDO LUMEN", {{"m", "1", "10", ""}, {"A", "1", "11", ""}}, " ", " ", "001", 0, ""},
        CasoDitta{"GardoLumTuttaCartella", "GARDO LUMEN", {{"m", "1", "10", ""}}, " ", " ", "T+CC", 0, "10,00"},
        CasoDitta{"MorvastioPerPrezzo", "LANIFICIO MORVASTIO", {{"A", "1", "20", ""}, {"A", "2", "10", ""}}, " ", " ",
                  "001", 0, "Tinto   10,00|Lavato   20,00"},
        CasoDitta{"AltriPerCodiceCosto", "ROSSI", {{"A", "2", "10", ""}, {"A", "1", "20", ""}}, " ", " ", "001", 0,
                  "Lavato   20,00|Tinto   10,00"},
        CasoDitta{"SoloMinuscole", "ROSSI", {{"A", "1", "10", ""}, {"a", "2", "20", ""}}, " ", " ", "001", 0,
                  "Tinto   20,00"},
        CasoDitta{"BravelTutteETinto", "BRAVEL ORDITAMENTI", {{"T", "1", "10", ""}, {"n", "2", "20", ""}}, " ", " ",
                  "001", 0, "Dyed Lavato   10,00|Tinto   20,00"},
        CasoDitta{"BravelUnaRigaDescritta", "BRAVEL ORDITAMENTI", {{"N", "1", "10", ""}}, " ", " ", "001", 0,
                  "Melange Lavato   10,00"},
        CasoDitta{"BravelSaltaX", "BRAVEL ORDITAMENTI", {{"T", "1", "10", "#X"}, {"T", "2", "20", ""}}, " ", " ", "001",
                  0, "Dyed Tinto   20,00"},
        CasoDitta{"LinguaTedescaPerCancelletto", "ROSSI", {{"A", "9", "10", "#1"}, {"B", "2", "20", ""}}, " ", " ",
                  "001", 3, "Gefaerbt   20,00|Gewaschen   10,00"},
        CasoDitta{"LinguaSconosciuta", "ROSSI", {{"A", "1", "10", ""}, {"B", "2", "20", ""}}, " ", " ", "001", 7,
                  "10,00|20,00"},
        CasoDitta{"ChiocciolaItalianoInglese", "ROSSI", {{"A", "9", "10", "@1"}, {"B", "2", "20", ""}}, " ", " ", "001",
                  2, "Dyed   20,00|LavatoWashed   10,00"},
        CasoDitta{"DorvesaPrefisso", "DORVESA SPA", {{"D", "1", "10", ""}, {"R", "2", "20", ""}}, " ", " ", "001", 3,
                  "Helle dir. Fb. LavatoWashedGewaschen   10,00|Reakt. Fb. TintoDyedGefaerbt   20,00"},
        CasoDitta{"DorvesaSenzaCosto", "DORVESA SPA", {{"B", " ", "10", ""}, {"Z", "1", "20", ""}}, " ", " ", "001", 0,
                  "Base    10,00|LavatoWashedGewaschen   20,00"}),
    [](const ::testing::TestParamInfo<CasoDitta>& info) { return std::string(info.param.nome); });

// A quantity and a colour against the same three steps, with the list expected.
struct CasoScaglione {
    const char* nome;
    double qta;
    const char* colore;
    const char* atteso;
};

class Scaglioni : public PrezziTest, public ::testing::WithParamInterface<CasoScaglione> {};

// The cost text is the upper limit of a step. Quantity 250 is past 200 and takes the step of 300,
// at 8,00, while 200 still belongs to its own step, at 9,00. Above 300 there is no price. With
// quantity 0, or with colour T+CC, the three steps are listed with their limits.
TEST_P(Scaglioni, Quantita) {
    riga("A", "1", "10", "100");
    riga("A", "2", "9", "200");
    riga("A", "3", "8", "300");
    const auto& c = GetParam();
    EXPECT_EQ(elenco(" ", " ", c.qta, c.colore), QString::fromUtf8(c.atteso));
}

INSTANTIATE_TEST_SUITE_P(Casi, Scaglioni,
                         ::testing::Values(CasoScaglione{"Dentro", 250, "001", "8,00"},
                                           CasoScaglione{"SulLimite", 200, "001", "9,00"},
                                           CasoScaglione{"Zero", 0, "001", "100   10,00|200    9,00|300    8,00"},
                                           CasoScaglione{"Oltre", 400, "001", ""},
                                           CasoScaglione{"TuttaCartella", 250, "T+CC",
                                                         "100   10,00|200    9,00|300    8,00"}),
                         [](const ::testing::TestParamInfo<CasoScaglione>& info) {
                             return std::string(info.param.nome);
                         });

// The imports store a blank cost text (ten blanks from the fixed records, one from XML): with both
// codes and a quantity the priced row stays, as a row without cost text would.
TEST_F(PrezziTest, TestoCostoVuotoDelleImportazioniNonEUnoScaglione) {
    for (const QString& vuoto : {QString(), QString(" "), QString(10, ' ')}) {
        SCOPED_TRACE(vuoto.size());
        inAzienda("DELETE FROM Articoli_in_listino");
        // The price carries leading zeros, as in a record of fixed width; they must be gone from
        // the text shown.
        riga("T", "1", "00012,50", vuoto);
        EXPECT_EQ(elenco("T", "1", 75), "Lavato   12,50");
        EXPECT_EQ(elenco("T", "1", 0), "Lavato   12,50");
        EXPECT_EQ(elenco(" ", " ", 75), "12,50");
    }
}

// Every form of cost text through the real look-up, with colour type, cost code and a quantity:
// a text that is blank once trimmed reads as no text, and only a number-like text is a step.
TEST_F(PrezziTest, FormeDelTestoCostoConCodiciEQuantita) {
    inAzienda("INSERT INTO CodiciCosto (Codice, Costo_ita, Costo_ing) VALUES ('A', 'Chiaro', 'Light'), "
              "('B', 'Scuro', 'Dark')");
    struct {
        // Cost text to store. A step of 100 gives the bare price at 75 and nothing at 150; the
        // other forms are no steps, so the quantity makes no difference to them.
        QVariant desCosto;
        const char* a75;   // quantity 75, inside a step of 100
        const char* a150;  // quantity 150, above it
    } casi[] = {
        {QVariant(), "Lavato   12,50", "Lavato   12,50"},
        {QString(""), "Lavato   12,50", "Lavato   12,50"},
        {QString(" "), "Lavato   12,50", "Lavato   12,50"},
        {QString(10, ' '), "Lavato   12,50", "Lavato   12,50"},
        {QString("#A"), "Chiaro   12,50", "Chiaro   12,50"},
        {QString(" #A  "), "Chiaro   12,50", "Chiaro   12,50"},
        {QString("@B"), "ScuroDark   12,50", "ScuroDark   12,50"},
        {QString("100"), "12,50", ""},
        {QString(" 100 "), "12,50", ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(("[" + c.desCosto.toString() + "]").toStdString());
        inAzienda("DELETE FROM Articoli_in_listino");
        riga("T", "1", "00012,50", c.desCosto);
        EXPECT_EQ(elenco("T", "1", 75), c.a75);
        // Checked before the next call, because each look-up fills gRigaPrezzo again and the one
        // for 150 may find nothing.
        EXPECT_EQ(elementi(), "  :;T1:12,50");
        EXPECT_EQ(elenco("T", "1", 150), c.a150);
    }
}

// The first character after trimming decides the form: "#" and "@" are followed by the key of
// another cost code, and a number is a step with no key. The key can be any character, as "["
// shows. The text handed back is the trimmed one.
TEST_F(PrezziTest, LetturaDelTestoCosto) {
    using orders::FormaCosto;
    struct {
        QString testo;
        FormaCosto forma;
        const char* chiave;
    } casi[] = {
        {"", FormaCosto::Vuoto, ""},         {" ", FormaCosto::Vuoto, ""},       {QString(10, ' '), FormaCosto::Vuoto, ""},
        {"#A", FormaCosto::Rimando, "A"},    {"#A        ", FormaCosto::Rimando, "A"}, {" @B", FormaCosto::Unione, "B"},
        {"@[", FormaCosto::Unione, "["},     {"100", FormaCosto::Passo, ""},     {" 100 ", FormaCosto::Passo, ""},
    };
    for (const auto& c : casi) {
        const auto t = orders::LeggiTestoCosto(c.testo);
        EXPECT_EQ(t.forma, c.forma) << "[" << c.testo.toStdString() << "]";
        EXPECT_EQ(t.chiave, c.chiave) << "[" << c.testo.toStdString() << "]";
        EXPECT_EQ(t.testo, c.testo.trimmed());
    }
}

// A stored "5" has no percent sign and is left out; " +5% " has one and is shown trimmed.
TEST_F(PrezziTest, PercentualeSoloConSimbolo) {
    riga("A", "1", "10", QString(), "5");
    riga("A", "2", "20", QString(), " +5% ");
    EXPECT_EQ(elenco(), "Lavato   10,00|Tinto   20,00 +5%");
}

// Colours match without regard to case or trailing blanks, and rows with a blank design are passed
// over. For S1 the first usable row is the one stored as "s1 ", so X is found before Y. An unknown
// colour gives an empty text.
TEST_F(PrezziTest, DisegnoDelColore) {
    inAzienda("INSERT INTO ColoriAlfanumerici (Colore, Serial, Disegno) VALUES ('  S1', 1, ' '), ('S1', 2, ''), "
              "('s1 ', 3, 'X'), ('S1', 4, 'Y'), ('S2', 5, 'Z')");
    dao::Database db = azienda();
    EXPECT_EQ(CercaDisegnoColore(db, "S1"), "X");
    EXPECT_EQ(CercaDisegnoColore(db, "S9"), "");
}

// --- price list of an article in a sales area

class ListinoTest : public PrezziTest {
protected:
    void SetUp() override {
        PrezziTest::SetUp();
        articolo("ART2", 2, "Velluto");
    }
    // Puts an article on a price list in EUR and MT, the currency and unit that area() uses by
    // default.
    void listino(const QString& col, const QString& raggr, int serial, const QString& tipo = " ") {
        prezzo(col, serial, "10", tipo, " ", raggr);
    }
    // Joins the fields with their padding, so the comparison also checks their fixed widths.
    static QString testo(const ListinoArticolo& l) {
        return l.Azienda.testo() + "|" + l.Collezione.testo() + "|" + l.Raggr.testo() + "|" + l.Divisa.testo() + "|" +
               l.UM.testo();
    }
};

// The lists of an area are tried by collection, not in the order stored. C1 comes first but lacks
// the article, so C2 wins over C3. C0 has the article too, but its area belongs to company 02. The
// article can be given by code or, with an empty code, by serial. When nothing is found the answer
// equals a new ListinoArticolo.
TEST_F(ListinoTest, PrimoListinoDellAreaCheHaLArticolo) {
    area("01", "001", "Italia", "C3", "R3");
    area("01", "001", "Italia", "C1", "R1");
    area("01", "001", "Italia", "C2", "R2");
    area("02", "001", "Italia", "C0", "R0");
    listino("C0", "R0", 1);
    listino("C2", "R2", 1, "Z");
    listino("C3", "R3", 1);
    EXPECT_EQ(testo(CercaListinoArticolo("001", "ART1", 0)), "01 |C2   |R2     |EUR  |MT");
    EXPECT_EQ(testo(CercaListinoArticolo("001", "", 1)), "01 |C2   |R2     |EUR  |MT");
    EXPECT_EQ(testo(CercaListinoArticolo("001", "NOART", 0)), testo(ListinoArticolo()));
    EXPECT_TRUE(CercaListinoArticolo("002", "ART1", 0).Vuoto());
    EXPECT_TRUE(CercaListinoArticolo("001", "ART2", 0).Vuoto());
}

// Assigning to a field cuts or pads to its width: nine letters of grouping become seven, and a
// currency of one letter gets four blanks.
TEST_F(ListinoTest, ValoriDellAreaTagliatiEPadded) {
    area("01", "001", "Italia", "C1", "RAGGR12");
    inAzienda("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
              "prezzo) VALUES ('C1', 'RAGGR12', 'EUR', 'MT', 1, 'A', 'B', '10')");
    ListinoArticolo l = CercaListinoArticolo("001", "ART1", 0);
    EXPECT_EQ(l.Raggr.testo(), "RAGGR12");
    l.Raggr = "RAGGRUPPO";
    EXPECT_EQ(l.Raggr.testo(), "RAGGRUP");
    l.Divisa = "E";
    EXPECT_EQ(l.Divisa.testo(), "E    ");
}

// Connections passed in are used and left open, so a caller can go through many articles with the
// same two. The second look-up shows that they still work.
TEST_F(ListinoTest, DatabaseDatiRestanoAperti) {
    area("01", "001", "Italia", "C1", "R1");
    listino("C1", "R1", 1);
    dao::Database a = azienda(), t = terminale();
    EXPECT_FALSE(CercaListinoArticolo("001", "ART1", 0, &a, &t).Vuoto());
    EXPECT_TRUE(a.isOpen());
    EXPECT_TRUE(t.isOpen());
    EXPECT_FALSE(CercaListinoArticolo("001", "ART1", 0, &a, &t).Vuoto());
}

// Inside a run of orders the areas' price lists and the cost texts are read once, per area and
// company and per database; once the run ends every read sees the tables again.
TEST_F(ListinoTest, LettureRicordateFinoAllaFineDelGiro) {
    area("01", "001", "Italia", "C1", "R1");
    area("01", "002", "Estero", "C2", "R2");
    listino("C1", "R1", 1);
    listino("C2", "R2", 1, "A");
    riga("A", "1", "12,50");
    {
        // The readings last as long as the outermost of these objects, so the block sets the
        // length of the run.
        ModuloOrdine::LettureRicordate giro;
        EXPECT_EQ(testo(CercaListinoArticolo("001", "ART1", 0)), "01 |C1   |R1     |EUR  |MT");
        EXPECT_EQ(testo(CercaListinoArticolo("002", "ART1", 0)), "01 |C2   |R2     |EUR  |MT");
        EXPECT_EQ(elenco("A", "1"), "Lavato   12,50");
        // Both sources change during the run, and the expected answers below are still the old
        // ones.
        inTerminale("DELETE FROM AreeDiVendita WHERE Codice = '001'");
        inAzienda("UPDATE CodiciCosto SET Costo_ita = 'Cambiato' WHERE Codice = '1'");
        {
            // A run inside another must not end it: once this one is gone the outer run still
            // answers from what it remembered.
            ModuloOrdine::LettureRicordate interno;
        }
        EXPECT_EQ(testo(CercaListinoArticolo("001", "ART1", 0)), "01 |C1   |R1     |EUR  |MT");
        EXPECT_EQ(CercaCollezioneArticolo("01", "001", 1), "C1");
        EXPECT_EQ(elenco("A", "1"), "Lavato   12,50");
    }
    // The run is over, so the deleted area is missing and the changed cost text appears.
    EXPECT_TRUE(CercaListinoArticolo("001", "ART1", 0).Vuoto());
    EXPECT_EQ(elenco("A", "1"), "Cambiato   12,50");
}

// The collection comes first from the area's own lists, as C1 does for serial 1. If no list
// matches, the terminal's Prezzi rows are used. These carry area 009, so the area asked for is not
// compared there, and P5 is chosen although P9 was stored before it. If that fails too, the answer
// is one blank, not an empty text.
TEST_F(ListinoTest, CollezioneConRicadutaSuiPrezziDelTerminale) {
    area("01", "001", "Italia", "C1", "R1");
    area("01", "001", "Italia", "C2", "R2 ");
    listino("C1", "R1", 1);
    listino("C2", "R2", 2);
    inTerminale("INSERT INTO Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, CodiceCosto, Raggr, Divisa, "
                "Um) VALUES ('01', '009', 'P9', 2, ' ', ' ', 'R', 'E', 'M'), ('01', '009', 'P5', 2, ' ', 'A', 'R', "
                "'E', 'M')");
    EXPECT_EQ(CercaCollezioneArticolo("01", "001", 1), "C1");
    // The grouping stored with a trailing blank in the area does not match here: the terminal's
    // price rows decide.
    EXPECT_EQ(CercaCollezioneArticolo("01", "001", 2), "P5");
    EXPECT_EQ(CercaCollezioneArticolo("01", "001", 3), " ");
    // The same area with the trailing blank does match here, so the two look-ups can disagree
    // about one article.
    EXPECT_FALSE(CercaListinoArticolo("001", "ART2", 0).Vuoto());
}

}  // namespace
