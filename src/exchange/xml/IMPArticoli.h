#pragma once
// The records of a master-data document that carry nested lists: articles with their colours,
// price lists with their agents' areas and prices, surcharges with their range. Values are the
// document's texts, untrimmed and unconverted (prices with a comma or a point arrive as written);
// the loaders convert them. Nested entries are filled from their attributes only (names compared
// in upper case, without prefix); an entry with no attribute it knows still adds an empty record.

#include "archives/CDMAgenteAreaCompetenza.h"
#include "exchange/xml/XMLParser.h"

#include <QList>
#include <QString>

#include <memory>

// The ordered lists of a document: no keys, document order, repeats kept. A loader takes records
// from the front and removes them; a record it holds outlives the list.
template <class T>
using ListaXML = QList<std::shared_ptr<T>>;

// An entry of "COLORI": attributes "BARCODE", "CODICE", "DESCRIZIONE", "VARCOMM" -> variante.
class IMPColore : public XMLParser {
public:
    IMPColore() { init(); }
    QString barcode, codice, descrizione, variante;
    void init();
    void Parse(const NodoXML*) override {}  // entries are never read on their own
};

// "ARTICOLI"/"ARTICOLO": key attribute "BARCODE"; children "CODICE", "DESCRIZIONE1",
// "DESCRIZIONE2", "CATEGORIAMERCEOLOGICA", "PESOGR", "PESOOZ", "ALTEZZACM", "ALTEZZAIN",
// "COMPOSIZIONE"; every "COLORI" adds its "COLORE" entries to coloriXML.
class IMPArticolo : public XMLParser {
public:
    IMPArticolo() { init(); }
    QString barcode, codice, descrizione1, descrizione2, categoriaMerceologica, pesoGR, pesoOZ, altezzaCM, altezzaIN,
        composizione;
    ListaXML<IMPColore> coloriXML;
    void init();
    void Parse(const NodoXML* node) override;
};

// An entry of "PREZZI": attributes "ARTICOLO", "VARCOMM" -> variante, "VALORE", "MAGG" ->
// maggiorazione, "VALMAGG" -> valoreMaggiorazione.
class IMPPrezzo : public XMLParser {
public:
    IMPPrezzo() { init(); }
    QString articolo, variante, valore, maggiorazione, valoreMaggiorazione;
    void init();
    void Parse(const NodoXML* node) override;  // walks the children, stores nothing
};

// "LISTINI"/"LISTINO": key attribute "BARCODE"; children "DESCRIZIONE", "COLLEZIONE", "AREA",
// "DIVISA", "UM", "DECORRENZAFROM"; "AGENTI" ("AGENTE" entries, any letter case) and "PREZZI"
// ("PREZZO" entries) only while soloTestata is false. The section reader sets soloTestata when
// the pass asks for "TESTATELISTINI".
class IMPListino : public XMLParser {
public:
    IMPListino() { init(); }
    QString barcode, descrizione, collezione, area, divisa, UM, decorrenzaFrom;
    QList<CDMAgenteAreaCompetenza> agentiAreeCompetenzaXML;
    ListaXML<IMPPrezzo> prezziXML;
    bool soloTestata = false;
    void init();
    void Parse(const NodoXML* node) override;
};

// "MAGGIORAZIONI"/"MAGGIORAZIONE": key attribute "CODICE"; children "DESCRIZIONE",
// "DESCRIZIONEING", "DESCRIZIONETED", "DESCRIZIONEFRA", "DESCRIZIONESPA"; a "RANGE" child's
// attributes "FROM" -> rangeFrom and "TO" -> rangeTo (a later RANGE overwrites only what it
// carries). In the surcharge codes of IMPAzienda::getCodiciPerMaggiorazioni, codice holds the
// one-character code.
class IMPMaggiorazione : public XMLParser {
public:
    IMPMaggiorazione() { init(); }
    QString codice, descrizione, descrizioneING, descrizioneTED, descrizioneFRA, descrizioneSPA, rangeFrom, rangeTo;
    void init();
    void Parse(const NodoXML* node) override;
};
