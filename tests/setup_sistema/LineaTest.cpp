// The line dialog: code formatting, the checks of "Conferma" and the hand-over.

#include "setup/frmLinea.h"

#include "SistemaFixture.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Checks the line dialog through its two exchange fields, linea and descrizione. The caller fills
// them before show(), which copies them into the text boxes; an accepted "Conferma" copies the
// boxes back, while a refusal or a close leaves the caller's values alone. Leaving the code box
// reformats the code.
class LineaTest : public SistemaTest {};

// Numbers are padded to two digits and other codes just lose their outer blanks: " 5" becomes
// "05", " B" becomes "B".
TEST_F(LineaTest, LeavingTheCodeGivesNumbersTwoDigits) {
    struct Caso {
        QString digitato, atteso;
    };
    const Caso casi[] = {{u" 5"_s, u"05"_s}, {u"7"_s, u"07"_s},  {u"12"_s, u"12"_s},
                         {u"B"_s, u"B"_s},   {u"AB"_s, u"AB"_s}, {u" B"_s, u"B"_s}};
    for (const Caso& c : casi) {
        frmLinea d;
        d.show();
        d.txtLinea->setText(c.digitato);
        // setText() does not raise this signal, so leaving the field is imitated by hand.
        emit d.txtLinea->editingFinished();
        EXPECT_EQ(d.txtLinea->text(), c.atteso) << c.digitato.toStdString();
    }
}

TEST_F(LineaTest, ConfirmChecksThenHandsTheFieldsBackAsTyped) {
    struct Caso {
        QString codice, descrizione;
        QString messaggio;  // empty: accepted
    };
    const Caso casi[] = {
        {u""_s, u"Lana"_s, u"Codice Linea Obbligatorio !!"_s},
        {u"  "_s, u"Lana"_s, u"Codice Linea Obbligatorio !!"_s},
        {u"A"_s, u""_s, u"Descrizione Linea Obbligatoria !!"_s},
        {u"A"_s, u"   "_s, u"Descrizione Linea Obbligatoria !!"_s},
        {u"A"_s, u"  Lana pettinata "_s, u""_s},
        {u"01"_s, u"Cotone"_s, u""_s},
    };
    for (const Caso& c : casi) {
        ui->clear();
        frmLinea d;
        // These two values differ from all the typed ones, so a refusal that wrote to the fields
        // would show.
        d.linea = u"XX"_s;
        d.descrizione = u"prima"_s;
        d.show();
        d.txtLinea->setText(c.codice);
        d.txtDescr->setText(c.descrizione);
        d.cmdOK->click();
        const QString caso = c.codice + u"/"_s + c.descrizione;
        if (c.messaggio.isEmpty()) {
            EXPECT_TRUE(boxTexts().isEmpty()) << caso.toStdString();
            EXPECT_EQ(d.result(), QDialog::Accepted) << caso.toStdString();
            EXPECT_EQ(d.linea, c.codice);
            // Blanks count as empty in the check, yet accepted text is not trimmed: "  Lana
            // pettinata " comes back with its outer blanks.
            EXPECT_EQ(d.descrizione, c.descrizione);
        } else {
            ASSERT_EQ(boxTexts(), QStringList{c.messaggio}) << caso.toStdString();
            // The mask keeps the icon part of the message box style and drops the button bits.
            EXPECT_EQ(ui->messageBoxes().first().style & 0xF0, platform::vbCritical);
            EXPECT_TRUE(d.isVisible()) << caso.toStdString();
            EXPECT_EQ(d.linea, u"XX"_s);
            EXPECT_EQ(d.descrizione, u"prima"_s);
        }
    }
}

TEST_F(LineaTest, CloseHandsBackWhatTheCallerWrote) {
    frmLinea d;
    d.linea = u"AB"_s;
    d.descrizione = u"Lana"_s;
    d.txtLinea->setEnabled(false);
    d.show();
    EXPECT_EQ(d.txtLinea->text(), u"AB"_s);
    EXPECT_EQ(d.txtDescr->text(), u"Lana"_s);
    d.txtDescr->setText(u"Seta"_s);
    d.cmdCancel->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.linea, u"AB"_s);
    EXPECT_EQ(d.descrizione, u"Lana"_s);
}

// Disabling the code box does not exempt it: with linea left empty, the confirmation is still
// refused.
TEST_F(LineaTest, LockedCodeIsStillChecked) {
    frmLinea d;
    d.txtLinea->setEnabled(false);
    d.show();
    d.txtDescr->setText(u"Seta"_s);
    d.cmdOK->click();
    EXPECT_EQ(boxTexts(), QStringList{u"Codice Linea Obbligatorio !!"_s});
    EXPECT_TRUE(d.isVisible());
}

}  // namespace
