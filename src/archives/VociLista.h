#pragma once
// What the customer windows share about their lists: the active fair, the firm switches, and
// the entry of a list whose text begins with a code ("01 Clienti Italia", "A Uomo").

#include "model/CORVEL.h"
#include "model/Ditta.h"

#include <QComboBox>

#include <memory>

namespace archivi {

using model::Ditta;
using model::FieraAttiva;

// The first entry whose first two characters, trimmed, are the code; -1 when none.
inline int VoceDaCodice(const QComboBox* lista, const QString& codice) {
    for (int i = 0; i < lista->count(); ++i)
        if (lista->itemText(i).left(2).trimmed() == codice) return i;
    return -1;
}

}  // namespace archivi
