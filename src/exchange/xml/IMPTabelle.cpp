/*
 * Holds the flat records of the master-data sections, each with an init that empties its texts and
 * a Parse that passes LeggiCampi a table pairing element names with members. A member missing from
 * the table is not filled by Parse: for most records that is the key, which the section reader in
 * IMPAzienda has already taken from an attribute. No Parse here calls init, so emptying a record
 * before using it again is up to the caller.
 */
#include "exchange/xml/IMPTabelle.h"

#include "exchange/xml/LetturaXML.h"

using LetturaXML::LeggiCampi;

void IMPParametro::init() {
    nome.clear(), value.clear(), descrizione.clear();
}
void IMPParametro::Parse(const NodoXML* node) {
    using T = IMPParametro;
    // The name is absent because it comes from the item's "ATTRIBUTO" attribute, not from a child.
    LeggiCampi<T>(*this, node, {{u"VALORE", &T::value}, {u"DESCRIZIONE", &T::descrizione}});
}

void IMPAgente::init() {
    // Has to name the same members as the table in Parse, plus the code; a member left out would
    // keep its old text after init.
    for (QString* m : {&codice, &ragioneSociale, &indirizzo, &cap, &localita, &provincia, &nazione, &telefono, &fax})
        m->clear();
}
void IMPAgente::Parse(const NodoXML* node) {
    using T = IMPAgente;
    LeggiCampi<T>(*this, node,
                  {{u"RAGIONESOCIALE", &T::ragioneSociale},
                   {u"INDIRIZZO", &T::indirizzo},
                   {u"CAP", &T::cap},
                   {u"LOCALITA", &T::localita},
                   {u"PROVINCIA", &T::provincia},
                   {u"NAZIONE", &T::nazione},
                   {u"TELEFONO", &T::telefono},
                   {u"FAX", &T::fax}});
}

void IMPResa::init() {
    codice.clear(), descrizione.clear(), abilitazione.clear();
}
void IMPResa::Parse(const NodoXML* node) {
    using T = IMPResa;
    LeggiCampi<T>(*this, node, {{u"DESCRIZIONE", &T::descrizione}, {u"ABILITAZIONE", &T::abilitazione}});
}

void IMPCodiceDescrizione::init() {
    codice.clear(), descrizione.clear();
}
void IMPCodiceDescrizione::Parse(const NodoXML* node) {
    using T = IMPCodiceDescrizione;
    // Reads the description alone, so a "CODICE" child does not replace the code taken from the
    // attribute.
    LeggiCampi<T>(*this, node, {{u"DESCRIZIONE", &T::descrizione}});
}

void IMPNazione::init() {
    codice.clear(), descrizione.clear(), cee.clear();
}
void IMPNazione::Parse(const NodoXML* node) {
    using T = IMPNazione;
    LeggiCampi<T>(*this, node, {{u"DESCRIZIONE", &T::descrizione}, {u"CEE", &T::cee}});
}

void IMPPagamento::init() {
    for (QString* m : {&codice, &descrizione, &descrizioneING, &descrizioneTED, &descrizioneFRA, &descrizioneSPA,
                       &abilitazione})
        m->clear();
}
void IMPPagamento::Parse(const NodoXML* node) {
    using T = IMPPagamento;
    // Each language has its own element and member; nothing here copies the plain description into
    // a translation that is missing.
    LeggiCampi<T>(*this, node,
                  {{u"DESCRIZIONE", &T::descrizione},
                   {u"DESCRIZIONEING", &T::descrizioneING},
                   {u"DESCRIZIONETED", &T::descrizioneTED},
                   {u"DESCRIZIONEFRA", &T::descrizioneFRA},
                   {u"DESCRIZIONESPA", &T::descrizioneSPA},
                   {u"ABILITAZIONE", &T::abilitazione}});
}

void IMPSpedizioniere::init() {
    codice.clear(), ragioneSociale.clear(), abilitazione.clear();
}
void IMPSpedizioniere::Parse(const NodoXML* node) {
    using T = IMPSpedizioniere;
    LeggiCampi<T>(*this, node, {{u"RAGIONESOCIALE", &T::ragioneSociale}, {u"ABILITAZIONE", &T::abilitazione}});
}

void IMPColoreAlfaNumerico::init() {
    barcode.clear(), codice.clear(), descrizione.clear();
}
void IMPColoreAlfaNumerico::Parse(const NodoXML* node) {
    using T = IMPColoreAlfaNumerico;
    // IMPAzienda reads these entries from attributes and does not call this method. When it is
    // called, the code comes from a child element, unlike in the other records here, and the
    // barcode is left alone.
    LeggiCampi<T>(*this, node, {{u"CODICE", &T::codice}, {u"DESCRIZIONE", &T::descrizione}});
}
