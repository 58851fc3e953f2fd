#pragma once
// All fairs in start-date order (position 1 the earliest, position Count the latest), kept in
// step with table Manifestazioni.

#include "model/ListaChiavi.h"
#include "model/Manifestazione.h"

#include <QString>

#include <memory>
#include <vector>

class Manifestazioni {
public:
    using const_iterator = ListaChiavi<::Manifestazione>::const_iterator;

    // Loads every fair with its entries.
    Manifestazioni();
    // Holds none and reads nothing (a configuration database that cannot be used).
    struct Vuota {};
    explicit Manifestazioni(Vuota) {}

    // Key of a fair: its code in decimal digits. Item(7) is the seventh fair, Item("7") fair 7.
    static QString Chiave(int codice) { return QString::number(codice); }

    // By key or by position from 1; nullptr when there is none.
    std::shared_ptr<::Manifestazione> Item(const QString& chiave) const { return fiere_.Item(chiave); }
    std::shared_ptr<::Manifestazione> Item(int posizione) const { return fiere_.Item(posizione); }
    int Count() const { return fiere_.Count(); }

    // Deletes the fair's row and its entries' rows in one transaction, then drops it. A key that
    // names no fair does nothing. When the rows cannot be deleted nothing changes, the failure
    // goes to the session log and the answer is false. Ledger accounts, parameters, orders and
    // the active-fair row stay.
    bool Remove(const QString& chiave);
    bool Remove(int posizione);

    // Drops what is held and reads every fair and its entries again.
    void CaricaManifestazioni();

    // Stores a new fair (codice 0: the row takes the next number, which becomes its codice) or a
    // changed one, then places it by its start date in place of the one held under its code. The
    // configuration database stays open in gDbCondiviso. A failure raises dao::Error and leaves
    // memory as it was.
    std::shared_ptr<::Manifestazione> Add(std::shared_ptr<::Manifestazione> fiera);

    // Binary search over start dates in order: the position (from 1) of a date equal to data, or
    // else of the first date after it.
    static int CercaPosizione(const std::vector<QString>& date, const QString& data);

    const_iterator begin() const { return fiere_.begin(); }
    const_iterator end() const { return fiere_.end(); }

private:
    void Colloca(const std::shared_ptr<::Manifestazione>& fiera);
    void Togli(int posizione);
    bool Rimuovi(const std::shared_ptr<::Manifestazione>& fiera);

    ListaChiavi<::Manifestazione> fiere_;
    std::vector<QString> date_;  // the start date each fair was placed by, in step with fiere_
};
