/*
 * Pins down the text, number and date functions of vb with tables of inputs and expected results.
 * The fixture holds an Italian locale scope for the whole test, and a test that needs English
 * nests a second scope, which takes over until it ends. Some functions, such as Format, CDbl and
 * CStr, follow that locale, while Val and Str use the point whatever the locale. Failures are told
 * apart by exception: invalid_argument for input that cannot be read or is not allowed,
 * overflow_error for a number out of range.
 */
#include "platform/Vb.h"

#include "TempRoot.h"

#include <cmath>
#include <stdexcept>

using namespace vb;

namespace {

// Each test starts in the Italian locale the program runs in.
class VbTest : public TempRootTest {
protected:
    // As a fixture member it outlives scopes opened in a test body, so nested scopes end before it
    // does.
    LocaleScope italian_{Locale::italian()};
};

// A std::string compares with the char literals in the tables and prints readably when a check
// fails.
std::string s(const QString& q) {
    return q.toStdString();
}

}  // namespace

TEST_F(VbTest, FormatNumbersItalian) {
    const struct {
        // Halves round away from zero on the decimal digits: 2.5 gives 3 and 1.005 gives 1,01,
        // although the stored double lies slightly below the half. A negative value that rounds to
        // zero loses its sign, so -0.001 gives 0,00.
        double value;
        // In a picture the point marks the decimals and the comma the grouping, whatever the
        // locale. Commas after the last digit place divide by a thousand each: 1234567 with
        // "#,##0," becomes 1234.567 and prints 1.235. Semicolons part the positive, negative and
        // zero sections; an empty negative section falls back to the first one with a minus sign.
        // Literals may stand among the digits, so 1234 in "00-00" gives 12-34.
        const char* picture;
        // A zero in the picture forces a digit and # does not, yet the decimal separator stays
        // even when no decimals follow, as in "1,". With an empty picture, 15 significant digits
        // are kept, so 0.1 + 0.2 shows 0,3, and 1e15 is where the exponent form begins.
        const char* expected;
    } cases[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {0, "#,##0.00", "0,00"},
        {1234567, "#,##0", "1.234.567"},
        {-1234567, "#,##0", "-1.234.567"},
        {999.5, "#,##0", "1.000"},
        {999999.995, "#,##0.00", "1.000.000,00"},
        {5, "0", "5"},
        {5, "00", "05"},
        {5, "000", "005"},
        {5, "0000", "0005"},
        {12345, "000", "12345"},
        {0, "#", ""},
        {7, "#", "7"},
        {0, "##0", "0"},
        {5, "##0,000", "0.005"},
        {1234, "##0,000", "1.234"},
        {0.5, "#.00", ",50"},
        {12.345, "#.00", "12,35"},
        {1.005, "0.00", "1,01"},
        {0.125, "0.00", "0,13"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {3.14159, "#0.000", "3,142"},
        {1234.5, "0.00", "1234,50"},
        {-0.001, "0.00", "0,00"},
        {1.5, "0.##", "1,5"},
        {1, "0.##", "1,"},
        {1.25, "0.0#", "1,25"},
        {1.2, "0.0#", "1,2"},
        {0.256, "0%", "26%"},
        {0.256, "0.0%", "25,6%"},
        {1234567, "#,##0,", "1.235"},
        {1234567, "0,,", "1"},
        {123456789012.345, "#,##0.00", "123.456.789.012,35"},
        {-5, "0;(0)", "(5)"},
        {5, "0;(0)", "5"},
        {0, "0;(0);\"zero\"", "zero"},
        {-5, "0;;\"zero\"", "-5"},
        {1234, "00-00", "12-34"},
        {5, "\"N. \"000", "N. 005"},
        {5, "\\#0", "#5"},
        {1234.5, "Standard", "1.234,50"},
        {1234.5, "Fixed", "1234,50"},
        {0.5, "Percent", "50,00%"},
        {1234.5, "", "1234,5"},
        {0.1 + 0.2, "", "0,3"},
        {-2.5, "", "-2,5"},
        {1e20, "", "1E+20"},
        {0.00001, "", "1E-05"},
        {0.0001, "", "0,0001"},
        {123456789012345.0, "", "123456789012345"},
        {1e15, "", "1E+15"},
        {100, "General Number", "100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s(Format(c.value, c.picture)), c.expected) << c.value << " \"" << c.picture << "\"";
    }
}

TEST_F(VbTest, FormatNumbersEnglish) {
    // The pictures keep their meaning under this scope; only the separators in the results change.
    LocaleScope english(Locale::english());
    const struct {
        double value;
        const char* picture;
        const char* expected;
    } cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {0.5, "#.00", ".50"},
        {1234.5, "", "1234.5"},
        {5, "##0,000", "0,005"},
        {-1234567, "#,##0", "-1,234,567"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s(Format(c.value, c.picture)), c.expected) << c.value << " \"" << c.picture << "\"";
    }
}

TEST_F(VbTest, FormatIntegersKeepEveryDigit) {
    // This value is 2 to the 53rd plus 1, which a double cannot hold, so going through double
    // would change the last digit.
    EXPECT_EQ(s(Format(qint64(9007199254740993LL), "#,##0")), "9.007.199.254.740.993");
    EXPECT_EQ(s(Format(7, "000")), "007");
    // The sign does not count as one of the three forced digits.
    EXPECT_EQ(s(Format(-7, "000")), "-007");
}

TEST_F(VbTest, FormatDates) {
    // A bare date counts as midnight, hence 12:00 AM and zero times.
    const QDate date(2024, 3, 5);  // a Tuesday
    const QDateTime afternoon(date, QTime(14, 7, 9));
    const struct {
        // The same letter depends on its place: mm is the month, but minutes after hh. AM/PM
        // switches to the twelve-hour clock, so 14 becomes 2. The y gives the day of the year,
        // here 31 + 29 + 5 = 65. General Date adds the time for the date-time value but not for
        // the bare date.
        QString picture;
        const char* forDate;
        const char* forDateTime;
    } cases[] = {
        {"yyyymmdd", "20240305", "20240305"},
        {"dd/mm/yyyy", "05/03/2024", "05/03/2024"},
        {"dd/mm/yy", "05/03/24", "05/03/24"},
        {"yyyy-mm-dd", "2024-03-05", "2024-03-05"},
        {"d/m/yyyy", "5/3/2024", "5/3/2024"},
        {"hh:nn:ss", "00:00:00", "14:07:09"},
        {"hh:mm:ss", "00:00:00", "14:07:09"},  // m after h is minutes
        {"h:nn AM/PM", "12:00 AM", "2:07 PM"},
        {"yyyymmddhhnnss", "20240305000000", "20240305140709"},
        {"mmmm yyyy", "marzo 2024", "marzo 2024"},
        {"ddd d mmm", "mar 5 mar", "mar 5 mar"},
        {"dddd", "martedì", "martedì"},
        {"\\d\\d dd", "dd 05", "dd 05"},
        {"\"giorno\" d", "giorno 5", "giorno 5"},
        {"Short Date", "05/03/2024", "05/03/2024"},
        {"General Date", "05/03/2024", "05/03/2024 14:07:09"},
        {"q", "1", "1"},
        {"y", "65", "65"},
    };
    for (const auto& c : cases) {
        // The comparison is made on QString from UTF-8 because "martedì" is not plain ASCII.
        EXPECT_EQ(Format(date, c.picture), QString::fromUtf8(c.forDate)) << s(c.picture);
        EXPECT_EQ(Format(afternoon, c.picture), QString::fromUtf8(c.forDateTime)) << s(c.picture);
    }
    EXPECT_EQ(s(Format(QTime(9, 5, 3), "hh:nn:ss")), "09:05:03");
    // An invalid date gives an empty text, not an error.
    EXPECT_EQ(s(Format(QDate(), "yyyymmdd")), "");
}

TEST_F(VbTest, FormatTexts) {
    const struct {
        const char* text;
        // Each @ is a place filled from the right, with spaces for missing characters; ! fills
        // from the left instead, and & leaves missing places out. Text longer than the picture is
        // not cut. Under a number or date picture the text is first read as such a value, and text
        // that is neither comes back unchanged.
        const char* picture;
        const char* expected;
    } cases[] = {
        {"abc", "@@@@@", "  abc"},
        {"abc", "!@@@@@", "abc  "},
        {"abcdef", "@@@", "abcdef"},
        {"ab", "&&&&", "ab"},
        {"Ab", ">@@@", " AB"},
        {"Ab", "<!@@@", "ab "},
        {"1234,5", "#,##0.00", "1.234,50"},  // a numeric text is formatted as its number
        {"05/03/2024", "yyyymmdd", "20240305"},
        {"abc", "0.00", "abc"},
        {"", "0.00", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s(Format(c.text, c.picture)), c.expected) << c.text << " " << c.picture;
}

TEST_F(VbTest, Val) {
    const struct {
        // Val reads as far as the text makes a number and ignores the rest, skipping blanks even
        // between digits. An exponent without digits is dropped, so "1e+" gives 1, and d works
        // like e. Hexadecimal values that fit 16 bits are signed: &HFFFF is 65535 - 65536 = -1,
        // while &H10000 stays 65536. A bare & introduces octal, so &17 is 8 + 7 = 15.
        const char* text;
        double expected;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"12kg", 12},
        {" 1 2 3", 123},
        {"  -12.5xyz", -12.5},
        {"1,5", 1},
        {"1.2.3", 1.2},
        {".5", 0.5},
        {"-.5", -0.5},
        {"+7", 7},
        {"0012", 12},
        {"1e3", 1000},
        {"1E-2", 0.01},
        {"1e", 1},
        {"1e+", 1},
        {"2d2", 200},
        {"1 e 3", 1000},
        {"\t\n 42", 42},
        {"1\t2", 12},
        {"- 5", -5},
        {"&HFF", 255},
        {"&hff", 255},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&O17", 15},
        {"&17", 15},
        {"&H", 0},
        {"&HZ", 0},
        {"&H1 0", 16},
        {"-", 0},
        {".", 0},
        {"5.", 5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << '"' << c.text << '"';
    // Too large a number throws, while one too small to represent becomes zero.
    EXPECT_THROW(Val("1e999"), std::overflow_error);
    EXPECT_DOUBLE_EQ(Val("1e-999"), 0.0);
}

TEST_F(VbTest, ValIgnoresTheLocale) {
    // Read by the Italian rules, the point would be a grouping mark and the result 325.
    EXPECT_DOUBLE_EQ(Val("3.25"), 3.25);
    LocaleScope english(Locale::english());
    EXPECT_DOUBLE_EQ(Val("3.25"), 3.25);
}

// A half goes to the even neighbour, unlike in Format: 2.5 gives 2 here but "3" there.
TEST_F(VbTest, CIntAndCLngRoundHalvesToEven) {
    const struct {
        double value;
        int expected;
    } cases[] = {
        {2.5, 2},    {3.5, 4},    {-2.5, -2},       {-3.5, -4},         {0.5, 0},  {1.5, 2},
        {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768.5, -32768}, {-0.5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CInt(c.value), c.expected) << c.value;
        EXPECT_EQ(CLng(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(CLng(2147483647.4), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(CLng(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(CLng(100000.0), 100000);
}

TEST_F(VbTest, CIntAndCLngOverflow) {
    // The range is checked after rounding: 32767.5 rounds to the even 32768 and overflows, while
    // 32767.4 still fits. NaN is reported as an overflow too.
    for (double v : {32767.5, -32769.0, 40000.0, std::nan("")})
        EXPECT_THROW(CInt(v), std::overflow_error) << v;
    for (double v : {2147483647.5, -2147483649.0, 1e12}) EXPECT_THROW(CLng(v), std::overflow_error) << v;
}

TEST_F(VbTest, CIntOfTextReadsTheLocale) {
    // Text is read by the locale first and rounded afterwards: "1,5" is 1.5 and gives 2, while the
    // point in "1.234" only groups.
    EXPECT_EQ(CInt(QString("1,5")), 2);
    EXPECT_EQ(CInt(QString(" 2,5 ")), 2);
    EXPECT_EQ(CLng(QString("1.234")), 1234);
    EXPECT_THROW(CInt(QString("abc")), std::invalid_argument);
    EXPECT_THROW(CInt(QString("")), std::invalid_argument);
    // This text is a valid number, so it fails on range and not as unreadable.
    EXPECT_THROW(CInt(QString("40000")), std::overflow_error);
}

// The tie is judged on the decimal digits, not on the stored binary value: 2.675 is held slightly
// below the half but still counts as one and goes to the even 2.68, while 2.665 goes to 2.66.
TEST_F(VbTest, RoundHalvesToEvenOnTheDecimalDigits) {
    const struct {
        double value;
        int digits;
        double expected;
    } cases[] = {
        {2.5, 0, 2},         {3.5, 0, 4},      {0.5, 0, 0},        {1.5, 0, 2},
        {-2.5, 0, -2},       {0.125, 2, 0.12}, {0.135, 2, 0.14},   {2.675, 2, 2.68},
        {2.665, 2, 2.66},    {1.005, 2, 1.0},  {-0.125, 2, -0.12}, {1234.5678, 2, 1234.57},
        {12.3449, 2, 12.34}, {0.0001, 2, 0},   {9.995, 2, 10.0},   {1e20, 2, 1e20},
        {7, 3, 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Round(c.value, c.digits), c.expected) << c.value << " " << c.digits;
    // Rounding to tens or hundreds through negative digits is refused.
    EXPECT_THROW(Round(1.5, -1), std::invalid_argument);
}

TEST_F(VbTest, IsNumericAndCDblFollowTheLocale) {
    const struct {
        // The euro sign and the 5 are separate literals because a hex escape would otherwise
        // swallow the 5 as one more digit.
        const char* text;
        // Grouping marks are dropped without checking their spacing, so "1.5" is 15 in Italian and
        // "1,5,6" is 156 in English. One that leads the number or follows the decimal separator
        // makes the text non-numeric, as "1.234,5" does in English.
        bool italianNumeric;
        double italianValue;
        bool englishNumeric;
        double englishValue;
    } cases[] = {
        {"1,5", true, 1.5, true, 15},
        {"1.234,5", true, 1234.5, false, 0},
        {"1,234.5", false, 0, true, 1234.5},
        {"1.5", true, 15, true, 1.5},
        {" 12 ", true, 12, true, 12},
        {"-3", true, -3, true, -3},
        {"+3", true, 3, true, 3},
        {"-0,25", true, -0.25, true, -25},
        {",5", true, 0.5, false, 0},
        {"5,", true, 5, true, 5},
        {"1e3", true, 1000, true, 1000},
        {"1,5e2", true, 150, true, 1500},
        {"&HFF", true, 255, true, 255},
        {"", false, 0, false, 0},
        {"   ", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"12a", false, 0, false, 0},
        {"1,5,6", false, 0, true, 156},
        {"1 2", false, 0, false, 0},
        {".5", false, 0, true, 0.5},
        {"-", false, 0, false, 0},
        {"1e", false, 0, false, 0},
        {"\xE2\x82\xAC"
         "5",
         false, 0, false, 0},  // no currency sign
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsNumeric(text), c.italianNumeric) << "it '" << c.text << "'";
        if (c.italianNumeric) {
            EXPECT_DOUBLE_EQ(CDbl(text), c.italianValue) << "it '" << c.text << "'";
            // The check must stop the test here, since the next line dereferences the optional.
            ASSERT_TRUE(NumberOf(text).has_value()) << "it '" << c.text << "'";
            EXPECT_DOUBLE_EQ(*NumberOf(text), c.italianValue) << "it '" << c.text << "'";
        } else {
            // For refused text, CDbl throws while NumberOf returns no value.
            EXPECT_THROW(CDbl(text), std::invalid_argument) << "it '" << c.text << "'";
            EXPECT_FALSE(NumberOf(text).has_value()) << "it '" << c.text << "'";
        }
    }
    // A number too big for a Double is numeric, yet has no value.
    EXPECT_TRUE(IsNumeric("1E400"));
    EXPECT_FALSE(NumberOf("1E400").has_value());
    // From here the same table is read by the English columns.
    LocaleScope english(Locale::english());
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsNumeric(text), c.englishNumeric) << "en '" << c.text << "'";
        if (c.englishNumeric) {
            EXPECT_DOUBLE_EQ(CDbl(text), c.englishValue) << "en '" << c.text << "'";
        }
    }
}

TEST_F(VbTest, NumberTexts) {
    EXPECT_EQ(s(CStr(1.5)), "1,5");
    EXPECT_EQ(s(CStr(qint64(-42))), "-42");
    // Str keeps a leading place for the sign, blank for zero and positive numbers, and writes a
    // point even in the Italian locale.
    EXPECT_EQ(s(Str(1.5)), " 1.5");
    EXPECT_EQ(s(Str(-1.5)), "-1.5");
    EXPECT_EQ(s(Str(0)), " 0");
}

TEST_F(VbTest, StringFunctions) {
    const struct {
        // The calls run while the table is being built, so the loop only compares results.
        // Positions count from 1, and Mid treats a start of 0 as 1. The Trim functions remove
        // spaces but not tabs. Replace returns the text from its start position on: "a-b-c" from 3
        // is "b-c", giving "b+c". PadRight cuts long text on the right and PadLeft on the left, so
        // "123456" in 4 keeps "3456".
        QString got;
        const char* expected;
    } cases[] = {
        {Trim("  a b \t "), "a b \t"},
        {LTrim("  a "), "a "},
        {RTrim("  a "), "  a"},
        {Trim("\ta\t"), "\ta\t"},
        {Left("abc", 2), "ab"},
        {Left("abc", 5), "abc"},
        {Left("abc", -1), ""},
        {Right("abc", 2), "bc"},
        {Right("abc", 9), "abc"},
        {Mid("abcdef", 2, 3), "bcd"},
        {Mid("abc", 2), "bc"},
        {Mid("abc", 3, 10), "c"},
        {Mid("abc", 5), ""},
        {Mid("abc", 0, 2), "ab"},
        {UCase(QString::fromUtf8("àbc")), "ÀBC"},
        {LCase("ABC"), "abc"},
        {Space(3), "   "},
        {Space(-1), ""},
        {String(3, QChar(u'x')), "xxx"},
        {String(2, QString("yz")), "yy"},
        {Replace("a-b-c", "-", "+"), "a+b+c"},
        {Replace("a-b-c", "-", "+", 3), "b+c"},
        {Replace("a-b-c", "-", "", 1, 1), "ab-c"},
        {Replace("AbAB", "ab", "x", 1, -1, vbTextCompare), "xx"},
        {Replace("AbAB", "ab", "x"), "AbAB"},
        {Replace("abc", "", "x"), "abc"},
        {Replace("abc", "b", "x", 9), ""},
        {PadRight("ab", 4), "ab  "},
        {PadRight("abcdef", 4), "abcd"},
        {PadLeft("12", 5, u'0'), "00012"},
        {PadLeft("123456", 4), "3456"},
        {PadRight(QString::fromUtf8("è"), 3, u'.'), "è.."},
        {Chr(128), "€"},
        {Chr(65), "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.expected)) << c.expected;
    EXPECT_EQ(Len(QString::fromUtf8("caffè")), 5);
    // The codes are those of Windows-1252, where the euro sign is 128.
    EXPECT_EQ(Asc(QString::fromUtf8("€")), 128);
    EXPECT_EQ(Asc(QString::fromUtf8("è")), 0xE8);
    // A character outside that code page becomes a question mark, code 63.
    EXPECT_EQ(Asc(QString::fromUtf8("\u0101")), 63);
    EXPECT_THROW(Asc(""), std::invalid_argument);
    EXPECT_THROW(Chr(256), std::invalid_argument);
}

TEST_F(VbTest, InStr) {
    const struct {
        // Results are positions in the whole text even when the search starts later. An empty
        // search text is found at the start position. For InStrRev the start is the last position
        // looked at, so from 4 the "b" at 5 is passed over and 2 is returned.
        int got;
        int expected;
    } cases[] = {
        {InStr("abcabc", "c"), 3},    {InStr(4, "abcabc", "c"), 6},    {InStr(4, "abcabc", "a"), 4},
        {InStr("abc", ""), 1},        {InStr(2, "abc", ""), 2},        {InStr("", "a"), 0},
        {InStr(5, "abc", "a"), 0},    {InStr("ABC", "b"), 0},          {InStr("ABC", "b", vbTextCompare), 2},
        {InStrRev("abcabc", "b"), 5}, {InStrRev("abcabc", "b", 4), 2}, {InStrRev("abc", "x"), 0},
    };
    // The entries hold no input text, so a failure is named by its index.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
    EXPECT_THROW(InStr(0, "abc", "a"), std::invalid_argument);
}

TEST_F(VbTest, DateTexts) {
    EXPECT_EQ(s(DateToYmd(QDate(2024, 2, 29))), "20240229");
    EXPECT_EQ(s(DateToYmd(QDate())), "");
    EXPECT_EQ(s(DateToDmy(QDate(2024, 3, 5))), "05/03/2024");
    EXPECT_EQ(s(DateToDmy(QDate())), "");

    // Exactly eight digits that form a real date are accepted; blanks, dashes and 29 February 2023
    // give an invalid date.
    const struct {
        const char* text;
        QDate expected;
    } ymd[] = {
        {"20240229", QDate(2024, 2, 29)},
        {"20230229", QDate()},
        {"2024022", QDate()},
        {"202402291", QDate()},
        {" 20240229", QDate()},
        {"2024-229", QDate()},
        {"abcdefgh", QDate()},
        {"", QDate()},
    };
    for (const auto& c : ymd) EXPECT_EQ(YmdToDate(c.text), c.expected) << c.text;

    // Two-digit years up to 29 belong to 2000 and those from 30 to 1900, so 29 is 2029 and 30 is
    // 1930. Slash, dash and point all work, but both separators must match. Three-digit years and
    // year-first order are refused.
    const struct {
        const char* text;
        QDate expected;
    } dmy[] = {
        {"05/03/2024", QDate(2024, 3, 5)},
        {"5/3/2024", QDate(2024, 3, 5)},
        {"05/03/24", QDate(2024, 3, 5)},
        {"1/1/00", QDate(2000, 1, 1)},
        {"05/03/29", QDate(2029, 3, 5)},
        {"05/03/30", QDate(1930, 3, 5)},
        {"05/03/99", QDate(1999, 3, 5)},
        {"5-3-2024", QDate(2024, 3, 5)},
        {"5.3.2024", QDate(2024, 3, 5)},
        {" 05/03/2024 ", QDate(2024, 3, 5)},
        {"31/02/2024", QDate()},
        {"05/13/2024", QDate()},
        {"5/3-2024", QDate()},
        {"05/03/024", QDate()},
        {"05/03", QDate()},
        {"", QDate()},
        {"a/b/c", QDate()},
        {"2024/03/05", QDate()},
    };
    for (const auto& c : dmy) EXPECT_EQ(DmyToDate(c.text), c.expected) << c.text;
}

TEST_F(VbTest, IsDate) {
    // Unlike DmyToDate, this accepts year-first dates, though they need separators: "20240305" is
    // not a date here.
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"05/03/2024", true}, {"5/3/24", true},      {"2024-03-05", true}, {"2024/3/5", true},
        {"20240305", false},  {"31/02/2024", false}, {"abc", false},       {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsDate(c.text), c.expected) << c.text;
    EXPECT_EQ(ParseDate("2024-03-05"), QDate(2024, 3, 5));
}
