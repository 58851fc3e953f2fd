#pragma once
// The printed marks the server still owes its orders: a confirmation that came out and whose order
// could not be marked printed (the database held past the whole wait, a stop asked), and a
// confirmation whose PDF files are taking their names. Kept in memory and in a small file of the
// data folder ("SRVORVELPRO.segni", written whole), so that neither a held database nor a stop or
// a crash between the print and the mark prints a confirmation twice: each mark is written at the
// next pass (at the latest at the next start), and its order is not printed again. Files that
// never took their names (a crash before) leave their order owed, to be printed.

#include "orders/RegistroOrdini.h"

#include <QString>

#include <functional>

namespace server::SegniStampa {

// Plugs the keeper into the confirmation print (a start of a run); what the last run left is read
// at the first use. `attesa` is how long a mark waits for a held database at the print.
void Avvia(std::function<RegistroOrdini::AttesaBlocco()> attesa);
// Writes the marks kept, each tried once; answers how many are still kept. A mark is logged when
// written and when it fails for a reason it did not fail for before.
int Scrivi();
// True while the order's mark is kept: its confirmation came out, it is not printed again.
bool Tenuto(const QString& database, int fiera, const QString& serie, int numero);
// The file of the marks (host path).
QString File();
// Forgets the marks kept in memory (a test's new run).
void Dimentica();

}  // namespace server::SegniStampa
