#pragma once
// A small installation on the test's drive root: the shared databases in the default data
// folder, companies with lines, fairs with their entries, the active fair and the settings file.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace dao {
class Database;
}

namespace testsupport {

// Windows path of the default data folder's files.
QString Dati(const QString& nome);
// The default data folder's configurazione.mdb.
dao::Database Configurazione();

// configurazione.mdb and terminal.mdb from their templates (current layout).
void PreparaDatabaseCondivisi();
void AggiungiAzienda(const QString& codice, const QString& nome, int tipologia,
                     const std::vector<std::pair<QString, QString>>& linee = {});
// Answers the new fair's number.
int AggiungiFiera(const QString& descrizione, const QString& data, const QString& scadenza = QString(),
                  bool clientiDiversiPerLinea = false);
void AggiungiVoce(int fiera, const QString& azienda, const QString& linea, const QString& collezione);
// -1 for no active fair.
void ImpostaFieraAttiva(int fiera);
// The company's kalmir.mdb from the template.
QString CreaDatabaseAzienda(const QString& codice);
// A key of section GENERAL of the settings file.
void ScriviImpostazione(const QString& chiave, const QString& valore);
QString LeggiImpostazione(const QString& chiave);
// Points Stampante at C:\BLOCCO\STAMPE, a folder that cannot be made: C:\BLOCCO is a file.
void StampeInUnaCartellaNonCreabile();

}  // namespace testsupport
