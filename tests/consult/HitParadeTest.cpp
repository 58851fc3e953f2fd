// The Hit Parade: the work tables of each grouping and option that the edge cases name, as
// golden text; the sort key and the unit conversion worked by the database; the company switches;
// the consultation copy as source; the preview read back.

#include "AnalisiVenditeFixture.h"

#include "consult/HitParade.h"
#include "consult/ReportConsultazione.h"
#include "platform/Vb.h"

namespace {

using Modulo_Cons::SceltaHit;

class HitParade : public AnalisiVenditeTest {
protected:
    QString Costruisci(const SceltaHit& s) { return Modulo_Cons::CostruisciHitParade(lavoro->Percorso(), s); }
};

struct CasoHit {
    const char* golden;
    SceltaHit scelta;
    const char* modello;
};

TEST_F(HitParade, TabelleDiOgniRaggruppamento) {
    const CasoHit casi[] = {
        // Yards converted and added to metres; the descending letter key.
        {"hit_tutto_mt_decrescente.txt", {"TUTTO", "ARTICOLO", "MT", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""},
         "HitParade.rpt"},
        // T+CC rows of every unit, each "N." order row counting 1; the zone's name.
        {"hit_zona_serie_tcc.txt", {"PER ZONA", "ARTICOLO/SERIE", "T+CC", "ARTICOLO", "CODICE", "", "", ""},
         "HitParade_g.rpt"},
        // Series and colour right-aligned at column 36; the agent's person row; an order without agent.
        {"hit_agente_serie_mt_crescente.txt",
         {"PER AGENTE", "ARTICOLO/SERIE", "MT", "QUANTITA' CRESCENTE", "CODICE_DESCRIZIONE", "", "", ""},
         "HitParade_g.rpt"},
        // Every "F" unit as FC; a customer without nation.
        {"hit_nazione_fc_descrizione.txt",
         {"PER NAZIONE", "ARTICOLO", "FC", "QUANTITA' DECRESCENTE", "DESCRIZIONE", "", "", ""}, "HitParade_g.rpt"},
        // Line, date and collection chosen: one order, its fair text with line and collection.
        {"hit_zonaagente_cc_filtri.txt",
         {"PER ZONA/AGENTE", "ARTICOLO", "CC", "ARTICOLO", "CODICE", "01", "20260211", "AI26"}, "HitParade_g.rpt"},
        // Kilograms only: yards, once metres, are not kilograms.
        {"hit_classe_kg.txt", {"PER CLASSE", "ARTICOLO", "KG", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""},
         "HitParade_g.rpt"},
        // The key left selected with the customers' grouping reads as the clothing key.
        {"hit_tutto_colore_mt.txt", {"TUTTO", "ARTICOLO/COLORE", "MT", "ARTICOLO", "DESCRIZIONE", "", "", ""},
         "HitParade.rpt"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(Costruisci(c.scelta), c.modello) << c.golden;
        Confronta(c.golden, Tabelle({"TR_HIT", "TR_Titolo"}));
    }
    // The order rows go straight into the ranking: the intermediate tables keep their columns
    // and no rows.
    Costruisci({"TUTTO", "ARTICOLO", "MT", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""});
    Confronta("hit_app_tutto_mt.txt", Tabelle({"TR_Hit_App", "TR_HIT_W"}));
    // Special fabrics rewrite the order rows first, so theirs are written out.
    Ditta("Tessuti Speciali", 2);
    Costruisci({"TUTTO", "ARTICOLO", "MT", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""});
    Confronta("hit_app_tipo2_tutto_mt.txt", Tabelle({"TR_Hit_App", "TR_HIT_W"}));
}

TEST_F(HitParade, PerNumeroDiClienti) {
    const CasoHit casi[] = {
        // A customer counts once per article; every order row adds one to the rows.
        {"hitc_articolo_mt.txt", {"PER CLIENTE", "ARTICOLO", "MT", "ARTICOLO", "CODICE", "", "", ""}, "HitParade_c.rpt"},
        // Per colour; kilograms never take the yards converted to metres.
        {"hitc_colore_kg.txt", {"PER CLIENTE", "ARTICOLO/COLORE", "KG", "", "CODICE", "", "", ""}, "HitParade_cc.rpt"},
        {"hitc_colore_mt_descrizione.txt", {"PER CLIENTE", "ARTICOLO/COLORE", "MT", "", "DESCRIZIONE", "", "", ""},
         "HitParade_cc.rpt"},
        {"hitc_serie_t+cc_codicedescrizione.txt",
         {"PER CLIENTE", "ARTICOLO/SERIE", "T+CC", "", "CODICE_DESCRIZIONE", "", "", "PE26"}, "HitParade_c.rpt"},
        {"hitc_fc.txt", {"PER CLIENTE", "ARTICOLO", "FC", "", "CODICE", "", "", ""}, "HitParade_c.rpt"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(Modulo_Cons::CostruisciHitParade(lavoro->Percorso(), c.scelta), c.modello) << c.golden;
        Confronta(c.golden, Tabelle({"TR_HIT", "TR_Titolo"}));
    }
    Confronta("hitc_app_fc.txt", Tabelle({"TR_Hit_App", "TR_HIT_W", "TR_HIT_W1"}));
}

TEST_F(HitParade, InterruttoriDellAzienda) {
    struct Caso {
        const char* golden;
        const char* nome;
        int tipo;
        SceltaHit scelta;
    };
    const Caso casi[] = {
        // Special fabrics: the series names a second article by its serial number.
        {"hit_tipo2_mq.txt", "Tessuti Speciali", 2, {"TUTTO", "ARTICOLO", "MQ", "ARTICOLO", "CODICE", "", "", ""}},
        {"hit_tipo2_mt_serie.txt", "Tessuti Speciali", 2,
         {"TUTTO", "ARTICOLO/SERIE", "MT", "ARTICOLO", "DESCRIZIONE", "", "", ""}},
        {"hitc_tipo2_mt.txt", "Tessuti Speciali", 2, {"PER CLIENTE", "ARTICOLO", "MT", "", "CODICE", "", "", ""}},
        // The clothing maker ranks every unit together.
        {"hit_tipo3.txt", "Confezioni Uno", 3,
         {"TUTTO", "CONF_ARTICOLO", "QUANTITA'", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""}},
        // PREMANTA keeps the pieces' quantity; BASKILT's square metres are "CM".
        {"hit_premanta_tcc.txt", "Premanta Spa", 0, {"TUTTO", "ARTICOLO", "T+CC", "ARTICOLO", "CODICE", "", "", ""}},
        {"hit_baskilt_mq.txt", "baskilt srl", 0, {"TUTTO", "ARTICOLO", "MQ", "ARTICOLO", "CODICE", "", "", ""}},
    };
    for (const auto& c : casi) {
        Ditta(c.nome, c.tipo);
        Modulo_Cons::CostruisciHitParade(lavoro->Percorso(), c.scelta);
        Confronta(c.golden, Tabelle({"TR_HIT", "TR_Titolo"}));
    }
}

// The key as the ranking's statement writes it, worked by the database on each quantity.
TEST_F(HitParade, ChiaveQuantitaDellIstruzione) {
    auto db = dao::Database::open(lavoro->Percorso());
    const auto chiave = [&db](double qta, bool decrescente) {
        return db.scalar("SELECT " + Modulo_Cons::SqlChiaveQuantita("?1", decrescente), {qta}).toString();
    };
    const struct {
        double qta;
        bool decrescente;
        const char* chiave;
    } casi[] = {
        {100, true, "LLLLLLLLLLLLILL,LL"},
        {25.5, true, "LLLLLLLLLLLLLHE,EL"},
        {0, true, "LLLLLLLLLLLLLLL,LL"},
        {123456789.99, true, "LLLLLLIHGFEDCBA,AA"},
        {100, false, "000000000000100,00"},
        {25.5, false, "000000000000025,50"},
        // Halves of a cent away from zero, as the picture rounds: 2.675 is not its binary neighbour.
        {2.675, false, "000000000000002,68"},
        {1.125, false, "000000000000001,13"},
        {0.005, false, "000000000000000,01"},
        {0.004, false, "000000000000000,00"},
        {16.4, false, "000000000000016,40"},
        {-2.5, false, "-000000000000002,50"},
    };
    for (const auto& c : casi) EXPECT_EQ(chiave(c.qta, c.decrescente), c.chiave) << c.qta;
    {
        // The separator is the user's locale's: the point where the locale has it.
        vb::LocaleScope inglese(vb::Locale::english());
        EXPECT_EQ(chiave(25.5, false), "000000000000025.50");
        EXPECT_EQ(chiave(25.5, true), "LLLLLLLLLLLLLHE.EL");
    }
    EXPECT_LT(chiave(100, true), chiave(25.5, true));
    EXPECT_LT(chiave(25.5, false), chiave(100, false));
    // The ranking's rows in the order of their keys: the quantities from the largest down.
    Costruisci({"TUTTO", "ARTICOLO", "MT", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""});
    const QStringList qta = testsupport::queryRows(db, "SELECT Qta FROM TR_HIT ORDER BY Sort, Articolo");
    ASSERT_GE(qta.size(), 2);
    for (int i = 1; i < qta.size(); ++i) EXPECT_GE(qta[i - 1].toDouble(), qta[i].toDouble()) << i;
}

TEST(IntestazioneArticolo, ColonnaDiSerieEColore) {
    EXPECT_EQ(Modulo_Cons::IntestazioneArticolo("ARTICOLO", "MT"), "ARTICOLO");
    EXPECT_EQ(Modulo_Cons::IntestazioneArticolo("ARTICOLO/SERIE", "CC"), QString("ARTICOLO").leftJustified(30) + "SERIE" + QString(10, ' '));
    EXPECT_EQ(Modulo_Cons::IntestazioneArticolo("ARTICOLO/SERIE", "MT"), QString("ARTICOLO").leftJustified(30) + "SERIE/COLORE   ");
    EXPECT_EQ(Modulo_Cons::IntestazioneArticolo("CONF_ARTICOLO", "QUANTITA'"), QString("ARTICOLO").leftJustified(30) + "COLORE" + QString(9, ' '));
}

// The database works the same conversion as the function, exactly.
TEST_F(HitParade, IYardeInMetriDelDatabaseComeLaFunzione) {
    auto db = dao::Database::open(lavoro->Percorso());
    for (const char* y : {"2.5", "1.1", "3.7", "0.1", "1.04", "-2.5", "100.7", "0", "12345.3", "0.35"}) {
        const double atteso = Modulo_Cons::ConvertiYardeInMetri(QString(y).toDouble());
        EXPECT_EQ(db.scalar("SELECT " + Modulo_Cons::YardeInMetriSql(y)).toDouble(), atteso) << y;
    }
    EXPECT_EQ(Modulo_Cons::ConvertiYardeInMetri(2.5), 2.4);
}

// The consultation copy of two fairs: every order in it counts, under the chosen fairs' text.
TEST_F(HitParade, CopiaDiConsultazioneDiDueFiere) {
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::PreparaManifestazioniSelezionate({attiva, prima}, false);
    ASSERT_TRUE(QFileInfo::exists(copia()));
    Costruisci({"TUTTO", "ARTICOLO", "MT", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""});
    Confronta("hit_consultazione_tutto_mt.txt", Tabelle({"TR_HIT", "TR_Titolo"}));
    Modulo_Cons::EliminaDatabaseConsultazione();
    Modulo_Cons::LasciaCopie();
}

// No order matches: an empty ranking under its title.
TEST_F(HitParade, NessunOrdineTitoloComunque) {
    EXPECT_EQ(Costruisci({"PER NAZIONE", "ARTICOLO", "MT", "ARTICOLO", "CODICE", "", "19990101", ""}), "HitParade_g.rpt");
    EXPECT_EQ(Tabelle({"TR_HIT"}), "TR_HIT: Gruppo|Sort|Articolo|Composizioni|Qta\n");
    EXPECT_EQ(dao::Database::open(lavoro->Percorso()).scalar("SELECT Titolo FROM TR_Titolo").toString().trimmed(),
              "Hit Parade MT");
}

// A missing company database: no ranking, no crash, nothing created where it should be.
TEST_F(HitParade, DatabaseAziendaMancante) {
    gAziendaCorrente = "07";
    EXPECT_EQ(Costruisci({"TUTTO", "ARTICOLO", "MT", "ARTICOLO", "CODICE", "", "", ""}), "");
    EXPECT_FALSE(QFileInfo::exists(Modulo_Cons::SorgenteDati("07").percorso));
    EXPECT_TRUE(dao::Database::open(lavoro->Percorso()).hasTable("TR_Titolo"));
}

TEST_F(HitParade, AnteprimaDiOgniModello) {
    const struct {
        const char* golden;
        SceltaHit scelta;
    } casi[] = {
        {"hit_tutto.pdf.txt", {"TUTTO", "ARTICOLO", "MT", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""}},
        {"hit_zona.pdf.txt", {"PER ZONA", "ARTICOLO/SERIE", "MT", "ARTICOLO", "CODICE", "", "", ""}},
        {"hitc_articolo.pdf.txt", {"PER CLIENTE", "ARTICOLO", "MT", "", "CODICE", "", "", ""}},
        {"hitc_colore.pdf.txt", {"PER CLIENTE", "ARTICOLO/COLORE", "MT", "", "CODICE", "", "", ""}},
    };
    for (const auto& c : casi) {
        QString testo;
        {
            Copione copione;
            Anteprima(copione, "Hit Parade", testo);
            const auto& s = c.scelta;
            Modulo_Cons::ElaboraHitParade(s.Elaborazione, s.TipoElaborazione, s.TipoHit, s.Ordinamento, s.Layout,
                                          s.Linea, s.DataOrdine, s.Collezione);
        }
        Confronta(c.golden, testo);
        EXPECT_TRUE(boxTexts().isEmpty());
    }
    // Each run has a work database of its own.
    EXPECT_FALSE(Modulo_Cons::UltimoDatabaseLavoro().isEmpty());
}

TEST_F(HitParade, ModelloMancante) {
    gApplicazione->FileINI().Lingua = 1;
    QDir(ModuloReport::CartellaReport()).mkpath("1/HitParade_g.rpt");
    ModuloReport::InstallaReport();
    {
        Copione nessuna;
        Modulo_Cons::ElaboraHitParade("PER ZONA", "ARTICOLO", "MT", "ARTICOLO", "CODICE", "", "", "");
    }
    EXPECT_EQ(boxTexts(), QStringList({"Attenzione: REPORT NON TROVATO "}));
    EXPECT_EQ(dao::Database::open(Modulo_Cons::UltimoDatabaseLavoro()).scalar("SELECT count(*) FROM TR_HIT").toInt(), 4);
}

}  // namespace

namespace {

// The preview of a company without its database: a message naming it, no preview.
TEST_F(HitParade, SenzaDatabaseUnMessaggio) {
    gAziendaCorrente = "07";
    {
        Copione nessuna;
        Modulo_Cons::ElaboraHitParade("TUTTO", "ARTICOLO", "MT", "ARTICOLO", "CODICE", "", "", "");
    }
    EXPECT_EQ(boxTexts(), QStringList({"Database dell'azienda 07 mancante."}));
}

}  // namespace
