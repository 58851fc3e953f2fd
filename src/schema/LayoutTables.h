#pragma once
// The base layout of each kind of database, table by table: what the template databases held
// before the start-up upgrades added their tables and fields. The upgrades run on top of these
// layouts unchanged, so whatever an upgrade adds, widens or relaxes is left here as the old
// templates had it.

#include "schema/Layout.h"

#include <vector>

namespace schema {

// configurazione.mdb: companies, lines, fairs, participants, ledger accounts, parameters.
const std::vector<TableLayout>& LayoutConfigurazione();

// terminal.mdb: the handheld terminals' tables, the sales areas and the download staging table.
const std::vector<TableLayout>& LayoutTerminal();

// kalmir.mdb of each company: master data and fair orders.
const std::vector<TableLayout>& LayoutKalmir();

// report\workdb.mdb: the permanent work tables of the order confirmation and the customer card.
const std::vector<TableLayout>& LayoutWorkDb();

// the data-warehouse database: the company layout, widened where a record type needs it, and
// the warehouse's own tables.
const std::vector<TableLayout>& LayoutDwh();

}  // namespace schema
