// The company dialog: its checks, the KALMIR code default, the line list and the hand-over.

#include "setup/frmAzienda.h"
#include "setup/frmLinea.h"

#include "SistemaFixture.h"
#include "support/ModificaInSospeso.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// Runs the company dialog on its own, without the panel, against two stored companies: 03 with a
// name and 04 with a name of blanks only. The duplicate check treats the two differently, so both
// are needed.
class AziendaDialogoTest : public SistemaTest {
protected:
    void SetUp() override {
        SistemaTest::SetUp();
        testsupport::AggiungiAzienda(u"03"_s, u"Lanificio Rossi"_s, 0);
        testsupport::AggiungiAzienda(u"04"_s, u"   "_s, 0);
    }

    static QStringList Voci(const frmAzienda& d) {
        QStringList out;
        for (int i = 0; i < d.ListLinee->count(); ++i) out << d.ListLinee->item(i)->text();
        return out;
    }
    // Linee counts from 1, unlike the rows of the list widget, so the loop runs from 1 up to and
    // including LineeCount.
    static QStringList Consegnate(const frmAzienda& d) {
        QStringList out;
        for (int i = 1; i <= d.LineeCount(); ++i) out << d.Linee(i);
        return out;
    }
    // One "Aggiungi" through the line dialog, confirmed with these fields.
    void AggiungiLinea(Copione& copione, frmAzienda& d, const QString& codice, const QString& descrizione) {
        // The step must be queued before Command2 is clicked, because the line dialog opens and
        // closes within that click. The texts are captured by value, so the step does not depend
        // on the arguments staying alive.
        copione.poi<frmLinea>([=](frmLinea& l) {
            EXPECT_TRUE(l.txtLinea->isEnabled());
            EXPECT_TRUE(l.txtLinea->text().isEmpty());
            l.txtLinea->setText(codice);
            l.txtDescr->setText(descrizione);
            l.cmdOK->click();
        });
        d.Command2->click();
    }
};

TEST_F(AziendaDialogoTest, ConfirmChecksInOrder) {
    struct Caso {
        QString codice, nome;
        bool codiceAbilitato;
        QString messaggio;  // empty: accepted
    };
    // The order of the checks shows in the row with code 00 and no name: only the code message
    // comes. Code 3 clashes with the stored 03, so a missing leading zero does not hide a
    // duplicate.
    const Caso casi[] = {
        {u""_s, u"Nuova"_s, true, u"Codice Azienda Obbligatorio !!"_s},
        {u"0"_s, u"Nuova"_s, true, u"Codice Azienda Obbligatorio !!"_s},
        {u"00"_s, u"Nuova"_s, true, u"Codice Azienda Obbligatorio !!"_s},
        {u"07"_s, u"  "_s, true, u"Descrizione Azienda Obbligatoria !!"_s},
        {u"00"_s, u""_s, true, u"Codice Azienda Obbligatorio !!"_s},
        {u"3"_s, u"Altra"_s, true, u"Azienda Gia' Memorizzata !!"_s},
        {u"03"_s, u"Altra"_s, true, u"Azienda Gia' Memorizzata !!"_s},
        // Changing a company: its own code is no duplicate.
        {u"03"_s, u"Lanificio Rossi"_s, false, u""_s},
        // A code held by a company without a name may be taken.
        {u"04"_s, u"Tessitura"_s, true, u""_s},
        {u"99"_s, u"Nuova"_s, true, u""_s},
        {u"01"_s, u"Nuova"_s, true, u""_s},
    };
    for (const Caso& c : casi) {
        // Empties the record of message boxes, so that boxTexts holds only what this case raised.
        ui->clear();
        frmAzienda d;
        d.txtAzienda->setText(c.codice);
        // A disabled code field stands for changing a stored company, which is what lets 03
        // through although it is already in use.
        d.txtAzienda->setEnabled(c.codiceAbilitato);
        d.txtDescrAzienda->setText(c.nome);
        d.show();
        d.cmdOK->click();
        const std::string caso = (c.codice + u"/"_s + c.nome).toStdString();
        if (c.messaggio.isEmpty()) {
            EXPECT_TRUE(boxTexts().isEmpty()) << caso << ": " << boxTexts().join(u"; "_s).toStdString();
            EXPECT_EQ(d.result(), QDialog::Accepted) << caso;
            EXPECT_EQ(d.MyTxtAzienda, c.codice.trimmed()) << caso;
            EXPECT_EQ(d.MyTxtDescrAzienda, c.nome.trimmed()) << caso;
            EXPECT_EQ(d.MyLblPathDWH, u" "_s);
        } else {
            EXPECT_EQ(boxTexts(), QStringList{c.messaggio}) << caso;
            EXPECT_TRUE(d.isVisible()) << caso;
            // MyTxtAzienda is filled on acceptance, so after a refusal it is still empty and the
            // dialog stays open for a correction.
            EXPECT_TRUE(d.MyTxtAzienda.isEmpty()) << caso;
        }
    }
}

