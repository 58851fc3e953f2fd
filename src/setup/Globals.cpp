/*
 * Holds the fair selection and mobile settings shared by the set-up windows; ResetGlobals repeats
 * the initial values given here, so both must change together.
 */
#include "setup/Globals.h"

#include "model/Manifestazione.h"

std::shared_ptr<Manifestazione> ManifestazioneSelezionata;
qint32 CodiceManifestazioneSelezionata = 0;
QString gAziendaMobile = QStringLiteral(" ");
bool gIOSRegistraNoStampa = false;

namespace setup {

void ResetGlobals() {
    ManifestazioneSelezionata.reset();
    CodiceManifestazioneSelezionata = 0;
    gAziendaMobile = QStringLiteral(" ");
    gIOSRegistraNoStampa = false;
}

}  // namespace setup
