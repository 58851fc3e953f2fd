#pragma once
// Windows-1252 (the ANSI code page of the machines the system came from) <-> Unicode.
// Every byte decodes, so a file read and written back keeps all its bytes; the five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) travel as the C1 controls of the
// same value, as Windows maps them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform::Codec1252 {

QString decode(QByteArrayView bytes);
QChar decodeByte(unsigned char byte);

// Characters outside the code page become '?'; one '?' per character, surrogate pairs included,
// so a fixed-width field keeps its width.
QByteArray encode(QStringView text);

// The byte for a character, or -1 when the code page has none.
int encodeChar(char32_t codePoint);
bool canEncode(QStringView text);

}  // namespace platform::Codec1252
