// Numbers of the exchange files and record counts.

#include "exchange/NumeroScambio.h"
#include "exchange/importazione/Tracciati.h"
#include "platform/Vb.h"

#include <gtest/gtest.h>

using NumeroScambio::Esito;

// Comma and dot both act as the decimal sign, but two separators together are refused, so 1.234,56
// is not a number. The minus may lead or trail, and blank text is Vuoto, not zero.
TEST(NumeroScambio, UnaSolaRegolaInOgniLocale) {
    struct Caso {
        const char* testo;
        Esito esito;
        double valore;
    };
    const Caso casi[] = {
        {"   1234,56", Esito::Numero, 1234.56}, {"1234.56", Esito::Numero, 1234.56}, {"-12,5", Esito::Numero, -12.5},
        {"12,5-", Esito::Numero, -12.5},       {"+7", Esito::Numero, 7},             {"000150", Esito::Numero, 150},
        {",5", Esito::Numero, 0.5},            {"     ", Esito::Vuoto, 0},          {"", Esito::Vuoto, 0},
        {"1.234,56", Esito::NonNumero, 0},     {"1,234.5", Esito::NonNumero, 0},    {"12 34", Esito::NonNumero, 0},
        {"abc", Esito::NonNumero, 0},          {"-", Esito::NonNumero, 0},          {"1e5", Esito::NonNumero, 0},
    };
    // The whole table runs under both locales with the same expected results, so a parser that
    // followed the current locale would fail in one of them.
    for (const auto& loc : {vb::Locale::italian(), vb::Locale::english()}) {
        vb::LocaleScope scope(loc);
        for (const Caso& c : casi) {
            const auto l = NumeroScambio::Leggi(QString::fromLatin1(c.testo));
            EXPECT_EQ(l.esito, c.esito) << c.testo;
            if (c.esito == Esito::Numero) {
                EXPECT_DOUBLE_EQ(l.valore, c.valore) << c.testo;
            }
        }
    }
}

TEST(NumeroScambio, NumeroIniziale) {
    // Zero is ambiguous: it stands for real zeros, for blanks and for text that starts with a
    // letter.
    const std::pair<const char*, qint64> casi[] = {{"800001", 800001}, {"  0012", 12},  {"0000", 0},
                                                   {"         ", 0},   {"12AB", 12},    {"A12", 0},
                                                   {"123456789", 123456789}};
    for (const auto& [t, v] : casi) EXPECT_EQ(NumeroScambio::NumeroIniziale(QString::fromLatin1(t)), v) << t;
}

TEST(Tracciati, ContaRecordArrotondaAlPari) {
    struct Caso {
        qint64 byte;
        int lunghezza, record;
    };
    // Exact halves go to the even count: 147/14 is 10.5 and gives 10, 161/14 is 11.5 and gives 12.
    // Others go to the nearest: 1355/129 is about 10.504 and gives 11, 1354/129 about 10.496 and
    // gives 10.
    const Caso casi[] = {{0, 129, 0},    {1000, 129, 8},  {967, 129, 7},   {1355, 129, 11}, {1354, 129, 10},
                         {147, 14, 10},  {161, 14, 12},   {140, 69, 2},    {138, 69, 2},    {35, 69, 1},
                         {34, 69, 0},    {116, 77, 2},    {115, 77, 1},    {5, 10, 0},      {15, 10, 2}};
    for (const Caso& c : casi) EXPECT_EQ(Tracciati::ContaRecord(c.byte, c.lunghezza), c.record) << c.byte << "/" << c.lunghezza;
}
