#pragma once
// The active fair, the fair archive and the carry-over from the previous fair.

#include <QString>
#include <QtGlobal>

namespace Modulo_Conf {

// Makes codice the active fair (-1: none). True when the row was written.
bool ImpostaManifestazioneAttiva(qint32 codice);

// Archives the company databases of the fair; Modalita "ATTIVAZIONE" archives only,
// "NUOVAFIERA" then empties the fair tables of the same companies. "OK" or "ERRORE_STORIA".
QString StoricizzaManifestazioneAttiva(const QString& CodiceManifestazione, const QString& Modalita);

// Brings an archived fair's data back. "OK" or "ERRORE_ATTIVAZIONE".
QString AttivaManifestazioneStoricizzata(const QString& CodiceManifestazione);

// Moves a file; true when it was moved.
bool SpostaFile(const QString& Origine, const QString& Destinazione);

// Replaces a database by its compacted copy; true when it was replaced.
bool CompattaDatabase(const QString& NomeFile);

// Carry-over from the previous fair.
void ImportaDaManifestazionePrecedente(int IndiceManifPrecedente);
void ImportaNuoviClientiManifPrecedente();
void ImportaTemiManifPrecedente();

}  // namespace Modulo_Conf
