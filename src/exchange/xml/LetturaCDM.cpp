/*
 * Fills the customer, destination, business-unit and order-line records from their elements. Each
 * Parse walks the children in document order; plain texts go through a table that pairs an
 * upper-cased name with a member, and the rest is handled by name. List sections of a customer
 * append a record, set its key from the item's attribute and hand it to the Parse overload of its
 * type. Agent and zone can come from their own children or from the "AGENTI" section, so the
 * customer reader lets the section win in either order.
 */
#include "exchange/xml/LetturaCDM.h"

#include "exchange/xml/LetturaXML.h"
#include "platform/Vb.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using LetturaXML::Campo;

namespace {

// A plain whole number within 32 bits, written without leading zeros; empty when the text is not
// one, so the member keeps its value.
QString NumeroIntero(const QString& testo) {
    // Digits are 0-9 only and the blanks around them are spaces only: " +007 " gives "7", while
    // "1.5", "12a" and an empty text give an empty result.
    static const QRegularExpression re(uR"(^ *([+-]?)([0-9]+) *$)"_s);
    const auto m = re.match(testo);
    if (!m.hasMatch()) return {};
    bool ok = false;
    // The 64-bit step catches what 32 bits cannot hold: 2147483648 converts but fails the range
    // test, and a much longer run of digits already fails the conversion.
    const qint64 v = (m.captured(1) + m.captured(2)).toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX) return {};
    return QString::number(v);
}

// Appends one record per child element, whatever the element's name, so comments and texts between
// the items make no record. T needs a codice member; leggi fills the rest from the item's
// children.
template <class T, class F>
void LeggiVoci(QList<T>& voci, const NodoXML& contenitore, F leggi) {
    for (const auto& f : contenitore.childNodes()) {
        if (!f->isElemento()) continue;
        T voce{};
        // The attribute's prefix is ignored; if two attributes have this local name, the later one
        // stays.
        for (const AttributoXML& a : f->attributes())
            if (LetturaXML::NomeLocale(a) == u"CODICE"_s) voce.codice = a.nodeValue;
        voci.append(voce);
        // leggi works on the copy held by the list, already keyed; voce itself is not used again.
        leggi(voci.last(), f.get());
    }
}

}  // namespace

namespace LetturaCDM {

// The name test ignores a prefix, unlike the children matched through LetturaXML::Nome.
void LeggiAgentiAree(QList<CDMAgenteAreaCompetenza>& aree, const NodoXML& agenti) {
    for (const auto& f : agenti.childNodes()) {
        if (!f->isElemento() || LetturaXML::NomeLocale(*f) != u"AGENTE"_s) continue;
        CDMAgenteAreaCompetenza voce;
        voce.init();
        for (const AttributoXML& a : f->attributes()) {
            const QString n = LetturaXML::NomeLocale(a);
            if (n == u"CODICE"_s)
                voce.codice = a.nodeValue;
            else if (n == u"AREA"_s)
                voce.area = a.nodeValue;
            else if (n == u"BUSINESSUNIT"_s)
                voce.businessUnit = a.nodeValue;
        }
        // Added even when the element has none of the three attributes; the members then stay as
        // init() left them.
        aree.append(voce);
    }
}

// Repeated children follow the document: "IMPORTANZA" and "IMPORTANZA1" fill the same member, so
// the later of the two stays. Agent and zone are the exception, see below.
void Parse(CDMClienteFornitore& c, const NodoXML* node) {
    using C = CDMClienteFornitore;
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes()) {
        const QString nome = LetturaXML::Nome(*f);
        const bool semplice = LetturaXML::LeggiCampo<C>(
            c, nome, *f,
            {{u"STATUS", &C::Status},
             {u"CODICE", &C::codice},
             {u"MASTRO", &C::mastro},
             {u"TIPO", &C::Tipo},
             {u"RAGIONESOCIALE1", &C::ragioneSociale1},
             {u"RAGIONESOCIALE2", &C::ragioneSociale2},
             {u"RAGIONESOCIALE3", &C::ragioneSociale3},
             {u"INDIRIZZO1", &C::indirizzo1},
             {u"INDIRIZZO2", &C::Indirizzo2},
             {u"CAP", &C::cap},
             {u"CITTA", &C::citta},
             {u"PROVINCIA", &C::provincia},
             {u"NAZIONEISOA3", &C::nazioneIsoA3},
             {u"CODICEFISCALE", &C::CodiceFiscale},
             {u"PARTITAIVAITALIA", &C::partitaIvaItalia},
             {u"PARTITAIVACEESTATO", &C::partitaIvaCeeStato},
             {u"PARTITAIVACEENUMERO", &C::partitaIvaCeeNumero},
             {u"SOGGETTOIVA", &C::soggettoIva},
             {u"PAGAMENTO", &C::pagamento},
             {u"FIDO", &C::fido},
             {u"TIPOFIDO", &C::tipoFido},
             {u"VALUTAZIONE", &C::valutazione},
             {u"TELEFONO", &C::telefono},
             {u"FAX", &C::fax},
             {u"EMAIL", &C::email},
             {u"BANCAABI", &C::bancaAbi},
             {u"BANCACAB", &C::bancaCab},
             {u"BANCAIBAN", &C::bancaIban},
             {u"AREA", &C::area},
             {u"DIVISA", &C::divisa},
             {u"UM", &C::UM},
             {u"LINGUA", &C::Lingua},
             {u"IMPORTANZA", &C::importanza1},
             {u"IMPORTANZA1", &C::importanza1},
             {u"IMPORTANZA2", &C::importanza2},
             {u"CLIENTECOLLEGATO", &C::clienteCollegato},
             {u"CLIENTEOBSOLETO", &C::clienteObsoleto},
             {u"SPEDIZIONIERE", &C::Spedizioniere}});
        // Already stored by the table; the empty branch only keeps the special names from being
        // tried.
        if (semplice) {
        } else if (nome == u"ZONA"_s) {
            // Taken only while the zone is blank, so of several "ZONA" children the first
            // non-blank one stays, and a zone already set by "AGENTI" is not overwritten by a
            // "ZONA" that follows it.
            if (vb::Trim(c.zona).isEmpty()) c.zona = LetturaXML::Testo(*f);
        } else if (nome == u"AGENTE"_s) {
            // Same rule as for the zone.
            if (vb::Trim(c.agente).isEmpty()) c.agente = LetturaXML::Testo(*f);
        } else if (nome == u"RESA"_s || nome == u"ABBONAMENTO"_s) {
            // An empty result means the text is not a whole number; the member then keeps the
            // value it had.
            const QString n = NumeroIntero(LetturaXML::Testo(*f));
            if (!n.isEmpty()) (nome == u"RESA"_s ? c.resa : c.Abbonamento) = n;
        } else if (nome == u"DESTINAZIONI"_s) {
            // The lambda is needed because Parse is overloaded and its bare name could not be
            // deduced as a template argument.
            LeggiVoci(c.destinazioniXML, *f, [](CDMDestinazione& d, const NodoXML* n) { Parse(d, n); });
        } else if (nome == u"BUSINESSUNITS"_s) {
            LeggiVoci(c.businessUnitsXML, *f, [](CDMBusinessUnit& b, const NodoXML* n) { Parse(b, n); });
        } else if (nome == u"AGENTI"_s) {
            // Entries add to those already held, so with two "AGENTI" sections the first entry of
            // the first section still decides below.
            LeggiAgentiAree(c.agentiAreeCompetenzaXML, *f);
            // The first agents' area decides the customer's agent and zone.
            if (!c.agentiAreeCompetenzaXML.isEmpty()) {
                // Assigned without the blank test used above: this replaces an "AGENTE" or "ZONA"
                // read earlier, which makes the section win when it comes last too.
                c.agente = c.agentiAreeCompetenzaXML.first().codice;
                c.zona = c.agentiAreeCompetenzaXML.first().area;
            }
        }
        LetturaXML::Eventi();
    }
}

