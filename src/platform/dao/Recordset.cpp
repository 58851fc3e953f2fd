// Recordsets: table cursors in index order with Seek, and query cursors with edits on one base table.

#include "platform/dao/DaoInternal.h"

#include <QRegularExpression>
#include <QStringEncoder>

#include <cstring>
#include <map>

namespace dao {

namespace {

// Marked noreturn, so a caller can end a branch with it and the compiler expects no value after
// it.
[[noreturn]] void noCurrent() {
    throw Error(errNoCurrentRecord, QStringLiteral("No current record."));
}

// Nine bytes: the tag 'T', then the rowid's eight bytes just as they lie in memory. The tag keeps
// table bookmarks apart from query bookmarks, which have the same length.
QByteArray rowidBookmark(qint64 rowid) {
    QByteArray b(sizeof(qint64) + 1, 'T');
    std::memcpy(b.data() + 1, &rowid, sizeof(qint64));
    return b;
}

// Same layout with the tag 'Q'; the number is an index into rows, so it means something only to
// the recordset that holds those rows.
QByteArray positionBookmark(qint64 pos) {
    QByteArray b(sizeof(qint64) + 1, 'Q');
    std::memcpy(b.data() + 1, &pos, sizeof(qint64));
    return b;
}

// Length and tag are both checked before anything is copied, so a bookmark of the other mode, an
// empty one or a cut one gives false and leaves *out as it was.
bool readBookmark(const QByteArray& b, char kind, qint64* out) {
    if (b.size() != int(sizeof(qint64) + 1) || b[0] != kind) return false;
    std::memcpy(out, b.constData() + 1, sizeof(qint64));
    return true;
}

}  // namespace

// Holds one cursor and does the work behind Recordset. In table mode it steps a prepared
// statement, the stream, in index order, and opens a new one from the current record's key
// whenever the old one cannot go on. In query mode it buffers fetched rows in rows and moves an
// index over them. Both modes share the position flags, cur for the values and one edit buffer. An
// edit runs addNew or edit, then setValue, then update; a move drops an unfinished edit. Before
// the connection writes, beforeWrite closes or drains open reads.
class RecordsetImpl {
public:
    std::shared_ptr<DatabaseImpl> db;
    RecordsetType type = RecordsetType::Dynaset;
    // Chooses which half of the members below is in use; openTable sets it, and it does not change
    // afterwards.
    bool tableMode = false;

    std::vector<FieldInfo> fields;
    // Lower-case name to index in fields. When two columns have the same name, the later one wins.
    QHash<QString, int> byName;
    bool open = true;

    // Position
    bool hasCurrent = false;
    // Both flags are set when there are no records at all. After a move off one end just that
    // end's flag is set.
    bool eof = true;
    bool bof = true;
    bool noMatch = false;
    // Tells a record that was deleted under the cursor from having no record. The next move can
    // still go on from where it stood.
    bool currentDeleted = false;
    // The current record's values. While rowStmt stands on the record, a column is read from it
    // when asked, and cur is not used; a step or reset of that statement that keeps the record
    // current reads them all into cur first.
    QVariantList cur;
    // Set only by a lazy readTableRow, so when it is not null it is the same statement as stream.
    sqlite3_stmt* rowStmt = nullptr;
    // The record just changed by Update is read back only when it is asked for or before the
    // connection's next write: a run of seeks and updates on one table never needs it.
    bool stale = false;

    // Edit buffer
    int editMode = 0;
    // What value() returns while editMode is 1 (edit) or 2 (new record). After edit() it shares
    // its storage with cur until one of them is written to.
    QVariantList buf;
    // One flag per field, set by setValue. An edit writes just the flagged columns; an insert also
    // writes unflagged ones whose default is not Null.
    std::vector<char> dirty;
    // Bookmark of the record last written by update; empty until the first one.
    QByteArray lastMod;
    QVariantList defaults;  // a new record's values
    std::vector<int> which_;  // the columns the pending write binds, kept between rows

    // Table mode
    QString table;
    QString indexName;
    std::vector<IndexField> keys;
    // Position in fields of each entry of keys, in the same order.
    std::vector<int> keyPos;
    // Stays set after the record is deleted, as tableMove needs it to find the neighbour.
    qint64 curRowid = 0;
    sqlite3_stmt* stream = nullptr;  // one of own's statements, stepping in index order
    // The connection's generation when the stream was opened; tableMove steps the stream on only
    // while the two still agree.
    quint64 streamGen = 0;
    // Statements this recordset keeps prepared: by a code of what they do, then by their text.
    QHash<quint64, sqlite3_stmt*> byCode;
    // Statements of tables too wide for a code, by the columns they write: no SQL text per row.
    QHash<QByteArray, sqlite3_stmt*> byColumns;
    // The owner of the statements. byCode and byColumns hold bare pointers into it, so all three
    // are cleared together.
    std::map<QByteArray, Stmt> own;
    int streamDir = 0;
    QString colList;

    // Query mode
    struct Row {
        qint64 rowid = 0;
        QVariantList vals;
        // A deleted row keeps its place in rows, so the positions in pos and in bookmarks stay
        // right for the rows behind it.
        bool deleted = false;
    };
    // The rows fetched so far, not the whole result, until fetchedAll is true.
    std::vector<Row> rows;
    // Runs from -1, before the first row, to rows.size(), after the last.
    int pos = -1;
    Stmt query;
    bool fetchedAll = true;
    int rowidCol = -1;  // column of the base table's rowid in the query, -1 when read-only
    // 1 when planQuery has put the rowid in front of the query's own columns, otherwise 0.
    int firstCol = 0;
    QString baseTable;
    QStringList origin;  // per field: column of the base table, empty when it has none
    bool updatableQuery = false;
    // Moves made on a forward-only cursor. Opening it counts as the first, so 1 still means the
    // first row.
    int forwardSteps = 0;

    ~RecordsetImpl() { detach(); }

    // Runs on close, when the connection detaches the recordset, and again from the destructor.
    // The stream is stopped first because it points at a statement in own, which is cleared a few
    // lines later.
    void detach() {
        stopStream();
        byCode.clear();
        byColumns.clear();
        own.clear();
        query = Stmt();
        if (db) db->recordsets.erase(this);
        open = false;
    }

    // Besides its own flag this tests the connection's handle, so a recordset whose database has
    // been closed gives an error instead of using a null handle.
    void checkOpen() const {
        if (!open || !db || !db->db)
            throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    }

    void setFields(std::vector<FieldInfo> f) {
        fields = std::move(f);
        byName.clear();
        for (int i = 0; i < int(fields.size()); ++i) byName.insert(fields[i].name.toLower(), i);
    }

    int fieldIndexOrThrow(const QString& name) const {
        auto it = byName.find(name.toLower());
        if (it == byName.end())
            throw Error(errItemNotFound,
                        QStringLiteral("Item not found in this collection: '%1'.").arg(name));
        return it.value();
    }

    // Leaves the cursor with no record and just one of the two flags set. Callers that found no
    // records at all set the other one themselves.
    void clearPosition(bool atEof) {
        stale = false;
        hasCurrent = false;
        currentDeleted = false;
        eof = atEof;
        bof = !atEof;
    }

    // ------------------------------------------------------------ table mode

