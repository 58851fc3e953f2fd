// Field types: how values are stored, read back, checked and declared.

#include "platform/dao/DaoInternal.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace dao {

namespace {
// One slot per thread: the Error constructor fills it, lastSystemError() reads it and
// clearSystemError() empties it, so a thread sees only the errors built on itself.
thread_local std::optional<Error> tSystemError;
}

Error::Error(int number, const QString& description)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(description).toStdString()),
      number_(number),
      description_(description) {
    // Recorded when the error is built, not when it is caught, so one swallowed by a catch is
    // still remembered. A later system error replaces the earlier one. The stored copy comes from
    // the copy constructor, which does not run this line again.
    if (isSystemError(number)) tSystemError.emplace(*this);
}

// This test alone decides which errors the constructor above remembers; a number added here also
// starts to be kept for lastSystemError().
bool isSystemError(int number) {
    return number == errReadOnlyDatabase || number == 3035 || number == 3043 || number == errCantOpenFile ||
           number == errTransactionLost;
}

std::optional<Error> lastSystemError() {
    // Hands out a copy and leaves the slot full: the same error is returned until
    // clearSystemError() is called or another system error is built.
    return tSystemError;
}

void clearSystemError() {
    tSystemError.reset();
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

QString quoteId(const QString& name) {
    QString q = name;
    // An SQL identifier escapes an inner quote by doubling it: a"b becomes "a""b". Without this
    // the name would end at its own quote.
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QByteArray quoteIdUtf8(const QString& name) {
    return quoteId(name).toUtf8();
}

int FieldInfo::effectiveSize() const {
    // A text size of 0 or less means the default, and one of 300 is cut to 255. coerceForField()
    // and columnDecl() both take the limit from here, so a value accepted by the first fits the
    // check written by the second.
    if (type == dbText) return size > 0 ? qMin(size, 255) : kDefaultTextSize;
    switch (type) {
        case dbBoolean:
            return 1;
        case dbByte:
            return 1;
        case dbInteger:
            return 2;
        case dbLong:
            return 4;
        case dbCurrency:
            return 8;
        case dbSingle:
            return 4;
        case dbDouble:
            return 8;
        case dbDate:
            return 8;
        default:
            return 0;
    }
}

IndexInfo::IndexInfo(QString n, const QString& fieldList, bool isPrimary, bool isUnique, bool ignoreNull)
    : name(std::move(n)), primary(isPrimary), unique(isUnique || isPrimary), ignoreNulls(ignoreNull) {
    // Both ';' and ',' separate the fields, and a leading sign gives the direction: "+Code;-Day"
    // yields Code ascending, then Day descending. Empty parts are dropped, so "A;;B" has two
    // fields.
    const QStringList parts = fieldList.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    for (QString p : parts) {
        p = p.trimmed();
        IndexField f;
        if (p.startsWith('-')) {
            f.descending = true;
            p = p.mid(1).trimmed();
        } else if (p.startsWith('+')) {
            p = p.mid(1).trimmed();
        }
        f.name = p;
        fields.push_back(f);
    }
}

QStringList IndexInfo::fieldNames() const {
    QStringList out;
    // Keeps the index order but loses the sort direction, which stays in the fields alone.
    for (const auto& f : fields) out << f.name;
    return out;
}

namespace {

bool isIntegerType(int t) {
    return t == dbByte || t == dbInteger || t == dbLong;
}
bool isRealType(int t) {
    // Currency is carried as a double too; its four decimals are imposed by rounding in
    // coerceForField().
    return t == dbCurrency || t == dbSingle || t == dbDouble;
}
bool isTextType(int t) {
    return t == dbText || t == dbMemo;
}

// Accepts the engine's own decimal point and the Italian decimal comma.
bool parseNumber(QString s, double* out) {
    s = s.trimmed();
    if (s.isEmpty()) return false;
    bool ok = false;
    // The plain form goes first because the Italian one reads a point as a thousands separator:
    // "1.234" must stay 1.234, not become 1234. Only what fails here, such as "1,5" or "1.234,5",
    // is read the Italian way.
    double d = s.toDouble(&ok);
    if (!ok) {
        QLocale it(QLocale::Italian);
        d = it.toDouble(s, &ok);
    }
    // On failure the caller's variable is left untouched, so it may be read only after a true
    // result.
    if (ok) *out = d;
    return ok;
}

// Both bounds are included. columnDecl() writes the same limits into the column's overflow check,
// so the two must change together.
std::pair<qint64, qint64> integerRange(int type) {
    switch (type) {
        case dbByte:
            return {0, 255};
        case dbInteger:
            return {-32768, 32767};
        default:
            return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    }
}

// Never returns: callers rely on this to leave their number unset on the failing branch.
[[noreturn]] void conversionError(const FieldInfo& f) {
    throw Error(errTypeMismatch, QStringLiteral("Data type conversion error (field '%1').").arg(f.name));
}

QDateTime parseDate(const QVariant& v, bool* ok) {
    *ok = true;
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    QString s = v.toString().trimmed();
    // The text must match one format whole, so a time without seconds is refused. With slashes the
    // day comes first: "03/04/2024" is 3 April. The "d/M/yyyy" form admits single digits, as in
    // "3/4/2024".
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss",
                            "dd/MM/yyyy", "d/M/yyyy", "yyyyMMdd"}) {
        QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
        if (dt.isValid()) return dt;
    }
    *ok = false;
    return {};
}

}  // namespace

