#pragma once
// The system's two numberings of the six languages. They differ in the middle (3 and 4 swap),
// so an int must never pass from one to the other: the user-interface language (menu, captions,
// translation table, gLinguaUtente) is a LinguaUtente; a customer's language, the one price texts,
// confirmations and order documents are written in, is a LinguaCliente.
//
// A stored number outside 1..6 (an empty field, a zero from an old settings file) means Italian:
// LinguaValida holds that rule for both.

enum class LinguaUtente : int {
    Italiano = 1,
    Inglese = 2,
    Francese = 3,
    Tedesco = 4,
    Spagnolo = 5,
    Portoghese = 6,
};

enum class LinguaCliente : int {
    Italiano = 1,
    Inglese = 2,
    Tedesco = 3,
    Francese = 4,
    Spagnolo = 5,
    Portoghese = 6,
};

constexpr int kPrimaLingua = 1;
constexpr int kUltimaLingua = 6;

// A stored language number as the system reads it: 1 to 6, anything else 1.
constexpr int LinguaValida(int numero) {
    return numero >= kPrimaLingua && numero <= kUltimaLingua ? numero : kPrimaLingua;
}

constexpr LinguaUtente LinguaUtenteDa(int numero) { return static_cast<LinguaUtente>(LinguaValida(numero)); }
constexpr LinguaCliente LinguaClienteDa(int numero) { return static_cast<LinguaCliente>(LinguaValida(numero)); }

// The number the settings file, the tables and the translation blocks store.
constexpr int NumeroLingua(LinguaUtente l) { return static_cast<int>(l); }
constexpr int NumeroLingua(LinguaCliente l) { return static_cast<int>(l); }

// The same language in the other numbering.
constexpr LinguaCliente LinguaClienteDi(LinguaUtente l) {
    switch (l) {
        case LinguaUtente::Francese: return LinguaCliente::Francese;
        case LinguaUtente::Tedesco: return LinguaCliente::Tedesco;
        default: return static_cast<LinguaCliente>(static_cast<int>(l));
    }
}
constexpr LinguaUtente LinguaUtenteDi(LinguaCliente l) {
    switch (l) {
        case LinguaCliente::Francese: return LinguaUtente::Francese;
        case LinguaCliente::Tedesco: return LinguaUtente::Tedesco;
        default: return static_cast<LinguaUtente>(static_cast<int>(l));
    }
}
