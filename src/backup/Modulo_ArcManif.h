#pragma once
// The archive of a closed fair: every company's fair archive folder packed into "manif" + number
// + ".zip", checked by reading it back before the folders go; and its restore into those folders.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QWidget;

namespace Modulo_ArcManif {

// "c:\arc", the work folder of both.
QString CartellaLavoro();
// Company folders of the data folder: "Azienda" + two digits (any case), as spelled on disk.
QStringList CartelleAziende();
// The fairs that can be archived, latest first: not the active one and without archive date.
QList<std::pair<int, QString>> FiereArchiviabili();
// The fairs with an archive in the folder of the label text, as (number, description), in the
// order of the listing; archives of unknown fairs or with a name that is no number are passed
// over.
QList<std::pair<int, QString>> FiereArchiviate(const QString& etichetta);

// The whole archiving of a fair from its window; true when the window is to close.
bool Archivia(int fiera, const QString& etichetta, QWidget* proprietario);
// The whole restore from its window; true when the window is to close.
bool Ripristina(const QString& etichetta, QWidget* proprietario);

// Host path of the note an archiving keeps, from before its first deletion until its last:
// "c:\kalmir\orvelpro\archiviazione.giornale", found before the settings are read.
QString PercorsoGiornale();
// At start-up: an archiving a kill interrupted after its archive was whole is completed (the fair
// marked archived, its folders deleted) while that archive still reads whole; else nothing more is
// deleted and the fair is unmarked. A note another program holds is left alone. Answers a text for
// the log and the user, empty when there was nothing to do.
QString CompletaArchiviazioneInterrotta();

// Tests: called at the archiving's points ("GIORNALE": its note is on the disk under its name,
// before the fair is marked); a test pauses or kills the process there. Empty: nothing.
void ImpostaSostaPerTest(std::function<void(const QString& punto)> sosta);

}  // namespace Modulo_ArcManif
