// Connections, statements, errors, the field catalog and table definitions.

#include "platform/Arresto.h"
#include "platform/ModoFile.h"
#include "platform/WholeFile.h"
#include "platform/dao/DaoInternal.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QDebug>
#include <QFile>
#include <QUrl>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QRegularExpression>
#include <QStringEncoder>

#include <cerrno>
#include <atomic>
#include <cstring>
#include <map>

#include <sys/stat.h>
#include <sys/vfs.h>

namespace dao {

namespace {
// Default wait in milliseconds. open() copies it into a connection when its options give a
// negative timeout, so a later setBusyTimeout leaves connections already open as they were;
// backupInto reads it directly as the limit of its own wait.
int gBusyTimeoutMs = 3000;
// Zero means no override: modeOfFileSystem then asks the system for the real type. A non-zero
// value stands in for what statfs would report, but a marker file found by journalModeOf still
// wins over it.
std::atomic<long> gFileSystemTypeForTest{0};
}

// WAL keeps its index in memory shared by the processes that use the file, which works only among
// processes of one machine. File systems served over a network or shared by a cluster therefore
// get the rollback journal; a type missing from this list is taken as local and gets WAL.
JournalMode journalModeFor(long fileSystemType) {
    // The magic numbers of linux/magic.h and of the file systems that keep theirs to themselves.
    static constexpr unsigned long network[] = {
        0x6969,      // NFS
        0x517B,      // SMB
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x01021997,  // 9p
        0x65735546,  // FUSE (sshfs, network drives)
        0x73757245,  // Coda
        0x5346414F,  // AFS
        0x6B414653,  // kAFS
        0x00C36400,  // Ceph
        0x7461636F,  // OCFS2
        0x01161970,  // GFS2
        0x0BD00BD0,  // Lustre
        0x47504653,  // GPFS
        0x564C,      // NCP
        0x19830326,  // OrangeFS
    };
    // The type arrives as a signed long, so a number with its top bit set may come sign-extended.
    // Keeping the low 32 bits turns 0xFFFFFFFFFF534D42 back into 0xFF534D42, which then matches
    // the table.
    const unsigned long type = static_cast<unsigned long>(fileSystemType) & 0xFFFFFFFFUL;
    for (const unsigned long n : network)
        if (type == n) return JournalMode::Rollback;
    return JournalMode::Wal;
}

namespace {

// Looks for the marker in the folder that holds the path, then in its parents one after another up
// to the root, so one marker covers a whole tree of folders. The path itself need not exist, as
// only its folder is searched.
bool underMarker(const QString& path) {
    QDir dir = QFileInfo(path).absoluteDir();
    for (;;) {
        struct stat st {};
        // Whatever entry has the marker's name counts, be it a file or a folder, and its content
        // is not read. A stat that fails for another reason, such as a folder that cannot be
        // searched, reads as no marker here and the climb goes on.
        if (::stat(QFile::encodeName(dir.filePath(QLatin1String(kSharedFolderMarker))).constData(), &st) == 0)
            return true;
        // cdUp also fails when the parent cannot be entered; the search then ends as if the root
        // had been reached, which keeps the loop finite.
        if (dir.isRoot() || !dir.cdUp()) return false;
    }
}

// The forced type comes first, so tests need no real network mount.
JournalMode modeOfFileSystem(const QString& path) {
    if (const long forced = gFileSystemTypeForTest.load()) return journalModeFor(forced);
    struct statfs fs {};
    // When the file system cannot be asked, for instance because the path does not exist, the
    // answer is WAL, the same as for an unknown type.
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0) return JournalMode::Wal;
    return journalModeFor(static_cast<long>(fs.f_type));
}

}  // namespace

// The marker is asked before the file system because the machine that owns a shared folder sees it
// as a local disk: its type alone would choose WAL while stations elsewhere reach the same files
// over the network.
JournalMode journalModeOf(const QString& path) {
    if (underMarker(path)) return JournalMode::Rollback;
    return modeOfFileSystem(path);
}

// Returns true when the folder needs no new marker, either because its file system is not of the
// network kind or because a marker already lies in it or above it. The name "x" is a mere
// placeholder: underMarker starts from the folder of the path it gets, so a name inside the folder
// makes the search begin at the folder itself.
bool markSharedFolder(const QString& folder) {
    if (modeOfFileSystem(folder) != JournalMode::Rollback || underMarker(QDir(folder).filePath(QStringLiteral("x"))))
        return true;
    QFile marker(QDir(folder).filePath(QLatin1String(kSharedFolderMarker)));
    // NewOnly makes the open fail when the file is already there. Another station may have made it
    // between the search above and this line, so a marker that exists by now counts as success.
    if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return marker.exists();
    const QByteArray text = "Stations of other machines use this folder: its databases keep the rollback journal.\n";
    // The write goes through a buffer, so a full disk may show up only at the flush; both must
    // succeed for the marker to be reported as written.
    const bool written = marker.write(text) == text.size() && marker.flush();
    marker.close();
    return written;
}

void setFileSystemTypeForTest(long type) {
    gFileSystemTypeForTest.store(type);
}

void setBusyTimeout(int ms) {
    gBusyTimeoutMs = ms;
}
int busyTimeout() {
    return gBusyTimeoutMs;
}

namespace {

// The engine's own busy wait (the same steps, up to the connection's timeout), except that a stop
// asked from outside ends it at once: a held database never keeps a stopping program waiting.
int busyWait(void* connection, int count) {
    // Each total is the sum of the delays before it, so the time already waited is known from the
    // call count alone: at count 3 it is 1 + 2 + 5 = 8 ms. The two tables must change together.
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int totals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
    constexpr int n = int(std::size(delays));
    // Returning 0 ends the wait: the engine gives the statement SQLITE_BUSY, which
    // raiseEngineError turns into a lock error. Returning 1 makes it try the lock again.
    if (platform::Arresto::Richiesto()) return 0;
    // The context is the DatabaseImpl that open() registered along with this handler.
    const int timeout = static_cast<const DatabaseImpl*>(connection)->busyTimeoutMs;
    int delay = count < n ? delays[count] : delays[n - 1];
    // Past the table each further call adds the last delay of 100 ms. At count 12 the time already
    // spent is 228 + 100 * (12 - 11) = 328 ms.
    const qint64 prior = count < n ? totals[count] : totals[n - 1] + qint64(delay) * (count - (n - 1));
    // The last sleep is cut so the sum of the sleeps does not pass the timeout. With 3000 ms,
    // count 38 has 2928 ms behind it and sleeps 72 instead of 100; the next call computes a
    // negative rest and gives up.
    if (prior + delay > timeout) {
        delay = int(timeout - prior);
        if (delay <= 0) return 0;
    }
    sqlite3_sleep(delay);
    return 1;
}

}  // namespace

// ---------------------------------------------------------------- statements

Stmt::~Stmt() {
    // A statement with an owner goes back to its cache rather than being finalized. The owner is a
    // plain pointer, so a Stmt must be gone before its DatabaseImpl is. A moved-from Stmt has no
    // statement left and does nothing here.
    if (s_ && owner_)
        owner_->giveBack(s_, key_);
    else if (s_)
        sqlite3_finalize(s_);
}

// The statement held so far is given back before the new one is taken over. Clearing the source's
// pointer keeps one statement from being returned twice, which would put it into the cache two
// times.
Stmt& Stmt::operator=(Stmt&& o) noexcept {
    if (this != &o) {
        if (s_ && owner_)
            owner_->giveBack(s_, key_);
        else if (s_)
            sqlite3_finalize(s_);
        owner_ = o.owner_;
        s_ = o.s_;
        key_ = std::move(o.key_);
        o.s_ = nullptr;
    }
    return *this;
}

// Rewinds the statement and lets go of its locks while the bound values stay; they are dropped
// only by giveBack.
void Stmt::reset() {
    if (s_) sqlite3_reset(s_);
}

DatabaseImpl::~DatabaseImpl() {
    closeNow();
}

void DatabaseImpl::ensureOpen() const {
    if (!db) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
}

namespace {

// Extended codes carry the detail in their upper bits, so the low byte is compared to recognise a
// full disk in each of its variants.
QString causeText(int cause) {
    if ((cause & 0xff) == SQLITE_FULL) return QStringLiteral("disk full");
    return QString::fromUtf8(sqlite3_errstr(cause));
}

}  // namespace

// Open levels with the engine back in autocommit mean that the transaction ended behind our back.
// The finding sticks: lostCause stays set until the outermost level ends or the connection closes,
// even if the engine has meanwhile worked on. Savepoints of Atomic outside a transaction do not
// count, since transDepth is 0 then.
bool DatabaseImpl::transactionLost() const {
    // After a full disk, an I/O error, lack of memory or an interruption the engine may roll the
    // whole transaction back and go on in autocommit: what followed would be kept row by row.
    if (lostCause == 0 && transDepth > 0 && db && sqlite3_get_autocommit(db))
        lostCause = lastFailure != 0 ? lastFailure : SQLITE_ABORT;
    return lostCause != 0;
}

// Reached through checkTransaction, before a statement is prepared, stepped or executed. Without
// it, statements after the engine's own rollback would commit one by one.
void DatabaseImpl::failLost() const {
    throw Error(
        errTransactionLost,
        QStringLiteral("The transaction was rolled back by the database engine (%1): nothing of it was "
                       "kept, and nothing more is done on the database until it is rolled back.")
            .arg(causeText(lostCause)));
}

// lostCause is cleared only at depth 0, so with a lost transaction two levels deep, ending the
// inner one still leaves the outer refusing work. The definitions read so far may describe tables
// that the rollback undid, hence the invalidation, and the new generation marks the data as
// changed.
void DatabaseImpl::endLevel() {
    if (--transDepth == 0) lostCause = 0;
    invalidateMeta();
    afterWrite();
}

void recordsetBeforeWrite(RecordsetImpl* rs, bool schemaChange);

void DatabaseImpl::endLostLevel() {
    // The cursors step aside as for any rollback; one that cannot read on is left as it stands.
    for (RecordsetImpl* rs : std::set<RecordsetImpl*>(recordsets)) {
        // The loop walks a copy of the set, so it stays valid should a cursor leave the set
        // meanwhile. Errors are caught per cursor, so one that fails does not keep the others from
        // stepping aside or the level from ending.
        try {
            recordsetBeforeWrite(rs, true);
        } catch (const Error&) {
        }
    }
    // This comes after the cursors have stepped aside and before the level is counted down; no
    // ROLLBACK is sent, because the engine has already carried it out.
    clearStatementCache();
    endLevel();
}

// Finalizes the idle statements only. One lent out in a Stmt was taken off its list by prepare, so
// it is untouched and comes back later through giveBack. The query plans go as well, since they
// rest on the same definitions.
void DatabaseImpl::clearStatementCache() {
    plans.clear();
    for (auto& list : cache_)
        for (sqlite3_stmt* s : list) sqlite3_finalize(s);
    cache_.clear();
}

// The order matters: pending checks need a working connection, cursors must let go before the
// cached statements are finalized, and an open transaction is rolled back before the handle is
// closed. A second call finds db null and does nothing.
void DatabaseImpl::closeNow() {
    if (!db) return;
    try {
        flushChecks();
    } catch (const Error&) {
        // Closing goes on: the pending checks fail with the connection.
    }
    for (RecordsetImpl* rs : std::set<RecordsetImpl*>(recordsets)) {
        extern void detachRecordset(RecordsetImpl*);
        detachRecordset(rs);
    }
    recordsets.clear();
    clearStatementCache();
    // Work that was not committed is undone. The result is ignored because the engine may have
    // ended the transaction already.
    if (transDepth > 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    transDepth = 0;
    lostCause = 0;
    // The v2 form accepts statements that are still lent out: the engine frees the connection once
    // the last of them is finalized. With db null from here on, giveBack finalizes such latecomers
    // instead of caching them.
    sqlite3_close_v2(db);
    db = nullptr;
}

Stmt DatabaseImpl::prepare(const QString& sql) {
    return prepare(sql.toUtf8());
}

// The cache is keyed by the exact UTF-8 text, so a different blank or letter case compiles a
// statement of its own. The lost-transaction test comes before the cache lookup and so covers
// reused statements too.
Stmt DatabaseImpl::prepare(const QByteArray& sql) {
    ensureOpen();
    checkTransaction();
    auto it = cache_.find(sql);
    if (it != cache_.end() && !it->empty()) {
        // A lent statement leaves the list, so two users of the same text at the same time get two
        // separate statements and cannot disturb each other's position or bindings.
        sqlite3_stmt* s = it->back();
        it->pop_back();
        return Stmt(this, s, sql);
    }
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    // The persistent flag tells the engine that the statement will be kept for long, so it takes
    // its memory from the general heap rather than from the small lookaside pool.
    int rc = sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, &tail);
    if (rc != SQLITE_OK) fail(rc, QString::fromUtf8(sql));
    // The engine reports success with no statement for a text made of blanks or comments alone.
    if (!s) throw Error(errGeneric, QStringLiteral("Empty statement."));
    // The engine compiles the first statement and merely points at the rest. Blanks and semicolons
    // after it are accepted, so "SELECT 1; " passes, while "SELECT 1; DELETE FROM T" is refused
    // below instead of silently dropping its second half.
    while (tail && *tail && (*tail == ' ' || *tail == ';' || *tail == '\n' || *tail == '\r' || *tail == '\t'))
        ++tail;
    if (tail && *tail) {
        sqlite3_finalize(s);
        throw Error(errGeneric, QStringLiteral("Characters found after end of SQL statement."));
    }
    return Stmt(this, s, sql);
}

// The reset ends the statement's read and frees its locks. Its return code repeats the error of
// the last step, which has already been reported, so it is ignored.
void DatabaseImpl::giveBack(sqlite3_stmt* s, const QByteArray& key) {
    sqlite3_reset(s);
    // Texts bound without a copy point into the scratch buffer; clearing them leaves no cached
    // statement with a pointer to memory that the next binding overwrites.
    sqlite3_clear_bindings(s);
    // The connection was closed while the statement was lent out: its cache is empty and stays so,
    // and finalizing lets the engine free the closed connection.
    if (!db) {
        sqlite3_finalize(s);
        return;
    }
    auto& list = cache_[key];
    // Up to four idle statements are kept per text, which covers uses of the same query nested in
    // each other; a fifth coming back is finalized.
    if (list.size() < 4)
        list.push_back(s);
    else
        sqlite3_finalize(s);
}

namespace {

// The length to bind a text with, whose byte z[n] is a terminator. A text bound with its length
// is copied by the engine each time a check of the table reads it (it adds the terminator);
// bound as terminated, it is read in place. A text with a NUL inside keeps its length.
int boundLength(const char* z, qsizetype n) {
    // For "ab" with n = 2 no zero byte is found and -1 is returned, which tells the engine to read
    // up to the terminator. For "a", a zero byte and "b" with n = 3 the answer is 3, since reading
    // up to the terminator would lose the "b".
    return std::memchr(z, 0, size_t(n)) ? int(n) : -1;
}

}  // namespace

