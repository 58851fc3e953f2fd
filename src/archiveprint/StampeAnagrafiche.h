#pragma once
// The list prints of the archives' master data: the agents of the current company zone by zone,
// the customers created at the fair, and the short customer list with card codes and ledger
// accounts. Each fills the work tables of a work database of its own run and previews its
// template; the run's work database is handed back (empty when none could be made), so its rows
// can be read once the preview has closed.

#include "reports/ModuloReport.h"

#include <QString>

#include <memory>

namespace archiveprint {

using Lavoro = std::unique_ptr<ModuloReport::DatabaseLavoro>;

// "Stampa Lista Agenti": agents of real zones (zone "@@" and the zones' own rows "@@@" left
// out) into TR_agenti, from the consultation copy when there is one; "Agenti.rpt".
Lavoro StampaListaAgenti();
// "Stampa Nuovi Clienti": the customers whose sub-account begins with "n"; "nuoviclienti.rpt".
Lavoro StampaNuoviClienti();
// "Lista Clienti": every other customer whose ledger account has a description, with its card
// code between asterisks and that description; "listaClienti.rpt".
Lavoro StampaListaClientiMinima();


}  // namespace archiveprint
