#pragma once
// A printable piece of text with its font and alignment, as the page printers print it.

#include <QFont>
#include <QString>

class CText {
public:
    // The first "<pag>" becomes the page number when printed; an empty text prints nothing.
    QString Text;
    QFont Font{QStringLiteral("Arial"), 10};
    // 0 at the left margin, 1 ending at the right margin, 2 centred on the printable width.
    int Alignment = 0;
};
