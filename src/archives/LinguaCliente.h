#pragma once
// A customer's language as the customer rows store it (base/Lingue.h), with the card's list.

#include "base/Lingue.h"

namespace archivi {

using LinguaCliente = ::LinguaCliente;

// The languages in the order of the card's list, with their Italian names.
struct VoceLingua {
    LinguaCliente lingua;
    const char* nome;
};
inline constexpr VoceLingua kLingueCliente[] = {
    {LinguaCliente::Italiano, "Italiano"}, {LinguaCliente::Inglese, "Inglese"},
    {LinguaCliente::Tedesco, "Tedesco"},   {LinguaCliente::Francese, "Francese"},
    {LinguaCliente::Spagnolo, "Spagnolo"}, {LinguaCliente::Portoghese, "Portoghese"},
};

}  // namespace archivi
