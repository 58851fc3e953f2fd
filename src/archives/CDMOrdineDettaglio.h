#pragma once
// One line of a mobile order document, as the document reader fills it: every member is the
// text received, untrimmed.

#include <QString>

struct CDMOrdineDettaglio {
    QString serial;    // the article's barcode
    QString articolo;  // the article code; blank when the device did not know it
    QString UM;        // unit of measure

    // The rest of the line as the document carries it.
    qint16 riga = 0;  // the line number, from the line element's first attribute
    QString Serie;
    QString Colore;
    QString varianteCommerciale;
    QString quantita;
    QString quantita2;
    QString prezzo;
    QString nota;
    QString barcodeArticolo;  // no element fills it
    QString listino;          // the price list applied to the line
    QString serialColore;
    QString serialColoreAlfaNumerico;
};
