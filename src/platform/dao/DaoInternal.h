#pragma once
// Internals of the database layer; only the files of this folder include it.

#include "platform/dao/Dao.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>

#include <functional>
#include <set>
#include <string>

namespace dao {

class RecordsetImpl;

// Quotes an identifier for SQL text; names with blanks, slashes or a leading digit stay safe.
QString quoteId(const QString& name);
QByteArray quoteIdUtf8(const QString& name);

// Column collation used for every text field: case-insensitive, trailing blanks ignored.
extern const char* const kCollation;
int jetCompare(const char* a, int na, const char* b, int nb);
int jetCompare(const QString& a, const QString& b);
bool jetLike(const std::u32string& testo, const std::u32string& modello);
void registerFunctions(sqlite3* db);

struct IndexMeta {
    IndexInfo info;
    QString sqlName;  // SQLite index names are global to the file, so each carries its table's name
};

struct TableMeta {
    QString name;                   // as stored
    std::vector<FieldInfo> fields;  // in column order
    std::vector<IndexMeta> indexes;
    QHash<QString, int> byName;  // lower-cased name -> position
    int fieldPos(const QString& n) const { return byName.value(n.toLower(), -1); }
};

// What opening a query as a recordset found out about its text: its fields and where they come
// from, and the text it is run as (with the base table's rowid in front when its rows can be edited).
struct QueryPlan {
    std::vector<FieldInfo> fields;
    QStringList origin;
    QString sql;
    int rowidCol = -1;
    int firstCol = 0;
    QString baseTable;
    bool editable = false;
};

// A prepared statement borrowed from the connection's cache; returned on destruction.
class Stmt {
public:
    Stmt() = default;
    Stmt(DatabaseImpl* owner, sqlite3_stmt* s, QByteArray key) : owner_(owner), s_(s), key_(std::move(key)) {}
    ~Stmt();
    Stmt(Stmt&& o) noexcept : owner_(o.owner_), s_(o.s_), key_(std::move(o.key_)) { o.s_ = nullptr; }
    Stmt& operator=(Stmt&& o) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }
    void reset();

private:
    DatabaseImpl* owner_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
    QByteArray key_;
};

class DatabaseImpl : public std::enable_shared_from_this<DatabaseImpl> {
public:
    ~DatabaseImpl();

    sqlite3* db = nullptr;
    QString path;
    bool readOnly = false;
    bool shared = false;   // held by a SharedConnections scope
    quint64 fileId = 0;    // the file's inode when it was opened, to see it replaced
    bool hasCatalog = false;
    quint64 generation = 1;  // bumped by every write made through this connection
    int transDepth = 0;
    // The engine's last failure, so a transaction it rolled back by itself is reported by its cause.
    mutable int lastFailure = 0;
    // The failure with which the engine left the transaction held open (0 while it stands).
    mutable int lostCause = 0;
    int changes = 0;
    int busyTimeoutMs = 0;  // how long a statement waits for another connection's lock
    std::set<RecordsetImpl*> recordsets;

    void ensureOpen() const;
    void closeNow();
    // Whether the engine has left the transaction held open; notes it when it has.
    bool transactionLost() const;
    // Throws errTransactionLost while that is so: called before every statement.
    void checkTransaction() const {
        if (transDepth > 0 && transactionLost()) failLost();
    }
    [[noreturn]] void failLost() const;
    // One level of the transaction ended: by commit, by rollback, or by the engine (the lost one).
    void endLevel();
    void endLostLevel();

    // Errors
    [[noreturn]] void fail(int rc, const QString& context = QString()) const;
    [[noreturn]] void failStmt(sqlite3_stmt* s, int rc) const;

