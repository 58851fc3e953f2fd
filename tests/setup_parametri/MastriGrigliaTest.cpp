/*
 * Tests the grid of ledger accounts in the parameters window, first its rules on plain values,
 * then the window against stored accounts. Each cell is corrected as its editing ends; on
 * confirming, the rows are checked for completeness, turned into accounts and put in place of
 * those stored for the chosen company and fair. Accounts of other companies and fairs must survive
 * this. A save that is stopped or fails must leave accounts, parameters and settings untouched and
 * the window open.
 */
#include "FinestraParametriFixture.h"

#include "platform/ProfileIni.h"

#include <QAbstractItemDelegate>
#include <QLineEdit>

using namespace testsupport;
using Riga = frmParametri::RigaMastro;

namespace {

// A one-digit code is padded, "7" to "07", but a letter is not. The series is trimmed and put in
// capitals, and one that is too long is emptied with a message. A bad number is emptied without
// one. Line and description keep even their outer blanks at this stage.
TEST(RegoleMastri, CellRulesWhenEditingEnds) {
    struct Caso {
        int colonna;
        const char* testo;
        const char* valore;
        bool messaggio;
    };
    const Caso casi[] = {
        {frmParametri::ColCodice, "7", "07", false},
        {frmParametri::ColCodice, " 7 ", "07", false},
        {frmParametri::ColCodice, "12", "12", false},
        {frmParametri::ColCodice, "A", "A", false},
        {frmParametri::ColSerie, "ab1", "", true},
        {frmParametri::ColSerie, " x ", "X", false},
        {frmParametri::ColSerie, "ab", "AB", false},
        {frmParametri::ColNumero, "12a", "", false},
        {frmParametri::ColNumero, "150", "150", false},
        {frmParametri::ColNumero, "99999999999", "", false},  // beyond a Long: no number either
        {frmParametri::ColLinea, " a", " a", false},
        {frmParametri::ColDescrizione, " libera ", " libera ", false},
    };
    for (const Caso& c : casi) {
        const auto esito = frmParametri::RegolaCella(c.colonna, QString::fromUtf8(c.testo));
        EXPECT_EQ(esito.valore, QString::fromUtf8(c.valore)) << c.colonna << " " << c.testo;
        EXPECT_EQ(esito.messaggio.isEmpty(), !c.messaggio) << c.testo;
        if (c.messaggio) {
            EXPECT_EQ(esito.messaggio, "Inserire max 2 caratteri !!");
        }
    }
}

// A row counts as empty when code, description, series and number are blank, whatever its line. If
// some of the four are filled, all must be: in the fifth case the second row has a number but a
// blank series, and one such row fails the whole set.
TEST(RegoleMastri, RowsMustBeCompleteOrEmpty) {
    struct Caso {
        QList<Riga> righe;
        bool completi;
    };
    const Caso casi[] = {
        {{}, true},
        {{Riga{"A", "01", "Italia", "A", "0"}}, true},
        {{Riga{"A", "", "", "", ""}}, true},  // only a line: ignored
        {{Riga{"", "01", "Italia", "A", ""}}, false},
        {{Riga{"", "01", "Italia", "A", "1"}, Riga{"", "", "", " ", "1"}}, false},
        {{Riga{"", "  ", " ", "", " "}}, true},
    };
    for (const Caso& c : casi) EXPECT_EQ(frmParametri::MastriCompleti(c.righe), c.completi);
}

// Six rows give three accounts: 05 without a line, 06 on "a" and 06 on "B". The two blank lines
// count as the same line, and so do "a" and "A".
TEST(RegoleMastri, AccountsFromRowsSkipEmptyRowsAndLaterRepeats) {
    const QList<Riga> righe = {
        Riga{"", " 05 ", " Italia ", " A ", "100"}, Riga{"A", "", "", "", ""},
        Riga{"  ", "05", "Doppione", "B", "200"},  // same code and line: the first wins
        Riga{"a", "06", "Linea", "C", "1,5"},       Riga{"A", "06", "Linea maiuscola", "D", "3"},
        Riga{"B", "06", "Altra linea", "E", "4"},
    };
    const std::vector<mastro> m = frmParametri::MastriDaRighe(righe);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].codice, "05");
    // A missing line is kept as two blanks, the form in which accounts without a line are stored.
    EXPECT_EQ(m[0].linea, "  ");
    EXPECT_EQ(m[0].descrizione, "Italia");
    EXPECT_EQ(m[0].Serie, "A");
    EXPECT_EQ(m[0].NumeroPartenza, 100);
    EXPECT_EQ(m[1].linea, "a");
    EXPECT_EQ(m[1].NumeroPartenza, 2);  // the locale's decimal comma, half to even
    EXPECT_EQ(m[2].linea, "B");
}

