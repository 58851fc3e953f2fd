#pragma once
// The system printer's paper and orientation as they stand: what the last print of the session
// set on it, else the configured printer's own, else A4 portrait when there is no printer (a
// folder of PDF files, or no printer at all).

#include <QPageSize>

namespace reports {

struct CartaStampante {
    int PaperSize = 9;    // the printer's paper code: 9 A4, 8 A3, 11 A5, 1 Letter, 5 Legal, ...
    int Orientation = 1;  // 1 portrait, 2 landscape
};

CartaStampante CartaCorrente();
// What a print has just set on the printer; the next page set-up starts from it.
void RicordaCarta(int codice);
void RicordaOrientamento(int codice);
// Back to the printer's own settings (a new session).
void DimenticaCarta();

// Paper codes and Qt's sizes, both ways: QPageSize::Custom for an unknown code, 0 for a size
// without a code.
QPageSize::PageSizeId IdCarta(int codice);
int CodiceCarta(QPageSize::PageSizeId id);

}  // namespace reports
