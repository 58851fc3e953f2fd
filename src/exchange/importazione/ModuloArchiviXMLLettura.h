#pragma once
// The reader the XML master-data import uses unless a caller sets another: one exchange file read
// into a master-data document through the section filter, its companies turned into the records
// the loaders take.

#include "exchange/importazione/DepositoXML.h"
#include "exchange/importazione/RecordXML.h"

#include <QString>

#include <optional>
#include <vector>

class IMPAzienda;

namespace ModuloArchivi {

// The companies of the file at percorso (a host or Windows path) read with the section filter
// ("CLIENTIFORNITORI,NAZIONI", ...), in document order. A file that is missing, unreadable, empty,
// too large, without "<?", with a DOCTYPE or not well formed raises TracciatiImport::ErroreXML
// naming the file and, where the parser stopped, its line and column; so do surcharges that need
// more one-character codes than there are.
std::vector<RecordXML::Azienda> LeggiAnagraficheXML(const QString& percorso, const QString& filtro);

// The file at percorso (a host or Windows path) read once, as a stream: every record of its first
// company put in the deposit, section by section, as its element ends. The answer holds what the
// checks and look-ups need: the parameters, the price lists' headers without prices, the business
// units, the sections there with nothing in them, the nations and the surcharge codes; nullopt
// for a document without a company. Raises as LeggiAnagraficheXML does.
std::optional<RecordXML::Azienda> LeggiFileXML(const QString& percorso, RecordXML::Deposito& deposito);

// One company of a document as the loaders take it. The records are moved out: the company is
// left with empty values. The nations and the surcharge codes are indexed only when the filter
// read their sections.
RecordXML::Azienda RecordAzienda(IMPAzienda& azienda);

}  // namespace ModuloArchivi