class GrigliaMastriTest : public FinestraParametriTest {
protected:
    void SetUp() override {
        FinestraParametriTest::SetUp();
        Conto("01", fiera, "01", "A ", "Italia", "A", 100);
        Conto("01", fiera, "02", "  ", "Estero", "B", 200);
        // This account and the next are bystanders: same code, but another company or another
        // fair. They show up if a save replaces more than it should.
        Conto("02", fiera, "01", "  ", "Altra ditta", "Z", 1);
        Conto("01", fiera + 1, "01", "  ", "Altra fiera", "Z", 1);
        Seleziona("01");
    }
    QStringList Altri() const {
        return rows(kMastri, "Azienda, Manifestazione, Mastro", "NOT (Azienda = '01' AND Manifestazione = ?)",
                    "Azienda, Manifestazione", {fiera});
    }
};

// The last row, marked "*", is for a new account. Typing into it makes it an ordinary row and adds
// a fresh one below: with two accounts it has index 2, and the grid grows from 3 rows to 4.
TEST_F(GrigliaMastriTest, TypingIntoTheNewRowAddsAnAccountWithStartingNumberZero) {
    auto f = Apri();
    const int nuova = f->DBGrid1->rowCount() - 1;
    Cella(*f, nuova, frmParametri::ColCodice, "7");
    EXPECT_EQ(f->DBGrid1->rowCount(), nuova + 2);
    EXPECT_EQ(f->DBGrid1->verticalHeaderItem(nuova + 1)->text(), "*");
    Cella(*f, nuova, frmParametri::ColDescrizione, "Nuovo");
    Cella(*f, nuova, frmParametri::ColSerie, "ab1");
    EXPECT_EQ(boxTexts(), QStringList({"Inserire max 2 caratteri !!"}));
    EXPECT_EQ(ui->messageBoxes()[0].style & platform::vbCritical, platform::vbCritical);
    EXPECT_EQ(f->DBGrid1->item(nuova, frmParametri::ColSerie)->text(), "");
    Cella(*f, nuova, frmParametri::ColSerie, " c ");
    // The code was padded, the series trimmed and raised, and the number set to "0" although
    // nothing was typed there.
    EXPECT_EQ(f->RigheMastri().last(), (Riga{"", "07", "Nuovo", "C", "0"}));
    // A new row with only its line is no account: no number, no message, not stored.
    Cella(*f, nuova + 1, frmParametri::ColLinea, "B");
    EXPECT_EQ(f->RigheMastri().last(), (Riga{"B", "", "", "", ""}));
    f->cmdOK_Click();
    // Still only the earlier message about the series: the row holding just a line did not stop
    // the save.
    EXPECT_TRUE(boxTexts().size() == 1) << boxTexts().join("; ").toStdString();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(Conti(), QStringList({"01|[A ]|Italia|A|100", "02|[  ]|Estero|B|200", "07|[  ]|Nuovo|C|0"}));
    // The accounts in memory must match the table after the save, the new one included.
    ASSERT_NE(gMastri, nullptr);
    EXPECT_EQ(gMastri->Count(), 3);
}

