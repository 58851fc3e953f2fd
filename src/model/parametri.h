#pragma once
// A holder of parameter objects owned by the application object.

#include "model/ListaChiavi.h"
#include "model/ParametriGenerali.h"
#include "model/ParametriStampa.h"

#include <QString>

#include <memory>

class parametri {
public:
    ListaChiavi<ParametriStampa> ParametriPerLinea;  // key: the line
    std::shared_ptr<ParametriGenerali> Generali;

    // The print parameters held for the line; nullptr when it has none.
    std::shared_ptr<ParametriStampa> Stampa(const QString& linea) const {
        return ParametriPerLinea.Item(linea);
    }
    // Replaces the entry of the line; a line without an entry gets none.
    void setStampa(const QString& linea, std::shared_ptr<ParametriStampa> p) {
        ParametriPerLinea.Sostituisci(linea, std::move(p));
    }
};
