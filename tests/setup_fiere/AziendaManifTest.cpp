// The company-in-fair dialog: what it offers and preselects, the checks of Conferma and the
// values it hands back.

#include "setup/frmAziendaManif.h"

#include "Accessibile.h"
#include "support/AlberoAccessibile.h"
#include "FiereFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fiere {
namespace {

class AziendaManifTest : public FiereTest {
protected:
    // Delivers the key press directly to the widget, with no release. testo is the character an
    // edit would insert; it stays empty for keys such as Backspace that work by their code.
    static void Digita(QWidget* w, int tasto, const QString& testo = {}) {
        QKeyEvent k(QEvent::KeyPress, tasto, Qt::NoModifier, testo);
        QApplication::sendEvent(w, &k);
    }
};

TEST_F(AziendaManifTest, PreselectionOfCompanyAndLine) {
    struct Caso {
        QString azienda, linea;
        QString scelta;       // company entry shown
        QStringList linee;    // line entries offered
        QString lineaScelta;  // empty: none chosen
    };
    const QStringList lineeUno{u"A Uomo"_s, u"B Donna"_s};
    // Codes are matched without their surrounding blanks: " 01 " with line "B" selects "01
    // Lanificio Uno" and "B Donna". An unknown line such as "Z" selects nothing when the company
    // offers several.
    const Caso casi[] = {
        {u""_s, u""_s, u"01 Lanificio Uno"_s, lineeUno, u""_s},
        {u" 01 "_s, u"B"_s, u"01 Lanificio Uno"_s, lineeUno, u"B Donna"_s},
        {u"01"_s, u"Z"_s, u"01 Lanificio Uno"_s, lineeUno, u""_s},
        // A code that no company has leaves the first one chosen.
        {u"09"_s, u"A"_s, u"01 Lanificio Uno"_s, lineeUno, u"A Uomo"_s},
        // A single line is chosen at load, also when another line was asked for.
        {u"02"_s, u""_s, u"02 Filatura Due"_s, {u"C Cotone"_s}, u"C Cotone"_s},
        {u"02"_s, u"Z"_s, u"02 Filatura Due"_s, {u"C Cotone"_s}, u"C Cotone"_s},
        {u"03"_s, u""_s, u"03 Tessuti Tre"_s, {}, u""_s},
    };
    for (const Caso& c : casi) {
        const std::string caso = (c.azienda + u"/"_s + c.linea).toStdString();
        frmAziendaManif d;
        // The presets are plain fields that Form_Load reads, so they have to be set before it is
        // called.
        d.MyCmbAzienda = c.azienda;
        d.MyCmbLinea = c.linea;
        d.MytxtCollezione = u"COL1"_s;
        d.MytxtDescrColl = u"Autunno"_s;
        ASSERT_TRUE(d.Form_Load()) << caso;
        EXPECT_EQ(d.cmbAzienda->count(), 3) << caso;
        EXPECT_EQ(d.cmbAzienda->currentText(), c.scelta) << caso;
        QStringList linee;
        for (int i = 0; i < d.cmbLinea->count(); ++i) linee << d.cmbLinea->itemText(i);
        EXPECT_EQ(linee, c.linee) << caso;
        EXPECT_EQ(d.cmbLinea->currentIndex() >= 0 ? d.cmbLinea->currentText() : QString(), c.lineaScelta)
            << caso;
        // List and label are there only for a company with lines.
        EXPECT_EQ(d.cmbLinea->isHidden(), c.linee.isEmpty()) << caso;
        EXPECT_EQ(d.lblLinee->isHidden(), c.linee.isEmpty()) << caso;
        EXPECT_EQ(d.txtCollezione->text(), u"COL1"_s);
        EXPECT_EQ(d.txtDescrColl->text(), u"Autunno"_s);
    }
}

TEST_F(AziendaManifTest, ConfirmChecksInOrderAndHandsBackWhatWasChosen) {
    struct Caso {
        QString azienda;  // "-" clears the company with Backspace
        QString linea;    // line entry to choose; empty: none
        QString collezione, descrizione;
        QString messaggio;  // empty: accepted
    };
    // The fifth row lacks both company and line and expects the company message, so the company is
    // checked before the line. Company 03 has no lines, which is why the sixth row is accepted
    // without one.
    const Caso casi[] = {
        {u"01"_s, u"A Uomo"_s, u""_s, u"Desc"_s, u"Collezione Obbligatoria!!"_s},
        {u"01"_s, u"A Uomo"_s, u"   "_s, u"Desc"_s, u"Collezione Obbligatoria!!"_s},
        {u"01"_s, u"A Uomo"_s, u"X1"_s, u"  "_s, u"Descrizione Collezione !!"_s},
        {u"01"_s, u""_s, u"X1"_s, u"Desc"_s, u"Linea Obbligatoria !!"_s},
        {u"-"_s, u""_s, u"X1"_s, u"Desc"_s, u"Azienda Obbligatoria !!"_s},
        {u"03"_s, u""_s, u" X1 "_s, u" Desc "_s, u""_s},
        {u"01"_s, u"B Donna"_s, u"X2"_s, u"Inverno"_s, u""_s},
    };
    for (const Caso& c : casi) {
        const std::string caso = (c.azienda + u"/"_s + c.linea + u"/"_s + c.collezione).toStdString();
        // The boxes are compared as a whole list, so those of the previous case have to go first.
        ui->clear();
        frmAziendaManif d;
        ASSERT_TRUE(d.Form_Load());
        d.show();
        // Qt hands the keyboard focus only to widgets of the active window, and the Backspace case
        // below relies on setFocus.
        QApplication::setActiveWindow(&d);
        if (c.azienda == u"-"_s) {
            d.cmbAzienda->setFocus();
            Digita(d.cmbAzienda, Qt::Key_Backspace);
            ASSERT_EQ(d.cmbAzienda->currentIndex(), -1) << caso;
            EXPECT_TRUE(d.cmbLinea->isHidden()) << caso;
        } else {
            // Each entry shows code and name but carries the bare code as its data, hence findData
            // with "01" and not findText.
            d.cmbAzienda->setCurrentIndex(d.cmbAzienda->findData(c.azienda));
        }
        // The line is set after the company, because picking another company refills the line list
        // and drops the choice.
        if (!c.linea.isEmpty()) d.cmbLinea->setCurrentIndex(d.cmbLinea->findText(c.linea));
        d.txtCollezione->setText(c.collezione);
        d.txtDescrColl->setText(c.descrizione);
        d.cmdOK->click();
        if (!c.messaggio.isEmpty()) {
            ASSERT_EQ(boxTexts(), QStringList{c.messaggio}) << caso;
            // The mask 0xF0 keeps only the icon part of the box style, so the buttons do not
            // affect the comparison.
            EXPECT_EQ(ui->messageBoxes().first().style & 0xF0, platform::vbCritical) << caso;
            EXPECT_TRUE(d.isVisible()) << caso;
            // After a refusal the index is 0, not the -1 that a closed or cancelled dialog
            // reports.
            EXPECT_EQ(d.MyCmbAziendaListIndex, 0) << caso;
            continue;
        }
        EXPECT_TRUE(boxTexts().isEmpty()) << caso;
        EXPECT_EQ(d.result(), QDialog::Accepted) << caso;
        EXPECT_EQ(d.MyCmbAziendaListIndex, d.cmbAzienda->findData(c.azienda)) << caso;
        EXPECT_EQ(d.MyCmbAzienda.left(2), c.azienda) << caso;
        // MyCmbLinea is not symmetric: going in it may be just the code "B", coming out it is the
        // whole entry "B Donna".
        EXPECT_EQ(d.MyCmbLinea, c.linea) << caso;
        EXPECT_EQ(d.MyCmbLineaListIndex, c.linea.isEmpty() ? -1 : d.cmbLinea->findText(c.linea)) << caso;
        // Texts as typed: the caller trims them.
        EXPECT_EQ(d.MytxtCollezione, c.collezione) << caso;
        EXPECT_EQ(d.MytxtDescrColl, c.descrizione) << caso;
    }
}

// Load and later picks differ: at load a single line is chosen by itself, while after a change of
// company the user has to choose it. A line is selected first, so that the test also sees the old
// choice dropped.
TEST_F(AziendaManifTest, PickingAnotherCompanyChoosesNoLineEvenASingleOne) {
    frmAziendaManif d;
    ASSERT_TRUE(d.Form_Load());
    d.cmbLinea->setCurrentIndex(0);
    d.cmbAzienda->setCurrentIndex(d.cmbAzienda->findData(u"02"_s));
    EXPECT_EQ(d.cmbLinea->count(), 1);
    EXPECT_EQ(d.cmbLinea->currentIndex(), -1);
    d.cmbAzienda->setCurrentIndex(d.cmbAzienda->findData(u"03"_s));
    EXPECT_TRUE(d.cmbLinea->isHidden());
}

TEST_F(AziendaManifTest, TypedCollectionCodesTurnToCapitals) {
    frmAziendaManif d;
    ASSERT_TRUE(d.Form_Load());
    d.show();
    QApplication::setActiveWindow(&d);
    d.txtCollezione->setFocus();
    // Setting the focus on a widget that already has it does nothing. Going away and back makes
    // certain that the collection field gets a real focus-in before the typing.
    d.txtDescrColl->setFocus();
    d.txtCollezione->setFocus();
    // The key code is 0 because the line edit inserts the text of the event, not its code.
    for (const char* c : {"a", "b", "1"}) Digita(d.txtCollezione, 0, QString::fromLatin1(c));
    EXPECT_EQ(d.txtCollezione->text(), u"AB1"_s);
    d.txtDescrColl->setFocus();
    Digita(d.txtDescrColl, 0, u"x"_s);
    EXPECT_EQ(d.txtDescrColl->text(), u"x"_s);
    EXPECT_EQ(d.txtCollezione->maxLength(), 5);
    EXPECT_EQ(d.txtDescrColl->maxLength(), 60);
}

TEST_F(AziendaManifTest, CloseOrEscapeMeansNothingChosen) {
    for (int modo = 0; modo < 2; ++modo) {
        frmAziendaManif d;
        d.MyCmbAzienda = u"02"_s;
        d.MytxtDescrColl = u"prima"_s;
        ASSERT_TRUE(d.Form_Load());
        d.show();
        // The edited text differs from the preset, so the last check would notice if closing
        // copied the fields back.
        d.txtDescrColl->setText(u"dopo"_s);
        if (modo == 0)
            d.cmdCancel->click();
        else
            d.close();  // the window's close box, as Escape
        // The caller recognises a dialog left without a choice by the index -1; the other fields
        // still hold what it had put in.
        EXPECT_EQ(d.MyCmbAziendaListIndex, -1) << modo;
        EXPECT_EQ(d.MyCmbAzienda, u"02"_s) << modo;
        EXPECT_EQ(d.MytxtDescrColl, u"prima"_s) << modo;
    }
}

TEST_F(AziendaManifTest, WithoutCompaniesItSaysSoAndNothingIsChosen) {
    Configurazione().execute(u"DELETE FROM Aziende"_s);
    frmAziendaManif d;
    EXPECT_FALSE(d.Form_Load());
    EXPECT_EQ(boxTexts(), QStringList{u"Nessuna Azienda memorizzata sul Sistema!"_s});
    EXPECT_EQ(d.MyCmbAziendaListIndex, -1);
}

TEST_F(AziendaManifTest, LockedKeyLeavesOnlyTheDescription) {
    frmAziendaManif d;
    d.MyCmbAzienda = u"01"_s;
    d.MyCmbLinea = u"B"_s;
    d.MytxtCollezione = u"X1"_s;
    // The lock is set before Form_Load and has to survive it, while the preselection of company
    // and line still takes place.
    d.BloccaChiave(true);
    ASSERT_TRUE(d.Form_Load());
    EXPECT_FALSE(d.cmbAzienda->isEnabled());
    EXPECT_FALSE(d.cmbLinea->isEnabled());
    EXPECT_TRUE(d.txtCollezione->isReadOnly());
    EXPECT_FALSE(d.txtDescrColl->isReadOnly());
    EXPECT_EQ(d.cmbLinea->currentText(), u"B Donna"_s);
    // The helper looks at the focus policy and not at the enabled state, so the locked combo boxes
    // are checked as well.
    EXPECT_EQ(ControlliSenzaAccesso(&d), QStringList());
    EXPECT_EQ(testsupport::NomiMancantiOValori(&d), QStringList());
}

}  // namespace
}  // namespace fiere
