#pragma once
// What the order window lists and proposes without any control: the stored orders of a fair, and
// the sales areas that fit a customer.

#include <QString>

#include <optional>
#include <vector>

namespace dao {
class Database;
}

namespace ElencoOrdini {

// One stored order offered for a change or a deletion. The key travels with the entry, so a
// series of any length loads its own order.
struct VoceOrdine {
    QString serie;
    int numero = 0;
    bool stampato = false;  // the confirmation was printed (DaStampare holds a value)
    // Series and number run together; a printed order shows "(S)" from the tenth character on.
    QString Testo() const;
};

// The orders of one fair in the database, series ascending, highest number first in a series.
std::vector<VoceOrdine> Ordini(dao::Database& db, int fiera);

// A sales area that fits a customer.
struct AreaCliente {
    QString divisa, um, codice, descrizione;
};

struct AreeDelCliente {
    bool criteri = false;  // the customer has a grouping or a currency
    std::vector<AreaCliente> aree;
};

// The sales areas of the current company fitting the customer of that serial: the customer's
// price-list grouping (area_vend) and currency (div_abi), each when not blank, ordered by
// description. A customer not found fits every area of the company. Nothing when the databases
// cannot be read.
std::optional<AreeDelCliente> AreeCliente(int serialCliente);

}  // namespace ElencoOrdini
