/*
 * Tests the commercial export settings: the rules of their dialog, the text in which it answers,
 * and the way the parameters window uses that answer. The dialog returns user, e-mail and company
 * code joined by bars; the window splits them and keeps the prefix of the code in the field's Tag.
 * Nothing is stored until the window itself is confirmed, when the code goes to the company table
 * and the rest to the settings. A mouse click on the check box opens the dialog, while the
 * keyboard only toggles it.
 */
#include "FinestraParametriFixture.h"

#include "setup/frmParametriCommerciale.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using namespace testsupport;

namespace {

// Checks run from user to e-mail to code, and the first failure decides the message; blanks count
// as missing. The code is trimmed and must have three characters, with or without "T-" or "t-"
// before them. "X-123" therefore fails for its prefix and "12" for its length, while " T-ABC "
// passes, as the three characters need not be digits.
TEST(DialogoCommerciale, ChecksInOrder) {
    struct Caso {
        const char* utente;
        const char* email;
        const char* ditta;
        const char* errore;
    };
    const Caso casi[] = {
        {"", "", "", "Codice utente palmare non specificato."},
        {" ", "a@b.it", "123", "Codice utente palmare non specificato."},
        {"U1", " ", "123", "Email mittente non specificata."},
        {"U1", "a@b.it", "  ", "Codice Ditta Kalmir."},
        {"U1", "a@b.it", "X-123", "Codice Ditta Kalmir Errato (T-XXX oppure t-XXX)."},
        {"U1", "a@b.it", "12", "Codice Ditta Kalmir Errato."},
        {"U1", "a@b.it", "1234", "Codice Ditta Kalmir Errato."},
        {"U1", "a@b.it", "123", ""},
        {"U1", "a@b.it", "t-123", ""},
        {"U1", "a@b.it", " T-ABC ", ""},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(frmParametriCommerciale::Controlla(c.utente, c.email, c.ditta), QString(c.errore))
            << c.ditta;
}

// "T-123" is split into prefix "T-" and code "123". An answer with empty fields gives no value at
// all, meaning nothing changes, whereas a cancelled one gives a value marked as such, because the
// window has to react to it.
TEST(DialogoCommerciale, AnswerSplitsIntoFieldsAndPrefix) {
    struct Caso {
        const char* risposta;
        bool cambia;
        bool annullato;
        const char* ditta;
        const char* prefisso;
    };
    const Caso casi[] = {
        {"U1|a@b.it|T-123", true, false, "123", "T-"},
        {"U1|a@b.it|123", true, false, "123", ""},
        {"ANNULLA|ANNULLA|ANNULLA", true, true, "", ""},
        {"||", false, false, "", ""},
        {"", false, false, "", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.risposta);
        const auto campi = frmParametri::LeggiRispostaCommerciale(c.risposta);
        ASSERT_EQ(campi.has_value(), c.cambia);
        if (!campi) continue;
        EXPECT_EQ(campi->annullato, c.annullato);
        EXPECT_EQ(campi->codiceDitta, c.ditta);
        EXPECT_EQ(campi->prefisso, c.prefisso);
        if (!c.annullato) {
            EXPECT_EQ(campi->codiceWorkstation, "U1");
            EXPECT_EQ(campi->emailMittente, "a@b.it");
        }
    }
}

class CommercialeTest : public FinestraParametriTest {
protected:
    void SetUp() override {
        FinestraParametriTest::SetUp();
        // With type 1 the save may write the company code; with 0 it leaves the code alone.
        gApplicazione->FileINI().AppTipoImportazione = 1;
    }
    // A left click released over the check box.
    static void Clic(QCheckBox* c) {
        const QPointF p(6, c->height() / 2.0);
        QMouseEvent giu(QEvent::MouseButtonPress, p, c->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(c, &giu);
        // On release the set of buttons still held is empty, as Qt reports it once the left one is
        // up.
        QMouseEvent su(QEvent::MouseButtonRelease, p, c->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(c, &su);
    }
    QString Ditta(const QString& azienda) const {
        return db().scalar("SELECT Ditta FROM Aziende WHERE Azienda = ?", {azienda}).toString();
    }
    // Opens the window with the commercial export switched on in the settings, or off.
    std::unique_ptr<frmParametri> ApriCon(bool attiva) {
        // The settings are changed before the window opens, since it fills its fields from them
        // while loading.
        FileINI& ini = gApplicazione->FileINI();
        ini.AppGestioneCommerciale = attiva ? "S" : "N";
        ini.AppCodiceLDAP = "U0";
        ini.AppEmailMittenteCordalis = "vecchio@ditta.it";
        ini.AppPrefissoTestDitta = "t-";
        Seleziona("02");  // the code belongs to the working company 01, not to the chosen one
        auto f = Apri();
        f->show();
        return f;
    }
};

TEST_F(CommercialeTest, ConfirmedDialogFillsTheFieldsAndTheSaveWritesThem) {
    auto f = ApriCon(true);
    EXPECT_TRUE(f->Par_EsportazioneCordalis->isChecked());
    EXPECT_EQ(f->txtCodiceWorkstation->text(), "U0");
    EXPECT_EQ(f->txtCodiceDittaKalmir->text(), "D01");
    EXPECT_EQ(f->txtCodiceDittaKalmir->property("Tag").toString(), "t-");

    // Off and on again with the mouse: the dialog opens with the prefix before the code.
    Clic(f->Par_EsportazioneCordalis);
    ASSERT_FALSE(f->Par_EsportazioneCordalis->isChecked());
    QString ricevuto, avviso;
    // The handler is set up before the click, because the click does not return until the dialog
    // is closed.
    QuandoModale([&](QWidget* w) {
        auto* d = qobject_cast<frmParametriCommerciale*>(w);
        ASSERT_NE(d, nullptr);
        ricevuto = d->txtCodiceKalmir->text();
        avviso = d->label1_3->text();
        d->txtCodiceWorkstation->setText(" U7 ");
        d->txtEmailMittenteCordalis->setText("ordini@ditta.it");
        d->txtCodiceKalmir->setText("X-123");
        d->cmdOK_Click();  // refused: the dialog stays
        d->txtCodiceKalmir->setText("T-123");
        d->cmdOK_Click();
    });
    Clic(f->Par_EsportazioneCordalis);
    EXPECT_EQ(ricevuto, "t-D01");
    EXPECT_EQ(avviso, "ATTENZIONE:\nQuesta opzione deve essere coordinata con i servizi CORDALIS");
    // The single box comes from the refused "X-123"; the second confirmation raises none.
    EXPECT_EQ(boxTexts(), QStringList({"Codice Ditta Kalmir Errato (T-XXX oppure t-XXX)."}));
    EXPECT_EQ(ui->messageBoxes()[0].style & platform::vbExclamation, platform::vbExclamation);
    EXPECT_EQ(f->txtCodiceWorkstation->text(), "U7");
    EXPECT_EQ(f->txtCodiceDittaKalmir->text(), "123");
    // The new prefix has replaced "t-" in the Tag, while the field itself shows the bare code.
    EXPECT_EQ(f->txtCodiceDittaKalmir->property("Tag").toString(), "T-");

    f->cmdOK_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(LeggiImpostazione("GestioneCommerciale"), "S");
    EXPECT_EQ(LeggiImpostazione("CodiceLDAP"), "U7");
    EXPECT_EQ(LeggiImpostazione("EmailMittenteCordalis"), "ordini@ditta.it");
    EXPECT_EQ(LeggiImpostazione("PrefissoTestDitta"), "T-");
    // Prefix and code part ways on saving: "T-" goes to the settings and "123" to the working
    // company, while the chosen company 02 keeps its own code.
    EXPECT_EQ(Ditta("01"), "123");
    EXPECT_EQ(Ditta("02"), "D02");
    EXPECT_EQ(gApplicazione->Aziende().Item("01")->Ditta, "123");  // the companies were reloaded
}

// What cancelling leaves behind follows the stored setting, not the state just before the click.
// In both rounds the box is off when the last click turns it on, yet it ends checked where the
// settings had the export on.
TEST_F(CommercialeTest, CancelUnchecksOnlyABoxThatWasOffInTheSettings) {
    for (bool attiva : {false, true}) {
        SCOPED_TRACE(attiva);
        auto f = ApriCon(attiva);
        if (attiva) Clic(f->Par_EsportazioneCordalis);  // off, so that the next click turns it on
        QuandoModale([](QWidget* w) { qobject_cast<frmParametriCommerciale*>(w)->cmdCancel_Click(); });
        Clic(f->Par_EsportazioneCordalis);
        EXPECT_EQ(f->Par_EsportazioneCordalis->isChecked(), attiva);
        EXPECT_EQ(f->txtCodiceWorkstation->text(), attiva ? "U0" : "");
    }
}

TEST_F(CommercialeTest, KeyboardTogglesWithoutTheDialogAndTheButtonOpensIt) {
    auto f = ApriCon(false);
    EXPECT_FALSE(f->cmdModificaCordalis->isEnabled());
    f->Par_EsportazioneCordalis->setFocus();
    // No dialog handler is waiting here: the space key must check the box and enable the button
    // without opening anything.
    Premi(f->Par_EsportazioneCordalis, Qt::Key_Space, " ");
    EXPECT_TRUE(f->Par_EsportazioneCordalis->isChecked());
    EXPECT_TRUE(f->cmdModificaCordalis->isEnabled());
    bool aperto = false;
    QuandoModale([&](QWidget* w) {
        aperto = true;
        auto* d = qobject_cast<frmParametriCommerciale*>(w);
        d->txtCodiceWorkstation->setText("K1");
        d->txtEmailMittenteCordalis->setText("k@ditta.it");
        d->txtCodiceKalmir->setText("456");
        d->cmdOK_Click();
    });
    f->cmdModificaCordalis->click();
    EXPECT_TRUE(aperto);
    EXPECT_EQ(f->txtCodiceDittaKalmir->text(), "456");
    // A code typed without a prefix clears the old "t-", and the save must write the empty value
    // over the stored one.
    EXPECT_EQ(f->txtCodiceDittaKalmir->property("Tag").toString(), "");
    f->cmdOK_Click();
    EXPECT_EQ(LeggiImpostazione("PrefissoTestDitta"), "");
    EXPECT_EQ(Ditta("01"), "456");
}

TEST_F(CommercialeTest, TheCompanyCodeIsWrittenOnlyWhenThereIsOneAndNotForTheDataWarehouse) {
    struct Caso {
        bool attiva;
        int tipo;
        bool spegni;
        const char* gestione;
        const char* ditta;
    };
    const Caso casi[] = {
        {false, 1, false, "N", "ZZZ"},  // box off on opening: empty code field, stored code kept
        {true, 0, false, "S", "ZZZ"},   // import from the data warehouse: never written
        {true, 1, true, "N", "D01"},    // switched off: the code shown is still written
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.ditta);
        // The window is opened on D01 and the stored code is then changed to ZZZ behind its back.
        // The final value thus tells whether the save wrote the field, giving D01, or left the
        // table alone, giving ZZZ.
        exec("UPDATE Aziende SET Ditta = 'D01' WHERE Azienda = '01'");
        // The window takes the code from the companies in memory, so they must be read again after
        // the direct update.
        gApplicazione->Aziende().CaricaAziende();
        gApplicazione->FileINI().AppTipoImportazione = c.tipo;
        auto f = ApriCon(c.attiva);
        // Unchecking from code, not with the mouse, leaves the code field filled.
        if (c.spegni) f->Par_EsportazioneCordalis->setChecked(false);
        exec("UPDATE Aziende SET Ditta = 'ZZZ' WHERE Azienda = '01'");
        f->cmdOK_Click();
        EXPECT_EQ(LeggiImpostazione("GestioneCommerciale"), c.gestione);
        if (QString(c.gestione) == "N") {
            EXPECT_EQ(gApplicazione->FileINI().AppCodiceLDAP, "");
            EXPECT_EQ(gApplicazione->FileINI().AppEmailMittenteCordalis, "");
        }
        EXPECT_EQ(Ditta("01"), c.ditta);
    }
}

// Cancelling gives the fixed cancel answer. Closing the dialog in another way gives back the
// values received, trimmed and with prefix and code joined, so the typed "ALTRO" is lost.
TEST_F(CommercialeTest, TheDialogAnswersWhatItReceivedWhenClosedOtherwise) {
    struct Caso {
        const char* nome;
        std::function<void(frmParametriCommerciale&)> chiudi;
        const char* risposta;
    };
    const Caso casi[] = {
        {"Annulla", [](frmParametriCommerciale& d) { d.cmdCancel_Click(); }, "ANNULLA|ANNULLA|ANNULLA"},
        {"close box",
         [](frmParametriCommerciale& d) {
             d.txtCodiceWorkstation->setText("ALTRO");
             d.reject();
         },
         "U1|a@b.it|T-123"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        frmParametriCommerciale d;
        QuandoModale([&](QWidget*) { c.chiudi(d); });
        EXPECT_EQ(d.AggiornaConfigurazione(" U1 ", "a@b.it ", "123", "T-"), c.risposta);
    }
}

}  // namespace
