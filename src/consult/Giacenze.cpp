// The stock of the current company against the orders of the fair or fairs consulted.

#include "base/Globals.h"
#include "consult/Modulo_Cons.h"
#include "consult/Presenze.h"
#include "consult/ReportConsultazione.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "schema/ModuleMainSchema.h"

using namespace Qt::StringLiterals;

namespace Modulo_Cons {

namespace {

// The order colour in the stock table's form: twelve characters, a number to the right, any
// other text to the left, a longer one cut.
QString SqlColore12(const QString& colore) {
    const QString c = u"trim(coalesce(%1, ''))"_s.arg(colore);
    return u"CASE WHEN length(%1) >= 12 THEN substr(%1, 1, 12) "
           "WHEN %1 <> '' AND %1 NOT GLOB '*[^0-9]*' THEN substr(Space$(12) || %1, length(%1) + 1) "
           "ELSE substr(%1 || Space$(12), 1, 12) END"_s.arg(c);
}

// The ordered quantities summed into the stock rows, the columns not asked for cleared, the
// availability filter and the layout.
void SommaOrdini(CorsaReport& corsa, const SceltaGiacenze& s) {
    const Sorgente& origine = corsa.Origine();
    corsa.Esegui(u"CREATE INDEX Indice ON TR_Giacenze (Articolo, Colore)"_s);

    // The ordered quantities by article and colour in millionths, yards in metres, summed exactly:
    // equal lines counted first, each converted once.
    Condizioni c;
    c.Aggiungi(u"r.Um IS NOT NULL AND r.Um <> 'N.'"_s);
    if (!origine.consultazione) {
        c.Aggiungi(u"r.Manifestazione = ?"_s, {origine.fiera});
        if (!gLineaCorrente.trimmed().isEmpty()) c.Aggiungi(u"t.linea = ?"_s, {gLineaCorrente});
    }
    const QString quantita = u"(CASE WHEN g.U COLLATE BINARY IN ('YD', 'PRYD') THEN %1 ELSE %2 END) * g.N"_s.arg(
        SqlYardeInMetriMilionesimi(u"g.Q"_s), SqlMilionesimi(u"g.Q"_s));
    corsa.EseguiSuOrigine(
        u"SELECT upper(trim(g.A)) AS KA, upper(rtrim(%1)) AS KC, min(trim(g.A)) AS Articolo, min(%1) AS Colore, "
        "CAST(sum(CASE WHEN g.P THEN %2 ELSE 0 END) AS REAL) AS Prod, "
        "CAST(sum(CASE WHEN g.P THEN 0 ELSE %2 END) AS REAL) AS Camp, 0 AS Riga INTO TR_OrdiniGiacenze FROM "
        "(SELECT r.Articolo AS A, r.Colore AS C, r.Um AS U, r.Qta AS Q, "
        "(t.Produzione <> 0 OR substr(r.Um, 1, 2) = 'PR') AS P, count(*) AS N FROM src.RigheOrdiniFiera r "
        "INNER JOIN src.TestateOrdiniFiera t ON r.Serie = t.Serie AND r.Numero = t.Numero AND "
        "r.Manifestazione = t.Manifestazione"_s
                .arg(SqlColore12(u"g.C"_s), quantita) +
            c.Where() + u" GROUP BY r.Articolo, r.Colore, r.Um COLLATE BINARY, r.Qta, 5) g GROUP BY 1, 2"_s,
        c.parametri);
    // Each article and colour meets the first stock row of equal code and colour (case and
    // trailing blanks aside); one without gets a row of its own.
    corsa.Esegui(u"SELECT rowid AS Riga, upper(rtrim(Articolo)) AS KA, upper(rtrim(Colore)) AS KC INTO TR_ChiaviGiacenze "
                 "FROM TR_Giacenze"_s);
    corsa.Esegui(u"CREATE INDEX Chiave ON TR_ChiaviGiacenze (KA, KC)"_s);
    corsa.Esegui(u"INSERT INTO TR_Giacenze (Articolo, Colore, Produzione, Stock, Campionario, OrdiniProd, OrdiniCamp, "
                 "Disponibile) SELECT o.Articolo, o.Colore, 0, 0, 0, 0, 0, 0 FROM TR_OrdiniGiacenze o WHERE NOT EXISTS "
                 "(SELECT 1 FROM TR_ChiaviGiacenze k WHERE k.KA = o.KA AND k.KC = o.KC) "
                 "ORDER BY o.KA, o.KC"_s);
    corsa.Elimina(u"TR_ChiaviGiacenze"_s);
    corsa.Esegui(u"SELECT rowid AS Riga, upper(rtrim(Articolo)) AS KA, upper(rtrim(Colore)) AS KC INTO TR_ChiaviGiacenze "
                 "FROM TR_Giacenze"_s);
    corsa.Esegui(u"CREATE INDEX Chiave ON TR_ChiaviGiacenze (KA, KC)"_s);
    corsa.Esegui(u"UPDATE TR_OrdiniGiacenze SET Riga = (SELECT min(k.Riga) FROM TR_ChiaviGiacenze k WHERE "
                 "k.KA = TR_OrdiniGiacenze.KA AND k.KC = TR_OrdiniGiacenze.KC)"_s);
    corsa.Esegui(u"CREATE INDEX Riga ON TR_OrdiniGiacenze (Riga)"_s);
    corsa.Esegui(u"UPDATE TR_Giacenze SET OrdiniProd = (SELECT sum(o.Prod) FROM TR_OrdiniGiacenze o WHERE o.Riga = "
                 "TR_Giacenze.rowid) / 1000000.0, OrdiniCamp = (SELECT sum(o.Camp) FROM TR_OrdiniGiacenze o WHERE "
                 "o.Riga = TR_Giacenze.rowid) / 1000000.0 WHERE rowid IN (SELECT Riga FROM TR_OrdiniGiacenze)"_s);
    corsa.Elimina(u"TR_ChiaviGiacenze"_s);
    corsa.Elimina(u"TR_OrdiniGiacenze"_s);
    // Availability in exact decimals, before the columns not asked for are cleared.
    corsa.Esegui(u"UPDATE TR_Giacenze SET Disponibile = (%1 + %2 + %3 - %4 - %5) / 1000000.0"_s.arg(
        SqlMilionesimi(u"Produzione"_s), SqlMilionesimi(u"Stock"_s), SqlMilionesimi(u"Campionario"_s),
        SqlMilionesimi(u"OrdiniProd"_s), SqlMilionesimi(u"OrdiniCamp"_s)));
    const std::pair<bool, const char*> colonne[] = {{s.produzione, "Produzione"},
                                                    {s.campionario, "Campionario"},
                                                    {s.stock, "Stock"},
                                                    {s.ordiniProduzione, "OrdiniProd"},
                                                    {s.ordiniCampionario, "OrdiniCamp"}};
    for (const auto& [tenuta, nome] : colonne)
        if (!tenuta) corsa.Esegui(u"UPDATE TR_Giacenze SET %1 = 0"_s.arg(QLatin1String(nome)));
    if (s.disponibilita == 1) corsa.Esegui(u"DELETE FROM TR_Giacenze WHERE Disponibile < 0"_s);
    if (s.disponibilita == 2) corsa.Esegui(u"DELETE FROM TR_Giacenze WHERE Disponibile > 0"_s);
    corsa.Esegui(u"DELETE FROM TR_Giacenze WHERE Produzione = 0 AND Stock = 0 AND Campionario = 0 AND "
                 "OrdiniProd = 0 AND OrdiniCamp = 0"_s);
    if (s.layout == u"DESCRIZIONE"_s)
        corsa.EseguiSuOrigine(u"UPDATE TR_Giacenze SET Articolo = (SELECT a.Descrizione FROM src.Articoli a WHERE "
                              "a.articolo = trim(TR_Giacenze.Articolo)) WHERE EXISTS (SELECT 1 FROM src.Articoli a "
                              "WHERE a.articolo = trim(TR_Giacenze.Articolo))"_s);

}

}  // namespace

void ElaboraGiacenze(const SceltaGiacenze& s) {
    CorsaReport corsa(u"ElaboraGiacenze"_s, true);
    const Sorgente& origine = corsa.Origine();
    // A consultation copy holds no stock: the stock of the live company database stands against
    // the orders of the copy. The live table is only read; the order columns start at 0 here.
    const QString stock =
        origine.consultazione ? platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()))
                              : origine.percorso;
    const bool conStock = corsa.EseguiDa(stock,
                   u"SELECT g.articolo || Space$(max(0, 30 - length(trim(g.articolo)))) AS Articolo, g.colore AS Colore, "
                   "g.[1sc_mag_mt] AS Produzione, g.[2sc_mt] AS Stock, g.campionario_mt AS Campionario, "
                   "CAST(0 AS REAL) AS OrdiniProd, CAST(0 AS REAL) AS OrdiniCamp, CAST(0 AS REAL) AS Disponibile "
                   "INTO TR_Giacenze FROM src.giacenze g"_s);
    // No stock table: nothing to sum the orders into, so the report comes out empty; the table is
    // made without rows so that the template still shows its title.
    if (!conStock) {
        corsa.Esegui(u"SELECT Space$(30) AS Articolo, Space$(12) AS Colore, CAST(0 AS REAL) AS Produzione, "
                     "CAST(0 AS REAL) AS Stock, CAST(0 AS REAL) AS Campionario, CAST(0 AS REAL) AS OrdiniProd, "
                     "CAST(0 AS REAL) AS OrdiniCamp, CAST(0 AS REAL) AS Disponibile INTO TR_Giacenze"_s) &&
            corsa.Esegui(u"DELETE FROM TR_Giacenze"_s);
    } else {
        SommaOrdini(corsa, s);
    }

    static const char* const kDisponibilita[] = {"Tutte", "Positive", "Negative"};
    ModuloReport::Titolo t;
    t.Titolo = u"Giacenze"_s;
    t.Sottotitolo = u"Disponibilita' : %1 "_s.arg(QLatin1String(kDisponibilita[qBound(0, s.disponibilita, 2)]));
    t.Manifestazione = corsa.TestoManifestazione();
    t.Nota1 = u" "_s;
    t.Nota2 = u" "_s;
    corsa.Titolo(t);
    corsa.Mostra(u"GIACEN.rpt"_s, u"Giacenze"_s);
}

}  // namespace Modulo_Cons

