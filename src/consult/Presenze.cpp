/*
 * Prepares the presence reports by nation and by agent, and the list of articles that were not
 * ordered. Each function opens a CorsaReport, fills a TR_ table from the source, sets the titles
 * and then shows the report that reads the table. The SQL is put together from shared fragments
 * that agree on their aliases: t for order headings, r for order lines, c for customers and a for
 * agents, so a new query has to use the same ones. The presence reports stop with a message and
 * return false when their table is empty. PresenzeAgenteSintetica alone adds up its order lines in
 * C++ instead of SQL.
 */
#include "consult/Presenze.h"

#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "consult/Globals.h"
#include "consult/Modulo_Cons.h"
#include "consult/ReportConsultazione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/Mastri.h"
#include "model/ModuleMainParametri.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Modulo_Cons {

// Cuts dates written as year, month and day: "20240315" becomes 15/03/2024. A start alone gives
// "Presenze del 15/03/2024"; with an end of "20240318" it gives "Presenze dal 15/03/2024 al
// 18/03/2024". An end alone gives " al 18/03/2024", and no date at all gives a single space, not
// an empty text.
QString SottotitoloDate(const QString& dataDa, const QString& dataA) {
    const auto giorno = [](const QString& d) { return d.mid(6, 2) + u"/"_s + d.mid(4, 2) + u"/"_s + d.left(4); };
    QString testo = u" "_s;
    if (!dataDa.trimmed().isEmpty())
        testo = dataA.trimmed().isEmpty() ? u"Presenze del "_s + giorno(dataDa.trimmed())
                                          : u"Presenze dal "_s + giorno(dataDa.trimmed()) + u" "_s;
    if (!dataA.trimmed().isEmpty()) testo += u"al "_s + giorno(dataA.trimmed());
    return testo;
}

