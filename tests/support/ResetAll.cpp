#include "support/ResetAll.h"

#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "frame/frmMENU.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "orders/Globals.h"
#include "setup/FinestreFiere.h"
#include "setup/Globals.h"
#include "setup/Modulo_Conf.h"
#include "setup/frmConf_Systema.h"

namespace testsupport {

void ResetAll() {
    frame::ResetGlobals();
    model::ResetGlobals();
    setup::ResetGlobals();
    orders::ResetGlobals();

    frame::SetLogHook({});
    ModuloFinestre::ImpostaEsecutore({});

    for (int v = 0; v < frmMENU::kVoci; ++v) frmMENU::RegistraFinestra(frmMENU::Voce(v), {});
    frmMENU::RegistraRipristinoManifestazione({});
    frmMENU::RegistraPassoServer({});

    frmConf_Systema::RegistraOperatori({});
    frmConf_Systema::RegistraAggiornamentoMenu({});

    for (auto f : {setup::FinestraParametri::ArchiviazioneManifestazione,
                   setup::FinestraParametri::RipristinoManifestazione})
        setup::RegistraFinestraParametri(f, {});
    setup::ImpostaFineProgramma({});
    ModuleMain::ImpostaFonteManifestazioneAttiva({});
    Modulo_Conf::ImpostaGuastoPerTest({});
}

}  // namespace testsupport
