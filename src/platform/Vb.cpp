/*
 * Formats and parses numbers, dates and strings with the rules of Visual Basic's runtime
 * functions, on Qt types. Formatting turns a number into decimal digits, picks a section of the
 * picture, splits it into tokens and writes the digits into its places; dates walk their picture
 * directly. Separators, month names and the short date come from one process-wide locale, which
 * must be set before the calls that depend on it. Bad arguments throw std::invalid_argument and
 * numbers out of range std::overflow_error, while the date parsers answer an invalid QDate.
 */
#include "platform/Vb.h"

#include "platform/Codec1252.h"

#include <QList>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vb {

// --- Locale -------------------------------------------------------------------------------

Locale Locale::italian() {
    // Under these settings 1234.5 in the picture "#,##0.00" comes out as 1.234,50. The "mm" in the
    // short date means the month because no hour stands before it.
    return {u',', u'.', u'/', u':', QLocale::Italian, u"dd/mm/yyyy"_s};
}

Locale Locale::english() {
    return {u'.', u',', u'/', u':', QLocale::English, u"m/d/yyyy"_s};
}

namespace {
// The one locale all functions here read. It starts as Italian on first use and is shared by the
// whole process, not kept per thread.
Locale& currentLocale() {
    static Locale l = Locale::italian();
    return l;
}
}  // namespace

// Hands out a reference to the shared object, so a reference held across setLocale sees the new
// values.
const Locale& locale() {
    return currentLocale();
}
void setLocale(const Locale& l) {
    currentLocale() = l;
}

// Remembers the locale in force before replacing it. The initializer runs before the body, so the
// old value is read in time.
LocaleScope::LocaleScope(const Locale& l) : saved_(locale()) {
    setLocale(l);
}
// Puts back what was in force at construction. Nested scopes therefore have to end in reverse
// order, as block scopes do; otherwise an outer locale would be restored too early.
LocaleScope::~LocaleScope() {
    setLocale(saved_);
}

namespace {

// --- Decimal digits of a number --------------------------------------------------------------
// value = 0.digits x 10^exp; digits without leading or trailing zeros; zero has no digits.
// Rounding works on these digits so that 1.005 is a half, as the person who typed it meant.
struct Decimal {
    bool negative = false;
    QString digits;
    int exp = 0;

    bool isZero() const { return digits.isEmpty(); }

    // Restores the struct's invariant. Each leading zero removed lowers the exponent by one (0.05
    // x 10^1 becomes 0.5 x 10^0), while trailing zeros carry no value and leave it alone. round()
    // relies on this to tell an exact half from more than a half.
    void normalize() {
        qsizetype lead = 0;
        while (lead < digits.size() && digits[lead] == u'0') ++lead;
        digits.remove(0, lead);
        exp -= static_cast<int>(lead);
        while (!digits.isEmpty() && digits.back() == u'0') digits.chop(1);
        if (digits.isEmpty()) exp = 0;
    }

    static Decimal fromDouble(double v) {
        Decimal d;
        // Infinity and NaN have no digits and come back as zero, so a caller that must keep them
        // has to test first, as Round does.
        if (v == 0 || !std::isfinite(v)) return d;
        d.negative = v < 0;
        char buf[64];
        // 15 significant digits: what VB shows of a Double.
        const auto res =
            std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
        const std::string s(buf, res.ptr);
        const auto e = s.find('e');
        for (size_t i = 0; i < e; ++i) {
            if (s[i] != '.') d.digits.append(QLatin1Char(s[i]));
        }
        // The text has one digit before its point, but this struct puts the point before the first
        // digit, hence the added 1: 1.005 is written with e+00 and becomes digits 1005 with exp 1.
        d.exp = std::stoi(s.substr(e + 1)) + 1;
        d.normalize();
        return d;
    }

    static Decimal fromInt(qint64 v) {
        Decimal d;
        d.negative = v < 0;
        // The magnitude is taken in unsigned arithmetic because the lowest qint64 has no positive
        // counterpart and negating it as signed would overflow.
        const quint64 mag = v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
        d.digits = QString::number(mag);
        // The digits form a whole number, so the point lies after the last one: 1200 starts as
        // digits 1200 with exp 4 and is normalized to 12 with exp 4. All digits of a qint64 are
        // kept, not just 15.
        d.exp = static_cast<int>(d.digits.size());
        d.normalize();
        return d;
    }

    // Rebuilds the number through its decimal text, so the result is the double nearest to those
    // digits. std::from_chars ignores the C locale, so the point is read the same everywhere. A
    // rounded-away negative comes back as plain 0.
    double toDouble() const {
        if (isZero()) return 0.0;
        const std::string s = "0." + digits.toStdString() + "e" + std::to_string(exp);
        double v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return negative ? -v : v;
    }

