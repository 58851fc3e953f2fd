/*
 * Keeps an order's lines and their keys in two parallel vectors, where one index means the same
 * line in both. Add and Item hand out the stored object itself, so a change made through the
 * pointer changes the order's line.
 */
#include "orders/RigheOrdine.h"

#include <stdexcept>

std::shared_ptr<RigaOrdine> RigheOrdine::Add(const RigaOrdine& riga, const QString& sKey) {
    // Checked before either vector grows, so a refused key leaves both as they were. Lines without
    // a key may repeat.
    if (!sKey.isEmpty() && Posizione(sKey) >= 0)
        throw std::invalid_argument("RigheOrdine.Add: chiave gia' presente " + sKey.toStdString());
    auto copia = std::make_shared<RigaOrdine>(riga);
    righe_.push_back(copia);
    chiavi_.push_back(sKey);
    return copia;
}

int RigheOrdine::Posizione(const QString& chiave) const {
    // Keys match whatever their case, and empty ones are skipped: looking up an empty text finds
    // nothing.
    for (size_t i = 0; i < chiavi_.size(); ++i)
        if (!chiavi_[i].isEmpty() && chiavi_[i].compare(chiave, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<RigaOrdine> RigheOrdine::Item(int posizione) const {
    if (posizione < 1 || posizione > Count()) throw std::out_of_range("RigheOrdine.Item: posizione fuori elenco");
    return righe_[static_cast<size_t>(posizione - 1)];
}

std::shared_ptr<RigaOrdine> RigheOrdine::Item(const QString& chiave) const {
    const int p = Posizione(chiave);
    if (p < 0) throw std::out_of_range("RigheOrdine.Item: chiave mancante " + chiave.toStdString());
    return righe_[static_cast<size_t>(p)];
}

void RigheOrdine::Remove(int posizione) {
    if (posizione < 1 || posizione > Count()) throw std::out_of_range("RigheOrdine.Remove: posizione fuori elenco");
    // Both erasures use one index; otherwise later keys would name the wrong lines.
    righe_.erase(righe_.begin() + (posizione - 1));
    chiavi_.erase(chiavi_.begin() + (posizione - 1));
}

void RigheOrdine::Remove(const QString& chiave) {
    const int p = Posizione(chiave);
    if (p < 0) throw std::out_of_range("RigheOrdine.Remove: chiave mancante " + chiave.toStdString());
    // From the 0-based index to the 1-based position.
    Remove(p + 1);
}
