#include "consult/AnalisiOrdini.h"

#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/Traduzione.h"
#include "consult/Modulo_Cons.h"
#include "consult/ReportConsultazione.h"
#include "orders/ModuloOrdine.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"

#include <QHash>
#include <QStringList>

#include <cmath>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Modulo_Cons {

namespace {

const QString kModulo = u"Modulo_Cons"_s;

bool Esegui(dao::Database& db, const QString& sorgente, const QString& sql, const QVariantList& params = {}) {
    try {
        if (sorgente.isEmpty())
            EseguiSQL(db, sql, params);
        else
            EseguiSQL(db, u"src"_s, sorgente, sql, params);
        return true;
    } catch (const dao::Error& e) {
        frame::Log(kModulo, u"ElaboraAnalisiOrdini"_s, e.description());
        return false;
    }
}

void Elimina(dao::Database& db, const QString& tabella) {
    if (db.hasTable(tabella)) Esegui(db, {}, u"DROP TABLE "_s + tabella);
}

// The writes of a scope unchecked against the columns' definitions.
class SenzaControlli {
public:
    explicit SenzaControlli(dao::Database& db) : db_(db) {
        try {
            db_.setChecked(false);
        } catch (const dao::Error& e) {
            frame::Log(kModulo, u"ElaboraAnalisiOrdini"_s, e.description());
        }
    }
    ~SenzaControlli() {
        try {
            db_.setChecked(true);
        } catch (const dao::Error& e) {
            frame::Log(kModulo, u"ElaboraAnalisiOrdini"_s, e.description());
        }
    }
    SenzaControlli(const SenzaControlli&) = delete;
    SenzaControlli& operator=(const SenzaControlli&) = delete;

private:
    dao::Database& db_;
};

QString Vuota(const QString& colonna) {
    return u"(Trim(Nz(%1, '')) = '')"_s.arg(colonna);
}

QString Riempi(const QString& colonna, int larghezza) {
    return u"%1 || Space(max(0, %2 - length(Trim(%1))))"_s.arg(colonna).arg(larghezza);
}

// Production totals per currency, in the order the currencies are first met (compared without
// regard to case). The quantity total is brought to the nearest whole number at every addition,
// halves to the even one, and keeps its value when it would leave a Long; the value sums the
// rows' quantity times the price text as the orders store it ("16,40" is 16.4, "1.234,50" is
// 1234.5), exactly in millionths, and is written once as the nearest double.
void Totali(dao::Database& db) {
    struct Totale {
        QString divisa;
        int qta = 0;
        __int128 valore = 0;  // millionths times millionths
    };
    std::vector<Totale> totali;
    QHash<QString, std::size_t> posizioni;
    dao::Recordset rs = db.openRecordset(u"SELECT l_Divisa, Qta, prezzo FROM TR_Report ORDER BY rowid"_s, {},
                                         dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext()) {
        const QString divisa = dao::text(rs.value(0)).trimmed();
        auto it = posizioni.find(divisa.toCaseFolded());
        if (it == posizioni.end()) {
            it = posizioni.insert(divisa.toCaseFolded(), totali.size());
            totali.push_back({divisa.left(5).trimmed()});
        }
        Totale& t = totali[*it];
        const QVariant qta = rs.value(1);
        if (dao::isNull(qta)) continue;
        const double q = qta.toDouble();
        try {
            t.qta = vb::CLng(double(t.qta) + q);
        } catch (const std::overflow_error&) {
        }
        const QString prezzo = dao::text(rs.value(2));
        const std::optional<double> p = ModuloOrdine::LeggiImporto(prezzo);
        if (p)
            t.valore += __int128(std::llround(q * 1e6)) * std::llround(*p * 1e6);
        else if (!prezzo.trimmed().isEmpty())
            frame::Log(kModulo, u"ElaboraAnalisiOrdini"_s, u"prezzo illeggibile: "_s + prezzo);
    }
    rs.close();
    db.beginTrans();
    for (const Totale& t : totali)
        db.execute(u"INSERT INTO TR_Totali (Divisa, Qta, Valore) VALUES (?, ?, ?)"_s,
                   {t.divisa, t.qta, double(static_cast<long double>(t.valore) / 1e12L)});
    db.commitTrans();
}

}  // namespace

