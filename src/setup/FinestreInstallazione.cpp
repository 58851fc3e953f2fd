/*
 * Gives the menu's configuration entry an opener that shows frmConf_Systema under the window
 * passed in, then runs the fairs window's own registration.
 */
#include "setup/FinestreInstallazione.h"

#include "frame/frmMENU.h"
#include "setup/FinestreFiere.h"
#include "setup/frmConf_Systema.h"
#include "setup/frmConfigurazione.h"

namespace setup {

void RegistraFinestre() {
    frmMENU::RegistraFinestra(frmMENU::Configurazione,
                              [](QWidget* proprietario) { frmConf_Systema::Apri(proprietario); });
    RegistraFinestraManifestazioni();
}

}  // namespace setup
