#pragma once
// Puts the exchange windows where the program reaches them: the check of the exchange files and
// the import window on the archives window's import panel, the mobile loads on its loading panel,
// the export window on the main menu.

namespace exchange {

void RegistraFinestre();

}  // namespace exchange
