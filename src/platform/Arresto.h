#pragma once
// A stop asked from outside (SIGTERM, SIGINT): the handler only notes it; the program finishes the
// work in hand where it looks, and ends as a normal end does. Every wait that looks here ends
// early once a stop is asked.

namespace platform::Arresto {

// Installs the handler of SIGTERM and SIGINT. The first signal notes the stop and interrupts a
// blocked system call (no restart); a second one ends the program at once.
void Installa();
// True once a stop was asked.
bool Richiesto();
// Asks a stop, as the signals do; false takes it back (tests).
void Imposta(bool richiesto);
// Sleeps for ms in short slices; false as soon as a stop is asked (at once when one already was).
bool Attendi(int ms);

}  // namespace platform::Arresto
