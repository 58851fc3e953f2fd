#pragma once

namespace Funzioni {

// Replaces the rows of the 18 master tables of the current company's database with those of its
// warehouse database, in one transaction that keeps the company's keys and indexes; then
// rebuilds the sales areas. A missing table or a failure leaves the company database whole and
// says why in a box; a good copy shows the seconds it took.
void CopiaArchiviDwhInAzienda();

}  // namespace Funzioni
