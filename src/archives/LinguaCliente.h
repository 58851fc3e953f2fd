#pragma once
// A customer's language as the customer rows store it. The user interface numbers the same
// languages differently (3 French, 4 German): never pass a number from one to the other.

namespace archivi {

enum class LinguaCliente : int {
    Italiano = 1,
    Inglese = 2,
    Tedesco = 3,
    Francese = 4,
    Spagnolo = 5,
    Portoghese = 6,
};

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