namespace {

const QString kNessunOrdine = u"Nessun Ordine da Elaborare !!"_s;

// Tells CondizioniOrdini whether the key of the filters is a nation or an agent.
enum class Chiave { Nazione, Agente };

// The agent row an order (or a carded customer) meets: its whole code, or "@@" and its agent part.
QString AgenteDi(const QString& campo) {
    // Returns an SQL expression, not a code. With type 3 an order coded "XY123" meets the agent
    // row "@@123", so orders that differ only in their first two characters share one agent.
    return gTipoAgentiPresenze == 3 ? u"'@@' || substr(%1, 3, 3)"_s.arg(campo) : campo;
}

// Also an SQL expression. The coalesce calls are needed because joining a null to a text gives
// null and would lose the whole name; rtrim removes the joining space when the second part is
// empty.
QString NomeCliente(bool soloRagione1) {
    return soloRagione1 ? u"c.ragione_sociale1"_s
                        : u"rtrim(trim(coalesce(c.ragione_sociale1, '')) || ' ' || trim(coalesce(c.ragione_sociale2, '')))"_s;
}

// The order conditions of the presences, in their order; every value bound.
// `righe`: the order lines are read too, and the fair is looked up by theirs (the index's first key).
Condizioni CondizioniOrdini(const Sorgente& s, const FiltriPresenze& f, Chiave chiave, bool righe = false) {
    // A blank filter adds no condition. The texts use the aliases t, c and, when `righe` is set,
    // r, so the query that receives them must define these.
    Condizioni c;
    // In a consultation copy no fair condition is set, so the orders of all the fairs it holds
    // count.
    if (!s.consultazione) c.Aggiungi(righe ? u"r.Manifestazione = ?"_s : u"t.Manifestazione = ?"_s, {s.fiera});
    if (f.soloNuoviClienti) c.Aggiungi(u"JetLike(c.sotconto, 'n*')"_s);
    if (!f.chiave.trimmed().isEmpty()) {
        // With type 3 the key is the three-character agent part: "123" takes each order whose
        // agent code has 123 in positions three to five. Otherwise the whole agent code must
        // match.
        if (chiave == Chiave::Nazione)
            c.Aggiungi(u"c.nazione = ?"_s, {f.chiave});
        else if (gTipoAgentiPresenze == 3)
            c.Aggiungi(u"substr(t.CodiceAgente, 3, 3) = ?"_s, {f.chiave.trimmed()});
        else
            c.Aggiungi(u"t.CodiceAgente = ?"_s, {f.chiave.trimmed()});
    }
    if (!f.linea.trimmed().isEmpty()) c.Aggiungi(u"t.Linea = ?"_s, {f.linea.trimmed()});
    // Both bounds are included, so the same day given twice keeps the orders of that day.
    if (!f.dataDa.trimmed().isEmpty()) c.Aggiungi(u"t.Data >= ?"_s, {f.dataDa.trimmed()});
    if (!f.dataA.trimmed().isEmpty()) c.Aggiungi(u"t.Data <= ?"_s, {f.dataA.trimmed()});
    return c;
}

// The inner join leaves out orders whose customer has no row in Clienti.
const QString kDaTestata =
    u" FROM src.TestateOrdiniFiera t INNER JOIN src.Clienti c ON t.CodiceCliente = c.cliente"_s;
// Lines meet their heading on number, series and fair together, since a number alone does not
// identify an order.
const QString kDaRighe =
    u" FROM src.RigheOrdiniFiera r INNER JOIN src.TestateOrdiniFiera t ON r.Numero = t.Numero AND r.Serie = t.Serie "
    "AND r.Manifestazione = t.Manifestazione INNER JOIN src.Clienti c ON t.CodiceCliente = c.cliente"_s;

// A left join, so that an order without a known agent stays in the report; its missing name
// becomes "Senza Agente" later.
QString JoinAgenti() {
    return u" LEFT JOIN src.Agenti a ON a.agente = "_s + AgenteDi(u"t.CodiceAgente"_s);
}

// The fix-ups every presence row takes: no agent name, no nation.
void SenzaAgenteNazione(CorsaReport& corsa, const QString& tabella) {
    corsa.Esegui(u"UPDATE %1 SET nominativo = 'Senza Agente' WHERE nominativo IS NULL OR trim(nominativo) = ''"_s.arg(tabella));
    corsa.Esegui(u"UPDATE %1 SET nazione = 'Senza Nazione' WHERE nazione IS NULL OR trim(nazione) = ''"_s.arg(tabella));
}

// The detail's columns as the fix-ups leave them: no agent name, no nation, yards in metres.
const QString kNominativo =
    u"(CASE WHEN trim(coalesce(a.nominativo, '')) = '' THEN 'Senza Agente' ELSE a.nominativo END)"_s;
const QString kNazione = u"(CASE WHEN trim(coalesce(c.nazione, '')) = '' THEN 'Senza Nazione' ELSE c.nazione END)"_s;
// The conversion fragment works in millionths, hence the division: 1500000 becomes 1.5. The binary
// comparison matches "YD" exactly, so "yd" keeps its unit and quantity. The columns must stay
// named Um and Qta.
QString UmQta() {
    return u"CASE WHEN r.Um = 'YD' COLLATE BINARY THEN 'MT' ELSE r.Um END AS Um, CASE WHEN r.Um = 'YD' COLLATE BINARY "
           "THEN (%1) / 1000000.0 ELSE r.Qta END AS Qta"_s.arg(SqlYardeInMetriMilionesimi(u"r.Qta"_s));
}

// True means that the table is empty and the user has been told; each caller then returns false
// before any title is set or report shown.
bool NessunaRiga(CorsaReport& corsa, const QString& tabella) {
    if (corsa.Righe(tabella) > 0) return false;
    corsa.Puntatore(false);
    Msg::Messaggio(kNessunOrdine, platform::vbSystemModal);
    return true;
}

// Nota1 carries the page-break choice as S or N. Nota2 is set only when a text is given and
// otherwise keeps its default.
bool Titolo(CorsaReport& corsa, const QString& titolo, const FiltriPresenze& f, const QString& nota2 = QString()) {
    ModuloReport::Titolo t;
    t.Titolo = titolo;
    t.Sottotitolo = SottotitoloDate(f.dataDa, f.dataA);
    t.Manifestazione = corsa.TestoManifestazione();
    t.Nota1 = f.saltoPagina ? u"S"_s : u"N"_s;
    if (!nota2.isEmpty()) t.Nota2 = nota2;
    return corsa.Titolo(t);
}

// An unknown company gives an empty name, which matches none of the prefixes tested by the caller.
QString NomeAzienda() {
    const auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    return azienda ? azienda->ragioneSociale.toUpper() : QString();
}

}  // namespace

