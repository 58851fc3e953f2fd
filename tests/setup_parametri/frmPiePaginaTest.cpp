/*
 * Checks the dialog for page footer texts: which tabs show, how a tab switches page and focus, and
 * what confirming or closing does to the stored texts. The texts live in the global
 * gParametriStampa, which the fixture fills before the dialog loads them. Edits stay in the
 * dialog's editors until cmdOK_Click copies them back, while cmdCancel_Click drops them. The
 * company globals have to be set before Apri, because opening the dialog reads them.
 */
#include "ParametriFixture.h"

#include "setup/frmPiePagina.h"

#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

using namespace testsupport;

namespace {

using P = ParametriStampa;

// The order must match the dialog's txtPiePagina array: five languages per set, three sets. Index
// 5 is therefore the Italian text of the second set and index 12 the German text of the third.
QString P::*const kProprieta[frmPiePagina::kTesti] = {
    &P::PieDiPaginaIta,     &P::PieDiPaginaIng,     &P::PieDiPaginaTed,     &P::PieDiPaginaFra,
    &P::PieDiPaginaSpa,     &P::PieDiPaginaItaBis1, &P::PieDiPaginaIngBis1, &P::PieDiPaginaTedBis1,
    &P::PieDiPaginaFraBis1, &P::PieDiPaginaSpaBis1, &P::PieDiPaginaItaBis2, &P::PieDiPaginaIngBis2,
    &P::PieDiPaginaTedBis2, &P::PieDiPaginaFraBis2, &P::PieDiPaginaSpaBis2};

// XXXXCARVENO fails because its first ten letters are XXXXCARVEN, one short of the whole word,
// while in ABCARVENO the word ends at the ninth. Letter case makes no difference.
TEST(PiePagina, TheFirmTestLooksAtTheFirstTenLettersOfTheName) {
    struct Caso {
        const char* nome;
        bool alternative;
    };
    for (const Caso& c : {Caso{"CARVENO SPA", true}, Caso{"Carveno s.r.l.", true}, Caso{"ABCARVENO", true},
                          Caso{"Tessitura CARVENO", false}, Caso{"XXXXCARVENO", false}, Caso{"", false}})
        EXPECT_EQ(frmPiePagina::ConSerieAlternative(c.nome), c.alternative) << c.nome;
}

class PiePaginaTest : public ParametriTest {
protected:
    void SetUp() override {
        ParametriTest::SetUp();
        AggiungiAzienda("04", "CARVENO SPA", 0);
        // The index inside each text makes a swapped or skipped field show up as a wrong number.
        for (int i = 0; i < frmPiePagina::kTesti; ++i)
            gParametriStampa.*kProprieta[i] = QString("testo %1\r\nseconda riga").arg(i);
    }
    std::unique_ptr<frmPiePagina> Apri() {
        gRagioneSocialeSelezionata = "Scelta";
        auto f = std::make_unique<frmPiePagina>();
        f->Form_Load();
        return f;
    }
};

TEST_F(PiePaginaTest, TheWorkingCompanyDecidesWhetherTheAlternativeSetsShow) {
    struct Caso {
        const char* corrente;
        const char* scelta;
        bool schede;
    };
    // The chosen company must have no say: with 04 chosen and 01 current the tabs stay hidden, and
    // the reverse shows them.
    for (const Caso& c : {Caso{"01", "04", false}, Caso{"04", "01", true}, Caso{"99", "04", false}}) {
        SCOPED_TRACE(c.corrente);
        gAziendaCorrente = c.corrente;
        gAziendaSelezionata = c.scelta;
        auto f = Apri();
        EXPECT_EQ(f->windowTitle(), "Piè di Pagina Scelta");
        for (int i = 0; i < frmPiePagina::kPagine; ++i) EXPECT_EQ(f->lblTab[i]->isHidden(), !c.schede);
        EXPECT_EQ(f->PaginaCorrente(), 0);
        if (c.schede) {
            EXPECT_EQ(f->lblTab[1]->text(), "PELLETTERIA");
            EXPECT_EQ(f->lblTab[2]->text(), "CALZATURE");
        }
    }
}

TEST_F(PiePaginaTest, ATabShowsItsPageColoursItselfAndFocusesTheItalianText) {
    gAziendaCorrente = "04";
    auto f = Apri();
    f->show();
    f->activateWindow();
    const QColor attivo(63, 50, 127);
    EXPECT_EQ(f->lblTab[0]->palette().color(QPalette::ButtonText), attivo);
    f->lblTab[1]->click();
    EXPECT_EQ(f->PaginaCorrente(), 1);
    EXPECT_EQ(f->focusWidget(), f->txtPiePagina[5]);
    EXPECT_EQ(f->lblTab[1]->palette().color(QPalette::ButtonText), attivo);
    EXPECT_EQ(f->lblTab[0]->palette().color(QPalette::ButtonText), QColor(Qt::white));
    EXPECT_EQ(f->txtPiePagina[5]->toPlainText(), "testo 5\nseconda riga");
}

TEST_F(PiePaginaTest, ConfirmHandsBackAllFifteenTextsUneditedOnesExactly) {
    auto f = Apri();
    EXPECT_TRUE(f->lblTab[0]->isHidden());
    f->show();
    f->txtPiePagina[1]->setFocus();
    f->txtPiePagina[1]->moveCursor(QTextCursor::End);
    Premi(f->txtPiePagina[1], Qt::Key_Return, "\r");  // Enter is a new line here
    Scrivi(f->txtPiePagina[1], "terza");
    // Index 12 belongs to a page whose tab is hidden here, yet its emptied text must be handed
    // back too.
    f->txtPiePagina[12]->setPlainText("");
    f->cmdOK_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    for (int i = 0; i < frmPiePagina::kTesti; ++i) {
        const QString atteso = i == 1    ? "testo 1\r\nseconda riga\r\nterza"
                               : i == 12 ? ""
                                         : QString("testo %1\r\nseconda riga").arg(i);
        EXPECT_EQ(gParametriStampa.*kProprieta[i], atteso) << i;
    }
}

TEST_F(PiePaginaTest, CloseLeavesTheTextsAsTheyWere) {
    auto f = Apri();
    f->txtPiePagina[0]->setPlainText("cambiato");
    f->cmdCancel_Click();
    EXPECT_EQ(gParametriStampa.PieDiPaginaIta, "testo 0\r\nseconda riga");
}

}  // namespace
