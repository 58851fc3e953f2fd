/*
 * Flattens table definitions and query results into text, so a test can compare two databases, or
 * one before and after a change, with a plain string comparison. Layout text comes from the table
 * definitions and row text from a recordset walked forward to its end. The functions keep no state
 * between calls, and whatever the database throws passes to the caller, except inside errorOf.
 */
#include "support/DbDump.h"

#include <algorithm>

namespace testsupport {

QStringList fieldList(dao::Database& db, const QString& table) {
    QStringList out;
    for (const auto& f : db.tableDef(table).fields())
        out << QStringLiteral("%1:%2:%3").arg(f.name).arg(f.type).arg(f.effectiveSize());
    return out;
}

QString dumpLayout(dao::Database& db) {
    QStringList lines;
    for (const QString& t : db.tableNames()) {
        dao::TableDef def = db.tableDef(t);
        lines << QStringLiteral("TABLE %1").arg(t);
        for (const auto& f : def.fields())
            lines << QStringLiteral("  %1 type=%2 size=%3 zl=%4 req=%5 def=%6 pos=%7 auto=%8")
                         .arg(f.name)
                         .arg(f.type)
                         .arg(f.effectiveSize())
                         .arg(f.allowZeroLength)
                         .arg(f.required)
                         .arg(f.defaultValue)
                         .arg(f.ordinalPosition)
                         .arg(f.autoIncrement);
        auto idx = def.indexes();
        // Sorted by name without regard to case, so the order in which indexes were created makes
        // no difference to the text. Tables and fields keep the order the database gives.
        std::sort(idx.begin(), idx.end(),
                  [](const auto& a, const auto& b) { return a.name.toLower() < b.name.toLower(); });
        for (const auto& i : idx) {
            QStringList fs;
            // A descending field gets a leading minus: A ascending then B descending gives "A,-B".
            for (const auto& f : i.fields) fs << (f.descending ? "-" : "") + f.name;
            lines << QStringLiteral("  INDEX %1 (%2) primary=%3 unique=%4 ignorenulls=%5")
                         .arg(i.name, fs.join(','))
                         .arg(i.primary)
                         .arg(i.unique)
                         .arg(i.ignoreNulls);
        }
    }
    return lines.join('\n');
}

QString dumpLayout(const QString& path) {
    dao::Database db = dao::Database::open(path, dao::OpenOptions{true, false});
    return dumpLayout(db);
}

QString dumpRows(dao::Database& db, const QString& table) {
    QStringList lines;
    // Without ORDER BY the engine may return rows in any order, and equal tables could give
    // different text.
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(dao::Database::quoteName(table)));
    while (!rs.eof()) {
        QStringList vals;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            QVariant v = rs.value(i);
            // A Null drops the field name, so its place in the line tells the column: A=1 and B
            // Null give "A=1|<null>", while an empty text in B gives "A=1|B=".
            vals << (dao::isNull(v) ? QStringLiteral("<null>") : rs.fieldName(i) + "=" + v.toString());
        }
        lines << vals.join('|');
        rs.moveNext();
    }
    return lines.join('\n');
}

QStringList queryRows(dao::Database& db, const QString& sql, const QVariantList& params) {
    QStringList out;
    dao::Recordset rs = db.openRecordset(sql, params);
    while (!rs.eof()) {
        QStringList vals;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QVariant v = rs.value(i);
            vals << (dao::isNull(v) ? QStringLiteral("<null>") : v.toString());
        }
        out << vals.join('|');
        rs.moveNext();
    }
    return out;
}

// Exceptions of other types are not caught and reach the caller.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const dao::Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace testsupport