// Writes one row for each combination of account, nation, agent and customer name, however many
// orders lie behind it, because the query groups by all its columns. DMastro starts as the account
// code followed by thirty spaces, which is why the updates below trim it before comparing.
// `riepilogo` changes only the title and the report shown, not the rows.
bool PresenzeNazioneSintetica(const FiltriPresenze& f, bool riepilogo) {
    CorsaReport corsa(u"PresenzeNazioneSintetica"_s, false);
    const QString nome = NomeCliente(false);
    Condizioni c = CondizioniOrdini(corsa.Origine(), f, Chiave::Nazione);
    corsa.EseguiSuOrigine(u"SELECT c.mastro || Space$(30) AS DMastro, c.nazione AS nazione, a.nominativo AS nominativo, "_s +
                              nome + u" AS ragione_sociale1 INTO TR_PresenzeNazSint"_s + kDaTestata + JoinAgenti() +
                              c.Where() + u" GROUP BY c.mastro || Space$(30), c.nazione, a.nominativo, "_s + nome,
                          c.parametri);
    if (NessunaRiga(corsa, u"TR_PresenzeNazSint"_s)) return false;
    SenzaAgenteNazione(corsa, u"TR_PresenzeNazSint"_s);
    // The ledger accounts of the company in the active fair: the first of a code names its rows.
    if (const auto fiera = model::FieraAttiva()) ModuleMain::CaricaMastri(fiera->codice, gAziendaCorrente);
    if (gMastri) {
        // The collection counts from 1. A row with account "10" becomes "Totale " plus the
        // description of that account; a row whose code is not found keeps the code.
        for (int i = 1; i <= gMastri->Count(); ++i) {
            const auto m = gMastri->Item(i);
            corsa.Esegui(u"UPDATE TR_PresenzeNazSint SET DMastro = ? WHERE trim(DMastro) = ? COLLATE BINARY"_s,
                         {u"Totale "_s + m->descrizione, m->codice.trimmed()});
        }
    }
    Titolo(corsa, riepilogo ? u"Riepilogo Presenze Per Nazione"_s : u"Presenze Per Nazione"_s, f);
    corsa.Mostra(riepilogo ? u"presenzenazioneriep.rpt"_s : u"presenzenazionesint.rpt"_s,
                 u"Presenze per Nazione Sintetica"_s);
    return true;
}

// Writes one row for each order line, without grouping. Chiave joins account and nation so that
// the same nation under two accounts forms two groups, while Gruppo holds the nation alone. A line
// whose article is missing from Articoli is left out by the inner join.
bool PresenzeNazioneAnalitica(const FiltriPresenze& f) {
    CorsaReport corsa(u"PresenzeNazioneAnalitica"_s, true);
    Condizioni c = CondizioniOrdini(corsa.Origine(), f, Chiave::Nazione, true);
    // The row fix-ups are made as the rows are written: one pass over the order lines.
    corsa.EseguiSuOrigine(u"SELECT trim(coalesce(c.mastro, '')) || trim(%1) AS Chiave, trim(%1) AS Gruppo, "
                          "c.mastro AS mastro, %1 AS nazione, %2 AS nominativo, "_s.arg(kNazione, kNominativo) +
                              NomeCliente(false) +
                              u" AS ragione_sociale1, r.Articolo AS Articolo, ar.descrizione AS descrizione, "
                              "r.Colore AS Colore, "_s +
                              UmQta() + u", r.Serie || trim(CStr(r.Numero)) AS Ordine INTO TR_PresenzeNazDett"_s +
                              kDaRighe + JoinAgenti() + u" INNER JOIN src.Articoli ar ON r.Articolo = ar.articolo"_s +
                              c.Where(),
                          c.parametri);
    if (NessunaRiga(corsa, u"TR_PresenzeNazDett"_s)) return false;
    Titolo(corsa, u"Presenze Per Nazione"_s, f);
    corsa.Mostra(u"presenzenazionedett.rpt"_s, u"Presenze per Nazione Analitica"_s);
    return true;
}

