#pragma once
// Puts the windows of the installation set-up (system configuration, fairs and their parameter
// windows) on the main menu and links them with each other.

namespace setup {

void RegistraFinestre();

}  // namespace setup
