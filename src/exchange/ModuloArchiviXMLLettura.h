#pragma once
// The reader the XML master-data import uses unless a caller sets another: one exchange file read
// into a master-data document through the section filter, its companies turned into the records
// the loaders take.

#include "exchange/RecordXML.h"

#include <QString>

#include <vector>

class IMPAzienda;

namespace ModuloArchivi {

// The companies of the file at percorso (a host or Windows path) read with the section filter
// ("CLIENTIFORNITORI,NAZIONI", ...), in document order. A file that is missing, unreadable, empty,
// too large, without "<?", with a DOCTYPE or not well formed raises TracciatiImport::ErroreXML
// naming the file and, where the parser stopped, its line and column; so do surcharges that need
// more one-character codes than there are.
std::vector<RecordXML::Azienda> LeggiAnagraficheXML(const QString& percorso, const QString& filtro);

// One company of a document as the loaders take it. The records are moved out: the company is
// left with empty values. The nations and the surcharge codes are indexed only when the filter
// read their sections.
RecordXML::Azienda RecordAzienda(IMPAzienda& azienda);

}  // namespace ModuloArchivi