// Parameter positions start at 1. With keepsValue a QString is encoded into the scratch buffer and
// bound without a copy; the other types take the same route either way. A binding that the engine
// refuses ends in fail().
void DatabaseImpl::bind(sqlite3_stmt* s, int idx, const QVariant& v, bool keepsValue) const {
    int rc;
    if (keepsValue && v.typeId() == QMetaType::QString) {
        // Encoded into the connection's scratch buffer, which stays put until the next binding
        // of a statement that is reset before it.
        const QString& t = *static_cast<const QString*>(v.constData());
        // One UTF-16 unit takes at most three bytes of UTF-8, and a surrogate pair takes four for
        // its two units, so three per unit plus the terminator is enough. Ten units reserve 31
        // bytes.
        const qsizetype need = t.size() * 3 + 1;
        // With 4000 of 4096 bytes used, a text of 40 units needs 121 and does not fit. The full
        // block is moved aside, not grown: a moved vector keeps its memory in place, so the
        // pointers bound earlier in the same statement stay valid, which a resize would break.
        if (scratchUsed_ + need > qsizetype(scratch_.size())) {
            scratchBlocks_.push_back(std::move(scratch_));
            scratch_.assign(std::max<size_t>(size_t(need), 4096), '\0');
            scratchUsed_ = 0;
        }
        char* start = scratch_.data() + scratchUsed_;
        QStringEncoder encoder(QStringEncoder::Utf8);
        char* end = encoder.appendToBuffer(start, t);
        *end = '\0';
        // The position advances by the bytes really written plus the terminator, not by the
        // reserve: "abc" uses 4 bytes although 10 were asked for.
        scratchUsed_ += end - start + 1;
        rc = sqlite3_bind_text(s, idx, start, boundLength(start, end - start), SQLITE_STATIC);
    } else if (isNull(v)) {
        rc = sqlite3_bind_null(s, idx);
    } else {
        switch (v.typeId()) {
            case QMetaType::Bool:
                // The engine has no boolean type, so true is stored as 1 and false as 0.
                rc = sqlite3_bind_int(s, idx, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
            case QMetaType::UShort:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(s, idx, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(s, idx, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                QByteArray b = v.toByteArray();
                // The byte array is a local that dies at the end of this case, so the engine is
                // told to take its own copy. The texts made below are bound as transient for the
                // same reason.
                rc = sqlite3_bind_blob(s, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate: {
                // Year first and fixed width makes the stored text sort in the order of the dates.
                // It is written without a time part, while a QDateTime goes through dateToStorage.
                QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
                rc = sqlite3_bind_text(s, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                QByteArray t = dateToStorage(v.toDateTime()).toUtf8();
                rc = sqlite3_bind_text(s, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Strings whose caller does not promise to keep them arrive here, together with
                // the types not named above, which are stored as whatever toString makes of them.
                QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(s, idx, t.constData(), boundLength(t.constData(), t.size()), SQLITE_TRANSIENT);
                break;
            }
        }
    }
    if (rc != SQLITE_OK) fail(rc);
}

// The count is checked first, because a parameter left unbound would be read by the engine as Null
// without any error.
void DatabaseImpl::bindAll(sqlite3_stmt* s, const QVariantList& params, bool keepsValues) const {
    const int expected = sqlite3_bind_parameter_count(s);
    if (params.size() != expected)
        throw Error(3061, QStringLiteral("Wrong number of parameters: expected %1, got %2.")
                              .arg(expected)
                              .arg(params.size()));
    // Starting again at the front overwrites the texts of the previous binding, so a statement
    // that still uses them must have been reset before. The current block is kept for reuse; only
    // the full ones set aside are freed.
    if (keepsValues) {
        scratchUsed_ = 0;
        scratchBlocks_.clear();
    }
    for (int i = 0; i < params.size(); ++i) bind(s, i + 1, params[i], keepsValues);
}

// Lets a caller bind some of its values in another order without building a new list. With which =
// {2, 0} and a valid extra, values[2] goes to the first parameter, values[0] to the second and
// extra to the third.
void DatabaseImpl::bindSome(sqlite3_stmt* s, const QVariantList& values, const std::vector<int>& which,
                            const QVariant& extra) const {
    const int count = int(which.size()) + (extra.isValid() ? 1 : 0);
    const int expected = sqlite3_bind_parameter_count(s);
    if (count != expected)
        throw Error(3061, QStringLiteral("Wrong number of parameters: expected %1, got %2.")
                              .arg(expected)
                              .arg(count));
    // As in bindAll, the scratch buffer starts over, so what an earlier call bound from it must no
    // longer be in use. The positions in which are not checked and must lie within values.
    scratchUsed_ = 0;
    scratchBlocks_.clear();
    for (int i = 0; i < int(which.size()); ++i) bind(s, i + 1, values[which[i]], true);
    if (extra.isValid()) bind(s, count, extra, true);
}

int DatabaseImpl::stepChecked(sqlite3_stmt* s) {
    // A statement prepared before the engine left the transaction is stopped here.
    checkTransaction();
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return rc;
    failStmt(s, rc);
}

namespace {

// Turns an engine failure into an Error and does not return. The order of the tests matters: our
// own named checks come first, then duplicates and messages with a recognised text, then the
// primary codes, and a generic error with the engine's text closes the list.
[[noreturn]] void raiseEngineError(int ext, const QString& msg, const QString& path, const QString& context) {
    const int primary = ext & 0xFF;
    // The table checks are constraints named dao:number:field, and the engine quotes the name of
    // the failed one in its message. The number picks the error and the rest names the field, so
    // no lookup of the table is needed here.
    static const QRegularExpression named(QStringLiteral("dao:(\\d+):(.*)$"));
    if (auto nm = named.match(msg); nm.hasMatch()) {
        int number = nm.captured(1).toInt();
        QString what = nm.captured(2);
        switch (number) {
            case errFieldTooSmall:
                throw Error(
                    number,
                    QStringLiteral(
                        "The field '%1' is too small to accept the amount of data you attempted to add.")
                        .arg(what));
            case errRequired:
                throw Error(number, QStringLiteral("The field '%1' cannot contain a Null value because the "
                                                   "Required property for this field is set to True.")
                                        .arg(what));
            case errZeroLength:
                throw Error(number, QStringLiteral("Field '%1' cannot be a zero-length string.").arg(what));
            case errNullInIndex:
                throw Error(number,
                            QStringLiteral("Index or primary key cannot contain a Null value (field '%1').")
                                .arg(what));
            case errOverflow:
                throw Error(number, QStringLiteral("Numeric field overflow (field '%1').").arg(what));
            // A number without a text of its own still reaches the caller as the error's number,
            // with the conversion message.
            default:
                throw Error(number, QStringLiteral("Data type conversion error (%1).").arg(what));
        }
    }
    // The optional group drops one schema prefix: "no such table: main.Orders" is reported as
    // Orders.
    static const QRegularExpression noTable(QStringLiteral("^no such table: (?:\\w+\\.)?(.+)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
    static const QRegularExpression exists(QStringLiteral("^table (.+) already exists$"));
    // The full extended code is compared, not the primary one: a failed check or a NOT NULL shares
    // the primary code SQLITE_CONSTRAINT but is no duplicate.
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw Error(
            errDuplicateKey,
            QStringLiteral("The changes you requested to the table were not successful because they would "
                           "create duplicate values in the index, primary key, or relationship. (%1)")
                .arg(msg));
    if (auto m = noTable.match(msg); m.hasMatch())
        throw Error(errInputTableNotFound,
                    QStringLiteral("The database engine cannot find the input table or query '%1'.")
                        .arg(m.captured(1)));
    if (auto m = noColumn.match(msg); m.hasMatch())
        throw Error(3061, QStringLiteral("Unknown field name: '%1'.").arg(m.captured(1)));
    if (auto m = exists.match(msg); m.hasMatch())
        throw Error(errTableExists, QStringLiteral("Table '%1' already exists.").arg(m.captured(1)));
    // SQLITE_BUSY means that another connection holds the file, SQLITE_LOCKED that the conflict
    // lies within the same connection, such as a table still being read. They are reported with
    // different numbers.
    if (primary == SQLITE_BUSY)
        throw Error(errLockedByUser, QStringLiteral("Couldn't update; currently locked."));
    if (primary == SQLITE_LOCKED)
        throw Error(errLocked, QStringLiteral("Could not update; currently locked."));
    if (primary == SQLITE_READONLY)
        throw Error(errReadOnlyDatabase, QStringLiteral("Cannot update. Database or object is read-only."));
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        throw Error(errUnrecognizedFormat, QStringLiteral("Unrecognized database format '%1'.").arg(path));
    if (primary == SQLITE_FULL) throw Error(3035, QStringLiteral("System resource exceeded (disk full)."));
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)
        throw Error(3043, QStringLiteral("Disk or network error (%1).").arg(msg));
    if (primary == SQLITE_ERROR && msg.contains(QLatin1String("syntax error")))
        throw Error(3075, QStringLiteral("Syntax error in SQL statement: %1 [%2]").arg(msg, context));
    throw Error(errGeneric, context.isEmpty() ? msg : QStringLiteral("%1 [%2]").arg(msg, context));
}

}  // namespace

namespace {

// A write the system refused for want of room is a full disk, whatever the engine calls it: a
// file grown to the size limit of the process (EFBIG) meets an I/O error there.
int withRoomCause(sqlite3* db, int ext) {
    // Only I/O errors are looked at again; other codes pass unchanged. The system error belongs to
    // the connection's last failed call, so it must be asked for before another call on the
    // connection replaces it.
    if (!db || (ext & 0xFF) != SQLITE_IOERR) return ext;
    const int e = sqlite3_system_errno(db);
    return e == EFBIG || e == ENOSPC || e == EDQUOT ? SQLITE_FULL : ext;
}

}  // namespace

void DatabaseImpl::failStmt(sqlite3_stmt* s, int) const {
    // The statement's error text must be read before the reset clears it.
    const int ext = withRoomCause(db, sqlite3_extended_errcode(db));
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_reset(s);
    // The order counts: transactionLost copies lastFailure into lostCause if this error made the
    // engine drop the transaction, so the failure must be noted first. The reset above comes
    // earlier still, so that autocommit is asked with the statement finished.
    lastFailure = ext;
    transactionLost();
    raiseEngineError(ext, msg, path, QString());
}

// For failures outside a step. Without a handle only the code passed in is known; with one, the
// connection's extended code is preferred because it is the more exact.
void DatabaseImpl::fail(int rc, const QString& context) const {
    const int ext = db ? withRoomCause(db, sqlite3_extended_errcode(db)) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    lastFailure = ext;
    transactionLost();
    raiseEngineError(ext, msg, path, context);
}

// Unlike prepare(), this accepts several statements in one text, which ensureCatalog and the
// savepoint rollback rely on, and nothing is cached. Cursors are not asked to step aside and the
// generation is not raised: the caller sees to both.
void DatabaseImpl::exec(const QString& sql) {
    ensureOpen();
    checkTransaction();
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // The message is freed unread, because fail() reads the same text from the connection.
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) fail(rc, sql);
}

// Runs one statement to its end, dropping any rows. The statement itself tells whether it writes,
// and only then do cursors step aside and the generation rise, so a plain read costs the open
// recordsets nothing.
int DatabaseImpl::run(const QString& sql, const QVariantList& params) {
    Stmt st = prepare(sql);
    bindAll(st.get(), params);
    const bool writes = !sqlite3_stmt_readonly(st.get());
    if (writes) beforeWrite();
    while (stepChecked(st.get()) == SQLITE_ROW) {
    }
    // The engine's counter still holds the figure of an earlier write after a read, so a read
    // reports 0.
    int n = writes ? sqlite3_changes(db) : 0;
    if (writes) afterWrite();
    return n;
}

// ---------------------------------------------------------------- savepoints

DatabaseImpl::Atomic::Atomic(DatabaseImpl* d) : d_(d) {
    // The counter gives each savepoint of the connection its own name, dao_sp1, then dao_sp2 for
    // one nested in it, so a rollback reaches exactly its own. Outside a transaction the savepoint
    // opens one itself, and its release commits it.
    name_ = "dao_sp" + QByteArray::number(++d_->atomicCounter_);
    d_->exec(QStringLiteral("SAVEPOINT ") + QString::fromLatin1(name_));
}

// Runs when commit() was not reached, normally because an exception passed through. It uses the
// engine directly, since exec() may throw and a destructor must not.
DatabaseImpl::Atomic::~Atomic() {
    if (done_ || !d_->db) return;
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so the RELEASE after it is
    // needed to take it off the stack.
    sqlite3_exec(d_->db, ("ROLLBACK TO " + name_).constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(d_->db, ("RELEASE " + name_).constData(), nullptr, nullptr, nullptr);
    // The undone work may include tables and columns, so the cached definitions, plans and
    // statements could describe things that no longer exist.
    d_->invalidateMeta();
    d_->clearStatementCache();
    d_->afterWrite();
}

void DatabaseImpl::Atomic::commit() {
    // The flag is set only after the release went through. If it throws, the destructor still
    // finds the work unfinished and undoes it.
    d_->exec(QStringLiteral("RELEASE ") + QString::fromLatin1(name_));
    done_ = true;
}

// ---------------------------------------------------------------- catalog

void DatabaseImpl::ensureCatalog() {
    // A read-only file is left without a catalog, and its field types are then inferred from the
    // declared ones. The flag below is set after the statements succeed, so a failed attempt is
    // made again at the next catalog write.
    if (hasCatalog || readOnly) return;
    exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS _dao_fields(tbl TEXT NOT NULL COLLATE NOCASE, fld TEXT NOT NULL COLLATE "
        "NOCASE, "
        "type INTEGER NOT NULL, size INTEGER NOT NULL DEFAULT 0, allowzero INTEGER NOT NULL DEFAULT 0, "
        "required INTEGER NOT NULL DEFAULT 0, defaultvalue TEXT, autoinc INTEGER NOT NULL DEFAULT 0, "
        "PRIMARY KEY(tbl, fld)) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS _dao_indexes(tbl TEXT NOT NULL COLLATE NOCASE, idx TEXT NOT NULL COLLATE "
        "NOCASE, "
        "sqlname TEXT NOT NULL, isprimary INTEGER NOT NULL, ignorenulls INTEGER NOT NULL, "
        "PRIMARY KEY(tbl, idx)) WITHOUT ROWID;"));
    hasCatalog = true;
}

// An empty name drops all definitions, a name only that table's; the query plans go in both cases.
// Pointers and references obtained from meta() die here, which is why the methods that change a
// table work on a copy of its definition.
void DatabaseImpl::invalidateMeta(const QString& table) {
    plans.clear();
    if (table.isEmpty()) {
        meta_.clear();
        return;
    }
    // One table can sit in the cache under two keys, the spelling asked for and the stored name,
    // so the whole cache is walked and entries are matched by key or by stored name.
    for (auto it = meta_.begin(); it != meta_.end();) {
        if (it.key() == table.toLower() || it.value().name.compare(table, Qt::CaseInsensitive) == 0)
            it = meta_.erase(it);
        else
            ++it;
    }
}

// Only notes the table. Several changes in a row therefore cost a single rebuild, done by the next
// flushChecks, which execute(), the outermost commit and closing call.
void DatabaseImpl::markChecks(const QString& table) {
    checksPending_.insert(table.toLower());
}

void DatabaseImpl::flushChecks() {
    if (checksPending_.empty() || !db || readOnly) return;
    // The set is taken over and emptied before the loop, because rebuildTable erases names from it
    // while this loop is running. A table dropped meanwhile has no definition any more and is
    // skipped.
    const std::set<QString> pending = std::move(checksPending_);
    checksPending_.clear();
    for (const QString& t : pending)
        if (const TableMeta* m = meta(t)) {
            const TableMeta current = *m;  // the rebuild drops the cached definition
            rebuildTable(current.name, current.fields);
        }
}

// Returns the name as it is stored, or a null string when there is no such table. The size test in
// the second pass is needed because jetCompare ignores trailing blanks: without it "Orders " would
// be found as "Orders".
QString DatabaseImpl::actualTableName(const QString& table) {
    Stmt st =
        prepare(QByteArray("SELECT name FROM sqlite_master WHERE type='table' AND name = ?1 COLLATE NOCASE"));
    bind(st.get(), 1, table);
    if (stepChecked(st.get()) == SQLITE_ROW)
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    // Non-ASCII letters are not folded by NOCASE: compare them ourselves.
    for (const QString& n : tableNames())
        if (jetCompare(n, table) == 0 && n.size() == table.size()) return n;
    return QString();
}

// Hides the engine's own tables and the ones of this layer. The underscores are escaped because
// LIKE takes a bare one for any character and would hide a user's table such as "Xdao_1" too.
QStringList DatabaseImpl::tableNames() {
    QStringList out;
    Stmt st = prepare(QByteArray(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE '\\_dao\\_%' ESCAPE '\\' "
        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"));
    while (stepChecked(st.get()) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return out;
}

// Used for columns without a catalog row. The tests run from top to bottom and the first match
// decides: INTEGER gives dbLong, DATETIME gives dbDate, TEXT gives dbMemo and an empty type gives
// dbText.
FieldInfo DatabaseImpl::inferField(const QString& name, const QString& declType) const {
    const QString t = declType.toUpper();
    FieldInfo f(name, dbText, 0);
    f.allowZeroLength = true;
    if (t.startsWith(QLatin1String("BOOL")) || t == QLatin1String("BIT") || t == QLatin1String("YESNO"))
        f.type = dbBoolean;
    else if (t.contains(QLatin1String("INT")) || t == QLatin1String("LONG") || t == QLatin1String("COUNTER"))
        f.type = dbLong;
    else if (t.contains(QLatin1String("CURRENCY")) || t.contains(QLatin1String("MONEY")))
        f.type = dbCurrency;
    else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("DOUB")) ||
             t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("NUMERIC")) ||
             t.contains(QLatin1String("DECIMAL")))
        f.type = dbDouble;
    else if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        f.type = dbDate;
    else if (t.contains(QLatin1String("MEMO")) || t == QLatin1String("TEXT") ||
             t.contains(QLatin1String("CLOB")) || t.isEmpty())
        f.type = t.isEmpty() ? dbText : dbMemo;
    else {
        // Reached by types such as VARCHAR(40), which stay dbText and take 40 as their size.
        // Without a number in parentheses the size stays 0.
        static const QRegularExpression sz(QStringLiteral("\\((\\d+)\\)"));
        auto m = sz.match(t);
        if (m.hasMatch()) f.size = m.captured(1).toInt();
    }
    return f;
}

// Puts the definition together from two sources: the engine says which columns and indexes exist,
// the catalog adds what the engine does not know about them. A table that does not exist leaves
// the cache untouched, so meta() answers null.
void DatabaseImpl::loadTableMeta(const QString& requested) {
    const QString name = actualTableName(requested);
    if (name.isEmpty()) return;
    TableMeta m;
    m.name = name;

    // Collected by lower-cased name first, then looked up per real column below. A catalog row
    // whose column is gone is thus ignored.
    QHash<QString, FieldInfo> catalog;
    if (hasCatalog) {
        Stmt st =
            prepare(QByteArray("SELECT fld, type, size, allowzero, required, defaultvalue, autoinc FROM "
                               "_dao_fields WHERE tbl = ?1"));
        bind(st.get(), 1, name);
        while (stepChecked(st.get()) == SQLITE_ROW) {
            FieldInfo f;
            f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
            f.type = sqlite3_column_int(st.get(), 1);
            f.size = sqlite3_column_int(st.get(), 2);
            f.allowZeroLength = sqlite3_column_int(st.get(), 3) != 0;
            f.required = sqlite3_column_int(st.get(), 4) != 0;
            if (sqlite3_column_type(st.get(), 5) != SQLITE_NULL)
                f.defaultValue =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 5)));
            f.autoIncrement = sqlite3_column_int(st.get(), 6) != 0;
            catalog.insert(f.name.toLower(), f);
        }
    }
    {
        Stmt st = prepare(QByteArray("SELECT cid, name, type FROM pragma_table_info(?1)"));
        bind(st.get(), 1, name);
        while (stepChecked(st.get()) == SQLITE_ROW) {
            const int cid = sqlite3_column_int(st.get(), 0);
            const QString col =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1)));
            const QString decl =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2)));
            // The catalog row wins over the declared type, but the name and the position just
            // below are taken from the engine, so they follow the table as it stands.
            FieldInfo f =
                catalog.contains(col.toLower()) ? catalog.value(col.toLower()) : inferField(col, decl);
            f.name = col;
            f.ordinalPosition = cid;
            // The position in the fields list is recorded before the push, when the size of the
            // list equals the index that the new field will get. fieldPos() depends on this
            // pairing.
            m.byName.insert(col.toLower(), int(m.fields.size()));
            m.fields.push_back(f);
        }
    }
    QHash<QString, std::tuple<QString, bool, bool>> idxCatalog;  // sqlname -> (name, primary, ignorenulls)
    if (hasCatalog) {
        Stmt st = prepare(
            QByteArray("SELECT idx, sqlname, isprimary, ignorenulls FROM _dao_indexes WHERE tbl = ?1"));
        bind(st.get(), 1, name);
        while (stepChecked(st.get()) == SQLITE_ROW) {
            idxCatalog.insert(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1))),
                {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))),
                 sqlite3_column_int(st.get(), 2) != 0, sqlite3_column_int(st.get(), 3) != 0});
        }
    }
    {
        Stmt st = prepare(QByteArray("SELECT name, \"unique\" FROM pragma_index_list(?1) ORDER BY seq DESC"));
        bind(st.get(), 1, name);
        // The list is read to its end before the columns of each index are asked for, so no more
        // than one of these catalog queries is open at a time in the loop below.
        std::vector<std::pair<QString, bool>> list;
        while (stepChecked(st.get()) == SQLITE_ROW)
            list.emplace_back(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))),
                sqlite3_column_int(st.get(), 1) != 0);
        for (const auto& [sqlName, unique] : list) {
            IndexMeta im;
            im.sqlName = sqlName;
            im.info.unique = unique;
            if (idxCatalog.contains(sqlName)) {
                auto [n, prim, ign] = idxCatalog.value(sqlName);
                im.info.name = n;
                im.info.primary = prim;
                im.info.ignoreNulls = ign;
            } else {
                // An index without a catalog row gets its name by taking off the table's prefix:
                // "Orders|ByDate" becomes "ByDate". One made elsewhere without the prefix keeps
                // its full name.
                const QString prefix = name + QLatin1Char('|');
                im.info.name =
                    sqlName.startsWith(prefix, Qt::CaseInsensitive) ? sqlName.mid(prefix.size()) : sqlName;
            }
            // The extended listing also returns the row identifier that the engine appends to each
            // index; key = 1 keeps the declared columns only, and seqno keeps them in key order.
            Stmt xi = prepare(
                QByteArray("SELECT name, \"desc\" FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno"));
            bind(xi.get(), 1, sqlName);
            while (stepChecked(xi.get()) == SQLITE_ROW) {
                IndexField f;
                f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(xi.get(), 0)));
                f.descending = sqlite3_column_int(xi.get(), 1) != 0;
                im.info.fields.push_back(f);
            }
            m.indexes.push_back(im);
        }
    }
    // Stored under the spelling asked for, and under the stored name as well when the two differ
    // in lower case, so either finds it without another look at the file.
    meta_.insert(requested.toLower(), m);
    if (requested.toLower() != name.toLower()) meta_.insert(name.toLower(), m);
}

