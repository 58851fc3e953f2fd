#include "model/DBDocuments.h"

std::shared_ptr<DBDocument> DBDocuments::Add(const QString& name) {
    auto d = std::make_shared<DBDocument>();
    d->name = name;
    // An item without a name still needs a place in the keyed list: a key no name can have.
    documenti_.Add(name.isEmpty() ? QStringLiteral("\n%1").arg(++senzaNome_) : name, d);
    return d;
}