// The code is not read here: LeggiVoci has set it from the attribute. "NAZIONEISOA3" and "NAZIONE"
// share a member, and the later one in the document stays.
void Parse(CDMDestinazione& d, const NodoXML* node) {
    using D = CDMDestinazione;
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes())
        LetturaXML::LeggiCampo<D>(d, LetturaXML::Nome(*f), *f,
                                  {{u"RAGIONESOCIALE1", &D::ragioneSociale1},
                                   {u"INDIRIZZO1", &D::indirizzo1},
                                   {u"CAP", &D::cap},
                                   {u"CITTA", &D::citta},
                                   {u"PROVINCIA", &D::provincia},
                                   {u"NAZIONEISOA3", &D::nazione},
                                   {u"NAZIONE", &D::nazione},
                                   {u"LOCALITA", &D::localita}});
}

// Reads texts only; the code comes from the attribute, set by LeggiVoci before this call.
void Parse(CDMBusinessUnit& b, const NodoXML* node) {
    using B = CDMBusinessUnit;
    LetturaXML::LeggiCampi<B>(b, node, {{u"AREA", &B::area}, {u"ZONA", &B::zona}, {u"AGENTE", &B::agente}});
}

// Children with a text go through the table; the price list is the one value taken from an
// attribute instead.
void Parse(CDMOrdineDettaglio& r, const NodoXML* node) {
    using R = CDMOrdineDettaglio;
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes()) {
        const QString nome = LetturaXML::Nome(*f);
        if (LetturaXML::LeggiCampo<R>(r, nome, *f,
                                      {{u"BARCODEARTICOLO", &R::serial},
                                       {u"ARTICOLO", &R::articolo},
                                       {u"BARCODECOLORE", &R::serialColore},
                                       {u"BARCODECOLOREALFANUMERICO", &R::serialColoreAlfaNumerico},
                                       {u"COLORE", &R::Colore},
                                       {u"SERIE", &R::Serie},
                                       {u"VARIANTECOMMERCIALE", &R::varianteCommerciale},
                                       {u"UM", &R::UM},
                                       {u"QUANTITA", &R::quantita},
                                       {u"QUANTITA2", &R::quantita2},
                                       {u"PREZZO", &R::prezzo},
                                       {u"NOTA", &R::nota}}))
            continue;
        if (nome == u"LISTINOAPPLICATORIGA"_s) {
            for (const AttributoXML& a : f->attributes())
                if (LetturaXML::NomeLocale(a) == u"BARCODE"_s) {
                    // The first attribute with this local name is used. Without one, listino keeps
                    // its value, and the element's text is not looked at.
                    r.listino = a.nodeValue;
                    break;
                }
        }
    }
}

}  // namespace LetturaCDM
