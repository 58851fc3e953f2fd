#include "setup/FinestreInstallazione.h"

#include "frame/frmMENU.h"
#include "setup/FinestreFiere.h"
#include "setup/frmConf_Systema.h"
#include "setup/frmConfigurazione.h"
#include "setup/frmIosParametri.h"
#include "setup/frmOptStampa.h"
#include "setup/frmParametri.h"

namespace setup {

void RegistraFinestre() {
    frmMENU::RegistraFinestra(frmMENU::Configurazione,
                              [](QWidget* proprietario) { frmConf_Systema::Apri(proprietario); });
    frmConf_Systema::RegistraParametriIos([](QWidget* w) { frmIosParametri::Mostra(w); });
    RegistraFinestraManifestazioni();
    RegistraFinestraParametri(FinestraParametri::Generali, [](QWidget* w) { frmParametri::Mostra(w); });
    RegistraFinestraParametri(FinestraParametri::Stampa, [](QWidget* w) { frmOptStampa::Mostra(w); });
}

}  // namespace setup