// The pointer leads into a hash and is good only until the next definition is loaded or dropped.
// Code that goes on to change tables must copy the definition or the names it needs first.
const TableMeta* DatabaseImpl::meta(const QString& table) {
    ensureOpen();
    auto it = meta_.find(table.toLower());
    if (it == meta_.end()) {
        loadTableMeta(table);
        it = meta_.find(table.toLower());
        if (it == meta_.end()) return nullptr;
    }
    return &it.value();
}

const TableMeta& DatabaseImpl::metaOrThrow(const QString& table, int err) {
    const TableMeta* m = meta(table);
    if (!m) {
        if (err == errObjectNotFound)
            throw Error(err,
                        QStringLiteral("The database engine could not find the object '%1'.").arg(table));
        throw Error(err, QStringLiteral("Item not found in this collection: table '%1'.").arg(table));
    }
    return *m;
}

// Writes the row whether the field is new or changed, since the key is table and field. It goes
// around run(), so no cursor steps aside and no generation is counted here: the methods that call
// it do so for the whole change.
void DatabaseImpl::saveFieldCatalog(const QString& table, const FieldInfo& f) {
    ensureCatalog();
    Stmt st =
        prepare(QByteArray("INSERT OR REPLACE INTO _dao_fields(tbl, fld, type, size, allowzero, required, "
                           "defaultvalue, autoinc) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
    bind(st.get(), 1, table);
    bind(st.get(), 2, f.name);
    bind(st.get(), 3, f.type);
    // Only dbText has a size to keep; the others store 0.
    bind(st.get(), 4, f.type == dbText ? f.effectiveSize() : 0);
    bind(st.get(), 5, f.allowZeroLength);
    bind(st.get(), 6, f.required);
    // An empty default is stored as Null, and loadTableMeta leaves the default empty for a Null,
    // so the two agree in both directions.
    bind(st.get(), 7, f.defaultValue.isEmpty() ? QVariant() : QVariant(f.defaultValue));
    bind(st.get(), 8, f.autoIncrement);
    stepChecked(st.get());
}

// ---------------------------------------------------------------- writes and cursors

void detachRecordset(RecordsetImpl* rs);
void DatabaseImpl::beforeWrite() {
    for (RecordsetImpl* rs : recordsets) recordsetBeforeWrite(rs, false);
}

// The first step of the methods that change a definition. Cursors step aside with the schema flag
// set and idle statements are finalized, so nothing compiled against the old definition stays in
// the cache.
void DatabaseImpl::beforeSchemaChange() {
    if (readOnly)
        throw Error(errReadOnlyDatabase, QStringLiteral("Cannot update. Database or object is read-only."));
    for (RecordsetImpl* rs : recordsets) recordsetBeforeWrite(rs, true);
    clearStatementCache();
}

// ---------------------------------------------------------------- DDL

void DatabaseImpl::createTable(const QString& name, const std::vector<FieldInfo>& fields,
                               const std::vector<IndexInfo>& idx, const QSet<QString>& keyFields) {
    // Validates the whole definition before anything is written, then makes the table, its catalog
    // rows and its indexes within one savepoint, so a failure in the last index leaves no table
    // behind.
    beforeSchemaChange();
    if (name.trimmed().isEmpty()) throw Error(3125, QStringLiteral("'%1' is not a valid name.").arg(name));
    if (meta(name)) throw Error(errTableExists, QStringLiteral("Table '%1' already exists.").arg(name));
    if (fields.empty())
        throw Error(3264, QStringLiteral("No field defined--cannot append TableDef or Index."));
    // Collects the key's fields both from the indexes to be made now and from keyFields, whose
    // index follows later. columnDecl is told about them, so their declaration differs from that
    // of plain fields.
    QSet<QString> primaryFields;
    for (const QString& k : keyFields) primaryFields.insert(k.toLower());
    for (const IndexInfo& i : idx)
        if (i.primary)
            for (const IndexField& f : i.fields) primaryFields.insert(f.name.toLower());
    QStringList cols;
    QSet<QString> seen;
    int autoCount = 0;
    for (const FieldInfo& f : fields) {
        // Names are compared in lower case, so "City" and "city" count as the same field.
        if (seen.contains(f.name.toLower()))
            throw Error(errFieldExists,
                        QStringLiteral("Cannot define field more than once: '%1'.").arg(f.name));
        seen.insert(f.name.toLower());
        if (f.autoIncrement && ++autoCount > 1)
            throw Error(3259, QStringLiteral("Invalid field data type: only one counter field per table."));
        cols << columnDecl(f, true, primaryFields.contains(f.name.toLower()));
    }
    Atomic tx(this);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteId(name), cols.join(QStringLiteral(", "))));
    for (const FieldInfo& f : fields) saveFieldCatalog(name, f);
    // createIndex reads the table's definition, so whatever was cached under this name must go
    // before the loop below. Its last argument is false because the columns were just declared
    // with the key's checks.
    invalidateMeta(name);
    for (const IndexInfo& i : idx) createIndex(name, i, false);
    tx.commit();
    afterWrite();
}

void DatabaseImpl::dropTable(const QString& name) {
    beforeSchemaChange();
    const TableMeta& m = metaOrThrow(name, errObjectNotFound);
    // A copy: the reference from metaOrThrow points into the cache, which the steps below clear,
    // and the name is still needed after that.
    const QString actual = m.name;
    Atomic tx(this);
    exec(QStringLiteral("DROP TABLE %1").arg(quoteId(actual)));
    if (hasCatalog) {
        run(QStringLiteral("DELETE FROM _dao_fields WHERE tbl = ?1"), {actual});
        run(QStringLiteral("DELETE FROM _dao_indexes WHERE tbl = ?1"), {actual});
    }
    tx.commit();
    invalidateMeta(actual);
    // A rebuild still pending for this table has nothing left to work on, and must not hit a new
    // table made later under the same name.
    checksPending_.erase(actual.toLower());
    afterWrite();
}

void DatabaseImpl::renameTable(const QString& from, const QString& to) {
    beforeSchemaChange();
    const TableMeta m = metaOrThrow(from);
    // A change in letter case alone finds the table itself under the new name, and that is
    // allowed.
    if (meta(to) && to.compare(m.name, Qt::CaseInsensitive) != 0)
        throw Error(errTableExists, QStringLiteral("Table '%1' already exists.").arg(to));
    Atomic tx(this);
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteId(m.name), quoteId(to)));
    // Index names carry the table's name: rebuild them under the new one.
    for (const IndexMeta& im : m.indexes) exec(QStringLiteral("DROP INDEX %1").arg(quoteId(im.sqlName)));
    if (hasCatalog) {
        // The field rows move to the new name, while the index rows are deleted, because
        // createIndex writes fresh ones with the new index names.
        run(QStringLiteral("UPDATE _dao_fields SET tbl = ?1 WHERE tbl = ?2"), {to, m.name});
        run(QStringLiteral("DELETE FROM _dao_indexes WHERE tbl = ?1"), {m.name});
    }
    // Both names are dropped from the cache, so that the createIndex calls below read the table as
    // it is called now.
    invalidateMeta(m.name);
    invalidateMeta(to);
    // A pending rebuild is noted by table name, so it has to follow the table to its new one.
    const bool pending = checksPending_.erase(m.name.toLower()) > 0;
    for (const IndexMeta& im : m.indexes) createIndex(to, im.info, false);
    if (pending) markChecks(to);
    tx.commit();
    afterWrite();
}