QString dateToStorage(const QDateTime& dt) {
    // Midnight is written as the date alone and parseDate() reads that back as midnight, so
    // nothing is lost. With four-digit years the stored texts also sort in time order. Fractions
    // of a second are dropped.
    if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant readColumn(sqlite3_stmt* s, int col, int fieldType) {
    // The choice follows the type of the stored value, not the declared one, since an SQLite
    // column can hold values of several types; fieldType only refines the result.
    switch (sqlite3_column_type(s, col)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(s, col);
            if (fieldType == dbBoolean) return QVariant(v != 0);
            // A column of numeric affinity stores 12.0 as the integer 12; turning it back to
            // double keeps the variant's type the same for every number in the field.
            if (isRealType(fieldType)) return QVariant(double(v));
            // The variant's type depends on the size of the value: 5 comes back as int, 3000000000
            // as qlonglong.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return QVariant(int(v));
            return QVariant(qlonglong(v));
        }
        case SQLITE_FLOAT: {
            double d = sqlite3_column_double(s, col);
            if (fieldType == dbBoolean) return QVariant(d != 0);
            return QVariant(d);
        }
        case SQLITE_BLOB:
            // The bytes are copied, because SQLite's buffer does not outlive the next step of the
            // statement.
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, col)),
                              sqlite3_column_bytes(s, col));
        default: {
            QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, col)),
                                          sqlite3_column_bytes(s, col));
            // A date is stored as text by dateToStorage(). Text that no format matches is returned
            // as it stands, so a caller can receive a string from a date field.
            if (fieldType == dbDate) {
                bool ok = false;
                QDateTime dt = parseDate(t, &ok);
                if (ok) return dt;
            }
            return t;
        }
    }
}

