/*
 * Sends each modal dialog through one process-wide replaceable function, or through exec() while
 * that is empty.
 */
#include "base/ModuloFinestre.h"

#include "platform/Ui.h"

#include <QDialog>

namespace ModuloFinestre {

namespace {
Esecutore& Corrente() {
    static Esecutore esecutore;
    return esecutore;
}
}  // namespace

Esecutore ImpostaEsecutore(Esecutore esecutore) {
    // Taken out before the overwrite, so the caller can restore it later.
    Esecutore precedente = std::move(Corrente());
    Corrente() = std::move(esecutore);
    return precedente;
}

int EseguiModale(QDialog& finestra) {
    platform::NormalCursorScope normale;
    if (Corrente()) return Corrente()(finestra);
    return finestra.exec();
}

}  // namespace ModuloFinestre
