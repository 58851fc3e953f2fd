/*
 * Holds one current function for the whole program; a scope swaps its own in and its end puts the
 * previous one back.
 */
#include "orders/ScrittureCollegate.h"

#include <utility>

namespace orders {

namespace {

ScritturaCollegata& Corrente() {
    static ScritturaCollegata s;
    return s;
}

}  // namespace

ScopeScritturaCollegata::ScopeScritturaCollegata(ScritturaCollegata scrittura)
    : prima_(std::exchange(Corrente(), std::move(scrittura))) {}

ScopeScritturaCollegata::~ScopeScritturaCollegata() {
    Corrente() = std::move(prima_);
}

void ScriviCollegate(dao::Database& db, const Ordine& ordine) {
    // With no scope open the function is empty, and calling it would throw.
    if (Corrente()) Corrente()(db, ordine);
}

}  // namespace orders
