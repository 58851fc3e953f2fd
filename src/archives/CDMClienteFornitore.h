#pragma once
// The customer of one order of a mobile order document, as the document reader fills it.

#include "archives/CDMAgenteAreaCompetenza.h"
#include "archives/CDMBusinessUnit.h"
#include "archives/CDMDestinazione.h"

#include <QList>
#include <QString>

struct CDMClienteFornitore {
    QString codice;  // "NEW..." for a customer created on the device
    QString mastro;
    QString ragioneSociale1;
    QString ragioneSociale2;
    QString ragioneSociale3;
    QString indirizzo1;
    QString cap;
    QString citta;
    QString provincia;
    QString nazioneIsoA3;
    QString CodiceFiscale;
    QString partitaIvaItalia;
    QString telefono;
    QString fax;
    QString email;
    QString pagamento;
    QString agente;
    QString Lingua;
    QString Abbonamento;
    QString area;
    QString divisa;
    // Written by the server after a creation.
    qint32 serial = 0;

    // The rest of what the order document and the master-data document carry.
    QString barcode;  // set by the master-data reader from the item's attribute
    QString Status;
    QString Tipo;
    QString Indirizzo2;
    QString partitaIvaCeeStato;
    QString partitaIvaCeeNumero;
    QString soggettoIva;
    QString fido;
    QString tipoFido;
    QString bancaAbi;
    QString bancaCab;
    QString bancaIban;
    QString UM;
    QString zona;
    QString clienteCollegato;
    QString clienteObsoleto;
    QString resa;
    QString Spedizioniere;
    QString importanza1;
    QString importanza2;
    QString valutazione;
    QList<CDMDestinazione> destinazioniXML;
    QList<CDMBusinessUnit> businessUnitsXML;
    QList<CDMAgenteAreaCompetenza> agentiAreeCompetenzaXML;
};