    // Keeps `frac` digits after the point.
    void round(int frac, bool halfEven) {
        // The index of the first digit to drop. For 1.005 with two places it is 1 + 2 = 3, the
        // final 5.
        const qsizetype keep = static_cast<qsizetype>(exp) + frac;
        if (keep >= digits.size()) return;
        // The first digit lies at least one place beyond the first dropped one, so the value is
        // under a tenth of the last kept unit: 0.004 to one place gives -2 + 1 = -1 and becomes
        // zero.
        if (keep < 0) {
            digits.clear();
            exp = 0;
            return;
        }
        const int next = digits[keep].digitValue();
        bool up;
        if (next != 5) {
            up = next > 5;
        } else if (!halfEven || keep + 1 < digits.size()) {
            up = true;  // away from zero, or more than a half
        } else {
            // An exact half goes to the even neighbour: 2.5 to no places keeps 2, and 3.5 becomes
            // 4. With no kept digit the neighbour is 0, which is even, so 0.5 becomes 0.
            const int prev = keep > 0 ? digits[keep - 1].digitValue() : 0;
            up = prev % 2 == 1;
        }
        digits.truncate(keep);
        if (up) {
            // Carries through trailing nines. When every kept digit was a nine, or none was kept,
            // a new leading 1 is added and the exponent grows: 9.99 to one place goes from 99 to
            // 100 with exp 2, which is 10.
            qsizetype i = digits.size() - 1;
            while (i >= 0 && digits[i] == u'9') {
                digits[i] = u'0';
                --i;
            }
            if (i >= 0) {
                digits[i] = QChar(digits[i].unicode() + 1);
            } else {
                digits.prepend(u'1');
                ++exp;
            }
        }
        normalize();
    }

    QString integerDigits() const {  // "" for a value below 1
        if (exp <= 0) return {};
        QString s = digits.left(exp);
        while (s.size() < exp) s.append(u'0');
        return s;
    }

    // Counts from 0 at the first place after the point. Places outside the stored digits read as
    // 0, both the zeros in front of a small value (0.05 has exp -1, so place 0 gives index -1) and
    // those after the last digit.
    QChar fractionDigit(int i) const {
        const qsizetype idx = static_cast<qsizetype>(exp) + i;
        return (idx >= 0 && idx < digits.size()) ? digits[idx] : QChar(u'0');
    }
};

// The general number: up to 15 significant digits, exponent form for very large or small values.
QString generalNumber(const Decimal& d, QChar decimal) {
    if (d.isZero()) return u"0"_s;
    QString out = d.negative ? u"-"_s : QString();
    // Plain notation covers exponents from -3 to 15: 0.0001 stays as it is, 0.00001 becomes 1E-05,
    // and 1000000000000000 (sixteen digits) becomes 1E+15.
    if (d.exp > 15 || d.exp < -3) {
        out += d.digits.left(1);
        if (d.digits.size() > 1) out += decimal + d.digits.mid(1);
        const int e = d.exp - 1;
        out += (e < 0 ? u"E-"_s : u"E+"_s) + QString::number(std::abs(e)).rightJustified(2, u'0');
        return out;
    }
    const QString whole = d.integerDigits();
    out += whole.isEmpty() ? u"0"_s : whole;
    // Digits left after the point, counting the zeros right behind it: 0.0001 has one digit and
    // exp -3, so four places are written.
    const int fracLen = static_cast<int>(d.digits.size()) - d.exp;
    if (fracLen > 0) {
        out += decimal;
        for (int i = 0; i < fracLen; ++i) out += d.fractionDigit(i);
    }
    return out;
}

// --- Picture parsing ----------------------------------------------------------------------------

// Splits on ';' outside quotes and escapes.
QList<QString> splitSections(const QString& picture) {
    // Quotes and backslashes stay in the sections because tokenizeNumber interprets them later.
    // The last section is appended even when empty, so the list holds at least one entry and
    // formatNumber may read the first without a check.
    QList<QString> out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'\\' && !quoted && i + 1 < picture.size()) {
            cur += c;
            cur += picture[++i];
            continue;
        } else if (c == u';' && !quoted) {
            out.append(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    out.append(cur);
    return out;
}

// One element of a number picture. Quotes and escapes are already resolved, so a quoted "0" is a
// Literal here and takes no digit.
struct Token {
    enum Kind { Zero, Hash, Point, Comma, Percent, Literal } kind;
    QString text;  // for literals
};

QList<Token> tokenizeNumber(const QString& section) {
    QList<Token> out;
    bool seenPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'0') {
            out.append(Token{Token::Zero, {}});
        } else if (c == u'#') {
            // '0' and '#' both take a digit; they differ in what happens when there is none, which
            // formatSection decides.
            out.append(Token{Token::Hash, {}});
        } else if (c == u'.' && !seenPoint) {
            // Only the first point is the decimal point; a later one falls through to the last
            // branch and is plain text.
            seenPoint = true;
            out.append(Token{Token::Point, {}});
        } else if (c == u',') {
            out.append(Token{Token::Comma, {}});
        } else if (c == u'%') {
            out.append(Token{Token::Percent, {}});
        } else if (c == u'\\' && i + 1 < section.size()) {
            out.append(Token{Token::Literal, QString(section[++i])});
        } else if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the section as literal text. Setting i to the
            // closing quote lets the loop's own increment step over it.
            const qsizetype stop = end < 0 ? section.size() : end;
            out.append(Token{Token::Literal, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else {
            out.append(Token{Token::Literal, QString(c)});
        }
    }
    return out;
}

bool isDigitToken(const Token& t) {
    return t.kind == Token::Zero || t.kind == Token::Hash;
}

// Formats the magnitude of `value` with one section of a number picture.
QString formatSection(Decimal value, const QString& section, bool* roundedToZero = nullptr) {
    const Locale& loc = locale();
    const QList<Token> tokens = tokenizeNumber(section);

    // Stays at the token count when the picture has no point, so every token then belongs to the
    // whole part and the fraction loops below don't run.
    qsizetype pointAt = tokens.size();
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Point) {
            pointAt = i;
            break;
        }
    }

