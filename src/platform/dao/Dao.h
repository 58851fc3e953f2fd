#pragma once
// The database layer the system's code talks to. It keeps the rules of the engine the code was
// written for (field types and sizes, zero-length and required checks, table-type recordsets with
// an index and Seek, per-table index names, case-insensitive text, the engine's error numbers)
// on top of SQLite. Nothing outside this folder includes sqlite3.h.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dao {

// Field type codes as the system passes them around.
enum FieldType : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbText = 10,
    dbMemo = 12,
};

// Size a text field gets when none is given.
constexpr int kDefaultTextSize = 255;

// Error numbers the code tests for.
enum ErrorCode : int {
    errNoCurrentRecord = 3021,
    errDuplicateKey = 3022,
    errCantFindFile = 3024,
    errReadOnlyDatabase = 3027,
    errTableExists = 3010,
    errObjectNotFound = 3011,
    errUpdateWithoutEdit = 3020,
    errCantOpenFile = 3051,
    errNullInIndex = 3058,
    errInputTableNotFound = 3078,
    errFieldTooSmall = 3163,
    errRecordDeleted = 3167,
    errFieldExists = 3191,
    errLocked = 3218,
    errNotSupported = 3251,
    errLockedByUser = 3260,
    errItemNotFound = 3265,
    errFieldInIndex = 3280,
    errPrimaryKeyExists = 3283,
    errIndexExists = 3284,
    errRequired = 3314,
    errZeroLength = 3315,
    errUnrecognizedFormat = 3343,
    errOverflow = 3349,
    errObjectInvalid = 3420,
    errTypeMismatch = 3421,
    errNotAuthorized = 3033,
    errGeneric = 3000,
    // Our own: the engine rolled back by itself (a full disk, an I/O error) a transaction still
    // held open here; every statement on the connection fails so until it is rolled back.
    errTransactionLost = 3901,
};

class Error : public std::runtime_error {
public:
    Error(int number, const QString& description);
    int number() const { return number_; }
    QString description() const { return description_; }

private:
    int number_;
    QString description_;
};

// The errors that are the machine's, not the data's: a full disk, an I/O error, a database that
// cannot be opened or written. Nothing in the data written would make them go.
bool isSystemError(int number);
// Every such error made on this thread is noted as it is made, also when the code that meets it
// catches it and reports in its own words: a caller can still tell that a step failed for the
// system. lastSystemError() is the last one noted since clearSystemError() on this thread.
std::optional<Error> lastSystemError();
void clearSystemError();

// Null and the empty text are different values: Null is an invalid QVariant.
inline QVariant Null() {
    return QVariant();
}
bool isNull(const QVariant& v);
// A field read as text, Null as the empty text.
inline QString text(const QVariant& v) {
    return isNull(v) ? QString() : v.toString();
}

struct FieldInfo {
    QString name;
    int type = dbText;
    int size = 0;  // text: characters (0 = default size); other types: ignored
    bool allowZeroLength = false;
    bool required = false;
    QString defaultValue;  // expression text as the engine keeps it: "0", "\" \"", "False"
    bool autoIncrement = false;
    int ordinalPosition = -1;  // -1 = at the end

    FieldInfo() = default;
    FieldInfo(QString n, int t, int s = 0) : name(std::move(n)), type(t), size(s) {}
    // Fluent helpers for layouts
    FieldInfo& zeroLength(bool b = true) {
        allowZeroLength = b;
        return *this;
    }
    FieldInfo& req(bool b = true) {
        required = b;
        return *this;
    }
    FieldInfo& def(const QString& d) {
        defaultValue = d;
        return *this;
    }
    FieldInfo& counter() {
        autoIncrement = true;
        return *this;
    }
    int effectiveSize() const;
};

struct IndexField {
    QString name;
    bool descending = false;
};

struct IndexInfo {
    QString name;
    std::vector<IndexField> fields;
    bool primary = false;
    bool unique = false;
    bool ignoreNulls = false;

    IndexInfo() = default;
    // fields: names separated by ';' or ',', a leading '-' for descending order
    IndexInfo(QString n, const QString& fieldList, bool isPrimary = false, bool isUnique = false,
              bool ignoreNull = false);
    QStringList fieldNames() const;
};

