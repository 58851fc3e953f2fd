/*
 * Starts a page set-up from the paper and orientation currently in force.
 */
#include "reports/CPage.h"

#include "reports/CartaStampante.h"

CPage::CPage() {
    const reports::CartaStampante carta = reports::CartaCorrente();
    PaperSize = carta.PaperSize;
    Orientation = carta.Orientation;
}
