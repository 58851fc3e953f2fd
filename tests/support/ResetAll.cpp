/*
 * Returns process-wide state to its starting point in one straight pass: stored values first, then
 * the callbacks held by the various modules, then the message-box settings. Callbacks are replaced
 * with empty ones, and tables of them are emptied slot by slot. No step looks at what was set
 * before. Nothing here discovers new state by itself, so a hook added elsewhere in the program
 * needs its own line in this list.
 */
#include "support/ResetAll.h"

#include "archives/ModuloArchivi.h"
#include "archives/frmArchivi.h"
#include "exchange/mobile/ModuloCaricaMobile.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/importazione/GiornaleImportazione.h"
#include "exchange/importazione/ModuloArchiviXML.h"
#include "exchange/scarico/ScaricoDriver.h"
#include "exchange/importazione/Tracciati.h"
#include "exchange/esportazione/frmExportazione.h"
#include "exchange/importazione/frmImportazione.h"
#include "base/Accessibilita.h"
#include "base/Globals.h"
#include "consult/Globals.h"
#include "base/ModuloFinestre.h"
#include "frame/frmMENU.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "orders/Globals.h"
#include "orderentry/frmOrdine.h"
#include "exchange/server/SegniStampa.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "platform/Arresto.h"
#include "platform/Ui.h"
#include "reports/CartaStampante.h"
#include "reports/ModuloReport.h"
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
    ModuloReport::ManifestazioniSelezionate.clear();
    reports::DimenticaCarta();
    DwhNT::ResetGlobals();
    consult::ResetGlobals();

    // A hook like RootedTest's captures its fixture, so one left in place would write into a
    // destroyed object at the next log line.
    frame::SetLogHook({});
    ModuloFinestre::ImpostaEsecutore({});

    // The cast requires the menu entries to be numbered without gaps from 0 to kVoci - 1; an entry
    // outside that range would keep its window.
    for (int v = 0; v < frmMENU::kVoci; ++v) frmMENU::RegistraFinestra(frmMENU::Voce(v), {});
    frmMENU::RegistraRipristinoManifestazione({});
    frmMENU::RegistraPassoServer({});
    frmMENU::RegistraAvvioServer({}, {});
    platform::Arresto::Imposta(false);
    ModuloOrdine::ImpostaPrimaDellaStampa({});
    ModuloOrdine::ImpostaCustodeSegni({});
    server::SegniStampa::Dimentica();
    frmOrdine::RegistraScarico({});
    scarico::ImpostaCostruttoreOrdine({});

    frmArchivi::RegistraCaricamentiMobili({}, {});
    ModuloArchivi::DimenticaTerminaleRicostruito();
    // The bound is written by hand: slots 0 to 3 are emptied, and a fifth would need it raised.
    for (int i = 0; i < 4; ++i) frmArchivi::RegistraImportazione(i, {});
    frmArchivi::RegistraCopiaDataWareHouse({});
    frmArchivi::RegistraTerminali({}, {});
    for (int f = 0; f < frmArchivi::kFunzioni; ++f) frmArchivi::RegistraFunzione(frmArchivi::Funzione(f), {});
    frmExportazione::RegistraEsportazioneXml({});
    frmImportazione::ImpostaImportazioneXML({});
    ModuloArchivi::ImpostaLettoreXML({});
    ModuloArchivi::RegistraElencoControlli({});
    ModuloArchivi::ImpostaGuastoAreePerTest({});
    ModuloArchivi::ImpostaArrestoImportazionePerTest({});
    Tracciati::ImpostaAvanzamento({});

    frmConf_Systema::RegistraOperatori({});
    frmConf_Systema::RegistraAggiornamentoMenu({});

    // These windows are named one by one, so a new FinestraParametri value is not cleared until it
    // is added here.
    for (auto f : {setup::FinestraParametri::ArchiviazioneManifestazione,
                   setup::FinestraParametri::RipristinoManifestazione})
        setup::RegistraFinestraParametri(f, {});
    setup::ImpostaFineProgramma({});
    ModuleMain::ImpostaFonteManifestazioneAttiva({});
    Modulo_Conf::ImpostaGuastoPerTest({});

    // The server's start makes every box unattended and logged; a later test must meet boxes
    // as a desktop does. The responder belongs to each test's ScriptedUi and stays.
    platform::Ui::setUnattended(false);
    platform::Ui::setLogSink({});
    platform::Ui::setButtonText({});
    // An empty optional is neither true nor false, so no forced answer about the display carries
    // over.
    platform::Ui::setDisplayPresent(std::nullopt);

    // Screen readers meet the program's own accessible interfaces in tests as in the programs.
    frame::InstallaAccessibilita();
}

}  // namespace testsupport
