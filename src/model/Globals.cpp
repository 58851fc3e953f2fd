#include "model/Globals.h"

QString gPercorsoDati = QString::fromLatin1(model::kPercorsoDatiPredefinito);

namespace model {

void ResetGlobals() {
    gPercorsoDati = QString::fromLatin1(kPercorsoDatiPredefinito);
}

}  // namespace model
