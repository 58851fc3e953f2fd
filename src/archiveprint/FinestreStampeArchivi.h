#pragma once
// Puts the prints of the archives where the archives window reaches them.

namespace archiveprint {
void RegistraFinestre();
}
