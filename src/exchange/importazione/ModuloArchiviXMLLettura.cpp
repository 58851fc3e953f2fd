/*
 * Turns the XML files of the master-data import into plain records, by two routes that share one
 * conversion. The streaming route takes the elements as the parser meets them, wraps each record
 * of the first company in a small document of its own, converts it and hands it to the deposit at
 * once. The other route builds a filtered document and converts its companies one after another.
 * Both pass through RecordAzienda, which empties the company it is given, so look-ups have to be
 * made before their sections are moved. The streaming route sets the look-up sections aside and
 * indexes them once, after the last element.
 */
#include "exchange/importazione/ModuloArchiviXMLLettura.h"

#include "exchange/importazione/TracciatiImportXML.h"
#include "exchange/xml/IMPCordalismobile.h"
#include "exchange/xml/LetturaXML.h"
#include "exchange/xml/XMLParserUtility.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace ModuloArchivi {

using namespace RecordXML;

namespace {

// The document's records are moved, not copied: the document is dropped right after.
template <class R, class T, class F>
Elenco<R> Sposta(ListaXML<T>& lista, F converti) {
    Elenco<R> out;
    for (const auto& p : lista) out.push_back(converti(*p));
    // The elements have been emptied by the conversion; clearing the list keeps later code from
    // taking them for records with blank fields.
    lista.clear();
    return out;
}

// Filled by position: the order must follow the fields of Destinazione. They are all QString, so
// two swapped values would still compile and end up in the wrong columns.
Destinazione Converti(CDMDestinazione& d) {
    return {std::move(d.codice), std::move(d.ragioneSociale1), std::move(d.indirizzo1), std::move(d.cap),
            std::move(d.citta),  std::move(d.provincia),       std::move(d.nazione)};
}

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
    // The destinations are held as values, not behind pointers like the other lists, so Sposta,
    // which dereferences each element, does not fit here.
    for (CDMDestinazione& d : c.destinazioniXML) r.destinazioni.push_back(Converti(d));
    c.destinazioniXML.clear();
    return r;
}

Articolo Converti(IMPArticolo& a) {
    // By position again; the closing {} is the colour list, which is filled just below. A field
    // added to Articolo before colori has to be added here at the same place.
    Articolo r{std::move(a.barcode),   std::move(a.codice),   std::move(a.descrizione1),
               std::move(a.descrizione2), std::move(a.categoriaMerceologica), std::move(a.pesoGR),
               std::move(a.pesoOZ),    std::move(a.altezzaCM), std::move(a.altezzaIN),
               std::move(a.composizione), {}};
    r.colori = Sposta<Colore>(a.coloriXML, [](IMPColore& c) {
        return Colore{std::move(c.barcode), std::move(c.codice), std::move(c.descrizione), std::move(c.variante)};
    });
    return r;
}

Listino Converti(IMPListino& l) {
    // Same positional rule as for the articles: six header texts in the order of Listino, then the
    // empty price list that the next step fills.
    Listino r{std::move(l.barcode), std::move(l.descrizione), std::move(l.collezione), std::move(l.area),
              std::move(l.divisa),  std::move(l.UM),          {}};
    r.prezzi = Sposta<Prezzo>(l.prezziXML, [](IMPPrezzo& p) {
        return Prezzo{std::move(p.articolo), std::move(p.variante), std::move(p.valore), std::move(p.maggiorazione),
                      std::move(p.valoreMaggiorazione)};
    });
    return r;
}

}  // namespace

// The nations and the surcharge codes of a company, from the sections read.
static void Ricerche(const IMPAzienda& az, Azienda& a) {
    // The map ignores case and emplace keeps the entry already there: of two codes such as "it"
    // and "IT" the first one met supplies the description.
    if (az.SezioneRichiesta(QStringLiteral("NAZIONI")))
        for (const auto& n : az.getNazioniByCodice()) a.nazioni.emplace(n->codice, n->descrizione);
    if (az.SezioneRichiesta(QStringLiteral("MAGGIORAZIONI"))) {
        // Running out of one-character codes is turned into the import's own error type, so a
        // caller has one exception to catch for both unreadable files and unusable surcharges.
        try {
            const auto codici = az.getCodiciPerMaggiorazioni();
            // Keyed by each code's first spelling; later spellings find it without regard to case.
            for (const auto& m : az.maggiorazioniXML)
                if (const auto c = codici.Item(m->codice)) a.codiciMaggiorazioni.emplace(m->codice, c->codice);
        } catch (const ErroreCodiciMaggiorazioni& e) {
            throw TracciatiImport::ErroreXML(QString::fromStdString(e.what()));
        }
    }
}

