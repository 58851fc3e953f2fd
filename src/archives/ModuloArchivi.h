#pragma once
// The sales areas of the working company: the automatic rebuild of table AreeDiVendita of
// terminal.mdb from the price-list headers of the company database.

#include "platform/dao/Dao.h"

#include <QString>

#include <functional>
#include <vector>

namespace ModuloArchivi {

// One company taking part in the active fair with one price list.
struct Partecipante {
    QString azienda;
    QString collezione;
};

// The participants of the active fair, in their order; empty without an active fair.
std::vector<Partecipante> PartecipantiFiera();

// terminal.mdb of the data folder (host path), made from its layout when missing; throws
// dao::Error when it cannot be made.
QString TerminalePronto();

// The schema name under which terminal.mdb is attached to a company database connection.
extern const QString kTerminale;

// Attaches terminal.mdb of the data folder to the company connection (made from its layout when
// missing). Must run outside a transaction: the engine refuses an attach inside one.
void AllegaTerminale(dao::Database& azienda);

// Rebuilds the areas in the transaction the caller holds on the company connection, with
// terminal.mdb attached (AllegaTerminale): the import's data and its areas commit together or not
// at all. Nothing when two or more companies take part. Headers are taken in the order they were
// stored (the import's file order) and a price list named twice is read once. More areas than the
// three digits of Codice hold throw dao::Error before anything is written.
void CreaAreeDiVendita(dao::Database& azienda, const QString& codiceAzienda,
                       const std::vector<Partecipante>& partecipanti);

// The same for the current company and the active fair, in a transaction of its own.
void CreaAreeDiVendita(dao::Database& azienda);

// One order whose stored sales area no longer agrees with AreeDiVendita: the order's area values
// and those of the row the index leads to (one blank each when there is none).
struct ErroreArea {
    QString serie;
    int numero = 0;
    QString area, divisa, um;
    QString nuovaArea, nuovaDivisa, nuovaUM;
};

// The result query of the check, handed to the list window.
extern const QString kQueryErroriAree;

// The orders of every fair held in the company database whose area code, company, description,
// currency or unit (compared trimmed) disagree with the first AreeDiVendita row at or after (code,
// company) in the index PrimaryKey; in the order the headers are stored. Reads only.
std::vector<ErroreArea> ErroriAreeOrdini(dao::Database& azienda, dao::Database& terminale,
                                         const QString& codiceAzienda);

// Replaces the work table TR_Errori of the company database with the rows given, in one
// transaction.
void ScriviErroriAree(dao::Database& azienda, const std::vector<ErroreArea>& errori);

// The check for the current company: with mismatches, TR_Errori is rebuilt and shown through the
// registered list window (the query passed to it); with none, nothing is written or shown. A
// database that cannot be opened is named in a message.
void ControlloCongruitaAreeVendita();

// The window that lists (and prints) a query's rows of a database: heading, host path, query.
using ElencoControlli = std::function<void(const QString& titolo, const QString& database, const QString& query)>;
// A caller may set another; without one the result list of the checks shows (and prints) them.
void RegistraElencoControlli(ElencoControlli elenco);

// The code of the current company's sales area whose grouping (Raggr) and currency equal the
// arguments (a blank argument matches any); the lowest such code, empty when there is none or
// terminal.mdb cannot be read. Both arguments blank: empty, nothing opened.
QString cercaAreaDiVendita(const QString& cliAreaVendita, const QString& cliCodiceDivisa);

// Tests: called in the rebuild once the old rows are deleted, before the new ones are written.
void ImpostaGuastoAreePerTest(std::function<void()> guasto);

}  // namespace ModuloArchivi
