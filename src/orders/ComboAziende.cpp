/*
 * Keeps one entry per company by a linear search that reads the key from the stored object itself,
 * so changing its Azienda later changes its key.
 */
#include "orders/ComboAziende.h"

// Null is ignored, so the searches can dereference entries unchecked. A replacement keeps the old
// position.
void ComboAziende::Add(std::shared_ptr<ComboAzienda> combo) {
    if (!combo) return;
    const QString chiave = combo->Azienda.trimmed();
    for (auto& v : voci_)
        if (v->Azienda.trimmed() == chiave) {
            v = std::move(combo);
            return;
        }
    voci_.push_back(std::move(combo));
}

std::shared_ptr<ComboAzienda> ComboAziende::Item(const QString& azienda) const {
    const QString chiave = azienda.trimmed();
    for (const auto& v : voci_)
        if (v->Azienda.trimmed() == chiave) return v;
    return nullptr;
}
