#pragma once
// One line of a mobile order document, as the document reader fills it: every member is the
// text received, untrimmed.

#include <QString>

struct CDMOrdineDettaglio {
    QString serial;    // the article's barcode
    QString articolo;  // the article code; blank when the device did not know it
    QString UM;        // unit of measure
};
