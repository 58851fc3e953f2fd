/*
 * Fills articles, price lists and surcharges from their elements: simple children go through a
 * table of names and members, and what the table does not take is tried as a nested list or a
 * range. Nested lists are built by LeggiVoci, which reads an entry's attributes and does not call
 * the entry's Parse. The key of an article, price list or surcharge is not read here: the section
 * reader in IMPAzienda sets it before calling Parse. No Parse calls init, so reading a second
 * element into the same record adds to its colours or prices.
 */
#include "exchange/xml/IMPArticoli.h"

#include "exchange/xml/LetturaCDM.h"
#include "exchange/xml/LetturaXML.h"

using namespace Qt::StringLiterals;
using LetturaXML::LeggiCampo;

namespace {

// One record per entry named `voce`, filled from its attributes.
template <class T>
void LeggiVoci(ListaXML<T>& lista, const NodoXML& elenco, QStringView voce,
               std::initializer_list<LetturaXML::Campo<T>> attributi) {
    for (const auto& f : elenco.childNodes()) {
        // Text, comments and elements of other names between the entries are passed over without
        // an error.
        if (!f->isElemento() || LetturaXML::NomeLocale(*f) != voce) continue;
        auto r = std::make_shared<T>();
        LetturaXML::LeggiAttributi(*r, *f, attributi);
        // Appends to what is there, so two "COLORI" elements with 2 and 3 entries give 5 colours,
        // in document order.
        lista.append(r);
    }
}

}  // namespace

void IMPColore::init() {
    barcode.clear(), codice.clear(), descrizione.clear(), variante.clear();
}

void IMPArticolo::init() {
    // A new text member has to be added to this list as well, or init would leave its old value.
    for (QString* m : {&barcode, &codice, &descrizione1, &descrizione2, &categoriaMerceologica, &pesoGR, &pesoOZ,
                       &altezzaCM, &altezzaIN, &composizione})
        m->clear();
    // Drops the list's share of the records; a colour still held elsewhere through its shared_ptr
    // survives.
    coloriXML = {};
}

void IMPArticolo::Parse(const NodoXML* node) {
    using T = IMPArticolo;
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes()) {
        const QString nome = LetturaXML::Nome(*f);
        // The second half of the condition is reached only when the table did not take the child,
        // so "COLORI" must stay out of the table.
        if (!LeggiCampo<T>(*this, nome, *f,
                           {{u"CODICE", &T::codice},
                            {u"DESCRIZIONE1", &T::descrizione1},
                            {u"DESCRIZIONE2", &T::descrizione2},
                            {u"CATEGORIAMERCEOLOGICA", &T::categoriaMerceologica},
                            {u"PESOGR", &T::pesoGR},
                            {u"PESOOZ", &T::pesoOZ},
                            {u"ALTEZZACM", &T::altezzaCM},
                            {u"ALTEZZAIN", &T::altezzaIN},
                            {u"COMPOSIZIONE", &T::composizione}}) &&
            nome == u"COLORI"_s) {
            using C = IMPColore;
            LeggiVoci<C>(coloriXML, *f, u"COLORE",
                         {{u"BARCODE", &C::barcode},
                          {u"CODICE", &C::codice},
                          {u"DESCRIZIONE", &C::descrizione},
                          {u"VARCOMM", &C::variante}});
        }
        LetturaXML::Eventi();
    }
}

void IMPPrezzo::init() {
    articolo.clear(), variante.clear(), valore.clear(), maggiorazione.clear(), valoreMaggiorazione.clear();
}

void IMPPrezzo::Parse(const NodoXML* node) {
    if (!node) return;
    // Calls Eventi once per child and touches no member; a price has its values from LeggiVoci.
    for (std::size_t i = 0; i < node->childNodes().size(); ++i) LetturaXML::Eventi();
}

void IMPListino::init() {
    for (QString* m : {&barcode, &descrizione, &collezione, &area, &divisa, &UM, &decorrenzaFrom}) m->clear();
    agentiAreeCompetenzaXML = {};
    prezziXML = {};
    // init also switches header-only reading off, so soloTestata has to be set after construction
    // or init, and before Parse.
    soloTestata = false;
}

void IMPListino::Parse(const NodoXML* node) {
    using T = IMPListino;
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes()) {
        const QString nome = LetturaXML::Nome(*f);
        // With soloTestata set, "AGENTI" and "PREZZI" match no branch and are skipped whole, while
        // Eventi still runs for them.
        if (LeggiCampo<T>(*this, nome, *f,
                          {{u"DESCRIZIONE", &T::descrizione},
                           {u"COLLEZIONE", &T::collezione},
                           {u"AREA", &T::area},
                           {u"DIVISA", &T::divisa},
                           {u"UM", &T::UM},
                           {u"DECORRENZAFROM", &T::decorrenzaFrom}})) {
        } else if (nome == u"AGENTI"_s && !soloTestata) {
            LetturaCDM::LeggiAgentiAree(agentiAreeCompetenzaXML, *f);
        } else if (nome == u"PREZZI"_s && !soloTestata) {
            using P = IMPPrezzo;
            LeggiVoci<P>(prezziXML, *f, u"PREZZO",
                         {{u"ARTICOLO", &P::articolo},
                          {u"VARCOMM", &P::variante},
                          {u"VALORE", &P::valore},
                          {u"MAGG", &P::maggiorazione},
                          {u"VALMAGG", &P::valoreMaggiorazione}});
        }
        LetturaXML::Eventi();
    }
}

void IMPMaggiorazione::init() {
    for (QString* m : {&codice, &descrizione, &descrizioneING, &descrizioneTED, &descrizioneFRA, &descrizioneSPA,
                       &rangeFrom, &rangeTo})
        m->clear();
}

void IMPMaggiorazione::Parse(const NodoXML* node) {
    using T = IMPMaggiorazione;
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes()) {
        const QString nome = LetturaXML::Nome(*f);
        if (!LeggiCampo<T>(*this, nome, *f,
                           {{u"DESCRIZIONE", &T::descrizione},
                            {u"DESCRIZIONEING", &T::descrizioneING},
                            {u"DESCRIZIONETED", &T::descrizioneTED},
                            {u"DESCRIZIONEFRA", &T::descrizioneFRA},
                            {u"DESCRIZIONESPA", &T::descrizioneSPA}}) &&
            nome == u"RANGE"_s) {
            // Each bound is stored on its own: a first "RANGE" with FROM 1 and TO 5 followed by
            // one with only TO 9 leaves 1 and 9. The texts are not compared, so a FROM above its
            // TO is kept as it is.
            for (const AttributoXML& a : f->attributes()) {
                const QString n = LetturaXML::NomeLocale(a);
                if (n == u"FROM"_s)
                    rangeFrom = a.nodeValue;
                else if (n == u"TO"_s)
                    rangeTo = a.nodeValue;
            }
        }
        LetturaXML::Eventi();
    }
}
