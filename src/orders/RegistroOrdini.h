#pragma once
// Deletion of the order the order window holds, the customers' order counter of the firms that
// keep one, and the replacement of a stored order by its changed form, for the order window.

#include "orders/Ordine.h"

#include <QString>

#include <functional>

namespace RegistroOrdini {

// How a save waits for a database that another user is writing: it tries again after a pause that
// doubles from pausaMinimaMs up to pausaMassimaMs, until the lock goes or durataMs have passed;
// then it answers bloccato (nothing stored, worth trying again), never a refusal.
struct AttesaBlocco {
    int durataMs = 10000;         // from the first try to the answer "locked"
    int attesaTentativoMs = 250;  // how long each try waits inside the engine for the lock
    int pausaMinimaMs = 50;
    int pausaMassimaMs = 1000;
    std::function<void()> inAttesa;  // called while pausing (the desktop lets its window repaint)
};

// The waits a save uses when the caller names none; tests shorten them.
const AttesaBlocco& AttesaPredefinita();
void ImpostaAttesaPredefinita(const AttesaBlocco& attesa);

// Runs a write on the database file (host path) as a save waits: a lock held by another
// connection is tried again until it goes or the wait ends (answer bloccato); any other error
// answers at once. The write gets a fresh connection at each try and makes its own transaction.
// A stop asked from outside ends the wait at once (answer bloccato).
EsitoOrdine ScriviAttendendo(const QString& percorso, const std::function<void(dao::Database&)>& scrittura,
                             const QString& proc, const AttesaBlocco& attesa = AttesaPredefinita());

// Deletes the order of the active fair, gSerieOrdine and gNumeroOrdine in the current company:
// header, lines and (for the firms that count orders) one off the customer's counter, all or
// nothing, and the confirmation the order was owed as an uploaded order goes with it. A missing
// header shows the error box and deletes nothing. The current series and
// number stay as they are, so a save that follows stores the order again under the same key.
EsitoOrdine CancellaOrdine();

// Adds one to (aggiungi) or takes one from the counter of the customer's clientiSchedati row in
// the company's database; never below 0; a missing row is left alone.
void AggiornaCntOrdiniCliente(const QString& manifestazione, const QString& azienda, const QString& linea,
                              const QString& cliente, bool aggiungi);

// Replaces the stored order of the ordine's key (mode "VAR") by the ordine: the old header and
// lines go, the counter moves from the old customer to the new one, and the order is written
// again, in one transaction, so the stored order is never lost when the save fails. The stored
// result is the same as a deletion followed by a save, except that an ordine without a device id
// (udid, version) keeps the stored order's.
EsitoOrdine SostituisciOrdine(Ordine& ordine);
EsitoOrdine SostituisciOrdine(Ordine& ordine, const AttesaBlocco& attesa);

// Saves a new or changed order and adds one to its customer's counter, in one transaction.
// An order without a number (0) is refused and nothing is stored. A stored order answers the
// series and number it was stored under (a clash in mode "ADD" takes the next number).
EsitoOrdine SalvaOrdine(Ordine& ordine);
EsitoOrdine SalvaOrdine(Ordine& ordine, const AttesaBlocco& attesa);

// Whether the current company counts its customers' orders (GRELDANO, DUVE), and the counter's
// line for the current customer in the active fair.
bool ContaOrdiniCliente();
QString LineaContatore();

}  // namespace RegistroOrdini
