#pragma once
// Base layouts of the system's databases: what the template databases of the Windows folder
// hold before the start-up upgrades run on them. Subsystems add their tables here as they come.

#include "platform/dao/Dao.h"

#include <QString>
#include <vector>

namespace schema {

struct TableLayout {
    QString name;
    std::vector<dao::FieldInfo> fields;
    std::vector<dao::IndexInfo> indexes;
};

enum class DbKind {
    Configurazione,  // configurazione.mdb
    Terminal,        // terminal.mdb (and the server's terminalsrv.mdb)
    Kalmir,          // each company's kalmir.mdb
    WorkDb,          // report\workdb.mdb
    Dwh,             // a company's data-warehouse kalmir.mdb: the company layout and the warehouse's own tables
};

const std::vector<TableLayout>& Layout(DbKind kind);

// Creates the database file at path with every table of the layout (the file must not exist).
void CreateDatabase(DbKind kind, const QString& path);

// Adds a table of the layout to an existing database when it lacks it; answers whether it did.
bool CreateTableIfMissing(dao::Database& db, DbKind kind, const QString& table);

}  // namespace schema
