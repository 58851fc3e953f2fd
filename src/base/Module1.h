#pragma once
// The program's one stopwatch, in milliseconds of the tick count.

#include <QtGlobal>

// Start of the stopwatch: the low 32 bits of the tick count, as the multimedia timer gave them.
extern qint32 gInizioCronometro;

namespace Module1 {

// Starts (or restarts) the stopwatch.
void AvviaCronometro();
// Seconds since the last start, millisecond resolution.
float TempoTrascorso();

}  // namespace Module1