    // Commas: between digit placeholders they ask for grouping; after the last digit
    // placeholder of the whole part each one divides by 1000.
    bool grouping = false;
    // For "#,##0," the first comma lies between digit places and turns grouping on, and the last
    // one follows them and adds a scale step: 1234567 becomes 1234.567, is rounded to 1235 and is
    // shown with one thousands separator.
    int scale = 0;
    bool percent = false;
    int intPlaces = 0, fracPlaces = 0, minIntDigits = 0;
    qsizetype lastIntDigit = -1, firstIntDigit = -1;
    for (qsizetype i = 0; i < pointAt; ++i) {
        if (isDigitToken(tokens[i])) {
            if (firstIntDigit < 0) firstIntDigit = i;
            lastIntDigit = i;
        }
    }
    bool seenZero = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Percent) percent = true;
        if (i < pointAt) {
            if (isDigitToken(t)) {
                ++intPlaces;
                if (t.kind == Token::Zero) seenZero = true;
                // Once a '0' has been met, every later place of the whole part must be filled too,
                // so "0##" asks for at least three digits and "#,##0" for one.
                if (seenZero) ++minIntDigits;
            } else if (t.kind == Token::Comma && firstIntDigit >= 0 && i > firstIntDigit) {
                if (i < lastIntDigit)
                    grouping = true;
                else
                    ++scale;
            }
        } else if (i > pointAt && isDigitToken(t)) {
            ++fracPlaces;
        }
    }

    // The sign is dropped here; formatNumber decides whether a minus is shown.
    value.negative = false;
    // Percent and scaling only move the exponent, so no precision is lost: 0.125 with "0%" gets
    // exp 2 and is 12.5. This has to come before the rounding, which then gives 13.
    if (!value.isZero()) value.exp += (percent ? 2 : 0) - 3 * scale;
    value.round(fracPlaces, false);
    // Reported after scaling and rounding, since formatNumber needs to know whether any digit of
    // the number survived.
    if (roundedToZero) *roundedToZero = value.isZero();

    QString whole = value.integerDigits();
    while (whole.size() < minIntDigits) whole.prepend(u'0');
    const int wholeLen = static_cast<int>(whole.size());

    QString out;
    int nextDigit = 0;                // index into `whole` of the next digit to write
    auto putDigits = [&](int upTo) {  // writes whole[nextDigit, upTo)
        for (; nextDigit < upTo; ++nextDigit) {
            out += whole[nextDigit];
            // A separator follows a digit when the number of digits still to come is a multiple of
            // three but not zero: in 1234567 that is after the 1 and after the 4.
            const int fromRight = wholeLen - 1 - nextDigit;
            if (grouping && fromRight > 0 && fromRight % 3 == 0) out += loc.thousands;
        }
    };

    // The fraction's '#' places after the last significant digit stay empty.
    QList<int> fracKinds;
    for (qsizetype i = pointAt + 1; i < tokens.size(); ++i) {
        if (isDigitToken(tokens[i])) fracKinds.append(tokens[i].kind);
    }
    int lastFrac = -1;
    for (int i = 0; i < fracKinds.size(); ++i) {
        // A '0' place counts as needed even when its digit is zero, and so does each place before
        // it. With "0.0##", 1.5 needs one place and 1.502 needs three.
        if (fracKinds[i] == Token::Zero || value.fractionDigit(i) != u'0') lastFrac = i;
    }

    int intPlace = 0, fracPlace = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (i < pointAt) {
            if (isDigitToken(t)) {
                // The places are filled from the right; extra digits go in the first place.
                const int digitIdx = intPlace - (intPlaces - wholeLen);
                // Works out which digit belongs in this place. For 1234 in "0-0" the first place
                // maps to digit 2 and so writes 123, then the second writes 4, giving 123-4. For 5
                // in "##0" the first two places map below zero and write nothing.
                putDigits(intPlace == 0 ? std::max(digitIdx + 1, 0) : digitIdx + 1);
                ++intPlace;
            } else if (t.kind == Token::Literal) {
                out += t.text;
            } else if (t.kind == Token::Percent) {
                out += u'%';
            }
            continue;
        }
        if (i == pointAt) {
            // A picture such as ".00" has no place for the whole part, so its digits go in front
            // of the point: 12.5 shows 12 there, while 0.5 shows nothing because its whole part
            // has no digits.
            if (intPlaces == 0) putDigits(wholeLen);
            // The point is written even when no fraction digit follows, so 1 in "0.##" ends with
            // the decimal separator.
            out += loc.decimal;
            continue;
        }
        if (isDigitToken(t)) {
            if (fracPlace <= lastFrac) out += value.fractionDigit(fracPlace);
            ++fracPlace;
        } else if (t.kind == Token::Literal) {
            out += t.text;
        } else if (t.kind == Token::Percent) {
            out += u'%';
        } else if (t.kind == Token::Point) {
            out += u'.';
        }
    }
    if (intPlaces == 0 && pointAt == tokens.size()) putDigits(wholeLen);
    return out;
}

// Names match without regard to case or surrounding blanks; anything else is returned unchanged as
// a picture. The pictures use '.' and ',' as symbols, and formatSection replaces them with the
// locale's characters.
QString namedNumberPicture(const QString& picture) {
    const QString p = picture.trimmed().toLower();
    if (p == u"fixed"_s) return u"0.00"_s;
    if (p == u"standard"_s) return u"#,##0.00"_s;
    if (p == u"percent"_s) return u"0.00%"_s;
    return picture;
}

