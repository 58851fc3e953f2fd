/*
 * Checks the print settings dialog against the rows it reads and writes, one per company, fair and
 * line. A test usually stores a row through the model, opens the dialog on a selected company,
 * edits the boxes, confirms, and then reads the table directly or reloads the record into
 * gParametriStampa. That global also holds the edits while the dialog is open, so a test must
 * reload it before using it to judge what was stored.
 */
#include "ParametriFixture.h"

#include "model/ModuleMainParametri.h"
#include "setup/frmOptStampa.h"
#include "setup/frmPiePagina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

using namespace testsupport;

namespace {

const QString kStampa = "ParametriPerAzienda/ManifestazioneLinea";

class StampaTest : public ParametriTest {
protected:
    std::unique_ptr<frmOptStampa> Apri(const QString& azienda) {
        // The dialog takes its company and fair from the selection globals, so they must be set
        // before Form_Load; without a fair it shows no fields.
        Seleziona(azienda, "Ragione " + azienda);
        auto f = std::make_unique<frmOptStampa>();
        f->Form_Load();
        return f;
    }
    // A stored row written by the model, marked in its heading and first address line.
    void Memorizza(const QString& azienda, const QString& linea, const QString& segno,
                   const std::function<void(ParametriStampa&)>& altro = {}) {
        ParametriStampa p;
        p.CodiceAzienda = azienda;
        p.Manifestazione = fiera;
        p.linea = linea;
        p.Intestazione = "Intestazione " + segno;
        p.indirizzo1 = "via " + segno;
        p.Stagione = "PE24";
        p.PieDiPaginaItaBis1 = "piede\r\nsu due righe";
        p.ReportStampa = "OFFQAX.RPT";
        p.Top = 1.5;
        p.agente = true;
        // The caller's changes come after the defaults, so they win over them.
        if (altro) altro(p);
        p.Update();
        gDbCondiviso.close();
    }
    QStringList Righe(const QString& azienda) const {
        // The brackets make a blank line code visible, as in "[  ]". The heading is field 1 and
        // the report name the last one, which the tests that split a row rely on.
        return rows(
            kStampa,
            "'[' || Linea || ']', Intestazione, Indirizzo1, TOP, BOTTOM, Agente, Totale, ReportStampa",
            "Azienda = ? AND Manifestazione = ?", "Linea", {azienda, fiera});
    }
    static QStringList Voci(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
};

TEST_F(StampaTest, ACompanyWithoutLinesEditsItsSingleSetAndConfirmCreatesTheRow) {
    auto f = Apri("03");
    EXPECT_TRUE(f->lblLinea->isHidden());
    EXPECT_TRUE(f->cmbLinea->isHidden());
    EXPECT_FALSE(f->Frame3->isHidden());
    EXPECT_FALSE(f->cmdOK->isHidden());
    EXPECT_EQ(f->LineaCorrente(), "  ");
    EXPECT_TRUE(f->windowTitle().endsWith(" Ragione 03"));
    EXPECT_EQ(f->txtIntestazione->text(), "");
    EXPECT_EQ(f->txtTop->text(), "0");
    EXPECT_EQ(f->txtReportStampa->text(), "OFFSTD.rpt");
    EXPECT_FALSE(f->chkAgente->isChecked());

    f->txtIntestazione->setText("Confezioni Tre");
    // The second address block starts at Indirizzo9, so index 0 is Indirizzo9 and index 7 is
    // Indirizzo16.
    f->txtIndirizzo2[0]->setText("riga 9 ");
    // Margins are typed with a decimal comma and stored as numbers: "2,25" becomes 2.25.
    f->txtTop->setText("2,25");
    f->chkTotImporto->setChecked(true);
    f->txtConsSpa[1]->setText("entrega");
    f->cmdOK_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(Righe("03"), QStringList({"[  ]|Confezioni Tre||2.25|0|false|true|OFFSTD.rpt"}));
    ModuleMain::CaricaParametriStampa(fiera, "03", "  ");
    EXPECT_EQ(gParametriStampa.Indirizzo9, "riga 9 ");  // texts as typed
    EXPECT_EQ(gParametriStampa.ConsegnaSpa2, "entrega");
}

TEST_F(StampaTest, PerLineModeWaitsForALineAndWritesOnlyThatOne) {
    AggiungiVoce(fiera, "01", "C", "C1");
    AggiungiVoce(fiera, "01", "Z", "C1");  // a line the company does not have
    Memorizza("01", "C ", "C");
    auto f = Apri("01");
    // The fair holds A twice, B, C, Z and a blank for this company. A is listed once, and Z drops
    // out because the company does not define it.
    EXPECT_EQ(Voci(f->cmbLinea), QStringList({"A Linea A", "B Linea B", "C Linea C"}));
    EXPECT_TRUE(f->cmbLinea->isEnabled());
    EXPECT_EQ(f->cmbLinea->currentIndex(), -1);
    EXPECT_TRUE(f->Frame3->isHidden());
    EXPECT_TRUE(f->cmdOK->isHidden());

    // Line B has no row of its own: the next row of the company in the fair shows.
    f->cmbLinea->setCurrentIndex(1);
    f->cmbLinea_Click();
    EXPECT_EQ(f->LineaCorrente(), "B ");
    EXPECT_FALSE(f->Frame3->isHidden());
    EXPECT_EQ(f->txtIntestazione->text(), "Intestazione C");
    EXPECT_EQ(f->txtTop->text(), "1,5");
    EXPECT_TRUE(f->chkAgente->isChecked());
    f->txtIndirizzo1[0]->setText("via B");
    f->cmdOK_Click();
    // Confirming adds a row for B, filled from the C row it was showing plus the edited address.
    // The C row itself must stay as it was.
    EXPECT_EQ(Righe("01"), QStringList({"[B ]|Intestazione C|via B|1.5|0|true|false|OFFQAX.RPT",
                                        "[C ]|Intestazione C|via C|1.5|0|true|false|OFFQAX.RPT"}));
    ModuleMain::CaricaParametriStampa(fiera, "01", "B ");
    EXPECT_EQ(gParametriStampa.Stagione, "PE24");  // not edited, written back as loaded
    EXPECT_EQ(gParametriStampa.PieDiPaginaItaBis1, "piede\r\nsu due righe");
}

TEST_F(StampaTest, OneLineIsChosenAtOnceAndTheListLocked) {
    AggiungiVoce(fiera, "02", "A", "C2");
    Memorizza("02", "A ", "Cotone");
    auto f = Apri("02");
    EXPECT_EQ(Voci(f->cmbLinea), QStringList({"A Cotone"}));
    EXPECT_FALSE(f->cmbLinea->isEnabled());
    EXPECT_FALSE(f->Frame3->isHidden());
    EXPECT_EQ(f->LineaCorrente(), "A ");
    EXPECT_EQ(f->txtIntestazione->text(), "Intestazione Cotone");
}

TEST_F(StampaTest, WithoutOfferPerLineTheListedLinesStayChoosable) {
    // With OffertaUnica at 0 the row with the blank line is edited as soon as the dialog opens.
    // Choosing a line is optional and switches to that line's own row.
    exec("UPDATE Manifestazioni SET OffertaUnica = 0");
    Memorizza("01", "  ", "tutte");
    Memorizza("01", "A ", "A");
    auto f = Apri("01");
    EXPECT_FALSE(f->cmbLinea->isHidden());
    EXPECT_TRUE(f->cmbLinea->isEnabled());
    EXPECT_EQ(f->cmbLinea->currentIndex(), -1);
    EXPECT_EQ(f->LineaCorrente(), "  ");
    EXPECT_EQ(f->txtIntestazione->text(), "Intestazione tutte");
    f->cmbLinea->setCurrentIndex(0);
    f->cmbLinea_Click();
    EXPECT_EQ(f->txtIntestazione->text(), "Intestazione A");
}

TEST_F(StampaTest, MarginBoxesTakeDigitsAndTheDecimalSeparatorOnly) {
    auto f = Apri("03");
    f->txtTop->clear();
    // Of these five characters only 1, the comma and 5 get through. Backspace arrives as the
    // character \b and is refused too, so the box still reads "1,5".
    Scrivi(f->txtTop, "1a,-5");
    Premi(f->txtTop, Qt::Key_Backspace, "\b");
    EXPECT_EQ(f->txtTop->text(), "1,5");
    struct Caso {
        QChar c;
        bool passa;
    };
    for (const Caso& c : {Caso{u'0', true}, Caso{u'9', true}, Caso{u',', true}, Caso{u'.', false},
                          Caso{u'-', false}, Caso{u'e', false}, Caso{u'\b', false}})
        EXPECT_EQ(frmOptStampa::CarattereMargine(c.c), c.passa) << int(c.c.unicode());
    f->cmdOK_Click();
    EXPECT_EQ(Righe("03"), QStringList({"[  ]|||1.5|0|false|false|OFFSTD.rpt"}));
}

TEST_F(StampaTest, AMarginThatIsNoNumberLeavesTheRowAsItWas) {
    Memorizza("03", "  ", "tre");
    const QStringList prima = Righe("03");
    // Each of these gets past the key filter, which judges one character at a time, yet none is a
    // number. The check on confirming has to catch them before the row is written.
    for (const char* margine : {"", "1,,5", ","}) {
        SCOPED_TRACE(margine);
        // Clearing the recorded boxes lets each round expect exactly one message.
        ui->clear();
        auto f = Apri("03");
        f->txtIntestazione->setText("cambiata");
        f->txtBottom->setText(margine);
        f->cmdOK_Click();
        EXPECT_NE(f->result(), QDialog::Accepted);
        ASSERT_EQ(ui->messageBoxes().size(), 1);
        EXPECT_TRUE(boxTexts()[0].startsWith("Margine non valido"));
        EXPECT_EQ(Righe("03"), prima);
    }
}

TEST_F(StampaTest, AFailedWriteIsReportedAndTheDialogStaysOpen) {
    Memorizza("03", "  ", "tre");
    const QStringList prima = Righe("03");
    auto f = Apri("03");
    f->txtIntestazione->setText("nuova");
    // The lock is taken after loading, so only the write meets it. It must be released before the
    // table is compared and before the retry.
    blocca();
    f->cmdOK_Click();
    sblocca();
    EXPECT_NE(f->result(), QDialog::Accepted);
    ASSERT_EQ(ui->messageBoxes().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Errore nel salvataggio dei parametri di stampa"));
    EXPECT_EQ(Righe("03"), prima);
    // The same dialog is confirmed again: the failed attempt must have kept the typed heading.
    f->cmdOK_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(Righe("03")[0].section('|', 1, 1), "nuova");
}

TEST_F(StampaTest, StoredTextsLongerThanTheBoxesSurviveAConfirmation) {
    // A QLineEdit with a maximum length also cuts text set from code. A limit applied that way
    // while loading would shorten these 80 characters, and confirming would then store the loss.
    const QString lunga = QString("x").repeated(80);
    Memorizza("03", "  ", "tre", [&](ParametriStampa& p) {
        p.Indirizzo16 = lunga;
        p.ConsegnaIta1 = lunga.left(30);
    });
    auto f = Apri("03");
    EXPECT_EQ(f->txtIndirizzo2[7]->text(), lunga);
    f->cmdOK_Click();
    ModuleMain::CaricaParametriStampa(fiera, "03", "  ");
    EXPECT_EQ(gParametriStampa.Indirizzo16, lunga);
    EXPECT_EQ(gParametriStampa.ConsegnaIta1, lunga.left(30));
    // Typing is still held to the box's limit.
    auto g = Apri("03");
    g->txtIndirizzo1[1]->clear();
    Scrivi(g->txtIndirizzo1[1], QString("y").repeated(60));
    EXPECT_EQ(g->txtIndirizzo1[1]->text().size(), 50);
}

TEST_F(StampaTest, AClearedReportNameIsStoredEmptyAndShownAsTheStandardOne) {
    Memorizza("03", "  ", "tre");
    {
        auto f = Apri("03");
        EXPECT_EQ(f->txtReportStampa->text(), "OFFQAX.RPT");
        f->txtReportStampa->clear();
        f->cmdOK_Click();
    }
    // The row keeps the empty name; the standard one is filled in only when the dialog loads it.
    EXPECT_EQ(Righe("03")[0].section('|', -1), "");
    EXPECT_EQ(Apri("03")->txtReportStampa->text(), "OFFSTD.rpt");
}

TEST_F(StampaTest, FooterEditsReachTheRowOnlyWithThisDialogsConfirm) {
    Memorizza("03", "  ", "tre");
    // Cancel has to come first, because the confirming round stores the footer and a later cancel
    // could no longer expect it empty.
    for (bool conferma : {false, true}) {
        SCOPED_TRACE(conferma);
        auto f = Apri("03");
        // Queued before the click, since Command1 does not return until the footer dialog has
        // closed.
        QuandoModale([](QWidget* w) {
            auto* p = qobject_cast<frmPiePagina*>(w);
            ASSERT_NE(p, nullptr);
            p->txtPiePagina[0]->setPlainText("Grazie\nper l'ordine");
            p->cmdOK_Click();
        });
        f->Command1->click();
        // The footer's OK changes the record in memory at once, with line breaks turned into \r\n.
        // Cancelling here leaves the row alone, and the reload below brings back the empty text.
        EXPECT_EQ(gParametriStampa.PieDiPaginaIta, "Grazie\r\nper l'ordine");
        conferma ? f->cmdOK_Click() : f->cmdCancel_Click();
        ModuleMain::CaricaParametriStampa(fiera, "03", "  ");
        EXPECT_EQ(gParametriStampa.PieDiPaginaIta, conferma ? "Grazie\r\nper l'ordine" : "");
        EXPECT_EQ(gParametriStampa.PieDiPaginaItaBis1, "piede\r\nsu due righe");
    }
}

TEST_F(StampaTest, WithoutAChosenFairOrCompanyNothingOpens) {
    Seleziona("01");
    ManifestazioneSelezionata.reset();
    EXPECT_FALSE(frmOptStampa::Mostra(nullptr));
    EXPECT_EQ(ui->messageBoxes().size(), 1);
    // Form_Load is called without Mostra, which has just refused, to show that the form itself
    // offers nothing to edit or confirm either.
    frmOptStampa f;
    f.Form_Load();
    EXPECT_TRUE(f.Frame3->isHidden());
    EXPECT_TRUE(f.cmdOK->isHidden());
}

}  // namespace
