/*
 * Checks how ModuloOrdine::RigheDaGriglia turns grid cells into sorted order lines with their
 * prices, units and added T+CC lines. The tests call righe(), which fills the grid, starts a new
 * order and runs the conversion on the company and terminal databases. Results are read from
 * ordine, from lista or, joined into one string, from linee().
 */
#include "OrdiniFixture.h"

#include "model/Globals.h"
#include "orders/Globals.h"
#include "orders/ModuloOrdine.h"
#include "platform/Vb.h"

namespace {

struct Cella {
    const char* articolo;
    const char* serie;
    const char* colore;
    const char* qta = "1";
    const char* um = "MT";
    const char* prezzo = "12,50";
    const char* serialColore = "";
};

class RigheGrigliaTest : public OrdiniTest {
protected:
    // In list A1 article A gets one price, B two and C none; later cases expect 10,00 on the T+CC
    // line of A, blanks on that of B and empty list fields for C.
    void SetUp() override {
        OrdiniTest::SetUp();
        testsupport::AggiungiAzienda("01", "TESSITURA ROSSI", 0);
        gAziendaCorrente = "01";
        articolo("A", 1, "Flanella");
        articolo("B", 2, "Velluto");
        articolo("C", 3, "Raso");
        articolo("B2", 7, "Secondo");
        area("01", "001", "Italia", "A1");
        prezzo("A1", 1, "10");
        prezzo("A1", 2, "20", "A", "1");
        prezzo("A1", 2, "30", "B", "2");
    }
    static void scrivi(Griglia& g, int r, const Cella& c) {
        g.SetTextMatrix(r, Griglia::colRiga, QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0')));
        g.SetTextMatrix(r, Griglia::colArticolo, c.articolo);
        g.SetTextMatrix(r, Griglia::colSerie, c.serie);
        g.SetTextMatrix(r, Griglia::colColore, c.colore);
        g.SetTextMatrix(r, Griglia::colQta, c.qta);
        g.SetTextMatrix(r, Griglia::colUm, c.um);
        // A bar in the test data stands for the carriage return between two prices in one cell.
        g.SetTextMatrix(r, Griglia::colPrezzo, QString(c.prezzo).replace('|', '\r'));
        g.SetTextMatrix(r, Griglia::colSerialColore, c.serialColore);
    }
    // Cells go into rows 1 upward. The order is replaced at each call but the grid is not cleared,
    // so a later call with fewer cells would still find the old rows below.
    EsitoOrdine righe(const std::vector<Cella>& celle, bool produzione = false) {
        for (size_t i = 0; i < celle.size(); ++i) scrivi(griglia, static_cast<int>(i) + 1, celle[i]);
        ordine = Ordine();
        ordine.codiceArea = "001";
        dao::Database a = azienda(), t = terminale();
        return ModuloOrdine::RigheDaGriglia(griglia, ordine, a, t, produzione, &lista);
    }
    QString linee() {
        QStringList out;
        for (const auto& r : ordine.RigheOrdine())
            out << QStringList{r->articolo, r->SerieTipo, r->Colore, r->UM, QString::number(r->Qta),
                               r->prezzo, r->serialColore}
                       .join(',');
        return out.join(';');
    }
    Griglia griglia;
    Ordine ordine;
    std::vector<ModuloOrdine::VoceListRighe> lista;
};

// Grid rows out of order: B, A in series S2, A in S1 twice; colour serials tell lines apart.
const std::vector<Cella> kRighe{{"B", "S1", "001", "1", "MT", "12,50", "b1"},
                                {"A", "S2", "001", "1", "MT", "12,50", "a3"},
                                {"A", "S1", "002", "1", "MT", "12,50", "a2"},
                                {"A", "S1", "001", "1", "MT", "12,50", "a1"}};

struct CasoGruppi {
    const char* nome;
    bool autoTCC;
    bool gestioneCC;
    std::vector<Cella> celle;
    const char* atteso;
};

class Gruppi : public RigheGrigliaTest, public ::testing::WithParamInterface<CasoGruppi> {};

TEST_P(Gruppi, Righe) {
    const auto& c = GetParam();
    gParametriGenerali.AutoTCC = c.autoTCC;
    gParametriGenerali.GestioneCC = c.gestioneCC;
    ASSERT_TRUE(righe(c.celle));
    // A tilde in the expected text stands for a price of eight blanks.
    EXPECT_EQ(linee(), QString(c.atteso).replace('~', "        "));
}

// With AutoTCC a T+CC line closes each article and series; with GestioneCC, alone or with AutoTCC,
// one closes each article and its series is a single blank. Where a price is found, the added line
// takes the serial of the line before it: A,S1 ends with a2, so its T+CC carries 10,00 and a2,
// while B gets no serial. A group that already has a T+CC gets no second one. A blank article ends
// the reading, so B in row 3 is left out.
INSTANTIATE_TEST_SUITE_P(
    Casi, Gruppi,
    ::testing::Values(
        CasoGruppi{"Nessuno", false, false, kRighe,
                   "A,S1,001,MT,1,12,50,a1;A,S1,002,MT,1,12,50,a2;A,S2,001,MT,1,12,50,a3;B,S1,001,MT,1,12,50,b1"},
        CasoGruppi{"ArticoloESerie", true, false, kRighe,
                   "A,S1,001,MT,1,12,50,a1;A,S1,002,MT,1,12,50,a2;A,S1,T+CC,N.,1,10,00,a2;"
                   "A,S2,001,MT,1,12,50,a3;A,S2,T+CC,N.,1,10,00,a3;B,S1,001,MT,1,12,50,b1;B,S1,T+CC,N.,1,~,"},
        CasoGruppi{"Articolo", false, true, kRighe,
                   "A,S1,001,MT,1,12,50,a1;A,S1,002,MT,1,12,50,a2;A,S2,001,MT,1,12,50,a3;A, ,T+CC,N.,1,10,00,a3;"
                   "B,S1,001,MT,1,12,50,b1;B, ,T+CC,N.,1,~,"},
        CasoGruppi{"EntrambiVincePerArticolo", true, true, kRighe,
                   "A,S1,001,MT,1,12,50,a1;A,S1,002,MT,1,12,50,a2;A,S2,001,MT,1,12,50,a3;A, ,T+CC,N.,1,10,00,a3;"
                   "B,S1,001,MT,1,12,50,b1;B, ,T+CC,N.,1,~,"},
        CasoGruppi{"GruppoConLaSuaTCC", true, false,
                   {{"A", "S1", "T+CC", "1", "N.", "", "t"}, {"A", "S1", "001", "2", "MT", "12,50", "a1"},
                    {"B", "S1", "001", "1", "MT", "12,50", "b1"}},
                   "A,S1,001,MT,2,12,50,a1;A,S1,T+CC,N.,1,,t;B,S1,001,MT,1,12,50,b1;B,S1,T+CC,N.,1,~,"},
        CasoGruppi{"RigaVuotaFermaLeRighe", false, false,
                   {{"A", "S1", "001"}, {" ", "", ""}, {"B", "S1", "001"}}, "A,S1,001,MT,1,12,50,"}),
    [](const ::testing::TestParamInfo<CasoGruppi>& info) { return std::string(info.param.nome); });

// The widths 18, 7 and 12 make the 37 characters. riga keeps the grid row from before sorting:
// A,S1,001 was in row 4 and comes first.
TEST_F(RigheGrigliaTest, ElencoOrdinatoDiTrentasetteCaratteri) {
    ASSERT_TRUE(righe(kRighe));
    ASSERT_EQ(lista.size(), 4u);
    EXPECT_EQ(lista[0].testo, QString("A").leftJustified(18) + QString("S1").leftJustified(7) +
                                  QString("001").leftJustified(12));
    EXPECT_EQ(lista[0].riga, 4);
    EXPECT_EQ(lista[3].riga, 1);
}

// Text around a single price is dropped. Two prices in one cell give eight blanks, whereas an
// empty cell stays empty.
TEST_F(RigheGrigliaTest, PrezzoDellaCella) {
    struct {
        const char* cella;
        const char* atteso;
    } casi[] = {{"12,50", "12,50"},          {"Lavato   12,50", "12,50"},       {"12,50|13,00", "        "},
                {"Lavato 123456,00", "123456,00"}, {"Lavato   12,50 +5%", "12,50"}, {"", ""}};
    for (const auto& c : casi) {
        ASSERT_TRUE(righe({{"A", "S1", "001", "1", "MT", c.cella}}));
        EXPECT_EQ(ordine.RigheOrdine().Item(1)->prezzo, c.atteso) << c.cella;
    }
}

// Metres and yards get the PR prefix when the quantity is over LungMaxTaglio, or when produzione
// is set: with a limit of 50, 50 stays MT and 50,5 becomes PRMT. A limit of 0 means no limit. The
// dot in 1.000,5 groups thousands; taken as a decimal point, the value would stay under 50.
TEST_F(RigheGrigliaTest, UnitaDiProduzione) {
    struct {
        int limite;
        bool produzione;
        const char* qta;
        const char* um;
        const char* atteso;
    } casi[] = {{50, false, "50", "MT", "MT"},     {50, false, "50,5", "MT", "PRMT"}, {0, false, "1000", "MT", "MT"},
                {0, true, "1", "yd", "PRYD"},       {50, false, "60", "KG", "KG"},     {50, false, "60", "mt", "PRMT"},
                {50, false, "1.000,5", "YD", "PRYD"}};
    for (const auto& c : casi) {
        gParametriGenerali.LungMaxTaglio = c.limite;
        ASSERT_TRUE(righe({{"A", "S1", "001", c.qta, c.um}}, c.produzione));
        EXPECT_EQ(ordine.RigheOrdine().Item(1)->UM, c.atteso) << c.qta << " " << c.um;
    }
}

// One bad quantity refuses the whole order: row 1 is good, yet no line is left in it.
TEST_F(RigheGrigliaTest, QuantitaIllegibileRifiutaLaRiga) {
    const EsitoOrdine e = righe({{"A", "S1", "001", "2"}, {"B", "S1", "001", "abc"}});
    EXPECT_FALSE(e);
    EXPECT_TRUE(e.motivo.contains("02")) << e.motivo.toStdString();
    EXPECT_EQ(ordine.RigheOrdine().Count(), 0);
}

// English groups thousands with the comma, so a parse that followed the locale could read 10,5 as
// 105.
TEST_F(RigheGrigliaTest, QuantitaConVirgolaInOgniLocale) {
    vb::LocaleScope inglese(vb::Locale::english());
    ASSERT_TRUE(righe({{"A", "S1", "001", "10,5"}}));
    EXPECT_DOUBLE_EQ(ordine.RigheOrdine().Item(1)->Qta, 10.5);
}

// Area 001 leads to list A1. The four fields keep widths of 5, 7, 5 and 2, in blanks when no price
// exists.
TEST_F(RigheGrigliaTest, ListinoDellAreaOVuoto) {
    ASSERT_TRUE(righe({{"A", "S1", "001"}, {"C", "S1", "001"}}));
    const auto a = ordine.RigheOrdine().Item(1);
    EXPECT_EQ(a->L_Collezione + "|" + a->L_Raggr + "|" + a->L_Divisa + "|" + a->L_Um, "A1   |R1     |EUR  |MT");
    const auto c = ordine.RigheOrdine().Item(2);
    EXPECT_EQ(c->L_Collezione + "|" + c->L_Raggr + "|" + c->L_Divisa + "|" + c->L_Um, "     |       |     |  ");
}

// With company type 2, the code after the carriage return can set the series: B2 has code 7, which
// replaces S1, while ZZ is not among the articles and S9 stays. The grid cell is cut to the first
// code, but the list text keeps both.
TEST_F(RigheGrigliaTest, Tipo2SecondoCodiceDaLaSerie) {
    datiAzienda("TESSITURA ROSSI", 2);
    ASSERT_TRUE(righe({{"A\rB2", "S1", "001"}, {"B\rZZ", "S9", "001"}}));
    EXPECT_EQ(linee(), "A,7,001,MT,1,12,50,;B,S9,001,MT,1,12,50,");
    EXPECT_EQ(griglia.TextMatrix(1, Griglia::colArticolo), "A");
    EXPECT_EQ(lista[0].testo.left(4), "A\rB2");
}

}  // namespace