QString formatNumber(const Decimal& value, const QString& picture) {
    if (picture.isEmpty() || picture.trimmed().compare(u"General Number"_s, Qt::CaseInsensitive) == 0)
        return generalNumber(value, locale().decimal);
    // Sections mean positive, negative and zero, in that order. An empty or absent one falls back
    // to the first. The choice looks at the value before rounding, so 0.001 with "0.0" as first
    // section doesn't use the zero section.
    const QList<QString> sections = splitSections(namedNumberPicture(picture));
    if (value.isZero() && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(value, sections[2]);
    // The negative section gets the bare magnitude and must carry its own sign or brackets; no
    // minus is added on this path.
    if (value.negative && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(value, sections[1]);
    if (sections[0].isEmpty()) return generalNumber(value, locale().decimal);
    bool zero = false;
    const QString body = formatSection(value, sections[0], &zero);
    // A negative number that rounds to nothing is shown without its sign.
    return value.negative && !zero ? u'-' + body : body;
}

// --- Dates ------------------------------------------------------------------------------------

QString twoDigits(int v) {
    return QString::number(v).rightJustified(2, u'0');
}

// Replaces a named format, or an empty picture, by a real one; hasTime matters only for the
// general date. A picture that isn't a name is returned untouched.
QString namedDatePicture(const QString& picture, bool hasTime) {
    const QString p = picture.trimmed().toLower();
    const Locale& loc = locale();
    if (p == u"short date"_s) return loc.shortDate;
    if (p == u"long date"_s)
        return loc.language == QLocale::Italian ? u"dddd d mmmm yyyy"_s : u"dddd, mmmm d, yyyy"_s;
    if (p == u"medium date"_s) return u"dd-mmm-yy"_s;
    if (p == u"short time"_s) return u"hh:nn"_s;
    if (p == u"medium time"_s) return u"hh:nn AM/PM"_s;
    if (p == u"long time"_s) return u"hh:nn:ss"_s;
    if (p == u"general date"_s || p.isEmpty())
        return hasTime ? loc.shortDate + u" hh:nn:ss"_s : loc.shortDate;
    return picture;
}

// Walks the picture from left to right, each branch consuming the characters it handled through
// take(). Escapes, quotes and the AM/PM marks are tested before the letters, so that their
// characters aren't read as date fields.
QString formatDateTime(const QDate& date, const QTime& time, const QString& rawPicture, bool hasTime) {
    const Locale& loc = locale();
    const QLocale names(loc.language);
    const QString picture = namedDatePicture(rawPicture, hasTime);
    // The marker usually stands after the hour, so the whole picture is searched before the first
    // hour is written.
    const bool twelveHour =
        picture.contains(u"AM/PM"_s, Qt::CaseInsensitive) || picture.contains(u"A/P"_s, Qt::CaseInsensitive);
    QString out;
    // Decides whether "m" or "mm" means minutes. It survives separators and literals and is
    // cleared by the next date or time field, so in "dd/mm/yyyy hh:mm" the first mm is the month
    // and the second the minutes.
    bool lastWasHour = false;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i];
        const QChar lc = c.toLower();
        qsizetype run = 1;
        while (i + run < picture.size() && picture[i + run].toLower() == lc) ++run;
        auto take = [&](qsizetype n) { i += n; };

        if (c == u'\\' && i + 1 < picture.size()) {
            out += picture[i + 1];
            take(2);
            continue;
        }
        if (c == u'"') {
            const qsizetype end = picture.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? picture.size() : end;
            out += picture.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Taken as a unit; otherwise the M would be read as a month and the slash as the date
        // separator. The case of the first letter picks upper or lower case for the output.
        if (picture.mid(i, 5).compare(u"AM/PM"_s, Qt::CaseInsensitive) == 0) {
            const bool pm = time.hour() >= 12;
            const QString s = pm ? u"PM"_s : u"AM"_s;
            out += picture[i].isUpper() ? s : s.toLower();
            take(5);
            continue;
        }
        if (picture.mid(i, 3).compare(u"A/P"_s, Qt::CaseInsensitive) == 0) {
            const QChar s = time.hour() >= 12 ? u'P' : u'A';
            out += picture[i].isUpper() ? s : s.toLower();
            take(3);
            continue;
        }
        if (lc == u'd') {
            // Capped at the longest form, so a longer run is handled in pieces by the next turns
            // of the loop.
            const qsizetype n = std::min<qsizetype>(run, 6);
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += twoDigits(date.day());
            else if (n == 3)
                out += names.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                out += names.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (n == 5)
                out += formatDateTime(date, time, loc.shortDate, false);
            else
                out += formatDateTime(date, time, namedDatePicture(u"long date"_s, false), false);
            take(n);
            lastWasHour = false;
            continue;
        }
        if (lc == u'm') {
            const qsizetype n = std::min<qsizetype>(run, 4);
            // Only the one- and two-letter forms can be minutes; "mmm" and "mmmm" are month names
            // even right after an hour.
            if (lastWasHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            } else if (n == 1) {
                out += QString::number(date.month());
            } else if (n == 2) {
                out += twoDigits(date.month());
            } else {
                out += names.monthName(date.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            }
            take(n);
            lastWasHour = false;
            continue;
        }
        // "n" is the minute wherever it stands, which is why the named time pictures use it rather
        // than "m".
        if (lc == u'n') {
            const qsizetype n = std::min<qsizetype>(run, 2);
            out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            take(n);
            lastWasHour = false;
            continue;
        }
        if (lc == u'y') {
            if (run >= 4) {
                out += QString::number(date.year()).rightJustified(4, u'0');
                take(4);
            } else if (run >= 2) {
                out += twoDigits(date.year() % 100);
                take(2);
            } else {
                out += QString::number(date.dayOfYear());
                take(1);
            }
            lastWasHour = false;
            continue;
        }
        if (lc == u'h') {
            const qsizetype n = std::min<qsizetype>(run, 2);
            int h = time.hour();
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
            out += n == 1 ? QString::number(h) : twoDigits(h);
            take(n);
            lastWasHour = true;
            continue;
        }
        if (lc == u's') {
            const qsizetype n = std::min<qsizetype>(run, 2);
            out += n == 1 ? QString::number(time.second()) : twoDigits(time.second());
            take(n);
            lastWasHour = false;
            continue;
        }
        if (lc == u'w') {
            if (run >= 2) {
                out += QString::number(date.weekNumber());
                take(2);
            } else {
                // Qt numbers the days from Monday 1 to Sunday 7; the remainder turns Sunday into 0
                // first, so Sunday gives 1 and Saturday 7.
                out += QString::number(date.dayOfWeek() % 7 + 1);  // Sunday is 1
                take(1);
            }
            lastWasHour = false;
            continue;
        }
        if (lc == u'q') {
            // January to March give 1 and October to December give 4: for May, (5 - 1) / 3 + 1 is
            // 2.
            out += QString::number((date.month() - 1) / 3 + 1);
            take(1);
            lastWasHour = false;
            continue;
        }
        if (c == u'/') {
            out += loc.dateSeparator;
        } else if (c == u':') {
            out += loc.timeSeparator;
        } else {
            out += c;
        }
        take(1);
    }
    return out;
}

// --- Text pictures ------------------------------------------------------------------------------

bool isTextPicture(const QString& picture) {
    bool quoted = false;
    bool hasText = false;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'@' || c == u'&' || c == u'<' || c == u'>' || c == u'!') hasText = true;
        if (c == u'0' || c == u'#') return false;
    }
    return hasText;
}

