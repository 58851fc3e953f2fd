#pragma once
// The keyed list behind every collection of master records: items in the order held, each under
// a key that is found without regard to letter case, and reached by key or by position from 1.
// Items are shared: the list and any caller may hold the same object.

#include "model/ErroreCollezione.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

template <class T>
class ListaChiavi {
public:
    using Ptr = std::shared_ptr<T>;
    using const_iterator = typename std::vector<Ptr>::const_iterator;

    int Count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.empty(); }

    // nullptr when there is none.
    Ptr Item(const QString& chiave) const {
        const auto it = indice_.constFind(piega(chiave));
        return it == indice_.constEnd() ? nullptr : it.value();
    }
    Ptr Item(int posizione) const {
        if (posizione < 1 || posizione > Count()) return nullptr;
        return items_[posizione - 1];
    }
    bool Contiene(const QString& chiave) const { return indice_.contains(piega(chiave)); }

    // 1-based position of the key, 0 when it is not held.
    int Posizione(const QString& chiave) const {
        const QString k = piega(chiave);
        for (int i = 0; i < Count(); ++i)
            if (chiavi_[i] == k) return i + 1;
        return 0;
    }

    // Appends, or inserts before a position (1..Count+1); a key already held is refused.
    void Add(const QString& chiave, Ptr item) { Inserisci(Count() + 1, chiave, std::move(item)); }
    void Inserisci(int prima, const QString& chiave, Ptr item) {
        const QString k = piega(chiave);
        if (indice_.contains(k)) throw ErroreCollezione::chiaveDuplicata(chiave);
        if (prima < 1 || prima > Count() + 1) throw ErroreCollezione::posizioneMancante(prima);
        items_.insert(items_.begin() + (prima - 1), item);
        chiavi_.insert(chiavi_.begin() + (prima - 1), k);
        indice_.insert(k, std::move(item));
    }

    // Puts another object in the place of the one held under the key; false when none is held.
    bool Sostituisci(const QString& chiave, Ptr item) {
        const int p = Posizione(chiave);
        if (p == 0) return false;
        items_[p - 1] = item;
        indice_.insert(chiavi_[p - 1], std::move(item));
        return true;
    }

    bool Remove(const QString& chiave) { return Remove(Posizione(chiave)); }
    bool Remove(int posizione) {
        if (posizione < 1 || posizione > Count()) return false;
        indice_.remove(chiavi_[posizione - 1]);
        items_.erase(items_.begin() + (posizione - 1));
        chiavi_.erase(chiavi_.begin() + (posizione - 1));
        return true;
    }

    // Removes the item itself, wherever it stands.
    bool RemoveItem(const std::shared_ptr<T>& item) {
        for (int i = 1; i <= Count(); ++i)
            if (items_[i - 1] == item) return Remove(i);
        return false;
    }

    void Clear() {
        items_.clear();
        chiavi_.clear();
        indice_.clear();
    }

    const_iterator begin() const { return items_.cbegin(); }
    const_iterator end() const { return items_.cend(); }

private:
    static QString piega(const QString& chiave) { return chiave.toCaseFolded(); }

    std::vector<Ptr> items_;
    std::vector<QString> chiavi_;  // folded, in step with items_
    QHash<QString, Ptr> indice_;
};
