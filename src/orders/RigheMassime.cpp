/*
 * Builds the two texts about the cap on an order's lines, putting kRigheMassime into the words at
 * each call.
 */
#include "orders/RigheMassime.h"

#include "base/Globals.h"
#include "base/Traduzione.h"

namespace orders {

namespace {

const char* const kRigheMassimeTesto = "un ordine ha al piu' %1 righe";
const char* const kOltreTesto = "Ordine di %1 righe non registrato: %2.";

}  // namespace

QString RigheMassime() {
    return QString::fromLatin1(kRigheMassimeTesto).arg(kRigheMassime);
}

QString OrdineOltreLeRigheMassime(qsizetype righe) {
    // The pattern's closing full stop is cut before the capitals: 40000 lines end in "32767
    // RIGHE".
    if (gModalitaServer)
        return QString::fromLatin1(kOltreTesto).arg(righe).arg(RigheMassime()).chopped(1).toUpper();
    // Translation comes before the numbers go in, so the lookup gets the fixed pattern.
    return ModuleMain::TraduciTesto(QString::fromLatin1(kOltreTesto))
        .arg(righe)
        .arg(ModuleMain::TraduciTesto(QString::fromLatin1(kRigheMassimeTesto)).arg(kRigheMassime));
}

}  // namespace orders
