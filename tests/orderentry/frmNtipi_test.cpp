/*
 * Drives the count dialog from outside and checks which number it hands back in Numero. The table
 * cases queue a Copione step that works on the dialog while Mostra runs, then read Numero once
 * Mostra has returned. One further test goes from a refused confirmation to a good one, and
 * another loads the form without Mostra and sends it single keys.
 */
#include "OrderEntryFixture.h"

#include "orderentry/frmNtipi.h"
#include "support/Copione.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

using testsupport::Attiva;
using testsupport::Digita;
using testsupport::DigitaTesto;

using NtipiTest = RootedTest;

struct CasoNtipi {
    const char* nome;
    qint32 preset;
    const char* testo;  // nullptr: leave the preset as shown
    const char* azione;  // "conferma", "chiudi", "finestra" (close box), "escape"
    qint32 atteso;
    int messaggi;
};

class NtipiCasi : public NtipiTest, public ::testing::WithParamInterface<CasoNtipi> {};

TEST_P(NtipiCasi, Risposta) {
    const auto& c = GetParam();
    frmNtipi d;
    // Numero carries the value both ways: the preset goes in before Mostra, the answer comes out
    // after it. Leaving without a valid confirmation gives -1 and not the preset.
    d.Numero = c.preset;
    QString mostrato;
    Copione copione;
    // The step has to be queued before Mostra, because the line after that call already reads the
    // result.
    copione.poi<frmNtipi>([&](frmNtipi& f) {
        mostrato = f.txtNumero->text();
        if (c.testo) f.txtNumero->setText(c.testo);
        const QString azione = c.azione;
        if (azione == "conferma") f.cmdRegistra->click();
        else if (azione == "chiudi") f.cmdUscita->click();
        else if (azione == "finestra") f.close();
        else if (azione == "escape") f.reject();
    });
    d.Mostra();
    EXPECT_EQ(mostrato, QString::number(c.preset));
    EXPECT_EQ(d.Numero, c.atteso);
    EXPECT_EQ(boxTexts().size(), c.messaggi);
    for (const auto& b : ui->messageBoxes()) {
        EXPECT_EQ(b.text, "Numero tipi e Cartelle Obbligatorio !!");
        // The mask keeps the icon bits of the style, so the buttons of the box play no part here.
        EXPECT_EQ(b.style & 0xF0, platform::vbCritical);
    }
}

// "2.5" gives 2 because a half goes to the even neighbour. 2147483647 is the largest value a
// qint32 holds; 99999999999 is beyond it and is asked for again, like zero.
INSTANTIATE_TEST_SUITE_P(
    Casi, NtipiCasi,
    ::testing::Values(CasoNtipi{"ConfermaNuovoNumero", 12, "30", "conferma", 30, 0},
                      CasoNtipi{"ConfermaIlPreset", 12, nullptr, "conferma", 12, 0},
                      CasoNtipi{"Chiudi", 12, nullptr, "chiudi", -1, 0},
                      CasoNtipi{"FinestraChiusa", 12, "30", "finestra", -1, 0},
                      CasoNtipi{"Escape", 12, nullptr, "escape", -1, 0},
                      CasoNtipi{"ZeroChiedeENonConferma", 0, nullptr, "conferma", -1, 1},
                      CasoNtipi{"VuotoChiede", 5, "", "conferma", -1, 1},
                      CasoNtipi{"SpaziIniziali", 5, " 7", "conferma", 7, 0},
                      CasoNtipi{"MezzoAlPari", 5, "2.5", "conferma", 2, 0},
                      CasoNtipi{"TroppoGrande", 12, "99999999999", "conferma", -1, 1},
                      CasoNtipi{"IlMassimo", 12, "2147483647", "conferma", 2147483647, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(NtipiTest, DopoIlMessaggioRestaAperta) {
    frmNtipi d;
    d.Numero = 0;
    Copione copione;
    copione.poi<frmNtipi>([&](frmNtipi& f) {
        f.cmdRegistra->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.txtNumero->text(), "0");
        f.txtNumero->setText("4");
        f.cmdRegistra->click();
        EXPECT_FALSE(f.isVisible());
    });
    d.Mostra();
    EXPECT_EQ(d.Numero, 4);
}

TEST_F(NtipiTest, SoloCifreDallaTastiera) {
    frmNtipi d;
    d.Numero = 3;
    d.Form_Load();
    Attiva(&d);
    d.txtNumero->setFocus();
    // The caret goes after the 3 with nothing selected, so an accepted digit is appended. Of "a
    // ,.1" only the 1 gets through, which makes "31".
    d.txtNumero->end(false);
    DigitaTesto(&d, "a ,.1");
    Digita(&d, Qt::Key_Backspace, QString(QChar(8)));
    Digita(&d, Qt::Key_Return, "\r");
    Digita(&d, Qt::Key_Escape, QString(QChar(27)));
    EXPECT_EQ(d.txtNumero->text(), "31");
    EXPECT_TRUE(d.isVisible()) << "Enter and Escape in the count do nothing";
}

}  // namespace
