#pragma once
// The start of both programs and the server program's polling loop.

#include <QStringList>

#include <functional>

namespace ModuleMain {

// The start routine; server is the one difference between the two programs. Answers the
// program's exit code.
int Main(bool server, const QStringList& argomenti);

// False, the user told (the server: its log, else the standard error; the desktop: a box), when a
// folder the program looks into cannot be listed: the program then does not start.
bool CartelleLeggibili(bool server);

// True when the command line asks for the debug notice ("DEBUG", letter case as written).
bool RigaComandoDebug(const QStringList& argomenti);

// The server's loop: while the mobile export writes "\tmp\orvel.xml" in the data folder the pass
// is skipped; a pass that answers false ends it; between cycles pending events run and the loop
// sleeps two seconds.
void CicloServer(const std::function<bool()>& passo);

// True when the settings' mobile company is one of the active fair's entries (compared exactly).
bool AziendaMobileInFiera();

}  // namespace ModuleMain
