#pragma once
// The agents of the working company (table Agenti of its database): the zone/agent hierarchy and
// the registration of a new agent or of a change, each in one transaction.

#include "platform/dao/Dao.h"

#include <QString>

namespace ModuloAgenti {

// What the agent card holds; texts as typed.
struct DatiAgente {
    QString agente, nominativo, indirizzo, cap, localita, provincia, nazione, telefono, fax;
    QString linea;  // the chosen line's code, empty for every line
};

// Whether some code of the table, trimmed, holds "@@": zone rows "ZZ@@@", person rows "@@AAA".
bool SegueGerarchia(dao::Database& azienda);

// A zone or person row, which no list of agents shows.
bool RigaDiServizio(const QString& codice);

// The code as stored: trimmed, in upper case.
QString CodiceRegistrato(const QString& codice);

// conto with the line in characters 8 and 9; a shorter conto is padded with blanks to 9 first.
QString ContoConLinea(const QString& conto, const QString& linea);

// Registers a new agent (with its zone and person rows when the table follows the hierarchy) or
// the change of the agent codiceModifica; every row in one transaction, checked before anything
// is written. Answers the refusal in the user's words (nothing written), empty when stored;
// a failed write throws dao::Error and leaves no row.
QString Registra(dao::Database& azienda, const DatiAgente& dati, const QString& codiceModifica = {});

}  // namespace ModuloAgenti
