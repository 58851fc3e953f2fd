/*
 * Reads a master-data document from the root down: the root creates the companies and hands each
 * the section filter, and a company sends every section that passes it to LeggiSezione, which
 * builds the records. Sections the import loads but that hold no element are noted by name instead
 * of being read. Two lookups are then derived from the filled lists, the one-character surcharge
 * codes and the nations by code. Both work on the lists as they stand when called, so Parse has to
 * come first.
 */
#include "exchange/xml/IMPAzienda.h"

#include "exchange/xml/IMPCordalismobile.h"
#include "exchange/xml/LetturaCDM.h"
#include "exchange/xml/LetturaXML.h"
#include "platform/Vb.h"

using namespace Qt::StringLiterals;

namespace {

// The items named `voce` of a section, each a new record with its attributes, appended, then
// reading its own children when `figli`.
template <class T, class Prima>
void LeggiSezione(ListaXML<T>& lista, const NodoXML& sezione, QStringView voce,
                  std::initializer_list<LetturaXML::Campo<T>> attributi, bool figli, Prima prima) {
    for (const auto& f : sezione.childNodes()) {
        if (!f->isElemento() || LetturaXML::NomeLocale(*f) != voce) continue;
        auto r = std::make_shared<T>();
        // Runs before the attributes and the children are read, so a switch set here, such as
        // soloTestata, is already in force when the record's Parse looks at it.
        prima(*r);
        LetturaXML::LeggiAttributi(*r, *f, attributi);
        // Appended before its children are read: if that reading throws, the record stays in the
        // list with its attributes filled.
        lista.append(r);
        if (figli) {
            // Customers are read by the shared reader in LetturaCDM, the other types by their own
            // Parse. The test is made at compile time, so the branch not chosen is never
            // instantiated for that type.
            if constexpr (std::is_same_v<T, CDMClienteFornitore>)
                LetturaCDM::Parse(*r, f.get());
            else
                r->Parse(f.get());
        }
    }
}

template <class T>
void LeggiSezione(ListaXML<T>& lista, const NodoXML& sezione, QStringView voce,
                  std::initializer_list<LetturaXML::Campo<T>> attributi, bool figli = true) {
    LeggiSezione(lista, sezione, voce, attributi, figli, [](T&) {});
}

template <class T>
void LeggiCodici(ListaXML<T>& lista, const NodoXML& sezione, QStringView voce) {
    LeggiSezione<T>(lista, sezione, voce, {{u"CODICE", &T::codice}});
}

bool SenzaElementi(const NodoXML& nodo) {
    // An element of any name counts as content, even one the section does not know; text and
    // comments do not.
    for (const auto& c : nodo.childNodes())
        if (c->isElemento()) return false;
    return true;
}

}  // namespace

const QStringList& IMPAzienda::SezioniCaricate() {
    static const QStringList sezioni{u"PARAMETRI"_s,     u"SPEDIZIONIERI"_s,      u"PAGAMENTI"_s,
                                     u"RESE"_s,          u"AGENTI"_s,             u"CLIENTIFORNITORI"_s,
                                     u"ARTICOLI"_s,      u"COLORIALFANUMERICI"_s, u"SERIEALFANUMERICHE"_s,
                                     u"VARIANTICOMMERCIALI"_s, u"MAGGIORAZIONI"_s, u"LISTINI"_s};
    return sezioni;
}

bool IMPAzienda::SezioneRichiesta(const QString& sezione) const {
    // The comparison is exact, so `sezione` has to arrive in upper case, as Parse passes it.
    return extractOnly.isEmpty() || extractOnly.contains(sezione, Qt::CaseSensitive);
}

