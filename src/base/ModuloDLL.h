#pragma once
// The pause: blocks the only thread, no window event is served meanwhile.

#include <QtGlobal>

namespace ModuloDLL {

// Sleeps for `millisecondi` through the program's clock (a test clock returns at once). Zero or
// less returns at once.
void Attendi(qint32 millisecondi);

}  // namespace ModuloDLL
