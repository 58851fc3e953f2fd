/*
 * Ranks the ordered articles, by quantity within a group or by customers, and shows the result as
 * a report. The entry points pack the panel's choices into a SceltaHit; Mostra creates a work
 * database and has one of the two builders fill it. A builder reads the source under the alias
 * src, extracts order rows through Estrazione, passes them by way of TR_Hit_App and TR_HIT_W to
 * TR_HIT, and writes the title last. Failing statements are logged and become false, and a builder
 * whose extraction fails answers an empty template name, which Mostra replaces.
 */
#include "consult/HitParade.h"

#include "base/Globals.h"
#include "base/Msg.h"
#include "base/CursoreOccupato.h"
#include "consult/Modulo_Cons.h"
#include "consult/ReportConsultazione.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace Modulo_Cons {

namespace {

const QString kModulo = u"Modulo_Cons"_s;
// The SQL texts below write src. literally, so this alias and those texts have to change together.
const QString kAlias = u"src"_s;

// Clears what an earlier run may have left in the same work database, since the make-table
// statements create these tables anew. The hasTable test keeps the first run, with nothing to
// drop, from failing.
void Elimina(dao::Database& db, const QStringList& tabelle) {
    for (const QString& t : tabelle)
        if (db.hasTable(t)) db.execute(u"DROP TABLE "_s + t);
}

// Each statement of a report runs on its own: a failing one is logged and the next one runs.
bool Esegui(dao::Database& db, const QString& sql, const QVariantList& params = {}) {
    try {
        EseguiSQL(db, sql, params);
        return true;
    } catch (const dao::Error& e) {
        frame::Log(kModulo, u"HitParade"_s, e.description());
        return false;
    }
}
// Like Esegui, but the statement can also read the database at sorgente under the alias src. The
// false it returns on failure is what the callers use to stop an extraction.
bool EseguiDa(dao::Database& db, const QString& sorgente, const QString& sql, const QVariantList& params = {}) {
    try {
        EseguiSQL(db, kAlias, sorgente, sql, params);
        return true;
    } catch (const dao::Error& e) {
        frame::Log(kModulo, u"HitParade"_s, e.description());
        return false;
    }
}

// SQL text that is true for null, empty and all-blank values. Nz makes the null case a plain true,
// so NOT in front of it also gives a definite answer.
QString Vuota(const QString& colonna) {
    return u"(Trim(Nz(%1, '')) = '')"_s.arg(colonna);
}

// Declared ahead because FiltriOrdini calls it. It appends one value to params when its text holds
// a placeholder and none when it does not, so texts and values stay in step.
QString FiltroUnita(const QString& hit, QVariantList& params);

// The order filters of the panel, bound, the fair of the live database and the unit ranked.
QString FiltriOrdini(const Sorgente& sorgente, const SceltaHit& s, bool perUnita, QVariantList& params) {
    // Each condition is added together with its values, so the placeholders in Where() and the
    // list in parametri keep the same order. They are appended to params, after anything the
    // caller has already put there.
    Condizioni c;
    if (perUnita) {
        QVariantList valori;
        const QString unita = FiltroUnita(s.TipoHit.trimmed(), valori);
        c.Aggiungi(unita, valori);
    }
    if (!sorgente.consultazione) c.Aggiungi(u"r.Manifestazione = ?"_s, {sorgente.fiera});
    if (!s.Linea.trimmed().isEmpty()) c.Aggiungi(u"t.Linea = ?"_s, {s.Linea});
    if (!s.DataOrdine.trimmed().isEmpty()) c.Aggiungi(u"t.Data = ?"_s, {s.DataOrdine});
    if (!s.Collezione.isEmpty()) c.Aggiungi(u"r.L_Collezione = ?"_s, {s.Collezione});
    params << c.parametri;
    return c.Where();
}

// The rows of the colour or unit ranked. Yards stay only for metres: once metres they are never
// added to kilograms or square metres.
QString FiltroUnita(const QString& hit, QVariantList& params) {
    // The choices T+CC and CC select by colour, the rest by unit. FC takes each unit that starts
    // with F, and MT also takes YD, because both are relabelled during extraction;
    // CostruisciHitParade then compares the relabelled unit with the choice once more.
    if (hit == u"T+CC"_s || hit == u"CC"_s) {
        params << hit;
        return u"r.Colore = ?"_s;
    }
    if (hit == u"FC"_s) return u"substr(r.Um, 1, 1) = 'F'"_s;
    if (hit == u"MT"_s) return u"r.Um IN ('MT', 'YD')"_s;
    params << hit;
    return u"r.Um = ?"_s;
}

// A make-table over the source run once: the empty table takes its columns from the source's
// (a sum would need a first row, so the whole grouping would run twice), then the rows go in.
// With `normalizza` yards go in as metres, production yards as production metres and every unit
// of "F" as one, and with `unoPerPezzo` a piece counts one: the values a pass over the rows would
// write, without the pass.
struct Estrazione {
    QString modello;  // the columns as the source defines them
    // The source tables with their joins but without the filters. Those stand only in righe, so
    // the empty table can be made without binding a value.
    QString da;
    QString righe;    // the grouped query of the rows
    // The make-table of the empty table.
    QString Vuota(const QString& tabella) const {
        return u"SELECT "_s + modello + u" INTO "_s + tabella + u" FROM "_s + da + u" WHERE 0 = 1"_s;
    }
};
// Turns one column list into two queries by replacing its markers: plain source columns for the
// empty table, sums and counts for the rows. Sharing the list keeps both in the same order, which
// matters because the INSERT names no columns.
Estrazione Estrazioni(const QString& colonne, const QString& da, const QString& dove, const QString& gruppo,
                      bool normalizza, bool unoPerPezzo) {
    // The count marker becomes r.Numero here, so that the column receiving the count is shaped by
    // a source column without running an aggregate.
    const QString modello = QString(colonne)
                                .replace(u"@QTA@"_s, u"r.Qta"_s)
                                .replace(u"@UM@"_s, u"r.Um"_s)
                                .replace(u"@CONTA@"_s, u"r.Numero"_s);
    const QString somma = SommaEsattaSql(u"r.Qta"_s);
    QString qta = somma, um = u"r.Um"_s;
    if (normalizza) {
        // The conversion is applied to the finished sum: lines of 2 and 3 YD are added to 5 and
        // converted once, so no rounding builds up line by line. With unoPerPezzo a whole group of
        // 'N.' rows gives 1, whatever its quantities.
        qta = u"CASE WHEN r.Um IN ('YD', 'PRYD') THEN %1%2 ELSE %3 END"_s.arg(
            YardeInMetriSql(somma), unoPerPezzo ? u" WHEN r.Um = 'N.' THEN 1"_s : QString(), somma);
        // Only the label changes here. The grouping still uses the stored r.Um, so YD and MT lines
        // of one article leave as two rows both marked MT, and are added together by the later
        // ranking.
        um = u"CASE WHEN r.Um = 'YD' THEN 'MT' WHEN r.Um = 'PRYD' THEN 'PRMT' WHEN substr(r.Um, 1, 1) = 'F' THEN 'FC' "
             "ELSE r.Um END"_s;
    }
    const QString righe =
        QString(colonne).replace(u"@QTA@"_s, qta).replace(u"@UM@"_s, um).replace(u"@CONTA@"_s, u"COUNT(r.Colore)"_s);
    return {modello, da, u"SELECT "_s + righe + u" FROM "_s + da + dove + u" GROUP BY "_s + gruppo};
}
// The values go only to the INSERT, since the first statement has no placeholders. If the table
// cannot be made, the && skips the rows and the result is false.
bool Estrai(dao::Database& db, const QString& sorgente, const QString& tabella, const Estrazione& e,
            const QVariantList& params) {
    return EseguiDa(db, sorgente, e.Vuota(tabella)) &&
           EseguiDa(db, sorgente, u"INSERT INTO "_s + tabella + u" "_s + e.righe, params);
}

// Special fabrics: a row whose series names another article's serial number shows both articles.
void EspandiSerie(dao::Database& db, const QString& sorgente, const QString& tabella) {
    // A subquery template: %1 is the table being updated, %2 the expression wanted from the
    // article whose Serial equals the series read as a number. With article AB12, series 57 and an
    // article CD34 of Serial 57, the row becomes AB12/CD34. Its series is then blanked, so the
    // builders do not append it again. The test on b.Serial skips rows without a match; joining a
    // null to them would wipe out their code.
    const QString serie =
        u"(SELECT %2 FROM src.Articoli b WHERE b.Serial = CAST(ROUND(Val(Trim(%1.SerieTipo))) AS INTEGER) LIMIT 1)"_s;
    EseguiDa(db, sorgente,
             u"UPDATE %1 SET Articolo = Trim(Articolo) || '/' || %2, descrizione = Trim(descrizione) || %3, "
             "SerieTipo = ' ' WHERE NOT %4 AND %5 IS NOT NULL"_s.arg(
                 tabella, serie.arg(tabella, u"Trim(b.Articolo)"_s), serie.arg(tabella, u"Trim(Nz(b.Descrizione, ''))"_s),
                 Vuota(u"SerieTipo"_s), serie.arg(tabella, u"b.Serial"_s)));
}

QString Titolo(const AziendaReport& a, const QString& tipoHit) {
    return a.baskilt && tipoHit == u"MQ"_s ? u"Hit Parade CM"_s : u"Hit Parade "_s + tipoHit.trimmed();
}
QString Nota1(const AziendaReport& a, const QString& tipoHit) {
    return a.baskilt && tipoHit == u"MQ"_s ? u"CM"_s : tipoHit.trimmed();
}

// 45 characters: the first text at column 1, the second from column 31.
QString Colonne45(const QString& testo) {
    return (u"ARTICOLO"_s.leftJustified(30, u' ') + testo).leftJustified(45, u' ', true);
}

}  // namespace