// Two ways: a plain field at the end is added in place, which leaves the rows untouched; a
// counter, or a field placed before existing ones, takes a rebuild of the table.
void DatabaseImpl::addField(const QString& table, FieldInfo f) {
    beforeSchemaChange();
    const TableMeta m = metaOrThrow(table);
    if (f.name.trimmed().isEmpty())
        throw Error(3125, QStringLiteral("'%1' is not a valid name.").arg(f.name));
    if (m.fieldPos(f.name) >= 0)
        throw Error(errFieldExists, QStringLiteral("Cannot define field more than once: '%1'.").arg(f.name));
    const int count = int(m.fields.size());
    if (f.autoIncrement || (f.ordinalPosition >= 0 && f.ordinalPosition < count)) {
        // The engine cannot place a column or add a counter in place: rebuild the table.
        std::vector<FieldInfo> nf = m.fields;
        // A position outside the existing ones means the end. With fields at 0, 1 and 2, a new
        // field asking for 1 is inserted before the one at 1, and the later ones move up when the
        // rebuild numbers the columns anew.
        int at = (f.ordinalPosition >= 0 && f.ordinalPosition < count) ? f.ordinalPosition : count;
        // A field shares its ordinal with the one it goes before.
        int insertAt = count;
        for (int i = 0; i < count; ++i)
            if (m.fields[i].ordinalPosition >= at) {
                insertAt = i;
                break;
            }
        nf.insert(nf.begin() + insertAt, f);
        // The rebuild has its own savepoint, catalog update and invalidation, so nothing else is
        // left to do.
        rebuildTable(m.name, nf);
        return;
    }
    Atomic tx(this);
    exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteId(m.name), columnDecl(f, false)));
    saveFieldCatalog(m.name, f);
    invalidateMeta(m.name);
    tx.commit();
    afterWrite();
}

void DatabaseImpl::dropField(const QString& table, const QString& field) {
    beforeSchemaChange();
    const TableMeta m = metaOrThrow(table);
    const int pos = m.fieldPos(field);
    if (pos < 0)
        throw Error(errItemNotFound,
                    QStringLiteral("Item not found in this collection: field '%1'.").arg(field));
    const QString actual = m.fields[pos].name;
    // Refused before anything is touched, with the name of the index in the message; the caller
    // has to drop the index first.
    for (const IndexMeta& im : m.indexes)
        for (const IndexField& f : im.info.fields)
            if (f.name.compare(actual, Qt::CaseInsensitive) == 0)
                throw Error(errFieldInIndex, QStringLiteral("Cannot delete a field that is part of an index "
                                                            "or is needed by the system ('%1' in '%2').")
                                                 .arg(actual, im.info.name));
    if (m.fields.size() == 1) throw Error(3264, QStringLiteral("A table must keep at least one field."));
    // A counter is not dropped in place: the table is made again without it and the remaining
    // columns are copied over.
    if (m.fields[pos].autoIncrement) {
        std::vector<FieldInfo> nf = m.fields;
        nf.erase(nf.begin() + pos);
        rebuildTable(m.name, nf);
        return;
    }
    Atomic tx(this);
    exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteId(m.name), quoteId(actual)));
    if (hasCatalog)
        run(QStringLiteral("DELETE FROM _dao_fields WHERE tbl = ?1 AND fld = ?2"), {m.name, actual});
    invalidateMeta(m.name);
    tx.commit();
    afterWrite();
}

void DatabaseImpl::renameField(const QString& table, const QString& from, const QString& to) {
    beforeSchemaChange();
    const TableMeta m = metaOrThrow(table);
    const int pos = m.fieldPos(from);
    if (pos < 0)
        throw Error(errItemNotFound,
                    QStringLiteral("Item not found in this collection: field '%1'.").arg(from));
    // Finding the field itself under the new name means that only the letter case changes, which
    // is allowed; another field with that name is not.
    const int other = m.fieldPos(to);
    if (other >= 0 && other != pos)
        throw Error(errFieldExists, QStringLiteral("Cannot define field more than once: '%1'.").arg(to));
    if (to.trimmed().isEmpty()) throw Error(3125, QStringLiteral("'%1' is not a valid name.").arg(to));
    FieldInfo f = m.fields[pos];
    Atomic tx(this);
    exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
             .arg(quoteId(m.name), quoteId(f.name), quoteId(to)));
    // The catalog row is keyed by the field's name, so the old one is deleted and a new one saved
    // below. The index rows hold no field names: their columns are read from the engine, which
    // renames them along with the column.
    if (hasCatalog)
        run(QStringLiteral("DELETE FROM _dao_fields WHERE tbl = ?1 AND fld = ?2"), {m.name, f.name});
    f.name = to;
    saveFieldCatalog(m.name, f);
    invalidateMeta(m.name);
    markChecks(m.name);  // the checks are named after the field
    tx.commit();
    afterWrite();
}

// Each branch either alters the copy f and falls through to the common end, which saves the
// catalog row, or finishes by itself and returns. A branch that needs the table remade takes the
// second way.
void DatabaseImpl::setFieldProperty(const QString& table, const QString& field, const QString& prop,
                                    const QVariant& v) {
    beforeSchemaChange();
    const TableMeta m = metaOrThrow(table);
    const int pos = m.fieldPos(field);
    if (pos < 0)
        throw Error(errItemNotFound,
                    QStringLiteral("Item not found in this collection: field '%1'.").arg(field));
    FieldInfo f = m.fields[pos];
    const QString p = prop.trimmed().toLower();
    const bool isText = f.type == dbText || f.type == dbMemo;
    if (p == QLatin1String("allowzerolength")) {
        if (!isText)
            throw Error(3270, QStringLiteral("Property not found: AllowZeroLength of '%1'.").arg(f.name));
        const bool allow = v.toBool();
        // Only tightening looks at the rows. Allowing empty strings again cannot clash with
        // existing data, so that direction needs no scan.
        if (!allow && f.allowZeroLength &&
            hasRowWhere(m.name, QStringLiteral("length(%1) = 0").arg(quoteId(f.name))))
            throw Error(
                3317,
                QStringLiteral(
                    "Existing data in field '%1' violates the new setting: it holds zero-length strings.")
                    .arg(f.name));
        f.allowZeroLength = allow;
    } else if (p == QLatin1String("required")) {
        const bool req = v.toBool();
        // Booleans and counters are left out of the search for Nulls; turning the property on for
        // them is accepted without looking at the rows.
        if (req && !f.required && f.type != dbBoolean && !f.autoIncrement &&
            hasRowWhere(m.name, QStringLiteral("%1 IS NULL").arg(quoteId(f.name))))
            throw Error(
                3317,
                QStringLiteral("Existing data in field '%1' violates the new setting: it holds Null values.")
                    .arg(f.name));
        f.required = req;
    } else if (p == QLatin1String("defaultvalue")) {
        QString nd = isNull(v) ? QString() : v.toString();
        if (nd == f.defaultValue) return;
        // Compares the SQL clause that the old and the new default would give. When it differs,
        // the default is part of the table's text and needs a rebuild; when it does not, saving
        // the catalog row is enough.
        const bool sqlChanges = sqlDefaultClause(f) != [&] {
            FieldInfo g = f;
            g.defaultValue = nd;
            return sqlDefaultClause(g);
        }();
        f.defaultValue = nd;
        if (sqlChanges) {
            std::vector<FieldInfo> nf = m.fields;
            nf[pos] = f;
            rebuildTable(m.name, nf);
            return;
        }
    } else if (p == QLatin1String("ordinalposition")) {
        // The field is taken out and put back before the first one whose position is at least the
        // wanted one. With A, B, C, D at 0 to 3, moving D to 1 gives A, D, B, C. When none
        // qualifies, it goes to the end.
        int want = v.toInt();
        if (want == f.ordinalPosition) return;
        std::vector<FieldInfo> nf = m.fields;
        nf.erase(nf.begin() + pos);
        int insertAt = int(nf.size());
        for (int i = 0; i < int(nf.size()); ++i)
            if (nf[i].ordinalPosition >= want) {
                insertAt = i;
                break;
            }
        nf.insert(nf.begin() + insertAt, f);
        rebuildTable(m.name, nf);
        return;
    } else if (p == QLatin1String("size") && f.type == dbText && v.toInt() >= f.effectiveSize() &&
               v.toInt() <= 255) {
        // Widening a text field only relaxes its size check: every value still fits.
        if (v.toInt() == f.effectiveSize()) return;
        // The catalog has the new size at once, while the table's own check follows through
        // markChecks below.
        f.size = v.toInt();
    } else if (p == QLatin1String("size") || p == QLatin1String("type") || p == QLatin1String("name")) {
        // A size that is smaller than the present one or above 255 did not qualify for the branch
        // before and is refused here: from 40 one may go to 60, but not to 30 or 300. A new name
        // is handed to renameField, which carries out the whole change itself.
        if (p == QLatin1String("name")) return renameField(table, field, v.toString());
        throw Error(
            3219, QStringLiteral("Invalid operation: %1 of an appended field cannot be changed.").arg(prop));
    } else {
        throw Error(3270, QStringLiteral("Property not found: %1.").arg(prop));
    }
    // Only these three properties are written into the table's checks. A changed default that left
    // its clause alone ends with the catalog row and costs no rebuild.
    const bool checksChange = f.allowZeroLength != m.fields[pos].allowZeroLength ||
                              f.required != m.fields[pos].required ||
                              f.effectiveSize() != m.fields[pos].effectiveSize();
    Atomic tx(this);
    saveFieldCatalog(m.name, f);
    invalidateMeta(m.name);
    if (checksChange) markChecks(m.name);
    tx.commit();
    afterWrite();
}

// Searches the stored CREATE TABLE text for the quoted name of the constraint, built in the same
// dao:number:field form that raiseEngineError reads. The table's name is compared exactly, so it
// must be passed as stored.
bool DatabaseImpl::hasKeyCheck(const QString& table, const QString& field) {
    Stmt st = prepare(QByteArray("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    bind(st.get(), 1, table);
    if (stepChecked(st.get()) != SQLITE_ROW) return false;
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return sql.contains(quoteId(QStringLiteral("dao:%1:").arg(errNullInIndex) + field), Qt::CaseInsensitive);
}

// The condition goes into the SQL as it is, so the caller must have quoted the names in it. LIMIT
// 1 stops the scan at the first match.
bool DatabaseImpl::hasRowWhere(const QString& table, const QString& condition) {
    Stmt st = prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(quoteId(table), condition));
    return stepChecked(st.get()) == SQLITE_ROW;
}

// Works on a copy of the request, which is completed and brought to the stored spelling of the
// names before use. With checkKeyNulls false the caller vouches that the table has, or will get,
// the Null checks of its key by other means.
void DatabaseImpl::createIndex(const QString& table, const IndexInfo& idxIn, bool checkKeyNulls) {
    beforeSchemaChange();
    const TableMeta m = metaOrThrow(table);
    IndexInfo idx = idxIn;
    if (idx.primary) idx.unique = true;
    if (idx.name.trimmed().isEmpty())
        throw Error(3125, QStringLiteral("'%1' is not a valid name.").arg(idx.name));
    if (idx.fields.empty())
        throw Error(3264, QStringLiteral("No field defined--cannot append TableDef or Index."));
    // Both tests are per table: the same index name may be used in another table, and a table has
    // at most one primary index.
    for (const IndexMeta& im : m.indexes) {
        if (im.info.name.compare(idx.name, Qt::CaseInsensitive) == 0)
            throw Error(errIndexExists, QStringLiteral("Index '%1' already exists.").arg(idx.name));
        if (idx.primary && im.info.primary)
            throw Error(errPrimaryKeyExists, QStringLiteral("Primary key already exists."));
    }
    QStringList cols;
    for (IndexField& f : idx.fields) {
        const int pos = m.fieldPos(f.name);
        if (pos < 0)
            throw Error(errItemNotFound,
                        QStringLiteral("Item not found in this collection: field '%1'.").arg(f.name));
        // The stored spelling replaces the one given, so the statement below uses the name that
        // the table has.
        f.name = m.fields[pos].name;
        cols << quoteId(f.name) + (f.descending ? QStringLiteral(" DESC") : QString());
    }
    // A unique index in the engine accepts any number of Nulls, so uniqueness alone would let
    // existing ones pass into a key. They are searched for before anything is created.
    if (idx.primary) {
        for (const IndexField& f : idx.fields)
            if (hasRowWhere(m.name, quoteId(f.name) + QStringLiteral(" IS NULL")))
                throw Error(errNullInIndex,
                            QStringLiteral("Index or primary key cannot contain a Null value."));
    }
    // Index names are shared by the whole file, so the table's name goes in front: "Orders|ByDate"
    // and "Clients|ByDate" can live side by side. loadTableMeta takes the prefix off again for
    // indexes without a catalog row.
    const QString sqlName = m.name + QLatin1Char('|') + idx.name;
    Atomic tx(this);
    exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
             .arg(idx.unique ? QStringLiteral("UNIQUE ") : QString(), quoteId(sqlName), quoteId(m.name),
                  cols.join(QStringLiteral(", "))));
    ensureCatalog();
    run(QStringLiteral("INSERT OR REPLACE INTO _dao_indexes(tbl, idx, sqlname, isprimary, ignorenulls) "
                       "VALUES (?1, ?2, ?3, ?4, ?5)"),
        {m.name, idx.name, sqlName, idx.primary, idx.ignoreNulls});
    invalidateMeta(m.name);
    if (idx.primary && checkKeyNulls) {
        // A table made with its key's checks (a copy of another) needs no rebuild for them.
        bool presenti = true;
        // One key field without its check is enough to mark the table; the rebuild then declares
        // them for the whole key at once, so later rows cannot bring in Nulls either.
        for (const IndexField& f : idx.fields)
            if (!hasKeyCheck(m.name, f.name)) presenti = false;
        if (!presenti) markChecks(m.name);
    }
    tx.commit();
    afterWrite();
}

void DatabaseImpl::dropIndex(const QString& table, const QString& index) {
    beforeSchemaChange();
    const TableMeta m = metaOrThrow(table);
    for (const IndexMeta& im : m.indexes) {
        if (im.info.name.compare(index, Qt::CaseInsensitive) != 0) continue;
        Atomic tx(this);
        exec(QStringLiteral("DROP INDEX %1").arg(quoteId(im.sqlName)));
        if (hasCatalog) run(QStringLiteral("DELETE FROM _dao_indexes WHERE sqlname = ?1"), {im.sqlName});
        invalidateMeta(m.name);
        // The key's Null checks are part of the table's text and would outlive the index. The
        // pending rebuild works from the indexes that remain, so it declares the fields without
        // them.
        if (im.info.primary) markChecks(m.name);
        tx.commit();
        afterWrite();
        return;
    }
    throw Error(errItemNotFound, QStringLiteral("Item not found in this collection: index '%1'.").arg(index));
}

