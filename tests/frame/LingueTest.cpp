/*
 * Checks that language numbers and the two language enumerations, one for the user and one for the
 * customer, convert into each other. The first test covers single numbers, where anything outside
 * 1 to 6 falls back to 1, Italian; the second crosses the two numberings.
 */
#include "base/Lingue.h"

#include <gtest/gtest.h>

TEST(Lingue, NumeroStoricoFuoriDaUnoASeiEItaliano) {
    const struct {
        int numero, atteso;
    } casi[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {0, 1}, {7, 1}, {-3, 1}, {99, 1}};
    for (const auto& c : casi) {
        EXPECT_EQ(LinguaValida(c.numero), c.atteso) << c.numero;
        EXPECT_EQ(NumeroLingua(LinguaUtenteDa(c.numero)), c.atteso) << c.numero;
        EXPECT_EQ(NumeroLingua(LinguaClienteDa(c.numero)), c.atteso) << c.numero;
    }
}

// The same language carries different numbers in the two numberings; converting keeps the language.
TEST(Lingue, LeDueNumerazioniSiIncrociano) {
    // French is 3 for the user and 4 for the customer, and German is the reverse. A raw number
    // carried from one numbering to the other would swap these two languages; the other four
    // numbers coincide.
    const struct {
        LinguaUtente utente;
        int numeroUtente;
        LinguaCliente cliente;
        int numeroCliente;
    } casi[] = {
        {LinguaUtente::Italiano, 1, LinguaCliente::Italiano, 1},
        {LinguaUtente::Inglese, 2, LinguaCliente::Inglese, 2},
        {LinguaUtente::Francese, 3, LinguaCliente::Francese, 4},
        {LinguaUtente::Tedesco, 4, LinguaCliente::Tedesco, 3},
        {LinguaUtente::Spagnolo, 5, LinguaCliente::Spagnolo, 5},
        {LinguaUtente::Portoghese, 6, LinguaCliente::Portoghese, 6},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(NumeroLingua(c.utente), c.numeroUtente);
        EXPECT_EQ(NumeroLingua(c.cliente), c.numeroCliente);
        EXPECT_EQ(LinguaUtenteDa(c.numeroUtente), c.utente);
        EXPECT_EQ(LinguaClienteDa(c.numeroCliente), c.cliente);
        EXPECT_EQ(LinguaClienteDi(c.utente), c.cliente);
        EXPECT_EQ(LinguaUtenteDi(c.cliente), c.utente);
    }
}
