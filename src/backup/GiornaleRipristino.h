#pragma once
// The databases of a restore put in place as one step. The journal beside the configuration
// folder names every live file with the new file written beside it; once it says "complete" the
// replacement is due even if the program is killed half way, and the start-up finishes it; before
// that point, or after a failure, the start-up puts back what was there.

#include <QString>

#include <utility>
#include <vector>

namespace Modulo_GestDB {

// Host path of the journal: "c:\kalmir\orvelpro\ripristino.giornale", a fixed place, so it is
// found before the settings are read.
QString PercorsoGiornale();

// Replaces each live database (second) by the database file given (first) as one step. Raises
// dao::Error after putting every live file back when a step fails; leaves nothing beside the live
// files.
void SostituisciInsieme(const std::vector<std::pair<QString, QString>>& coppie);

// At start-up, before any database is opened: a journal left by an interrupted restore is
// finished (every database from the archive) or undone (every database as before), and the new,
// kept and dated copies it leaves beside the live files are removed. Answers a text for the log
// and the user, empty when there was no journal.
QString CompletaRipristinoInterrotto();

}  // namespace Modulo_GestDB
