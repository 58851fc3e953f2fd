#pragma once
// A business unit (product line) of a customer of the mobile exchange documents, as read.

#include <QString>

struct CDMBusinessUnit {
    QString codice;
    QString area;
    QString zona;
    QString agente;
};
