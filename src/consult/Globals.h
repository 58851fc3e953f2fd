#pragma once
// Globals of the consultations.

#include "model/ListaChiavi.h"
#include "model/Manifestazione.h"

#include "platform/FileLock.h"

#include <QString>

#include <memory>

// The fairs chosen for consultation, each under "K_" and its number formatted "00"; empty means
// the active fair in the live company database.
extern ListaChiavi<Manifestazione> gManifestazioniSelezionate;
// The collection codes of the fairs whose consultation copies were built, each in single quotes,
// joined by commas.
extern QString gCollezioniSelezionate;
// Agent codes of the presences: 5 whole codes, or 3 when the agents hold "@@" person rows.
extern int gTipoAgentiPresenze;
// Held while this program owns the consultation copies of the data folder: another program on the
// same folder neither builds over them nor deletes them. The system's lock, which a crash lets go,
// on any machine sharing the folder.
extern std::unique_ptr<platform::FileLock> gBloccoConsultazione;

namespace consult {
void ResetGlobals();
}
