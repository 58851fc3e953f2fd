#include "archives/Globals.h"

#include "archives/CSearchClient.h"

// gScaricoInCorso is defined with the globals of order entry.
QHash<QString, QVariant> gClienteScaricato;
QString gListeDaOrdine;
bool gUscitaSenzaRegistrare = false;
std::shared_ptr<CSearchClient> gSearchClient;

namespace archivi {

void ResetGlobals() {
    gScaricoInCorso = false;
    gClienteScaricato.clear();
    gListeDaOrdine.clear();
    gUscitaSenzaRegistrare = false;
    gSearchClient.reset();
}

}  // namespace archivi
