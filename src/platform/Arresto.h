#pragma once
// A stop asked from outside (SIGTERM, SIGINT): the handler only notes it; the program finishes the
// work in hand where it looks, and ends as a normal end does.

namespace platform::Arresto {

// Installs the handler of SIGTERM and SIGINT (system calls under way go on).
void Installa();
// True once a stop was asked.
bool Richiesto();
// Asks a stop, as the signals do; false takes it back (tests).
void Imposta(bool richiesto);

}  // namespace platform::Arresto
