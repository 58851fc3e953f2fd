#include "schema/Layout.h"

#include "schema/LayoutTables.h"

namespace schema {

const std::vector<TableLayout>& Layout(DbKind kind) {
    switch (kind) {
        case DbKind::Configurazione:
            return LayoutConfigurazione();
        case DbKind::Terminal:
            return LayoutTerminal();
        case DbKind::Kalmir:
            return LayoutKalmir();
        case DbKind::WorkDb:
            return LayoutWorkDb();
    }
    return LayoutKalmir();
}

void CreateDatabase(DbKind kind, const QString& path) {
    dao::Database db = dao::Database::create(path);
    dao::Transaction tx(db);
    for (const TableLayout& t : Layout(kind)) {
        dao::TableDef def(t.name);
        for (const dao::FieldInfo& f : t.fields) def.appendField(f);
        for (const dao::IndexInfo& i : t.indexes) def.appendIndex(i);
        db.appendTableDef(def);
    }
    tx.commit();
    db.close();
}

}  // namespace schema
