#pragma once
// All selling companies, in code order after a load, kept in step with table Aziende.

#include "model/Azienda.h"
#include "model/ListaChiavi.h"

#include <QString>

#include <memory>

class Aziende {
public:
    using const_iterator = ListaChiavi<::Azienda>::const_iterator;

    // Loads every company with its lines.
    Aziende();
    // Holds none and reads nothing (a configuration database that cannot be used).
    struct Vuota {};
    explicit Aziende(Vuota) {}

    // By code or by position from 1; nullptr when there is none.
    std::shared_ptr<::Azienda> Item(const QString& codice) const { return aziende_.Item(codice); }
    std::shared_ptr<::Azienda> Item(int posizione) const { return aziende_.Item(posizione); }
    int Count() const { return aziende_.Count(); }

    // Deletes the company's row (not its lines' rows), then takes it out. A missing company raises
    // ErroreCollezione before anything is written; a database failure raises dao::Error and
    // leaves the company held.
    void Remove(const QString& codice);
    void Remove(int posizione);

    // Drops what is held and reads every company and its lines again.
    void CaricaAziende();

    // Writes the company's row (insert or update; its lines are not written here), then puts it at
    // the end in place of one with the same code. The configuration database stays open in
    // gDbCondiviso. A database failure raises dao::Error and leaves memory as it was.
    void Add(std::shared_ptr<::Azienda> NewAzienda);

    // Memory only.
    void Clear() { aziende_.Clear(); }

    const_iterator begin() const { return aziende_.begin(); }
    const_iterator end() const { return aziende_.end(); }

private:
    void Rimuovi(const std::shared_ptr<::Azienda>& a);

    ListaChiavi<::Azienda> aziende_;
};
