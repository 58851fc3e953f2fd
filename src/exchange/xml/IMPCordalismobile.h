#pragma once
// The root of a master-data document: the companies of the file, read through the section filter
// that the caller sets before the read (see IMPAzienda). The root element's name plays no part.

#include "exchange/xml/IMPAzienda.h"

class IMPCordalismobile : public XMLParser {
public:
    QString extractOnly;  // set before Parse; passed on to every company
    QString udid;
    QString version;
    ListaXML<IMPAzienda> AziendeXML;  // one per "AZIENDA" element, in document order

    void Parse(const NodoXML* node) override;
};
