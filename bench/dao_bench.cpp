// The database layer against plain SQLite prepared statements doing the same work: a price table
// with a composite key, Seek "=" and ">=", inserts in one transaction and a full scan in key order.
// Two baselines: a bare table, and one with the same collation and the same checks as the layer's
// fields (sizes, zero-length texts, Null keys, number types), to tell the engine's share from the
// layer's. The three sides run one after the other inside each round, over several rounds, so
// drift of the machine lands on every side alike; each line gives the median of the rounds'
// times and of the rounds' ratios.
//
//   build/bench/dao_bench [rows] [rounds]      (defaults 500000 and 7)

#include "platform/dao/Dao.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs the same keys, probes and row ranges through two plain SQLite tables and through the
// database layer, and compares the times. A row number is turned into a key by one shared
// function, so the three sides hold identical data without storing it. Plain and Layer offer the
// same three calls, insert, seek and scan, which main wraps as operations and runs in turn. Each
// row read adds to one running sum, printed at the end. Both tables must be filled before the
// first timing, because the probes point into that first range.
struct Key {
    std::string listino, articolo, colore;
};

// The list is i % 40 and the article i / 40, so the two together give back i and no key repeats;
// the colour only lengthens the key. For i = 85: list 5, article 2, colour 595 % 13 = 10, that is
// L05, ART0000002, C010. Neighbouring numbers fall in different lists, so inserts are spread over
// 40 places of the index instead of going to its end.
Key keyOf(int i) {
    char l[8], a[24], c[16];
    std::snprintf(l, sizeof l, "L%02d", i % 40);
    std::snprintf(a, sizeof a, "ART%07d", i / 40);
    std::snprintf(c, sizeof c, "C%03d", (i * 7) % 13);
    return {l, a, c};
}

// A step that returns a row or finishes is as good as OK here. Anything else ends the program,
// since times taken after a failed statement would mean nothing.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the string must live and stay
// unchanged until the statement has been stepped and reset. The callers meet this by keeping the
// key for the whole loop body.
void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_STATIC);
}

// Takes the vector by value because it sorts it and the caller's order by round must survive. An
// even count gives the mean of the middle two: 1, 2, 4, 9 gives 3. The vector must not be empty,
// which the minimum of one round ensures.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Printing this sum at the end gives the values read a visible use, so the compiler cannot drop
// the reads.
double sink = 0;

