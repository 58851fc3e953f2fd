/*
 * Holds the shared state of the order module, such as the company lists, the price rows and the
 * customer and key of the order in hand, and puts it back to its starting values in one call.
 */
#include "orders/Globals.h"

#include "orders/RegistroOrdini.h"
#include "orders/Scarico.h"

ComboAziende gComboAziende;
std::shared_ptr<ComboAzienda> gComboAziendaCorrente;
ListinoArticolo gListinoArticolo;
// Starts with one default row, so index 0 exists before any prices are loaded.
std::vector<RigaPrezzo> gRigaPrezzo(1);

QString gModoOrdine;
EsitoSalvataggio gUltimoSalvataggio;
int gClienteSerialOrdine = 0;
int gClienteSerialCaricato = 0;
QString gClienteMastroOrdine;
QString gClienteCodiceOrdine;
QString gClienteLineaOrdine;
QString gClassificazioneOrdine;
QString gAgenteOrdine;
QString gUmAreaOrdine;
QString gDestinazioneOrdine;
QString gSerieOrdine;
int gNumeroOrdine = 0;
QString gDataOrdine;
QDateTime gDataCreazioneOrdine;
bool gScaricoInCorso = false;

namespace orders {

// A global added above needs a line here too, or its value outlives the reset. The default
// database wait and the Scarico state are reset through their own modules.
void ResetGlobals() {
    gComboAziende.Clear();
    gComboAziendaCorrente.reset();
    gListinoArticolo = ListinoArticolo();
    // One default row again, as at program start; clear() would leave no index 0.
    gRigaPrezzo.assign(1, RigaPrezzo());
    gModoOrdine.clear();
    gClienteSerialOrdine = 0;
    gClienteSerialCaricato = 0;
    gClienteMastroOrdine.clear();
    gClienteCodiceOrdine.clear();
    gClienteLineaOrdine.clear();
    gClassificazioneOrdine.clear();
    gAgenteOrdine.clear();
    gUmAreaOrdine.clear();
    gDestinazioneOrdine.clear();
    gSerieOrdine.clear();
    gNumeroOrdine = 0;
    gDataOrdine.clear();
    gDataCreazioneOrdine = QDateTime();
    gScaricoInCorso = false;
    gUltimoSalvataggio = EsitoSalvataggio();
    RegistroOrdini::ImpostaAttesaPredefinita(RegistroOrdini::AttesaBlocco());
    ResetScarico();
}

}  // namespace orders
