#pragma once
// Puts the database management window on the main menu and the archive and restore of a closed
// fair on the fairs window.

namespace backup {

void RegistraFinestre();

}  // namespace backup
