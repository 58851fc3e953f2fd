/*
 * Translates between Windows-1252 bytes and UTF-16 text around one 32-entry table for 0x80..0x9F;
 * elsewhere a byte and its code point have the same value. Decoding indexes the table and encoding
 * searches it, so the two directions agree and bytes survive a round trip.
 */
#include "platform/Codec1252.h"

#include <array>

namespace platform::Codec1252 {

namespace {

// 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHighBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

QChar decodeByte(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return QChar(kHighBlock[byte - 0x80]);
    return QChar(byte);
}

QString decode(QByteArrayView bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* p = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) p[i] = decodeByte(static_cast<unsigned char>(bytes[i]));
    return out;
}

// U+20AC sits at index 0 and gives 0x80, U+0081 at index 1 gives 0x81. U+0080 is not in the table,
// so it gives -1 although its value would fit a byte.
int encodeChar(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHighBlock[i] == cp) return 0x80 + i;
    }
    return -1;
}

QByteArray encode(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A lone surrogate falls through to encodeChar, which finds no byte, and becomes one '?'
        // as well.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;  // one character, one '?'
            out.append('?');
            continue;
        }
        const int b = encodeChar(c.unicode());
        out.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

bool canEncode(QStringView text) {
    for (QChar c : text) {
        if (encodeChar(c.unicode()) < 0) return false;
    }
    return true;
}

}  // namespace platform::Codec1252
