#pragma once
// The backup of the databases into one zip archive named by the moment, and its restore.
// Every database is copied consistently (it may be open in the program or the server); a restore
// replaces the live files together only once every extracted file has passed its check.

#include "schema/Layout.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <utility>

class QWidget;

namespace platform {
class FolderLock;
}

namespace Modulo_GestDB {

// "c:\salva", the work folder of both.
QString CartellaLavoro();
// "ddmmhhmm.zip" of the moment.
QString NomeArchivio(const QDateTime& momento);
// Deletes the regular files of a folder (host path), making it when missing; false when a file
// stays.
bool SvuotaCartella(const QString& cartella);
// Whether this run holds its work folder; when another program holds it (or it cannot be held)
// the user is told, with `altrove` saying what the other station is doing, and nothing may change.
bool CartellaLavoroPresa(const platform::FolderLock& presa, const QString& altrove);
// The distinct company codes of the active fair's entries, trimmed, in entry order.
QStringList AziendeFieraAttiva();

// The system's folder browser with its prompt: the chosen folder as a Windows path, "" when
// cancelled.
QString BrowseForFolder(const QString& prompt);
// The folder of the archives as the windows show it: chosen through the browser, trimmed, with
// a closing separator (a backslash, a slash for a host path); `attuale` when the browser is
// cancelled.
QString ScegliCartella(const QString& attuale);

// Raises dao::Error unless the file is a database that passes the engine's integrity check.
void VerificaIntegrita(const QString& percorso);

// The tables a database file lacks to be what it is to replace: of a company database the
// fifteen a backup of the company always held (TabelleAzienda), of the others their kind's whole
// base layout. Raises dao::Error when the file is no database.
QStringList TabelleMancanti(const QString& percorso, schema::DbKind tipo);
// The tables of a company database that every backup of it held, the earliest form included.
const QStringList& TabelleAzienda();
// Adds, empty, the tables of its kind's base layout that a database file lacks. Raises dao::Error.
void AggiungiTabelleMancanti(const QString& percorso, schema::DbKind tipo);

// Which company a database of an archive belongs to: its backup or fair archive marks the copy it
// packs (in the engine's header, which nothing else reads or changes), and the restore reads it
// back; "" for a file without the mark (an archive of an earlier version). Raises dao::Error.
void SegnaAzienda(const QString& percorso, const QString& codice);
QString AziendaSegnata(const QString& percorso);
// The company codes a configuration database holds, trimmed; none when it does not read.
QStringList AziendeDellaConfigurazione(const QString& percorso);
// What an extraction put into a work folder (host path), the engine's side files of the checks
// with it: a restore that does not use it leaves nothing there.
void RimuoviEstratti(const QString& cartella, const QStringList& nomi);
// Why a file could not be written into a folder (host path), in the user's words (the table's
// Italian, to be translated): a folder that cannot be written, a full disk, else a failed write.
QString MotivoScrittura(const QString& cartella);
// A database of a backup as the user calls it: "configurazione", "terminali", "azienda 01", from
// "conf", "term" or a company code (the base of its name in the archive), translated.
QString NomeDatabase(const QString& base);

// Names of an archive that a restore takes: "conf.mdb", "term.mdb", two digits + ".mdb".
bool VoceRipristinabile(const QString& nome);
// "dd/mm Ore:hh:mm" of an archive name, and back.
QString DescrizioneArchivio(const QString& nome);
QString ArchivioDaDescrizione(const QString& descrizione);
// The host folder of the archives that the label text names and the start of their names in it:
// the folder itself (a closing separator of either kind, or a folder that exists) and no start,
// else the folder above and the label's last part.
std::pair<QString, QString> CartellaEPrefisso(const QString& etichetta);
// Where an archive of that name goes for the label text: inside the folder the label names (a
// closing separator, or a folder that exists), else beside it with the label's last part as the
// start of its name. A Windows path under the drive root, else a host path.
QString PercorsoArchivio(const QString& etichetta, const QString& nome);
// The archive names of the restore list for the label text (files matching label + "*.zip",
// twelve characters whose first eight are digits); those of that form that do not read as a zip
// go to `danneggiati` when given.
QStringList ArchiviSalvataggio(const QString& etichetta, QStringList* danneggiati = nullptr);

// Whole backup and restore for the management window; the label text is the folder (used as
// given: a label without a closing backslash becomes the start of the name). Both answer true
// when the window's panel is to be hidden (the operation ran to its end), false after an early
// stop.
bool Salvataggio(const QString& etichetta, QWidget* proprietario);
bool Ripristino(const QString& etichetta, QWidget* proprietario);


}  // namespace Modulo_GestDB
