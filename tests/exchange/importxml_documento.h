/*
 * Streams company records through a single QXmlStreamWriter into a byte array held in memory.
 * Documento opens the root and, per company, hands the record lists to Sezione, which writes the
 * enclosing tags and calls back a lambda for the content of an item. The lambdas write the key
 * attribute, then pass the remaining fields to Figli as child elements or to Attributi as
 * attributes. The writer is the shared state, and its stack of open elements decides where output
 * lands: attributes must come before children, and a lambda must close what it opens.
 */
#pragma once
// The exchange XML document of one company as the host writes it, so the import can be fed real
// files: every section of the records given, element and attribute names as the reader takes them.
// Empty values are left out (the reader gives them back empty). The nations are written under
// their codes; the surcharge codes are the reader's to choose, so they are not written.

#include "exchange/importazione/RecordXML.h"

#include <QByteArray>
#include <QXmlStreamWriter>

#include <initializer_list>
#include <utility>

namespace importxml {

using Valori = std::initializer_list<std::pair<const char*, QString>>;

// Writes the pairs in the order listed, so the caller's list fixes the element order. The list
// lives only for the duration of the call and must not be kept.
inline void Figli(QXmlStreamWriter& w, Valori valori) {
    for (const auto& [nome, valore] : valori)
        if (!valore.isEmpty()) w.writeTextElement(QString::fromLatin1(nome), valore);
}

// Must run straight after a start or empty element, since QXmlStreamWriter takes attributes only
// while that tag is still open. If all the values are empty the element stays bare.
inline void Attributi(QXmlStreamWriter& w, Valori valori) {
    for (const auto& [nome, valore] : valori)
        if (!valore.isEmpty()) w.writeAttribute(QString::fromLatin1(nome), valore);
}

// The section's items, each opened with its key attribute and filled by `corpo`.
template <class T, class F>
void Sezione(QXmlStreamWriter& w, const char* sezione, const char* voce, const RecordXML::Elenco<T>& elenco,
             F corpo) {
    // An empty list leaves out the enclosing element too, so the document shows no section at all
    // rather than an empty one.
    if (elenco.empty()) return;
    w.writeStartElement(QString::fromLatin1(sezione));
    for (const T& r : elenco) {
        w.writeStartElement(QString::fromLatin1(voce));
        // A return inside the callback leaves just the callback; the item is still closed below.
        // That end call closes the innermost open element, so one left open by the callback would
        // be closed in place of the item.
        corpo(r);
        w.writeEndElement();
    }
    w.writeEndElement();
}

// An empty vector still gives a well-formed document: the root with its VERSION and no AZIENDA.
inline QByteArray Documento(const std::vector<RecordXML::Azienda>& aziende) {
    using namespace RecordXML;
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement("CORDALISMOBILE");
    w.writeTextElement("VERSION", "1");
    for (const RecordXML::Azienda& a : aziende) {
        w.writeStartElement("AZIENDA");
        // A record whose codice was never set becomes company 01, so a caller can fill just the
        // lists it needs.
        w.writeAttribute("CODICE", a.codice.isEmpty() ? QStringLiteral("01") : a.codice);
        Sezione<Parametro>(w, "PARAMETRI", "PARAMETRO", a.parametri, [&](const Parametro& p) {
            // The key goes through writeAttribute and not Attributi, so an empty name is still
            // written, as an empty attribute.
            w.writeAttribute("ATTRIBUTO", p.nome);
            Figli(w, {{"VALORE", p.value}, {"DESCRIZIONE", p.descrizione}});
        });
        Sezione<Agente>(w, "AGENTI", "AGENTE", a.agenti, [&](const Agente& g) {
            w.writeAttribute("CODICE", g.codice);
            Figli(w, {{"RAGIONESOCIALE", g.ragioneSociale},
                      {"INDIRIZZO", g.indirizzo},
                      {"CAP", g.cap},
                      {"LOCALITA", g.localita},
                      {"PROVINCIA", g.provincia},
                      {"NAZIONE", g.nazione},
                      {"TELEFONO", g.telefono},
                      {"FAX", g.fax}});
        });
        Sezione<Resa>(w, "RESE", "RESA", a.rese, [&](const Resa& r) {
            w.writeAttribute("CODICE", r.codice);
            Figli(w, {{"DESCRIZIONE", r.descrizione}});
        });
        Sezione<Pagamento>(w, "PAGAMENTI", "PAGAMENTO", a.pagamenti, [&](const Pagamento& p) {
            w.writeAttribute("CODICE", p.codice);
            Figli(w, {{"DESCRIZIONE", p.descrizione},
                      {"DESCRIZIONEING", p.descrizioneING},
                      {"DESCRIZIONETED", p.descrizioneTED},
                      {"DESCRIZIONEFRA", p.descrizioneFRA},
                      {"DESCRIZIONESPA", p.descrizioneSPA}});
        });
        Sezione<Spedizioniere>(w, "SPEDIZIONIERI", "SPEDIZIONIERE", a.spedizionieri, [&](const Spedizioniere& s) {
            w.writeAttribute("CODICE", s.codice);
            Figli(w, {{"RAGIONESOCIALE", s.ragioneSociale}});
        });
        // The entries unpack as a code and a description, so the steps of Sezione are repeated
        // here by hand, the skip of an empty list included.
        if (!a.nazioni.empty()) {
            w.writeStartElement("NAZIONI");
            for (const auto& [codice, descrizione] : a.nazioni) {
                w.writeStartElement("NAZIONE");
                w.writeAttribute("CODICE", codice);
                Figli(w, {{"DESCRIZIONE", descrizione}});
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        Sezione<Cliente>(w, "CLIENTIFORNITORI", "CLIENTEFORNITORE", a.clienti, [&](const Cliente& c) {
            // BARCODE and CODICE carry the same codice. With an empty one the attribute stays,
            // empty, while Figli drops the child element.
            w.writeAttribute("BARCODE", c.codice);
            Figli(w, {{"CODICE", c.codice},
                      {"RAGIONESOCIALE1", c.ragioneSociale1},
                      {"RAGIONESOCIALE2", c.ragioneSociale2},
                      {"RAGIONESOCIALE3", c.ragioneSociale3},
                      {"INDIRIZZO1", c.indirizzo1},
                      {"CAP", c.cap},
                      {"CITTA", c.citta},
                      {"PROVINCIA", c.provincia},
                      {"NAZIONEISOA3", c.nazioneIsoA3},
                      {"TELEFONO", c.telefono},
                      {"EMAIL", c.email},
                      {"PAGAMENTO", c.pagamento},
                      {"AGENTE", c.agente},
                      {"ZONA", c.zona},
                      {"RESA", c.resa},
                      {"SPEDIZIONIERE", c.Spedizioniere},
                      {"LINGUA", c.Lingua},
                      {"CODICEFISCALE", c.CodiceFiscale},
                      {"PARTITAIVAITALIA", c.partitaIvaItalia},
                      {"IMPORTANZA1", c.importanza1},
                      {"VALUTAZIONE", c.valutazione},
                      {"AREA", c.area},
                      {"FAX", c.fax},
                      {"DIVISA", c.divisa},
                      {"BANCAABI", c.bancaAbi},
                      {"BANCACAB", c.bancaCab},
                      {"SOGGETTOIVA", c.soggettoIva},
                      {"TIPOFIDO", c.tipoFido},
                      {"FIDO", c.fido}});
            // Leaves this lambda only; Sezione then closes the customer. Destinations are nested
            // inside their customer, after its plain fields.
            if (c.destinazioni.empty()) return;
            w.writeStartElement("DESTINAZIONI");
            for (const Destinazione& d : c.destinazioni) {
                w.writeStartElement("DESTINAZIONE");
                w.writeAttribute("CODICE", d.codice);
                Figli(w, {{"RAGIONESOCIALE1", d.ragioneSociale1},
                          {"INDIRIZZO1", d.indirizzo1},
                          {"CAP", d.cap},
                          {"CITTA", d.citta},
                          {"PROVINCIA", d.provincia},
                          {"NAZIONE", d.nazione}});
                w.writeEndElement();
            }
            w.writeEndElement();
        });
        Sezione<Articolo>(w, "ARTICOLI", "ARTICOLO", a.articoli, [&](const Articolo& r) {
            w.writeAttribute("BARCODE", r.barcode);
            Figli(w, {{"CODICE", r.codice},
                      {"DESCRIZIONE1", r.descrizione1},
                      {"DESCRIZIONE2", r.descrizione2},
                      {"CATEGORIAMERCEOLOGICA", r.categoriaMerceologica},
                      {"PESOGR", r.pesoGR},
                      {"PESOOZ", r.pesoOZ},
                      {"ALTEZZACM", r.altezzaCM},
                      {"ALTEZZAIN", r.altezzaIN},
                      {"COMPOSIZIONE", r.composizione}});
            if (r.colori.empty()) return;
            w.writeStartElement("COLORI");
            for (const Colore& c : r.colori) {
                // writeEmptyElement closes itself, and attributes may still be added until the
                // next element is written. An end call here would close COLORI instead.
                w.writeEmptyElement("COLORE");
                Attributi(w, {{"BARCODE", c.barcode},
                              {"CODICE", c.codice},
                              {"DESCRIZIONE", c.descrizione},
                              {"VARCOMM", c.variante}});
            }
            w.writeEndElement();
        });
        // Used for both alphanumeric sections, which hold the same record type. The key passes
        // through Attributi here, so an empty barcode leaves no attribute, unlike the keys of the
        // other sections.
        auto alfa = [&](const ColoreAlfaNumerico& c) {
            Attributi(w, {{"BARCODE", c.barcode}, {"CODICE", c.codice}, {"DESCRIZIONE", c.descrizione}});
        };
        Sezione<ColoreAlfaNumerico>(w, "COLORIALFANUMERICI", "COLOREALFANUMERICO", a.coloriAlfaNumerici, alfa);
        Sezione<ColoreAlfaNumerico>(w, "SERIEALFANUMERICHE", "SERIEALFANUMERICA", a.serieAlfaNumeriche, alfa);
        Sezione<VarianteCommerciale>(w, "VARIANTICOMMERCIALI", "VARIANTECOMMERCIALE", a.variantiCommerciali,
                                     [&](const VarianteCommerciale& v) {
                                         w.writeAttribute("CODICE", v.codice);
                                         Figli(w, {{"DESCRIZIONE", v.descrizione}});
                                     });
        Sezione<Maggiorazione>(w, "MAGGIORAZIONI", "MAGGIORAZIONE", a.maggiorazioni, [&](const Maggiorazione& m) {
            w.writeAttribute("CODICE", m.codice);
            Figli(w, {{"DESCRIZIONE", m.descrizione}});
            // One bound is enough for a RANGE: with rangeFrom A and rangeTo empty, the element
            // carries FROM alone.
            if (m.rangeFrom.isEmpty() && m.rangeTo.isEmpty()) return;
            w.writeEmptyElement("RANGE");
            Attributi(w, {{"FROM", m.rangeFrom}, {"TO", m.rangeTo}});
        });
        Sezione<Listino>(w, "LISTINI", "LISTINO", a.listini, [&](const Listino& l) {
            w.writeAttribute("BARCODE", l.barcode);
            Figli(w, {{"DESCRIZIONE", l.descrizione},
                      {"COLLEZIONE", l.collezione},
                      {"AREA", l.area},
                      {"DIVISA", l.divisa},
                      {"UM", l.UM}});
            if (l.prezzi.empty()) return;
            w.writeStartElement("PREZZI");
            for (const Prezzo& p : l.prezzi) {
                w.writeEmptyElement("PREZZO");
                // A price for article ART1, variant 1A, value 20 and no surcharge comes out with
                // three attributes, ARTICOLO, VARCOMM and VALORE.
                Attributi(w, {{"ARTICOLO", p.articolo},
                              {"VARCOMM", p.variante},
                              {"VALORE", p.valore},
                              {"MAGG", p.maggiorazione},
                              {"VALMAGG", p.valoreMaggiorazione}});
            }
            w.writeEndElement();
        });
        Sezione<Linea>(w, "BUSINESSUNITS", "BUSINESSUNIT", a.businessUnits,
                       [&](const Linea& l) { w.writeAttribute("CODICE", l.codice); });
        w.writeEndElement();
    }
    w.writeEndElement();
    // Ends the document; nothing may be written after it, and out is complete once it has run.
    w.writeEndDocument();
    return out;
}

// Copies the record into a vector of one. Naming the vector type selects the overload above.
inline QByteArray Documento(const RecordXML::Azienda& a) {
    return Documento(std::vector<RecordXML::Azienda>{a});
}

}  // namespace importxml
