#pragma once
// The records of one company of a master-data document as the XML import loads them: plain
// values, every member text as the document gives it. The loaders take records from the front of
// each list and remove them once written, so a list holds exactly what is still to be loaded.

#include <QString>
#include <QStringList>

#include <deque>
#include <map>

namespace RecordXML {

// Keys compared without regard to letter case.
struct SenzaMaiuscole {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};
using Codici = std::map<QString, QString, SenzaMaiuscole>;

template <class T>
using Elenco = std::deque<T>;

struct Parametro {
    QString nome, value, descrizione;
};

struct Agente {
    QString codice, ragioneSociale, indirizzo, cap, localita, provincia, nazione, telefono, fax;
};

struct Resa {
    QString codice, descrizione;
};

struct Pagamento {
    QString codice, descrizione, descrizioneING, descrizioneTED, descrizioneFRA, descrizioneSPA;
};

struct Spedizioniere {
    QString codice, ragioneSociale;
};

struct VarianteCommerciale {
    QString codice, descrizione;
};

struct ColoreAlfaNumerico {
    QString barcode, codice, descrizione;
};

struct Destinazione {
    QString codice, ragioneSociale1, indirizzo1, cap, citta, provincia, nazione;
};

struct Cliente {
    QString codice, ragioneSociale1, ragioneSociale2, ragioneSociale3, indirizzo1, cap, citta, provincia,
        nazioneIsoA3, telefono, email, pagamento, agente, zona, resa, Spedizioniere, Lingua, CodiceFiscale,
        partitaIvaItalia, importanza1, valutazione, area, fax, divisa, bancaAbi, bancaCab, soggettoIva, tipoFido,
        fido;
    Elenco<Destinazione> destinazioni;
};

struct Colore {
    QString barcode, codice, descrizione, variante;
};

struct Articolo {
    QString barcode, codice, descrizione1, descrizione2, categoriaMerceologica, pesoGR, pesoOZ, altezzaCM, altezzaIN,
        composizione;
    Elenco<Colore> colori;
};

struct Maggiorazione {
    QString codice, descrizione, rangeFrom, rangeTo;
};

struct Prezzo {
    QString articolo, variante, valore, maggiorazione, valoreMaggiorazione;
};

struct Listino {
    QString barcode, descrizione, collezione, area, divisa, UM;
    Elenco<Prezzo> prezzi;
};

struct Linea {
    QString codice;
};

// One company element with the sections its reading kept.
struct Azienda {
    QString codice;
    Elenco<Parametro> parametri;
    Elenco<Agente> agenti;
    Elenco<Resa> rese;
    Elenco<Pagamento> pagamenti;
    Elenco<Spedizioniere> spedizionieri;
    Elenco<Cliente> clienti;
    Elenco<Articolo> articoli;
    Elenco<ColoreAlfaNumerico> coloriAlfaNumerici;
    Elenco<ColoreAlfaNumerico> serieAlfaNumeriche;
    Elenco<VarianteCommerciale> variantiCommerciali;
    Elenco<Maggiorazione> maggiorazioni;
    Elenco<Listino> listini;
    Elenco<Linea> businessUnits;
    // Sections present with no record in them (their names in the document).
    QStringList sezioniVuote;
    // Nation code -> description; surcharge code of the document -> its one-character code.
    Codici nazioni;
    Codici codiciMaggiorazioni;
};

}  // namespace RecordXML
