#pragma once
// The company's transfer parameter file and the reload marker of its warehouse database.

#include <QString>
#include <QStringList>

namespace DwhNT {

// c:\kalmir\system.net\<company>dwhnt.ini, as a host path.
QString PercorsoParametriDwh();
// The warehouse database named by ParametriDwh, as a host path.
QString PercorsoDatabaseDwh();

// Fills ParametriDwh from the parameter file (a missing or empty file leaves it as it was; a short
// one fills what it holds) and sets RicaricaTutto when the warehouse database holds a reload
// marker or cannot be read.
void LeggiParametriDwh();

// What a killed reload left beside the warehouse database (host path): the reload being built
// ("kalmir.mdb.nuovo", its logs, the copy of the template being made). Only for a caller that
// holds the warehouse folder (platform::FolderLock), as every run does while it runs. Answers the
// files removed (each also in the log).
QStringList RimuoviRicaricaInterrotta(const QString& databaseDwh);
// At start-up: the same for the warehouse that each parameter file of c:\kalmir\system.net
// names, when no run holds its folder.
QStringList RimuoviRicaricheInterrotte();

}  // namespace DwhNT
