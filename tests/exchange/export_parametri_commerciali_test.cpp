// The commercial-export parameters: a value holding "|" is refused (the answer is split there),
// the company-code box's key filter, and the back office's mail domain and test recipient, which
// the dialog keeps in the settings and the mailed export reads.

#include "base/ModuloFinestre.h"
#include "exchange/esportazione/Modulo_Export.h"
#include "setup/frmParametriCommerciale.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QCoreApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

TEST(ParametriCommerciali, BarraRifiutata) {
    const std::tuple<const char*, const char*, const char*, bool> casi[] = {
        {"U|1", "a@b.it", "123", false}, {"U1", "a|b@b.it", "123", false}, {"U1", "a@b.it", "T|123", false},
        {"U1", "a@b.it", "123", true},
    };
    for (const auto& [utente, email, ditta, accettato] : casi)
        EXPECT_EQ(frmParametriCommerciale::Controlla(utente, email, ditta).isEmpty(), accettato) << utente << email << ditta;
    EXPECT_EQ(frmParametriCommerciale::Controlla("U1", "a|b@b.it", "123"), u"Il carattere \"|\" non è ammesso nei parametri."_s);
}

TEST(ParametriCommerciali, FiltroDelCodiceDitta) {
    const std::tuple<const char*, char, bool> casi[] = {
        {"", 'T', true}, {"T", '-', true}, {"T-", '1', true}, {"T-", 'X', false}, {"12", 'A', false},
        {"123", '\b', true}, {"", '5', true},
    };
    for (const auto& [testo, tasto, accettato] : casi)
        EXPECT_EQ(frmParametriCommerciale::TastoCodiceDittaAccettato(testo, QChar(tasto)), accettato) << testo << tasto;
    // The box itself, as typed.
    frmParametriCommerciale d;
    d.txtCodiceKalmir->setText("");
    for (const QChar c : QString("T-1A23")) {
        QKeyEvent premuto(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(d.txtCodiceKalmir, &premuto);
    }
    EXPECT_EQ(d.txtCodiceKalmir->text(), "T-123");
}

class ParametriCommercialiTest : public RootedTest {};

TEST_F(ParametriCommercialiTest, DominioEDestinatarioDiProvaSalvatiEAzzerati) {
    testsupport::PreparaDatabaseCondivisi();
    testsupport::ScriviImpostazione(frmParametriCommerciale::kChiaveDominioCommerciale, "vecchio.example");
    struct Passo {
        QString dominio, prova;
    };
    for (const Passo& p : {Passo{"sede.example", "prove@orvel.example"}, Passo{"", ""}}) {
        frmParametriCommerciale d;
        ModuloFinestre::ImpostaEsecutore({});
        QTimer::singleShot(0, &d, [&] {
            d.txtDominioCommerciale->setText(p.dominio);
            d.txtDestinatarioTest->setText(p.prova);
            d.cmdOK_Click();
        });
        const QString risposta = d.AggiornaConfigurazione("00001", "palmare@orvel.example", "123", "T-");
        EXPECT_EQ(risposta, "00001|palmare@orvel.example|T-123");
        // Cleared in the dialog is cleared in the file.
        EXPECT_EQ(testsupport::LeggiImpostazione(frmParametriCommerciale::kChiaveDominioCommerciale), p.dominio);
        EXPECT_EQ(testsupport::LeggiImpostazione(frmParametriCommerciale::kChiaveDestinatarioTest), p.prova);
        EXPECT_EQ(Modulo_Export::DominioCommerciale(), p.dominio);
        EXPECT_EQ(Modulo_Export::DestinatarioTest(), p.prova);
    }
    // An address with a line break or a blank is refused and nothing is written.
    frmParametriCommerciale d;
    QTimer::singleShot(0, &d, [&] {
        d.txtDestinatarioTest->setText("a@b.it\r\nBcc: x@y.z");
        d.cmdOK_Click();
        d.cmdCancel_Click();
    });
    EXPECT_EQ(d.AggiornaConfigurazione("00001", "palmare@orvel.example", "123", ""), "ANNULLA|ANNULLA|ANNULLA");
    EXPECT_TRUE(boxTexts().last().startsWith("Indirizzo e-mail non valido"));
    EXPECT_EQ(testsupport::LeggiImpostazione(frmParametriCommerciale::kChiaveDestinatarioTest), "");
}
