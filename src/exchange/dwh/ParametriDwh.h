#pragma once
// The company's transfer parameter file and the reload marker of its warehouse database.

#include <QString>

namespace DwhNT {

// c:\kalmir\system.net\<company>dwhnt.ini, as a host path.
QString PercorsoParametriDwh();
// The warehouse database named by ParametriDwh, as a host path.
QString PercorsoDatabaseDwh();

// Fills ParametriDwh from the parameter file (a missing or empty file leaves it as it was; a short
// one fills what it holds) and sets RicaricaTutto when the warehouse database holds a reload
// marker or cannot be read.
void LeggiParametriDwh();

}  // namespace DwhNT