QString formatText(QString text, const QString& picture) {
    bool leftToRight = false;
    int places = 0;
    // A first pass, because aligning to the right needs the number of places before anything is
    // written, and the change of case must reach the whole text. When both '<' and '>' appear, the
    // later one wins.
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        if (c == u'\\')
            ++i;
        else if (c == u'@' || c == u'&')
            ++places;
        else if (c == u'!')
            leftToRight = true;
        else if (c == u'<')
            text = text.toLower();
        else if (c == u'>')
            text = text.toUpper();
    }
    const int len = static_cast<int>(text.size());
    QString out;
    int place = 0;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        if (c == u'\\' && i + 1 < picture.size()) {
            out += picture[++i];
        } else if (c == u'"') {
            const qsizetype end = picture.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? picture.size() : end;
            out += picture.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == u'@' || c == u'&') {
            // Text fills the places from the right unless '!' was given: "ab" in "@@@@" has len 2
            // and places 4, so the first two places get indexes -2 and -1 and show blanks. '&'
            // writes nothing in such a place.
            int idx = leftToRight ? place : place - (places - len);
            if (!leftToRight && place == 0 && len > places) {
                // For "abcd" in "@@" this writes ab, and the two places then take c and d.
                out += text.left(len - places);  // what doesn't fit goes before the first place
            }
            if (idx >= 0 && idx < len)
                out += text[idx];
            else if (c == u'@')
                out += u' ';
            ++place;
        } else if (c == u'<' || c == u'>' || c == u'!') {
        } else {
            out += c;
        }
    }
    // With '!' the surplus goes after the last place instead of before the first.
    if (leftToRight && len > places) out += text.mid(places);
    return out;
}

// --- Number texts -----------------------------------------------------------------------------

bool isBlankOrTab(QChar c) {
    return c == u' ' || c == u'\t';
}

// The radix part of "&H..."/"&O..."/"&..." at `i` (just after '&'). Returns false when no digit.
bool readRadix(const QString& s, qsizetype& i, bool ignoreBlanks, double* out) {
    int radix = 8;
    if (i < s.size() && (s[i] == u'H' || s[i] == u'h')) {
        radix = 16;
        ++i;
    } else if (i < s.size() && (s[i] == u'O' || s[i] == u'o')) {
        ++i;
    }
    quint64 v = 0;
    int count = 0;
    while (i < s.size()) {
        if (ignoreBlanks && (isBlankOrTab(s[i]) || s[i] == u'\n')) {
            ++i;
            continue;
        }
        const int d = s[i].isDigit() ? s[i].digitValue()
                      : (radix == 16 && s[i].toLower() >= u'a' && s[i].toLower() <= u'f')
                          ? s[i].toLower().unicode() - u'a' + 10
                          : -1;
        if (d < 0 || d >= radix) break;
        // Checked before multiplying: a value of at most 60 bits times 16 plus a digit still fits
        // in 64 bits, so the product can't wrap around.
        if (v > (std::numeric_limits<quint64>::max() >> 4)) throw std::overflow_error("Overflow");
        v = v * radix + d;
        ++count;
        ++i;
    }
    if (count == 0) return false;
    // The literal's type decides its sign: up to 16 bits an Integer, up to 32 a Long.
    if (v <= 0xFFFF)
        *out = static_cast<qint16>(static_cast<quint16>(v));
    else if (v <= 0xFFFFFFFFull)
        *out = static_cast<qint32>(static_cast<quint32>(v));
    else
        *out = static_cast<double>(v);
    return true;
}

