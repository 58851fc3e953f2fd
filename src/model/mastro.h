#pragma once
// One ledger account of a company in a fair, with the order series of its customers.

#include <QString>

class mastro {
public:
    QString codice;
    QString linea;  // two blanks when the series applies to every line
    QString descrizione;
    QString Serie;  // upper case, at most two characters
    int NumeroPartenza = 0;
};