// Recreates a table with the given fields (same names keep their values), its indexes and checks.
void DatabaseImpl::rebuildTable(const QString& table, const std::vector<FieldInfo>& newFields) {
    // Makes a new table beside the old, copies the rows, drops the old one and takes over its
    // name, all within one savepoint. Dropping the table takes its indexes with it, so they are
    // made again from the definition copied here.
    beforeSchemaChange();
    const TableMeta m = metaOrThrow(table);
    // The name begins with the prefix that tableNames() leaves out, so the half-made table does
    // not show up in listings. It is the same for all tables, hence the DROP IF EXISTS before it
    // is created.
    const QString tmp = QStringLiteral("_dao_rebuild");
    QSet<QString> primaryFields;
    for (const IndexMeta& im : m.indexes)
        if (im.info.primary)
            for (const IndexField& f : im.info.fields) primaryFields.insert(f.name.toLower());
    QStringList cols, copyCols;
    int autoCount = 0;
    for (const FieldInfo& f : newFields) {
        if (f.autoIncrement && ++autoCount > 1)
            throw Error(3259, QStringLiteral("Only one counter field per table."));
        cols << columnDecl(f, true, primaryFields.contains(f.name.toLower()));
        // Only fields known to the old table are copied, matched by name without regard to case. A
        // new field is left out of the insert and takes its default or, for a counter, a number
        // from the engine.
        if (m.fieldPos(f.name) >= 0) copyCols << quoteId(f.name);
    }
    // The last number given out by the counter, or -1 when the table has none. It must be read
    // before the old table is dropped, as the engine deletes its entry at that point.
    qint64 seq = -1;
    {
        // The engine makes sqlite_sequence only once a table with a counter exists, so asking it
        // directly would fail in other files.
        Stmt st = prepare(QByteArray("SELECT 1 FROM sqlite_master WHERE name='sqlite_sequence'"));
        if (stepChecked(st.get()) == SQLITE_ROW) {
            Stmt s2 = prepare(QByteArray("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
            bind(s2.get(), 1, m.name);
            if (stepChecked(s2.get()) == SQLITE_ROW) seq = sqlite3_column_int64(s2.get(), 0);
        }
    }
    Atomic tx(this);
    // Clears a table of that name left in the file, which would make the CREATE fail.
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteId(tmp)));
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteId(tmp), cols.join(QStringLiteral(", "))));
    if (!copyCols.isEmpty())
        exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                 .arg(quoteId(tmp), copyCols.join(QStringLiteral(", ")), quoteId(m.name)));
    exec(QStringLiteral("DROP TABLE %1").arg(quoteId(m.name)));
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteId(tmp), quoteId(m.name)));
    // The copied rows set the counter to the highest number among them. If 10 was given out but
    // rows 8 to 10 were deleted, the copy arrives at 7; max(7, 10) restores 10, so the numbers of
    // deleted rows are not given out again.
    if (seq >= 0)
        run(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2"), {seq, m.name});
    // The old rows are deleted first, so fields missing from the new list leave nothing behind in
    // the catalog, and each index is entered afresh by createIndex.
    if (hasCatalog) {
        run(QStringLiteral("DELETE FROM _dao_fields WHERE tbl = ?1"), {m.name});
        run(QStringLiteral("DELETE FROM _dao_indexes WHERE tbl = ?1"), {m.name});
    }
    for (const FieldInfo& f : newFields) saveFieldCatalog(m.name, f);
    invalidateMeta(m.name);
    for (const IndexMeta& im : m.indexes) {
        bool ok = true;
        // An index comes back only when all its fields are still there; one that lost a field is
        // dropped silently together with it.
        for (const IndexField& f : im.info.fields)
            if (std::none_of(newFields.begin(), newFields.end(), [&](const FieldInfo& nf) {
                    return nf.name.compare(f.name, Qt::CaseInsensitive) == 0;
                }))
                ok = false;
        if (ok) createIndex(m.name, im.info, false);
    }
    invalidateMeta(m.name);
    // The new table was declared with the current checks and key, so a rebuild still pending for
    // it is already covered by this one.
    checksPending_.erase(m.name.toLower());
    tx.commit();
    afterWrite();
}

// Answers nothing for expressions, which have no table or column of origin. For the main database
// the cached definition is used, so the result is as exact as the table's own.
std::optional<FieldInfo> DatabaseImpl::originField(sqlite3_stmt* s, int col) {
    const char* tbl = sqlite3_column_table_name(s, col);
    const char* org = sqlite3_column_origin_name(s, col);
    const char* dbn = sqlite3_column_database_name(s, col);
    if (!tbl || !org) return std::nullopt;
    if (dbn && qstrcmp(dbn, "main") != 0) {
        // A column of an attached database: read its catalog there.
        const QString schemaName = QString::fromUtf8(dbn);
        // The attached file may have no catalog, in which case preparing this query throws; the
        // error is swallowed and the declared type is used instead.
        try {
            Stmt st = prepare(QStringLiteral("SELECT type, size, allowzero, required, defaultvalue FROM "
                                             "%1._dao_fields WHERE tbl = ?1 AND fld = ?2")
                                  .arg(quoteId(schemaName)));
            bind(st.get(), 1, QString::fromUtf8(tbl));
            bind(st.get(), 2, QString::fromUtf8(org));
            if (stepChecked(st.get()) == SQLITE_ROW) {
                // The counter flag is not read here, so the field comes back as a plain one.
                FieldInfo f(QString::fromUtf8(org), sqlite3_column_int(st.get(), 0),
                            sqlite3_column_int(st.get(), 1));
                f.allowZeroLength = sqlite3_column_int(st.get(), 2) != 0;
                f.required = sqlite3_column_int(st.get(), 3) != 0;
                if (sqlite3_column_type(st.get(), 4) != SQLITE_NULL)
                    f.defaultValue =
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 4)));
                return f;
            }
        } catch (const Error&) {
            // No catalogue row: the declared type below tells.
        }
        const char* decl = sqlite3_column_decltype(s, col);
        return inferField(QString::fromUtf8(org), decl ? QString::fromUtf8(decl) : QString());
    }
    const TableMeta* m = meta(QString::fromUtf8(tbl));
    if (!m) return std::nullopt;
    int pos = m->fieldPos(QString::fromUtf8(org));
    if (pos < 0) return std::nullopt;
    return m->fields[pos];
}

// ---------------------------------------------------------------- statements of the engine's own dialect