// Expects text already reduced to C form: a '.' for the decimal point, a lower-case 'e', no
// leading plus and no thousands separators. The callers build it that way.
double parseCText(const std::string& s) {
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; only overflow is an error.
        if (s.find("e-") != std::string::npos) return 0.0;
        throw std::overflow_error("Overflow");
    }
    return v;
}

// Parses a locale number text fully; false when the text isn't one.
bool parseLocaleNumber(const QString& text, double* out) {
    const Locale& loc = locale();
    qsizetype b = 0, e = text.size();
    while (b < e && isBlankOrTab(text[b])) ++b;
    while (e > b && isBlankOrTab(text[e - 1])) --e;
    const QString s = text.mid(b, e - b);
    if (s.isEmpty()) return false;

    qsizetype i = 0;
    bool negative = false;
    if (s[i] == u'+' || s[i] == u'-') {
        negative = s[i] == u'-';
        ++i;
    }
    if (i < s.size() && s[i] == u'&') {
        ++i;
        double v = 0;
        if (!readRadix(s, i, false, &v) || i != s.size()) return false;
        *out = negative ? -v : v;
        return true;
    }
    // A plus sign is dropped because std::from_chars doesn't accept one in front of a number.
    std::string c = negative ? "-" : "";
    int digits = 0;
    while (i < s.size()) {
        if (s[i].isDigit() && s[i].unicode() < 128) {
            c += static_cast<char>(s[i].unicode());
            // Thousands separators are skipped anywhere after the first digit of the whole part,
            // without checking groups of three: with the Italian locale "1.234" and "12.34" both
            // read as 1234.
            ++digits;
        } else if (s[i] == loc.thousands && digits > 0) {
        } else {
            break;
        }
        ++i;
    }
    if (i < s.size() && s[i] == loc.decimal) {
        c += '.';
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            c += static_cast<char>(s[i].unicode());
            ++digits;
            ++i;
        }
    }
    if (digits == 0) return false;
    // 'd' is accepted next to 'e' as the exponent mark and written as 'e'. At least one exponent
    // digit must follow, so "1e" isn't a number here.
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        ++i;
        c += 'e';
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) c += static_cast<char>(s[i++].unicode());
        int expDigits = 0;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            c += static_cast<char>(s[i++].unicode());
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    *out = parseCText(c);
    return true;
}

int roundToRange(double value, double lo, double hi) {
    // NaN has to be caught first: both range comparisons are false for it, and it would reach the
    // cast.
    if (std::isnan(value)) throw std::overflow_error("Overflow");
    const double r = std::nearbyint(value);  // the default rounding mode: halves to even
    // The range applies to the rounded value, so for CInt 32767.4 is accepted as 32767 while
    // 32767.5 rounds to 32768 and overflows.
    if (r < lo || r > hi) throw std::overflow_error("Overflow");
    return static_cast<int>(r);
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

// --- Format -----------------------------------------------------------------------------------

QString Format(double value, const QString& picture) {
    return formatNumber(Decimal::fromDouble(value), picture);
}
QString Format(int value, const QString& picture) {
    return formatNumber(Decimal::fromInt(value), picture);
}
QString Format(qint64 value, const QString& picture) {
    // Goes through fromInt and not through a double, which couldn't hold every 64-bit integer
    // exactly.
    return formatNumber(Decimal::fromInt(value), picture);
}

QString Format(const QDate& date, const QString& picture) {
    if (!date.isValid()) return {};
    return formatDateTime(date, QTime(0, 0), picture, false);
}

QString Format(const QDateTime& dateTime, const QString& picture) {
    if (!dateTime.isValid()) return {};
    const QTime t = dateTime.time();
    // Midnight counts as no time, so the general date then shows the date alone.
    return formatDateTime(dateTime.date(), t, picture, t != QTime(0, 0));
}

QString Format(const QTime& time, const QString& picture) {
    if (!time.isValid()) return {};
    // A time alone is a time on VB's day zero, 30/12/1899.
    const QString p =
        picture.trimmed().isEmpty() || picture.trimmed().compare(u"General Date"_s, Qt::CaseInsensitive) == 0
            ? u"hh:nn:ss"_s
            : picture;
    return formatDateTime(QDate(1899, 12, 30), time, p, true);
}

QString Format(const QString& text, const QString& picture) {
    // The text picture is tested first, so digits such as 00123 keep their zeros in "@@@@@". After
    // that a number is tried before a date, and text that is neither comes back unchanged. A
    // number too large for a double passes IsNumeric, and CDbl then throws.
    if (isTextPicture(picture)) return formatText(text, picture);
    if (picture.isEmpty()) return text;
    if (IsNumeric(text)) return Format(CDbl(text), picture);
    const QDate d = ParseDate(text);
    if (d.isValid()) return Format(d, picture);
    return text;
}

// --- Numbers ----------------------------------------------------------------------------------

double Val(const QString& text) {
    qsizetype i = 0;
    auto skip = [&] {
        while (i < text.size() && (isBlankOrTab(text[i]) || text[i] == u'\n')) ++i;
    };
    skip();
    if (i < text.size() && text[i] == u'&') {
        ++i;
        double v = 0;
        return readRadix(text, i, true, &v) ? v : 0.0;
    }
    std::string c;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-') c += '-';
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (;; ++i) {
        skip();
        if (i >= text.size()) break;
        const QChar ch = text[i];
        if (isAsciiDigit(ch)) {
            c += static_cast<char>(ch.unicode());
            ++digits;
        } else if (ch == u'.' && !point) {
            point = true;
            c += '.';
        } else {
            break;
        }
    }
    if (digits == 0) return 0.0;
    skip();
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        std::string ex = "e";
        // The exponent is read with its own index into its own string, so an incomplete one can be
        // dropped without spoiling the digits already collected.
        qsizetype j = i + 1;
        auto skipAt = [&] {
            while (j < text.size() && (isBlankOrTab(text[j]) || text[j] == u'\n')) ++j;
        };
        skipAt();
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ex += static_cast<char>(text[j++].unicode());
        int expDigits = 0;
        for (;; ++j) {
            skipAt();
            if (j >= text.size() || !isAsciiDigit(text[j])) break;
            ex += static_cast<char>(text[j].unicode());
            ++expDigits;
        }
        if (expDigits > 0) c += ex;  // "1e" is just 1
    }
    return parseCText(c);
}

