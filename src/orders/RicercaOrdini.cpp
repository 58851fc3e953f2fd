#include "orders/RicercaOrdini.h"

#include "base/Globals.h"
#include "model/Azienda.h"
#include "model/CORVEL.h"
#include "model/Linee.h"
#include "model/Manifestazione.h"
#include "orders/Letture.h"
#include "platform/Vb.h"
#include "schema/ModuleMainSchema.h"

using namespace Qt::StringLiterals;

namespace RicercaOrdini {

namespace {

const QString kModulo = u"frmSearchODL"_s;

// "yyyymmdd" as "dd/mm/yyyy", character by character as the stored text holds it.
QString DataMostrata(const QString& ymd) {
    return vb::Mid(ymd, 7, 2) + u"/"_s + vb::Mid(ymd, 5, 2) + u"/"_s + vb::Mid(ymd, 1, 4);
}

QString DataMemorizzata(const QString& dmy) {
    return vb::Mid(dmy, 7, 4) + vb::Mid(dmy, 4, 2) + vb::Mid(dmy, 1, 2);
}

// Both name lines without the blanks around them, joined by one blank; made here because the
// engine takes far longer to trim and join them for every customer of a long list.
QString NomeCliente(const QVariant& riga1, const QVariant& riga2) {
    return vb::Trim(orders::Testo(riga1)) + u' ' + vb::Trim(orders::Testo(riga2));
}

bool Apri(const QString& procedura, dao::Database& db, int& fiera) {
    auto attiva = model::FieraAttiva();
    if (!attiva) return false;
    fiera = attiva->codice;
    return orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()), true, kModulo,
                                procedura, db);
}

}  // namespace

std::vector<Voce> Clienti() {
    std::vector<Voce> voci;
    dao::Database db;
    int fiera = 0;
    if (!Apri(u"Form_Load"_s, db, fiera)) return voci;
    auto attiva = model::FieraAttiva();
    const bool perLinea = attiva && attiva->ClientiDiversiPerLinea;
    std::shared_ptr<Azienda> azienda;
    try {
        azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    } catch (const std::exception&) {
        // without the company no customer of a line gets an entry
    }
    frame::Prova(kModulo, u"Form_Load"_s, [&] {
        auto rs = db.openRecordset(
            // Each customer is looked up in the index of the fair's orders: no list of the fair's
            // customer codes is built first.
            u"SELECT c.cliente, c.ragione_sociale1, c.ragione_sociale2, c.cint FROM clienti c WHERE EXISTS "
            "(SELECT 1 FROM TestateOrdiniFiera t WHERE t.Manifestazione = ? AND t.CodiceCliente = c.cliente)"_s,
            {fiera}, dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext()) {
            const QString codice = orders::Testo(rs.value(0));
            const QString nome = NomeCliente(rs.value(1), rs.value(2)).trimmed();
            const QString linea = orders::Testo(rs.value(3)).trimmed();
            if (!perLinea || linea.isEmpty()) {
                voci.push_back({nome, codice});
                continue;
            }
            // A customer of a line the company no longer has gets no entry.
            std::shared_ptr<::linea> l;
            if (azienda) l = azienda->Linee().Item(linea);
            if (!l) continue;
            voci.push_back({nome + u" LINEA:"_s + linea + u"-"_s + l->descrizione, codice});
        }
    });
    return voci;
}

std::vector<Voce> Agenti() {
    std::vector<Voce> voci;
    dao::Database db;
    int fiera = 0;
    if (!Apri(u"Form_Load"_s, db, fiera)) return voci;
    frame::Prova(kModulo, u"Form_Load"_s, [&] {
        auto rs = db.openRecordset(
            // Few agents, many orders: each agent is looked up in the index.
            u"SELECT a.agente, a.nominativo FROM agenti a WHERE EXISTS (SELECT 1 FROM TestateOrdiniFiera t "
            "WHERE t.Manifestazione = ? AND t.CodiceAgente = a.agente)"_s,
            {fiera}, dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext())
            voci.push_back({orders::Testo(rs.value(1)).trimmed(), orders::Testo(rs.value(0))});
    });
    return voci;
}

QStringList Date() {
    QStringList date;
    dao::Database db;
    int fiera = 0;
    if (!Apri(u"Form_Load"_s, db, fiera)) return date;
    frame::Prova(kModulo, u"Form_Load"_s, [&] {
        // Few dates, many orders: from each date the index leads straight to the next one.
        auto rs = db.openRecordset(
            u"WITH RECURSIVE d(x) AS (SELECT (SELECT Data FROM TestateOrdiniFiera WHERE Manifestazione = ? AND "
            "Data IS NOT NULL ORDER BY Data LIMIT 1) UNION ALL SELECT (SELECT Data FROM TestateOrdiniFiera "
            "WHERE Manifestazione = ? AND Data > d.x ORDER BY Data LIMIT 1) FROM d WHERE d.x IS NOT NULL) "
            "SELECT x FROM d WHERE x IS NOT NULL"_s,
            {fiera, fiera}, dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext()) date << DataMostrata(orders::Testo(rs.value(0)));
    });
    return date;
}

std::vector<OrdineTrovato> Cerca(const Filtro& filtro) {
    std::vector<OrdineTrovato> trovati;
    dao::Database db;
    int fiera = 0;
    if (!Apri(u"cmdOK_Click"_s, db, fiera)) return trovati;
    QString sql =
        u"SELECT t.Serie, t.Numero, t.Data, c.ragione_sociale1, c.ragione_sociale2, a.nominativo "
        "FROM TestateOrdiniFiera t INNER JOIN clienti c ON t.CodiceCliente = c.cliente "
        "LEFT JOIN agenti a ON t.CodiceAgente = a.agente WHERE t.Manifestazione = ?"_s;
    QVariantList parametri{fiera};
    if (!filtro.CodiceCliente.trimmed().isEmpty()) {
        sql += u" AND t.CodiceCliente = ?"_s;
        parametri << filtro.CodiceCliente.trimmed();
    }
    if (!filtro.CodiceAgente.trimmed().isEmpty()) {
        sql += u" AND t.CodiceAgente = ?"_s;
        parametri << filtro.CodiceAgente.trimmed();
    }
    if (!filtro.Data.trimmed().isEmpty()) {
        sql += u" AND t.Data = ?"_s;
        parametri << DataMemorizzata(filtro.Data.trimmed());
    }
    if (filtro.DaRettificare) sql += u" AND t.DaRettificare <> 0"_s;
    sql += u" ORDER BY t.Data DESC"_s;
    frame::Prova(kModulo, u"cmdOK_Click"_s, [&] {
        auto rs = db.openRecordset(sql, parametri, dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext()) {
            OrdineTrovato o;
            o.Serie = orders::Testo(rs.value(0));
            o.Numero = orders::Intero(rs.value(1));
            o.Data = DataMostrata(orders::Testo(rs.value(2)));
            o.Cliente = NomeCliente(rs.value(3), rs.value(4));
            o.Agente = orders::Testo(rs.value(5));
            trovati.push_back(o);
        }
    });
    return trovati;
}

}  // namespace RicercaOrdini
