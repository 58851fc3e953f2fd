// Text comparison and the SQL functions the system's queries use.

#include "platform/dao/DaoInternal.h"

#include <QChar>

#include <cmath>
#include <cstring>
#include <string>

namespace dao {

// Gives a SQLite connection a text collation and a set of scalar functions, and gives C++ callers
// the same comparison. registerFunctions hooks both onto one connection, so it must run there
// before a statement uses them. SQLite arrives through collationCallback and QString callers
// through an overload, but both end in the byte version of jetCompare and so order text alike.
// jetLike gets its input through the same fold and nextCodePoint. Indexes built under the
// collation are stored in its order, so changing the folding or comparison puts existing ones out
// of step until they are rebuilt.
const char* const kCollation = "JET";

namespace {

// Decodes one UTF-8 code point; malformed bytes are taken as they are.
inline char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    // The lead byte gives the number of continuation bytes, and the mask keeps its payload bits:
    // C3 A9 has one extra byte, so 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 = 0xE9. The caller must
    // ensure p < end; the loop stops at end, so a sequence cut short reads nothing beyond it.
    unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra && p < end && (*p & 0xC0) == 0x80; ++i) cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// Folds one code point to exactly one, so lengths in code points stay the same and '?' in a
// pattern still stands for one character.
inline char32_t fold(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

int collationCallback(void*, int na, const void* a, int nb, const void* b) {
    return jetCompare(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

}  // namespace

// Case-insensitive, and as if the shorter text were padded with blanks, so "AB" equals "ab  ".
int jetCompare(const char* a, int na, const char* b, int nb) {
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    // Plain ASCII, the usual case for codes and keys, compares byte by byte.
    const int n = na < nb ? na : nb;
    int i = 0;
    // Equal plain-ASCII runs, eight bytes at a time.
    for (; i + 8 <= n; i += 8) {
        // memcpy reads the eight bytes without needing them aligned. A differing block is not
        // decided here, as it may differ only in case; the byte loop below resumes at the same i.
        quint64 wa, wb;
        std::memcpy(&wa, pa + i, 8);
        std::memcpy(&wb, pb + i, 8);
        if (wa != wb || (wa & 0x8080808080808080ULL)) break;
    }
    for (; i < n; ++i) {
        unsigned ca = pa[i], cb = pb[i];
        // Everything before i was ASCII in both texts, so i is a character boundary in each and
        // decoding can start there.
        if ((ca | cb) & 0x80) break;
        if (ca == cb) continue;
        ca = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        cb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        // The order is that of the lower-case letters: 'Z' counts as 'z' (0x7A) and sorts after
        // '_' (0x5F), though its own byte (0x5A) is smaller.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    pa += i;
    pb += i;
    const unsigned char* ea = reinterpret_cast<const unsigned char*>(a) + na;
    const unsigned char* eb = reinterpret_cast<const unsigned char*>(b) + nb;
    // Also handles the tail when one text ends first: "AB" against "ABC" compares a blank (32)
    // with 'c' (99) and gives -1, while trailing blanks compare equal.
    while (pa < ea || pb < eb) {
        char32_t ca = pa < ea ? fold(nextCodePoint(pa, ea)) : U' ';
        char32_t cb = pb < eb ? fold(nextCodePoint(pb, eb)) : U' ';
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

int jetCompare(const QString& a, const QString& b) {
    QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return jetCompare(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

namespace {

QString argText(sqlite3_value* v) {
    // The text is fetched before its byte count, so the count is that of the UTF-8 form. Null
    // becomes a null QString; callers that must answer Null test the type first.
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s) {
    QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because u is destroyed on return.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

double roundHalfEven(double x) {
    double r = std::nearbyint(x);  // default rounding mode is to nearest, ties to even
    return r;
}

// Passes the value through with its own type. With one argument, Null becomes the integer 0, also
// for a text column; the two-argument form supplies another substitute.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_int(ctx, 0);
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text may use a decimal comma, so
// "2,5" also gives 2; text that is not wholly a number fails the statement with the number of
// errTypeMismatch.
void fnCLng(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    double d = sqlite3_value_double(argv[0]);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        bool ok = false;
        d = argText(argv[0]).trimmed().replace(',', '.').toDouble(&ok);
        if (!ok) return sqlite3_result_error(ctx, "dao:3421:type conversion", -1);
    }
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(roundHalfEven(d)));
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        bool ok = false;
        double d = argText(argv[0]).trimmed().replace(',', '.').toDouble(&ok);
        if (!ok) return sqlite3_result_error(ctx, "dao:3421:type conversion", -1);
        return sqlite3_result_double(ctx, d);
    }
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]));
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Null reads as 0 here and a negative width is raised to 0, so both give the empty text; the
    // upper bound limits what one call can allocate.
    const int n = qBound(0, sqlite3_value_int(argv[0]), 1 << 20);
    // Reports pad every row with it: the usual widths come from one constant run of blanks.
    static const std::string blanks(256, ' ');
    // SQLITE_STATIC spares the copy, which holds only because blanks is static and never changed.
    if (n <= int(blanks.size())) return sqlite3_result_text(ctx, blanks.data(), n, SQLITE_STATIC);
    resultText(ctx, QString(n, QLatin1Char(' ')));
}

void fnUCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}

void fnLCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // Counts are in QString's UTF-16 units, and a negative count gives the empty text, not Null.
    resultText(ctx, argText(argv[0]).left(qMax(0, sqlite3_value_int(argv[1]))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).right(qMax(0, sqlite3_value_int(argv[1]))));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    QString s = argText(argv[0]);
    int start = qMax(1, sqlite3_value_int(argv[1]));
    // -1 tells QString::mid to go to the end. Positions count from 1: Mid('abcdef', 3, 2) becomes
    // mid(2, 2), "cd".
    int len = argc > 2 ? qMax(0, sqlite3_value_int(argv[2])) : -1;
    resultText(ctx, s.mid(start - 1, len));
}

// Unlike CLng and CDbl it never fails on text: reading stops at the first character that does not
// fit, so " 1 2 3abc" gives 123 and "1.5.2" gives 1.5. Null and text without a leading number give
// 0.
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_int(ctx, 0);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    // Leading number of the text; blanks inside a number are skipped as the runtime does.
    QString s = argText(argv[0]);
    QString num;
    bool seenDot = false, seenDigit = false;
    int i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) num += s[i++];
    for (; i < s.size(); ++i) {
        QChar c = s[i];
        if (c == ' ' || c == '\t') continue;
        if (c.isDigit()) {
            num += c;
            seenDigit = true;
        } else if (c == '.' && !seenDot) {
            num += c;
            seenDot = true;
        } else
            break;
    }
    if (!seenDigit) return sqlite3_result_int(ctx, 0);
    double d = num.toDouble();
    // Below 9e15 a double holds every whole number exactly, so the cast to an integer loses
    // nothing. A dot, even in "5.", keeps the result a double.
    if (!seenDot && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

// The engine's pattern test: '*' any run of characters, '?' any one, every other character
// itself; case is ignored for every letter, accented ones too. Null in, Null out.
void fnJetLike(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Works on whole code points, so '?' takes one character even where UTF-16 needs two units.
    // Both sides are folded here because jetLike itself compares exactly.
    auto folded = [](sqlite3_value* v) {
        auto p = sqlite3_value_text(v);
        const unsigned char* e = p + sqlite3_value_bytes(v);
        std::u32string out;
        out.reserve(size_t(e - p));
        while (p < e) out.push_back(fold(nextCodePoint(p, e)));
        return out;
    };
    sqlite3_result_int(ctx, jetLike(folded(argv[0]), folded(argv[1])) ? 1 : 0);
}

}  // namespace

// Expects both arguments already folded. For "abcbd" against "a*bd", the star first takes nothing
// and 'b' matches, then 'c' fails against 'd'; the star widens until the second 'b', and "bd"
// matches to the end.
bool jetLike(const std::u32string& testo, const std::u32string& modello) {
    // Greedy matching with one back-track point for the last '*': linear for the usual patterns.
    size_t t = 0, m = 0, stella = std::u32string::npos, ripresa = 0;
    while (t < testo.size()) {
        // The test against '*' keeps a star in the text from consuming the pattern's star as a
        // literal, which would lose the wildcard.
        if (m < modello.size() && (modello[m] == U'?' || (modello[m] != U'*' && modello[m] == testo[t]))) {
            ++t;
            ++m;
        } else if (m < modello.size() && modello[m] == U'*') {
            stella = m++;
            ripresa = t;
        } else if (stella != std::u32string::npos) {
            // Lets the last star take one more character and retries the pattern after it. Earlier
            // stars need no revisiting, since a later star can absorb whatever they would have
            // given up.
            m = stella + 1;
            t = ++ripresa;
        } else {
            return false;
        }
    }
    while (m < modello.size() && modello[m] == U'*') ++m;
    // Text left over has already failed above; what remains of the pattern may only be stars, so
    // an empty text matches "" and "*" but not "?".
    return m == modello.size();
}

int compareText(const QString& a, const QString& b) {
    return jetCompare(a, b);
}

void registerFunctions(sqlite3* db) {
    sqlite3_create_collation(db, kCollation, SQLITE_UTF8, nullptr, collationCallback);
    // SQLITE_DETERMINISTIC promises the same result for the same arguments, which lets SQLite
    // reuse results; a function added to this table must keep that promise.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct Fn {
        const char* name;
        int args;
        void (*f)(sqlite3_context*, int, sqlite3_value**);
    };
    // SQLite picks the entry by name and argument count, so an optional argument needs a row for
    // each count, as with Nz and Mid; a call with another count is an SQL error.
    const Fn fns[] = {
        {"Nz", 1, fnNz},       {"Nz", 2, fnNz},     {"CLng", 1, fnCLng},   {"CInt", 1, fnCLng},
        {"CDbl", 1, fnCDbl},   {"CStr", 1, fnCStr}, {"Space", 1, fnSpace}, {"UCase", 1, fnUCase},
        {"Space$", 1, fnSpace},
        {"LCase", 1, fnLCase}, {"Left", 2, fnLeft}, {"Right", 2, fnRight}, {"Mid", 2, fnMid},
        {"Mid", 3, fnMid},     {"Val", 1, fnVal},
        {"JetLike", 2, fnJetLike},
    };
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.f, nullptr, nullptr, nullptr);
}

}  // namespace dao