// The limits are those of a 16-bit Integer although the result is an int. Halves go to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int CInt(double value) {
    return roundToRange(value, -32768.0, 32767.0);
}
int CLng(double value) {
    return roundToRange(value, -2147483648.0, 2147483647.0);
}
// Fails in two ways: text that isn't a number throws std::invalid_argument from CDbl, and a number
// outside the range throws std::overflow_error.
int CInt(const QString& text) {
    return CInt(CDbl(text));
}
int CLng(const QString& text) {
    return CLng(CDbl(text));
}

bool IsNumeric(const QString& text) {
    double v = 0;
    try {
        return parseLocaleNumber(text, &v);
    } catch (const std::overflow_error&) {
        // So a true answer doesn't promise that CDbl will succeed; NumberOf covers both cases.
        return true;  // a number, only too big for a Double
    }
}

double CDbl(const QString& text) {
    double v = 0;
    if (!parseLocaleNumber(text, &v)) throw std::invalid_argument("Type mismatch");
    return v;
}

// The form that doesn't throw for bad text: blank text, text that isn't a number and a number too
// big for a double all give nullopt.
std::optional<double> NumberOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !IsNumeric(t)) return std::nullopt;
    try {
        return CDbl(t);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

double Round(double value, int digits) {
    if (digits < 0) throw std::invalid_argument("Invalid procedure call or argument");
    // fromDouble would turn infinity and NaN into zero, so they are returned before it is called.
    if (!std::isfinite(value)) return value;
    Decimal d = Decimal::fromDouble(value);
    // Halves go to the even digit here, while Format rounds them away from zero: 2.665 to two
    // places is 2.66 from Round and 2.67 in the picture "0.00". Working on decimal digits makes
    // 2.665 a true half, whatever its binary form is.
    d.round(digits, true);
    return d.toDouble();
}

QString CStr(double value) {
    return generalNumber(Decimal::fromDouble(value), locale().decimal);
}
QString CStr(qint64 value) {
    // Written in full, so a large integer doesn't switch to exponent form as it would through
    // generalNumber.
    return QString::number(value);
}

QString Str(double value) {
    const QString s = generalNumber(Decimal::fromDouble(value), u'.');
    // A number that isn't negative gets a blank where the minus would stand. The point is '.' in
    // every locale, so Val can read the text back.
    return value < 0 ? s : u' ' + s;
}

// --- Strings ----------------------------------------------------------------------------------

QString LTrim(const QString& s) {
    qsizetype b = 0;
    while (b < s.size() && s[b] == u' ') ++b;
    return s.mid(b);
}

QString RTrim(const QString& s) {
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == u' ') --e;
    return s.left(e);
}

QString Trim(const QString& s) {
    return LTrim(RTrim(s));
}

QString Left(const QString& s, int length) {
    // A negative length is raised to 0 because QString::left would return the whole string for it.
    return s.left(std::max(length, 0));
}

QString Right(const QString& s, int length) {
    return s.right(std::max(length, 0));
}

QString Mid(const QString& s, int start, int length) {
    // Positions count from 1, and a start below 1 is treated as 1. A start past the end gives an
    // empty string, and a negative length means everything up to the end.
    const qsizetype from = std::max(start, 1) - 1;
    if (from >= s.size()) return {};
    return length < 0 ? s.mid(from) : s.mid(from, length);
}

int Len(const QString& s) {
    return static_cast<int>(s.size());
}
QString UCase(const QString& s) {
    return s.toUpper();
}
QString LCase(const QString& s) {
    return s.toLower();
}
QString Space(int count) {
    return QString(std::max(count, 0), u' ');
}
QString String(int count, QChar ch) {
    return QString(std::max(count, 0), ch);
}
QString String(int count, const QString& firstCharOf) {
    if (firstCharOf.isEmpty()) throw std::invalid_argument("Invalid procedure call or argument");
    return String(count, firstCharOf[0]);
}

int InStr(const QString& s, const QString& find, CompareMethod compare) {
    return InStr(1, s, find, compare);
}