namespace {

// Position just after a quoted or bracketed part starting at i.
int skipQuoted(const QString& s, int i) {
    // A closing quote that is doubled stands for one character of the content: starting at 0,
    // 'it''s' is skipped as a whole and 7 is returned. A bracketed name has no such doubling and
    // ends at the first closing bracket. Without an end the size of the text is returned.
    const QChar open = s[i];
    const QChar close = open == '[' ? QChar(']') : open;
    for (++i; i < s.size(); ++i) {
        if (s[i] == close) {
            if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return int(s.size());
}

// Finds a keyword outside quotes and parentheses; returns its start or -1.
int findTopLevelKeyword(const QString& s, const QString& kw, int from = 0) {
    // Parentheses are counted so that keywords of a subquery are passed over, and quoted parts are
    // jumped as a whole, so neither a name such as [Sent into] nor a text containing the word is
    // taken for the keyword.
    int depth = 0;
    for (int i = from; i < s.size();) {
        QChar c = s[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            i = skipQuoted(s, i);
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && s.mid(i, kw.size()).compare(kw, Qt::CaseInsensitive) == 0) {
            // The characters on both sides must not belong to a word: the "on" at the end of
            // "Region" does not count as ON. An underscore is treated as part of the word.
            const bool startOk = i == 0 || !(s[i - 1].isLetterOrNumber() || s[i - 1] == '_');
            const int end = i + int(kw.size());
            const bool endOk = end >= s.size() || !(s[end].isLetterOrNumber() || s[end] == '_');
            if (startOk && endOk) return i;
        }
        ++i;
    }
    return -1;
}

// Reads a table or index name (bare, "quoted" or [bracketed]) at i; returns the name and sets end.
QString readName(const QString& s, int i, int* end) {
    while (i < s.size() && s[i].isSpace()) ++i;
    // Nothing left to read gives a null name, with end at the end of the text.
    if (i >= s.size()) {
        *end = i;
        return QString();
    }
    if (s[i] == '[' || s[i] == '"' || s[i] == '`') {
        int e = skipQuoted(s, i);
        *end = e;
        // Takes off the two delimiters: for [My Table] starting at 0, e is 10, so 8 characters
        // from position 1 remain. Doubled quotes inside double quotes are reduced to one.
        QString inner = s.mid(i + 1, e - i - 2);
        if (s[i] == '"') inner.replace(QLatin1String("\"\""), QLatin1String("\""));
        return inner;
    }
    // A bare name ends at a blank, an opening parenthesis, a comma or a semicolon, so "Orders(Id)"
    // gives "Orders".
    int e = i;
    while (e < s.size() && !s[e].isSpace() && s[e] != '(' && s[e] != ';' && s[e] != ',') ++e;
    *end = e;
    return s.mid(i, e - i);
}

}  // namespace

// Returns true when it has carried out the statement itself and set affected; false sends
// execute() on to run the text as ordinary SQL. The patterns are anchored at the start of the
// trimmed text, so a statement that begins with a comment is not recognised.
bool DatabaseImpl::executeSpecial(const QString& sqlIn, const QVariantList& params, int* affected) {
    QString sql = sqlIn.trimmed();
    while (sql.endsWith(';')) sql.chop(1);
    static const QRegularExpression reCreateIndex(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reDropTable(QStringLiteral("^DROP\\s+TABLE\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reDropIndex(QStringLiteral("^DROP\\s+INDEX\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ddl(QStringLiteral("^(CREATE|ALTER)\\s+(TABLE|VIEW|TRIGGER)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression select(QStringLiteral("^SELECT\\b"),
                                           QRegularExpression::CaseInsensitiveOption);

    if (auto m = reCreateIndex.match(sql); m.hasMatch()) {
        int end = 0;
        IndexInfo idx;
        idx.unique = !m.captured(1).isEmpty();
        idx.name = readName(sql, int(m.capturedEnd()), &end);
        // The search starts behind the index name, so a name that happens to be ON is not mistaken
        // for the keyword.
        int on = findTopLevelKeyword(sql, QStringLiteral("ON"), end);
        if (on < 0) throw Error(3000 + 75, QStringLiteral("Syntax error in CREATE INDEX statement."));
        QString table = readName(sql, on + 2, &end);
        int open = int(sql.indexOf('(', end));
        int close = int(sql.indexOf(')', open));
        if (open < 0 || close < 0)
            throw Error(3000 + 75, QStringLiteral("Syntax error in CREATE INDEX statement."));
        // The columns are cut at the commas: "City DESC, [Zip]" gives City descending and Zip
        // ascending. The direction is taken off first, because a bracketed name may contain blanks
        // itself and is only read afterwards.
        for (const QString& part : sql.mid(open + 1, close - open - 1).split(',')) {
            QString p = part.trimmed();
            IndexField f;
            static const QRegularExpression dir(QStringLiteral("\\s+(ASC|DESC)$"),
                                                QRegularExpression::CaseInsensitiveOption);
            if (auto dm = dir.match(p); dm.hasMatch()) {
                f.descending = dm.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
                p = p.left(dm.capturedStart()).trimmed();
            }
            int e = 0;
            f.name = readName(p, 0, &e);
            idx.fields.push_back(f);
        }
        // What follows the column list carries the options: "CREATE INDEX PK ON T (Id) WITH
        // PRIMARY" makes a primary index, which is also unique. The words are looked for anywhere
        // in that rest.
        const QString with = sql.mid(close + 1).trimmed().toUpper();
        if (with.contains(QLatin1String("PRIMARY"))) {
            idx.primary = true;
            idx.unique = true;
        }
        if (with.contains(QLatin1String("IGNORE NULL"))) idx.ignoreNulls = true;
        this->createIndex(table, idx);
        *affected = 0;
        return true;
    }
    if (auto m = reDropTable.match(sql); m.hasMatch()) {
        int end = 0;
        dropTable(readName(sql, int(m.capturedEnd()), &end));
        *affected = 0;
        return true;
    }
    if (auto m = reDropIndex.match(sql); m.hasMatch()) {
        int end = 0;
        QString index = readName(sql, int(m.capturedEnd()), &end);
        // Index names are unique only within their table, so the table must be named as well.
        int on = findTopLevelKeyword(sql, QStringLiteral("ON"), end);
        if (on < 0)
            throw Error(3000 + 75, QStringLiteral("DROP INDEX needs the table: DROP INDEX name ON table."));
        dropIndex(readName(sql, on + 2, &end), index);
        *affected = 0;
        return true;
    }
    // CREATE INDEX was dealt with above, so it does not come this far. Tables made by plain SQL
    // would have no catalog rows, hence the refusal.
    if (ddl.match(sql).hasMatch())
        throw Error(errNotSupported,
                    QStringLiteral("Tables are defined through table definitions, not SQL: %1").arg(sqlIn));
    if (select.match(sql).hasMatch()) {
        const int into = findTopLevelKeyword(sql, QStringLiteral("INTO"));
        // A SELECT without INTO is an ordinary query and goes back to the caller.
        if (into < 0) return false;
        int end = 0;
        const QString name = readName(sql, into + 4, &end);
        // Cuts INTO and the new name out of the text: "SELECT a INTO T2 FROM T1" becomes a plain
        // SELECT a FROM T1, whose rows then fill T2.
        const QString selectSql = sql.left(into) + QLatin1Char(' ') + sql.mid(end);
        makeTable(name, selectSql, params);
        *affected = changes;
        return true;
    }
    return false;
}

// Make-table: the new table's fields take the definitions of the columns they come from, or the
// type of their first value when they are expressions.
void DatabaseImpl::makeTable(const QString& name, const QString& selectSql, const QVariantList& params) {
    // Runs the query twice: one step to learn the columns and the types of the first row, then in
    // full as the source of an INSERT. The parameters are bound both times.
    if (meta(name)) throw Error(errTableExists, QStringLiteral("Table '%1' already exists.").arg(name));
    std::vector<FieldInfo> fields;
    {
        Stmt st = prepare(selectSql);
        bindAll(st.get(), params);
        const int n = sqlite3_column_count(st.get());
        const bool hasRow = stepChecked(st.get()) == SQLITE_ROW;
        QSet<QString> seen;
        for (int c = 0; c < n; ++c) {
            QString colName = QString::fromUtf8(sqlite3_column_name(st.get(), c));
            // A column without a name, or with one already taken, is named after its position on
            // four digits: the third becomes Expr0003.
            if (colName.isEmpty() || seen.contains(colName.toLower()))
                colName = QStringLiteral("Expr%1").arg(c + 1, 4, 10, QLatin1Char('0'));
            seen.insert(colName.toLower());
            std::optional<FieldInfo> of = originField(st.get(), c);
            FieldInfo f;
            if (of) {
                // The definition of the source column is loosened, since a query can yield values
                // which that table would not hold: the counter becomes an ordinary number, Nulls
                // are accepted, and so are empty strings for text.
                f = *of;
                f.autoIncrement = false;
                if (f.type == dbText || f.type == dbMemo) f.allowZeroLength = true;
                f.required = false;
            } else {
                f.type = dbText;
                f.allowZeroLength = true;
                if (hasRow) {
                    switch (sqlite3_column_type(st.get(), c)) {
                        case SQLITE_INTEGER: {
                            const qint64 v = sqlite3_column_int64(st.get(), c);
                            // dbLong has 32 bits, so a first value such as 3000000000 makes the
                            // field a dbDouble. Only the first row is looked at, and a query
                            // without rows leaves expressions as text.
                            f.type = (v >= -2147483648LL && v <= 2147483647LL) ? dbLong : dbDouble;
                            break;
                        }
                        case SQLITE_FLOAT:
                            f.type = dbDouble;
                            break;
                        case SQLITE_BLOB:
                            f.type = dbMemo;
                            break;
                        default:
                            break;
                    }
                }
            }
            f.name = colName;
            f.ordinalPosition = -1;
            f.defaultValue.clear();
            fields.push_back(f);
        }
    }
    // Starts only after the block above has ended and returned its statement, so the query is no
    // longer being read when the table is created. A failing INSERT takes the new table with it.
    Atomic tx(this);
    createTable(name, fields, {});
    QStringList cols;
    for (const FieldInfo& f : fields) cols << quoteId(f.name);
    flushChecks();
    changes = run(QStringLiteral("INSERT INTO %1 (%2) %3")
                      .arg(quoteId(name), cols.join(QStringLiteral(", ")), selectSql),
                  params);
    tx.commit();
}

// A source that can be written is opened for writing, so closing it folds its log back into the
// file instead of leaving the log files beside it.
Database openSource(const QString& source) {
    return Database::open(source, OpenOptions{!QFileInfo(source).isWritable(), false});
}

// ---------------------------------------------------------------- shared connections

namespace {

// What the open scopes of one thread share. Connections are opened without the engine's own
// locking, so the state is kept per thread and a connection is not handed from one thread to
// another by this route.
struct SharedState {
    // Scopes may be nested; the connections are let go when the outermost one ends.
    int depth = 0;
    // Keyed by the resolved path plus "|ro" or "|rw", so a reader and a writer of the same file
    // are two connections.
    std::map<QString, std::shared_ptr<DatabaseImpl>> open;
    // The key each spelling of a path given to open resolved to: resolving a path asks the file
    // system about every folder of it, and a scope opens the same few files over and over.
    std::map<QString, QString> spellings;
};
thread_local SharedState tShared;

quint64 fileIdOf(const struct stat& st) {
    // Mixes the device into the high bits of the inode number, so files with the same inode on two
    // disks normally get different values.
    return quint64(st.st_ino) ^ (quint64(st.st_dev) << 40);
}

quint64 fileIdOf(const QString& path) {
    struct stat st {};
    // Zero stands for a file that cannot be found, which makes releaseUnused treat its connection
    // as stale.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return fileIdOf(st);
}

QString sharedKey(const QString& path, const OpenOptions& opts) {
    const QFileInfo fi(path);
    // The canonical path resolves links and dots, so different spellings of a file lead to the
    // same connection. It is empty for a file that does not exist, and the absolute path serves
    // then.
    const QString real = fi.canonicalFilePath();
    return (real.isEmpty() ? fi.absoluteFilePath() : real) + QLatin1String(opts.readOnly ? "|ro" : "|rw");
}

// Lets go of the scope's connection to a file; closes it unless a handle still uses it, which then
// keeps it until that handle goes, as outside a scope.
void release(std::map<QString, std::shared_ptr<DatabaseImpl>>::iterator it) {
    // The connection is moved out of the map first; a use count of 1 then means that this local
    // pointer is its last owner. With shared cleared, close() on a handle still around really
    // closes it.
    std::shared_ptr<DatabaseImpl> d = std::move(it->second);
    tShared.open.erase(it);
    d->shared = false;
    if (d.use_count() == 1) d->closeNow();
}

// Files gone or replaced since they were opened (a print's work database in a folder already
// removed) are not opened again: their connections go as soon as nobody uses them, so a long run
// does not pile up open files. Past a few dozen files the unused ones go too.
void releaseUnused() {
    constexpr std::size_t kMaxHeld = 32;
    for (auto it = tShared.open.begin(); it != tShared.open.end();) {
        const bool unused = it->second.use_count() == 1;
        // The size is asked again at each turn: with 34 files held, at most two unused ones go
        // merely for their number. The iterator is advanced before release() erases its entry,
        // which keeps it valid.
        if (unused && (tShared.open.size() > kMaxHeld || fileIdOf(it->second->path) != it->second->fileId))
            release(it++);
        else
            ++it;
    }
}

void releaseFile(const QString& path) {
    // Both connections to the file are looked for, the read-only and the writing one. copyFile
    // calls this before it replaces the file under them.
    for (const bool readOnly : {false, true}) {
        const auto it = tShared.open.find(sharedKey(path, OpenOptions{readOnly, false}));
        if (it != tShared.open.end()) release(it);
    }
}

}  // namespace

SharedConnections::SharedConnections() {
    ++tShared.depth;
}

SharedConnections::~SharedConnections() {
    // Only the outermost scope of the thread lets the connections go. One that a handle still uses
    // stays open until that handle is gone.
    if (--tShared.depth > 0) return;
    while (!tShared.open.empty()) release(tShared.open.begin());
    tShared.spellings.clear();
}

// ---------------------------------------------------------------- Database

namespace {

// Nobody reads the engine's memory statistics; keeping them takes a lock on every allocation.
// Set before the engine starts, that is before the first connection.
const int gSenzaStatistiche = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

// Never destroyed: work files held by other statics are let go during the program's exit.
struct ScratchFiles {
    // Guards the paths: unlike the shared connections, this set belongs to the whole process and
    // may be asked by several threads.
    QMutex mutex;
    QSet<QString> paths;
};
ScratchFiles& scratchFiles() {
    static ScratchFiles* files = new ScratchFiles;
    return *files;
}

QString scratchKey(const QString& path) {
    const QFileInfo fi(path);
    const QString real = fi.canonicalFilePath();
    return real.isEmpty() ? fi.absoluteFilePath() : real;
}

bool isScratch(const QString& path) {
    ScratchFiles& f = scratchFiles();
    QMutexLocker lock(&f.mutex);
    // The test for an empty set comes first, so a program without scratch files is spared
    // resolving the path at each open.
    return !f.paths.isEmpty() && f.paths.contains(scratchKey(path));
}

}  // namespace

void Database::setChecked(bool checked) {
    if (!d || !d->db) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    // The checks are compiled into each statement: none prepared before may be reused.
    d->clearStatementCache();
    d->exec(checked ? QStringLiteral("PRAGMA ignore_check_constraints = OFF")
                    : QStringLiteral("PRAGMA ignore_check_constraints = ON"));
}

// Takes effect at the next opening of the file, which is when the set is consulted; a connection
// already open keeps its journal mode.
void Database::setScratch(const QString& path, bool scratch) {
    ScratchFiles& f = scratchFiles();
    QMutexLocker lock(&f.mutex);
    if (scratch)
        f.paths.insert(scratchKey(path));
    else
        f.paths.remove(scratchKey(path));
}

// Tests the file itself first, then looks for a shared connection, and only then opens a new one.
// Each failure after sqlite3_open_v2 closes the handle and sets db to null before throwing, so
// closing the object afterwards finds nothing to do.
Database Database::open(const QString& path, OpenOptions opts) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw Error(errCantFindFile, QStringLiteral("Could not find file '%1'.").arg(path));
    if (S_ISDIR(st.st_mode))
        throw Error(errCantOpenFile, QStringLiteral("Could not open '%1': it is a folder.").arg(path));
    // The engine would take an empty file for a new database and write one into it.
    if (st.st_size == 0)
        throw Error(errUnrecognizedFormat,
                    QStringLiteral("Unrecognized database format '%1': the file is empty.").arg(path));
    QString key;
    // An exclusive opening neither takes nor leaves a shared connection. The key stays empty then,
    // and the end of this method tells by it whether to store the new connection.
    if (tShared.depth > 0 && !opts.exclusive) {
        const quint64 id = fileIdOf(st);
        const QString spelling = path + QLatin1String(opts.readOnly ? "|ro" : "|rw");
        // Cheap way first: a spelling met before leads to its key without resolving the path. It
        // is trusted only while the connection found has the same file id as the file on disk.
        const auto known = tShared.spellings.find(spelling);
        if (known != tShared.spellings.end()) key = known->second;
        auto it = key.isEmpty() ? tShared.open.end() : tShared.open.find(key);
        // A spelling not met yet, or one that names another file now, is resolved again.
        if (it == tShared.open.end() || it->second->fileId != id) {
            key = sharedKey(path, opts);
            // Keeps a long scope that opens many different paths from growing the table without
            // end; what is lost is merely worked out again.
            if (tShared.spellings.size() > 256) tShared.spellings.clear();
            tShared.spellings[spelling] = key;
            it = tShared.open.find(key);
        }
        if (it != tShared.open.end()) {
            const std::shared_ptr<DatabaseImpl>& c = it->second;
            // A transaction nobody holds would have ended with its last handle: end it so too.
            const bool abandoned = c.use_count() == 1 && c->transDepth > 0;
            // Reused only if it is still open, still refers to the same file and no forgotten
            // transaction hangs on it. Otherwise it is let go and a new one takes its place.
            if (c->db && !abandoned && c->fileId == id) return Database(c);
            release(it);
        }
    }
    auto d = std::make_shared<DatabaseImpl>();
    d->path = path;
    // NOMUTEX leaves out the engine's lock around each call, so a connection must not be used by
    // two threads at once.
    const int flags = (opts.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &d->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = d->db ? QString::fromUtf8(sqlite3_errmsg(d->db)) : QString();
        // The engine usually hands out a handle even when opening fails; it carries the error text
        // and must be closed all the same.
        sqlite3_close_v2(d->db);
        d->db = nullptr;
        throw Error(errCantOpenFile, QStringLiteral("Could not open '%1' (%2).").arg(path, msg));
    }
    sqlite3_extended_result_codes(d->db, 1);
    d->busyTimeoutMs = opts.busyTimeoutMs >= 0 ? opts.busyTimeoutMs : gBusyTimeoutMs;
    // Registered before the first query, so even reading the schema waits for another program's
    // lock. The pointer stays valid because the DatabaseImpl closes the connection before it dies.
    sqlite3_busy_handler(d->db, busyWait, d.get());
    registerFunctions(d->db);
    // The engine falls back to reading when the file's permissions forbid writing, without an
    // error, so the connection is asked what it really got.
    d->readOnly = opts.readOnly || sqlite3_db_readonly(d->db, "main") == 1;
    // Opening does not read the file yet. This first query reads its header and schema, so a file
    // of another format or one that is locked shows up here and not at some later statement.
    rc = sqlite3_exec(d->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int primary = rc & 0xFF;
        sqlite3_close_v2(d->db);
        d->db = nullptr;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            throw Error(errUnrecognizedFormat,
                        QStringLiteral("Unrecognized database format '%1'.").arg(path));
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw Error(3045, QStringLiteral("Could not use '%1'; file already in use.").arg(path));
        // The number tells a full disk and a folder that takes no files from other causes.
        const int number = primary == SQLITE_FULL       ? 3035
                           : primary == SQLITE_READONLY ? int(errReadOnlyDatabase)
                           : primary == SQLITE_IOERR    ? 3043
                                                        : int(errCantOpenFile);
        throw Error(number, QStringLiteral("Could not open '%1' (%2).").arg(path, QString::fromUtf8(sqlite3_errstr(rc))));
    }
    if (!d->readOnly) {
        const bool scratch = isScratch(path);
        const bool rollback = !scratch && journalModeOf(path) == JournalMode::Rollback;
        // The engine answers the mode it is in, without an error, when it cannot switch.
        QString answer;
        // Prepared directly and not through the cache, because the answer row is needed before the
        // connection is fully set up.
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(d->db,
                               scratch    ? "PRAGMA journal_mode=MEMORY"
                               : rollback ? "PRAGMA journal_mode=DELETE"
                                          : "PRAGMA journal_mode=WAL",
                               -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).toLower();
        sqlite3_finalize(s);
        // Only the rollback journal is insisted on: a WAL database reached from several machines
        // would not be coordinated between them. When WAL itself cannot be had, the connection
        // goes on in the mode it is in.
        if (rollback && answer != QLatin1String("delete")) {
            sqlite3_close_v2(d->db);
            d->db = nullptr;
            throw Error(errLocked,
                        QStringLiteral("Could not use '%1' in the rollback journal its folder asks for: another "
                                       "program holds it in %2 mode.")
                            .arg(path, answer.isEmpty() ? QStringLiteral("another") : answer.toUpper()));
        }
        // Scratch files give up surviving a crash in exchange for speed: journal in memory and no
        // waiting for the disk. Others wait for the disk at each commit.
        sqlite3_exec(d->db, scratch ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (opts.exclusive) {
            // Setting the locking mode takes no lock by itself. The empty exclusive transaction
            // obtains it, and the mode then makes the connection keep it after the COMMIT, until
            // it closes.
            rc = sqlite3_exec(d->db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr,
                              nullptr, nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_close_v2(d->db);
                d->db = nullptr;
                throw Error(3045, QStringLiteral("Could not use '%1'; file already in use.").arg(path));
            }
        }
    }
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(d->db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='_dao_fields'", -1,
                           &s, nullptr);
        // Looked up also for read-only files, where ensureCatalog does nothing but an existing
        // catalog is still to be used.
        d->hasCatalog = s && sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
    }
    try {
        d->ensureCatalog();
    } catch (const Error&) {
        // A file another program holds locked still opens; its catalog is written on a later change.
    }
    if (!key.isEmpty()) {
        d->shared = true;
        d->fileId = fileIdOf(path);
        // Done before the new connection is stored, so it is not among those looked at, and files
        // that have vanished are closed as new ones are opened.
        releaseUnused();
        tShared.open[key] = d;
    }
    return Database(d);
}

// The file is made and written with a bare connection, closed, and then opened through open() like
// any other, which also adds the catalog. open() refuses an empty file, so something must have
// been written by then.
Database Database::create(const QString& path) {
    if (QFileInfo::exists(path)) throw Error(3204, QStringLiteral("Database '%1' already exists.").arg(path));
    if (!platform::ModoFile::Applica(path, path))
        throw Error(errCantOpenFile, QStringLiteral("Could not create '%1'.").arg(path));
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The engine writes nothing into a new file until the first change: the journal mode (WAL is
    // kept in the file's header) or, in the rollback journal, a table made and dropped.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db,
                          journalModeOf(path) == JournalMode::Wal
                              ? "PRAGMA journal_mode=WAL"
                              : "BEGIN; CREATE TABLE _dao_new(x); DROP TABLE _dao_new; COMMIT;",
                          nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        throw Error(errCantOpenFile, QStringLiteral("Could not create '%1'.").arg(path));
    }
    return open(path);
}

QString Database::quoteName(const QString& name) {
    return quoteId(name);
}

bool Database::isOpen() const {
    return d && d->db;
}

// Inside a SharedConnections scope this drops only this handle, and the connection stays for the
// next opening. Outside, it closes the connection itself, for the other handles to it as well.
void Database::close() {
    if (d && d->shared)
        d.reset();
    else if (d)
        d->closeNow();
}

QString Database::name() const {
    return d ? d->path : QString();
}

bool Database::readOnly() const {
    return d && d->readOnly;
}

// Statements of the engine's own dialect are tried first. The others run after pending checks have
// been built into their tables, so rows are not written against outdated ones.
int Database::execute(const QString& sql, const QVariantList& params) {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    d->ensureOpen();
    int affected = 0;
    if (d->executeSpecial(sql, params, &affected)) {
        d->changes = affected;
        return affected;
    }
    d->flushChecks();
    d->changes = d->run(sql, params);
    return d->changes;
}

namespace {

struct Confine {
    // Describes the first thing refused, and is empty while nothing was.
    QString refused;
};

// The engine calls this while it compiles a statement, once per action it would take. A denial
// makes the compilation fail with SQLITE_AUTH, so nothing of the statement has run by then.
int ConfineAuthorizer(void* data, int action, const char* a, const char* b, const char* dbName, const char*) {
    auto* c = static_cast<Confine*>(data);
    auto refuse = [&](const QString& what) {
        // Later refusals do not overwrite the first, so the message names what was met first.
        if (c->refused.isEmpty()) c->refused = what;
        return SQLITE_DENY;
    };
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ:
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE: {
            const QString table = QString::fromUtf8(a ? a : "");
            // A view or trigger names no database; every other name must be of the main one.
            if (dbName && qstrcmp(dbName, "main") != 0)
                return refuse(QStringLiteral("database '%1'").arg(QString::fromUtf8(dbName)));
            // The engine's own tables and those of the catalog are closed even for reading.
            if (table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
                table.startsWith(QLatin1String("_dao_"), Qt::CaseInsensitive))
                return refuse(QStringLiteral("table '%1'").arg(table));
            return SQLITE_OK;
        }
        case SQLITE_ATTACH:
            return refuse(QStringLiteral("ATTACH"));
        case SQLITE_DETACH:
            return refuse(QStringLiteral("DETACH"));
        case SQLITE_PRAGMA:
            return refuse(QStringLiteral("PRAGMA %1").arg(QString::fromUtf8(a ? a : "")));
        // Works as a list of what is allowed: an action not named above, such as creating a table
        // or starting a transaction, is refused with its number.
        default:
            Q_UNUSED(b);
            return refuse(QStringLiteral("action %1").arg(action));
    }
}

}  // namespace

// Runs one statement that may touch only ordinary tables of the main database. It compiles the
// text itself instead of calling prepare(), because a statement taken from the cache would have
// been compiled without the authorizer being asked.
int Database::executeConfined(const QString& sql) {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    d->ensureOpen();
    d->checkTransaction();
    // Must come before the authorizer is set: the rebuild creates and drops tables, which the
    // authorizer would refuse.
    d->flushChecks();
    Confine confine;
    sqlite3_set_authorizer(d->db, ConfineAuthorizer, &confine);
    // Takes the authorizer off on every way out, exceptions included; otherwise it would go on
    // refusing later statements and point to a Confine that is gone. The statement is declared
    // after it, so it is finalized first.
    struct Lift {
        sqlite3* db;
        ~Lift() { sqlite3_set_authorizer(db, nullptr, nullptr); }
    } lift{d->db};
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(d->db, text.constData(), int(text.size()), &s, &tail);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(s, sqlite3_finalize);
    // Tested before the general failure, so the caller gets the refused item's name and not the
    // engine's bare message.
    if (rc == SQLITE_AUTH || !confine.refused.isEmpty())
        throw Error(errNotAuthorized, QStringLiteral("Statement not allowed: %1.").arg(confine.refused));
    if (rc != SQLITE_OK) d->fail(rc, sql);
    if (!s) throw Error(errGeneric, QStringLiteral("Empty statement."));
    while (tail && *tail && QChar::isSpace(uchar(*tail))) ++tail;
    // One semicolon with blanks around it may end the text; anything after that is refused, since
    // it would otherwise be ignored silently.
    if (tail && *tail == ';') ++tail;
    while (tail && *tail && QChar::isSpace(uchar(*tail))) ++tail;
    if (tail && *tail) throw Error(errNotAuthorized, QStringLiteral("Statement not allowed: more than one statement."));
    // A statement that only reads is checked but not run, and counts no rows.
    if (sqlite3_stmt_readonly(s)) return 0;
    d->beforeWrite();
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (step != SQLITE_DONE) d->failStmt(s, step);
    d->changes = sqlite3_changes(d->db);
    d->afterWrite();
    return d->changes;
}

int Database::recordsAffected() const {
    return d ? d->changes : 0;
}

// Returns the first column of the first row, or an invalid QVariant when there is no row. The type
// of the field it comes from guides the conversion; an expression has none and passes 0.
QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    Stmt st = d->prepare(sql);
    d->bindAll(st.get(), params);
    if (d->stepChecked(st.get()) != SQLITE_ROW) return QVariant();
    std::optional<FieldInfo> f = d->originField(st.get(), 0);
    return readColumn(st.get(), 0, f ? f->type : 0);
}

QStringList Database::tableNames() const {
    if (!d) return {};
    d->ensureOpen();
    return d->tableNames();
}

bool Database::hasTable(const QString& name) const {
    if (!d) return false;
    d->ensureOpen();
    return d->meta(name) != nullptr;
}

// The handle keeps the connection and the stored name, not the definition, so later questions are
// answered from the table as it is at that time.
TableDef Database::tableDef(const QString& name) const {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    const TableMeta& m = d->metaOrThrow(name);
    return TableDef(d, m.name);
}

// Turns a pending definition into a live one. From here def reads from the database, so its
// pending lists are emptied and its name takes the stored spelling. If createTable throws, def
// stays pending and unchanged.
void Database::appendTableDef(TableDef& def) {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    if (def.isLive())
        throw Error(errTableExists, QStringLiteral("Table '%1' already exists.").arg(def.name()));
    d->createTable(def.name_, def.pendingFields_, def.pendingIndexes_);
    def.db_ = d;
    def.name_ = d->metaOrThrow(def.name_).name;
    def.pendingFields_.clear();
    def.pendingIndexes_.clear();
}

void Database::deleteTableDef(const QString& name) {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    // Tested here because dropTable reports a missing table under another number,
    // errObjectNotFound.
    if (!d->meta(name))
        throw Error(errItemNotFound,
                    QStringLiteral("Item not found in this collection: table '%1'.").arg(name));
    d->dropTable(name);
}

void Database::renameTable(const QString& oldName, const QString& newName) {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    d->renameTable(oldName, newName);
}

void Database::attach(const QString& alias, const QString& path) {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    // The engine would create a missing file when attaching it, so its existence is checked first.
    if (!QFileInfo::exists(path))
        throw Error(errCantFindFile, QStringLiteral("Could not find file '%1'.").arg(path));
    d->beforeSchemaChange();
    // The path can be bound as a parameter, but the alias is a name in the statement and must be
    // quoted into the text.
    d->run(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(quoteId(alias)), {path});
}

namespace {

// Runs `work` with the file at `path` attached under `alias`, detached afterwards whether the work
// succeeded or not.
template <class F>
int withAttached(Database& db, const QString& alias, const QString& path, F work) {
    // Stands outside the try: when attaching fails there is nothing to detach.
    db.attach(alias, path);
    try {
        const int result = work();
        db.detach(alias);
        return result;
    } catch (...) {
        try {
            db.detach(alias);
        } catch (...) {
            // The work's own error is the one to report.
        }
        throw;
    }
}

}  // namespace

int Database::executeFrom(const QString& alias, const QString& sourcePath, const QString& sql,
                          const QVariantList& params) {
    return withAttached(*this, alias, sourcePath, [&] { return execute(sql, params); });
}

void Database::detach(const QString& alias) {
    if (!d) return;
    // Statements and plans that name the alias are of no use once it is gone, and a file attached
    // later under the same alias may have other tables.
    d->clearStatementCache();
    d->run(QStringLiteral("DETACH DATABASE %1").arg(quoteId(alias)));
}

// Copies definition and rows of a table from another file, without its indexes. An empty
// sourceName means the same name as the destination.
void Database::copyTableFrom(const QString& sourcePath, const QString& sourceName, const QString& destName) {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    const QString src = sourceName.isEmpty() ? destName : sourceName;
    Database source = openSource(sourcePath);
    // A reference into the source's cache, which goes with the connection. What is needed later,
    // namely the fields, the stored name and the key's fields, is copied before source.close().
    const TableMeta& sm = source.d->metaOrThrow(src, errInputTableNotFound);
    std::vector<FieldInfo> fields = sm.fields;
    const QString srcActual = sm.name;
    // The copy refuses Nulls in the source's key from the start, so adding that key afterwards
    // costs no rebuild of the rows.
    QSet<QString> keyFields;
    for (const IndexMeta& im : sm.indexes)
        if (im.info.primary)
            for (const IndexField& f : im.info.fields) keyFields.insert(f.name);
    source.close();
    // The numbers are copied as they are, so the counter becomes an ordinary field; a position of
    // -1 keeps the fields in the order of the list.
    for (FieldInfo& f : fields) {
        f.autoIncrement = false;
        f.ordinalPosition = -1;
    }
    if (d->meta(destName))
        throw Error(errTableExists, QStringLiteral("Table '%1' already exists.").arg(destName));
    const QString alias = QStringLiteral("_dao_src");
    withAttached(*this, alias, sourcePath, [&] {
        // The savepoint lies wholly inside the attached stretch. The engine refuses to detach a
        // file within a transaction, so it must be released or rolled back before withAttached
        // detaches.
        DatabaseImpl::Atomic tx(d.get());
        d->createTable(destName, fields, {}, keyFields);
        QStringList cols;
        for (const FieldInfo& f : fields) cols << quoteId(f.name);
        d->flushChecks();
        d->changes = d->run(
            QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%4")
                .arg(quoteId(destName), cols.join(QStringLiteral(", ")), quoteId(alias), quoteId(srcActual)));
        tx.commit();
        return 0;
    });
}

// The outermost level is a real transaction, the inner ones are savepoints named after the depth:
// the second level is dao_tx1, the third dao_tx2. IMMEDIATE takes the write lock at once, so a
// wait for another writer happens here and not midway through the work. The depth rises only after
// the engine agreed.
void Database::beginTrans() {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    if (d->transDepth == 0)
        d->exec(d->readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    else
        d->exec(QStringLiteral("SAVEPOINT dao_tx%1").arg(d->transDepth));
    ++d->transDepth;
}

// Ends one level. When it throws after the first test, that level is over as well, whether undone
// by the engine or here, so the caller must not roll it back again.
void Database::commitTrans() {
    if (!d || d->transDepth == 0)
        throw Error(
            3034,
            QStringLiteral(
                "You tried to commit or rollback a transaction without first beginning a transaction."));
    // A full disk or an I/O error makes the engine roll the whole transaction back by itself:
    // the commit then reports that cause, not a missing transaction.
    auto lost = [this] {
        // Read before endLostLevel, which clears the cause when the outermost level ends.
        const int causa = d->lostCause;
        d->endLostLevel();
        if ((causa & 0xff) == SQLITE_FULL)
            return Error(3035, QStringLiteral("System resource exceeded (disk full). The transaction was "
                                              "rolled back."));
        return Error(3043, QStringLiteral("Disk or network error: the transaction was rolled back (%1).")
                               .arg(causeText(causa)));
    };
    if (d->transactionLost()) throw lost();
    // Gives the name under which beginTrans opened this level: at depth 2 it is dao_tx1, at depth
    // 1 the transaction itself.
    const int level = d->transDepth - 1;
    try {
        if (level == 0) {
            // The pending rebuilds take part in the transaction: the rows and the checks they must
            // meet become permanent together, and a row that breaks a check fails the commit.
            d->flushChecks();
            d->exec(QStringLiteral("COMMIT"));
        } else {
            d->exec(QStringLiteral("RELEASE dao_tx%1").arg(level));
        }
    } catch (...) {
        // Asked first, because after the engine's own rollback there is nothing to undo and the
        // error should name the cause.
        if (d->transactionLost()) throw lost();
        // A commit that did not happen leaves nothing half open: the level is undone.
        const QByteArray undo =
            level == 0 ? QByteArray("ROLLBACK")
                       : QStringLiteral("ROLLBACK TO dao_tx%1; RELEASE dao_tx%1;").arg(level).toUtf8();
        // The result is not looked at, since the error that led here is the one to report.
        if (d->db) sqlite3_exec(d->db, undo.constData(), nullptr, nullptr, nullptr);
        d->clearStatementCache();
        d->endLevel();
        throw;
    }
    --d->transDepth;
}

void Database::rollback() {
    if (!d || d->transDepth == 0)
        throw Error(
            3034,
            QStringLiteral(
                "You tried to commit or rollback a transaction without first beginning a transaction."));
    // Already rolled back by the engine (full disk, I/O error): nothing is left to undo. An outer
    // level stays lost until it is rolled back too.
    if (d->transactionLost()) {
        d->endLostLevel();
        return;
    }
    // Cursors step aside as for a schema change, since the rollback can take back tables and
    // columns as well as rows.
    d->beforeSchemaChange();
    // Counted down before the statement runs, so the depth now equals the number in the
    // savepoint's name: from depth 2 it is dao_tx1, the same that beginTrans used.
    --d->transDepth;
    if (d->transDepth == 0)
        d->exec(QStringLiteral("ROLLBACK"));
    else
        d->exec(QStringLiteral("ROLLBACK TO dao_tx%1; RELEASE dao_tx%1;").arg(d->transDepth));
    d->invalidateMeta();
    d->afterWrite();
}

bool Database::inTransaction() const {
    return d && d->transDepth > 0;
}

bool Database::transactionLost() const {
    return d && d->transDepth > 0 && d->transactionLost();
}

qint64 Database::lastInsertId() const {
    return d && d->db ? sqlite3_last_insert_rowid(d->db) : 0;
}

// ---------------------------------------------------------------- whole files

namespace {

// A failed copy's number says what kind of failure it was: a full disk, a folder that takes no
// file, or another failure of the disk.
int copyErrorNumber(int primary) {
    if (primary == SQLITE_FULL) return 3035;
    // These codes mean that the destination cannot be written, so they are reported as read-only
    // and not as a failing disk.
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM) return errReadOnlyDatabase;
    return 3043;
}

// Copies page by page through the engine, so changes still in the source's log are included, which
// a copy of the bare file would miss. On failure the partial destination is deleted.
void backupInto(sqlite3* from, const QString& destination) {
    sqlite3* to = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(destination).constData(), &to,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
        if (b) {
            // A source another program holds is waited for as a statement would wait for it, and
            // no longer once a stop is asked.
            QElapsedTimer attesa;
            attesa.start();
            do {
                // Takes 256 pages at a time, so the stop request and the waiting limit are met
                // between steps when the source is locked.
                rc = sqlite3_backup_step(b, 256);
                // In a do-while, continue goes to the condition: SQLITE_OK starts the next step,
                // while SQLITE_DONE or a real error ends the loop.
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) continue;
                // Leaving here keeps the lock code in rc, which the error below turns into "the
                // source is in use".
                if (attesa.elapsed() >= gBusyTimeoutMs || !platform::Arresto::Attendi(20)) break;
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            rc = sqlite3_errcode(to);
        }
    }
    // Leave the copy as one self-contained file.
    if (rc == SQLITE_OK) sqlite3_exec(to, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // Determined while the connection still exists, since the system's error is asked from it. The
    // number of the error follows this cause, its text the original code.
    const int cause = rc == SQLITE_OK ? rc : withRoomCause(to, rc);
    sqlite3_close_v2(to);
    if (rc != SQLITE_OK) {
        QFile::remove(destination);
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
            throw Error(3045, QStringLiteral("Could not copy the database to '%1': the source is in use.")
                                  .arg(destination));
        throw Error(copyErrorNumber(cause & 0xff),
                    QStringLiteral("Could not copy the database to '%1' (%2).")
                        .arg(destination, QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

}  // namespace

QString Database::copyInProgress(const QString& destination) {
    // The temporary name lies in the destination's folder, and so on the same file system, which
    // is what allows putting it in place in one step.
    return destination + QStringLiteral(".tmp-copy");
}

// Builds the copy under a temporary name and moves it over the destination at the end, so a
// failure while copying leaves the old destination as it was. The source is opened first, so a bad
// source fails before anything is touched.
void Database::copyFile(const QString& source, const QString& destination) {
    Database src = openSource(source);
    releaseFile(destination);
    const QString tmp = copyInProgress(destination);
    // Removes what an interrupted earlier copy left under this name.
    QFile::remove(tmp);
    // Made with the mode of the file it replaces, or of a new one, before any byte goes in.
    if (!platform::ModoFile::Applica(tmp, destination)) {
        // Saved at once, since later calls may overwrite errno. Lack of room, lack of permission
        // and other failures get different numbers.
        const int e = errno;
        throw Error(e == ENOSPC || e == EDQUOT || e == EFBIG ? 3035 : e == EACCES || e == EROFS || e == EPERM ? errReadOnlyDatabase : 3043,
                    QStringLiteral("Could not copy the database to '%1' (%2).")
                        .arg(destination, QString::fromLocal8Bit(std::strerror(e))));
    }
    backupInto(src.d->db, tmp);
    src.close();
    // Replace the destination in one step so it is never half written.
    QFile::remove(destination + QStringLiteral("-wal"));
    // The log and its index belong to the old content. Left beside the new file, they could be
    // taken by the engine for its own.
    QFile::remove(destination + QStringLiteral("-shm"));
    QString motivo;
    if (!platform::MoveWholeFile(tmp, destination, platform::MoveMode::Replace, &motivo)) {
        QFile::remove(tmp);
        throw Error(3043, QStringLiteral("Could not replace '%1': %2").arg(destination, motivo));
    }
}

// Writes a fresh copy without unused pages by means of VACUUM INTO, which accepts only a missing
// or empty destination; an existing file is therefore refused at the start.
void Database::compact(const QString& source, const QString& destination) {
    if (QFileInfo::exists(destination))
        throw Error(3204, QStringLiteral("Database '%1' already exists.").arg(destination));
    Database src = openSource(source);
    // An empty file is a valid target: it has the mode of a new file from the start.
    if (!platform::ModoFile::Applica(destination, destination))
        throw Error(3043, QStringLiteral("Could not compact '%1' into '%2'.").arg(source, destination));
    Stmt st = src.d->prepare(QByteArray("VACUUM INTO ?1"));
    src.d->bind(st.get(), 1, destination);
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE) {
        // The text is fetched first, then the statement is given back, and only then is the source
        // closed: handing the statement back resets it and could change the message.
        QString msg = QString::fromUtf8(sqlite3_errmsg(src.d->db));
        st = Stmt();
        src.close();
        QFile::remove(destination);
        throw Error(3043,
                    QStringLiteral("Could not compact '%1' into '%2': %3").arg(source, destination, msg));
    }
}

// A healthy file has its indexes rebuilt anyway. A damaged one is checked again after the rebuild
// and accepted if nothing remains; otherwise the error lists what the first check found.
void Database::repair(const QString& path) {
    Database db = Database::open(path);
    QStringList problems;
    {
        Stmt st = db.d->prepare(QByteArray("PRAGMA integrity_check"));
        while (db.d->stepChecked(st.get()) == SQLITE_ROW) {
            const QString line =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
            // A healthy file gives the single row "ok"; otherwise each row describes one problem.
            if (line != QLatin1String("ok")) problems << line;
        }
    }
    if (problems.isEmpty()) {
        db.d->exec(QStringLiteral("REINDEX"));
        return;
    }
    // Index damage is mended by rebuilding the indexes; anything else is beyond repair here.
    try {
        db.d->exec(QStringLiteral("REINDEX"));
    } catch (const Error&) {
        // REINDEX refused: the integrity check below decides.
    }
    Stmt st = db.d->prepare(QByteArray("PRAGMA integrity_check"));
    // The first row is enough: it is "ok" only when there is nothing to report.
    if (db.d->stepChecked(st.get()) == SQLITE_ROW &&
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))) ==
            QLatin1String("ok"))
        return;
    throw Error(
        errUnrecognizedFormat,
        QStringLiteral("The database '%1' is damaged: %2").arg(path, problems.join(QStringLiteral("; "))));
}

// Checks a file without open(), which might change its journal mode and add the catalog. It goes
// from cheap to costly: the header read by hand, then the engine, which reads the schema or, when
// thorough, goes through the whole file.
void Database::verify(const QString& path, bool thorough) {
    const auto damaged = [&](const QString& why) {
        return Error(errUnrecognizedFormat,
                     QStringLiteral("Unrecognized database format '%1': %2").arg(path, why));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(3043, QStringLiteral("Disk or network error (%1: %2).").arg(path, file.errorString()));
    const qint64 size = file.size();
    if (size == 0) throw damaged(QStringLiteral("the file is empty"));
    // The header of a database takes the first 100 bytes and begins with a 16-byte mark whose last
    // byte is zero. The length is given explicitly so that this zero is compared too.
    const QByteArray header = file.read(100);
    file.close();
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        throw damaged(QStringLiteral("file is not a database"));
    // Numbers in the header have their highest byte first. The cast to quint8 keeps bytes above
    // 127 from being widened as negative numbers.
    const auto be32 = [&](int at) {
        return (quint32(quint8(header[at])) << 24) | (quint32(quint8(header[at + 1])) << 16) |
               (quint32(quint8(header[at + 2])) << 8) | quint32(quint8(header[at + 3]));
    };
    // The size is held in two bytes, so 65536 does not fit and is written as 1. The bytes 0x10 and
    // 0x00 give 4096.
    quint32 pageSize = (quint32(quint8(header[16])) << 8) | quint32(quint8(header[17]));
    if (pageSize == 1) pageSize = 65536;
    // The page count in the header holds when the write counter matches its check value.
    if (be32(24) == be32(92) && be32(28) > 0 && qint64(be32(28)) * pageSize > size)
        throw damaged(QStringLiteral("the file is cut short (%1 bytes of %2)")
                          .arg(size)
                          .arg(qint64(be32(28)) * pageSize));
    // Immutable and read-only: the engine creates no log or index file beside it.
    QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    QStringList problems;
    const auto engineText = [&] { return QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)); };
    if (rc == SQLITE_OK) {
        // The indexes sort by our own collations: the check needs them to read them.
        registerFunctions(raw);
        // The quick check leaves out comparing each index with its table, which makes it faster
        // than the integrity check used by repair(). Without thorough, reading the schema is the
        // test and the row returned is not looked at.
        const char* sql = thorough ? "PRAGMA quick_check" : "SELECT count(*) FROM sqlite_master";
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(raw, sql, -1, &st, nullptr);
        // A failed prepare skips the loop and is reported below. Otherwise the rows are read until
        // the engine is done or reports an error, which joins the problems already listed.
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(st);
            if (rc != SQLITE_ROW) break;
            const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (thorough && line != QLatin1String("ok")) problems << line;
        }
        if (rc != SQLITE_DONE && rc != SQLITE_OK) problems << engineText();
        sqlite3_finalize(st);
    } else {
        problems << engineText();
    }
    sqlite3_close(raw);
    // A badly damaged file can yield a long list; three entries are enough for the message.
    if (!problems.isEmpty()) throw damaged(problems.mid(0, 3).join(QStringLiteral("; ")));
}

// Tries to take the file for itself and gives it up at once. No waiting time is set on this
// connection, so a lock held by someone else gives the answer immediately. A missing file is not
// in use; one that cannot be opened counts as in use.
bool Database::isInUse(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return true;
    }
    // An exclusive lock is granted only when no other connection reads or writes the file; in WAL
    // mode other connections keep a shared lock on the shm file that exclusive mode must wait for.
    int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
    bool inUse = rc != SQLITE_OK;
    if (!inUse) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return inUse;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db) : db_(db) {
    // If this throws, the object does not come into being and its destructor does not run, so no
    // level is rolled back that was not begun.
    db_.beginTrans();
}