Azienda RecordAzienda(IMPAzienda& az) {
    Azienda a;
    // The look-ups first: they read the sections the loaders' records are moved out of below.
    Ricerche(az, a);
    // The code and the names of the empty sections are copied, so they stay in the source company;
    // the record lists below are moved out of it.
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
    // One conversion serves both the alphanumeric colours and the alphanumeric series, whose
    // elements have the same type.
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

namespace {

// The file by its name: the folder is the import's own temporary one.
[[noreturn]] void NonLeggibile(const QString& percorso, const XMLParserUtility::EsitoXML& esito) {
    // Both texts go in with a single arg call, which replaces the markers in one pass: a "%2"
    // inside the file name is left as it is.
    QString testo = QStringLiteral("File %1 non leggibile: %2").arg(QFileInfo(percorso).fileName(), esito.motivo);
    // The position is added where the parser gave a line; a file that could not be opened has none
    // to show.
    if (esito.riga > 0) testo += QStringLiteral(" (riga %1, colonna %2)").arg(esito.riga).arg(esito.colonna);
    throw TracciatiImport::ErroreXML(testo);
}

// The first company of the document, each record of its sections parsed alone as it ends and put
// in the deposit; the later companies are read through and left.
class LettoreAnagrafiche : public XMLParserUtility::LettoreFlusso {
public:
    explicit LettoreAnagrafiche(Deposito& deposito) : deposito_(deposito) {}

    // The depth tells what is being met: with one element open it is a child of the root, with two
    // a child of a company. Companies and their sections are opened so that their children arrive
    // one by one; TIMESTAMP, CODICE and DESCRIZIONE are not, and neither are the records below a
    // section, which arrive whole.
    bool Apri(const std::vector<const NodoXML*>& aperti, const NodoXML& elemento) override {
        const QString nome = LetturaXML::Nome(elemento);
        if (aperti.size() == 1) return nome == QLatin1String("AZIENDA");
        return aperti.size() == 2 && nome != QLatin1String("TIMESTAMP") && nome != QLatin1String("CODICE") &&
               nome != QLatin1String("DESCRIZIONE");
    }

    // Relies on an opened element being handed over at its start, before its children: that call
    // creates azienda_ for a company and resets elementi_ for a section, and the deeper calls use
    // both.
    void Figlio(const std::vector<const NodoXML*>& aperti, std::unique_ptr<NodoXML> figlio) override {
        if (aperti.size() == 1) {
            // The counter goes up for AZIENDA elements alone, since the tests before it stop the
            // evaluation. At the second company it becomes 2, and the guard below then drops
            // everything that company contains.
            if (figlio->isElemento() && LetturaXML::Nome(*figlio) == QLatin1String("AZIENDA") && ++aziende_ == 1) {
                azienda_.emplace();
                LetturaXML::PrimoAttributo(*figlio, azienda_->codice);
            }
            return;
        }
        if (aziende_ != 1 || !figlio->isElemento()) return;
        if (aperti.size() == 2) {
            // Replaces the code taken from the attribute when the company was opened, so the
            // element wins where both are there.
            if (LetturaXML::Nome(*figlio) == QLatin1String("CODICE")) azienda_->codice = LetturaXML::Testo(*figlio);
            elementi_ = 0;
            return;
        }
        // Text and comments were turned away above, so a section holding just blanks keeps a count
        // of 0 and is reported as empty by Chiudi.
        ++elementi_;
        Record(*aperti.back(), std::move(figlio));
    }

    void Chiudi(const std::vector<const NodoXML*>& aperti) override {
        // Three open elements mean root, company and section: it is the section itself that is
        // closing, and it is still the last of the list.
        if (aziende_ != 1 || aperti.size() != 3 || elementi_ != 0) return;
        // A section that is there with nothing in it: the import refuses it by name.
        const QString nome = LetturaXML::Nome(*aperti.back());
        if (IMPAzienda::SezioniCaricate().contains(nome) && !azienda_->sezioniVuote.contains(nome))
            azienda_->sezioniVuote << nome;
    }

    // To be called once, after the whole stream, because the company is moved out. The surcharge
    // codes are worked out here over all the surcharges together; done record by record, two of
    // them could not be told apart from each other's codes. Their error can thus be raised when
    // the records are already in the deposit.
    std::optional<Azienda> Fine() {
        if (azienda_) Ricerche(ricerche_, *azienda_);
        return std::move(azienda_);
    }

private:
    // One record alone in a copy of its company and section, read by the document classes.
    void Record(const NodoXML& sezione, std::unique_ptr<NodoXML> record) {
        const QString nome = LetturaXML::Nome(sezione);
        IMPAzienda uno;
        uno.extractOnly = nome;
        NodoXML involucro(NodoXML::Tipo::Elemento, QStringLiteral("AZIENDA"));
        // Rebuilds the nesting the document classes expect, company, section, record, with the
        // section under its own name. The wrapper takes ownership of the record and frees it at
        // the end of this call.
        involucro.Aggiungi(std::make_unique<NodoXML>(NodoXML::Tipo::Elemento, sezione.nodeName()))->Aggiungi(std::move(record));
        uno.Parse(&involucro);
        // What the look-ups need stays: a few codes per company.
        for (const auto& n : uno.nazioniXML) ricerche_.nazioniXML.append(n);
        // Surcharges and variants are copied in full because RecordAzienda below moves the texts
        // out of the originals. The nations can be shared: it moves nothing out of them.
        for (const auto& m : uno.maggiorazioniXML) ricerche_.maggiorazioniXML.append(std::make_shared<IMPMaggiorazione>(*m));
        for (const auto& v : uno.varianticommercialiXML)
            ricerche_.varianticommercialiXML.append(std::make_shared<IMPVarianteCommerciale>(*v));
        uno.extractOnly = QStringLiteral("-");  // the look-ups are made once, at the end
        Azienda a = RecordAzienda(uno);
        // Parameters are copied, not moved, because the same record still goes to the deposit
        // afterwards.
        for (const Parametro& p : a.parametri) azienda_->parametri.push_back(p);
        for (Linea& l : a.businessUnits) azienda_->businessUnits.push_back(std::move(l));
        // The header alone is kept, with an empty price list; the prices stay in the record that
        // goes to the deposit.
        for (const Listino& l : a.listini) azienda_->listini.push_back({l.barcode, l.descrizione, l.collezione, l.area, l.divisa, l.UM, {}});
        deposito_.Metti(a);
    }

    Deposito& deposito_;
    // 0 before the first company, 1 while inside it, higher from the second one on; records are
    // taken at 1 alone.
    int aziende_ = 0;
    qint64 elementi_ = 0;  // element children of the section being read
    std::optional<Azienda> azienda_;
    IMPAzienda ricerche_;  // nations, surcharges and commercial variants of the first company
};

}  // namespace

std::optional<Azienda> LeggiFileXML(const QString& percorso, Deposito& deposito) {
    const QString host = platform::Paths::toHost(percorso);
    QFile file(host);
    XMLParserUtility::EsitoXML esito;
    // The file test comes first, so a folder of that name is refused without trying to open it.
    if (!QFileInfo(host).isFile() || !file.open(QIODevice::ReadOnly)) {
        esito.motivo = QFileInfo::exists(host) ? file.errorString() : QStringLiteral("file mancante");
        NonLeggibile(percorso, esito);
    }
    LettoreAnagrafiche lettore(deposito);
    XMLParserUtility::LeggiFlusso(file, percorso, false, lettore, XMLParserUtility::Limiti::Anagrafiche(), &esito);
    // The outcome is known when the stream has ended, but records are deposited along the way:
    // after an error the deposit may already hold those that came before it, and the caller must
    // not load them.
    if (!esito.Letto()) NonLeggibile(percorso, esito);
    return lettore.Fine();
}

std::vector<Azienda> LeggiAnagraficheXML(const QString& percorso, const QString& filtro) {
    IMPCordalismobile documento;
    documento.extractOnly = filtro;
    XMLParserUtility::EsitoXML esito;
    XMLParserUtility::ParseXML(percorso, documento, XMLParserUtility::Limiti::Anagrafiche(), &esito);
    // Checked before any conversion, so a document that was read in part gives no companies at
    // all.
    if (!esito.Letto()) NonLeggibile(percorso, esito);
    std::vector<Azienda> aziende;
    aziende.reserve(size_t(documento.AziendeXML.size()));
    for (const auto& az : documento.AziendeXML) aziende.push_back(RecordAzienda(*az));
    return aziende;
}

}  // namespace ModuloArchivi
