#pragma once
// Records of the XML master-data import as the tests build them.

#include "exchange/importazione/RecordXML.h"

#include <initializer_list>

// A price list of the collection and area given, in euro per metre.
inline RecordXML::Listino Ls(const QString& collezione, const QString& area,
                             std::initializer_list<RecordXML::Prezzo> prezzi = {}) {
    RecordXML::Listino l;
    l.barcode = "LB" + collezione + area;
    l.descrizione = "Listino " + collezione;
    l.collezione = collezione;
    l.area = area;
    l.divisa = "EUR";
    l.UM = "MT";
    l.prezzi = RecordXML::Elenco<RecordXML::Prezzo>(prezzi);
    return l;
}
