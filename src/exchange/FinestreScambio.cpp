#include "exchange/FinestreScambio.h"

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
#include "orderentry/frmOrdine.h"

namespace exchange {

void RegistraFinestre() {
    frmMENU::RegistraFinestra(frmMENU::Esportazione, [](QWidget* w) { frmExportazione::Apri(w); });
    frmExportazione::RegistraEsportazioneXml(Modulo_Export::EsportaOrdiniXML);
    ModuloArchivi::RegistraCaricamentiMobili();
    frmArchivi::RegistraImportazione(1, [](QWidget* proprietario) {
        {
            frmVerTrac origine(proprietario);
            ModuloFinestre::EseguiModale(origine);
        }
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
}

}  // namespace exchange
