// The order analysis: the work tables of each report type and unit family, the production totals
// summed exactly, the company types, the preview read back.

#include "AnalisiVenditeFixture.h"

#include "consult/AnalisiOrdini.h"
#include "consult/ReportConsultazione.h"

namespace {

class AnalisiOrdini : public AnalisiVenditeTest {
protected:
    QString Costruisci(const QString& tipo, const QString& elab, const QString& layout, const QString& linea = {}) {
        return Modulo_Cons::CostruisciAnalisiOrdini(lavoro->Percorso(), tipo, elab, layout, linea);
    }
};

TEST_F(AnalisiOrdini, TabelleDiOgniTipo) {
    const struct {
        const char* golden;
        const char *tipo, *elab, *layout, *linea;
    } casi[] = {
        {"analisi_articolo_tutto.txt", "ARTICOLO", "TUTTO", "CODICE", ""},
        // Production rows only, totalled per currency in the order met, whatever the case.
        {"analisi_zona_produzione.txt", "ZONA", "PRODUZIONE", "CODICE", ""},
        {"analisi_nazione_mt_descrizione.txt", "NAZIONE", "MT", "DESCRIZIONE", "01"},
        {"analisi_agente_materiali.txt", "AGENTE", "MATERIALI", "CODICE", ""},
        {"analisi_zonaagente_kg.txt", "ZONA/AGENTE", "KG", "CODICE", ""},
        {"analisi_cliente_mq.txt", "CLIENTE", "MQ", "DESCRIZIONE", ""},
        // Grouped by the description, padded from its own length; a code without an article
        // keeps the code.
        {"analisi_articolo_descrizione.txt", "ARTICOLO", "TUTTO", "DESCRIZIONE", ""},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(Costruisci(c.tipo, c.elab, c.layout, c.linea), "report.rpt") << c.golden;
        Confronta(c.golden, Tabelle({"TR_Report", "TR_Totali", "TR_Titolo"}));
    }
}

// (EUR, 2.5, 10,40), (USD, 1, 3), (CHF, 2.4, no price), (eur, 2.5, 10,40): the quantity total is brought
// to a whole number at every addition, halves to the even one: EUR 2.5 gives 2, then 4.5 gives 4.
// The prices with cents count whole: 50 m at 16,40 and 30 m at 9,20 are 1.096,00, not 1.070.
TEST_F(AnalisiOrdini, TotaliDiProduzioneAlCentesimoEMezziAlPari) {
    {
        auto db = dao::Database::open(live);
        db.execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, "
                   "Linea) VALUES (?, 'P', 1, '20260213', 'C4', '', '01')",
                   {attiva});
        const struct {
            int riga;
            const char* um;
            double qta;
            const char *prezzo, *divisa;
        } righe[] = {
            {1, "PRMT", 50, "16,40", "GBP"},  {2, "PRMT", 30, "9,20", "GBP"},
            // 0.5 gives 0, then 0 + 1.5 gives 2, then 3 with a price that is no number (no value).
            {3, "PRKG", 0.5, "1.234,50", "SEK"}, {4, "PRKG", 1.5, "  12,3  ", "SEK"}, {5, "PRKG", 1, "a richiesta", "SEK"},
            // Read with the regional settings, as the confirmation reads a price: the point marks
            // thousands, so 2 x 1250 + 1 x 1234.
            {6, "PRMT", 2, "12.50", "NOK"}, {7, "PRMT", 1, "1.234", "NOK"},
        };
        for (const auto& r : righe)
            db.execute("INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, "
                       "Prezzo, L_Divisa) VALUES (?, 'P', 1, ?, 'TWEED', '040', ?, ?, ?, ?)",
                       {attiva, r.riga, r.um, r.qta, r.prezzo, r.divisa});
        vivo = statoLive();
    }
    Costruisci("ARTICOLO", "PRODUZIONE", "CODICE");
    // SEK: 0.5 x 1234.5 + 1.5 x 12.3 = 617.25 + 18.45.
    EXPECT_EQ(Tabelle({"TR_Totali"}), "TR_Totali: Divisa|Qta|Valore\n\"EUR\"|4|52\n\"USD\"|1|3\n\"CHF\"|2|0\n"
                                      "\"GBP\"|80|1096\n\"SEK\"|3|635.7\n\"NOK\"|3|3734\n");
    Costruisci("ARTICOLO", "TUTTO", "CODICE");
    EXPECT_EQ(Tabelle({"TR_Totali"}), "TR_Totali: Divisa|Qta|Valore\n");
}

TEST_F(AnalisiOrdini, TipiDiAzienda) {
    Ditta("Tessuti Speciali", 2);
    Costruisci("ARTICOLO", "TUTTO", "CODICE");
    Confronta("analisi_tipo2_codice.txt", Tabelle({"TR_Report"}));
    Costruisci("ARTICOLO", "TUTTO", "DESCRIZIONE");
    Confronta("analisi_tipo2_descrizione.txt", Tabelle({"TR_Report"}));
    Ditta("Confezioni Uno", 3);
    EXPECT_EQ(Costruisci("ARTICOLO", "TUTTO", "CODICE"), "reportconf.rpt");
}

TEST_F(AnalisiOrdini, CopiaDiConsultazioneDiDueFiere) {
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::PreparaManifestazioniSelezionate({attiva, prima}, false);
    Costruisci("CLIENTE", "TUTTO", "CODICE");
    Confronta("analisi_consultazione_cliente.txt", Tabelle({"TR_Report", "TR_Titolo"}));
    Modulo_Cons::EliminaDatabaseConsultazione();
    Modulo_Cons::LasciaCopie();
}

TEST_F(AnalisiOrdini, Anteprima) {
    QString testo;
    {
        Copione copione;
        Anteprima(copione, "Analisi Ordini", testo);
        Modulo_Cons::ElaboraAnalisiOrdini("ZONA", "PRODUZIONE", "CODICE", "");
    }
    Confronta("analisi_zona_produzione.pdf.txt", testo);
    EXPECT_TRUE(boxTexts().isEmpty());
}

}  // namespace