// Writes a quantity as text whose alphabetical order follows its size, for a report that sorts on
// text. 12.345 is 12345000 millionths; adding 5000 and dividing by 10000 gives 1235 cents, written
// as 000000000000012, the decimal separator and 35. The zero padding is needed because without it
// 9 would sort after 12.
QString SqlChiaveQuantita(const QString& quantita, bool decrescente) {
    // Cents from the exact millionths the totals are written in, halves away from zero as the
    // picture rounds them. Built by joining: the format's "%0" would read as a placeholder.
    const QString micro = SqlMilionesimi(quantita);
    // The half is added with the sign of the value because integer division cuts towards zero:
    // -12345000 less 5000 gives -1235, the mirror of the positive case.
    const QString cents = u"((("_s + micro + u") + (CASE WHEN ("_s + micro + u") < 0 THEN -5000 ELSE 5000 END)) / 10000)"_s;
    // The separator of the user's locale, as the picture writes it.
    QString separatore(vb::locale().decimal);
    // The separator lands inside a quoted SQL literal that is also a printf format, so both a
    // quote and a percent sign have to be doubled.
    separatore.replace(u'\'', u"''"_s).replace(u'%', u"%%"_s);
    // The sign is written separately from the absolute value. For -5 cents the whole part is 0,
    // and printing the number directly would lose the minus.
    QString chiave = u"(CASE WHEN "_s + cents + u" < 0 THEN '-' ELSE '' END || printf('%015d"_s + separatore +
                     u"%02d', abs("_s + cents + u") / 100, abs("_s + cents + u") % 100))"_s;
    if (decrescente) {
        // Each digit becomes a letter that sorts the other way: 0 is L, 1 is I, 2 is H and so on
        // to 9, which is A. So 12,35 ends in IH,GE, and larger amounts come first in ascending
        // order. Letters are never digits, so a later replace cannot alter an earlier one.
        static const QString lettere = u"LIHGFEDCBA"_s;
        for (int cifra = 0; cifra <= 9; ++cifra)
            chiave = u"replace("_s + chiave + u", '"_s + QString::number(cifra) + u"', '"_s + lettere[cifra] + u"')"_s;
    }
    return chiave;
}

