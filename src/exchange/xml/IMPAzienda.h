#pragma once
// One company of a master-data document: its texts and one list per section, read section by
// section through the filter extractOnly.
//
// Use (the XML import):
//     IMPCordalismobile doc;
//     doc.extractOnly = u"PARAMETRI,SPEDIZIONIERI,PAGAMENTI,RESE,AGENTI"_s;
//     XMLParserUtility::ParseXML(path, doc, XMLParserUtility::Limiti::Anagrafiche(), &esito);
//     if (!doc.AziendeXML.isEmpty()) { IMPAzienda& az = *doc.AziendeXML.first(); ... }
// The loaders take records from the front of a list and remove them as they store them.
//
// Section filter: a section N is read when extractOnly is empty or holds N as a substring, letter
// case compared exactly (the commas mean nothing; "TESTATELISTINI" also selects "LISTINI", whose
// price lists then come with soloTestata set and without agents or prices). Section and company
// element names are matched in any letter case but without a prefix; items and attributes by their
// local names in any letter case. "GIACENZE" and any name the tables do not hold leave no trace.

#include "archives/CDMClienteFornitore.h"
#include "exchange/xml/IMPArticoli.h"
#include "exchange/xml/IMPTabelle.h"
#include "model/ListaChiavi.h"

#include <QStringList>

#include <stdexcept>
#include <type_traits>

// The surcharges of a document need more one-character codes than there are.
class ErroreCodiciMaggiorazioni : public std::runtime_error {
public:
    explicit ErroreCodiciMaggiorazioni(const QString& testo) : std::runtime_error(testo.toStdString()) {}
};

class IMPAzienda : public XMLParser {
public:
    QString timestamp;
    QString codice;  // the company element's first attribute; a "CODICE" child replaces it
    QString descrizione;
    QString userId;  // not filled by the reader
    ListaXML<IMPParametro> parametriXML;                    // "PARAMETRI"
    ListaXML<IMPAgente> agentiXML;                          // "AGENTI"
    ListaXML<CDMClienteFornitore> clientiXML;               // "CLIENTIFORNITORI", barcode from "BARCODE"
    ListaXML<IMPResa> reseXML;                              // "RESE"
    ListaXML<IMPMastro> mastriXML;                          // "MASTRI"
    ListaXML<IMPImportanza> importanzeXML;                  // "IMPORTANZE"
    ListaXML<IMPAreaVendita> areevenditaXML;                // "AREEVENDITA"
    ListaXML<IMPNazione> nazioniXML;                        // "NAZIONI"
    ListaXML<IMPPagamento> pagamentiXML;                    // "PAGAMENTI"
    ListaXML<IMPSpedizioniere> spedizionieriXML;            // "SPEDIZIONIERI"
    ListaXML<IMPMaggiorazione> maggiorazioniXML;            // "MAGGIORAZIONI"
    ListaXML<IMPVarianteCommerciale> varianticommercialiXML;  // "VARIANTICOMMERCIALI"
    ListaXML<IMPArticolo> articoliXML;                      // "ARTICOLI"
    ListaXML<IMPListino> listiniXML;                        // "LISTINI"
    ListaXML<IMPLinea> businessUnitsXML;                    // "BUSINESSUNITS"
    QString extractOnly;                                    // copied from the root before reading
    ListaXML<IMPColoreAlfaNumerico> coloriAlfaNumericiXML;  // "COLORIALFANUMERICI"
    ListaXML<IMPColoreAlfaNumerico> serieAlfaNumericheXML;  // "SERIEALFANUMERICHE"

    // The one-character code of every distinct surcharge code of maggiorazioniXML (keys without
    // regard to case, first occurrence kept): characters from code 91 up, skipping 127-161, 178,
    // 179, 185 and 187, and any that is the second character (case aside) of a commercial
    // variant's code. Each entry is a new record whose codice is that character. Call it before
    // the loaders empty the two lists. Throws ErroreCodiciMaggiorazioni, naming the surcharge, when
    // the characters run out.
    ListaChiavi<IMPMaggiorazione> getCodiciPerMaggiorazioni() const;
    // The nations of nazioniXML under their codes (case aside); the first of a repeated code.
    ListaChiavi<IMPNazione> getNazioniByCodice() const;

    // Appends to what the lists already hold.
    void Parse(const NodoXML* node) override;

    // Whether the filter lets the section named `sezione` be read.
    bool SezioneRichiesta(const QString& sezione) const;

    // The sections whose records the import loads into tables.
    static const QStringList& SezioniCaricate();
    // Those of them that the document holds with no element inside, in document order.
    QStringList sezioniVuote;
};