void IMPAzienda::Parse(const NodoXML* node) {
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes()) {
        const QString nome = LetturaXML::Nome(*f);
        const NodoXML& s = *f;
        // The company's own texts are tried before the filter, so extractOnly cannot hide them.
        // The filter in turn comes before the test for empty sections, so an empty section that
        // was not asked for is not reported in sezioniVuote.
        if (LetturaXML::LeggiCampo<IMPAzienda>(*this, nome, s,
                                               {{u"TIMESTAMP", &IMPAzienda::timestamp},
                                                {u"CODICE", &IMPAzienda::codice},
                                                {u"DESCRIZIONE", &IMPAzienda::descrizione}})) {
        } else if (!f->isElemento() || !SezioneRichiesta(nome)) {
        } else if (SezioniCaricate().contains(nome) && SenzaElementi(s)) {
            // A section that is there with nothing in it: the import refuses it by name.
            if (!sezioniVuote.contains(nome)) sezioniVuote << nome;
        } else if (nome == u"PARAMETRI"_s) {
            LeggiSezione<IMPParametro>(parametriXML, s, u"PARAMETRO", {{u"ATTRIBUTO", &IMPParametro::nome}});
        } else if (nome == u"CLIENTIFORNITORI"_s) {
            LeggiSezione<CDMClienteFornitore>(clientiXML, s, u"CLIENTEFORNITORE",
                                              {{u"BARCODE", &CDMClienteFornitore::barcode}});
        } else if (nome == u"AGENTI"_s) {
            LeggiCodici(agentiXML, s, u"AGENTE");
        } else if (nome == u"RESE"_s) {
            LeggiCodici(reseXML, s, u"RESA");
        } else if (nome == u"MASTRI"_s) {
            LeggiCodici(mastriXML, s, u"MASTRO");
        } else if (nome == u"IMPORTANZE"_s) {
            LeggiCodici(importanzeXML, s, u"IMPORTANZA");
        } else if (nome == u"AREEVENDITA"_s) {
            LeggiCodici(areevenditaXML, s, u"AREAVENDITA");
        } else if (nome == u"NAZIONI"_s) {
            // The code is taken without the blanks around it (the record's own reading never touches it).
            const qsizetype gia = nazioniXML.size();
            LeggiCodici(nazioniXML, s, u"NAZIONE");
            // Starts at the first nation this section added. Without the trim, " IT " and "IT"
            // would become two keys in getNazioniByCodice.
            for (qsizetype i = gia; i < nazioniXML.size(); ++i) nazioniXML[i]->codice = vb::Trim(nazioniXML[i]->codice);
        } else if (nome == u"PAGAMENTI"_s) {
            LeggiCodici(pagamentiXML, s, u"PAGAMENTO");
        } else if (nome == u"SPEDIZIONIERI"_s) {
            LeggiCodici(spedizionieriXML, s, u"SPEDIZIONIERE");
        } else if (nome == u"MAGGIORAZIONI"_s) {
            LeggiCodici(maggiorazioniXML, s, u"MAGGIORAZIONE");
        } else if (nome == u"VARIANTICOMMERCIALI"_s) {
            LeggiCodici(varianticommercialiXML, s, u"VARIANTECOMMERCIALE");
        } else if (nome == u"ARTICOLI"_s) {
            LeggiSezione<IMPArticolo>(articoliXML, s, u"ARTICOLO", {{u"BARCODE", &IMPArticolo::barcode}});
        } else if (nome == u"LISTINI"_s) {
            // Worked out once for the section and applied to each of its price lists by the
            // lambda.
            const bool soloTestata = extractOnly.contains(u"TESTATELISTINI"_s, Qt::CaseSensitive);
            LeggiSezione<IMPListino>(listiniXML, s, u"LISTINO", {{u"BARCODE", &IMPListino::barcode}}, true,
                                     [soloTestata](IMPListino& l) {
                                         if (soloTestata) l.soloTestata = true;
                                     });
        } else if (nome == u"BUSINESSUNITS"_s) {
            LeggiCodici(businessUnitsXML, s, u"BUSINESSUNIT");
        } else if (nome == u"COLORIALFANUMERICI"_s || nome == u"SERIEALFANUMERICHE"_s) {
            using C = IMPColoreAlfaNumerico;
            const bool colori = nome == u"COLORIALFANUMERICI"_s;
            // The closing `false` keeps the records' Parse from running: these entries are filled
            // from attributes alone, and their child elements are ignored.
            LeggiSezione<C>(colori ? coloriAlfaNumericiXML : serieAlfaNumericheXML, s,
                            colori ? u"COLOREALFANUMERICO" : u"SERIEALFANUMERICA",
                            {{u"BARCODE", &C::barcode}, {u"CODICE", &C::codice}, {u"DESCRIZIONE", &C::descrizione}},
                            false);
        }
        LetturaXML::Eventi();
    }
}

