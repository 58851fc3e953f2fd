#pragma once
// One entry of a fair: a company with one of its lines and one collection (a price-list code).

#include <QString>

class AziendaManifestazione {
public:
    QString codice = QStringLiteral("   ");  // company code
    int Manifestazione = 0;                  // fair code
    QString linea = QStringLiteral("  ");
    QString collezione = QStringLiteral("     ");
    QString descrizione;

    // The company folder: data folder + "\Azienda" + the code as two digits.
    QString GetPath() const;
};
