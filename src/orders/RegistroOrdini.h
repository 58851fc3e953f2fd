#pragma once
// Deletion of the order the order window holds, the customers' order counter of the firms that
// keep one, and the replacement of a stored order by its changed form, for the order window.

#include "orders/Ordine.h"

#include <QString>

namespace RegistroOrdini {

// Deletes the order of the active fair, gSerieOrdine and gNumeroOrdine in the current company:
// header, lines and (for the firms that count orders) one off the customer's counter, all or
// nothing. A missing header shows the error box and deletes nothing. The current series and
// number stay as they are, so a save that follows stores the order again under the same key.
EsitoOrdine CancellaOrdine();

// Adds one to (aggiungi) or takes one from the counter of the customer's clientiSchedati row in
// the company's database; never below 0; a missing row is left alone.
void AggiornaCntOrdiniCliente(const QString& manifestazione, const QString& azienda, const QString& linea,
                              const QString& cliente, bool aggiungi);

// Replaces the stored order of the ordine's key (mode "VAR") by the ordine: the old header and
// lines go, the counter moves from the old customer to the new one, and the order is written
// again, in one transaction, so the stored order is never lost when the save fails. The stored
// result is the same as a deletion followed by a save.
EsitoOrdine SostituisciOrdine(Ordine& ordine);

// Saves a new or changed order and adds one to its customer's counter, in one transaction.
EsitoOrdine SalvaOrdine(Ordine& ordine);

// Whether the current company counts its customers' orders (GRELDANO, DUVE), and the counter's
// line for the current customer in the active fair.
bool ContaOrdiniCliente();
QString LineaContatore();

}  // namespace RegistroOrdini