int InStr(int start, const QString& s, const QString& find, CompareMethod compare) {
    if (start < 1) throw std::invalid_argument("Invalid procedure call or argument");
    // Tested before the empty search text, so searching an empty string gives 0 even for an empty
    // `find`. Otherwise an empty `find` is found at the start position.
    if (start > s.size()) return 0;
    if (find.isEmpty()) return start;
    const qsizetype at =
        s.indexOf(find, start - 1, compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return at < 0 ? 0 : static_cast<int>(at) + 1;
}

int InStrRev(const QString& s, const QString& find, int start, CompareMethod compare) {
    if (start == 0 || start < -1) throw std::invalid_argument("Invalid procedure call or argument");
    // `start` is the last position a match may touch, with -1 meaning the end of the string. The
    // search runs on the text cut there, so a match must lie wholly inside it: "bc" in "abcabc"
    // from 4 searches "abca" and gives 2.
    const qsizetype end = start == -1 ? s.size() : std::min<qsizetype>(start, s.size());
    if (find.isEmpty()) return static_cast<int>(end);
    if (find.size() > end) return 0;
    const qsizetype at =
        s.left(end).lastIndexOf(find, -1, compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return at < 0 ? 0 : static_cast<int>(at) + 1;
}

QString Replace(const QString& expression, const QString& find, const QString& replacement, int start,
                int count, CompareMethod compare) {
    if (start < 1 || count < -1) throw std::invalid_argument("Invalid procedure call or argument");
    if (start > expression.size()) return {};
    // The result begins at `start`; what lies before it is dropped, not copied. Replacing b by X
    // in "abcabc" from 3 gives "caXc".
    QString s = expression.mid(start - 1);
    if (find.isEmpty() || count == 0) return s;
    const Qt::CaseSensitivity cs = compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype pos = 0;
    int done = 0;
    while (count < 0 || done < count) {
        const qsizetype at = s.indexOf(find, pos, cs);
        if (at < 0) break;
        out += QStringView(s).mid(pos, at - pos);
        out += replacement;
        // Continues after the match in the source text, so the replacement isn't searched again
        // and replacing "a" by "aa" comes to an end.
        pos = at + find.size();
        ++done;
    }
    out += QStringView(s).mid(pos);
    return out;
}

// The result has exactly `width` characters: longer text loses its end, shorter text is filled on
// the right.
QString PadRight(const QString& s, int width, QChar fill) {
    if (width <= 0) return {};
    return s.size() >= width ? s.left(width) : s + QString(width - s.size(), fill);
}

// Longer text loses its beginning, so 12345 in width 3 becomes 345; the last digits of a number
// are the ones kept.
QString PadLeft(const QString& s, int width, QChar fill) {
    if (width <= 0) return {};
    return s.size() >= width ? s.right(width) : QString(width - s.size(), fill) + s;
}

QString Chr(int code) {
    if (code < 0 || code > 255) throw std::invalid_argument("Invalid procedure call or argument");
    return QString(platform::Codec1252::decodeByte(static_cast<unsigned char>(code)));
}

int Asc(const QString& s) {
    if (s.isEmpty()) throw std::invalid_argument("Invalid procedure call or argument");
    // Only the first character counts. The cast keeps codes from 128 to 255 positive where char is
    // signed.
    return static_cast<unsigned char>(platform::Codec1252::encode(QStringView(s).left(1)).at(0));
}

// --- Dates ------------------------------------------------------------------------------------

QString DateToYmd(const QDate& date) {
    if (!date.isValid()) return {};
    return QString::number(date.year()).rightJustified(4, u'0') + twoDigits(date.month()) +
           twoDigits(date.day());
}

QDate YmdToDate(const QString& text) {
    if (text.size() != 8) return {};
    for (QChar c : text) {
        // Checked by hand because toInt would also accept signs and blanks. A date that doesn't
        // exist, such as 20230230, still passes here and comes out as an invalid QDate.
        if (!isAsciiDigit(c)) return {};
    }
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

QString DateToDmy(const QDate& date) {
    if (!date.isValid()) return {};
    // The slashes are fixed and don't follow the locale, unlike '/' in a Format picture.
    return twoDigits(date.day()) + u'/' + twoDigits(date.month()) + u'/' +
           QString::number(date.year()).rightJustified(4, u'0');
}

namespace {

// Three groups of digits with one separator ('/', '-' or '.') used both times.
bool splitDateParts(const QString& text, QString parts[3]) {
    const QString t = Trim(text);
    QChar sep;
    for (QChar c : t) {
        if (c == u'/' || c == u'-' || c == u'.') {
            sep = c;
            break;
        }
    }
    if (sep.isNull()) return false;
    // Splits at the first separator found. A different one later stays inside a part and fails the
    // digit check or the count, so "1/2-2024" is refused. `parts` may be partly filled when the
    // answer is false.
    const QStringList p = t.split(sep);
    if (p.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (p[i].isEmpty()) return false;
        for (QChar c : p[i]) {
            if (!isAsciiDigit(c)) return false;
        }
        parts[i] = p[i];
    }
    return true;
}

}  // namespace

QDate DmyToDate(const QString& text) {
    QString p[3];
    if (!splitDateParts(text, p)) return {};
    if (p[0].size() > 2 || p[1].size() > 2 || (p[2].size() != 2 && p[2].size() != 4)) return {};
    int year = p[2].toInt();
    // Two-digit years from 00 to 29 fall in the 2000s and 30 to 99 in the 1900s: 29 is 2029 and 30
    // is 1930.
    if (p[2].size() == 2) year += year < 30 ? 2000 : 1900;
    return QDate(year, p[1].toInt(), p[0].toInt());
}

QDate ParseDate(const QString& text) {
    QString p[3];
    if (!splitDateParts(text, p)) return {};
    // Four digits in front mean year, month, day; otherwise the order is day, month, year whatever
    // the locale. Month and day are not swapped when that fails, so 3/25/2024 is no date.
    if (p[0].size() == 4) {
        if (p[1].size() > 2 || p[2].size() > 2) return {};
        return QDate(p[0].toInt(), p[1].toInt(), p[2].toInt());
    }
    return DmyToDate(text);
}

bool IsDate(const QString& text) {
    return ParseDate(text).isValid();
}

}  // namespace vb
