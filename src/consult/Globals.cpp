/*
 * Defines the state the consultations share, and ResetGlobals, which restores its starting values
 * and drops the lock object.
 */
#include "consult/Globals.h"

ListaChiavi<Manifestazione> gManifestazioniSelezionate;
QString gCollezioniSelezionate;
int gTipoAgentiPresenze = 5;
std::unique_ptr<platform::FileLock> gBloccoConsultazione;

namespace consult {

void ResetGlobals() {
    gManifestazioniSelezionate.Clear();
    gCollezioniSelezionate.clear();
    gTipoAgentiPresenze = 5;
    gBloccoConsultazione.reset();
}

}  // namespace consult