ListaChiavi<IMPMaggiorazione> IMPAzienda::getCodiciPerMaggiorazioni() const {
    ListaChiavi<IMPMaggiorazione> codici;
    // One below the first candidate, because the loop increments before it tests. It is never
    // reset between surcharges, which is what keeps the assigned characters distinct.
    int n = 90;
    auto rifiutato = [this](QChar candidato) {
        const QString c = QString(candidato).toUpper();
        // Folding case matters because the candidates include a-z but not A-Z: a variant "1A" has
        // to block 'a'. Codes shorter than two characters block nothing.
        for (const auto& v : varianticommercialiXML)
            if (v->codice.size() >= 2 && QString(v->codice[1]).toUpper() == c) return true;
        return false;
    };
    for (const auto& m : maggiorazioniXML) {
        // Checked before a character is drawn, so a repeated surcharge code uses none up.
        if (codici.Contiene(m->codice)) continue;
        QChar scelto;
        do {
            // Each jump lands on a usable value, so one pass through the chain is enough: 126
            // becomes 127 and then 162, 177 becomes 178 and then 180. From 91 to 255 this leaves
            // 126 characters, less those the variants block.
            ++n;
            if (n >= 127 && n <= 161)
                n = 162;
            else if (n == 178 || n == 179)
                n = 180;
            else if (n == 185)
                n = 186;
            else if (n == 187)
                n = 188;
            // Tested after the jumps and before the conversion to a character. The exception
            // abandons the whole table, including the codes already assigned.
            if (n > 255)
                throw ErroreCodiciMaggiorazioni(
                    u"Codici esauriti per la maggiorazione %1: non resta un carattere libero"_s.arg(m->codice));
            scelto = QChar(char16_t(n));
        } while (rifiutato(scelto));
        auto voce = std::make_shared<IMPMaggiorazione>();
        voce->codice = QString(scelto);
        // The key is the surcharge's full code and the value a fresh record, so the records in
        // maggiorazioniXML keep their own codes.
        codici.Add(m->codice, voce);
    }
    return codici;
}

ListaChiavi<IMPNazione> IMPAzienda::getNazioniByCodice() const {
    ListaChiavi<IMPNazione> nazioni;
    for (const auto& n : nazioniXML)
        if (!nazioni.Contiene(n->codice)) nazioni.Add(n->codice, n);
    return nazioni;
}

void IMPCordalismobile::Parse(const NodoXML* node) {
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes()) {
        const QString nome = LetturaXML::Nome(*f);
        if (nome == u"AZIENDA"_s && f->isElemento()) {
            auto az = std::make_shared<IMPAzienda>();
            // The filter has to be in place before Parse, which consults it for each section. The
            // code is also set first, so that a "CODICE" child can still replace it.
            az->extractOnly = extractOnly;
            LetturaXML::PrimoAttributo(*f, az->codice);
            AziendeXML.append(az);
            az->Parse(f.get());
        } else if (nome == u"UDID"_s) {
            udid = LetturaXML::Testo(*f);
        } else if (nome == u"VERSION"_s) {
            version = LetturaXML::Testo(*f);
        }
        LetturaXML::Eventi();
    }
}
