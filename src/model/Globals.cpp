/*
 * Defines the shared database handle, the loaded accounts and the parameters, and returns them,
 * with the data folder, to their start values.
 */
#include "model/Globals.h"

#include "model/Mastri.h"

dao::Database gDbCondiviso;
std::shared_ptr<Mastri> gMastri;
ParametriGenerali gParametriGenerali;
ParametriStampa gParametriStampa;

namespace model {

void ResetGlobals() {
    gPercorsoDati = QString::fromLatin1(kPercorsoDatiPredefinito);
    gDbCondiviso.close();
    gDbCondiviso = dao::Database();
    gMastri.reset();
    gParametriGenerali = ParametriGenerali();
    gParametriStampa = ParametriStampa();
}

}  // namespace model