// How long a write waits for another connection's lock before it reports errLockedByUser.
void setBusyTimeout(int ms);
int busyTimeout();

// How a database keeps its changes until they are in the file. WAL needs every connection on one
// machine (its index of the log is memory the connections share), so a database in a folder on a
// network file system (NFS, SMB/CIFS, 9p, FUSE and the like, told by the type statfs reports)
// keeps the rollback journal, whose locks go through the file system; local folders keep WAL.
//
// The mode belongs to the folder, not to the program: SQLite keeps WAL in the file, and a
// connection that finds another holding it in WAL cannot leave it. A folder that stations of other
// machines may use carries the marker kSharedFolderMarker (in it or in a folder above it): every
// program then keeps the rollback journal there, the machine that serves the folder on its local
// path too. A database that cannot be had in the rollback journal its folder asks for (another
// connection holds it in WAL) is refused with errLocked, never opened in WAL.
enum class JournalMode { Wal, Rollback };
JournalMode journalModeFor(long fileSystemType);
inline constexpr const char* kSharedFolderMarker = "ORVELPRO.condivisa";
// The mode for the folder of a file: rollback under the marker, else from its file system's type.
JournalMode journalModeOf(const QString& path);
// Puts the marker into a folder on a network file system that has none, so that the programs of
// the machine serving it keep the rollback journal too. False when it is needed and cannot be
// written; true when it is there or not needed.
bool markSharedFolder(const QString& folder);
// Tests: the file-system type taken for every folder; 0 goes back to the one statfs reports.
void setFileSystemTypeForTest(long type);

class Database;
class DatabaseImpl;
class RecordsetImpl;

// A table definition. One from Database::tableDef() is live: every change goes straight to the
// database. A new one (constructed by name) collects fields and indexes until it is appended
// with Database::appendTableDef().
class TableDef {
public:
    TableDef() = default;
    explicit TableDef(const QString& name);

    QString name() const { return name_; }
    bool isLive() const { return static_cast<bool>(db_); }
    bool updatable() const;

    // Fields in ordinal order.
    std::vector<FieldInfo> fields() const;
    std::optional<FieldInfo> field(const QString& name) const;
    bool hasField(const QString& name) const { return field(name).has_value(); }
    std::vector<IndexInfo> indexes() const;
    std::optional<IndexInfo> index(const QString& name) const;

    void appendField(const FieldInfo& f);
    void deleteField(const QString& name);
    void renameField(const QString& oldName, const QString& newName);
    // Properties by name: "AllowZeroLength", "Required", "DefaultValue", "OrdinalPosition", "Size"
    // (the size of an appended field only grows, and only for text).
    void setFieldProperty(const QString& field, const QString& property, const QVariant& value);
    QVariant fieldProperty(const QString& field, const QString& property) const;

    void appendIndex(const IndexInfo& idx);
    void deleteIndex(const QString& name);

private:
    friend class Database;
    friend class DatabaseImpl;
    TableDef(std::shared_ptr<DatabaseImpl> db, const QString& name) : db_(std::move(db)), name_(name) {}
    std::shared_ptr<DatabaseImpl> db_;
    QString name_;
    std::vector<FieldInfo> pendingFields_;
    std::vector<IndexInfo> pendingIndexes_;
};

enum class RecordsetType { Table, Dynaset, Snapshot, ForwardOnly };

// A cursor over a table (in the order of its current index) or over the rows of a query.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    bool isOpen() const;
    void close();

    bool eof() const;
    bool bof() const;
    bool noMatch() const;
    bool updatable() const;

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // Table recordsets only.
    void setIndex(const QString& indexName);
    QString index() const;
    // op: "=", ">=", ">", "<=", "<". Fewer values than index fields match on the leading fields.
    void seek(const QString& op, const QVariantList& key);
    void seek(const QString& op, const QVariant& key) { seek(op, QVariantList{key}); }

    int fieldCount() const;
    QString fieldName(int i) const;
    FieldInfo fieldInfo(int i) const;
    int fieldIndex(const QString& name) const;  // -1 when missing
    QVariant value(const QString& field) const;
    QVariant value(int i) const;
    QVariant operator[](const QString& field) const { return value(field); }
    void setValue(const QString& field, const QVariant& v);
    void setValue(int i, const QVariant& v);

    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void remove();         // deletes the current record
    int editMode() const;  // 0 none, 1 edit, 2 add

    QByteArray bookmark() const;
    void setBookmark(const QByteArray& bm);
    QByteArray lastModified() const;

    // Rows visited so far (all rows after moveLast), as the engine counts them; for a table
    // recordset the number of rows of the table.
    int recordCount() const;

