#include "archives/Globals.h"

#include "archives/CSearchClient.h"

// Order entry owns the download flag once it is there.
#if !__has_include("orders/Globals.h")
bool gScaricoInCorso = false;
#endif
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