// Fills the same table as the nation detail, but here Chiave and Gruppo both hold the agent's
// name. Telephone and contact get their "Tel. " and "Att. " prefixes only when they are not blank,
// so the report prints no lone label.
bool PresenzeAgenteAnalitica(const FiltriPresenze& f, const QString& layoutArticolo) {
    CorsaReport corsa(u"PresenzeAgenteAnalitica"_s, true);
    Condizioni c = CondizioniOrdini(corsa.Origine(), f, Chiave::Agente, true);
    // Exactly "CODICE" prints the article code; any other value prints the description. The column
    // not chosen is written as an empty text, so the table has the same columns either way.
    const bool codice = layoutArticolo == u"CODICE"_s;
    corsa.EseguiSuOrigine(
        u"SELECT trim(%1) AS Chiave, trim(%1) AS Gruppo, c.mastro AS mastro, %2 AS nazione, %1 AS nominativo, "_s.arg(
            kNominativo, kNazione) +
            NomeCliente(false) +
            u" AS ragione_sociale1, CASE WHEN trim(coalesce(c.Telefono, '')) <> '' THEN 'Tel. ' || trim(c.Telefono) "
            "ELSE c.Telefono END AS Telefono, CASE WHEN trim(coalesce(t.Attenzione1, '')) <> '' THEN 'Att. ' || "
            "trim(t.Attenzione1) ELSE t.Attenzione1 END AS Attenzione, %1 AS Articolo, %2 AS descrizione, "
            "r.Colore AS Colore, "_s.arg(codice ? u"r.Articolo"_s : u"''"_s, codice ? u"''"_s : u"ar.descrizione"_s) +
            UmQta() + u", r.Serie || trim(CStr(r.Numero)) AS Ordine INTO TR_PresenzeNazDett"_s + kDaRighe +
            JoinAgenti() + u" INNER JOIN src.Articoli ar ON r.Articolo = ar.articolo"_s + c.Where(),
        c.parametri);
    if (NessunaRiga(corsa, u"TR_PresenzeNazDett"_s)) return false;
    Titolo(corsa, u"Presenze Per Agente"_s, f);
    corsa.Mostra(u"presenzeagentedett.rpt"_s, u"Presenze per Agente Analitica"_s);
    return true;
}

