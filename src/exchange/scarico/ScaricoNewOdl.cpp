#include "exchange/scarico/Scarico.h"

namespace scarico {

void ScaricoNewOdl(frmOrdine&, const CDMOrdine*) {}

QString ScaricoCntColore(frmOrdine&, const QString&, const QString&) {
    return QStringLiteral("  ");
}

}  // namespace scarico
