// The numbers of the consultations and the customer card, worked out by hand from the fixture's
// orders and master data, as the PDF shows them: quantities with the comma and the decimals they
// have, money with two decimals and thousands marked, never a decimal point.

#include "StampeIntere.h"

#include "archiveprint/ModuloSchedaCliente.h"
#include "consult/AnalisiOrdini.h"
#include "consult/HitParade.h"
#include "consult/Presenze.h"

#include <QRegularExpression>

namespace {

class Numeri : public StampeIntere {};

// Each order holds, among others, 99999.75 MT twice, 99999.7 YD (99999 yards and 7 eighths:
// 99999.875 yards, 91399.88575 metres, 91399.9 once rounded), 99999.75 KG, 99999.75 MQ and
// 99999.75 PRMT; there are two such orders. The stock row holds 9999999.75 in each of its
// metre columns.
TEST_F(Numeri, OgniCifraConLaVirgola) {
    const Modulo_Cons::FiltriPresenze tutte;
    struct Caso {
        const char* stampa;
        std::function<void()> corsa;
        QStringList cifre;
    };
    const Caso casi[] = {
        // MT rows with the yards in metres, per order 99999.75 + 99999.75 + 91399.9 = 291399.4.
        {"Hit Parade",
         [] { Modulo_Cons::ElaboraHitParade("TUTTO", "ARTICOLO", "MT", "ARTICOLO", "CODICE", "", "", ""); },
         {"582798,8"}},
        {"Hit Parade per cliente",
         [] { Modulo_Cons::ElaboraHitParade("PER CLIENTE", "ARTICOLO", "MT", "", "CODICE", "", "", ""); },
         {"582798,8"}},
        // One row per order line, the yards in metres.
        {"Analisi ordini",
         [] { Modulo_Cons::ElaboraAnalisiOrdini("ARTICOLO", "TUTTO", "CODICE", ""); },
         {"99999,75", "91399,9"}},
        {"Presenze per nazione",
         [&] { Modulo_Cons::PresenzeNazioneAnalitica(tutte); },
         {"99999,75", "91399,9"}},
        {"Presenze per agente",
         [&] { Modulo_Cons::PresenzeAgenteAnalitica(tutte, "CODICE"); },
         {"99999,75", "91399,9"}},
        // Metres and kilograms of a customer: 99999.75 x 3 + 91399.9 = 391399.15.
        {"Presenze per agente sintetica",
         [&] { Modulo_Cons::PresenzeAgenteSintetica(tutte); },
         {"391399,15"}},
        // Production orders are the PRMT rows (2 x 99999.75), sample orders the MT, YD, KG and
        // MQ rows (2 x 491398.9); available: 3 x 9999999.75 - 199999.5 - 982797.8.
        {"Giacenze",
         [] {
             Modulo_Cons::SceltaGiacenze g;
             g.stock = true;
             Modulo_Cons::ElaboraGiacenze(g);
         },
         {"9999999,75", "199999,5", "982797,8", "28817201,95"}},
        // The customer's turnover of this season and of the last one.
        {"Scheda cliente",
         [this] {
             ModuloReport::DatabaseLavoro lavoro;
             ASSERT_EQ(ModuloSchedaCliente::PreparaScheda(lavoro.Percorso(), {cliente, "01", "", ""}),
                       ModuloSchedaCliente::Esito::Fatto);
             ModuloReport::MostraReport(lavoro.Percorso(), ModuloSchedaCliente::Modello("01"),
                                        "Scheda Cliente");
         },
         {"9.876.543,25", "1.713,25"}},
    };
    static const QRegularExpression punto(QStringLiteral("(^|\\s)\\d+\\.\\d+(\\s|$)"));
    for (const Caso& c : casi) {
        testsupport::TestiRegistrati registro;
        QStringList pdf;
        Anteprima(c.corsa, registro, pdf);
        ASSERT_EQ(pdf.size(), 1) << c.stampa;
        const QStringList parole = testsupport::Parole(testsupport::TestoPdf(pdf.front()));
        for (const QString& cifra : c.cifre)
            EXPECT_TRUE(parole.contains(cifra)) << c.stampa << ": " << cifra.toStdString();
        for (const QString& p : parole)
            EXPECT_FALSE(p.contains(punto)) << c.stampa << ": " << p.toStdString();
    }
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
}

}  // namespace
