#pragma once
// The active fair, the fair archive and the carry-over from the previous fair.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace Modulo_Conf {

// Makes codice the active fair (-1: none). True when the row was written.
bool ImpostaManifestazioneAttiva(qint32 codice);

// Archives the company databases of the fair; Modalita "ATTIVAZIONE" archives only,
// "NUOVAFIERA" then empties the fair tables of the same companies. "OK" or "ERRORE_STORIA".
// A company without its database has nothing to archive: its folder is made and it is passed over.
// Refuses ("ERRORE_STORIA", nothing done) while a database it would replace is in use. The
// emptying is all or nothing over the fair's companies; any failure answers "ERRORE_STORIA".
QString StoricizzaManifestazioneAttiva(const QString& CodiceManifestazione, const QString& Modalita);

// Brings an archived fair's data back. "OK" or "ERRORE_ATTIVAZIONE".
// Every new database is built aside and put in place only when all are ready; the live files
// are kept until every replacement has succeeded, and put back when one fails. Refuses while a
// database it would replace is in use, and when a company's archive folder is missing; a folder
// without the company database gives that company empty fair tables from the template.
QString AttivaManifestazioneStoricizzata(const QString& CodiceManifestazione);

// The host paths of the databases that the operation on the fair would replace and that another
// connection holds open; empty when it may start. The fairs window refuses with its own box.
QStringList DatabaseInUsoStoricizzazione(const QString& CodiceManifestazione, const QString& Modalita);
QStringList DatabaseInUsoAttivazione(const QString& CodiceManifestazione);

// What keeps the archived fair from being brought back (a company's archive folder missing, no
// archived terminal database), one line per reason naming the company and the path; empty when
// the activation may start. Checked before the active fair is archived.
QStringList ImpedimentiAttivazione(const QString& CodiceManifestazione);

// The reason of the last archive or re-activation that failed, naming the company and the file;
// empty after one that succeeded.
QString UltimoErrore();

// The same operations with the fair as its number and the answer as a value: the names are the
// texts the forms above answer and take.
enum class Esito { OK, ERRORE_STORIA, ERRORE_ATTIVAZIONE };
enum class ModalitaStoria { ATTIVAZIONE, NUOVAFIERA };
QString Testo(Esito esito);
QString Testo(ModalitaStoria modalita);
Esito StoricizzaManifestazioneAttiva(qint32 manifestazione, ModalitaStoria modalita);
Esito AttivaManifestazioneStoricizzata(qint32 manifestazione);
QStringList DatabaseInUsoStoricizzazione(qint32 manifestazione, ModalitaStoria modalita);
QStringList DatabaseInUsoAttivazione(qint32 manifestazione);
QStringList ImpedimentiAttivazione(qint32 manifestazione);

// Moves a file; true when it was moved. The destination is replaced in one step and only once
// the new content is complete; the origin goes only after that.
bool SpostaFile(const QString& Origine, const QString& Destinazione);

// Replaces a database by its compacted copy; true when it was replaced.
bool CompattaDatabase(const QString& NomeFile);

// Carry-over from the previous fair: the latest fair that starts before the active one.
// IndiceManifPrecedente below 1 means there is none; otherwise the previous fair is found from
// the active fair, whatever position is passed.
void ImportaDaManifestazionePrecedente(int IndiceManifPrecedente);
void ImportaNuoviClientiManifPrecedente();
void ImportaTemiManifPrecedente();

// Tests only: asked before each file copy ("COPIA", the destination), replacement by rename
// ("SPOSTA", the destination), deletion ("ELIMINA", the file) and emptying of a company database
// ("SVUOTA", the database), with host paths; answering true makes that step fail. Asked too before
// each rename ("ALTRODISCO", the destination): true makes it fail as a rename across two disks
// does. An empty function removes it.
using Guasto = std::function<bool(const QString& operazione, const QString& percorso)>;
void ImpostaGuastoPerTest(Guasto guasto);

}  // namespace Modulo_Conf
