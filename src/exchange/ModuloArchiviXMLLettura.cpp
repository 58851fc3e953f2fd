/*
 * Reads one XML exchange file into a document object and turns its companies into plain records
 * for the loaders. The parser fills the document through the section filter, then each company is
 * converted in two phases: look-ups built from the intact sections, then the sections emptied one
 * by one by moving their strings out. The phases can't be swapped, because a moved section has
 * nothing left to index. Failures of the parser and of the surcharge codes both leave as
 * ErroreXML, so a caller handles one kind of error.
 */
#include "exchange/ModuloArchiviXMLLettura.h"

#include "exchange/TracciatiImportXML.h"
#include "exchange/xml/IMPCordalismobile.h"
#include "exchange/xml/XMLParserUtility.h"

#include <QFileInfo>

namespace ModuloArchivi {

using namespace RecordXML;

namespace {

// The document's records are moved, not copied: the document is dropped right after.
template <class R, class T, class F>
Elenco<R> Sposta(ListaXML<T>& lista, F converti) {
    // The caller names the target type R, while T follows from the list. converti gets each record
    // by reference, which is what lets it move the strings out. The list is cleared afterwards so
    // that nobody can read the emptied records.
    Elenco<R> out;
    for (const auto& p : lista) out.push_back(converti(*p));
    lista.clear();
    return out;
}

// The values are matched to the fields of Destinazione by position, so a field added or reordered
// there must be followed here; the compiler need not notice a swap between fields of one type.
Destinazione Converti(CDMDestinazione& d) {
    return {std::move(d.codice), std::move(d.ragioneSociale1), std::move(d.indirizzo1), std::move(d.cap),
            std::move(d.citta),  std::move(d.provincia),       std::move(d.nazione)};
}

// With this many fields the values are assigned by name, so the order of the fields in Cliente
// doesn't matter. A new field has to be added by hand or it stays at its default.
Cliente Converti(CDMClienteFornitore& c) {
    Cliente r;
    r.codice = std::move(c.codice);
    r.ragioneSociale1 = std::move(c.ragioneSociale1);
    r.ragioneSociale2 = std::move(c.ragioneSociale2);
    r.ragioneSociale3 = std::move(c.ragioneSociale3);
    r.indirizzo1 = std::move(c.indirizzo1);
    r.cap = std::move(c.cap);
    r.citta = std::move(c.citta);
    r.provincia = std::move(c.provincia);
    r.nazioneIsoA3 = std::move(c.nazioneIsoA3);
    r.telefono = std::move(c.telefono);
    r.email = std::move(c.email);
    r.pagamento = std::move(c.pagamento);
    r.agente = std::move(c.agente);
    r.zona = std::move(c.zona);
    r.resa = std::move(c.resa);
    r.Spedizioniere = std::move(c.Spedizioniere);
    r.Lingua = std::move(c.Lingua);
    r.CodiceFiscale = std::move(c.CodiceFiscale);
    r.partitaIvaItalia = std::move(c.partitaIvaItalia);
    r.importanza1 = std::move(c.importanza1);
    r.valutazione = std::move(c.valutazione);
    r.area = std::move(c.area);
    r.fax = std::move(c.fax);
    r.divisa = std::move(c.divisa);
    r.bancaAbi = std::move(c.bancaAbi);
    r.bancaCab = std::move(c.bancaCab);
    r.soggettoIva = std::move(c.soggettoIva);
    r.tipoFido = std::move(c.tipoFido);
    r.fido = std::move(c.fido);
    // The destinations are held by value, not through pointers as in the lists Sposta takes, hence
    // the loop and the clearing written out here.
    for (CDMDestinazione& d : c.destinazioniXML) r.destinazioni.push_back(Converti(d));
    c.destinazioniXML.clear();
    return r;
}

// The closing empty braces stand for the colours, which are filled in a second step because they
// are records of their own and need their own conversion.
Articolo Converti(IMPArticolo& a) {
    Articolo r{std::move(a.barcode),   std::move(a.codice),   std::move(a.descrizione1),
               std::move(a.descrizione2), std::move(a.categoriaMerceologica), std::move(a.pesoGR),
               std::move(a.pesoOZ),    std::move(a.altezzaCM), std::move(a.altezzaIN),
               std::move(a.composizione), {}};
    r.colori = Sposta<Colore>(a.coloriXML, [](IMPColore& c) {
        return Colore{std::move(c.barcode), std::move(c.codice), std::move(c.descrizione), std::move(c.variante)};
    });
    return r;
}

// Built like an article: the list's own values by position first, then its prices into the member
// left empty.
Listino Converti(IMPListino& l) {
    Listino r{std::move(l.barcode), std::move(l.descrizione), std::move(l.collezione), std::move(l.area),
              std::move(l.divisa),  std::move(l.UM),          {}};
    r.prezzi = Sposta<Prezzo>(l.prezziXML, [](IMPPrezzo& p) {
        return Prezzo{std::move(p.articolo), std::move(p.variante), std::move(p.valore), std::move(p.maggiorazione),
                      std::move(p.valoreMaggiorazione)};
    });
    return r;
}

}  // namespace

// The argument is used up: a second call on the same company would find its lists empty. The code
// and the list of empty sections are copied, so those two stay readable in the document.
Azienda RecordAzienda(IMPAzienda& az) {
    Azienda a;
    // The look-ups first: they read the sections the loaders' records are moved out of below.
    if (az.SezioneRichiesta(QStringLiteral("NAZIONI")))
        for (const auto& n : az.getNazioniByCodice()) a.nazioni.emplace(n->codice, n->descrizione);
    if (az.SezioneRichiesta(QStringLiteral("MAGGIORAZIONI"))) {
        // The codes are assigned over the whole section at once. If that fails, nothing has been
        // moved yet, and the error is rethrown with its text as the type callers of the import
        // expect.
        try {
            const auto codici = az.getCodiciPerMaggiorazioni();
            // Keyed by each code's first spelling; later spellings find it without regard to case.
            for (const auto& m : az.maggiorazioniXML)
                if (const auto c = codici.Item(m->codice)) a.codiciMaggiorazioni.emplace(m->codice, c->codice);
        } catch (const ErroreCodiciMaggiorazioni& e) {
            throw TracciatiImport::ErroreXML(QString::fromStdString(e.what()));
        }
    }
    a.codice = az.codice;
    a.sezioniVuote = az.sezioniVuote;
    a.parametri = Sposta<Parametro>(az.parametriXML, [](IMPParametro& p) {
        return Parametro{std::move(p.nome), std::move(p.value), std::move(p.descrizione)};
    });
    a.agenti = Sposta<Agente>(az.agentiXML, [](IMPAgente& g) {
        return Agente{std::move(g.codice),   std::move(g.ragioneSociale), std::move(g.indirizzo),
                      std::move(g.cap),      std::move(g.localita),       std::move(g.provincia),
                      std::move(g.nazione),  std::move(g.telefono),       std::move(g.fax)};
    });
    a.rese = Sposta<Resa>(az.reseXML,
                          [](IMPResa& r) { return Resa{std::move(r.codice), std::move(r.descrizione)}; });
    a.pagamenti = Sposta<Pagamento>(az.pagamentiXML, [](IMPPagamento& p) {
        return Pagamento{std::move(p.codice),         std::move(p.descrizione),    std::move(p.descrizioneING),
                         std::move(p.descrizioneTED), std::move(p.descrizioneFRA), std::move(p.descrizioneSPA)};
    });
    a.spedizionieri = Sposta<Spedizioniere>(az.spedizionieriXML, [](IMPSpedizioniere& s) {
        return Spedizioniere{std::move(s.codice), std::move(s.ragioneSociale)};
    });
    a.clienti = Sposta<Cliente>(az.clientiXML, [](CDMClienteFornitore& c) { return Converti(c); });
    a.articoli = Sposta<Articolo>(az.articoliXML, [](IMPArticolo& r) { return Converti(r); });
    // Colours and series share one record type, so one conversion serves both sections.
    auto alfa = [](IMPColoreAlfaNumerico& c) {
        return ColoreAlfaNumerico{std::move(c.barcode), std::move(c.codice), std::move(c.descrizione)};
    };
    a.coloriAlfaNumerici = Sposta<ColoreAlfaNumerico>(az.coloriAlfaNumericiXML, alfa);
    a.serieAlfaNumeriche = Sposta<ColoreAlfaNumerico>(az.serieAlfaNumericheXML, alfa);
    a.variantiCommerciali = Sposta<VarianteCommerciale>(az.varianticommercialiXML, [](IMPVarianteCommerciale& v) {
        return VarianteCommerciale{std::move(v.codice), std::move(v.descrizione)};
    });
    a.maggiorazioni = Sposta<Maggiorazione>(az.maggiorazioniXML, [](IMPMaggiorazione& m) {
        return Maggiorazione{std::move(m.codice), std::move(m.descrizione), std::move(m.rangeFrom),
                             std::move(m.rangeTo)};
    });
    a.listini = Sposta<Listino>(az.listiniXML, [](IMPListino& l) { return Converti(l); });
    a.businessUnits = Sposta<Linea>(az.businessUnitsXML, [](IMPLinea& l) { return Linea{std::move(l.codice)}; });
    return a;
}

// It is all or nothing: an error in any company leaves by exception, and the companies already
// converted are dropped with the vector.
std::vector<Azienda> LeggiAnagraficheXML(const QString& percorso, const QString& filtro) {
    IMPCordalismobile documento;
    // The filter has to be set before parsing, because RecordAzienda later asks the company which
    // sections were requested.
    documento.extractOnly = filtro;
    XMLParserUtility::EsitoXML esito;
    XMLParserUtility::ParseXML(percorso, documento, XMLParserUtility::Limiti::Anagrafiche(), &esito);
    if (!esito.Letto()) {
        // The file by its name: the folder is the import's own temporary one.
        QString testo = QStringLiteral("File %1 non leggibile: %2").arg(QFileInfo(percorso).fileName(), esito.motivo);
        if (esito.riga > 0) testo += QStringLiteral(" (riga %1, colonna %2)").arg(esito.riga).arg(esito.colonna);
        throw TracciatiImport::ErroreXML(testo);
    }
    std::vector<Azienda> aziende;
    aziende.reserve(size_t(documento.AziendeXML.size()));
    // The records take the strings over from the local document, which is destroyed on return.
    for (const auto& az : documento.AziendeXML) aziende.push_back(RecordAzienda(*az));
    return aziende;
}

}  // namespace ModuloArchivi
