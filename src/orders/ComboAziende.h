#pragma once
// The lookup lists of several companies, keyed by the trimmed company code, in the order they
// were added.

#include "orders/ComboAzienda.h"

#include <QString>

#include <memory>
#include <vector>

class ComboAziende {
public:
    // Keyed by the trimmed Azienda of the object; an object of the same company replaces the old.
    void Add(std::shared_ptr<ComboAzienda> combo);
    // Null when the company has no lists here.
    std::shared_ptr<ComboAzienda> Item(const QString& azienda) const;
    bool Contiene(const QString& azienda) const { return static_cast<bool>(Item(azienda)); }
    int Count() const { return static_cast<int>(voci_.size()); }
    const std::vector<std::shared_ptr<ComboAzienda>>& Voci() const { return voci_; }
    void Clear() { voci_.clear(); }

private:
    std::vector<std::shared_ptr<ComboAzienda>> voci_;
};
