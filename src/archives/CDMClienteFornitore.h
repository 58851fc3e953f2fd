#pragma once
// The customer of one order of a mobile order document, as the document reader fills it.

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
};
