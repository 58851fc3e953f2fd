#pragma once
// The Visual Basic runtime's rules that the system's code relies on, in one place so every part
// of the program formats and parses the same way: Format pictures, Val, the C* conversions with
// half-to-even rounding, IsNumeric, the string functions and the date texts. Numbers follow the
// current locale (Italian by default: decimal comma, thousands point), as VB followed the
// machine's regional settings.

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

namespace vb {

struct Locale {
    QChar decimal;
    QChar thousands;
    QChar dateSeparator;
    QChar timeSeparator;
    QLocale::Language language;  // month and day names
    QString shortDate;           // the "Short Date" picture

    static Locale italian();
    static Locale english();  // the "C" conventions: decimal point, thousands comma
};

const Locale& locale();
void setLocale(const Locale& l);

// Sets a locale for the life of the object, then puts the previous one back.
class LocaleScope {
public:
    explicit LocaleScope(const Locale& l);
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    Locale saved_;
};

enum CompareMethod { vbBinaryCompare = 0, vbTextCompare = 1 };

// --- Format -------------------------------------------------------------------------------
// Number pictures: '0' and '#' digits, '.' the decimal separator and ',' the thousands
// separator of the picture (written out as the locale's characters), ',' just before the
// decimal point or after the last digit scales by 1000, '%' multiplies by 100, up to three
// sections "positive;negative;zero", '\x' and "text" literals. Halves round away from zero,
// on the number's 15 significant digits. An empty picture gives the general number.
// Named pictures: "General Number", "Fixed", "Standard", "Percent".
QString Format(double value, const QString& picture = {});
QString Format(int value, const QString& picture = {});
QString Format(qint64 value, const QString& picture = {});
// Date pictures: d dd ddd dddd, m mm mmm mmmm (minutes right after h/hh), n nn, yy yyyy, y,
// h hh, s ss, w, q, AM/PM am/pm A/P a/p, '/' and ':' as the locale's separators.
// Named: "Short Date", "Long Date", "Short Time", "Long Time", "General Date".
QString Format(const QDate& date, const QString& picture);
QString Format(const QDateTime& dateTime, const QString& picture);
QString Format(const QTime& time, const QString& picture);
// A text: '@' (character or blank) '&' (character or nothing) '<' '>' '!' pictures format it as
// text, filled from the right unless '!'; otherwise a numeric text is formatted as its number
// and a date text as its date; any other text comes back unchanged.
QString Format(const QString& text, const QString& picture);
inline QString Format(const char* text, const QString& picture) {
    return Format(QString::fromUtf8(text), picture);
}

// --- Numbers --------------------------------------------------------------------------------
// Val: blanks, tabs and line feeds anywhere are ignored; sign, digits, '.' as the decimal point
// whatever the locale, an exponent (E or D); "&H"/"&O" radix numbers (up to 4 digits a 16-bit
// and up to 8 a 32-bit value, so "&HFFFF" is -1); reading stops at the first character that
// can't continue the number; nothing readable gives 0. Throws std::overflow_error past a double.
double Val(const QString& text);

// Half to even; std::overflow_error outside Integer (-32768..32767) / Long range.
int CInt(double value);
int CLng(double value);
// A text goes through CDbl first (std::invalid_argument when it isn't numeric).
int CInt(const QString& text);
int CLng(const QString& text);

// The locale's number text: leading/trailing blanks, a leading sign, the thousands separator
// anywhere in the whole part after its first digit, the decimal separator, an exponent, "&H"/"&O".
// So in Italian "1.234,5" is 1234.5 and "1.5" is 15, as in VB.
bool IsNumeric(const QString& text);
double CDbl(const QString& text);  // std::invalid_argument when not numeric, std::overflow_error
inline double CDbl(double value) {
    return value;
}
// CDbl of a text that IsNumeric accepts, trimmed; nothing for any other text or one past a Double.
std::optional<double> NumberOf(const QString& text);

// Half to even on the decimal digits (Round(2.5) = 2, Round(0.125, 2) = 0.12,
// Round(2.675, 2) = 2.68); std::invalid_argument for negative digits.
double Round(double value, int digits = 0);

// General-number text in the locale (CStr(1.5) = "1,5" in Italian); Str uses '.' and puts a
// blank before a number that isn't negative.
QString CStr(double value);
QString CStr(qint64 value);
inline QString CStr(int value) {
    return CStr(static_cast<qint64>(value));
}
QString Str(double value);

// --- Strings ---------------------------------------------------------------------------------
// Trim removes blanks (spaces) only, not tabs.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
// Counts below 0 count as 0, a start below 1 as 1; past the end gives what there is.
QString Left(const QString& s, int length);
QString Right(const QString& s, int length);
QString Mid(const QString& s, int start, int length = -1);  // 1-based; -1 = to the end
int Len(const QString& s);
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Space(int count);
QString String(int count, QChar ch);
QString String(int count, const QString& firstCharOf);
// 1-based position or 0; an empty searched-for text is found at `start`.
int InStr(const QString& s, const QString& find, CompareMethod compare = vbBinaryCompare);
int InStr(int start, const QString& s, const QString& find, CompareMethod compare = vbBinaryCompare);
int InStrRev(const QString& s, const QString& find, int start = -1, CompareMethod compare = vbBinaryCompare);
// As VB: the result begins at `start` (the part before it is dropped); count -1 = all.
QString Replace(const QString& expression, const QString& find, const QString& replacement, int start = 1,
                int count = -1, CompareMethod compare = vbBinaryCompare);
// Fixed-width fields, exactly `width` characters: PadRight left-aligns (Left(s & Space(w), w)),
// PadLeft right-aligns keeping the rightmost characters (Right(Space(w) & s, w)).
QString PadRight(const QString& s, int width, QChar fill = QLatin1Char(' '));
QString PadLeft(const QString& s, int width, QChar fill = QLatin1Char(' '));
// Characters of the ANSI code page (Windows-1252).
QString Chr(int code);      // std::invalid_argument outside 0..255
int Asc(const QString& s);  // '?' (63) for a character outside the code page; std::invalid_argument on ""

// --- Dates ----------------------------------------------------------------------------------
QString DateToYmd(const QDate& date);  // "yyyymmdd"; "" for a null date
QDate YmdToDate(const QString& text);  // exactly 8 digits of a real date, else a null date
QString DateToDmy(const QDate& date);  // "dd/mm/yyyy"; "" for a null date
// d/m/yyyy, dd/mm/yy (and '-' or '.' between, the same both times); a 2-digit year is 1930-2029.
QDate DmyToDate(const QString& text);
// The date texts VB takes: those of DmyToDate and yyyy-mm-dd (or yyyy/mm/dd). Not yyyymmdd.
QDate ParseDate(const QString& text);
bool IsDate(const QString& text);

}  // namespace vb
