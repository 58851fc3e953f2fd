#pragma once
// The records of the code-table sections of a master-data document. Every member is the text of
// the document, untrimmed and unconverted. The section reader (IMPAzienda) creates a record, sets
// its key member from the item's attribute, appends it to its section and calls Parse, which reads
// the item's child elements only: names compared in upper case, exactly as written (a prefixed
// child fills nothing), a later child replacing an earlier one.

#include "exchange/xml/XMLParser.h"

#include <QString>

// Section "PARAMETRI", item "PARAMETRO": key attribute "ATTRIBUTO" -> nome; children "VALORE",
// "DESCRIZIONE".
class IMPParametro : public XMLParser {
public:
    IMPParametro() { init(); }
    QString nome, value, descrizione;
    void init();
    void Parse(const NodoXML* node) override;
};

// "AGENTI"/"AGENTE": key "CODICE"; children "RAGIONESOCIALE", "INDIRIZZO", "CAP", "LOCALITA",
// "PROVINCIA", "NAZIONE", "TELEFONO", "FAX".
class IMPAgente : public XMLParser {
public:
    IMPAgente() { init(); }
    QString codice, ragioneSociale, indirizzo, cap, localita, provincia, nazione, telefono, fax;
    void init();
    void Parse(const NodoXML* node) override;
};

// "RESE"/"RESA": key "CODICE"; children "DESCRIZIONE", "ABILITAZIONE".
class IMPResa : public XMLParser {
public:
    IMPResa() { init(); }
    QString codice, descrizione, abilitazione;
    void init();
    void Parse(const NodoXML* node) override;
};

// A record of a code and its description: ledger accounts ("MASTRI"/"MASTRO"), importance classes
// ("IMPORTANZE"/"IMPORTANZA"), sales areas ("AREEVENDITA"/"AREAVENDITA"), commercial variants
// ("VARIANTICOMMERCIALI"/"VARIANTECOMMERCIALE"), business units ("BUSINESSUNITS"/"BUSINESSUNIT").
// Key "CODICE"; child "DESCRIZIONE".
class IMPCodiceDescrizione : public XMLParser {
public:
    IMPCodiceDescrizione() { init(); }
    QString codice, descrizione;
    void init();
    void Parse(const NodoXML* node) override;
};
class IMPMastro : public IMPCodiceDescrizione {};
class IMPImportanza : public IMPCodiceDescrizione {};
class IMPAreaVendita : public IMPCodiceDescrizione {};
class IMPVarianteCommerciale : public IMPCodiceDescrizione {};
class IMPLinea : public IMPCodiceDescrizione {};

// "NAZIONI"/"NAZIONE": key "CODICE" with the blanks around it removed; children "DESCRIZIONE",
// "CEE".
class IMPNazione : public XMLParser {
public:
    IMPNazione() { init(); }
    QString codice, descrizione, cee;
    void init();
    void Parse(const NodoXML* node) override;
};

// "PAGAMENTI"/"PAGAMENTO": key "CODICE"; children "DESCRIZIONE", "DESCRIZIONEING", "DESCRIZIONETED",
// "DESCRIZIONEFRA", "DESCRIZIONESPA", "ABILITAZIONE".
class IMPPagamento : public XMLParser {
public:
    IMPPagamento() { init(); }
    QString codice, descrizione, descrizioneING, descrizioneTED, descrizioneFRA, descrizioneSPA, abilitazione;
    void init();
    void Parse(const NodoXML* node) override;
};

// "SPEDIZIONIERI"/"SPEDIZIONIERE": key "CODICE"; children "RAGIONESOCIALE", "ABILITAZIONE".
class IMPSpedizioniere : public XMLParser {
public:
    IMPSpedizioniere() { init(); }
    QString codice, ragioneSociale, abilitazione;
    void init();
    void Parse(const NodoXML* node) override;
};

// An alphanumeric colour ("COLORIALFANUMERICI"/"COLOREALFANUMERICO") or series
// ("SERIEALFANUMERICHE"/"SERIEALFANUMERICA"): the section reader fills all three members from the
// item's attributes "BARCODE", "CODICE", "DESCRIZIONE" and does not call Parse; Parse reads the
// children "CODICE" and "DESCRIZIONE".
class IMPColoreAlfaNumerico : public XMLParser {
public:
    IMPColoreAlfaNumerico() { init(); }
    QString barcode, codice, descrizione;
    void init();
    void Parse(const NodoXML* node) override;
};
