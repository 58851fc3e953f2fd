#pragma once
// Globals of the application frame.

#include <QString>

#include <functional>

// True in the server program, set first thing by its start.
extern bool gModalitaServer;

namespace frame {

// The caption of the program's own boxes.
QString TitoloProgramma();

// Where procedures that must not show a box note what went wrong; the session log takes it once
// it is open, until then it goes to the standard error.
using LogHook = std::function<void(const QString& modulo, const QString& procedura, const QString& testo)>;
void SetLogHook(LogHook hook);
void Log(const QString& modulo, const QString& procedura, const QString& testo);

// Puts every frame global back to its start value (tests).
void ResetGlobals();

}  // namespace frame
