/*
 * Reads the stored orders of a fair from a database the caller has open, and works out a
 * customer's sales areas from two databases it opens itself. The second takes two steps: the
 * customer's grouping and currency come from the company database, then filter the areas in the
 * terminal one.
 */
#include "orders/ElencoOrdini.h"

#include "base/Globals.h"
#include "orders/Letture.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

namespace ElencoOrdini {

namespace {
const QString kModulo = QStringLiteral("frmOrdine");
}

// A printed order "A123" becomes "A123", five blanks and "(S)". Padding does not cut, so a longer
// text pushes the mark further right.
QString VoceOrdine::Testo() const {
    QString t = serie + QString::number(numero);
    if (stampato) t = t.leftJustified(9, QLatin1Char(' ')) + QStringLiteral("(S)");
    return t.trimmed();
}

// A database error is not caught here and reaches the caller, unlike in AreeCliente.
std::vector<VoceOrdine> Ordini(dao::Database& db, int fiera) {
    std::vector<VoceOrdine> voci;
    auto rs = db.openRecordset(QStringLiteral("SELECT Serie, Numero, DaStampare FROM TestateOrdiniFiera WHERE "
                                              "Manifestazione = ? ORDER BY Serie, Numero DESC"),
                               {fiera}, dao::RecordsetType::ForwardOnly);
    for (; !rs.eof(); rs.moveNext())
        voci.push_back({orders::Testo(rs.value(0)).trimmed(), orders::Intero(rs.value(1)), !dao::isNull(rs.value(2))});
    return voci;
}

std::optional<AreeDelCliente> AreeCliente(int serialCliente) {
    const QString proc = QStringLiteral("AreeCliente");
    QString raggr, divisa;
    {
        dao::Database db;
        if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), true, kModulo, proc, db))
            return std::nullopt;
        try {
            auto rs = db.openRecordset(QStringLiteral("SELECT area_vend, div_abi FROM Clienti WHERE Serial = ?"),
                                       {serialCliente}, dao::RecordsetType::Snapshot);
            // With no such customer both texts stay empty, so no filter is added below and
            // `criteri` stays false.
            if (!rs.eof()) {
                raggr = orders::Testo(rs.value(0));
                divisa = orders::Testo(rs.value(1));
            }
        } catch (const dao::Error& e) {
            frame::Log(kModulo, proc, e.description());
            return std::nullopt;
        }
    }
    dao::Database term;
    if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseTerminale(), true, kModulo, proc, term))
        return std::nullopt;
    QString sql = QStringLiteral("SELECT DISTINCT Divisa, UM, Codice, Descrizione FROM AreeDiVendita WHERE Azienda = ?");
    QVariantList p{gAziendaCorrente};
    // The trimmed text only decides whether to filter; the value is bound as stored, blanks
    // included. Conditions and parameters must be added in the same order, because the
    // placeholders are matched by position.
    if (!raggr.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND Raggr = ?");
        p << raggr;
    }
    if (!divisa.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND Divisa = ?");
        p << divisa;
    }
    sql += QStringLiteral(" ORDER BY Descrizione");
    AreeDelCliente risultato;
    risultato.criteri = !raggr.trimmed().isEmpty() || !divisa.trimmed().isEmpty();
    auto& aree = risultato.aree;
    // A failure part way through returns nothing rather than the areas read so far, so a caller
    // cannot take a partial list for the full one.
    try {
        auto rs = term.openRecordset(sql, p, dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext())
            aree.push_back({orders::Testo(rs.value(0)), orders::Testo(rs.value(1)), orders::Testo(rs.value(2)),
                            orders::Testo(rs.value(3))});
    } catch (const dao::Error& e) {
        frame::Log(kModulo, proc, e.description());
        return std::nullopt;
    }
    return risultato;
}

}  // namespace ElencoOrdini
