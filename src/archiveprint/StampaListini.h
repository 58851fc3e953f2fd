#pragma once
// The price lists of one sales area of the working company: one row of TR_Listini per article
// priced in each of the area's lists (code, description with weight and height, composition,
// price rows, bar code), previewed with "listini.rpt" or, for the bar-code layout, "listiniBC.rpt".

#include "archiveprint/StampeAnagrafiche.h"

#include <QString>

namespace archiveprint {

// Fills TR_Listini and the title row in the work database at `lavoro`. `lineaScelta` empty:
// every list of the area; else only the lists of the collection the active fair gives the
// company for that line (collection codes compared whole). False, with a message, when a source
// database cannot be read.
bool PreparaListini(const QString& lavoro, const QString& codiceArea, const QString& lineaScelta, bool barcode);

// The whole print: a work database of its own, the rows, the preview.
Lavoro StampaListini(const QString& codiceArea, const QString& lineaScelta, bool barcode);

// A stored weight, height or percentage in number form: its leading number in its shortest form.
QString FormaNumero(const QString& campo);

}  // namespace archiveprint
