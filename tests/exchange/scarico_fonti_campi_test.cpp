// Fields of the order-choice sources: the comma-separated field extractor, the choices-file line
// splitter and the numbers the sources read.

#include "exchange/scarico/FontiScarico.h"
#include "exchange/scarico/Scarico.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

TEST(EstraiCampoCSV, CampiConVirgoletteEVirgole) {
    const QString palm = u"01,001,01,0012345,42,AB,ROSSO,S1,4,\"1,5\",\"12,50\",OP"_s;
    struct Caso {
        QString riga;
        int n;
        QString atteso;
    };
    const Caso casi[] = {
        {palm, 1, u"01"_s},
        {palm, 4, u"0012345"_s},
        {palm, 10, u"1,5"_s},
        {palm, 11, u"12,50"_s},
        {palm, 12, u"OP"_s},
        {palm, 13, u""_s},                   // beyond the last field
        {u"a,\"A,B\",c"_s, 2, u"A,B"_s},     // quotes dropped, comma kept
        {u"a,\"A,B\",c"_s, 3, u"c"_s},
        {u" a , b ,c"_s, 2, u" b "_s},       // not trimmed
        {u"a,,c"_s, 2, u""_s},
        {u"\"x\"\"y\",z"_s, 1, u"xy"_s},     // each quote toggles, none is copied
        {u"a,b"_s, 0, u""_s},
        {u""_s, 1, u""_s},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(scarico::EstraiCampoCSV(c.riga, c.n), c.atteso) << c.riga.toStdString() << " #" << c.n;
}

TEST(ParseXML, NomeEValoreInMaiuscoloOLasciati) {
    struct Caso {
        QString riga;
        QString tag, campo;  // expected; the call starts from "PRIMA"/"VECCHIO"
    };
    const Caso casi[] = {
        {u"<cliente>c100001</cliente>"_s, u"CLIENTE"_s, u"C100001"_s},
        {u"   <Prezzo>12,5</Prezzo>"_s, u"PREZZO"_s, u"12,5"_s},
        {u"<SCELTA>"_s, u"SCELTA"_s, u"VECCHIO"_s},    // opening line: value of the line before
        {u"</SCELTE>"_s, u"/SCELTE"_s, u"VECCHIO"_s},  // closing line likewise
        {u"<COLORE></COLORE>"_s, u"COLORE"_s, u""_s},
        {u"nessun elemento"_s, u"PRIMA"_s, u"VECCHIO"_s},
        {u""_s, u"PRIMA"_s, u"VECCHIO"_s},
        {u"abc>def</x>"_s, u"PRIMA"_s, u"DEF"_s},  // the first "<" after the first ">": no tag
        {u"abc>def"_s, u"ABC"_s, u"VECCHIO"_s},    // no "<": the tag from the first character
        {u"<a>x</a><b>y</b>"_s, u"A"_s, u"X"_s},  // the first element only
        {u"<ARTICOLO>è</ARTICOLO>"_s, u"ARTICOLO"_s, u"È"_s},
    };
    for (const Caso& c : casi) {
        QString tag = u"PRIMA"_s, campo = u"VECCHIO"_s;
        scarico::ParseXML(c.riga, tag, campo);
        EXPECT_EQ(tag, c.tag) << c.riga.toStdString();
        EXPECT_EQ(campo, c.campo) << c.riga.toStdString();
    }
}

TEST(NumeriDelleFonti, UnCampoCheNonENumeroNonHaValore) {
    struct Intero {
        QString testo;
        std::optional<qint32> atteso;
    };
    const Intero interi[] = {
        {u"000042"_s, 42}, {u"  42 "_s, 42}, {u"-5"_s, -5}, {u""_s, std::nullopt},     {u"      "_s, std::nullopt},
        {u"4 2"_s, std::nullopt},          {u"12A"_s, std::nullopt},                  {u"1.0"_s, std::nullopt},
        {u"99999999999"_s, std::nullopt},
    };
    for (const Intero& c : interi) EXPECT_EQ(scarico::LeggiIntero(c.testo), c.atteso) << c.testo.toStdString();

    const Intero prezzi[] = {
        {u""_s, 0},      {u"         "_s, 0}, {u"000001500"_s, 1500}, {u"12,50"_s, 12},  // half to even
        {u"13.5"_s, 14}, {u" 7 "_s, 7},       {u"abc"_s, std::nullopt}, {u"1.234,5"_s, std::nullopt},
        {u"12 50"_s, std::nullopt},
    };
    for (const Intero& c : prezzi) EXPECT_EQ(scarico::LeggiPrezzo(c.testo), c.atteso) << c.testo.toStdString();
}
