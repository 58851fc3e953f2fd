#include "frame/ModuleMainLookup.h"

#include "platform/Paths.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QListView>

#include <exception>
#include <optional>

namespace {

bool Vuoto(const QString& s) {
    return vb::Trim(s).isEmpty();
}

// The area of the last row (by collection, agent, zone) whose `campo` equals the code, 7 blanks
// when that row has none; nullopt when no row matches. The code is bound, never part of the SQL.
std::optional<QString> UltimaArea(dao::Database& db, const char* campo, const QString& codice) {
    // Ties on the three keys are broken by the area itself, so the answer doesn't depend on
    // the order the rows were written in.
    const QString sql = QStringLiteral(
                            "SELECT AreaDiVendita FROM AreeVenditaAgenteZona WHERE %1 = ? "
                            "ORDER BY Collezione DESC, Agente DESC, Zona DESC, AreaDiVendita DESC LIMIT 1")
                            .arg(QLatin1String(campo));
    dao::Recordset rs = db.openRecordset(sql, {codice}, dao::RecordsetType::Snapshot);
    if (rs.eof()) return std::nullopt;
    const QVariant area = rs.value(QStringLiteral("AreaDiVendita"));
    if (dao::isNull(area)) return vb::Space(7);
    return vb::PadRight(vb::Left(area.toString(), 2), 7);
}

}  // namespace

namespace ModuleMain {

QString AreaVenditaAgenteZona(dao::Database* db, const QString& agente, const QString& zona) {
    if (!db || !db->isOpen()) return QString();
    try {
        if (!Vuoto(agente)) {
            if (auto area = UltimaArea(*db, "Agente", agente)) return *area;
        }
        QString scelta;
        if (!Vuoto(zona))
            scelta = zona;
        else if (!Vuoto(agente))
            scelta = vb::Left(agente, 2);
        else
            return QString();
        return UltimaArea(*db, "Zona", scelta).value_or(QString());
    } catch (const std::exception&) {
        return vb::Space(7);
    }
}

int SelezionaVoceLista(QWidget* controllo, const QString& testo) {
    if (auto* cb = qobject_cast<QComboBox*>(controllo)) {
        const int i = cb->findText(testo, Qt::MatchStartsWith);
        if (i >= 0) cb->setCurrentIndex(i);
        return i;
    }
    if (auto* lv = qobject_cast<QListView*>(controllo)) {
        QAbstractItemModel* m = lv->model();
        if (!m) return -1;
        const QModelIndex inizio = m->index(0, lv->modelColumn(), lv->rootIndex());
        if (!inizio.isValid()) return -1;
        const QModelIndexList trovati = m->match(inizio, Qt::DisplayRole, testo, 1, Qt::MatchStartsWith);
        if (trovati.isEmpty()) return -1;
        lv->setCurrentIndex(trovati.first());
        if (QItemSelectionModel* s = lv->selectionModel())
            s->select(trovati.first(), QItemSelectionModel::ClearAndSelect);
        return trovati.first().row();
    }
    return -1;
}

QString NominativoOperatore(const QString& codice) {
    QString nome;
    try {
        const QString percorso = platform::Paths::toHost(PercorsoDatabaseTerminale());
        dao::Database db = dao::Database::open(percorso, dao::OpenOptions{.readOnly = true});
        try {
            dao::Recordset rs = db.openTable(QStringLiteral("Operatori"));
            rs.setIndex(QStringLiteral("PrimaryKey"));
            rs.seek(QStringLiteral("="), codice);
            if (!rs.noMatch()) {
                const QVariant v = rs.value(QStringLiteral("Nominativo"));
                if (!dao::isNull(v)) nome = vb::Trim(v.toString());
            }
            rs.close();
        } catch (const std::exception&) {
            // No operators table: the operator has no name.
        }
        db.close();
    } catch (const std::exception&) {
        // No terminal database: the operator has no name.
    }
    return nome;
}

}  // namespace ModuleMain