// Names the detail that the ranking sets to the right of the article. When the choice is a colour,
// ARTICOLO/SERIE lines carry the series alone, so the heading leaves the colour out. TipoHit is
// compared as it comes, which is why the callers trim it first.
QString IntestazioneArticolo(const QString& TipoElaborazione, const QString& TipoHit) {
    const bool colore = TipoHit == u"T+CC"_s || TipoHit == u"CC"_s;
    if (TipoElaborazione == u"ARTICOLO/SERIE"_s) return Colonne45(colore ? u"SERIE"_s : u"SERIE/COLORE"_s);
    if (TipoElaborazione == u"ARTICOLO/COLORE"_s || TipoElaborazione == u"CONF_ARTICOLO"_s)
        return Colonne45(u"COLORE"_s);
    return TipoElaborazione.trimmed();
}

// Builds the ranking by group in the given work database. The rows come from the source, are
// labelled with group, sort text and article, and are summed into TR_HIT; group names, quantity
// keys and column alignment are then applied to the ranked rows. The title is written even if the
// extraction fails, and an empty result tells the caller about that failure.
QString CostruisciHitParade(const QString& percorsoLavoro, const SceltaHit& s) {
    if (s.Elaborazione == u"PER CLIENTE"_s) return CostruisciHitParadePerCliente(percorsoLavoro, s);
    const AziendaReport azienda = AziendaCorrenteReport();
    const Sorgente sorgente = SorgenteDati(gAziendaCorrente);
    // With tipologia 3 there is neither a unit filter nor a conversion: rows of each unit keep
    // their stored quantities and are added together.
    const bool confezione = azienda.tipologia == 3;
    // An article key the panel only offers with the customers' grouping reads as the clothing key.
    const QString tipoEl = s.TipoElaborazione == u"ARTICOLO/COLORE"_s ? u"CONF_ARTICOLO"_s : s.TipoElaborazione;
    const QString modello = s.Elaborazione == u"TUTTO"_s ? u"HitParade.rpt"_s : u"HitParade_g.rpt"_s;
    dao::Database db = dao::Database::open(percorsoLavoro);
    Elimina(db, {u"TR_Hit_App"_s, u"TR_HIT_W"_s, u"TR_HIT"_s, u"TR_Titolo"_s});

    const QString pad = azienda.tipologia == 2 ? u" || Space(60)"_s : QString();
    QStringList comp;
    for (int i = 1; i <= 6; ++i) comp << u"a.Perc%1 AS perc%1, a.Comp%1 AS comp%1"_s.arg(i);
    QVariantList params;
    const QString dove = FiltriOrdini(sorgente, s, !confezione, params);
    // One row per order, article, series, colour and unit: the other columns follow from these.
    // The agent's name and the customer's nation go with each row; a ranking that has no use for
    // them leaves their lookups out (each finds one row or none, so the rows stay the same).
    auto estrai = [&](bool nominativo, bool nazione) {
        return Estrazioni(
            u"t.CodiceAgente AS CodiceAgente, t.Classificazione AS Classificazione, %3 AS nominativo, "
            "%4 AS nazione, r.Articolo%1 AS Articolo, r.SerieTipo AS SerieTipo, r.Colore AS Colore, @UM@ AS Um, "
            "@QTA@ AS Qta, a.Descrizione%1 AS descrizione, %2, r.Serie AS Serie, r.Numero AS Numero"_s.arg(
                pad, comp.join(u", "_s), nominativo ? u"g.Nominativo"_s : u"NULL"_s, nazione ? u"c.Nazione"_s : u"NULL"_s),
            u"((((src.TestateOrdiniFiera t INNER JOIN src.RigheOrdiniFiera r ON r.Manifestazione = t.Manifestazione "
            "AND r.Serie = t.Serie AND r.Numero = t.Numero)%1)%2) INNER JOIN src.Articoli a ON a.Articolo = r.Articolo)"_s
                .arg(nominativo ? u" LEFT JOIN src.Agenti g ON g.Agente = t.CodiceAgente"_s : QString(),
                     nazione ? u" LEFT JOIN src.Clienti c ON c.cliente = t.CodiceCliente"_s : QString()),
            dove, u"r.Manifestazione, r.Serie, r.Numero, r.Articolo, r.SerieTipo, r.Colore, r.Um"_s, !confezione,
            !azienda.premanta);
    };
    // The full form defines the columns of TR_Hit_App in both paths. The direct path further down
    // asks for a narrower one, with NULL under the same names.
    const Estrazione estrazione = estrai(true, true);
    // Special fabrics rewrite the order rows before they are ranked: only they are written out
    // first. The others go from the source to the ranking in one statement.
    const bool intermedia = !confezione && azienda.tipologia == 2;
    // Without the intermediate step only the empty table is made: its columns shape the ranking
    // tables below, and a source that cannot be read already shows up here.
    bool estratta = intermedia ? Estrai(db, sorgente.percorso, u"TR_Hit_App"_s, estrazione, params)
                               : EseguiDa(db, sorgente.percorso, estrazione.Vuota(u"TR_Hit_App"_s));
    // Has to run before the ranking, because the rewritten code and description become part of
    // what the rows are grouped by.
    if (estratta && intermedia) EspandiSerie(db, sorgente.percorso, u"TR_Hit_App"_s);
    if (estratta) {
        QString gruppo;
        const QString& el = s.Elaborazione;
        // The agent code is split by position: 01234 gives zone 01 and agent 234. Blanks fill
        // these groups out towards 30 characters. When no grouping is chosen, the article itself
        // is the group.
        if (el == u"PER NAZIONE"_s)
            gruppo = u"nazione || Space(max(0, 30 - length(Trim(nazione))))"_s;
        else if (el == u"PER ZONA"_s)
            gruppo = u"substr(CodiceAgente, 1, 2) || Space(28)"_s;
        else if (el == u"PER AGENTE"_s)
            gruppo = u"substr(CodiceAgente, 3, 3) || Space(27)"_s;
        else if (el == u"PER ZONA/AGENTE"_s)
            gruppo = u"CodiceAgente || Space(25)"_s;
        else if (el == u"PER CLASSE"_s)
            gruppo = u"Classificazione || Space(max(0, 30 - length(Trim(Classificazione))))"_s;
        else
            gruppo = u"('' || Articolo)"_s;
        // True when the key adds series or colour to the article. It decides the sort text, the
        // trimming and the final alignment, so those parts have to agree on it.
        const bool conSerie = tipoEl != u"ARTICOLO"_s;
        const bool descrizione = s.Layout == u"DESCRIZIONE"_s;
        const QString suffissoSerie =
            u"(CASE WHEN %1 THEN ' ' ELSE '/' || SerieTipo END)"_s.arg(Vuota(u"SerieTipo"_s));
        QString sort;
        // Sorting by article adds the series, so AB12/7 follows AB12. For the two quantity orders
        // this text is provisional and is overwritten once the totals are known.
        if (s.Ordinamento == u"ARTICOLO"_s && conSerie)
            sort = u"Trim(%1) || %2"_s.arg(descrizione ? u"descrizione"_s : u"Articolo"_s, suffissoSerie);
        else
            sort = u"('' || %1)"_s.arg(descrizione ? u"descrizione"_s : u"Articolo"_s);
        QString articolo;
        if (descrizione)
            articolo = conSerie ? u"Trim(descrizione)"_s : u"('' || descrizione)"_s;
        else if (s.Layout == u"CODICE_DESCRIZIONE"_s)
            articolo = u"Trim(Articolo) || ' ' || Trim(descrizione)"_s;
        else
            articolo = conSerie ? u"Trim(Articolo)"_s : u"('' || Articolo)"_s;
        const QString hit = s.TipoHit.trimmed();
        // The '$' marks where the right-hand detail begins, until the last step aligns it. Article
        // AB12 with series 7 and colour RED becomes AB12$7/RED, or AB12$RED without a series. When
        // a colour is ranked by series, the colour is left out and an article without a series
        // gets no '$'.
        if (tipoEl == u"ARTICOLO/SERIE"_s && (hit == u"T+CC"_s || hit == u"CC"_s))
            articolo += u" || (CASE WHEN %1 THEN ' ' ELSE '$' || SerieTipo END)"_s.arg(Vuota(u"SerieTipo"_s));
        else if (conSerie)
            articolo += u" || (CASE WHEN %1 THEN '$' || Trim(Colore) ELSE '$' || SerieTipo || '/' || Trim(Colore) END)"_s
                            .arg(Vuota(u"SerieTipo"_s));
        // A percentage stored with a decimal point shows the comma, as every other number of the page.
        QStringList pezzi;
        for (int i = 1; i <= 6; ++i) pezzi << u"replace(perc%1, '.', ',') || ' ' || comp%1"_s.arg(i);
        QString filtro;
        QVariantList pf;
        if (!confezione) {
            // This compares the unit after relabelling: a YD row let in by the source filter is
            // now MT and passes for the choice MT.
            if (hit == u"T+CC"_s || hit == u"CC"_s)
                filtro = u" WHERE Colore = ?"_s;
            else
                filtro = u" WHERE Um = ?"_s;
            pf << hit;
        }
        const QString voci = u"SELECT %1 AS Gruppo, %2 AS Sort, %3 AS Articolo, Qta, %4 AS Composizioni"_s.arg(
            gruppo, sort, articolo, pezzi.join(u" || "_s));
        const QString classifica = u"SELECT Gruppo, Sort, Articolo, Composizioni, "_s + SommaEsattaSql(u"Qta"_s) + u" AS Qta"_s;
        const QString raggruppa = u" GROUP BY Gruppo, Sort, Articolo, Composizioni ORDER BY Gruppo, Sort, Articolo"_s;
        // Only the rewritten rows need filled tables. In the other branch both tables are created
        // empty just for their columns, and a single INSERT groups straight from the source. There
        // params comes before pf, because the filters of the inner query stand earlier in the text
        // than the filter on the relabelled rows.
        if (intermedia) {
            Esegui(db, voci + u" INTO TR_HIT_W FROM TR_Hit_App"_s + filtro, pf);
            Esegui(db, classifica + u" INTO TR_HIT FROM TR_HIT_W"_s + raggruppa);
        } else {
            // The ranking's columns as the intermediate tables would give them, then its rows.
            estratta = Esegui(db, voci + u" INTO TR_HIT_W FROM TR_Hit_App WHERE 0 = 1"_s) &&
                       Esegui(db, u"SELECT Gruppo, Sort, Articolo, Composizioni, Qta INTO TR_HIT FROM TR_HIT_W WHERE 0 = 1"_s) &&
                       EseguiDa(db, sorgente.percorso,
                                u"INSERT INTO TR_HIT "_s + classifica + u" FROM ("_s + voci + u" FROM ("_s +
                                    estrai(false, s.Elaborazione == u"PER NAZIONE"_s).righe + u")"_s + filtro + u")"_s +
                                    raggruppa,
                                params + pf);
        }
        // The names of zones and agents, then the groups without one.
        QString nome;
        // Names of zones and agents are looked up in the agents table under codes filled with @:
        // zone 01 as 01@@@, agent 234 as @@234. A zone and agent together use the code as it is.
        if (el == u"PER ZONA"_s)
            nome = u"Trim(TR_HIT.Gruppo) || '@@@'"_s;
        else if (el == u"PER AGENTE"_s)
            nome = u"'@@' || Trim(TR_HIT.Gruppo)"_s;
        else if (el == u"PER ZONA/AGENTE"_s)
            nome = u"Trim(TR_HIT.Gruppo)"_s;
        if (!nome.isEmpty()) {
            const QString riga = u"(SELECT %2 FROM src.Agenti g WHERE g.Agente = %1 LIMIT 1)"_s;
            // Done on the ranked rows, so the lookup does not touch each order row. The test on
            // g.Agente leaves a group without a match with its bare code.
            EseguiDa(db, sorgente.percorso,
                     u"UPDATE TR_HIT SET Gruppo = Trim(Gruppo) || ' ' || %1 WHERE %2 IS NOT NULL"_s.arg(
                         riga.arg(nome, u"Nz(g.Nominativo, '')"_s), riga.arg(nome, u"g.Agente"_s)));
        }
        static const std::pair<const char*, const char*> senza[] = {{"PER NAZIONE", "Senza Nazione"},
                                                                    {"PER ZONA", "Senza Zona"},
                                                                    {"PER AGENTE", "Senza Agente"},
                                                                    {"PER ZONA/AGENTE", "Senza Zona/Agente"},
                                                                    {"PER CLASSE", "Senza Classe"}};
        // At most one pair matches the chosen grouping, and TUTTO matches none. A customer without
        // a nation gives a null group, which the test catches as well as a blank one.
        for (const auto& [elaborazione, testo] : senza)
            if (el == QLatin1String(elaborazione))
                Esegui(db, u"UPDATE TR_HIT SET Gruppo = ? WHERE %1"_s.arg(Vuota(u"Gruppo"_s)), {QString::fromLatin1(testo)});
        // Possible only now, since the key needs the summed quantity. A null total keeps its
        // article text as the sort value.
        if (s.Ordinamento == u"QUANTITA' DECRESCENTE"_s || s.Ordinamento == u"QUANTITA' CRESCENTE"_s) {
            const QString chiave = SqlChiaveQuantita(u"Qta"_s, s.Ordinamento == u"QUANTITA' DECRESCENTE"_s);
            Esegui(db, u"UPDATE TR_HIT SET Sort = %1 WHERE Qta IS NOT NULL"_s.arg(chiave));
        }
        // Splits the text at '$' and sets the detail so that it ends at column 36 of 45. For
        // AB12$7/RED the five characters 7/RED fill columns 32 to 36, over whatever the left part
        // had there, and the left part goes on from column 37. Texts without '$', or with more
        // than 36 characters of detail, stay as they are.
        if (conSerie) {
            const QString dollaro = u"instr(Articolo, '$')"_s;
            const QString sinistra = u"substr(Trim(substr(Articolo, 1, %1 - 1)) || Space(45), 1, 45)"_s.arg(dollaro);
            const QString destra = u"Trim(substr(Articolo, %1 + 1))"_s.arg(dollaro);
            Esegui(db, u"UPDATE TR_HIT SET Articolo = substr(%1, 1, 36 - length(%2)) || %2 || substr(%1, 37) "
                       "WHERE %3 > 0 AND length(%2) <= 36"_s.arg(sinistra, destra, dollaro));
        }
    }
    ModuloReport::Titolo titolo;
    titolo.Titolo = Titolo(azienda, s.TipoHit);
    // mid(4) drops the leading "PER ", so "PER ZONA" is titled ZONA; TUTTO has no such prefix and
    // is kept whole.
    titolo.Sottotitolo = s.Elaborazione == u"TUTTO"_s ? u"TUTTO"_s : s.Elaborazione.mid(4).trimmed();
    titolo.Manifestazione = TestoManifestazioneReport(azienda, s.Linea, s.Collezione);
    titolo.Nota1 = Nota1(azienda, s.TipoHit);
    titolo.Nota2 = IntestazioneArticolo(s.TipoElaborazione, s.TipoHit.trimmed());
    ModuloReport::PreparaTitolo(db, ModuloReport::CreaTitolo, titolo);
    return estratta ? modello : QString();
}

