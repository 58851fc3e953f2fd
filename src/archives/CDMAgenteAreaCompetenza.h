#pragma once
// An agent's area of a customer or of a price list, filled from the attributes of its entry.

#include <QString>

struct CDMAgenteAreaCompetenza {
    QString codice;  // the agent
    QString area;
    QString businessUnit;

    void init() {
        codice.clear();
        area.clear();
        businessUnit.clear();
    }
};