TEST_F(AziendaDialogoTest, CodeDigitsOnlyAndTwoDigitsOnLeaving) {
    frmAzienda d;
    d.show();
    d.txtAzienda->setFocus();
    // Key code 0 leaves just the character to judge by: letter, minus and blank are dropped and 5
    // gets through.
    for (const char c : {'a', '5', '-', ' '}) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(c)));
        QApplication::sendEvent(d.txtAzienda, &k);
    }
    EXPECT_EQ(d.txtAzienda->text(), u"5"_s);
    // Keys sent to the field do not emit editingFinished, so it is raised by hand; its handler
    // pads 5 to 05.
    emit d.txtAzienda->editingFinished();
    EXPECT_EQ(d.txtAzienda->text(), u"05"_s);
    EXPECT_EQ(d.txtAzienda->maxLength(), 2);
    EXPECT_EQ(d.txtKalmir->maxLength(), 3);
    EXPECT_EQ(d.txtDescrAzienda->maxLength(), 30);
}

// A dialog destroyed while its code field holds a pending edit runs no check on its way out.
TEST_F(AziendaDialogoTest, DestroyedWithAPendingEditChecksNothing) {
    auto* azienda = new frmAzienda();
    EXPECT_EQ(testsupport::TestiDuranteLaDistruzione(azienda, azienda->txtAzienda, u"5"_s), QStringList());
    auto* linea = new frmLinea();
    EXPECT_EQ(testsupport::TestiDuranteLaDistruzione(linea, linea->txtLinea, u"7"_s), QStringList());
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(AziendaDialogoTest, EmptyKalmirCodeBecomes000WhenActiveAgain) {
    Copione copione;
    frmAzienda d;
    d.show();
    EXPECT_EQ(d.txtKalmir->text(), u"000"_s);
    d.txtKalmir->clear();
    // Cancelling the line dialog still makes the company dialog active again.
    copione.poi<frmLinea>([](frmLinea& l) { l.cmdCancel->click(); });
    d.Command2->click();
    EXPECT_EQ(d.txtKalmir->text(), u"000"_s);
    EXPECT_TRUE(Voci(d).isEmpty());
}

TEST_F(AziendaDialogoTest, LinesComeSortedByCodeAndHandedBackAsItems) {
    Copione copione;
    frmAzienda d;
    d.show();
    AggiungiLinea(copione, d, u"B"_s, u"Seta"_s);
    AggiungiLinea(copione, d, u"02"_s, u"Lino"_s);
    AggiungiLinea(copione, d, u"A"_s, u"Lana"_s);
    AggiungiLinea(copione, d, u"01"_s, u"Cotone"_s);
    // A code already listed (letter case aside) adds nothing and says nothing.
    AggiungiLinea(copione, d, u"b"_s, u"Altro"_s);
    AggiungiLinea(copione, d, u"01"_s, u"Doppio"_s);
    // One-character codes are right-aligned to two columns, and a blank sorts before a digit. So A
    // and B precede 01 and 02, though a plain sort of the typed codes would put the digits first.
    const QStringList attese = {u" A - Lana"_s, u" B - Seta"_s, u"01 - Cotone"_s, u"02 - Lino"_s};
    EXPECT_EQ(Voci(d), attese);
    EXPECT_TRUE(boxTexts().isEmpty());
    // Change and delete need a selected line, and adding one selects nothing.
    EXPECT_FALSE(d.Command3->isEnabled());
    EXPECT_FALSE(d.Command4->isEnabled());

    d.txtAzienda->setText(u"07"_s);
    d.txtDescrAzienda->setText(u"Nuova"_s);
    d.cmdOK->click();
    EXPECT_EQ(d.LineeCount(), 4);
    EXPECT_EQ(Consegnate(d), attese);
    // Positions just outside 1 to 4 give an empty text at both ends.
    EXPECT_EQ(d.Linee(0), QString());
    EXPECT_EQ(d.Linee(5), QString());
}

TEST_F(AziendaDialogoTest, ChangeAndDeleteOfALine) {
    Copione copione;
    frmAzienda d;
    d.AggiungiVoce(u" A - Lana"_s);
    d.AggiungiVoce(u"01 - Cotone"_s);
    d.show();

    d.ListLinee->setCurrentRow(0);
    d.ListLinee->item(0)->setSelected(true);
    // Selecting an item in code does not emit itemClicked, so the signal is raised by hand to run
    // the dialog's click handler.
    emit d.ListLinee->itemClicked(d.ListLinee->item(0));
    ASSERT_TRUE(d.Command3->isEnabled());
    copione.poi<frmLinea>([](frmLinea& l) {
        // The item is split at its separator into code and description. The code keeps its leading
        // blank and is locked, because a change may alter only the description.
        EXPECT_EQ(l.txtLinea->text(), u" A"_s);
        EXPECT_FALSE(l.txtLinea->isEnabled());
        EXPECT_EQ(l.txtDescr->text(), u"Lana"_s);
        l.txtDescr->setText(u"Lana merino"_s);
        l.cmdOK->click();
    });
    d.Command3->click();
    EXPECT_EQ(Voci(d), (QStringList{u" A - Lana merino"_s, u"01 - Cotone"_s}));

    // "Chiudi" in the line dialog puts the same item back.
    d.ListLinee->item(1)->setSelected(true);
    emit d.ListLinee->itemClicked(d.ListLinee->item(1));
    copione.poi<frmLinea>([](frmLinea& l) {
        l.txtDescr->setText(u"Canapa"_s);
        l.cmdCancel->click();
    });
    d.Command3->click();
    EXPECT_EQ(Voci(d), (QStringList{u" A - Lana merino"_s, u"01 - Cotone"_s}));

    // No comes first: the item must survive it, or the second round would find another line at row
    // 0 and ask about 01 - Cotone.
    for (const int risposta : {platform::vbNo, platform::vbYes}) {
        ui->clear();
        ui->answer(risposta);
        d.ListLinee->item(0)->setSelected(true);
        d.Command4->setEnabled(true);
        d.Command4->click();
        ASSERT_EQ(boxTexts(), QStringList{u"Confermi eliminazione Linea A - Lana merino ?"_s});
        // The low four bits of the style hold the button set, so icon and default-button flags do
        // not disturb the comparison.
        EXPECT_EQ(ui->messageBoxes().first().style & 0xF, platform::vbYesNo);
    }
    EXPECT_EQ(Voci(d), QStringList{u"01 - Cotone"_s});
}

// Even a line already confirmed in its own dialog is dropped: closing fills none of the hand-over
// fields checked here, and LineeCount stays at 0.
TEST_F(AziendaDialogoTest, CloseHandsBackNothing) {
    Copione copione;
    frmAzienda d;
    d.txtAzienda->setText(u"03"_s);
    d.txtDescrAzienda->setText(u"Lanificio Rossi"_s);
    d.txtAzienda->setEnabled(false);
    d.show();
    AggiungiLinea(copione, d, u"01"_s, u"Cotone"_s);
    d.cmdCancel->click();
    EXPECT_TRUE(d.MyTxtAzienda.isEmpty());
    EXPECT_TRUE(d.MyTxtDescrAzienda.isEmpty());
    EXPECT_TRUE(d.MyTxtCodice.isEmpty());
    EXPECT_EQ(d.LineeCount(), 0);
}

TEST_F(AziendaDialogoTest, TypeIsTheIndexOfTheCheckedButton) {
    for (int tipo = 0; tipo < 4; ++tipo) {
        // A fresh dialog per type starts from button 0, so each round proves its own choice and
        // not one left from the round before.
        frmAzienda d;
        d.txtAzienda->setText(u"08"_s);
        d.txtDescrAzienda->setText(u"Nuova"_s);
        d.show();
        EXPECT_TRUE(d.optTipologia[0]->isChecked());
        d.optTipologia[tipo]->setChecked(true);
        d.cmdOK->click();
        EXPECT_EQ(d.MyOptTipologia, tipo);
        EXPECT_EQ(d.MyTxtCodice, u"000"_s);
    }
}

}  // namespace
