#pragma once
// What a killed backup, restore or fair archive leaves, and only that: the temporaries of its
// archives, the copies of its work folders, the copies being made of the restore's safety copies.
// A user's own files beside them, whatever their names, stay.

#include <QString>
#include <QStringList>

class FileINI;

namespace frame {
class Spazzata;
}

namespace Modulo_GestDB {

// The temporaries of this system's archives (a backup's "ddmmhhmm.zip", a fair's "manifN.zip")
// that no writer holds, where the label text puts them. Answers the paths removed.
QStringList RimuoviArchiviParziali(const QString& etichetta);

// The partial copies a killed backup or restore leaves in its work folder (host path: "c:\salva",
// "c:\arc"), only when no backup or restore holds it, and only of the databases they copy there
// ("conf.mdb", "term.mdb", "NN.mdb", "AziendaNN.mdb", "terminalNN.mdb"): the copies being made
// ("*.tmp-copy") and the engine's files beside them, the files being extracted. The whole copies
// stay for the next run to empty; a user's file of any other name stays. Answers the names removed.
QStringList RimuoviCopieParziali(const QString& cartella);

// At start-up, after the journals: the above for the folders of the last backup and fair archive
// the settings name and for both work folders, and the restore's safety copies cut while being
// made when no restore runs.
void RimuoviAvanzi(const FileINI& impostazioni, frame::Spazzata& spazzata);

}  // namespace Modulo_GestDB
