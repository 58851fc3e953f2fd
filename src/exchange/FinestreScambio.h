#pragma once
// Puts the check of the exchange files and the import window on the archives window's import
// panel.

namespace exchange {

void RegistraFinestre();

}  // namespace exchange