Transaction::~Transaction() {
    rollbackQuietly();
}

// The source is marked as done, so its destructor leaves the transaction to the new owner.
Transaction::Transaction(Transaction&& other) noexcept : db_(std::move(other.db_)), done_(other.done_) {
    other.done_ = true;
}

Transaction& Transaction::operator=(Transaction&& other) noexcept {
    if (this != &other) {
        // The transaction held so far is undone before the other one is taken over, just as if
        // this object had been destroyed.
        rollbackQuietly();
        db_ = std::move(other.db_);
        done_ = other.done_;
        other.done_ = true;
    }
    return *this;
}

void Transaction::commit() {
    if (done_) throw Error(3034, QStringLiteral("The transaction is no longer open."));
    // A commit that throws has ended the level too: nothing is left to roll back.
    done_ = true;
    db_.commitTrans();
}

void Transaction::rollback() {
    if (done_) throw Error(3034, QStringLiteral("The transaction is no longer open."));
    // Set before the call, so the destructor does not try a second time if the rollback throws.
    done_ = true;
    db_.rollback();
}

// Serves the destructor and the move assignment, neither of which may throw, so a failure goes to
// the log instead of the caller.
void Transaction::rollbackQuietly() noexcept {
    if (done_) return;
    done_ = true;
    try {
        db_.rollback();
    } catch (const Error& e) {
        qWarning().noquote() << "dao: rollback of" << db_.name() << "failed:" << e.number()
                             << e.description();
    } catch (const std::exception& e) {
        qWarning().noquote() << "dao: rollback of" << db_.name() << "failed:" << e.what();
    }
}

