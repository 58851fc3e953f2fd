/*
 * Checks the Windows-1252 codec in both directions: decoding gives one character for each byte
 * value, and encoding replaces what the code page cannot hold with a question mark.
 */
#include "platform/Codec1252.h"

#include "TempRoot.h"

using namespace Qt::StringLiterals;
using platform::Codec1252::decode;
using platform::Codec1252::encode;

class Codec1252Test : public TempRootTest {};

// This holds only if no two bytes decode to the same character and the five bytes without a
// Windows-1252 character survive too.
TEST_F(Codec1252Test, EveryByteSurvivesTheRoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(encode(text), all);
}

// 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in the code page and decode to the control of
// the same number.
TEST_F(Codec1252Test, DecodesTheHighBlockAsWindowsDoes) {
    const struct {
        unsigned char byte;
        char16_t expected;
    } cases[] = {
        {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE0, 0x00E0}, {0xE8, 0x00E8}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        const QString s = decode(QByteArray(1, static_cast<char>(c.byte)));
        ASSERT_EQ(s.size(), 1);
        EXPECT_EQ(s[0].unicode(), c.expected) << "byte 0x" << std::hex << int(c.byte);
    }
}

// U+0080 cannot become byte 0x80, which already means the euro sign, so it turns into a question
// mark.
TEST_F(Codec1252Test, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    const struct {
        QString text;
        QByteArray expected;
    } cases[] = {
        {u"caffè €"_s, QByteArray("caff\xE8 \x80")}, {u"a\u03A9b"_s, QByteArray("a?b")},  // Greek omega
        {u"x\U0001F600y"_s, QByteArray("x?y")},     // a surrogate pair is one character
        {QString(QChar(0x0080)), QByteArray("?")},  // C1 control at a defined byte
        {QString(QChar(0x009F)), QByteArray("?")},   {u"\u201CQ\u201D"_s, QByteArray("\x93Q\x94")},
    };
    for (const auto& c : cases) EXPECT_EQ(encode(c.text), c.expected) << c.text.toStdString();
}
