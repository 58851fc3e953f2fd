#include "exchange/scarico/Scarico.h"

namespace scarico {

void ScaricoOrdine(frmOrdine&, bool, const CDMOrdine*) {}

void CollegamentoAnaGrafici(frmOrdine&) {}

}  // namespace scarico
