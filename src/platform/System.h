#pragma once
// Facts about the machine that the program asks Windows for.

#include <QChar>
#include <QSize>
#include <QString>

namespace platform::System {

QString tempPath();  // the temporary folder, with a trailing '/'
// The separators the program's numbers use: those of the VB rules' current locale (vb::locale()),
// so a text built with Format is read back with the same characters.
QChar decimalSeparator();
QChar thousandsSeparator();
QString userName();
QString computerName();
QSize screenSize();  // the primary screen in pixels; 800 x 600 when there is none

}  // namespace platform::System