private:
    friend class Database;
    friend class DatabaseImpl;
    explicit Recordset(std::unique_ptr<RecordsetImpl> impl);
    std::unique_ptr<RecordsetImpl> d;
};

struct OpenOptions {
    bool readOnly = false;
    bool exclusive = false;
    // How long this connection waits for another's lock; below 0 the busy timeout of setBusyTimeout.
    // A connection already shared within a transaction scope keeps its own.
    int busyTimeoutMs = -1;
};

// A handle on one database file. Copies share the connection, as object references do.
class Database {
public:
    Database() = default;

    static Database open(const QString& path, OpenOptions opts = {});
    static Database create(const QString& path);  // fails with errTableExists-like error if present

    bool isOpen() const;
    void close();
    QString name() const;  // the path it was opened with
    bool readOnly() const;

    // Runs one statement with bound parameters; returns the rows it changed.
    // Besides SQLite's own statements it understands the engine's make-table
    // "SELECT ... INTO t [FROM ...]", "CREATE [UNIQUE] INDEX i ON t (a, b) [WITH PRIMARY]",
    // "DROP INDEX i ON t" and "DROP TABLE t", so the field and index definitions stay known.
    int execute(const QString& sql, const QVariantList& params = {});
    int recordsAffected() const;
    // Runs one statement that comes from outside the code (a query stored in a database) under
    // the engine's authorizer: it may only read, add, change and delete rows of this database's
    // own tables. Another database, a pragma, a transaction or schema change, or the layer's own
    // catalog is refused with errNotAuthorized, naming what was refused; nothing is then changed.
    int executeConfined(const QString& sql);

    Recordset openTable(const QString& table);
    Recordset openRecordset(const QString& sql, const QVariantList& params = {},
                            RecordsetType type = RecordsetType::Dynaset);
    // First column of the first row, Null when there is none.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    QStringList tableNames() const;
    bool hasTable(const QString& name) const;
    TableDef tableDef(const QString& name) const;  // errItemNotFound when missing
    void appendTableDef(TableDef& def);
    void deleteTableDef(const QString& name);
    void renameTable(const QString& oldName, const QString& newName);

    // Copies a table (fields, rows, indexes) from another database file into this one.
    // The source is attached by a bound path. When sourceName is empty, destName is used.
    void copyTableFrom(const QString& sourcePath, const QString& sourceName, const QString& destName);
    // Inserts the rows of a query over an attached database, binding its path.
    void attach(const QString& alias, const QString& path);
    // Runs one statement (a make-table "SELECT ... INTO t FROM alias.table ...") on this database
    // with another database file attached under `alias` by a bound path for that statement alone;
    // returns the rows it wrote. The file is detached whether the statement works or not.
    int executeFrom(const QString& alias, const QString& sourcePath, const QString& sql,
                    const QVariantList& params = {});
    void detach(const QString& alias);

    // Nested calls are savepoints. commitTrans ends its level whether it succeeds or throws: a
    // level whose commit failed has been undone (by the engine, or here).
    void beginTrans();
    void commitTrans();
    void rollback();
    bool inTransaction() const;
    // True from the moment the engine rolled back by itself (a full disk, an I/O error, lack of
    // memory, an interruption) the transaction held open here until it is rolled back here: every
    // statement on the connection, and on each copy of the handle, throws errTransactionLost
    // meanwhile instead of running outside any transaction. The rollback then succeeds, as
    // nothing of the transaction is left.
    bool transactionLost() const;

    qint64 lastInsertId() const;
    // With `checked` false the writes of this connection are no longer held to the fields'
    // definitions (sizes, types, required values) until it is set back: for bulk copies whose
    // values come, by construction, from fields of the same definitions.
    void setChecked(bool checked);