// Lists each customer once under its agent, with colour cards and metres added up. The rows come
// from two passes: the order lines, added up here, and for some companies the carded customers
// without orders. The emptiness check comes after both, so a list of carded customers alone is
// still printed.
bool PresenzeAgenteSintetica(const FiltriPresenze& f) {
    CorsaReport corsa(u"PresenzeAgenteSintetica"_s, true);
    const QString azienda = NomeAzienda();
    // The start of the company name turns on two special cases: one company has the customer's
    // activity written into tipoInvito, and both have the carded customers added.
    const bool greldano = azienda.left(8).trimmed() == u"GRELDANO"_s;
    const bool duve = azienda.left(4) == u"DUVE"_s;
    // The table is created from a model row whose values set the column types, a whole number for
    // TCC and a real one for MT; the next statement removes that row.
    corsa.Esegui(u"SELECT Space$(30) AS Agente, Space$(30) AS Cliente, Space$(30) AS Localita, Space$(10) AS tipoInvito, "
                 "Space$(10) AS nonVisto, 1000 AS TCC, CAST(1000 AS REAL) AS MT, Space$(20) AS YD "
                 "INTO TR_PresenzeAgenteSint"_s);
    corsa.Esegui(u"DELETE FROM  TR_PresenzeAgenteSint"_s);

    // The order lines in the order of agent name, customer name and town, read once: a customer is
    // written as soon as the next one begins. The colour cards are brought to the nearest whole
    // number at every addition (halves to the even one); the metres are summed exactly.
    Condizioni c = CondizioniOrdini(corsa.Origine(), f, Chiave::Agente, true);
    // The second part of the name is used only with agent type 3.
    const QString nome = NomeCliente(gTipoAgentiPresenze != 3);
    // The key's values as read (a missing one stays missing) and compared trimmed, missing as empty.
    struct Cliente {
        QVariant agente, nome, localita;
        QString attivita;
        int tcc = 0;
        // Millionths held as whole numbers keep the sum free of binary fractions: 0.1 and 0.2 are
        // added as 100000 and 200000 and give exactly 300000. The division back to metres happens
        // once, when the row is written.
        qint64 milionesimi = 0;
        // The activity is not compared: a customer keeps the one read with its first line.
        bool Stesso(const Cliente& altro) const {
            const auto uguale = [](const QVariant& a, const QVariant& b) {
                return dao::text(a).trimmed() == dao::text(b).trimmed();
            };
            return uguale(agente, altro.agente) && uguale(nome, altro.nome) && uguale(localita, altro.localita);
        }
    };
    // Writes a finished customer. nonVisto is a space here and "Z" for the carded customers added
    // later, which tells the two kinds apart.
    const auto scrivi = [&](const Cliente& k) {
        corsa.Esegui(
            u"INSERT INTO TR_PresenzeAgenteSint (Agente, Cliente, Localita, tipoInvito, nonVisto, TCC, MT, YD) "
            "VALUES (?, ?, ?, ?, ' ', ?, ?, ' ')"_s,
            {dao::text(k.agente).trimmed().isEmpty() ? QVariant(u"Senza Agente"_s) : k.agente, k.nome, k.localita,
             greldano ? k.attivita : u" "_s, k.tcc, double(k.milionesimi) / 1e6});
    };
    try {
        dao::Database origine = dao::Database::open(corsa.Origine().percorso, dao::OpenOptions{true, false});
        // The sort is what makes the single pass work: only neighbouring lines are added together,
        // so in another order a customer could be written several times. Fair, series, number and
        // line fix the sequence within a customer, which matters because the colour cards are
        // rounded at each addition.
        dao::Recordset righe = origine.openRecordset(
            u"SELECT a.nominativo AS nominativo, %1 AS ragione_sociale1, c.localita AS localita, c.attivita AS attivita, "
            "r.Colore AS Colore, r.Um AS Um, r.Qta AS Qta FROM TestateOrdiniFiera t INNER JOIN Clienti c ON "
            "t.CodiceCliente = c.cliente INNER JOIN RigheOrdiniFiera r ON r.Numero = t.Numero AND r.Serie = t.Serie AND "
            "r.Manifestazione = t.Manifestazione LEFT JOIN Agenti a ON a.agente = %2%3 ORDER BY a.nominativo COLLATE JET, "
            "(trim(coalesce(c.ragione_sociale1, '')) || ' ' || trim(coalesce(c.ragione_sociale2, ''))) COLLATE JET, "
            "c.localita COLLATE JET, t.Manifestazione, t.Serie, t.Numero, r.Riga"_s.arg(nome, AgenteDi(u"t.CodiceAgente"_s),
                                                                                   c.Where()),
            c.parametri, dao::RecordsetType::Snapshot);
        std::optional<Cliente> corrente;
        // One transaction holds all the inserts of this pass, so an error leaves none of its
        // customers in the table instead of a part of them.
        corsa.Lavoro().beginTrans();
        for (; !righe.eof(); righe.moveNext()) {
            const Cliente chiave{righe.value(0), righe.value(1), righe.value(2), dao::text(righe.value(3)).trimmed()};
            // The finished customer is written before the new key replaces it, since the
            // replacement also sets both totals back to zero.
            if (corrente && !corrente->Stesso(chiave)) scrivi(*corrente);
            if (!corrente || !corrente->Stesso(chiave)) corrente = chiave;
            const QVariant qta = righe.value(6);
            // A missing quantity adds nothing, but the customer has already been taken up and will
            // still be listed.
            if (dao::isNull(qta)) continue;
            const QString um = dao::text(righe.value(5)).trimmed();
            // The colour is tested before the unit, so a colour-card line never counts as metres.
            if (dao::text(righe.value(4)).trimmed() == u"T+CC"_s) {
                try {
                    // Halves go to the even number, so the order of the additions can change the
                    // total: 0.5, 1 and 0.5 give 0, 1 and then 2, while 0.5, 0.5 and 1 give 0, 0
                    // and 1. A sum too large for the type is dropped and the previous total stays.
                    corrente->tcc = vb::CLng(double(corrente->tcc) + qta.toDouble());
                } catch (const std::overflow_error&) {
                }
            } else if (um == u"YD"_s) {
                // Yards are converted and brought to the nearest millionth of a metre line by
                // line, before they are added.
                corrente->milionesimi += std::llround(ConvertiYardeInMetri(qta.toDouble()) * 1e6);
            } else if (um == u"MT"_s || um == u"KG"_s) {
                // Kilograms and metres go into the same total; the unit printed for it is chosen
                // with the title at the end.
                corrente->milionesimi += std::llround(qta.toDouble() * 1e6);
            }
        }
        // A customer of pieces alone is listed wherever it falls, the last one too.
        if (corrente) scrivi(*corrente);
        corsa.Lavoro().commitTrans();
    } catch (const dao::Error& e) {
        frame::Log(u"Modulo_Cons"_s, u"PresenzeAgenteSintetica"_s, e.description());
        // The table itself was created before the transaction and survives the rollback, so the
        // steps below can still use it.
        if (corsa.Lavoro().isOpen() && corsa.Lavoro().inTransaction()) corsa.Lavoro().rollback();
    }

    // The customers carded at the active fair who ordered nothing since, whatever the dates.
    if ((greldano || duve) && f.linea.trimmed().isEmpty()) {
        // Reached only without a line filter, because the query on the cards has no condition on
        // the line. With no active fair the code compared is 0.
        const auto attiva = model::FieraAttiva();
        Condizioni k;
        k.Aggiungi(u"cs.cntOrdini = 0"_s);
        k.Aggiungi(u"cs.Manifestazione = ?"_s, {QString::number(attiva ? attiva->codice : 0)});
        k.Aggiungi(u"cs.Azienda = ?"_s, {gAziendaCorrente.trimmed()});
        if (!f.chiave.trimmed().isEmpty()) {
            // The condition is on the agent row found by the join, so a key also leaves out cards
            // whose agent is unknown. With type 3 a card meets the row "@@123", and its characters
            // three to five are again the key "123".
            if (gTipoAgentiPresenze == 3)
                k.Aggiungi(u"substr(a.Agente, 3, 3) = ?"_s, {f.chiave.trimmed()});
            else
                k.Aggiungi(u"a.Agente = ?"_s, {f.chiave.trimmed()});
        }
        if (f.soloNuoviClienti) k.Aggiungi(u"JetLike(cs.sotConto, 'n*')"_s);
        corsa.EseguiSuOrigine(
            u"INSERT INTO TR_PresenzeAgenteSint (Agente, Cliente, Localita, tipoInvito, nonVisto, TCC, MT, YD) "
            "SELECT CASE WHEN trim(coalesce(a.Agente, '')) <> '' THEN trim(coalesce(a.Nominativo, '')) "
            "ELSE 'Senza Agente' END, trim(coalesce(cs.RagioneSociale1, '')), trim(coalesce(cs.Localita, '')), %1, "
            "'Z', 0, 0, ' ' FROM src.clientiSchedati cs LEFT JOIN src.Agenti a ON a.agente = %2"_s
                    .arg(greldano ? u"trim(coalesce(cs.Attivita, ''))"_s : u"' '"_s, AgenteDi(u"cs.Agente"_s)) +
                k.Where(),
            k.parametri);
    }
    if (NessunaRiga(corsa, u"TR_PresenzeAgenteSint"_s)) return false;
    const auto a = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    // Nota2 gives the unit of the quantity column: KG for a company of type 1, MT for the others,
    // an unknown company included.
    Titolo(corsa, u"Presenze Per Agente"_s, f, a && a->Tipologia == 1 ? u"KG"_s : u"MT"_s);
    corsa.Mostra(u"presenzeperagentesint.rpt"_s, u"Presenze per Agente Sintetica"_s);
    return true;
}

