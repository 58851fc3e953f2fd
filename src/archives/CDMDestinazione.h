#pragma once
// A delivery destination of a customer of the mobile exchange documents, as read.

#include <QString>

struct CDMDestinazione {
    QString codice;
    QString ragioneSociale1;
    QString indirizzo1;
    QString cap;
    QString citta;
    QString provincia;
    QString nazione;
    QString localita;
};
