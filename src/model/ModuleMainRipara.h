#pragma once
// The repair of the data folder's databases, with no window: the menu runs it behind its wait
// cursor and box, the server can run it as it is.

#include <QStringList>

namespace ModuleMain {
// Repairs the configuration, terminal and company databases of the data folder that no other
// program has open; answers the ones left out.
QStringList RiparaDatabase();
}  // namespace ModuleMain
