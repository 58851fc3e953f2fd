/*
 * Hands the exchange functions to the menu, the archives window, the export window and the order
 * window as callbacks, so that those windows can start them. Nothing is opened or loaded during
 * the registration itself; the bodies run later, when a window calls them. Two of them share the
 * global gSceltaAnnullata, which they read after a modal window closes and reset once they have
 * acted on it.
 */
#include "exchange/FinestreScambio.h"

#include "archiveprint/frmCntArt.h"
#include "archives/frmArchivi.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "frame/frmMENU.h"
#include "exchange/mobile/ModuloCaricaMobile.h"
#include "exchange/esportazione/Modulo_ExportXml.h"
#include "exchange/importazione/VerificaTracciati.h"
#include "exchange/esportazione/frmExportazione.h"
#include "exchange/importazione/frmImportazione.h"
#include "exchange/importazione/frmVerTrac.h"
#include "exchange/scarico/Scarico.h"
#include "exchange/dwh/CopiaArchiviDwh.h"
#include "exchange/dwh/Param.h"
#include "exchange/terminali/CaricaTerminalino.h"
#include "exchange/terminali/CaricaTerminalinoDenso.h"
#include "exchange/terminali/TerminalMdb.h"
#include "orderentry/frmOrdine.h"

using namespace Qt::StringLiterals;

namespace exchange {

void RegistraFinestre() {
    frmMENU::RegistraFinestra(frmMENU::Esportazione, [](QWidget* w) { frmExportazione::Apri(w); });
    frmExportazione::RegistraEsportazioneXml(Modulo_Export::EsportaOrdiniXML);
    ModuloArchivi::RegistraCaricamentiMobili();
    frmArchivi::RegistraImportazione(1, [](QWidget* proprietario) {
        {
            // The inner block destroys the window before the check of the archives starts.
            frmVerTrac origine(proprietario);
            ModuloFinestre::EseguiModale(origine);
        }
        // The flag is global, so it is put back to false here; left set, it would make the next
        // reader believe that its own choice was cancelled.
        if (gSceltaAnnullata) {
            gSceltaAnnullata = false;
            return;
        }
        ModuloArchivi::VerificaArchivi();
    });
    frmOrdine::RegistraScarico([](frmOrdine& f, bool ios) { scarico::ScaricoOrdine(f, ios, nullptr); });
    frmArchivi::RegistraImportazione(2, [](QWidget*) {
        frmImportazione finestra;
        ModuloFinestre::EseguiModale(finestra);
    });
    frmArchivi::RegistraImportazione(0, [](QWidget*) { DwhNT::AvviaAggiornamentoDwh(); });
    frmArchivi::RegistraCopiaDataWareHouse([](QWidget*) { Funzioni::CopiaArchiviDwhInAzienda(); });
    // The first callback decides whether the loading goes on (true) or stops (false); the second
    // does the loading for the chosen type.
    frmArchivi::RegistraTerminali(
        [](QWidget*) {
            // Articles priced twice are brought to one price first; "Chiudi" there loads nothing.
            // The clean-up window has no owner.
            if (!ModuloArchivi::ControlloListiniTerminalino()) return true;
            {
                frmCntArt finestra;
                ModuloFinestre::EseguiModale(finestra);
            }
            if (!gSceltaAnnullata) return true;
            gSceltaAnnullata = false;
            return false;
        },
        [](int tipo, bool soloMdb) {
            // soloMdb wins over tipo: with soloMdb true and tipo 4 the first branch runs. A tipo
            // outside 1 to 4 loads nothing, and ricostruito stays false, so no rebuilt terminal is
            // noted.
            bool ricostruito = false;
            if (soloMdb) ricostruito = ModuloArchivi::CaricaTerminalino(true);
            else if (tipo == 1) ricostruito = ModuloArchivi::CaricaTerminalino(false);
            else if (tipo == 3) ricostruito = ModuloArchivi::PreparaSoloTerminalMdb();
            else if (tipo == 2 || tipo == 4) ricostruito = ModuloArchivi::CaricaTerminalinoDenso(tipo);
            // The mobile load that may follow need not rebuild it again.
            if (ricostruito) ModuloArchivi::NotaTerminaleRicostruito();
        });
}

}  // namespace exchange