// Builds the ranking that puts the highest customer count first. Here the extraction always goes
// through a filled TR_Hit_App, with one row per article, series, colour, unit and customer. Unlike
// the other builder it applies the unit filter and the conversion for each tipologia, and pieces
// keep their summed quantity.
QString CostruisciHitParadePerCliente(const QString& percorsoLavoro, const SceltaHit& s) {
    const AziendaReport azienda = AziendaCorrenteReport();
    const Sorgente sorgente = SorgenteDati(gAziendaCorrente);
    const bool perColore = s.TipoElaborazione == u"ARTICOLO/COLORE"_s;
    dao::Database db = dao::Database::open(percorsoLavoro);
    Elimina(db, {u"TR_Hit_App"_s, u"TR_HIT_W"_s, u"TR_HIT_W1"_s, u"TR_HIT"_s, u"TR_Titolo"_s});
    QVariantList params;
    const QString dove = FiltriOrdini(sorgente, s, true, params);
    const bool estratta = Estrai(
        db, sorgente.percorso, u"TR_Hit_App"_s, Estrazioni(
        u"r.Articolo || Space(60) AS Articolo, r.SerieTipo AS SerieTipo, a.Descrizione || Space(60) AS descrizione, "
        "r.Colore AS Colore, @UM@ AS Um, c.cliente AS Clienti, @CONTA@ AS Colori, @QTA@ AS Qta"_s,
        u"((src.RigheOrdiniFiera r INNER JOIN src.TestateOrdiniFiera t ON r.Numero = t.Numero AND "
        "r.Serie = t.Serie AND r.Manifestazione = t.Manifestazione) INNER JOIN src.Clienti c ON "
        "t.CodiceCliente = c.cliente) INNER JOIN src.Articoli a ON r.Articolo = a.Articolo"_s,
        dove, u"r.Articolo, r.SerieTipo, r.Colore, r.Um, c.cliente"_s, true, false), params);
    if (estratta) {
        if (azienda.tipologia == 2) EspandiSerie(db, sorgente.percorso, u"TR_Hit_App"_s);

        const QString suffisso = s.TipoElaborazione == u"ARTICOLO/SERIE"_s
                                     ? u" || (CASE WHEN %1 THEN ' ' ELSE '/' || SerieTipo END)"_s.arg(Vuota(u"SerieTipo"_s))
                                     : QString();
        const bool serie = !suffisso.isEmpty();
        // The group is blank except with descriptions alone. The article code goes there then, so
        // that two articles with the same description are not merged by the grouping.
        QString gruppo = u"Space(50)"_s, articolo;
        if (s.Layout == u"DESCRIZIONE"_s) {
            gruppo = u"Trim(Articolo)"_s;
            articolo = serie ? u"Trim(descrizione)"_s + suffisso : u"descrizione"_s;
        } else if (s.Layout == u"CODICE_DESCRIZIONE"_s) {
            articolo = u"Trim(Articolo) || ' ' || Trim(descrizione)"_s + suffisso;
        } else {
            articolo = serie ? u"Trim(Articolo)"_s + suffisso : u"Articolo"_s;
        }
        // The fourth column depends on the ranking: the colour itself when colours are ranked,
        // otherwise the number of order rows that have one.
        Esegui(db, u"SELECT %1 AS Gruppo, (%2) AS Articolo, Qta, Clienti, %3 INTO TR_HIT_W FROM TR_Hit_App"_s.arg(
                       gruppo, articolo, perColore ? u"Colore"_s : u"Colori"_s));
        // Equal rankings keep the order of the articles.
        if (perColore) {
            Esegui(db, u"SELECT Gruppo, Articolo, Colore, COUNT(*) AS Clienti, %1 AS Qta INTO TR_HIT FROM TR_HIT_W "
                       "GROUP BY Gruppo, Articolo, Colore ORDER BY COUNT(*) DESC, Gruppo, Articolo, Colore"_s
                           .arg(SommaEsattaSql(u"Qta"_s)));
        } else {
            // Two steps, so that a customer counts once. One who ordered an article in two colours
            // has two rows in TR_HIT_W but one in TR_HIT_W1, and the COUNT(*) over the latter adds
            // 1 for that customer, while colours and quantities are still summed in full.
            Esegui(db, u"SELECT Gruppo, Articolo, Clienti, SUM(Colori) AS Colori, %1 AS Qta INTO TR_HIT_W1 "
                       "FROM TR_HIT_W GROUP BY Gruppo, Articolo, Clienti"_s.arg(SommaEsattaSql(u"Qta"_s)));
            Esegui(db, u"SELECT Gruppo, Articolo, COUNT(*) AS Clienti, SUM(Colori) AS Colori, %1 AS Qta INTO TR_HIT "
                       "FROM TR_HIT_W1 GROUP BY Gruppo, Articolo ORDER BY COUNT(*) DESC, Gruppo, Articolo"_s
                           .arg(SommaEsattaSql(u"Qta"_s)));
        }
    }
    ModuloReport::Titolo titolo;
    titolo.Titolo = Titolo(azienda, s.TipoHit);
    titolo.Sottotitolo = s.Elaborazione.mid(4).trimmed();
    titolo.Manifestazione = TestoManifestazioneReport(azienda, s.Linea, s.Collezione);
    titolo.Nota1 = Nota1(azienda, s.TipoHit);
    titolo.Nota2 = s.TipoElaborazione == u"ARTICOLO/SERIE"_s ? IntestazioneArticolo(s.TipoElaborazione, s.TipoHit.trimmed())
                                                              : u"ARTICOLO"_s;
    ModuloReport::PreparaTitolo(db, ModuloReport::CreaTitolo, titolo);
    if (!estratta) return {};
    return perColore ? u"HitParade_cc.rpt"_s : u"HitParade_c.rpt"_s;
}

