// The lines of a downloaded order: the quantity-type codes both ways, the colour check, the firm
// rules, the prices of the sales area, and rows that cannot become a line.

#include "scarico_ordine_fixture.h"

#include "model/ModuleMainParametri.h"

namespace {

using scarico::QuantitaDaTipoQta;

struct CasoTipoQta {
    const char* codice;
    const char* qta;
    bool server;
    bool valida;
    double quantita;
    const char* unita;
};

TEST(ScaricoOrdineTipoQta, CodiceInUnitaEQuantita) {
    const auto taglia = [](int n) { return n == 3 ? QString("M") : QString("T%1").arg(n); };
    const CasoTipoQta casi[] = {
        {"0", "12", false, true, 12, "N."},     {"1", "3", false, true, 3, "PK"},
        {"2", "4", false, true, 4, "14X23"},    {"3", "5", false, true, 5, "TIR"},
        {"4", "12.5", false, true, 12.5, "MT"}, {"5", "7,25", false, true, 7.25, "YD"},
        {"6", " 8 ", false, true, 8, "KG"},     {"8", "9", false, true, 9, "MQ"},
        {"7", "03150", false, true, 3, "T150"}, {"9", "02150", false, true, 2, "F150"},
        {"9", "12", false, true, 12, "F"},      {"A", "6", false, true, 6, "FC"},
        {"03", "4", false, true, 4, "M"},       {"15", "4", false, true, 4, "T15"},
        {"UM", "2", true, true, 2, "UM"},       {"UM", "2", false, true, 2, ""},
        {"16", "2", false, true, 2, ""},        {"B", "2", false, true, 2, ""},
        {"a", "2", true, true, 2, ""},          {" 4", "1", false, true, 1, "MT"},
        // Not a number: the row is refused, never 0 or a previous row's value.
        {"4", "", false, false, 0, ""},         {"4", "   ", true, false, 0, ""},
        {"4", "1O", false, false, 0, ""},       {"0", "12x", true, false, 0, ""},
        {"4", "1.2.3", false, false, 0, ""},    {"7", "x3150", false, false, 0, ""},
        {"9", "", true, false, 0, ""},
    };
    for (const auto& c : casi) {
        const auto q = QuantitaDaTipoQta(c.codice, c.qta, c.server, taglia);
        const std::string nome = std::string(c.codice) + " / '" + c.qta + "'";
        EXPECT_EQ(q.valida, c.valida) << nome;
        if (!c.valida) {
            EXPECT_TRUE(q.errore.contains(c.qta)) << nome << " " << q.errore.toStdString();
            continue;
        }
        EXPECT_DOUBLE_EQ(q.quantita, c.quantita) << nome;
        EXPECT_EQ(q.unita, c.unita) << nome;
    }
    // A garment size whose article has no size grid.
    EXPECT_EQ(QuantitaDaTipoQta("03", "1", false, [](int) { return QString("??"); }).unita, "??");
}

TEST(ScaricoOrdineTipoQta, UnitaInCodiceEIndietro) {
    // Every unit of the mobile orders gets the code that gives it back (FC as a count with a size).
    const std::pair<const char*, const char*> casi[] = {
        {"NR", "0"}, {"N.", "0"}, {"n.", "0"}, {"PK", "1"}, {"14X23", "2"}, {"tir", "3"},  {"MT", "4"},
        {"YD", "5"}, {"KG", "6"}, {"MQ", "8"}, {"FC", "9"}, {"Fc", "A"},    {"PZ", "UM"}, {"", "UM"},
    };
    for (const auto& [unita, codice] : casi) {
        const auto c = scarico::TipoQtaDaUnita(unita);
        ASSERT_TRUE(c.has_value()) << unita;
        EXPECT_EQ(*c, codice) << unita;
        const QString indietro = QuantitaDaTipoQta(*c, "05", true, {}).unita;
        const QString atteso = QString(unita).toUpper() == "NR"    ? QString("N.")
                               : QString(unita) == "FC"            ? QString("F")
                               : *c == "UM"                         ? QString("UM")
                                                                    : QString(unita).toUpper();
        EXPECT_EQ(indietro, atteso) << unita;
    }
    // Written neither "FC" nor "Fc": no code, so the line cannot take one from elsewhere.
    EXPECT_FALSE(scarico::TipoQtaDaUnita("fc").has_value());
    EXPECT_FALSE(scarico::TipoQtaDaUnita("fC").has_value());
}

class ScaricoOrdineRighe : public ScaricoOrdineTest {
protected:
    // A desktop window with a new order, then the lines of the rows given.
    QStringList righe(QStringList* scartate = nullptr) {
        frmOrdine& f = desktop();
        gModoOrdine = "ADD";
        f.ShowNewOrdine();
        ModuleMain::CaricaParametri();
        auto a = azienda();
        auto t = terminale();
        const QStringList s = scarico::RigheScarico(f, a, t);
        if (scartate) *scartate = s;
        return griglia(f);
    }
};

TEST_F(ScaricoOrdineRighe, ControlloColore) {
    // The colour of the row against the article's colours, as the check writes it.
    struct Caso {
        const char* ditta;
        int controllo;
        const char* colore;
        const char* risultato;
        const char* segnalati;
    };
    const Caso casi[] = {
        {"TESSITURA ROSSI", 1, "ROSSO", "A1", ""},
        {"TESSITURA ROSSI", 1, "rosso", "A1", ""},
        {"TESSITURA ROSSI", 1, "123", "B2", ""},  // numeric colours are stored right-aligned
        {"DUVE", 1, "123", "  ", "\r123         "},
        {"TESSITURA ROSSI", 1, "t + cc", "  ", ""},
        {"TESSITURA ROSSI", 1, "", "  ", ""},
        {"TESSITURA ROSSI", 1, "CC", "  ", ""},
        {"TESSITURA ROSSI", 1, "VERDE", "  ", "\rVERDE       "},
        {"TESSITURA ROSSI", 2, "VERDE", "  ", "\rVERDE       "},
        {"TESSITURA ROSSI", 0, "VERDE", "  ", ""},
    };
    for (const auto& c : casi) {
        datiAzienda(c.ditta);
        auto db = azienda();
        QString segnalati;
        EXPECT_EQ(scarico::ControllaColore(db, "ART1", c.colore, c.controllo, scarico::DittaDuve(), segnalati),
                  c.risultato)
            << c.ditta << " " << c.colore;
        EXPECT_EQ(segnalati, c.segnalati) << c.ditta << " " << c.colore;
    }
    // Check 2 reports only for articles that have colours.
    inAzienda("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('ART9', 9, 'Nudo')");
    auto db = azienda();
    QString segnalati;
    scarico::ControllaColore(db, "ART9", "VERDE", 2, false, segnalati);
    EXPECT_EQ(segnalati, "");
    scarico::ControllaColore(db, "ART9", "VERDE", 1, false, segnalati);
    EXPECT_EQ(segnalati, "\rVERDE       ");
}

TEST_F(ScaricoOrdineRighe, RighePrezzateNellAreaDellOrdine) {
    scelta(1, "ROSSO", "4", "12.5");
    scelta(2, "blu", "0", "3");
    scelta(1, "123", "7", "03150");
    EXPECT_EQ(righe(), (QStringList{"01|ART1|Flanella|       |ROSSO|A|1|12,5|MT|10,00|",
                                    "02|ART2|Velluto|       |blu|C|3|3|N.|20,00|",
                                    "03|ART1|Flanella|       |123|B|2|3|T150|11,00|"}));
    // The colour check wrote the colour type and cost code back into the rows.
    EXPECT_EQ(gRigheScarico[2].TipoColore + gRigheScarico[2].CodiceCosto, "C3");
}

TEST_F(ScaricoOrdineRighe, RigheRifiutateNominate) {
    // A row that cannot become a line is named, never dropped unseen nor filled from another row.
    inAzienda("UPDATE Articoli SET TaglioMinimo = 5 WHERE Serial = 1");
    inAzienda("UPDATE Articoli SET TaglioMinimo = 0 WHERE Serial = 2");
    datiAzienda("GRELDANO TESSUTI");
    scelta(1, "ROSSO", "4", "5");
    scelta(42, "ROSSO", "4", "5");
    scelta(1, "ROSSO", "4", "cinque");
    scelta(2, "BLU", "4", "30");
    scelta(1, "ROSSO", "9", "");
    scelta(2, "BLU", "0", "7");
    // Nothing or less than nothing ordered, as a count of pieces too.
    scelta(2, "BLU", "0", "0");
    scelta(1, "ROSSO", "0", "-3");
    scelta(2, "BLU", "9", "00150");
    scelta(1, "ROSSO", "0", "0,0");
    QStringList scartate;
    const QStringList g = righe(&scartate);
    EXPECT_EQ(scartate, (QStringList{"RIGA 2: ARTICOLO 42 NON PRESENTE IN ARCHIVIO",
                                     "RIGA 3: ARTICOLO ART1 QUANTITA' NON VALIDA \"cinque\"",
                                     "RIGA 4: ARTICOLO ART2 SENZA TAGLIO MINIMO",
                                     "RIGA 5: ARTICOLO ART1 QUANTITA' NON VALIDA \"\"",
                                     "RIGA 7: ARTICOLO ART2 COLORE BLU QUANTITA' NON POSITIVA \"0\"",
                                     "RIGA 8: ARTICOLO ART1 COLORE ROSSO QUANTITA' NON POSITIVA \"-3\"",
                                     "RIGA 9: ARTICOLO ART2 COLORE BLU QUANTITA' NON POSITIVA \"00150\"",
                                     "RIGA 10: ARTICOLO ART1 COLORE ROSSO QUANTITA' NON POSITIVA \"0,0\""}));
    ASSERT_EQ(g.size(), 2);
    EXPECT_TRUE(g[0].startsWith("01|ART1|")) << g[0].toStdString();
    EXPECT_TRUE(g[1].startsWith("02|ART2|Velluto|       |BLU|C|3|7|N.|")) << g[1].toStdString();
}

TEST_F(ScaricoOrdineRighe, RegoleDitta) {
    struct Caso {
        const char* ditta;
        const char* colore;
        const char* tipo;
        const char* qta;
        const char* qtaUm;  // columns 7 and 8
    };
    inAzienda("UPDATE Articoli SET TaglioMinimo = 50, UM = 'YD' WHERE Serial = 1");
    inAzienda("UPDATE Articoli SET UM = '' WHERE Serial = 2");
    const Caso casi[] = {
        {"GRELDANO TESSUTI", "ROSSO", "4", "30", "50|MT"},
        {"GRELDANO TESSUTI", "ROSSO", "5", "120", "150|YD"},
        {"GRELDANO TESSUTI", "ROSSO", "6", "100", "100|KG"},
        {"GRELDANO TESSUTI", "ROSSO", "0", "30", "30|N."},
        {"TESSITURA ROSSI", "ROSSO", "4", "30", "30|MT"},
        {"KORVAL SPA", "ROSSO", "0", "2", "2|YD"},
        {"KORVAL SPA", "T+CC", "0", "2", "2|N."},
        {"FENTRA", "ROSSO", "1", "2", "2|YD"},
        {"DRAVIN TESSUTI", "ROSSO", "1", "2", "2|YD"},
    };
    for (const auto& c : casi) {
        datiAzienda(c.ditta);
        gRigheScarico.assign(1, RigaScarico());
        scelta(1, c.colore, c.tipo, c.qta);
        const QStringList g = righe();
        ASSERT_EQ(g.size(), 1) << c.ditta;
        EXPECT_EQ(g[0].section('|', 7, 8), c.qtaUm) << c.ditta << " " << c.tipo << " " << c.qta;
    }
    // An article without unit in a KORVAL company: metres.
    datiAzienda("KORVAL SPA");
    gRigheScarico.assign(1, RigaScarico());
    scelta(2, "BLU", "0", "2");
    EXPECT_EQ(righe()[0].section('|', 8, 8), "MT");
}

TEST_F(ScaricoOrdineRighe, CartellaInteraConPiuPrezzi) {
    // The whole colour card, however written, is not checked and keeps a price of several rows;
    // an ordinary colour with several prices leaves the price open.
    parametri(1, false);
    prezzo("A1", 1, "12", "D", "4");
    scelta(1, " t + cc ", "0", "1");
    scelta(1, "VERDE", "4", "2");
    frmOrdine& f = desktop();
    gModoOrdine = "ADD";
    f.ShowNewOrdine();
    ModuleMain::CaricaParametri();
    auto a = azienda();
    auto t = terminale();
    scarico::RigheScarico(f, a, t);
    EXPECT_EQ(f.Righe().TextMatrix(1, Griglia::colColore), "T+CC");
    EXPECT_TRUE(f.Righe().TextMatrix(1, Griglia::colPrezzo).contains('\r'))
        << f.Righe().TextMatrix(1, Griglia::colPrezzo).toStdString();
    EXPECT_EQ(f.Righe().TextMatrix(2, Griglia::colPrezzo), QString(8, ' '));
    EXPECT_EQ(f.Scarico.ColoriInesistenti, "\rVERDE       ");
}

TEST_F(ScaricoOrdineRighe, ArticoloDiSerieTipo2) {
    datiAzienda("TESSUTI SPECIALI SRL", 2);
    prezzo("A1", 2, "20", "A", "1");
    scelta(1, "ROSSO", "4", "3", "2");
    const QStringList g = righe();
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0], "01|ART1\rART2|Flanella\rVelluto| |ROSSO|A|1|3|MT|30|");
}

