#pragma once
// Writes that go with every order stored while a scope is open, made in the order's own
// transaction: what stores orders on behalf of another source (the server's uploads) records
// there, all or nothing with the order, which source the order came from and the key it got.

#include "platform/dao/Dao.h"

#include <functional>

class Ordine;

namespace orders {

using ScritturaCollegata = std::function<void(dao::Database& db, const Ordine& ordine)>;

// While it lives, every order written by Ordine::RegistraIn calls the function after its header
// and lines, on the same connection and transaction, with the series and number the order was
// stored under. A throw from it refuses the save. Scopes do not nest: the newest one counts.
class ScopeScritturaCollegata {
public:
    explicit ScopeScritturaCollegata(ScritturaCollegata scrittura);
    ~ScopeScritturaCollegata();
    ScopeScritturaCollegata(const ScopeScritturaCollegata&) = delete;
    ScopeScritturaCollegata& operator=(const ScopeScritturaCollegata&) = delete;

private:
    ScritturaCollegata prima_;
};

// Called by the order's writes inside their transaction.
void ScriviCollegate(dao::Database& db, const Ordine& ordine);

}  // namespace orders
