#pragma once
// Globals of the customer and article archives.

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class CSearchClient;

// True from the start to the end of an order download run of the order window.
extern bool gScaricoInCorso;
// The customer row the order download is working on, field name (lower case) -> value; empty
// outside a download.
extern QHash<QString, QVariant> gClienteScaricato;
// "SI" while the order window's list prints are open: the customer search then offers every
// company of the fair.
extern QString gListeDaOrdine;
// True when the customer card was last left with "Chiudi".
extern bool gUscitaSenzaRegistrare;
// The customer search shared by the search dialog and its hit list; released after a choice.
extern std::shared_ptr<CSearchClient> gSearchClient;

namespace archivi {

// Puts every global of this folder back to its start value (tests).
void ResetGlobals();

}  // namespace archivi
