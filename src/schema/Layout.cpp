/*
 * Picks the table list for a kind of database and builds tables from it, either all of them in a
 * new file or a single one that an existing database lacks. Both ways go through the same helper,
 * so a table comes out alike.
 */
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
        case DbKind::Dwh:
            return LayoutDwh();
    }
    // Reached only by a value outside the enumeration.
    return LayoutKalmir();
}

namespace {

void AppendTable(dao::Database& db, const TableLayout& t) {
    // Fields go in before the indexes that name them.
    dao::TableDef def(t.name);
    for (const dao::FieldInfo& f : t.fields) def.appendField(f);
    for (const dao::IndexInfo& i : t.indexes) def.appendIndex(i);
    db.appendTableDef(def);
}

}  // namespace

bool CreateTableIfMissing(dao::Database& db, DbKind kind, const QString& table) {
    // False means either that the table is already there or, at the end, that the layout has no
    // such name; letter case does not matter in that search.
    if (db.hasTable(table)) return false;
    for (const TableLayout& t : Layout(kind))
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) {
            AppendTable(db, t);
            return true;
        }
    return false;
}

void CreateDatabase(DbKind kind, const QString& path) {
    dao::Database db = dao::Database::create(path);
    dao::Transaction tx(db);
    for (const TableLayout& t : Layout(kind)) AppendTable(db, t);
    tx.commit();
    db.close();
}

}  // namespace schema