TEST_F(ScaricoOrdineRighe, TaglieDellaConfezione) {
    datiAzienda("CONFEZIONI SRL", 3);
    inAzienda("INSERT INTO Taglie (Codice, Taglia3) VALUES ('T1', 'M')");
    inAzienda("UPDATE Articoli SET CodiceTaglia = 'T1' WHERE Serial = 1");
    inAzienda("UPDATE Articoli SET CodiceTaglia = 'ZZ' WHERE Serial = 2");
    scelta(1, "ROSSO", "03", "4");
    scelta(2, "BLU", "03", "4");
    const QStringList g = righe();
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[0].section('|', 7, 8), "4|M");
    EXPECT_EQ(g[1].section('|', 7, 8), "4|??");
}

TEST_F(ScaricoOrdineRighe, RiferimentiColoreCarvenoSoloSulServer) {
    datiAzienda("CARVENO TESSILE");
    inAzienda("UPDATE Colori SET serial = 77 WHERE Articolo = 'ART1' AND Colore = 'ROSSO'");
    scelta(1, "_#C77", "4", "2");
    scelta(1, "_#C78", "4", "2");
    // Desktop: the reference stays the colour code.
    QStringList scartate;
    QStringList g = righe(&scartate);
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[0].section('|', 4, 4), "_#C77");
    EXPECT_EQ(g[0].section('|', 10, 10), "");
    // Server: the colour of that serial, the reference in the hidden column; one not found refused.
    gModalitaServer = true;
    g = righe(&scartate);
    gModalitaServer = false;
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0].section('|', 4, 6), "ROSSO|A|1");
    EXPECT_EQ(g[0].section('|', 10, 10), "_#C77       ");
    EXPECT_EQ(scartate, QStringList{"RIGA 2: ARTICOLO ART1 COLORE _#C78 NON PRESENTE IN ARCHIVIO"});
}

}  // namespace
