#pragma once
// The program's one stopwatch, in milliseconds of the tick count.

#include "base/Globals.h"  // gInizioCronometro

namespace Module1 {

// Starts (or restarts) the stopwatch.
void AvviaCronometro();
// Seconds since the last start, millisecond resolution.
float TempoTrascorso();

}  // namespace Module1