// One side: plain SQLite on a table of the given definition.
class Plain {
public:
    // The table text may hold several statements, as the ones below do with the table and its
    // index: sqlite3_exec runs them all.
    Plain(const QString& path, const char* table) {
        sqlite3_open(path.toUtf8().constData(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        check(sqlite3_exec(db_, table, nullptr, nullptr, nullptr), db_);
    }
    ~Plain() { sqlite3_close(db_); }

    void insert(int from, int to) {
        // One transaction for the whole range. Without it each row would be its own commit, and
        // with synchronous=FULL the disk would be timed rather than the insert.
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO Prezzi VALUES (?, ?, ?, ?, ?)", -1, &s, nullptr);
        for (int i = from; i < to; ++i) {
            const Key k = keyOf(i);
            bindText(s, 1, k.listino);
            bindText(s, 2, k.articolo);
            bindText(s, 3, k.colore);
            sqlite3_bind_double(s, 4, i * 0.5);
            sqlite3_bind_int(s, 5, i % 100);
            check(sqlite3_step(s), db_);
            // The reset makes the statement ready for new values, so the SQL is prepared once for
            // all rows.
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), db_);
    }
    void seek(const std::vector<int>& probes, bool equal) {
        sqlite3_stmt* s = nullptr;
        // The second form compares the three columns as one composite value; with the ORDER BY and
        // the LIMIT it returns the first key at or after the probe, as a Seek ">=" does.
        sqlite3_prepare_v2(db_,
                           equal ? "SELECT * FROM Prezzi WHERE Listino = ? AND Articolo = ? AND Colore = ? LIMIT 1"
                                 : "SELECT * FROM Prezzi WHERE (Listino, Articolo, Colore) >= (?, ?, ?) ORDER BY "
                                   "Listino, Articolo, Colore LIMIT 1",
                           -1, &s, nullptr);
        for (int p : probes) {
            Key k = keyOf(p);
            // "C0055" sorts after C005 and before C006, so the probe never hits a key exactly. Row
            // 0 has colour C000, which lies before it, so its probe lands on the next article of
            // the list, row 40. Row 85 has C010 and finds itself.
            if (!equal) k.colore = "C0055";  // between existing colours
            bindText(s, 1, k.listino);
            bindText(s, 2, k.articolo);
            bindText(s, 3, k.colore);
            // A probe past the last key returns no row and is simply not read.
            if (sqlite3_step(s) == SQLITE_ROW) readRow(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    void scan() {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "SELECT * FROM Prezzi ORDER BY Listino, Articolo, Colore", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) readRow(s);
        sqlite3_finalize(s);
    }

private:
    // The same work the layer does: every column's value.
    static void readRow(sqlite3_stmt* s) {
        // A null column would give a null pointer here; every row comes from insert, which fills
        // all three texts.
        std::string l(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        std::string a(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        std::string c(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
        sink +=
            sqlite3_column_double(s, 3) + sqlite3_column_int(s, 4) + double(l.size() + a.size() + c.size());
    }
    sqlite3* db_ = nullptr;
};

class Layer {
public:
    explicit Layer(const QString& path) : db_(dao::Database::create(path)) {
        dao::TableDef def("Prezzi");
        // The order of the fields sets the positions 0 to 4 used by insert and readRecord. The
        // sizes 5, 18 and 12 are the limits that kChecked tests, so the two must change together.
        def.appendField(dao::FieldInfo("Listino", dao::dbText, 5));
        def.appendField(dao::FieldInfo("Articolo", dao::dbText, 18));
        def.appendField(dao::FieldInfo("Colore", dao::dbText, 12));
        def.appendField(dao::FieldInfo("Prezzo", dao::dbDouble));
        def.appendField(dao::FieldInfo("Minimo", dao::dbLong));
        def.appendIndex(dao::IndexInfo("PrimaryKey", "Listino;Articolo;Colore", true, true));
        db_.appendTableDef(def);
    }
    void insert(int from, int to) {
        dao::Transaction tx(db_);
        // Opened after the transaction and therefore destroyed before it, once the commit has been
        // made.
        dao::Recordset rs = db_.openTable("Prezzi");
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
    }
    void seek(const std::vector<int>& probes, bool equal) {
        dao::Recordset rs = db_.openTable("Prezzi");
        // The index has to be chosen before seeking: the three values are matched to its fields in
        // order, list, article, colour.
        rs.setIndex("PrimaryKey");
        for (int p : probes) {
            const Key k = keyOf(p);
            rs.seek(equal ? "=" : ">=", {QString::fromStdString(k.listino), QString::fromStdString(k.articolo),
                                         equal ? QString::fromStdString(k.colore) : QStringLiteral("C0055")});
            if (!rs.noMatch()) readRecord(rs);
        }
    }
    void scan() {
        dao::Recordset rs = db_.openTable("Prezzi");
        rs.setIndex("PrimaryKey");
        // The index set above gives the key order that the plain side asks for with ORDER BY.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) readRecord(rs);
    }

private:
    static void readRecord(dao::Recordset& rs) {
        sink += rs.value(3).toDouble() + rs.value(4).toInt() +
                double(rs.value(0).toString().size() + rs.value(1).toString().size() +
                       rs.value(2).toString().size());
    }
    dao::Database db_;
};

const char* const kBare =
    "CREATE TABLE Prezzi (Listino VARCHAR(5), Articolo VARCHAR(18), Colore VARCHAR(12), Prezzo REAL, "
    "Minimo INTEGER);"
    "CREATE UNIQUE INDEX pk ON Prezzi (Listino, Articolo, Colore);";

// The index takes the NOCASE collation of its columns, so its comparisons ignore case as the
// lookups do. A null number passes the checks, because a CHECK fails only when its result is
// false; a null key text is refused by its own test.
const char* const kChecked =
    "CREATE TABLE Prezzi (Listino VARCHAR(5) COLLATE NOCASE CHECK (Listino IS NOT NULL) "
    "CHECK (length(Listino) <= 5) CHECK (Listino COLLATE BINARY <> ''), "
    "Articolo VARCHAR(18) COLLATE NOCASE CHECK (Articolo IS NOT NULL) CHECK (length(Articolo) <= 18) "
    "CHECK (Articolo COLLATE BINARY <> ''), "
    "Colore VARCHAR(12) COLLATE NOCASE CHECK (Colore IS NOT NULL) CHECK (length(Colore) <= 12) "
    "CHECK (Colore COLLATE BINARY <> ''), "
    "Prezzo REAL CHECK (typeof(Prezzo) NOT IN ('text', 'blob')), "
    "Minimo INTEGER CHECK (typeof(Minimo) NOT IN ('text', 'blob')) CHECK (Minimo BETWEEN -2147483648 "
    "AND 2147483647));"
    "CREATE UNIQUE INDEX pk ON Prezzi (Listino, Articolo, Colore);";

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 500000;
    const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 7);
    const int ops = 100000;
    QTemporaryDir dir;
    // The fixed seed gives the same probes in each run, so runs can be compared.
    std::mt19937 rng(42);
    std::vector<int> probes(ops);
    // Probes stay below the initial row count, so a Seek "=" finds its row in each round.
    for (int& p : probes) p = int(rng() % unsigned(rows));

    Plain bare(dir.filePath("bare.db"), kBare);
    Plain checked(dir.filePath("checked.db"), kChecked);
    Layer layer(dir.filePath("layer.mdb"));
    bare.insert(0, rows);
    checked.insert(0, rows);
    layer.insert(0, rows);

    struct Operation {
        const char* what;
        std::function<void(int round)> bare, checked, layer;
        // Times in milliseconds, one entry per round: 0 is bare, 1 checked, 2 layer. The same
        // numbers index the sides in the loop and the ratios in the report.
        std::vector<double> t[3];
    };
    // Each round inserts a range of new keys of its own, the same on every side.
    const auto range = [&](int round) { return rows + round * ops; };
    std::vector<Operation> operations;
    operations.push_back({"Seek = (100000)", [&](int) { bare.seek(probes, true); },
                          [&](int) { checked.seek(probes, true); }, [&](int) { layer.seek(probes, true); }, {}});
    operations.push_back({"Seek >= (100000)", [&](int) { bare.seek(probes, false); },
                          [&](int) { checked.seek(probes, false); }, [&](int) { layer.seek(probes, false); }, {}});
    operations.push_back({"insert, one transaction (100000)", [&](int r) { bare.insert(range(r), range(r) + ops); },
                          [&](int r) { checked.insert(range(r), range(r) + ops); },
                          [&](int r) { layer.insert(range(r), range(r) + ops); }, {}});
    operations.push_back({"full scan in key order (all rows)", [&](int) { bare.scan(); },
                          [&](int) { checked.scan(); }, [&](int) { layer.scan(); }, {}});

    QElapsedTimer t;
    for (int round = 0; round < rounds; ++round) {
        for (Operation& o : operations) {
            // The order of the sides turns with the round, so none always runs on a warm cache.
            const std::function<void(int)>* sides[3] = {&o.bare, &o.checked, &o.layer};
            for (int j = 0; j < 3; ++j) {
                // Round 0 runs bare, checked, layer; round 1 runs checked, layer, bare. The result
                // is stored under the side, not under its place in the turn.
                const int side = (j + round) % 3;
                t.start();
                (*sides[side])(round);
                o.t[side].push_back(t.nsecsElapsed() / 1e6);
            }
        }
    }

    std::printf("%d rows in the table, %d rounds; medians\n", rows, rounds);
    std::printf("%-34s %10s %10s %10s %12s %12s\n", "operation", "bare ms", "checked ms", "layer ms",
                "layer/bare", "layer/checked");
    for (const Operation& o : operations) {
        std::vector<double> toBare, toChecked;
        for (int r = 0; r < rounds; ++r) {
            // Each ratio pairs times of the same round, so a slow moment of the machine weighs on
            // both. Its median can differ from the ratio of the two medians printed beside it.
            toBare.push_back(o.t[2][r] / o.t[0][r]);
            toChecked.push_back(o.t[2][r] / o.t[1][r]);
        }
        std::printf("%-34s %10.1f %10.1f %10.1f %12.2f %12.2f\n", o.what, median(o.t[0]), median(o.t[1]),
                    median(o.t[2]), median(toBare), median(toChecked));
    }
    // Goes to stderr so that the table on stdout stays clean.
    std::fprintf(stderr, "(checksum %.0f)\n", sink);
    return 0;
}
