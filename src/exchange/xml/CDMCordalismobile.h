#pragma once
// The mobile order document that the app uploads: the root with the sending device, its companies,
// their orders with the customer (the archives' CDMClienteFornitore) and the lines (the archives'
// CDMOrdineDettaglio). Read with XMLParserUtility::ParseXMLUtf8; names compared in upper case,
// texts kept as they come, every element that stands for an object appended before it is read.
//
// Use (the server pass):
//     CDMCordalismobile doc;
//     XMLParserUtility::ParseXMLUtf8(path, doc, XMLParserUtility::Limiti::Upload(ini), &esito);
//     for (const CDMAzienda& az : doc.AziendeXML) for (const CDMOrdine& o : az.ordiniXML) ...
// A line whose element's first attribute is not a whole number in -32768..32767 throws
// ErroreConversioneXML, which ends the read; what was read before stays.

#include "archives/CDMClienteFornitore.h"
#include "archives/CDMOrdineDettaglio.h"
#include "exchange/xml/XMLParser.h"

#include <QList>
#include <QString>

// An "ORDINE" element: "CLIENTEFORNITORE" read into cdmCliente (twice: the later texts win, the
// lists grow), "LISTINO", "NOTE", "ATTENZIONEDI", "CONSEGNA" (the note while it is still empty),
// "AGENTE", "DESTINAZIONE", "PREZZI", "NUMEROCOPIE", and a line per "DETTAGLIOORDINE".
class CDMOrdine : public XMLParser {
public:
    QString udid;     // not read: the server copies the root's
    QString version;  // likewise
    // The element's "Progressivo" attribute: with the device, what names the order across
    // documents and within one; empty when the element has none.
    QString progressivo;
    CDMClienteFornitore cdmCliente;
    QString listino;
    QString note;
    QString attenzione;
    QString agente;
    QString Destinazione;
    QList<CDMOrdineDettaglio> dettagliOrdineXML;
    QString stampaConPrezzi;    // "SI" or "NO"
    QString numeroCopieStampa;  // a whole number of copies, as text

    void Parse(const NodoXML* node) override;
};

// An "AZIENDA" element: its first attribute is the company code (set by the root); "USERNAME",
// and an order per "ORDINE".
class CDMAzienda : public XMLParser {
public:
    QString codice;
    QString userId;
    QList<CDMOrdine> ordiniXML;

    void Parse(const NodoXML* node) override;
};

// The document element, whatever its name: "UDID", "VERSION", a company per "AZIENDA".
class CDMCordalismobile : public XMLParser {
public:
    QString udid;
    QString version;
    QList<CDMAzienda> AziendeXML;

    void Parse(const NodoXML* node) override;
};