    QString orderBy(bool reverse) const {
        QStringList parts;
        // DESC is written when exactly one of the two holds: a descending field read forwards or
        // an ascending one read backwards. A descending field in a reversed scan is therefore
        // plain ascending.
        for (const IndexField& k : keys)
            parts << quoteId(k.name) + ((k.descending != reverse) ? QStringLiteral(" DESC") : QString());
        // The rowid makes the order complete: records with equal keys always come in the same
        // sequence, and keyCondition can name the place right after one of them.
        parts << (reverse ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
        return parts.join(QStringLiteral(", "));
    }

    // The rowid is column 0, so field i is column i + 1; cell and readTableRow count on this.
    QString selectHead() const {
        return QStringLiteral("SELECT rowid, %1 FROM %2").arg(colList, quoteId(table));
    }

    // A condition that is true for the rows that come after (dir > 0) or before (dir < 0) the given key
    // in index order; inclusive includes rows equal on the compared fields. With withRowid the rowid
    // breaks ties, so the condition names exactly the rows past one record.
    QString keyCondition(const QVariantList& key, int n, bool withRowid, qint64 rowid, int dir,
                         bool inclusive, QVariantList* params) const {
        // The short form compares whole rows of values, which needs one direction for all fields
        // and no Null in the key, since a comparison with Null is never true in SQL.
        bool fast = true;
        for (int i = 0; i < n; ++i)
            if (keys[i].descending || isNull(key[i])) fast = false;
        if (fast) {
            QStringList lhs, rhs;
            for (int i = 0; i < n; ++i) {
                lhs << quoteId(keys[i].name);
                rhs << QStringLiteral("?");
                params->append(key[i]);
            }
            // With two key fields A and B and dir > 0 this gives ("A", "B", rowid) > (?, ?, ?): a
            // later key, or the same key with a higher rowid. With no index only the rowid is
            // left, and the text becomes rowid > ?.
            if (withRowid) {
                lhs << QStringLiteral("rowid");
                rhs << QStringLiteral("?");
                params->append(rowid);
            }
            const QString op = dir > 0 ? (inclusive ? QStringLiteral(">=") : QStringLiteral(">"))
                                       : (inclusive ? QStringLiteral("<=") : QStringLiteral("<"));
            if (lhs.size() == 1) return lhs[0] + QLatin1Char(' ') + op + QStringLiteral(" ?");
            return QStringLiteral("(%1) %2 (%3)")
                .arg(lhs.join(QStringLiteral(", ")), op, rhs.join(QStringLiteral(", ")));
        }
        // General form, field by field, with Nulls first in ascending order as the engine sorts them.
        struct Part {
            QString col;
            bool desc;
            QVariant v;
        };
        std::vector<Part> parts;
        for (int i = 0; i < n; ++i) parts.push_back({quoteId(keys[i].name), keys[i].descending, key[i]});
        // Never descending here, just as orderBy gives the rowid in a forward scan.
        if (withRowid) parts.push_back({QStringLiteral("rowid"), false, QVariant(rowid)});
        // Builds "past on this field, or equal on it and past on the rest". For the key (Null, 5)
        // on ascending A and B, forwards and not inclusive, the result is ("A" IS NOT NULL OR ("A"
        // IS NULL AND "B" > ?)) with 5 as its one value. The values are added in the order of the
        // question marks, and keyParams must produce the same order.
        std::function<QString(size_t)> build = [&](size_t i) -> QString {
            const Part& p = parts[i];
            // Going forwards over a descending field means smaller values, so the two directions
            // cancel out.
            const bool wantGreater = (dir > 0) != p.desc;
            QString strict;
            if (isNull(p.v)) {
                // Null is the lowest value, so everything else is greater and nothing is smaller;
                // "0" is a condition that is never true.
                strict = wantGreater ? p.col + QStringLiteral(" IS NOT NULL") : QStringLiteral("0");
            } else {
                params->append(p.v);
                // The smaller side has to name Null separately, because a Null column does not
                // satisfy < ?.
                strict = wantGreater ? p.col + QStringLiteral(" > ?")
                                     : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(p.col);
            }
            const bool last = i + 1 == parts.size();
            // At the last part, equality counts only for an inclusive comparison; otherwise a row
            // equal on all parts is left out.
            if (last && !inclusive) return strict;
            QString eq;
            if (isNull(p.v))
                eq = p.col + QStringLiteral(" IS NULL");
            else {
                params->append(p.v);
                eq = p.col + QStringLiteral(" = ?");
            }
            if (last) return QStringLiteral("(%1 OR %2)").arg(strict, eq);
            // The form of arg with several strings fills them in together, so a percent sign
            // inside a column name is not taken for a place to fill.
            return QStringLiteral("(%1 OR (%2 AND %3))").arg(strict, eq, build(i + 1));
        };
        return build(0);
    }

    // Ends the read on the table. Columns cannot be read after the reset, so a record still
    // standing on the stream is copied into cur first.
    void stopStream() {
        if (stream) {
            if (rowStmt == stream) materialize();
            sqlite3_reset(stream);
        }
        stream = nullptr;
    }

    // Short texts of a column seen lately, so a value that repeats from row to row (a key's
    // leading fields in a scan) is shared instead of decoded and allocated again.
    struct Recent {
        // -1 matches no length, so an unused slot is never compared by its bytes.
        int size = -1;
        char bytes[24];
        QString text;
    };
    // Slots per field; recent holds fields.size() times this many, one field's slots after
    // another's.
    static constexpr int kRecent = 16;
    // The caches are mutable because cell, which fills them, is const.
    mutable std::vector<Recent> recent;
    // A column's last longer text, for the same reason.
    struct Last {
        std::string bytes;
        QString text;
        bool valid = false;
    };
    // Longest text in UTF-8 bytes that is cached; longer ones are decoded each time.
    static constexpr int kLastMax = 256;
    mutable std::vector<Last> last;

    // The text of t into the cache's string: into its own buffer when no value handed out still
    // holds it, so a scan does not allocate a string per row; a fresh one otherwise.
    static void decodeInto(QString& text, const char* t, int n) {
        // A shared string must not be written to, as a value handed out earlier would change with
        // it. n bytes of UTF-8 never need more than n characters, so the capacity test is enough.
        if (text.isDetached() && text.capacity() >= n) {
            text.resize(n);
            QChar* out = text.data();
            int k = 0;
            // An ASCII byte is its own character. The first other byte ends the loop, and the
            // whole text is then decoded anew below.
            while (k < n && uchar(t[k]) < 0x80) {
                out[k] = QChar(uchar(t[k]));
                ++k;
            }
            if (k == n) return;
        }
        text = QString::fromUtf8(t, n);
    }

    // Field i's value from column i + 1 of the statement.
    QVariant cell(sqlite3_stmt* s, int i) const {
        const int type = fields[i].type;
        // The caches serve text and memo fields whose stored value really is text; a Null or a
        // number in such a column goes through readColumn.
        if ((type != dbText && type != dbMemo) || sqlite3_column_type(s, i + 1) != SQLITE_TEXT)
            return readColumn(s, i + 1, type);
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i + 1));
        const int n = sqlite3_column_bytes(s, i + 1);
        // An empty text leaves here because the slot number below reads the first and last byte.
        if (n == 0 || n > kLastMax) return QString::fromUtf8(t, n);
        if (n > int(sizeof(Recent::bytes))) {
            if (last.size() != fields.size()) last.assign(fields.size(), Last());
            Last& l = last[size_t(i)];
            // All bytes are compared, so a hit is certain to be the same text.
            if (!l.valid || l.bytes.size() != size_t(n) || std::memcmp(l.bytes.data(), t, size_t(n)) != 0) {
                l.bytes.assign(t, size_t(n));
                decodeInto(l.text, t, n);
                l.valid = true;
            }
            return l.text;
        }
        if (recent.size() != fields.size() * kRecent) recent.assign(fields.size() * kRecent, Recent());
        // Mixes the length with the first, last and middle byte. "A01" gives 3 + 65 * 7 + 49 * 13
        // + 48 * 3 = 1239, which is slot 7 of 16; for field 2 that is entry 39. Two texts that
        // meet in one slot just replace each other.
        const unsigned h = (unsigned(n) + unsigned(uchar(t[0])) * 7u + unsigned(uchar(t[n - 1])) * 13u +
                            unsigned(uchar(t[n / 2])) * 3u) % kRecent;
        Recent& r = recent[size_t(i) * kRecent + h];
        if (r.size != n || std::memcmp(r.bytes, t, size_t(n)) != 0) {
            r.size = n;
            std::memcpy(r.bytes, t, size_t(n));
            decodeInto(r.text, t, n);
        }
        return r.text;
    }

