#pragma once
// The lines of an order in the order they were added, optionally keyed by text.

#include "orders/RigaOrdine.h"

#include <QString>

#include <memory>
#include <vector>

class RigheOrdine {
public:
    // Stores a copy of the line (under the key when it is not empty) and answers the copy. A key
    // already present throws std::invalid_argument.
    std::shared_ptr<RigaOrdine> Add(const RigaOrdine& riga, const QString& sKey = QString());
    // 1-based position or key; std::out_of_range when missing.
    std::shared_ptr<RigaOrdine> Item(int posizione) const;
    std::shared_ptr<RigaOrdine> Item(const QString& chiave) const;
    int Count() const { return static_cast<int>(righe_.size()); }
    void Remove(int posizione);
    void Remove(const QString& chiave);

    auto begin() const { return righe_.begin(); }
    auto end() const { return righe_.end(); }

private:
    int Posizione(const QString& chiave) const;  // 0-based, -1 when missing
    std::vector<std::shared_ptr<RigaOrdine>> righe_;
    std::vector<QString> chiavi_;
};
