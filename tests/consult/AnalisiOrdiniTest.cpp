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

// The Part's case: (A, 2.5, 10) twice and (B, 1, 3): A totals exactly 5 and 50, not 4.
TEST_F(AnalisiOrdini, TotaliEsattiArrotondatiUnaVolta) {
    Costruisci("ARTICOLO", "PRODUZIONE", "CODICE");
    EXPECT_EQ(Tabelle({"TR_Totali"}), "TR_Totali: Divisa|Qta|Valore\n\"EUR\"|5|50\n\"USD\"|1|3\n\"CHF\"|2|0\n");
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