namespace Modulo_Cons {

void StampaListaPerClasse(const QString& classe) {
    CorsaReport corsa(u"StampaListaPerClasse"_s, true);
    Condizioni c;
    if (!corsa.Origine().consultazione) c.Aggiungi(u"t.Manifestazione = ?"_s, {corsa.Origine().fiera});
    if (!classe.trimmed().isEmpty()) c.Aggiungi(u"t.Classificazione = ?"_s, {classe});
    corsa.EseguiSuOrigine(u"SELECT t.Serie AS Serie, t.Numero AS Numero, c.ragione_sociale1 AS Cliente, "
                          "a.nominativo AS Agente, t.Classificazione AS Classificazione INTO TR_ListaPerClasse "
                          "FROM src.TestateOrdiniFiera t INNER JOIN src.Clienti c ON c.cliente = t.CodiceCliente "
                          "LEFT JOIN src.Agenti a ON t.CodiceAgente = a.agente"_s +
                              c.Where(),
                          c.parametri);
    ModuloReport::Titolo t;
    t.Titolo = u"Lista Ordini per Classe"_s;
    t.Sottotitolo = classe.trimmed().isEmpty() ? u" "_s : u"Ordini con Classe : "_s + classe.trimmed() + u" "_s;
    t.Manifestazione = corsa.TestoManifestazione();
    t.Nota1 = u" "_s;
    t.Nota2 = u" "_s;
    if (corsa.Lavoro().isOpen()) ModuloReport::PreparaTitolo(corsa.Lavoro(), ModuloReport::CreaTitoloConIntestazioni, t);
    corsa.Mostra(u"classe.rpt"_s, u"Lista per Classe"_s);
}

}  // namespace Modulo_Cons