// Converts a value assigned to a field the way the engine does, or refuses it.
QVariant coerceForField(const FieldInfo& f, const QVariant& v) {
    // Null passes for every type, even for a required field: refusing it is left to the checks
    // columnDecl() puts on the column.
    if (isNull(v)) return QVariant();
    const int t = f.type;
    if (isTextType(t)) {
        QString s;
        // Fifteen digits hide the binary noise of a double: 0.1 + 0.2 is written "0.3". A plain
        // date is written day first, a form parseDate() can read back.
        if (v.typeId() == QMetaType::Bool)
            s = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (v.typeId() == QMetaType::Double)
            s = QString::number(v.toDouble(), 'g', 15);
        else if (v.typeId() == QMetaType::QDate)
            s = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else
            s = v.toString();
        // Only dbText has a limit; a memo of any length goes through. An oversized text is
        // refused, never cut.
        if (t == dbText && s.size() > f.effectiveSize())
            throw Error(errFieldTooSmall,
                        QStringLiteral(
                            "The field '%1' is too small to accept the amount of data you attempted to add.")
                            .arg(f.name));
        return s;
    }
    if (t == dbBoolean) {
        switch (v.typeId()) {
            case QMetaType::Bool:
                return v.toBool();
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Double:
                return v.toDouble() != 0;
            default: {
                // English and Italian words are tried first, then a number, so "-1" is true and
                // "0" is false. Anything else is a conversion error rather than a silent false.
                QString s = v.toString().trimmed();
                if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                    s.compare(QLatin1String("vero"), Qt::CaseInsensitive) == 0 ||
                    s.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
                    return true;
                if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                    s.compare(QLatin1String("falso"), Qt::CaseInsensitive) == 0 ||
                    s.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
                    return false;
                double d;
                if (parseNumber(s, &d)) return d != 0;
                conversionError(f);
            }
        }
    }
    if (isIntegerType(t)) {
        double d;
        if (v.typeId() == QMetaType::Bool)
            d = v.toBool() ? -1 : 0;
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            d = double(v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            d = v.toDouble();
        else if (!parseNumber(v.toString(), &d))
            conversionError(f);
        // Halves go to the even number in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
        // Rounding comes before the range test, so 255.4 fits a byte as 255 while 255.5 becomes
        // 256 and overflows.
        d = std::nearbyint(d);
        auto [lo, hi] = integerRange(t);
        // Tested while still a double, since casting one outside the target's range is undefined.
        if (d < double(lo) || d > double(hi))
            throw Error(errOverflow, QStringLiteral("Numeric field overflow (field '%1').").arg(f.name));
        return qlonglong(d);
    }
    if (isRealType(t)) {
        double d;
        // Strings are kept away from QVariant's own conversion, which would refuse a decimal comma
        // and turn bad text into 0; parseNumber() accepts the one and reports the other.
        if (v.typeId() == QMetaType::Bool)
            d = v.toBool() ? -1 : 0;
        else if (v.canConvert<double>() && v.typeId() != QMetaType::QString)
            d = v.toDouble();
        else if (!parseNumber(v.toString(), &d))
            conversionError(f);
        // Four decimals are kept: 1.23456 is scaled to 12345.6, rounded to 12346 and stored as
        // 1.2346.
        if (t == dbCurrency) d = std::nearbyint(d * 10000.0) / 10000.0;
        // The trip through float drops the digits a single cannot hold, so the stored value is
        // exactly the float's.
        if (t == dbSingle) d = double(float(d));
        return d;
    }
    if (t == dbDate) {
        bool ok = false;
        QDateTime dt = parseDate(v, &ok);
        if (!ok) conversionError(f);
        // The result is a string, not a QDateTime; readColumn() makes the date again.
        return dateToStorage(dt);
    }
    return v;
}

namespace {

// The default value expression as a typed value, or Null when it is none or not a constant.
QVariant defaultConstant(const FieldInfo& f) {
    QString d = f.defaultValue.trimmed();
    if (d.isEmpty()) return QVariant();
    // The length test keeps a lone quote character, which both starts and ends with a quote, from
    // being taken for a pair.
    if (d.size() >= 2 && ((d.startsWith('"') && d.endsWith('"')) || (d.startsWith('\'') && d.endsWith('\''))))
        d = d.mid(1, d.size() - 2);
    else if (d.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
             d.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        d = QStringLiteral("1");
    else if (d.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
             d.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        d = QStringLiteral("0");
    try {
        // The constant obeys the same rules as an assigned value. One the field refuses, such as a
        // function call on a date field, counts as no default instead of failing the caller.
        return coerceForField(f, d);
    } catch (const Error&) {
        return QVariant();
    }
}

QString sqlLiteral(const QVariant& v) {
    if (isNull(v)) return QStringLiteral("NULL");
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QString::number(v.toLongLong());
        case QMetaType::Double:
            // Seventeen digits are enough for a double to be read back unchanged.
            return QString::number(v.toDouble(), 'g', 17);
        default: {
            // Dates arrive here already as storage text. An inner apostrophe is doubled: L'ora
            // becomes 'L''ora'.
            QString s = v.toString();
            s.replace(QLatin1Char('\''), QLatin1String("''"));
            return QLatin1Char('\'') + s + QLatin1Char('\'');
        }
    }
}

}  // namespace

QVariant defaultValueFor(const FieldInfo& f) {
    QVariant v = defaultConstant(f);
    // A yes/no field is never Null: without a usable default it starts false, as the DEFAULT 0 of
    // its column does.
    if (isNull(v) && f.type == dbBoolean) return false;
    if (!isNull(v) && f.type == dbBoolean) return v.toBool();
    return v;
}

QString sqlDefaultClause(const FieldInfo& f) {
    QVariant v = defaultConstant(f);
    // A boolean always gets a clause: its column is NOT NULL ON CONFLICT REPLACE, and SQLite
    // replaces a Null with the default. With no default to use, the write would fail instead.
    if (f.type == dbBoolean)
        return QStringLiteral(" DEFAULT ") + (isNull(v) ? QStringLiteral("0") : sqlLiteral(v));
    if (isNull(v)) return QString();
    return QStringLiteral(" DEFAULT ") + sqlLiteral(v);
}

namespace {

QString checkClause(int code, const FieldInfo& f, const QString& condition) {
    // The error number travels in the constraint's name, as dao:number:field. Both values go in
    // through one arg() call, so a %2 inside a field name is not itself replaced.
    return QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
        .arg(quoteId(QStringLiteral("dao:%1:").arg(code) + f.name), condition);
}

}  // namespace

// The column with the engine's rules as named checks, so every write, by statement or by
// recordset, is refused with the error number the code expects.
QString columnDecl(const FieldInfo& f, bool inCreateTable, bool inPrimaryKey) {
    QString decl = quoteId(f.name) + QLatin1Char(' ');
    // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY. Outside
    // a CREATE TABLE the field falls through to its plain type below, without a key or checks.
    if (f.autoIncrement && inCreateTable) return decl + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString col = quoteId(f.name);
    // SQLite takes a column's affinity from words in these type names, so changing one can change
    // how values are stored. The length in VARCHAR(n) is not enforced by SQLite; the check further
    // down does that.
    switch (f.type) {
        case dbBoolean:
            decl += QStringLiteral("BOOLEAN NOT NULL ON CONFLICT REPLACE");
            break;
        case dbByte:
        case dbInteger:
        case dbLong:
            decl += QStringLiteral("INTEGER");
            break;
        case dbCurrency:
            decl += QStringLiteral("CURRENCY");
            break;  // numeric affinity
        case dbSingle:
        case dbDouble:
            decl += QStringLiteral("REAL");
            break;
        case dbDate:
            decl += QStringLiteral("DATETIME");
            break;
        case dbMemo:
            decl += QStringLiteral("TEXT COLLATE ") + QLatin1String(kCollation);
            break;
        case dbText:
        default:
            decl += QStringLiteral("VARCHAR(%1) COLLATE ").arg(f.effectiveSize()) + QLatin1String(kCollation);
            break;
    }
    decl += sqlDefaultClause(f);
    // The variable switches the checks off by being set at all, whatever its value; types and
    // defaults are still written.
    if (f.type == dbBoolean || f.autoIncrement || qEnvironmentVariableIsSet("DAO_NOCHECK")) return decl;
    // A CHECK passes when its condition is Null, so the size, type and range checks below all let
    // Null through. Refusing it takes these explicit conditions, one code for a key and another
    // for a required field.
    if (inPrimaryKey) decl += checkClause(errNullInIndex, f, col + QStringLiteral(" IS NOT NULL"));
    if (f.required) decl += checkClause(errRequired, f, col + QStringLiteral(" IS NOT NULL"));
    switch (f.type) {
        case dbText:
            // The byte count needs no pass over the text nor a copy of it, and a text has at
            // least as many bytes as characters: the characters are counted only past it.
            decl += checkClause(errFieldTooSmall, f,
                                QStringLiteral("length(CAST(%1 AS BLOB)) <= %2 OR length(%1) <= %2")
                                    .arg(col)
                                    .arg(f.effectiveSize()));
            [[fallthrough]];
        case dbMemo:
            // Text arrives here too, after its size check. COLLATE BINARY sets the column's own
            // collation aside, so only a truly empty text is refused and one made of spaces
            // passes.
            if (!f.allowZeroLength)
                decl += checkClause(errZeroLength, f, QStringLiteral("%1 COLLATE BINARY <> ''").arg(col));
            break;
        case dbByte:
        case dbInteger:
        case dbLong: {
            const qint64 lo = f.type == dbByte ? 0 : f.type == dbInteger ? -32768 : -2147483648LL;
            const qint64 hi = f.type == dbByte ? 255 : f.type == dbInteger ? 32767 : 2147483647LL;
            // The declared type does not stop SQLite from keeping text that is no number, so
            // typeof() refuses it under its own error number. For Null it gives 'null', which
            // passes.
            decl += checkClause(errTypeMismatch, f,
                                QStringLiteral("typeof(%1) NOT IN ('text', 'blob')").arg(col));
            decl +=
                checkClause(errOverflow, f, QStringLiteral("%1 BETWEEN %2 AND %3").arg(col).arg(lo).arg(hi));
            break;
        }
        case dbCurrency:
        case dbSingle:
        case dbDouble:
            decl += checkClause(errTypeMismatch, f,
                                QStringLiteral("typeof(%1) NOT IN ('text', 'blob')").arg(col));
            break;
        // Dates get no check on their content, only the key and required ones above.
        default:
            break;
    }
    return decl;
}

}  // namespace dao