TEST_F(GrigliaMastriTest, AnIncompleteRowStopsTheSaveBeforeAnyWrite) {
    auto f = Apri();
    Cella(*f, 0, frmParametri::ColDescrizione, "");
    // A parameter is changed too, so that the missing parameter row at the end proves the accounts
    // are checked before anything is written.
    f->Par_AreaVendita->setChecked(true);
    f->cmdOK_Click();
    EXPECT_EQ(boxTexts(), QStringList({"Completa Tutti i Dati Relativi ai Mastri !!"}));
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(Conti(), QStringList({"01|[A ]|Italia|A|100", "02|[  ]|Estero|B|200"}));
    EXPECT_EQ(RigheParametri(), 0);
}

TEST_F(GrigliaMastriTest, DeletingRowsAndConfirmingKeepsOnlyTheRest) {
    {
        // The block destroys the first window before the second one loads the accounts afresh.
        auto f = Apri();
        f->DBGrid1->setCurrentCell(0, frmParametri::ColCodice);
        f->cmdEliminaRiga_Click();
        f->cmdCancel_Click();  // "Chiudi": nothing stored changes
    }
    EXPECT_EQ(Conti().size(), 2);
    auto f = Apri();
    f->DBGrid1->setCurrentCell(f->DBGrid1->rowCount() - 1, 1);
    f->cmdEliminaRiga_Click();  // the new-account row cannot be deleted
    EXPECT_EQ(f->RigheMastri().size(), 2);
    // Row 0 is deleted each time because the rows below move up. The loop stops at one row, the
    // one for new accounts, which stays; waiting for zero would never end.
    while (f->DBGrid1->rowCount() > 1) {
        f->DBGrid1->setCurrentCell(0, frmParametri::ColCodice);
        f->cmdEliminaRiga_Click();
    }
    // An empty grid is valid and removes the accounts of this company and fair, but not those of
    // the others.
    f->cmdOK_Click();
    EXPECT_TRUE(Conti().isEmpty());
    EXPECT_EQ(Altri(), QStringList({QString("01|%1|01").arg(fiera + 1), QString("02|%1|01").arg(fiera)}));
}

TEST_F(GrigliaMastriTest, WithoutTheLineColumnNewAccountsHaveNoLineAndLoadedOnesKeepTheirs) {
    exec("UPDATE Manifestazioni SET OffertaUnica = 0");
    // The application object is released so that the changed flag is read from the table before
    // the window opens.
    gApplicazione.Rilascia();
    Seleziona("01");
    auto f = Apri();
    ASSERT_TRUE(f->DBGrid1->isColumnHidden(frmParametri::ColLinea));
    const int nuova = f->DBGrid1->rowCount() - 1;
    for (const auto& [c, t] :
         {std::pair{frmParametri::ColCodice, "01"}, std::pair{frmParametri::ColDescrizione, "Tutte"},
          std::pair{frmParametri::ColSerie, "T"}})
        Cella(*f, nuova, c, t);
    f->cmdOK_Click();
    // Code 01 now appears twice, which is allowed because an account is identified by code and
    // line together. The loaded account keeps "A " although its column is hidden, so the save must
    // not blank lines that cannot be seen.
    EXPECT_EQ(Conti(), QStringList({"01|[  ]|Tutte|T|0", "01|[A ]|Italia|A|100", "02|[  ]|Estero|B|200"}));
}

TEST_F(GrigliaMastriTest, TheCellBeingEditedIsCommittedByConfirm) {
    auto f = Apri();
    f->show();
    QTableWidgetItem* cella = f->DBGrid1->item(1, frmParametri::ColDescrizione);
    f->DBGrid1->setCurrentItem(cella);
    // The new text stays in the editor and has not reached the cell when confirm is called
    // directly, without the focus change a real click would bring. The save has to commit it
    // first, or "Estero" would be stored again.
    f->DBGrid1->editItem(cella);
    auto* editor = f->DBGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 50);  // no wider than the column
    editor->setText("Estero nuovo");
    f->cmdOK_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(Conti()[1], "02|[  ]|Estero nuovo|B|200");
}