    // Reads the current record into cur: its statement is about to move.
    void materialize() {
        if (!rowStmt) return;
        for (int i = 0; i < int(fields.size()); ++i) cur[i] = cell(rowStmt, i);
        rowStmt = nullptr;
    }

    // Text key values bound to the stream without a copy; they stay until the stream is reset.
    std::vector<char> streamText;

    void bindStream(sqlite3_stmt* st, const QVariantList& params) {
        // The loop below expects one value for each question mark; other counts are left to
        // bindAll.
        if (params.size() != sqlite3_bind_parameter_count(st)) return db->bindAll(st, params);
        // A UTF-16 unit takes at most three bytes in UTF-8, and a pair of units takes four. Keys
        // of 2 and 5 characters therefore reserve 21 bytes.
        qsizetype need = 0;
        for (const QVariant& v : params)
            if (v.typeId() == QMetaType::QString) need += static_cast<const QString*>(v.constData())->size() * 3;
        // Grown once, before any address is handed out: SQLite keeps the bare pointers, and a
        // later resize could move the bytes away from under them. The previous stream must already
        // be stopped, as startStream sees to.
        if (qsizetype(streamText.size()) < need) streamText.resize(size_t(need));
        char* at = streamText.data();
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            if (v.typeId() != QMetaType::QString || isNull(v)) {
                db->bind(st, i + 1, v);
                continue;
            }
            const QString& t = *static_cast<const QString*>(v.constData());
            char* end = at;
            // Codes and keys are plain ASCII: their bytes are their UTF-8.
            for (const QChar c : t) {
                // The ASCII copy made so far is overwritten: the encoder starts again at the
                // beginning of this text.
                if (c.unicode() >= 0x80) {
                    QStringEncoder encoder(QStringEncoder::Utf8);
                    end = encoder.appendToBuffer(at, t);
                    break;
                }
                *end++ = char(c.unicode());
            }
            const int rc = sqlite3_bind_text(st, i + 1, at, int(end - at), SQLITE_STATIC);
            if (rc != SQLITE_OK) db->fail(rc);
            at = end;
        }
    }

    // A statement of this recordset, ready to bind; made once per distinct text.
    sqlite3_stmt* statement(const QByteArray& sql) {
        // The live stream is not reset, as that would lose its place. Any other statement is,
        // because SQLite refuses new values for one that is still being stepped.
        auto it = own.find(sql);
        if (it == own.end()) it = own.emplace(sql, db->prepare(sql)).first;
        if (it->second.get() != stream) sqlite3_reset(it->second.get());
        return it->second.get();
    }

    // The key is the kind letter followed by the raw bytes of the column numbers. The SQL text is
    // built only the first time a set of columns is met.
    sqlite3_stmt* statement(char kind, const std::vector<int>& columns, const std::function<QString()>& make) {
        QByteArray key(1, kind);
        key.append(reinterpret_cast<const char*>(columns.data()), qsizetype(columns.size() * sizeof(int)));
        auto it = byColumns.find(key);
        if (it == byColumns.end())
            it = byColumns.insert(key, statement(make().toUtf8()));
        else if (it.value() != stream)
            sqlite3_reset(it.value());
        return it.value();
    }

    // The code must settle the text completely, because on a hit make is not called and a
    // difference would go unnoticed.
    sqlite3_stmt* statement(quint64 code, const std::function<QString()>& make) {
        auto it = byCode.find(code);
        if (it == byCode.end())
            it = byCode.insert(code, statement(make().toUtf8()));
        else if (it.value() != stream)
            sqlite3_reset(it.value());
        return it.value();
    }

    // Which key values are Null, as bits; part of a statement's code since the text depends on it.
    static quint64 nullMask(const QVariantList& key, int n) {
        quint64 m = 0;
        // Bit i stands for key value i: (Null, 5, Null) gives 1 + 4 = 5.
        for (int i = 0; i < n && i < 16; ++i)
            if (isNull(key[i])) m |= quint64(1) << i;
        return m;
    }

    // The values keyCondition binds, in the order its text uses them.
    QVariantList keyParams(const QVariantList& key, int n, bool withRowid, qint64 rowid,
                           bool inclusive) const {
        // Must follow keyCondition step by step, since on a cached statement that function does
        // not run and only these values are bound.
        QVariantList params;
        bool fast = true;
        for (int i = 0; i < n; ++i)
            if (keys[i].descending || isNull(key[i])) fast = false;
        // The usual case, a full Seek key without Nulls, needs no new list.
        if (fast && !withRowid && n == key.size()) return key;
        params.reserve(2 * (n + 1));
        if (fast) {
            for (int i = 0; i < n; ++i) params.append(key[i]);
            if (withRowid) params.append(rowid);
            return params;
        }
        const int parts = n + (withRowid ? 1 : 0);
        // Each value is used twice, once in the "past" test and once in the "equal" test; a Null
        // is written into the text and binds nothing. The key (Null, 5) with rowid 12, not
        // inclusive, gives 5, 5, 12.
        for (int i = 0; i < parts; ++i) {
            const QVariant v = i < n ? key[i] : QVariant(rowid);
            const bool last = i + 1 == parts;
            if (!isNull(v)) params.append(v);
            if (last && !inclusive) break;
            if (!isNull(v)) params.append(v);
        }
        return params;
    }

    // lazy: s stays on the row (the stream) and the columns are read when asked.
    void readTableRow(sqlite3_stmt* s, bool lazy = false) {
        stale = false;
        curRowid = sqlite3_column_int64(s, 0);
        const int n = int(fields.size());
        // After an edit cur and buf may share one list. Starting a new one saves copying old
        // values that are about to be replaced.
        if (cur.size() != n || cur.isSharedWith(buf)) cur = QVariantList(n);
        // A lazy read leaves cur with its old contents; until materialize runs, the values must
        // come from rowStmt.
        if (lazy) {
            rowStmt = s;
        } else {
            rowStmt = nullptr;
            for (int i = 0; i < n; ++i) cur[i] = cell(s, i);
        }
        hasCurrent = true;
        currentDeleted = false;
        eof = bof = false;
    }

    // Opens a cursor and moves onto its first row; false (and no current record) when it is empty.
    // code 0: no condition; otherwise the code of keyCondition's text, whose values are params.
    bool startStream(quint64 code, const std::function<QString()>& where, const QVariantList& params,
                     bool reverse) {
        // Stopped before the new statement is looked up: it may be the same one, and statement()
        // does not reset a live stream.
        stopStream();
        // Bit 62 marks the reversed order and lies clear of the bits conditionCode fills. The
        // direction has to be in the code because it changes the ORDER BY.
        sqlite3_stmt* st = statement(code | (reverse ? quint64(1) << 62 : 0), [&] {
            QString sql = selectHead();
            const QString w = where ? where() : QString();
            if (!w.isEmpty()) sql += QStringLiteral(" WHERE ") + w;
            return sql + QStringLiteral(" ORDER BY ") + orderBy(reverse);
        });
        bindStream(st, params);
        stream = st;
        // Stored together with the direction for tableMove, which compares both before it steps
        // the stream further.
        streamGen = db->generation;
        streamDir = reverse ? -1 : 1;
        if (db->stepChecked(st) == SQLITE_ROW) {
            readTableRow(st, true);
            return true;
        }
        // The position flags are not touched here; the callers clear them when they get false.
        stopStream();
        return false;
    }

    // Code of a key condition: what it compares and which values are Null.
    static quint64 conditionCode(int kind, int n, bool withRowid, int dir, bool inclusive, quint64 nulls) {
        // The kind starts at bit 48, the number of fields at bit 40, the three switches are bits
        // 39 to 37 and the Null bits are the lowest. The kinds must stay distinct: 1 is a move, 2
        // and 3 are seeks, 4 is a look-up by rowid, 5 an insert and 6 an update.
        return (quint64(kind) << 48) | (quint64(n) << 40) | (quint64(withRowid) << 39) |
               (quint64(dir > 0) << 38) | (quint64(inclusive) << 37) | nulls;
    }

    // Going backwards it also reverses the order, so the first row the stream gives is the one
    // nearest to the key.
    bool streamFromKey(int kind, const QVariantList& key, int n, bool withRowid, qint64 rowid, int dir,
                       bool inclusive) {
        const quint64 code = conditionCode(kind, n, withRowid, dir, inclusive, nullMask(key, n));
        return startStream(
            code,
            [&] {
                // keyCondition collects its values here, but only its text is wanted; the values
                // come from keyParams, which runs on a hit as well.
                QVariantList unused;
                return keyCondition(key, n, withRowid, rowid, dir, inclusive, &unused);
            },
            keyParams(key, n, withRowid, rowid, inclusive), dir < 0);
    }

    void tableMove(int dir) {
        // An update may have changed the key fields, and the move has to start from the key as it
        // is now.
        settle();
        if (!hasCurrent && !currentDeleted) {
            // Already past the end it is asked to move to. With no records both flags are set, so
            // either direction gives the error.
            if ((dir > 0 && eof) || (dir < 0 && bof)) noCurrent();
            // Before the first or after the last record: start from that end.
            if (dir > 0) return tableFirst();
            return tableLast();
        }
        // Stepping on is right only in the same direction, with the generation unchanged and a
        // record that still exists. Otherwise a new stream is opened from the key below.
        if (stream && streamGen == db->generation && streamDir == dir && !currentDeleted) {
            // The record it stood on is left: what was not read of it is not needed.
            rowStmt = nullptr;
            int rc;
            try {
                rc = db->stepChecked(stream);
            } catch (...) {
                // rowStmt has been given up, so the old record's values can no longer be read and
                // the cursor must not claim to stand on it.
                clearPosition(dir > 0);
                throw;
            }
            if (rc == SQLITE_ROW) {
                readTableRow(stream, true);
                return;
            }
            // The stream has run out: a forward move ends at eof, a backward one at bof.
            stopStream();
            clearPosition(dir > 0);
            return;
        }
        // The current (or just deleted) record's key: its values are still in cur.
        materialize();
        // The key and the rowid together name the exact place. Standing on key 7 with rowid 12, a
        // forward move finds another 7 with rowid 15 before any 8.
        QVariantList curKey;
        for (int p : keyPos) curKey.append(cur[p]);
        if (!streamFromKey(1, curKey, int(keys.size()), true, curRowid, dir, false)) clearPosition(dir > 0);
    }

    void tableFirst() {
        // clearPosition(true) leaves bof false, but a table without records has to show both
        // flags.
        if (!startStream(0, nullptr, {}, false)) clearPosition(true), bof = true;
    }

    void tableLast() {
        if (!startStream(0, nullptr, {}, true)) clearPosition(true), bof = true;
    }

    void seek(const QString& opIn, const QVariantList& keyIn) {
        if (editMode) cancel();
        if (keys.empty()) throw Error(3019, QStringLiteral("Operation invalid without a current index."));
        const QString op = opIn.trimmed();
        // Fewer values than index fields are allowed; they are matched against the leading fields.
        if (keyIn.isEmpty() || keyIn.size() > int(keys.size()))
            throw Error(3001,
                        QStringLiteral("Invalid argument: Seek takes 1 to %1 key values.").arg(keys.size()));
        const int n = int(keyIn.size());
        // Key values are compared as the fields hold them, so "01" finds a text field's "01".
        QVariantList key;
        key.reserve(n);
        for (int i = 0; i < n; ++i) {
            const FieldInfo& f = fields[keyPos[i]];
            // A text for a text field is the text itself, whether it fits or finds nothing.
            if ((f.type == dbText || f.type == dbMemo) && keyIn[i].typeId() == QMetaType::QString &&
                !isNull(keyIn[i])) {
                key << keyIn[i];
                continue;
            }
            try {
                key << coerceForField(f, keyIn[i]);
            } catch (const Error&) {
                // A value the field could not hold simply finds nothing equal to it.
                key << keyIn[i];
            }
        }
        const bool known = op == QLatin1String("=") || op == QLatin1String(">=") || op == QLatin1String(">") ||
                           op == QLatin1String("<=") || op == QLatin1String("<");
        // The record it stands on gives way to the one found, or to none: it need not be read.
        if (known) rowStmt = nullptr;
        // For an unknown comparison rowStmt is still set at this point, so the record is read into
        // cur and stays current when the error is thrown.
        stopStream();
        if (known) {
            try {
                seekKnown(op, key, n);
            } catch (...) {
                // rowStmt was dropped above and cur may hold an older record, so after a failure
                // no record is left current.
                clearPosition(true);
                throw;
            }
            return;
        }
        throw Error(3001, QStringLiteral("Invalid argument: comparison '%1'.").arg(opIn));
    }

    // "=" reads one record and closes its statement, so the next move opens a stream from that
    // record's key. The range comparisons leave their stream open, and a following move in the
    // same direction just steps it.
    void seekKnown(const QString& op, const QVariantList& key, int n) {
        bool found = false;
        if (op == QLatin1String("=")) {
            QVariantList params;
            params.reserve(n);
            // A Null key value becomes IS NULL in the text and has no question mark to fill.
            for (int i = 0; i < n; ++i)
                if (!isNull(key[i])) params << key[i];
            sqlite3_stmt* st = statement(conditionCode(2, n, false, 1, true, nullMask(key, n)), [&] {
                QStringList conds;
                for (int i = 0; i < n; ++i)
                    conds << quoteId(keys[i].name) +
                                 (isNull(key[i]) ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
                return selectHead() + QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND ")) +
                       QStringLiteral(" ORDER BY ") + orderBy(false) + QStringLiteral(" LIMIT 1");
            });
            db->bindAll(st, params, true);
            if (db->stepChecked(st) == SQLITE_ROW) {
                // Read in full, not lazily, because the statement is reset right after.
                readTableRow(st);
                found = true;
            }
            sqlite3_reset(st);
        } else if (op == QLatin1String(">=") || op == QLatin1String(">")) {
            // With part of a key, ">" passes over all records that begin with those values, while
            // ">=" stops at the first of them.
            found = streamFromKey(3, key, n, false, 0, 1, op == QLatin1String(">="));
        } else if (op == QLatin1String("<=") || op == QLatin1String("<")) {
            // Read backwards from the key: with 10, 20 and 30 in an ascending index, "<=" with 25
            // finds 20.
            found = streamFromKey(3, key, n, false, 0, -1, op == QLatin1String("<="));
        }
        // Changed only by a seek that ran to its end; moves leave it alone. A miss leaves no
        // current record, with eof set and bof clear.
        noMatch = !found;
        if (!found) clearPosition(true);
    }

    sqlite3_stmt* byRowid() {
        return statement(quint64(4) << 48, [&] { return selectHead() + QStringLiteral(" WHERE rowid = ?"); });
    }

    void settle() {
        if (stale) refreshCurrentFromTable();
    }

    void refreshCurrentFromTable() {
        stale = false;
        sqlite3_stmt* st = byRowid();
        db->bind(st, 1, curRowid);
        if (db->stepChecked(st) == SQLITE_ROW) {
            readTableRow(st);
        } else {
            // The row is gone. curRowid and cur are kept, so a move can still start from there.
            hasCurrent = false;
            currentDeleted = true;
        }
        sqlite3_reset(st);
    }

    void gotoRowid(qint64 rowid) {
        if (editMode) cancel();
        stopStream();
        sqlite3_stmt* st = byRowid();
        db->bind(st, 1, rowid);
        const bool found = db->stepChecked(st) == SQLITE_ROW;
        if (found) readTableRow(st);
        sqlite3_reset(st);
        // Thrown after the reset. The position was not touched, so the record that was current
        // before still is.
        if (!found) throw Error(3159, QStringLiteral("Not a valid bookmark."));
    }

    // ------------------------------------------------------------ query mode

    bool fetchOne() {
        // Adds the query's next row to rows and reports whether there was one; the position is
        // left to the caller.
        if (fetchedAll) return false;
        if (db->stepChecked(query.get()) != SQLITE_ROW) {
            fetchedAll = true;
            // Gives up the finished statement at once, so it no longer holds a read open on the
            // tables.
            query = Stmt();
            return false;
        }
        Row r;
        // 0 stands for no rowid. It is never used to write, since a query without a rowid column
        // is not updatable.
        r.rowid = rowidCol >= 0 ? sqlite3_column_int64(query.get(), rowidCol) : 0;
        r.vals.reserve(int(fields.size()));
        for (int i = 0; i < int(fields.size()); ++i)
            r.vals.append(readColumn(query.get(), firstCol + i, fields[i].type));
        if (type == RecordsetType::ForwardOnly && !rows.empty()) {
            rows[0] = std::move(r);  // a forward-only cursor keeps just the row it stands on
            pos = -1;
        } else {
            rows.push_back(std::move(r));
        }
        return true;
    }

    void fetchAll() {
        while (fetchOne()) {
        }
    }

    // p must be the index of a fetched row. cur shares that row's list and does not copy it.
    void setQueryCurrent(int p) {
        pos = p;
        cur = rows[p].vals;
        hasCurrent = true;
        currentDeleted = false;
        eof = bof = false;
    }

    void queryMove(int dir) {
        if (type == RecordsetType::ForwardOnly) {
            if (dir < 0)
                throw Error(3251, QStringLiteral("Operation is not supported for this type of object."));
            // A forward-only cursor holds one row, so moving is fetching: each step replaces
            // rows[0].
            if (eof) noCurrent();
            ++forwardSteps;
            if (fetchOne())
                setQueryCurrent(int(rows.size()) - 1);
            else
                clearPosition(true);
            return;
        }
        // A row just deleted leaves hasCurrent false but eof clear, so the move goes on from pos
        // instead of failing.
        if (dir > 0 && eof && !hasCurrent) noCurrent();
        if (dir < 0 && bof && !hasCurrent) noCurrent();
        int p = pos;
        for (;;) {
            p += dir;
            if (p < 0) {
                pos = -1;
                clearPosition(false);
                return;
            }
            // Rows are fetched only as far as the move needs them.
            while (p >= int(rows.size()) && fetchOne()) {
            }
            if (p >= int(rows.size())) {
                pos = int(rows.size());
                clearPosition(true);
                return;
            }
            // Deleted rows are stepped over: from row 0, with row 1 deleted, a forward move lands
            // on row 2.
            if (!rows[p].deleted) break;
        }
        setQueryCurrent(p);
    }

    void queryFirst() {
        if (type == RecordsetType::ForwardOnly) {
            // Opening made the first step, so up to there the cursor is still on its first row and
            // nothing has to be done.
            if (forwardSteps > 1)
                throw Error(3251, QStringLiteral("Operation is not supported for this type of object."));
            return;
        }
        // Stands before the first row and moves forward, so leading deleted rows are skipped the
        // same way as in any move.
        pos = -1;
        hasCurrent = false;
        eof = false;
        bof = true;
        queryMove(1);
        // queryMove has ended at eof with bof cleared; with no row left, both must be set.
        if (!hasCurrent) bof = true;
    }

    void queryLast() {
        if (type == RecordsetType::ForwardOnly)
            throw Error(3251, QStringLiteral("Operation is not supported for this type of object."));
        // The last row is known only once all have been fetched.
        fetchAll();
        pos = int(rows.size());
        hasCurrent = false;
        eof = true;
        bof = false;
        queryMove(-1);
        if (!hasCurrent) eof = bof = true;
    }

    // ------------------------------------------------------------ edits

    void checkUpdatable() const {
        if (db->readOnly)
            throw Error(errReadOnlyDatabase,
                        QStringLiteral("Cannot update. Database or object is read-only."));
        // A query is updatable only when planQuery could add the rowid of its one base table.
        if (!tableMode && !updatableQuery)
            throw Error(3027, QStringLiteral("Cannot update. Database or object is read-only."));
    }

    // The edit buffer keeps its storage between rows; only the mode says whether it holds one.
    void cancel() { editMode = 0; }

    // The position stays where it is: no current record is needed, and cancelling returns to the
    // one there was.
    void addNew() {
        checkOpen();
        checkUpdatable();
        if (editMode) cancel();
        dirty.assign(fields.size(), 0);
        // Worked out once per recordset and reused for each further new record.
        if (size_t(defaults.size()) != fields.size()) {
            defaults.clear();
            for (const FieldInfo& f : fields) defaults.append(defaultValueFor(f));
        }
        // Value by value into the buffer it already has, so a row of inserts allocates nothing.
        if (buf.size() != defaults.size() || buf.isSharedWith(cur))
            buf = QVariantList(defaults.begin(), defaults.end());
        else
            for (qsizetype i = 0; i < buf.size(); ++i) buf[i] = defaults[i];
        if (tableMode)
            for (int i = 0; i < int(fields.size()); ++i)
                if (fields[i].autoIncrement) {
                    // The counter's next value, so it can be read before Update as the engine allows.
                    QVariant seq = QVariant();
                    try {
                        // SQLite keeps in this table the highest number each AUTOINCREMENT table
                        // has given out.
                        Stmt st = db->prepare(QByteArray("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
                        db->bind(st.get(), 1, table);
                        if (db->stepChecked(st.get()) == SQLITE_ROW)
                            seq = qlonglong(sqlite3_column_int64(st.get(), 0));
                    } catch (const Error&) {
                        // No sequence yet: the counter starts at 1.
                    }
                    // With 41 stored the new record shows 42. The field is not marked dirty, so
                    // update leaves it out and SQLite assigns the number itself.
                    buf[i] = isNull(seq) ? QVariant(qlonglong(1)) : QVariant(seq.toLongLong() + 1);
                }
        editMode = 2;
    }

    void edit() {
        checkOpen();
        checkUpdatable();
        // Comes before the test of hasCurrent, as reading the record back may show that it is
        // gone.
        settle();
        if (!hasCurrent) {
            if (currentDeleted) throw Error(errRecordDeleted, QStringLiteral("Record is deleted."));
            noCurrent();
        }
        // buf takes over cur as a whole, so columns not read yet have to be in it first.
        materialize();
        buf = cur;
        dirty.assign(fields.size(), 0);
        editMode = 1;
    }

    void setValue(int i, const QVariant& v) {
        checkOpen();
        if (i < 0 || i >= int(fields.size()))
            throw Error(errItemNotFound, QStringLiteral("Item not found in this collection."));
        if (!editMode)
            throw Error(errUpdateWithoutEdit,
                        QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
        const FieldInfo& f = fields[i];
        // A new record may be given a counter value of its own; an existing one keeps its number.
        if (f.autoIncrement && editMode == 1)
            throw Error(3164, QStringLiteral("Field '%1' cannot be updated.").arg(f.name));
        // A calculated column, or any column of a read-only query, has no place in the base table
        // to write to.
        if (!tableMode && origin[i].isEmpty())
            throw Error(3164, QStringLiteral("Field '%1' cannot be updated.").arg(f.name));
        // The conversion can throw. The field is marked dirty only afterwards, so a refused value
        // leaves the edit as it was.
        buf[i] = coerceForField(f, v);
        dirty[i] = 1;
    }

    // During an edit or a new record the buffer answers, even when there is no current record at
    // all.
    QVariant value(int i) const {
        if (!open) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
        if (i < 0 || i >= int(fields.size()))
            throw Error(errItemNotFound, QStringLiteral("Item not found in this collection."));
        if (editMode) return buf[i];
        // Reading back a record after its update changes only what is cached, so it is done from a
        // const method.
        const_cast<RecordsetImpl*>(this)->settle();
        if (!hasCurrent) {
            if (currentDeleted) throw Error(errRecordDeleted, QStringLiteral("Record is deleted."));
            noCurrent();
        }
        if (rowStmt) return cell(rowStmt, i);
        return cur[i];
    }

    // The engine's checks that a statement cannot make (a field left Null that must be given).
    void checkBeforeWrite() const {
        for (int i = 0; i < int(fields.size()); ++i) {
            const FieldInfo& f = fields[i];
            // Counters are numbered by SQLite when the row is inserted, so a Null there is no
            // error; boolean fields are passed over as well.
            if (f.required && !f.autoIncrement && isNull(buf[i]) && f.type != dbBoolean)
                throw Error(errRequired,
                            QStringLiteral("The field '%1' cannot contain a Null value because the Required "
                                           "property for this field is set to True.")
                                .arg(f.name));
        }
    }

    // Checks the buffer, collects the columns to write, then writes between beforeWrite and
    // afterWrite. cancel() comes after the write, so an update that throws keeps the buffer and
    // the mode, and the caller can correct a value and try again.
    void update() {
        checkOpen();
        if (!editMode)
            throw Error(errUpdateWithoutEdit,
                        QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
        checkBeforeWrite();
        db->flushChecks();
        const QString target = tableMode ? table : baseTable;
        // The columns a statement writes, as bits: its code among this recordset's statements.
        const bool small = fields.size() <= 40;
        // Writing fields 0 and 3 gives 1 + 8 = 9. With at most 40 fields the bits end at 39 and
        // stay below the kind at bit 48.
        quint64 mask = 0;
        std::vector<int>& which = which_;
        which.clear();
        if (editMode == 2) {
            for (int i = 0; i < int(fields.size()); ++i) {
                // Left out of the INSERT so that SQLite gives the number; a value set by the
                // caller is dirty and is written.
                if (fields[i].autoIncrement && !dirty[i]) continue;
                if (!tableMode && origin[i].isEmpty()) continue;
                if (isNull(buf[i]) && !dirty[i]) continue;  // leaves the column's own default
                which.push_back(i);
                if (small) mask |= quint64(1) << i;
            }
            auto make = [&] {
                // SQL does not accept an empty column list, so a record with nothing to write
                // needs its own form.
                if (which.empty())
                    return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteId(target));
                QStringList cols, marks;
                for (int i : which) {
                    cols << quoteId(tableMode ? fields[i].name : origin[i]);
                    marks << QStringLiteral("?");
                }
                return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(quoteId(target), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            };
            // Has to come before the statement is fetched, because a recordset's beforeWrite stops
            // its stream and, on a schema change, throws away its statements.
            db->beforeWrite();
            sqlite3_stmt* st = small ? statement((quint64(5) << 48) | mask, make) : statement('I', which, make);
            db->bindSome(st, buf, which);
            db->stepChecked(st);
            sqlite3_reset(st);
            // Read before anything else runs on the connection, as another insert would replace
            // it.
            const qint64 rowid = sqlite3_last_insert_rowid(db->db);
            db->afterWrite();
            cancel();
            // The cursor does not move to the new record; a caller gets there with
            // setBookmark(lastModified()).
            if (tableMode) {
                lastMod = rowidBookmark(rowid);
            } else {
                // New rows show at the end of a dynaset.
                fetchAll();
                Row r;
                r.rowid = rowid;
                // Read from the table, not taken from buf, so defaults and the counter show the
                // values that were stored.
                r.vals = readBaseRow(rowid);
                rows.push_back(std::move(r));
                // With five rows before, the new one has position 5.
                lastMod = positionBookmark(qint64(rows.size()) - 1);
            }
            return;
        }
        // Edit
        for (int i = 0; i < int(fields.size()); ++i) {
            if (!dirty[i]) continue;
            which.push_back(i);
            if (small) mask |= quint64(1) << i;
        }
        // rows[pos] is the edited row: edit() required a current record, and a move would have
        // ended the edit.
        const qint64 rowid = tableMode ? curRowid : rows[pos].rowid;
        // An edit that set no field runs no statement, but still ends the edit and sets lastMod.
        if (!which.empty()) {
            auto make = [&] {
                QStringList cols;
                for (int i : which)
                    cols << quoteId(tableMode ? fields[i].name : origin[i]) + QStringLiteral(" = ?");
                return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                    .arg(quoteId(target), cols.join(QStringLiteral(", ")));
            };
            db->beforeWrite();
            sqlite3_stmt* st = small ? statement((quint64(6) << 48) | mask, make) : statement('U', which, make);
            // The rowid goes last, matching the question mark in the WHERE clause behind the SET
            // list.
            db->bindSome(st, buf, which, QVariant(rowid));
            db->stepChecked(st);
            sqlite3_reset(st);
            db->afterWrite();
        }
        cancel();
        if (tableMode) {
            lastMod = rowidBookmark(rowid);
            // The record is not read now; settle does it when a value, a move or a bookmark needs
            // it, and a seek makes it needless.
            stale = true;
        } else {
            QVariantList fresh = readBaseRow(rowid);
            // Columns without a base column, such as calculated ones, keep the value they were
            // fetched with.
            for (int i = 0; i < int(fields.size()); ++i)
                if (!origin[i].isEmpty()) rows[pos].vals[i] = fresh[i];
            cur = rows[pos].vals;
            lastMod = positionBookmark(pos);
        }
    }

    // Values of the base table's row for the fields that come from it.
    QVariantList readBaseRow(qint64 rowid) {
        // One empty value per field, so the list always matches fields; columns without an origin
        // stay empty, and so does everything when the row is not found.
        QVariantList out;
        for (int i = 0; i < int(fields.size()); ++i) out.append(QVariant());
        QStringList cols;
        std::vector<int> which;
        for (int i = 0; i < int(fields.size()); ++i)
            if (!origin[i].isEmpty()) {
                cols << quoteId(origin[i]);
                which.push_back(i);
            }
        if (cols.isEmpty()) return out;
        Stmt st = db->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                  .arg(cols.join(QStringLiteral(", ")), quoteId(baseTable)));
        db->bind(st.get(), 1, rowid);
        if (db->stepChecked(st.get()) == SQLITE_ROW)
            for (int j = 0; j < int(which.size()); ++j)
                out[which[j]] = readColumn(st.get(), j, fields[which[j]].type);
        return out;
    }

    void remove() {
        checkOpen();
        checkUpdatable();
        if (tableMode) settle();
        if (!hasCurrent) {
            if (currentDeleted) throw Error(errRecordDeleted, QStringLiteral("Record is deleted."));
            noCurrent();
        }
        if (editMode) cancel();
        const qint64 rowid = tableMode ? curRowid : rows[pos].rowid;
        db->flushChecks();
        db->beforeWrite();
        Stmt st = db->prepare(
            QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteId(tableMode ? table : baseTable)));
        db->bind(st.get(), 1, rowid);
        db->stepChecked(st.get());
        db->afterWrite();
        // eof and bof stay as they are. The next move starts from the deleted record, in table
        // mode by its key and curRowid, in query mode by pos.
        hasCurrent = false;
        currentDeleted = true;
        if (!tableMode) rows[pos].deleted = true;
    }

    // The connection is about to change data: step aside so no cursor reads a table mid-change.
    void beforeWrite(bool schemaChange) {
        if (tableMode) {
            // The record just updated keeps the values it had then, as any record reached does.
            if (stale) {
                try {
                    refreshCurrentFromTable();
                } catch (const Error&) {
                    stale = false;  // a failed read must not stop the connection's write
                }
            }
            // Also saves the columns of the current record that have not been read yet, so its
            // values outlast the write.
            stopStream();
            // The kept statements name columns of the old schema. They can be dropped only now
            // that the stream, which is one of them, is stopped.
            if (schemaChange) {
                own.clear();
                byCode.clear();
                byColumns.clear();
            }
            return;
        }
        // The remaining rows are fetched before the change, so the recordset goes on showing the
        // result as it was. A forward-only cursor keeps just one row and reads on through a change
        // of data.
        if (!fetchedAll && (schemaChange || type != RecordsetType::ForwardOnly)) {
            if (type == RecordsetType::ForwardOnly) {
                // A schema change ends a forward-only cursor: its current row stays readable and
                // the next move arrives at eof.
                query = Stmt();
                fetchedAll = true;
            } else {
                fetchAll();
            }
        }
    }
};

// The class is defined in this source file, so others reach these two calls through free
// functions.
void detachRecordset(RecordsetImpl* rs) {
    rs->detach();
}
void recordsetBeforeWrite(RecordsetImpl* rs, bool schemaChange) {
    rs->beforeWrite(schemaChange);
}

// ---------------------------------------------------------------- opening

Recordset Database::openTable(const QString& table) {
    // Opens in rowid order, as no index is set yet, and stands on the first record, or with both
    // eof and bof set when the table is empty.
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    d->ensureOpen();
    const TableMeta& m = d->metaOrThrow(table, errObjectNotFound);
    auto impl = std::make_unique<RecordsetImpl>();
    impl->db = d;
    impl->type = RecordsetType::Table;
    impl->tableMode = true;
    // The name as the schema spells it, not as the caller wrote it.
    impl->table = m.name;
    impl->setFields(m.fields);
    QStringList cols;
    for (const FieldInfo& f : impl->fields) cols << quoteId(f.name);
    impl->colList = cols.join(QStringLiteral(", "));
    // Registered before the first read. Should that read throw, the destructor takes the entry out
    // again.
    d->recordsets.insert(impl.get());
    impl->tableFirst();
    return Recordset(std::move(impl));
}

namespace {

// Works out which fields a query gives, where they come from and whether its rows can be edited.
QueryPlan planQuery(const std::shared_ptr<DatabaseImpl>& d, QString sql, RecordsetType type) {
    QueryPlan plan;
    // Prepared only to ask about its columns; it is never stepped.
    Stmt probe = d->prepare(sql);
    const int n = sqlite3_column_count(probe.get());
    std::vector<FieldInfo> fields;
    QStringList origin;
    QSet<QString> tables;
    bool allFromOneTable = n > 0;
    for (int c = 0; c < n; ++c) {
        std::optional<FieldInfo> of = d->originField(probe.get(), c);
        FieldInfo f = of ? *of : FieldInfo(QString(), 0, 0);
        // The name the query gives the column, so an alias is what callers look it up by.
        f.name = QString::fromUtf8(sqlite3_column_name(probe.get(), c));
        fields.push_back(f);
        const char* tbl = sqlite3_column_table_name(probe.get(), c);
        const char* dbn = sqlite3_column_database_name(probe.get(), c);
        // A calculated column has no table: its origin stays empty, but it does not stop the other
        // columns from being edited.
        if (tbl && dbn && qstrcmp(dbn, "main") == 0) {
            tables.insert(QString::fromUtf8(tbl));
            origin << QString::fromUtf8(sqlite3_column_origin_name(probe.get(), c));
        } else {
            origin << QString();
            // A column from a table of another database, such as an attached one, makes the whole
            // query read-only.
            if (tbl) allFromOneTable = false;
        }
    }
    probe = Stmt();
    plan.fields = fields;
    plan.origin = origin;

    bool editable = false;
    if (type == RecordsetType::Dynaset && tables.size() == 1 && allFromOneTable && !d->readOnly) {
        // In such results a row need not stand for one row of the table, so there is no single
        // rowid to write to. The words are looked for in the whole text, so one inside a quoted
        // value also makes the query read-only.
        static const QRegularExpression notEditable(
            QStringLiteral("\\b(DISTINCT|GROUP\\s+BY|UNION|INTERSECT|EXCEPT)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression head(QStringLiteral("^\\s*SELECT\\s+"),
                                             QRegularExpression::CaseInsensitiveOption);
        if (!notEditable.match(sql).hasMatch() && head.match(sql).hasMatch()) {
            const QString base = *tables.begin();
            const QString tail = sql.mid(head.match(sql).capturedEnd());
            // The rowid of the base table goes first so edits reach the right row.
            QStringList refs{quoteId(base)};
            // In "SELECT Name FROM Orders AS o" this captures o. In "SELECT Name FROM Orders WHERE
            // ..." it captures WHERE, which the keyword list then turns away.
            static const QRegularExpression alias(
                QStringLiteral("\\bFROM\\s+(?:\\[[^\\]]+\\]|\"[^\"]+\"|[\\w/]+)\\s+(?:AS\\s+)?(\\w+)"),
                QRegularExpression::CaseInsensitiveOption);
            if (auto m = alias.match(sql); m.hasMatch()) {
                const QString a = m.captured(1);
                static const QStringList keywords{"WHERE", "ORDER", "GROUP",  "LEFT", "INNER",
                                                  "JOIN",  "LIMIT", "HAVING", "ON",   "CROSS"};
                // Tried first, because SQLite no longer knows a table by its own name once the
                // query gives it an alias.
                if (!keywords.contains(a.toUpper())) refs.prepend(a);
            }
            for (const QString& ref : refs) {
                // For the alias o this gives SELECT o.rowid AS _dao_rowid, Name FROM Orders AS o.
                const QString withRowid = QStringLiteral("SELECT %1.rowid AS _dao_rowid, %2").arg(ref, tail);
                try {
                    Stmt t = d->prepare(withRowid);
                    // Exactly one column more than before shows that the rest still lines up with
                    // fields, shifted by firstCol.
                    if (sqlite3_column_count(t.get()) == n + 1) {
                        sql = withRowid;
                        plan.rowidCol = 0;
                        plan.firstCol = 1;
                        plan.baseTable = base;
                        editable = true;
                        break;
                    }
                } catch (const Error&) {
                    // That alias has no rowid: try the next one, else read-only.
                }
            }
        }
    }
    plan.editable = editable;
    // With the origins empty, setValue treats each field of a read-only query as one that cannot
    // be written.
    if (!editable)
        for (QString& o : plan.origin) o.clear();
    plan.sql = sql;

    return plan;
}

}  // namespace

Recordset Database::openRecordset(const QString& sqlIn, const QVariantList& params, RecordsetType type) {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    d->ensureOpen();
    QString sql = sqlIn.trimmed();
    // A bare table name opens the table's rows.
    static const QRegularExpression bareName(QStringLiteral("^(\\[[^\\]]+\\]|\"[^\"]+\"|[\\w/ ]+)$"));
    // The pattern allows spaces, so a short statement such as SELECT a FROM b would match too; the
    // second test keeps it a query.
    if (bareName.match(sql).hasMatch() && !sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
        if (type == RecordsetType::Table) return openTable(sql);
        QString name = sql;
        // Takes off the brackets or quotes, since the table is looked up by its plain name.
        if (name.startsWith('[') || name.startsWith('"')) name = name.mid(1, name.size() - 2);
        const TableMeta& m = d->metaOrThrow(name, errObjectNotFound);
        sql = QStringLiteral("SELECT * FROM %1").arg(quoteId(m.name));
    }
    if (type == RecordsetType::Table)
        throw Error(3219, QStringLiteral("Invalid operation: a table recordset needs a table name."));

    // The same text opened again (the same look-up for each line of an order) is planned once.
    const QString planKey = QString::number(int(type)) + QLatin1Char('|') + sql;
    // The type is part of the key because only a dynaset gets the rowid column, so the same text
    // can have different plans.
    auto planned = d->plans.constFind(planKey);
    if (planned == d->plans.constEnd()) {
        // Texts built with their values in them would pile up: the plans start again.
        if (d->plans.size() >= 512) d->plans.clear();
        planned = d->plans.insert(planKey, planQuery(d, sql, type));
    }
    // A copy, because the plan may be made again and replaced in the hash below.
    QueryPlan plan = *planned;

    auto impl = std::make_unique<RecordsetImpl>();
    impl->db = d;
    impl->type = type;
    impl->tableMode = false;
    impl->query = d->prepare(plan.sql);
    // A table changed by another connection since: plan it again.
    if (sqlite3_column_count(impl->query.get()) != int(plan.fields.size()) + plan.firstCol) {
        impl->query = Stmt();
        plan = planQuery(d, sql, type);
        d->plans.insert(planKey, plan);
        impl->query = d->prepare(plan.sql);
    }
    impl->setFields(plan.fields);
    impl->origin = plan.origin;
    impl->rowidCol = plan.rowidCol;
    impl->firstCol = plan.firstCol;
    impl->baseTable = plan.baseTable;
    impl->updatableQuery = plan.editable;
    // Values are bound before the first step, which queryMove(1) makes below.
    d->bindAll(impl->query.get(), params);
    impl->fetchedAll = false;
    d->recordsets.insert(impl.get());
    // A new RecordsetImpl starts with eof set, and queryMove would refuse to go forward from
    // there.
    impl->eof = false;
    impl->queryMove(1);
    // An empty result ends with just eof set; both flags together say that there are no rows.
    if (!impl->hasCurrent) impl->bof = impl->eof = true;
    return Recordset(std::move(impl));
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;
// Written here and not in the class, because destroying the unique_ptr needs the full definition
// of RecordsetImpl.
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<RecordsetImpl> impl) : d(std::move(impl)) {}

// The way into nearly all methods below: it turns a default-made, moved-from or closed recordset
// into the same error.
static RecordsetImpl* live(const std::unique_ptr<RecordsetImpl>& d) {
    if (!d) throw Error(errObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    d->checkOpen();
    return d.get();
}

// Asks without throwing, so it also works on a recordset that live() would refuse.
bool Recordset::isOpen() const {
    return d && d->open && d->db && d->db->db;
}
void Recordset::close() {
    if (d) d->detach();
}
bool Recordset::eof() const {
    return live(d)->eof;
}
bool Recordset::bof() const {
    return live(d)->bof;
}
bool Recordset::noMatch() const {
    return live(d)->noMatch;
}
bool Recordset::updatable() const {
    RecordsetImpl* r = live(d);
    return !r->db->readOnly && (r->tableMode || r->updatableQuery);
}

// As with the other moves, a pending edit is dropped without being written and without an error.
void Recordset::moveFirst() {
    RecordsetImpl* r = live(d);
    r->cancel();
    r->tableMode ? r->tableFirst() : r->queryFirst();
}

void Recordset::moveLast() {
    RecordsetImpl* r = live(d);
    r->cancel();
    r->tableMode ? r->tableLast() : r->queryLast();
}

void Recordset::moveNext() {
    RecordsetImpl* r = live(d);
    r->cancel();
    r->tableMode ? r->tableMove(1) : r->queryMove(1);
}

void Recordset::movePrevious() {
    RecordsetImpl* r = live(d);
    r->cancel();
    r->tableMode ? r->tableMove(-1) : r->queryMove(-1);
}

void Recordset::setIndex(const QString& indexName) {
    RecordsetImpl* r = live(d);
    if (!r->tableMode)
        throw Error(3251, QStringLiteral("Operation is not supported for this type of object."));
    r->cancel();
    if (indexName.isEmpty()) {
        r->keys.clear();
        r->keyPos.clear();
        r->indexName.clear();
        r->tableFirst();
        return;
    }
    // Looked up afresh, so an index added since the table was opened is found too.
    const TableMeta& m = r->db->metaOrThrow(r->table);
    for (const IndexMeta& im : m.indexes) {
        if (im.info.name.compare(indexName, Qt::CaseInsensitive) != 0) continue;
        r->keys = im.info.fields;
        r->keyPos.clear();
        // keyPos is refilled in step with keys; seek and tableMove use it to get from an index
        // field to its value.
        for (const IndexField& k : r->keys) r->keyPos.push_back(r->fieldIndexOrThrow(k.name));
        r->indexName = im.info.name;
        // The statement codes do not say which index is in use, so one kept from the old index
        // would be found again with the wrong order. The stream is stopped first because it points
        // into own.
        r->stopStream();
        r->own.clear();
        r->byCode.clear();
        r->byColumns.clear();
        r->tableFirst();
        return;
    }
    // The index in use stays as it was, though a pending edit has already been cancelled.
    throw Error(3800, QStringLiteral("'%1' is not an index in this table.").arg(indexName));
}

QString Recordset::index() const {
    return live(d)->indexName;
}

void Recordset::seek(const QString& op, const QVariantList& key) {
    RecordsetImpl* r = live(d);
    if (!r->tableMode)
        throw Error(3251, QStringLiteral("Operation is not supported for this type of object."));
    r->seek(op, key);
}

int Recordset::fieldCount() const {
    return int(live(d)->fields.size());
}
QString Recordset::fieldName(int i) const {
    return fieldInfo(i).name;
}
FieldInfo Recordset::fieldInfo(int i) const {
    RecordsetImpl* r = live(d);
    if (i < 0 || i >= int(r->fields.size()))
        throw Error(errItemNotFound, QStringLiteral("Item not found in this collection."));
    return r->fields[i];
}
// Gives -1 for an unknown name, where value and setValue by name throw.
int Recordset::fieldIndex(const QString& name) const {
    return live(d)->byName.value(name.toLower(), -1);
}
QVariant Recordset::value(const QString& field) const {
    RecordsetImpl* r = live(d);
    return r->value(r->fieldIndexOrThrow(field));
}
QVariant Recordset::value(int i) const {
    return live(d)->value(i);
}
void Recordset::setValue(const QString& field, const QVariant& v) {
    RecordsetImpl* r = live(d);
    r->setValue(r->fieldIndexOrThrow(field), v);
}
void Recordset::setValue(int i, const QVariant& v) {
    live(d)->setValue(i, v);
}

void Recordset::addNew() {
    live(d)->addNew();
}
void Recordset::edit() {
    live(d)->edit();
}
void Recordset::update() {
    live(d)->update();
}
void Recordset::cancelUpdate() {
    RecordsetImpl* r = live(d);
    // Unlike a move, which drops an edit silently, this call is an error when there is none.
    if (!r->editMode)
        throw Error(errUpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    r->cancel();
}
void Recordset::remove() {
    live(d)->remove();
}
int Recordset::editMode() const {
    return live(d)->editMode;
}

QByteArray Recordset::bookmark() const {
    RecordsetImpl* r = live(d);
    // A record just updated is read back first, so one that is gone by now gives an error and no
    // bookmark.
    r->settle();
    if (!r->hasCurrent) noCurrent();
    // While a new record is being entered this is still the record the cursor stands on, not the
    // new one.
    return r->tableMode ? rowidBookmark(r->curRowid) : positionBookmark(r->pos);
}

void Recordset::setBookmark(const QByteArray& bm) {
    RecordsetImpl* r = live(d);
    qint64 v = 0;
    if (r->tableMode) {
        if (!readBookmark(bm, 'T', &v)) throw Error(3159, QStringLiteral("Not a valid bookmark."));
        r->gotoRowid(v);
        return;
    }
    // The range is tested before rows[v] is touched. Only rows already fetched can be reached, and
    // a deleted one counts as not valid.
    if (!readBookmark(bm, 'Q', &v) || v < 0 || v >= qint64(r->rows.size()) || r->rows[v].deleted)
        throw Error(3159, QStringLiteral("Not a valid bookmark."));
    r->cancel();
    r->setQueryCurrent(int(v));
}

// Set by update alone; remove leaves it unchanged, so it can name a record deleted since.
QByteArray Recordset::lastModified() const {
    RecordsetImpl* r = live(d);
    if (r->lastMod.isEmpty()) throw Error(3159, QStringLiteral("Not a valid bookmark."));
    return r->lastMod;
}

// A table recordset counts the whole table each time it is asked.
int Recordset::recordCount() const {
    RecordsetImpl* r = live(d);
    if (r->tableMode) {
        Stmt st = r->db->prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoteId(r->table)));
        r->db->stepChecked(st.get());
        return sqlite3_column_int(st.get(), 0);
    }
    if (r->type == RecordsetType::ForwardOnly) return r->hasCurrent ? 1 : 0;
    // Counts the rows fetched so far without the deleted ones; after moveLast that is the full
    // result.
    int n = 0;
    for (const auto& row : r->rows)
        if (!row.deleted) ++n;
    return n;
}

}  // namespace dao
