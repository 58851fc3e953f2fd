#pragma once
// The tables of a replicated environment, keyed by name.

#include "model/DBDocument.h"
#include "model/ListaChiavi.h"

#include <QString>

#include <memory>

class DBDocuments {
public:
    using const_iterator = ListaChiavi<DBDocument>::const_iterator;

    // Keyed by its name (an empty name without key); a name already held raises ErroreCollezione.
    std::shared_ptr<DBDocument> Add(const QString& name);
    std::shared_ptr<DBDocument> Item(const QString& name) const { return documenti_.Item(name); }
    std::shared_ptr<DBDocument> Item(int posizione) const { return documenti_.Item(posizione); }
    int Count() const { return documenti_.Count(); }
    bool Remove(const QString& name) { return documenti_.Remove(name); }
    bool Remove(int posizione) { return documenti_.Remove(posizione); }

    const_iterator begin() const { return documenti_.begin(); }
    const_iterator end() const { return documenti_.end(); }

private:
    ListaChiavi<DBDocument> documenti_;
    int senzaNome_ = 0;
};
