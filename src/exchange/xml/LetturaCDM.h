#pragma once
// The readers of the customer record that both mobile exchange documents share, with its
// destinations, business units and agents' areas, and of one order line. The records themselves
// are plain data of the archives; these fill them from their elements.

#include "archives/CDMClienteFornitore.h"
#include "archives/CDMOrdineDettaglio.h"
#include "exchange/xml/XMLParser.h"

namespace LetturaCDM {

// Each reads the children of the element (absent: nothing changes), names compared in upper case.
// A customer: its texts, "DESTINAZIONI", "BUSINESSUNITS" and "AGENTI" (appended to what it holds);
// the first agents' area, when there is one, decides agente and zona. "RESA" and "ABBONAMENTO"
// take plain whole numbers only (optional sign, blanks around), written without leading zeros.
void Parse(CDMClienteFornitore& cliente, const NodoXML* node);
void Parse(CDMDestinazione& destinazione, const NodoXML* node);
void Parse(CDMBusinessUnit& businessUnit, const NodoXML* node);
// The line number comes from its element's first attribute, read by the order.
void Parse(CDMOrdineDettaglio& riga, const NodoXML* node);

// The agents' areas of an "AGENTI" element: one entry per child "AGENTE" (any letter case), filled
// from its attributes "CODICE", "AREA", "BUSINESSUNIT".
void LeggiAgentiAree(QList<CDMAgenteAreaCompetenza>& aree, const NodoXML& agenti);

}  // namespace LetturaCDM

// A record of the archives seen as a parser, so it can be handed to XMLParserUtility.
template <class T>
class ParserCDM : public XMLParser {
public:
    explicit ParserCDM(T& record) : record_(record) {}
    void Parse(const NodoXML* node) override { LetturaCDM::Parse(record_, node); }

private:
    T& record_;
};
