/*
 * Parks imported master data in temporary files on disk, one per section, and hands it back in
 * portions, so that a caller need not hold every record in memory. Metti appends the lists of an
 * Azienda to their sections; Prendi then reads one section forward, from its first record. Both
 * directions walk the same member lists, which are therefore the file format. Writing to a section
 * has to be finished before its first Prendi, because both share one file position. Failures to
 * create, write or read a file are thrown as ErroreXML.
 */
#include "exchange/importazione/DepositoXML.h"

#include "exchange/importazione/TracciatiImportXML.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>

#include <array>
#include <iterator>
#include <type_traits>

namespace RecordXML {

namespace {

// The text members of each record, in the order they are written and read back.
template <class T>
struct Campi;

// Variadic because the commas between members would otherwise split the list into separate macro
// arguments. No names or tags are stored, so a text is recognised by its position alone: a member
// left out here is silently lost between writing and reading.
#define ORVEL_CAMPI(T, ...)                                                   \
    template <>                                                               \
    struct Campi<T> {                                                         \
        static constexpr auto membri() { return std::to_array<QString T::*>({__VA_ARGS__}); } \
    }

ORVEL_CAMPI(Parametro, &Parametro::nome, &Parametro::value, &Parametro::descrizione);
ORVEL_CAMPI(Agente, &Agente::codice, &Agente::ragioneSociale, &Agente::indirizzo, &Agente::cap, &Agente::localita,
            &Agente::provincia, &Agente::nazione, &Agente::telefono, &Agente::fax);
ORVEL_CAMPI(Resa, &Resa::codice, &Resa::descrizione);
ORVEL_CAMPI(Pagamento, &Pagamento::codice, &Pagamento::descrizione, &Pagamento::descrizioneING,
            &Pagamento::descrizioneTED, &Pagamento::descrizioneFRA, &Pagamento::descrizioneSPA);
ORVEL_CAMPI(Spedizioniere, &Spedizioniere::codice, &Spedizioniere::ragioneSociale);
ORVEL_CAMPI(VarianteCommerciale, &VarianteCommerciale::codice, &VarianteCommerciale::descrizione);
ORVEL_CAMPI(ColoreAlfaNumerico, &ColoreAlfaNumerico::barcode, &ColoreAlfaNumerico::codice,
            &ColoreAlfaNumerico::descrizione);
// Has no section of its own: it travels inside its Cliente, as Colore does inside Articolo and
// Prezzo inside Listino.
ORVEL_CAMPI(Destinazione, &Destinazione::codice, &Destinazione::ragioneSociale1, &Destinazione::indirizzo1,
            &Destinazione::cap, &Destinazione::citta, &Destinazione::provincia, &Destinazione::nazione);
ORVEL_CAMPI(Cliente, &Cliente::codice, &Cliente::ragioneSociale1, &Cliente::ragioneSociale2, &Cliente::ragioneSociale3,
            &Cliente::indirizzo1, &Cliente::cap, &Cliente::citta, &Cliente::provincia, &Cliente::nazioneIsoA3,
            &Cliente::telefono, &Cliente::email, &Cliente::pagamento, &Cliente::agente, &Cliente::zona, &Cliente::resa,
            &Cliente::Spedizioniere, &Cliente::Lingua, &Cliente::CodiceFiscale, &Cliente::partitaIvaItalia,
            &Cliente::importanza1, &Cliente::valutazione, &Cliente::area, &Cliente::fax, &Cliente::divisa,
            &Cliente::bancaAbi, &Cliente::bancaCab, &Cliente::soggettoIva, &Cliente::tipoFido, &Cliente::fido);
ORVEL_CAMPI(Colore, &Colore::barcode, &Colore::codice, &Colore::descrizione, &Colore::variante);
ORVEL_CAMPI(Articolo, &Articolo::barcode, &Articolo::codice, &Articolo::descrizione1, &Articolo::descrizione2,
            &Articolo::categoriaMerceologica, &Articolo::pesoGR, &Articolo::pesoOZ, &Articolo::altezzaCM,
            &Articolo::altezzaIN, &Articolo::composizione);
ORVEL_CAMPI(Maggiorazione, &Maggiorazione::codice, &Maggiorazione::descrizione, &Maggiorazione::rangeFrom,
            &Maggiorazione::rangeTo);
ORVEL_CAMPI(Prezzo, &Prezzo::articolo, &Prezzo::variante, &Prezzo::valore, &Prezzo::maggiorazione,
            &Prezzo::valoreMaggiorazione);
ORVEL_CAMPI(Listino, &Listino::barcode, &Listino::descrizione, &Listino::collezione, &Listino::area, &Listino::divisa,
            &Listino::UM);

#undef ORVEL_CAMPI

// Declared ahead because records and lists call each other: a list writes its records, and a
// record may write a nested list.
template <class T>
void Scrivi(QDataStream& ds, const T& r);
template <class T>
void Leggi(QDataStream& ds, T& r);

template <class T>
void ScriviElenco(QDataStream& ds, const Elenco<T>& l) {
    // The count goes first so that the reader knows where the nested list ends. An Articolo with
    // two colours is stored as its 10 texts, the number 2, then 2 x 4 texts; with none, the number
    // 0 still follows.
    ds << quint32(l.size());
    for (const T& r : l) Scrivi(ds, r);
}

template <class T>
void LeggiElenco(QDataStream& ds, Elenco<T>& l) {
    quint32 n = 0;
    ds >> n;
    for (quint32 i = 0; i < n; ++i) Leggi(ds, l.emplace_back());
}

template <class T>
void Scrivi(QDataStream& ds, const T& r) {
    for (QString T::*m : Campi<T>::membri()) ds << r.*m;
    // The branch must be if constexpr: for the other record types it is discarded, and they have
    // no such member to compile. Leggi has to mirror these branches exactly, or everything after
    // the record is read out of step.
    if constexpr (std::is_same_v<T, Cliente>) ScriviElenco(ds, r.destinazioni);
    if constexpr (std::is_same_v<T, Articolo>) ScriviElenco(ds, r.colori);
    if constexpr (std::is_same_v<T, Listino>) ScriviElenco(ds, r.prezzi);
}

template <class T>
void Leggi(QDataStream& ds, T& r) {
    for (QString T::*m : Campi<T>::membri()) ds >> r.*m;
    if constexpr (std::is_same_v<T, Cliente>) LeggiElenco(ds, r.destinazioni);
    if constexpr (std::is_same_v<T, Articolo>) LeggiElenco(ds, r.colori);
    if constexpr (std::is_same_v<T, Listino>) LeggiElenco(ds, r.prezzi);
}

}  // namespace

// The working file of one section. The stream is declared after the file it uses, so it is
// destroyed first; the temporary file is removed from disk with its object.
struct Deposito::Flusso {
    QTemporaryFile file;
    QDataStream ds;
    bool lettura = false;
    qint64 letti = 0;
};

Deposito::Deposito(QString cartella) : cartella_(std::move(cartella)) {}

// Defined here, where Flusso is a complete type, as deleting the streams requires.
Deposito::~Deposito() = default;

template <class T>
void Deposito::Scrivi(Sezione s, const Elenco<T>& elenco) {
    // An empty list creates no file, and Prendi takes the absence of a stream to mean no records.
    if (elenco.empty()) return;
    auto& f = flussi_[size_t(s)];
    if (!f) {
        f = std::make_unique<Flusso>();
        f->file.setFileTemplate(QDir(cartella_).filePath(QStringLiteral("deposito-XXXXXX")));
        if (!f->file.open())
            throw TracciatiImport::ErroreXML(
                QStringLiteral("File di lavoro non creato in %1: %2").arg(cartella_, f->file.errorString()));
        f->ds.setDevice(&f->file);
        // The machine's own order: the texts go out and come back without swapping their bytes.
        f->ds.setByteOrder(QDataStream::LittleEndian);
    }
    for (const T& r : elenco) RecordXML::Scrivi(f->ds, r);
    // One check after the loop is enough, since the stream keeps its first error. The count below
    // grows only when the batch has passed it.
    if (f->ds.status() != QDataStream::Ok)
        throw TracciatiImport::ErroreXML(
            QStringLiteral("File di lavoro non scritto in %1: %2").arg(cartella_, f->file.errorString()));
    conti_[size_t(s)] += qint64(elenco.size());
}

// Tops the list up to quanti records, counting those already in it, so the caller empties it
// between portions. With 250 records stored and quanti 100, successive calls give 100, 100, 50 and
// then none.
template <class T>
void Deposito::Prendi(Sezione s, Elenco<T>& l, size_t quanti) {
    auto& f = flussi_[size_t(s)];
    if (!f) return;
    // Done once per section: later calls skip the rewind and carry on from where the previous one
    // stopped.
    if (!f->lettura) {
        f->file.flush();
        f->file.seek(0);
        f->ds.resetStatus();
        f->lettura = true;
    }
    while (l.size() < quanti && f->letti < conti_[size_t(s)]) {
        // The namespace is spelled out because the search for a plain name would start among the
        // members of Deposito.
        RecordXML::Leggi(f->ds, l.emplace_back());
        ++f->letti;
    }
    if (f->ds.status() != QDataStream::Ok)
        throw TracciatiImport::ErroreXML(
            QStringLiteral("File di lavoro non letto in %1: %2").arg(cartella_, f->file.errorString()));
}

// May be called repeatedly, batch after batch: records add up in their sections in order of
// arrival.
void Deposito::Metti(const Azienda& a) {
    Scrivi(Sezione::Parametri, a.parametri);
    Scrivi(Sezione::Spedizionieri, a.spedizionieri);
    Scrivi(Sezione::Pagamenti, a.pagamenti);
    Scrivi(Sezione::Rese, a.rese);
    Scrivi(Sezione::Agenti, a.agenti);
    Scrivi(Sezione::Clienti, a.clienti);
    Scrivi(Sezione::Articoli, a.articoli);
    Scrivi(Sezione::ColoriAlfaNumerici, a.coloriAlfaNumerici);
    Scrivi(Sezione::SerieAlfaNumeriche, a.serieAlfaNumeriche);
    Scrivi(Sezione::VariantiCommerciali, a.variantiCommerciali);
    Scrivi(Sezione::Maggiorazioni, a.maggiorazioni);
    Scrivi(Sezione::Listini, a.listini);
}

// The body of Prendi is visible only here, so each record type that callers fetch needs its
// instantiation. A new type also needs its member list above and a line in Metti.
template void Deposito::Prendi(Sezione, Elenco<Parametro>&, size_t);
template void Deposito::Prendi(Sezione, Elenco<Spedizioniere>&, size_t);
template void Deposito::Prendi(Sezione, Elenco<Pagamento>&, size_t);
template void Deposito::Prendi(Sezione, Elenco<Resa>&, size_t);
template void Deposito::Prendi(Sezione, Elenco<Agente>&, size_t);
template void Deposito::Prendi(Sezione, Elenco<Cliente>&, size_t);
template void Deposito::Prendi(Sezione, Elenco<Articolo>&, size_t);
template void Deposito::Prendi(Sezione, Elenco<ColoreAlfaNumerico>&, size_t);
template void Deposito::Prendi(Sezione, Elenco<VarianteCommerciale>&, size_t);
template void Deposito::Prendi(Sezione, Elenco<Maggiorazione>&, size_t);
template void Deposito::Prendi(Sezione, Elenco<Listino>&, size_t);

}  // namespace RecordXML