QString CostruisciAnalisiOrdini(const QString& percorsoLavoro, const QString& TipoReport, const QString& TipoElab,
                                const QString& Layout, const QString& Linea) {
    const AziendaReport azienda = AziendaCorrenteReport();
    const Sorgente sorgente = SorgenteDati(gAziendaCorrente);
    dao::Database db = dao::Database::open(percorsoLavoro);
    for (const QString& t : {u"TR_Report_App"_s, u"TR_Report"_s, u"TR_Titolo"_s})
        if (db.hasTable(t)) db.execute(u"DROP TABLE "_s + t);

    // The conditions on the headers and those on the rows, kept apart: the rows are joined to
    // headers already chosen.
    Condizioni testate, righeScelte;
    if (!sorgente.consultazione) testate.Aggiungi(u"t.Manifestazione = ?"_s, {sorgente.fiera});
    if (!Linea.trimmed().isEmpty()) testate.Aggiungi(u"t.Linea = ?"_s, {Linea});
    // The unit family chosen, by the unit as ordered: yards are metres, production yards production.
    if (TipoElab == u"MT"_s)
        righeScelte.Aggiungi(u"r.Um IN ('MT', 'YD')"_s);
    else if (TipoElab == u"KG"_s || TipoElab == u"MQ"_s)
        righeScelte.Aggiungi(u"r.Um = ?"_s, {TipoElab.trimmed()});
    else if (TipoElab == u"PRODUZIONE"_s)
        righeScelte.Aggiungi(u"substr(r.Um, 1, 2) = 'PR'"_s);
    else if (TipoElab != u"TUTTO"_s)
        righeScelte.Aggiungi(u"(r.Um = 'N.' OR substr(r.Um, 1, 1) = 'F')"_s);
    Condizioni condizioni = testate;
    condizioni.testi << righeScelte.testi;
    condizioni.parametri << righeScelte.parametri;
    const int larghezza = azienda.tipologia == 2 ? 60 : 30;
    const bool descrizione = Layout == u"DESCRIZIONE"_s;
    // Yards become metres and, but for special fabrics, the description replaces the code as the
    // rows are read: the same values a pass over the rows would write.
    QString articolo = Riempi(u"r.Articolo"_s, larghezza);
    QString join;
    // The article column trimmed, without padding it first.
    QString articoloNudo = u"Trim(r.Articolo)"_s;
    if (descrizione && azienda.tipologia != 2) {
        articolo = u"CASE WHEN d.Articolo IS NULL THEN %1 ELSE d.Descrizione END"_s.arg(articolo);
        articoloNudo = u"CASE WHEN d.Articolo IS NULL THEN Trim(r.Articolo) ELSE Trim(d.Descrizione) END"_s;
        join = u" LEFT JOIN src.Articoli d ON d.Articolo = Trim(r.Articolo)"_s;
    }
    const QString yarde = u"r.Um IN ('YD', 'PRYD')"_s;
    // The columns of the intermediate table: the header's, the row's, the header's again.
    const QString diTestata =
        u"substr(t.CodiceAgente, 1, 2) AS Zona, substr(t.CodiceAgente, 3, 3) AS Agente, "
        "t.CodiceAgente AS ZonaAgente, g.Nominativo AS ZonaAgenteDescr, t.CodiceCliente AS CodiceCliente, "
        "c.ragione_sociale1 AS NomeCliente, c.Nazione AS nazione"_s;
    const QString diRiga =
        u"%1 AS Articolo, r.SerieTipo AS SerieTipo, r.Colore AS Colore, @UM@ AS Um, r.L_Divisa AS l_Divisa, "
        "r.Um AS VAL_UM, r.Prezzo AS prezzo, @QTA@ AS Qta"_s.arg(articolo);
    const QString diTestataCoda =
        u"t.Serie AS Serie, t.Numero AS Numero, t.Data AS Data, t.Linea AS Linea, t.Produzione AS Produzione"_s;
    const QString colonne = diTestata + u", "_s + diRiga + u", "_s + diTestataCoda;
    auto letta = [&yarde](const QString& c) {
        return QString(c)
            .replace(u"@UM@"_s, u"CASE r.Um WHEN 'YD' THEN 'MT' WHEN 'PRYD' THEN 'PRMT' ELSE r.Um END"_s)
            .replace(u"@QTA@"_s, u"CASE WHEN %1 THEN %2 ELSE r.Qta END"_s.arg(yarde, YardeInMetriSql(u"r.Qta"_s)));
    };
    const QString testateDa =
        u"((src.TestateOrdiniFiera t LEFT JOIN src.Agenti g ON g.Agente = t.CodiceAgente) INNER JOIN src.Clienti c "
        "ON c.cliente = t.CodiceCliente)"_s;
    const QString da = u" FROM ("_s + testateDa +
                       u" INNER JOIN src.RigheOrdiniFiera r ON r.Manifestazione = t.Manifestazione AND "
                       "r.Serie = t.Serie AND r.Numero = t.Numero)"_s +
                       join;
    // The empty table takes the source's columns; the rows go in afterwards, so the ordered query
    // runs once.
    bool estratta =
        Esegui(db, sorgente.percorso,
               u"SELECT "_s + QString(colonne).replace(u"@UM@"_s, u"r.Um"_s).replace(u"@QTA@"_s, u"r.Qta"_s) +
                   u" INTO TR_Report_App"_s + da + u" WHERE 0 = 1"_s);
    // Special fabrics rewrite the rows read before they are grouped: only they go through the
    // intermediate table, the others are written once, straight into the report's table.
    const bool intermedia = azienda.tipologia == 2;
    if (estratta && intermedia) {
        estratta = Esegui(db, sorgente.percorso,
                          u"INSERT INTO TR_Report_App SELECT "_s + letta(colonne) + da + condizioni.Where() +
                              u" ORDER BY t.Manifestazione, t.Serie, t.Numero, r.Riga"_s,
                          condizioni.parametri);
        const QString articolo = u"(SELECT %1 FROM src.Articoli a WHERE a.Articolo = Trim(TR_Report_App.Articolo) LIMIT 1)"_s;
        const QString serie =
            u"(SELECT %1 FROM src.Articoli b WHERE b.Serial = CAST(ROUND(Val(Trim(TR_Report_App.SerieTipo))) AS INTEGER) LIMIT 1)"_s;
        const QString nuovo =
            descrizione ? u"CASE WHEN %1 IS NULL THEN Articolo ELSE Trim(Nz(%2, '')) || Trim(Nz(%3, '')) END"_s.arg(
                              articolo.arg(u"a.Articolo"_s), articolo.arg(u"a.Descrizione"_s), serie.arg(u"b.Descrizione"_s))
                        : u"Trim(Articolo) || '/' || %1"_s.arg(serie.arg(u"Trim(b.Articolo)"_s));
        if (estratta)
            Esegui(db, sorgente.percorso,
                   u"UPDATE TR_Report_App SET Articolo = %1, SerieTipo = ' ' WHERE NOT %2 AND %3 IS NOT NULL"_s.arg(
                       nuovo, Vuota(u"SerieTipo"_s), serie.arg(u"b.Serial"_s)));
    }
    if (estratta) {
        // The group, its name, the kind of unit and the grouped column blanked, as the rows are
        // copied; a name is looked up once per row through the agents' key.
        QString gruppo, codice, colonna, chiave, senza;
        bool nomeInAgente = false;
        if (TipoReport == u"CLIENTE"_s) {
            gruppo = Riempi(u"x.NomeCliente"_s, 30);
            colonna = u"NomeCliente"_s;
        } else if (TipoReport == u"NAZIONE"_s) {
            gruppo = Riempi(u"x.nazione"_s, 30);
            colonna = u"nazione"_s;
            senza = u"@@ Senza Nazione"_s;
        } else if (TipoReport == u"ZONA"_s) {
            codice = u"substr(x.ZonaAgente, 1, 2)"_s;
            gruppo = codice + u" || Space(28)"_s;
            colonna = u"Zona"_s;
            chiave = u"Trim(%1) || '@@@'"_s;
            nomeInAgente = true;
            senza = u"@@ Senza Zona"_s;
        } else if (TipoReport == u"AGENTE"_s) {
            codice = u"substr(x.ZonaAgente, 3, 3)"_s;
            gruppo = codice + u" || Space(27)"_s;
            colonna = u"Agente"_s;
            chiave = u"'@@' || Trim(%1)"_s;
            nomeInAgente = true;
            senza = u"@@ Senza Agente"_s;
        } else if (TipoReport == u"ZONA/AGENTE"_s) {
            codice = u"x.ZonaAgente"_s;
            gruppo = codice + u" || Space(25)"_s;
            colonna = u"ZonaAgente"_s;
            chiave = u"Trim(%1)"_s;
            senza = u"@@ Senza Zona/Agente"_s;
        } else {
            gruppo = Riempi(u"x.Articolo"_s, 60);
            colonna = u"Articolo"_s;
        }
        // The group's name and the agent column as written; `trovato` and `nominativo` name the
        // agents' row found for the group.
        auto nomi = [&](const QString& trovatoRiga, const QString& nominativo) {
            QString nominato = gruppo, agente = u"x.Agente"_s;
            if (!chiave.isEmpty()) {
                const QString trovato = (nomeInAgente ? u"NOT "_s + Vuota(u"x.Agente"_s) + u" AND "_s : QString()) +
                                        trovatoRiga + u" IS NOT NULL"_s;
                // The code trimmed is the group trimmed, without padding it first.
                const QString conNome = u"Trim(%1) || ' ' || Nz(%2, '')"_s.arg(codice, nominativo);
                nominato = u"CASE WHEN %1 THEN %2 ELSE %3 END"_s.arg(trovato, conNome, gruppo);
                if (nomeInAgente) agente = u"CASE WHEN %1 THEN %2 ELSE x.Agente END"_s.arg(trovato, conNome);
            }
            if (!senza.isEmpty())
                nominato = u"CASE WHEN %1 THEN '%2' ELSE %3 END"_s.arg(Vuota(nominato), senza, nominato);
            return std::pair{nominato, agente};
        };
        // The columns of the report's table.
        auto scelta = [&](const std::pair<QString, QString>& gruppoAgente) {
            QStringList campi;
            for (const char* c : {"Zona", "Agente", "ZonaAgente", "ZonaAgenteDescr", "CodiceCliente", "NomeCliente",
                                  "nazione", "Articolo", "SerieTipo", "Colore", "Um", "l_Divisa", "VAL_UM", "prezzo", "Qta",
                                  "Serie", "Numero", "Data", "Linea", "Produzione"}) {
                const QString nome = QString::fromLatin1(c);
                if (nome == colonna)
                    campi << u"' ' AS "_s + nome;
                else if (nome == u"Agente"_s)
                    campi << gruppoAgente.second + u" AS Agente"_s;
                else if (nome == u"Um"_s)
                    campi << u"CASE Trim(x.Um) WHEN 'PRMT' THEN 'MT' WHEN 'PRKG' THEN 'KG' WHEN 'PRYD' THEN 'YD' "
                             "ELSE x.Um END AS Um"_s;
                else
                    campi << u"x."_s + nome + u" AS "_s + nome;
            }
            const QString tipoUM =
                u"CASE WHEN Trim(x.Um) = 'N.' THEN (CASE Trim(Nz(x.Colore, '')) WHEN 'T+CC' THEN '9' WHEN 'CC' THEN '8' "
                "ELSE '7' END) ELSE '0' END"_s;
            return u"SELECT %1 AS Gruppo, %2 AS TipoUM, %3"_s.arg(gruppoAgente.first, tipoUM, campi.join(u", "_s));
        };
        const QString unisci =
            chiave.isEmpty() ? QString() : u" LEFT JOIN src.Agenti n ON n.Agente = "_s + chiave.arg(codice);
        const QString origine = chiave.isEmpty() && intermedia ? QString() : sorgente.percorso;
        const QString tipi = scelta(nomi(u"n.Agente"_s, u"n.Nominativo"_s));
        if (intermedia) {
            Esegui(db, origine, tipi + u" INTO TR_Report FROM TR_Report_App x"_s + unisci + u" ORDER BY x.rowid"_s);
        } else {
            // The report's table takes the columns the intermediate one would give it. The
            // headers chosen go first into a table of their own, in order, each with its group's
            // name when the group is the header's; then every row is read beside its header and
            // written once, in the order of the orders.
            const bool diTestataGruppo = colonna != u"Articolo"_s;
            // The article padded to 60 from its trimmed length, read once.
            if (!diTestataGruppo) gruppo = u"x.Articolo || Space(max(0, 60 - length(x.ArticoloNudo)))"_s;
            const auto nome = nomi(u"x.GruppoTrovato"_s, u"x.GruppoNominativo"_s);
            const QString nomeColonne =
                diTestataGruppo ? u"%1 AS GruppoTestata, %2 AS AgenteTestata, "_s.arg(nome.first, nome.second) : QString();
            const QString trovato =
                chiave.isEmpty() ? u"NULL AS GruppoTrovato, NULL AS GruppoNominativo"_s
                                 : u"n.Agente AS GruppoTrovato, n.Nominativo AS GruppoNominativo"_s;
            const QString agentiDa =
                chiave.isEmpty() ? QString()
                                 : u" LEFT JOIN src.Agenti n ON n.Agente = "_s +
                                       chiave.arg(QString(codice).replace(u"x.ZonaAgente"_s, u"t.CodiceAgente"_s));
            const std::pair<QString, QString> scritto =
                diTestataGruppo ? std::pair{u"x.GruppoTestata"_s, u"x.AgenteTestata"_s} : nome;
            // Its columns are all texts or taken from the source's: made empty, the ordered query
            // runs once.
            const QString intestazioni = u"SELECT "_s + nomeColonne + u"x.*"_s;
            auto testateScelte = [&](const QString& dove) {
                return u" FROM (SELECT t.Manifestazione AS OrdFiera, t.Serie AS OrdSerie, t.Numero AS OrdNumero, "_s +
                       diTestata + u", "_s + diTestataCoda + u", "_s + trovato + u" FROM ("_s + testateDa + agentiDa +
                       u")"_s + dove + u" ORDER BY t.Manifestazione, t.Serie, t.Numero) x"_s;
            };
            Elimina(db, u"TR_Report_Testate"_s);
            // Every value written comes from a field or an expression of the same definition as
            // the column that takes it: the half a million rows skip the column checks.
            SenzaControlli senzaControlli(db);
            estratta =
                Esegui(db, origine, tipi + u" INTO TR_Report FROM TR_Report_App x"_s + unisci + u" WHERE 0 = 1"_s) &&
                Esegui(db, sorgente.percorso,
                       intestazioni + u" INTO TR_Report_Testate"_s + testateScelte(u" WHERE 0 = 1"_s)) &&
                Esegui(db, sorgente.percorso,
                       u"INSERT INTO TR_Report_Testate "_s + intestazioni + testateScelte(testate.Where()),
                       testate.parametri) &&
                Esegui(db, sorgente.percorso,
                       u"INSERT INTO TR_Report "_s + scelta(scritto) + u" FROM (SELECT h.*, h.rowid AS OrdTestata, "_s +
                           letta(diRiga) + u", "_s + articoloNudo +
                           u" AS ArticoloNudo, r.Riga AS OrdRiga FROM TR_Report_Testate h INNER JOIN src.RigheOrdiniFiera r ON "
                           "r.Manifestazione = h.OrdFiera AND r.Serie = h.OrdSerie AND r.Numero = h.OrdNumero"_s +
                           join + righeScelte.Where() + u") x ORDER BY x.OrdTestata, x.OrdRiga"_s,
                       righeScelte.parametri);
            Elimina(db, u"TR_Report_Testate"_s);
        }
    }
    if (db.hasTable(u"TR_Totali"_s)) Esegui(db, {}, u"DROP TABLE TR_Totali"_s);
    Esegui(db, {}, u"SELECT Space$(5) AS Divisa, 1000000000 AS Qta, 999999999999.99 AS Valore INTO TR_Totali"_s);
    Esegui(db, {}, u"DELETE FROM TR_Totali"_s);
    if (estratta && TipoElab == u"PRODUZIONE"_s) {
        try {
            Totali(db);
        } catch (const dao::Error& e) {
            frame::Log(kModulo, u"ElaboraAnalisiOrdini"_s, e.description());
        }
    }
    ModuloReport::Titolo titolo;
    titolo.Titolo = u"Analisi Ordini"_s;
    titolo.Sottotitolo = TipoReport.trimmed();
    titolo.Manifestazione = TestoManifestazioneReport(azienda, Linea, QString());
    titolo.Nota1 = u" "_s;
    titolo.Nota2 = TipoElab;
    if (ModuloReport::PreparaTitolo(db, ModuloReport::CreaTitoloConIntestazioni, titolo)) {
        auto h = [&TipoReport](const char* tipo, const char* testo) {
            return TipoReport == QLatin1String(tipo) ? u" "_s : QString::fromLatin1(testo);
        };
        Esegui(db, {},
               u"UPDATE TR_Titolo SET Header1 = ?, Header2 = ?, Header3 = ?, Header4 = ?, Header5 = ?, Header6 = ?"_s,
               {h("ARTICOLO", "Articolo"), h("CLIENTE", "Cliente"), h("ZONA", "Zona"), h("AGENTE", "Agente"),
                h("NAZIONE", "Nazione"), u" "_s});
    }
    if (!estratta) return {};
    return azienda.tipologia == 3 ? u"reportconf.rpt"_s : u"report.rpt"_s;
}

namespace {

// The preview carries the report's own title, as its title row does.
QString TitoloAnteprima() {
    return ModuleMain::Traduci(u"Analisi Ordini"_s).trimmed();
}

}  // namespace

void ElaboraAnalisiOrdini(const QString& TipoReport, const QString& TipoElab, const QString& Layout,
                          const QString& Linea) {
    if (!SorgenteLeggibile()) return;
    QString percorso, modello;
    {
        frame::CursoreOccupato attesa;
        try {
            percorso = NuovoDatabaseLavoro().Percorso();
            modello = CostruisciAnalisiOrdini(percorso, TipoReport, TipoElab, Layout, Linea);
        } catch (const dao::Error& e) {
            frame::Log(kModulo, u"ElaboraAnalisiOrdini"_s, e.description());
        }
    }
    if (percorso.isEmpty()) {
        LavoroNonCreato(u"ElaboraAnalisiOrdini"_s, TitoloAnteprima());
        return;
    }
    if (modello.isEmpty()) modello = AziendaCorrenteReport().tipologia == 3 ? u"reportconf.rpt"_s : u"report.rpt"_s;
    ModuloReport::MostraReport(percorso, modello, TitoloAnteprima());
}

}  // namespace Modulo_Cons
