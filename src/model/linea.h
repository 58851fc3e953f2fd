#pragma once
// One product line of a company.

#include <QString>

class linea {
public:
    QString linea;  // code, at most 2 characters, unique within the company
    QString descrizione;
};