// The number is the last column, so Enter has to commit the value and wrap to the first visible
// cell of the next row, the line of row 1.
TEST_F(GrigliaMastriTest, EnterInACellMovesToTheNextVisibleCell) {
    auto f = Apri();
    f->show();
    QTableWidgetItem* cella = f->DBGrid1->item(0, frmParametri::ColNumero);
    f->DBGrid1->setCurrentItem(cella);
    f->DBGrid1->editItem(cella);
    auto* editor = f->DBGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("300");
    Premi(editor, Qt::Key_Return, "\r");
    QApplication::processEvents();  // the editor commits on the next turn of the loop
    EXPECT_EQ(f->DBGrid1->item(0, frmParametri::ColNumero)->text(), "300");
    EXPECT_EQ(f->DBGrid1->currentRow(), 1);
    EXPECT_EQ(f->DBGrid1->currentColumn(), frmParametri::ColLinea);
}

// A replacement that fails leaves every stored account, the parameters and the settings as they
// were, says so, and keeps the window open for another try.
TEST_F(GrigliaMastriTest, AFailedReplacementChangesNothingAndIsReported) {
    struct Caso {
        const char* nome;
        std::function<void(frmParametri&)> guasta;
        std::function<void(frmParametri&)> ripara;
    };
    const Caso casi[] = {
        {"locked", [this](frmParametri&) { blocca(); }, [this](frmParametri&) { sblocca(); }},
        {"too wide",  // "-5" fits the cell but is written "-05"
         [](frmParametri& f) { Cella(f, 0, frmParametri::ColCodice, "-5"); },
         [](frmParametri& f) { Cella(f, 0, frmParametri::ColCodice, "03"); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        const QStringList prima = Conti();
        auto f = Apri();
        // One change is made for each of the three stores, accounts, parameters and settings, so
        // that a partial save is visible in whichever was written.
        Cella(*f, 1, frmParametri::ColSerie, "Q");
        f->txtSegnalazioneScelte->setText("9");
        f->Par_GestioneTirFC->setChecked(true);
        c.guasta(*f);
        f->cmdOK_Click();
        ASSERT_EQ(ui->messageBoxes().size(), 1);
        EXPECT_TRUE(boxTexts()[0].startsWith("Mastri non salvati")) << boxTexts()[0].toStdString();
        EXPECT_NE(f->result(), QDialog::Accepted);
        EXPECT_EQ(Conti(), prima);
        EXPECT_EQ(Altri().size(), 2);
        EXPECT_EQ(RigheParametri(), 0);
        EXPECT_EQ(LeggiImpostazione("GestioneTirFC"), "");
        // The accounts in memory must still be the two stored ones, not the edited rows of the
        // failed save.
        ASSERT_NE(gMastri, nullptr);
        EXPECT_EQ(gMastri->Count(), 2);

        // The same window is confirmed again without retyping: series "Q", the 9 and the check box
        // must have outlived the failure.
        c.ripara(*f);
        f->cmdOK_Click();
        EXPECT_EQ(f->result(), QDialog::Accepted);
        // Looks for the second account alone, because the first ends as 01 or 03 depending on the
        // case.
        EXPECT_TRUE(Conti().contains("02|[  ]|Estero|Q|200")) << Conti().join("; ").toStdString();
        EXPECT_EQ(Memorizzati("01").SegnalazioneScelte, 9);
        EXPECT_EQ(LeggiImpostazione("GestioneTirFC"), "1");
        // Back to the start for the next case.
        exec(QString("DELETE FROM %1").arg(dao::Database::quoteName("ParametriPerAzienda/Manifestazione")));
        // Limited to this company and fair, so that the bystanders are still there for the next
        // case.
        exec(QString("DELETE FROM %1 WHERE Azienda = '01' AND Manifestazione = ?")
                 .arg(dao::Database::quoteName(kMastri)),
             {fiera});
        Conto("01", fiera, "01", "A ", "Italia", "A", 100);
        Conto("01", fiera, "02", "  ", "Estero", "B", 200);
        platform::ProfileIni::write(platform::Paths::toHost(Dati("Orvel.ini")), "GENERAL", "GestioneTirFC",
                                    "");
        // The setting is held in the file and in memory, so both are put back before the next
        // window loads.
        gApplicazione->FileINI().AppGestioneTirFC = "0";
    }
}

}  // namespace
