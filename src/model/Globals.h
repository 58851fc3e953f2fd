#pragma once
// Globals of the application object and its master records.

#include "base/Globals.h"
#include "model/ParametriGenerali.h"
#include "model/ParametriStampa.h"
#include "platform/dao/Dao.h"

#include <QString>

#include <memory>

class Mastri;

// The database handle without an owner: whoever opens a database into it replaces what it held.
// The configuration database stays open in it after Aziende.Add, Manifestazioni.Add and the two
// parameter Updates, for the parameters editor.
extern dao::Database gDbCondiviso;

// The ledger accounts last loaded by ModuleMain::CaricaMastri; nothing until the first load.
extern std::shared_ptr<Mastri> gMastri;

// The general and print parameters last loaded; initial values until the first load.
extern ParametriGenerali gParametriGenerali;
extern ParametriStampa gParametriStampa;

namespace model {

using frame::kPercorsoDatiPredefinito;

// Puts every global of this folder back to its start value, closing the shared handle (tests).
void ResetGlobals();

}  // namespace model