// Replaces the rows that belong to one owner: deletes those whose owner columns match, then lets
// write put in the new ones. Both happen in one transaction, so if write throws the old rows come
// back.
void replaceRows(Database& db, const QString& table, const std::vector<std::pair<QString, QVariant>>& owner,
                 const std::function<void()>& write) {
    // Without conditions the DELETE would have no valid WHERE part and no bounds, so an empty
    // owner is refused before the transaction begins.
    if (owner.empty()) throw std::invalid_argument("replaceRows: no owner columns");
    QStringList conditions;
    QVariantList values;
    for (const auto& [column, value] : owner) {
        // Several owner columns must all match. A Null among the values matches no row, since a
        // comparison with = is not true for Null in SQL.
        conditions << Database::quoteName(column) + QStringLiteral(" = ?");
        values << value;
    }
    const QString sql = QStringLiteral("DELETE FROM ") + Database::quoteName(table) +
                        QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    Transaction tx(db);
    db.execute(sql, values);
    write();
    tx.commit();
}

// ---------------------------------------------------------------- TableDef

TableDef::TableDef(const QString& name) : name_(name) {}

// Without a connection the definition is still pending in memory and can be changed freely; a live
// one needs an open connection that may write.
bool TableDef::updatable() const {
    if (!db_) return true;
    return db_->db && !db_->readOnly;
}

// Returns a copy, read from the current definition at each call, so a caller may keep it while the
// table changes but will not see the change in it.
std::vector<FieldInfo> TableDef::fields() const {
    if (!db_) return pendingFields_;
    return db_->metaOrThrow(name_).fields;
}

// Both forms look the name up without regard to case; the live one uses the table's index of
// names, the pending one searches its list.
std::optional<FieldInfo> TableDef::field(const QString& name) const {
    if (!db_) {
        for (const FieldInfo& f : pendingFields_)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f;
        return std::nullopt;
    }
    const TableMeta& m = db_->metaOrThrow(name_);
    int pos = m.fieldPos(name);
    if (pos < 0) return std::nullopt;
    return m.fields[pos];
}

std::vector<IndexInfo> TableDef::indexes() const {
    if (!db_) return pendingIndexes_;
    std::vector<IndexInfo> out;
    for (const IndexMeta& im : db_->metaOrThrow(name_).indexes) out.push_back(im.info);
    return out;
}

std::optional<IndexInfo> TableDef::index(const QString& name) const {
    for (const IndexInfo& i : indexes())
        if (i.name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return std::nullopt;
}

// A pending field with a position inside the list is inserted right there, otherwise it goes to
// the end: with three fields, 1 makes it the second and -1 or 3 the last.
void TableDef::appendField(const FieldInfo& f) {
    if (!db_) {
        if (field(f.name))
            throw Error(errFieldExists,
                        QStringLiteral("Cannot define field more than once: '%1'.").arg(f.name));
        FieldInfo nf = f;
        if (nf.ordinalPosition >= 0 && nf.ordinalPosition < int(pendingFields_.size())) {
            pendingFields_.insert(pendingFields_.begin() + nf.ordinalPosition, nf);
        } else {
            pendingFields_.push_back(nf);
        }
        return;
    }
    if (!updatable())
        throw Error(errReadOnlyDatabase, QStringLiteral("Cannot update. Database or object is read-only."));
    // On a live table this changes the file at once, through a column added in place or a rebuild.
    db_->addField(name_, f);
}

void TableDef::deleteField(const QString& name) {
    if (!db_) {
        auto it = std::find_if(pendingFields_.begin(), pendingFields_.end(), [&](const FieldInfo& f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == pendingFields_.end())
            throw Error(errItemNotFound, QStringLiteral("Item not found in this collection."));
        pendingFields_.erase(it);
        return;
    }
    db_->dropField(name_, name);
}

// On a pending table the first field with the old name is renamed in the list. On a live one,
// renameField of the connection tests the new name and updates the catalog too.
void TableDef::renameField(const QString& oldName, const QString& newName) {
    if (!db_) {
        for (FieldInfo& f : pendingFields_)
            if (f.name.compare(oldName, Qt::CaseInsensitive) == 0) {
                f.name = newName;
                return;
            }
        throw Error(errItemNotFound, QStringLiteral("Item not found in this collection."));
    }
    db_->renameField(name_, oldName, newName);
}

// A pending table has no rows that could break a new setting, so the value is simply stored. A
// live one goes through the connection, which looks at the existing rows first.
void TableDef::setFieldProperty(const QString& fieldName, const QString& property, const QVariant& value) {
    if (!db_) {
        for (FieldInfo& f : pendingFields_)
            if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) {
                const QString p = property.toLower();
                if (p == QLatin1String("allowzerolength"))
                    f.allowZeroLength = value.toBool();
                else if (p == QLatin1String("required"))
                    f.required = value.toBool();
                else if (p == QLatin1String("defaultvalue"))
                    f.defaultValue = value.toString();
                else if (p == QLatin1String("size"))
                    f.size = value.toInt();
                else if (p == QLatin1String("ordinalposition"))
                    f.ordinalPosition = value.toInt();
                else
                    throw Error(3270, QStringLiteral("Property not found: %1.").arg(property));
                return;
            }
        throw Error(errItemNotFound, QStringLiteral("Item not found in this collection."));
    }
    db_->setFieldProperty(name_, fieldName, property, value);
}

// Works alike for pending and live tables, since field() hides the difference. The size reported
// is the effective one, not the raw number stored in the field.
QVariant TableDef::fieldProperty(const QString& fieldName, const QString& property) const {
    std::optional<FieldInfo> f = field(fieldName);
    if (!f)
        throw Error(errItemNotFound,
                    QStringLiteral("Item not found in this collection: field '%1'.").arg(fieldName));
    const QString p = property.toLower();
    if (p == QLatin1String("allowzerolength")) {
        // Only text and memo fields have this property, the same rule that setFieldProperty of the
        // connection applies.
        if (f->type != dbText && f->type != dbMemo) throw Error(3270, QStringLiteral("Property not found."));
        return f->allowZeroLength;
    }
    if (p == QLatin1String("required")) return f->required;
    if (p == QLatin1String("defaultvalue")) return f->defaultValue;
    if (p == QLatin1String("size")) return f->effectiveSize();
    if (p == QLatin1String("type")) return f->type;
    if (p == QLatin1String("ordinalposition")) return f->ordinalPosition;
    if (p == QLatin1String("name")) return f->name;
    throw Error(3270, QStringLiteral("Property not found: %1.").arg(property));
}

void TableDef::appendIndex(const IndexInfo& idx) {
    if (!db_) {
        // Only the name is compared at this point. Whether the fields exist and whether there is
        // more than one primary index is found out by createIndex when the table is made.
        for (const IndexInfo& i : pendingIndexes_)
            if (i.name.compare(idx.name, Qt::CaseInsensitive) == 0)
                throw Error(errIndexExists, QStringLiteral("Index '%1' already exists.").arg(idx.name));
        pendingIndexes_.push_back(idx);
        return;
    }
    db_->createIndex(name_, idx);
}

// The pending index is just removed from the list. On a live table dropIndex deletes it in the
// file and, for a primary one, marks the table so that the key's Null checks go too.
void TableDef::deleteIndex(const QString& name) {
    if (!db_) {
        auto it = std::find_if(pendingIndexes_.begin(), pendingIndexes_.end(), [&](const IndexInfo& i) {
            return i.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == pendingIndexes_.end())
            throw Error(errItemNotFound, QStringLiteral("Item not found in this collection."));
        pendingIndexes_.erase(it);
        return;
    }
    db_->dropIndex(name_, name);
}

}  // namespace dao
