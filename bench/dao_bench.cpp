// The database layer against plain SQLite prepared statements doing the same work: a price table
// with a composite key, Seek "=" and ">=", inserts in one transaction and a full scan in key order.
//
//   build/bench/dao_bench [rows]      (default 500000)

#include "platform/dao/Dao.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Key {
    std::string listino, articolo, colore;
};

Key keyOf(int i) {
    char l[8], a[24], c[16];
    std::snprintf(l, sizeof l, "L%02d", i % 40);
    std::snprintf(a, sizeof a, "ART%07d", i / 40);
    std::snprintf(c, sizeof c, "C%03d", (i * 7) % 13);
    return {l, a, c};
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_STATIC);
}

struct Result {
    const char* what;
    double plain, layer;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 500000;
    const int ops = 100000;
    const int rounds = 3;  // each figure is the best of these, so other work on the machine weighs less
    QTemporaryDir dir;
    std::mt19937 rng(42);
    std::vector<int> probes(ops);
    for (int& p : probes) p = int(rng() % unsigned(rows));
    std::vector<Result> results;
    QElapsedTimer t;

    // ---------------------------------------------------------------- plain SQLite
    const QByteArray plainPath = dir.filePath("plain.db").toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open(plainPath.constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    check(sqlite3_exec(
              db,
              "CREATE TABLE Prezzi (Listino VARCHAR(5) COLLATE NOCASE, Articolo VARCHAR(18) COLLATE NOCASE, "
              "Colore VARCHAR(12) COLLATE NOCASE, Prezzo REAL, Minimo INTEGER);"
              "CREATE UNIQUE INDEX pk ON Prezzi (Listino, Articolo, Colore);",
              nullptr, nullptr, nullptr),
          db);
    auto plainInsert = [&](int from, int to) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Prezzi VALUES (?, ?, ?, ?, ?)", -1, &s, nullptr);
        for (int i = from; i < to; ++i) {
            const Key k = keyOf(i);
            bindText(s, 1, k.listino);
            bindText(s, 2, k.articolo);
            bindText(s, 3, k.colore);
            sqlite3_bind_double(s, 4, i * 0.5);
            sqlite3_bind_int(s, 5, i % 100);
            check(sqlite3_step(s), db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    };
    plainInsert(0, rows);

    double sink = 0;
    auto readRow = [&](sqlite3_stmt* s) {
        // The same work the layer does: every column's value.
        std::string l(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        std::string a(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        std::string c(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
        sink +=
            sqlite3_column_double(s, 3) + sqlite3_column_int(s, 4) + double(l.size() + a.size() + c.size());
    };

    double plainSeekEq, plainSeekGe, plainInsertMs, plainScan;
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT * FROM Prezzi WHERE Listino = ? AND Articolo = ? AND Colore = ? LIMIT 1",
                           -1, &s, nullptr);
        plainSeekEq = 1e18;
        for (int round = 0; round < rounds; ++round) {
            t.start();
            for (int p : probes) {
                const Key k = keyOf(p);
                bindText(s, 1, k.listino);
                bindText(s, 2, k.articolo);
                bindText(s, 3, k.colore);
                if (sqlite3_step(s) == SQLITE_ROW) readRow(s);
                sqlite3_reset(s);
            }
            plainSeekEq = std::min(plainSeekEq, t.nsecsElapsed() / 1e6);
        }
        sqlite3_finalize(s);
    }
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT * FROM Prezzi WHERE (Listino, Articolo, Colore) >= (?, ?, ?) ORDER BY "
                           "Listino, Articolo, Colore LIMIT 1",
                           -1, &s, nullptr);
        plainSeekGe = 1e18;
        for (int round = 0; round < rounds; ++round) {
            t.start();
            for (int p : probes) {
                Key k = keyOf(p);
                k.colore = "C0055";  // between existing colours
                bindText(s, 1, k.listino);
                bindText(s, 2, k.articolo);
                bindText(s, 3, k.colore);
                if (sqlite3_step(s) == SQLITE_ROW) readRow(s);
                sqlite3_reset(s);
            }
            plainSeekGe = std::min(plainSeekGe, t.nsecsElapsed() / 1e6);
        }
        sqlite3_finalize(s);
    }
    plainInsertMs = 1e18;
    for (int round = 0; round < rounds; ++round) {
        t.start();
        plainInsert(rows + round * ops, rows + (round + 1) * ops);
        plainInsertMs = std::min(plainInsertMs, t.nsecsElapsed() / 1e6);
    }
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM Prezzi ORDER BY Listino, Articolo, Colore", -1, &s, nullptr);
        plainScan = 1e18;
        for (int round = 0; round < rounds; ++round) {
            t.start();
            while (sqlite3_step(s) == SQLITE_ROW) readRow(s);
            plainScan = std::min(plainScan, t.nsecsElapsed() / 1e6);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    // The same inserts into a plain table that checks what the layer's fields check (sizes,
    // zero-length texts, Null keys, number types), to tell the engine's share from the layer's.
    double plainCheckedInsertMs = 1e18;
    check(
        sqlite3_exec(
            db,
            "CREATE TABLE Checked (Listino VARCHAR(5) COLLATE NOCASE CHECK (Listino IS NOT NULL) "
            "CHECK (length(Listino) <= 5) CHECK (Listino COLLATE BINARY <> ''), "
            "Articolo VARCHAR(18) COLLATE NOCASE CHECK (Articolo IS NOT NULL) CHECK (length(Articolo) <= 18) "
            "CHECK (Articolo COLLATE BINARY <> ''), "
            "Colore VARCHAR(12) COLLATE NOCASE CHECK (Colore IS NOT NULL) CHECK (length(Colore) <= 12) "
            "CHECK (Colore COLLATE BINARY <> ''), "
            "Prezzo REAL CHECK (typeof(Prezzo) NOT IN ('text', 'blob')), "
            "Minimo INTEGER CHECK (typeof(Minimo) NOT IN ('text', 'blob')) CHECK (Minimo BETWEEN -2147483648 "
            "AND 2147483647));"
            "CREATE UNIQUE INDEX pkc ON Checked (Listino, Articolo, Colore);"
            "INSERT INTO Checked SELECT * FROM Prezzi;",
            nullptr, nullptr, nullptr),
        db);
    for (int round = 0; round < rounds; ++round) {
        t.start();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Checked VALUES (?, ?, ?, ?, ?)", -1, &s, nullptr);
        for (int i = rows + (rounds + round) * ops; i < rows + (rounds + round + 1) * ops; ++i) {
            const Key k = keyOf(i);
            bindText(s, 1, k.listino);
            bindText(s, 2, k.articolo);
            bindText(s, 3, k.colore);
            sqlite3_bind_double(s, 4, i * 0.5);
            sqlite3_bind_int(s, 5, i % 100);
            check(sqlite3_step(s), db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        plainCheckedInsertMs = std::min(plainCheckedInsertMs, t.nsecsElapsed() / 1e6);
    }
    sqlite3_close(db);

    // ---------------------------------------------------------------- the layer
    const QString layerPath = dir.filePath("layer.mdb");
    dao::Database ldb = dao::Database::create(layerPath);
    {
        dao::TableDef def("Prezzi");
        def.appendField(dao::FieldInfo("Listino", dao::dbText, 5));
        def.appendField(dao::FieldInfo("Articolo", dao::dbText, 18));
        def.appendField(dao::FieldInfo("Colore", dao::dbText, 12));
        def.appendField(dao::FieldInfo("Prezzo", dao::dbDouble));
        def.appendField(dao::FieldInfo("Minimo", dao::dbLong));
        def.appendIndex(dao::IndexInfo("PrimaryKey", "Listino;Articolo;Colore", true, true));
        ldb.appendTableDef(def);
    }
    auto layerInsert = [&](int from, int to) {
        dao::Transaction tx(ldb);
        dao::Recordset rs = ldb.openTable("Prezzi");
        for (int i = from; i < to; ++i) {
            const Key k = keyOf(i);
            rs.addNew();
            rs.setValue(0, QString::fromStdString(k.listino));
            rs.setValue(1, QString::fromStdString(k.articolo));
            rs.setValue(2, QString::fromStdString(k.colore));
            rs.setValue(3, i * 0.5);
            rs.setValue(4, i % 100);
            rs.update();
        }
        tx.commit();
    };
    layerInsert(0, rows);

    auto readRecord = [&](dao::Recordset& rs) {
        sink += rs.value(3).toDouble() + rs.value(4).toInt() +
                double(rs.value(0).toString().size() + rs.value(1).toString().size() +
                       rs.value(2).toString().size());
    };
    double layerSeekEq, layerSeekGe, layerInsertMs, layerScan;
    {
        dao::Recordset rs = ldb.openTable("Prezzi");
        rs.setIndex("PrimaryKey");
        layerSeekEq = layerSeekGe = 1e18;
        for (int round = 0; round < rounds; ++round) {
            t.start();
            for (int p : probes) {
                const Key k = keyOf(p);
                rs.seek("=", {QString::fromStdString(k.listino), QString::fromStdString(k.articolo),
                              QString::fromStdString(k.colore)});
                if (!rs.noMatch()) readRecord(rs);
            }
            layerSeekEq = std::min(layerSeekEq, t.nsecsElapsed() / 1e6);
        }
        for (int round = 0; round < rounds; ++round) {
            t.start();
            for (int p : probes) {
                const Key k = keyOf(p);
                rs.seek(">=", {QString::fromStdString(k.listino), QString::fromStdString(k.articolo),
                               QStringLiteral("C0055")});
                if (!rs.noMatch()) readRecord(rs);
            }
            layerSeekGe = std::min(layerSeekGe, t.nsecsElapsed() / 1e6);
        }
    }
    layerInsertMs = 1e18;
    for (int round = 0; round < rounds; ++round) {
        t.start();
        layerInsert(rows + round * ops, rows + (round + 1) * ops);
        layerInsertMs = std::min(layerInsertMs, t.nsecsElapsed() / 1e6);
    }
    {
        dao::Recordset rs = ldb.openTable("Prezzi");
        rs.setIndex("PrimaryKey");
        layerScan = 1e18;
        for (int round = 0; round < rounds; ++round) {
            t.start();
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) readRecord(rs);
            layerScan = std::min(layerScan, t.nsecsElapsed() / 1e6);
        }
    }

    results = {{"Seek = (100000)", plainSeekEq, layerSeekEq},
               {"Seek >= (100000)", plainSeekGe, layerSeekGe},
               {"insert, one transaction (100000)", plainInsertMs, layerInsertMs},
               {"  the same, plain table with checks", plainCheckedInsertMs, layerInsertMs},
               {"full scan in key order (all rows)", plainScan, layerScan}};
    std::printf("%d rows in the table\n", rows);
    std::printf("%-34s %12s %12s %8s\n", "operation", "SQLite ms", "layer ms", "ratio");
    for (const Result& r : results)
        std::printf("%-34s %12.1f %12.1f %8.2f\n", r.what, r.plain, r.layer, r.layer / r.plain);
    std::fprintf(stderr, "(checksum %.0f)\n", sink);
    return 0;
}
