#pragma once
// A fault planted in a database file: a trigger that refuses a kind of write. The database layer
// creates no triggers, so it is written straight into the file.

#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

inline void Guasto(const QString& percorsoHost, const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(percorsoHost.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

}  // namespace testsupport