namespace {

// Runs one builder and shows its result. The inner braces end the busy cursor before any message
// or preview opens.
void Mostra(const SceltaHit& s, bool perCliente) {
    if (!SorgenteLeggibile()) return;
    QString modello;
    QString percorso;
    {
        frame::CursoreOccupato attesa;
        try {
            // The path is stored before the builder starts. An error while building therefore
            // still leaves a database to show, and an empty path afterwards can only mean that
            // none was obtained.
            percorso = NuovoDatabaseLavoro().Percorso();
            modello = perCliente ? CostruisciHitParadePerCliente(percorso, s) : CostruisciHitParade(percorso, s);
        } catch (const dao::Error& e) {
            frame::Log(kModulo, u"ElaboraHitParade"_s, e.description());
        }
    }
    // A source that could not be read still shows its title, as an empty ranking.
    if (modello.isEmpty())
        modello = perCliente ? (s.TipoElaborazione == u"ARTICOLO/COLORE"_s ? u"HitParade_cc.rpt"_s : u"HitParade_c.rpt"_s)
                             : (s.Elaborazione == u"TUTTO"_s ? u"HitParade.rpt"_s : u"HitParade_g.rpt"_s);
    if (percorso.isEmpty()) {
        LavoroNonCreato(u"ElaboraHitParade"_s, u"Hit Parade"_s);
        return;
    }
    ModuloReport::MostraReport(percorso, modello, u"Hit Parade"_s);
}

}  // namespace

