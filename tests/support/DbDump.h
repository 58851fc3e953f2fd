#pragma once
// Text pictures of a database for comparisons in tests.

#include "platform/dao/Dao.h"

#include <QString>

#include <functional>

namespace testsupport {

// Every table with its fields (in order, with type, size and properties) and its indexes.
QString dumpLayout(dao::Database& db);
QString dumpLayout(const QString& path);
// Fields of one table as "name:type:size" in order.
QStringList fieldList(dao::Database& db, const QString& table);
// Every row of a table, in rowid order, one line each.
QString dumpRows(dao::Database& db, const QString& table);

// The rows of a query, one text per row with its columns joined by '|' and Null as "<null>".
QStringList queryRows(dao::Database& db, const QString& sql, const QVariantList& params = {});

// The engine error number a call throws, 0 when it throws none.
int errorOf(const std::function<void()>& f);

}  // namespace testsupport