    // Statements
    Stmt prepare(const QString& sql);
    Stmt prepare(const QByteArray& sqlUtf8);
    void giveBack(sqlite3_stmt* s, const QByteArray& key);
    void clearStatementCache();
    // keepsValue: the caller keeps the values alive until the statement is reset, so text is
    // bound without a copy.
    void bind(sqlite3_stmt* s, int idx, const QVariant& v, bool keepsValue = false) const;
    void bindAll(sqlite3_stmt* s, const QVariantList& params, bool keepsValues = false) const;
    // Binds values[which[0]], values[which[1]], ... to the parameters in order, straight from the
    // caller's buffer; extra, when valid, binds after them.
    void bindSome(sqlite3_stmt* s, const QVariantList& values, const std::vector<int>& which,
                  const QVariant& extra = QVariant()) const;
    int stepChecked(sqlite3_stmt* s);  // SQLITE_ROW or SQLITE_DONE, throws otherwise
    void exec(const QString& sql);     // internal statements without parameters
    int run(const QString& sql, const QVariantList& params = {});

    // Writes
    void beforeWrite();  // lets open cursors step aside before the connection changes data
    void afterWrite() { ++generation; }
    void beforeSchemaChange();

    // Catalog
    void ensureCatalog();
    const TableMeta* meta(const QString& table);  // nullptr when the table does not exist
    const TableMeta& metaOrThrow(const QString& table, int err = errItemNotFound);
    void invalidateMeta(const QString& table = QString());
    // Plans of the queries opened as recordsets, by type and text; gone with any change of the
    // definitions.
    QHash<QString, QueryPlan> plans;
    QStringList tableNames();
    QString actualTableName(const QString& table);

    // DDL
    // keyFields: fields that get the key's Null check now, for a primary index made later.
    void createTable(const QString& name, const std::vector<FieldInfo>& fields,
                     const std::vector<IndexInfo>& idx, const QSet<QString>& keyFields = {});
    // True when the table's definition already refuses Nulls in the field as a key does.
    bool hasKeyCheck(const QString& table, const QString& field);
    void dropTable(const QString& name);
    void renameTable(const QString& from, const QString& to);
    void addField(const QString& table, FieldInfo f);
    void dropField(const QString& table, const QString& field);
    void renameField(const QString& table, const QString& from, const QString& to);
    void setFieldProperty(const QString& table, const QString& field, const QString& prop, const QVariant& v);
    void createIndex(const QString& table, const IndexInfo& idx, bool checkKeyNulls = true);
    bool hasRowWhere(const QString& table, const QString& condition);
    void dropIndex(const QString& table, const QString& index);
    void rebuildTable(const QString& table, const std::vector<FieldInfo>& newFields);
    // Checks live in the table's definition; a change to them rebuilds the table once, before
    // rows are written again.
    void markChecks(const QString& table);
    void flushChecks();
    void saveFieldCatalog(const QString& table, const FieldInfo& f);

    // Engine-specific statements understood by execute()
    bool executeSpecial(const QString& sql, const QVariantList& params, int* affected);
    void makeTable(const QString& name, const QString& selectSql, const QVariantList& params);

    // Savepoint used by internal multi-step changes so they apply whole or not at all.
    class Atomic {
    public:
        explicit Atomic(DatabaseImpl* d);
        ~Atomic();
        void commit();

    private:
        DatabaseImpl* d_;
        QByteArray name_;
        bool done_ = false;
    };

    // Field metadata for a column of a result, when the column comes straight from a table.
    std::optional<FieldInfo> originField(sqlite3_stmt* s, int col);

private:
    // Text bound without a copy lives here until the next such binding.
    mutable std::vector<char> scratch_;
    mutable std::vector<std::vector<char>> scratchBlocks_;
    mutable qsizetype scratchUsed_ = 0;
    QHash<QByteArray, std::vector<sqlite3_stmt*>> cache_;
    QHash<QString, TableMeta> meta_;
    bool metaLoaded_ = false;
    int atomicCounter_ = 0;
    std::set<QString> checksPending_;
    void loadTableMeta(const QString& name);
    FieldInfo inferField(const QString& name, const QString& declType) const;
};

// Conversions between the engine's values and QVariant
QString dateToStorage(const QDateTime& dt);
QVariant readColumn(sqlite3_stmt* s, int col, int fieldType);
QVariant coerceForField(const FieldInfo& f, const QVariant& v);  // throws dao::Error
QVariant defaultValueFor(const FieldInfo& f);
QString sqlDefaultClause(const FieldInfo& f);
QString columnDecl(const FieldInfo& f, bool inCreateTable, bool inPrimaryKey = false);

}  // namespace dao