    // Whole-file operations.
    static void compact(const QString& source, const QString& destination);
    // Checks the file and rebuilds its indexes; throws errUnrecognizedFormat when it is damaged
    // beyond what can be rebuilt.
    static void repair(const QString& path);
    // Throws errUnrecognizedFormat, with the engine's words, when the file is not a sound database:
    // empty, not a database, cut short, or (thorough) with damaged pages. Reads only: neither the
    // file nor anything beside it is written or created.
    static void verify(const QString& path, bool thorough = false);
    // Consistent copy of a database file, even while another connection has it open.
    static void copyFile(const QString& source, const QString& destination);
    // The file copyFile writes before it renames it over the destination: what a kill leaves.
    static QString copyInProgress(const QString& destination);
    // True when another connection (any process) holds the file open for writing or reading
    // in a way that blocks exclusive use.
    static bool isInUse(const QString& path);
    // A throwaway file (a print's work tables): connections opened on it afterwards keep their
    // undo log in memory and never wait for the disk, as nothing in it outlives its run. Rollback
    // still works. `scratch` false puts the file back to the usual durable mode for later opens.
    static void setScratch(const QString& path, bool scratch = true);

    // A table or field name quoted for SQL text the code builds from names it holds itself.
    static QString quoteName(const QString& name);

    std::shared_ptr<DatabaseImpl> impl() const { return d; }

private:
    explicit Database(std::shared_ptr<DatabaseImpl> impl) : d(std::move(impl)) {}
    friend class TableDef;
    friend class RecordsetImpl;
    std::shared_ptr<DatabaseImpl> d;
};

// While one lives on this thread, opening a file that is already open through it (same options,
// not exclusive) hands back the connection opened first instead of a new one: a run of work that
// opens the same few files again and again (the server's orders) reads their schemas once. A
// handle's close() then lets go of the handle only; the connections close when the outermost one
// ends, or earlier when the file was replaced, a transaction was left open with no handle on it, or
// a copy is about to be written over it. Scopes nest.
class SharedConnections {
public:
    SharedConnections();
    ~SharedConnections();
    SharedConnections(const SharedConnections&) = delete;
    SharedConnections& operator=(const SharedConnections&) = delete;
};

// Texts compared as the database compares them: case ignored (accented letters too), the shorter
// text as if padded with blanks. Queries test patterns with the SQL function JetLike(text,
// pattern): '*' any run of characters, '?' any one, every other character stands for itself.
int compareText(const QString& a, const QString& b);

// A transaction that rolls back unless committed. On a writable database it begins with
// BEGIN IMMEDIATE: it takes the file's write lock at once (waiting the busy timeout for another
// writer), so a transaction that has begun cannot fail later for a lock it did not yet hold; on a
// read-only database a plain BEGIN. Inside another transaction of the same connection it is a
// savepoint, released or rolled back to on its own.
//
// It can be moved (returned from a function, kept in a container); the moved-from object owns
// nothing. A rollback that fails while it is being destroyed cannot throw: it is written to Qt's
// message log (qWarning) with the engine's error, and the connection is left as the engine left it.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(Transaction&& other) noexcept;
    // Rolls back what this one still holds open (logging a failure), then takes the other's.
    Transaction& operator=(Transaction&& other) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Makes the writes lasting; afterwards the transaction holds nothing.
    void commit();
    // Undoes the writes now, throwing what the engine reports; afterwards it holds nothing.
    void rollback();
    // Whether it has begun and is neither committed, rolled back nor moved from.
    bool active() const { return !done_; }

private:
    void rollbackQuietly() noexcept;
    Database db_;  // a copy shares the connection
    bool done_ = false;
};

// Replaces one owner's rows of a table in one transaction: deletes the rows whose owner columns
// equal the values given (an order's lines, one fair's entries, one company's lines), then runs
// write, which adds the new rows. Anything that throws, in the deletion or half-way through the
// writing, rolls back and leaves the old rows; the error goes on to the caller. Column names come
// from the code itself; the values are bound. Without owner columns it refuses (it would empty
// the table) with std::invalid_argument.
void replaceRows(Database& db, const QString& table, const std::vector<std::pair<QString, QVariant>>& owner,
                 const std::function<void()>& write);

}  // namespace dao