void ElaboraHitParade(const QString& Elaborazione, const QString& TipoElaborazione, const QString& TipoHit,
                      const QString& Ordinamento, const QString& Layout, const QString& Linea,
                      const QString& DataOrdine, const QString& Collezione) {
    // The customers' grouping has its own builder; CostruisciHitParade repeats this test for
    // callers that reach it directly.
    if (Elaborazione == u"PER CLIENTE"_s) {
        HitParadePerCliente(Elaborazione, TipoElaborazione, TipoHit, Ordinamento, Layout, Linea, DataOrdine, Collezione);
        return;
    }
    // The braces fill SceltaHit by position and its members are all texts, so swapping two of them
    // would compile and quietly filter on the wrong value.
    Mostra({Elaborazione, TipoElaborazione, TipoHit, Ordinamento, Layout, Linea, DataOrdine, Collezione}, false);
}

void HitParadePerCliente(const QString& Elaborazione, const QString& TipoElaborazione, const QString& TipoHit,
                         const QString& Ordinamento, const QString& Layout, const QString& Linea,
                         const QString& DataOrdine, const QString& Collezione) {
    Mostra({Elaborazione, TipoElaborazione, TipoHit, Ordinamento, Layout, Linea, DataOrdine, Collezione}, true);
}

}  // namespace Modulo_Cons