// Prints the articles on the price lists of the relevant collections that appear in no order line.
// Listed and ordered articles first go into two helper tables, and the result is their difference.
// With A, B and C on the lists and B ordered, the report shows A and C.
void StampaArticoliNonScelti(const QString& linea) {
    CorsaReport corsa(u"StampaArticoliNonScelti"_s, true);
    // The collections: of the chosen fairs with a consultation copy; else of the company's entries
    // in the active fair, of the line's entries (all of them) when a line is given.
    QStringList collezioni;
    const auto attiva = model::FieraAttiva();
    if (corsa.Origine().consultazione) {
        // Picks the codes out of a text of quoted values, where a doubled quote stands for one
        // inside the code: 'A1','B''2' gives A1 and B'2. Once extracted they can be bound as
        // parameters.
        static const QRegularExpression codice(u"'((?:[^']|'')*)'"_s);
        for (auto it = codice.globalMatch(gCollezioniSelezionate); it.hasNext();)
            collezioni << it.next().captured(1).replace(u"''"_s, u"'"_s).trimmed();
    } else if (attiva) {
        for (const auto& voce : attiva->AziendeManifestazione()) {
            if (voce->codice.trimmed() != gAziendaCorrente.trimmed()) continue;
            // An entry of another line is passed over. The line is compared as it stands, without
            // trimming, unlike the company code above.
            if (!linea.trimmed().isEmpty() && voce->linea != linea) continue;
            collezioni << voce->collezione.trimmed();
        }
    }
    // One placeholder is written for each collection, in step with its value: two collections give
    // "?, ?" and two bound values.
    QStringList segni;
    QVariantList valori;
    for (const QString& c : collezioni) {
        segni << u"?"_s;
        valori << c;
    }
    // The heading of a price list is matched on unit, currency, grouping and code together, and
    // DISTINCT removes the repeats that the joins can bring.
    corsa.EseguiSuOrigine(
        u"SELECT DISTINCT l.serial AS serial, ar.articolo AS articolo, ar.descrizione AS descrizione, "
        "l.cod_list AS cod_list INTO TR_articoli FROM src.articoli_in_listino l "
        "INNER JOIN src.articoli ar ON l.serial = ar.serial INNER JOIN src.testata_listini h ON l.um = h.um "
        "AND l.divisa = h.divisa AND l.raggr = h.raggr AND l.cod_list = h.cod_list WHERE l.cod_list IN ("_s +
            segni.join(u", "_s) + u")"_s,
        valori);
    // As with the presences, a consultation copy is read whole and the live database for one fair
    // only.
    if (corsa.Origine().consultazione)
        corsa.EseguiSuOrigine(u"SELECT DISTINCT Articolo INTO TR_articoli_ord FROM src.RigheOrdiniFiera"_s);
    else
        corsa.EseguiSuOrigine(
            u"SELECT DISTINCT Articolo INTO TR_articoli_ord FROM src.RigheOrdiniFiera WHERE Manifestazione = ?"_s,
            {corsa.Origine().fiera});
    // The join below looks up each listed article here, so the index spares a full reading of the
    // table for each one.
    corsa.Esegui(u"CREATE INDEX Articolo ON TR_articoli_ord (Articolo)"_s);
    // The left join keeps the listed articles without a match, and the test for null then selects
    // exactly those. An inner join would give the opposite list.
    corsa.Esegui(u"SELECT DISTINCT a.articolo AS articolo, a.descrizione AS descrizione, a.cod_list AS cod_list "
                 "INTO TR_ArticoliNonScelti FROM TR_articoli a LEFT JOIN TR_articoli_ord o ON a.articolo = o.Articolo "
                 "WHERE o.Articolo IS NULL"_s);
    // Both helper tables are needed only until the difference is written; the report reads
    // TR_ArticoliNonScelti.
    corsa.Elimina(u"TR_articoli"_s);
    corsa.Elimina(u"TR_articoli_ord"_s);

    ModuloReport::Titolo t;
    t.Titolo = u"Articoli Non Scelti"_s;
    t.Sottotitolo = u" "_s;
    t.Nota1 = u" "_s;
    QString fiere = corsa.TestoManifestazione();
    // Adds the line to the fair text, as in " - Linea 01 " followed by its description, which
    // stays empty when the company or the line is not found.
    if (!linea.isEmpty()) {
        QString descrizione;
        if (const auto a = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed()))
            if (const auto l = a->Linee().Item(linea.trimmed())) descrizione = l->descrizione;
        fiere += u" - "_s + ModuleMain::Traduci(u"Linea"_s).trimmed() + u" "_s + linea + u" "_s + descrizione;
    }
    t.Manifestazione = fiere;
    corsa.Titolo(t);
    corsa.Puntatore(false);
    // No check for rows comes first, so the report opens even when no article is left over.
    corsa.Mostra(u"NonScelti.rpt"_s, u"Articoli Non Scelti"_s);
}

}  // namespace Modulo_Cons
