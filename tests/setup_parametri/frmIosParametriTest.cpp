/*
 * Checks the mobile barcode settings dialog, from its bare rules up to a full modal run. The first
 * two tests call the static parsing and checking functions without a window. The IosTest cases
 * load the dialog from a settings object it edits in place, press OK through its slot and then
 * look at that object, the message boxes and the globals. Values may reach them only when OK
 * accepts.
 */
#include "ParametriFixture.h"

#include "setup/ModuloSistema.h"
#include "setup/frmIosParametri.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace testsupport;

namespace {

TEST(ParametriIos, LengthIsTheLeadingNumberRoundedHalfToEven) {
    struct Caso {
        const char* testo;
        std::optional<int> lunghezza;
    };
    // 7.5 and 6.5 both lie halfway and go to the even neighbour, 8 and 6. Blanks around the number
    // and text after it are ignored, and no number at all counts as 0. 1e12 does not fit an int,
    // so it gives no length.
    for (const Caso& c : {Caso{"7.5", 8}, Caso{"6.5", 6}, Caso{" 12 ", 12}, Caso{"9abc", 9}, Caso{"abc", 0},
                          Caso{"", 0}, Caso{"-3", -3}, Caso{"1e12", std::nullopt}})
        EXPECT_EQ(frmIosParametri::Lunghezza(c.testo), c.lunghezza) << c.testo;
}

TEST(ParametriIos, ChecksOfOk) {
    const QStringList partecipanti = {"01", "02", "03"};
    const QStringList valide = {"6", "5", "9", "3", "12"};
    struct Caso {
        QStringList lunghezze;
        const char* azienda;
        std::optional<QStringList> partecipanti;
        const char* errore;
        bool avviso;
    };
    // The company must be two digits once trimmed, so " 02 " passes and "1" or "001" does not.
    // "00" is refused as malformed, while 05 is well formed but not a participant and gets the
    // other message. Equal lengths only warn. 0.4 rounds to 0 and fails as a zero length; negative
    // and overflowing lengths share another error.
    const Caso casi[] = {
        {valide, "01", partecipanti, "", false},
        {valide, " 02 ", partecipanti, "", false},
        {{"6", "6", "9", "3", "12"}, "01", partecipanti, "", true},
        {{"6", "5", "9", "12", "12"}, "01", partecipanti, "", true},
        {valide, "1", partecipanti, "Errore, azienda mobile errata!", false},
        {valide, "001", partecipanti, "Errore, azienda mobile errata!", false},
        {valide, "00", partecipanti, "Errore, azienda mobile errata!", false},
        {valide, "AB", partecipanti, "Errore, azienda mobile errata!", false},
        {valide, "05", partecipanti, "Errore, azienda mobile non compresa!", false},
        {valide, "01", std::nullopt, "Errore, nessuna manifestazione attiva!", false},
        {{"6", "abc", "9", "3", "12"}, "01", partecipanti, "Errore, lunghezza barcode zero", false},
        {{"6", "5", "9", "3", "0.4"}, "01", partecipanti, "Errore, lunghezza barcode zero", false},
        {{"6", "5", "-9", "3", "12"}, "01", partecipanti, "Errore, lunghezza barcode errata", false},
        {{"6", "5", "9", "3", "1e12"}, "01", partecipanti, "Errore, lunghezza barcode errata", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.lunghezze.join(",").toStdString() + " " + c.azienda);
        const auto esito = frmIosParametri::Controlla(c.lunghezze, c.azienda, c.partecipanti);
        EXPECT_EQ(esito.errore, QString(c.errore));
        EXPECT_EQ(!esito.avviso.isEmpty(), c.avviso);
    }
}

class IosTest : public ParametriTest {
protected:
    void SetUp() override {
        ParametriTest::SetUp();
        AggiungiAzienda("05", "Non in fiera", 0);
        // Zero and blank both mean "not set" to the dialog; Articolo and Listino carry real
        // lengths.
        valori.LungBarcodeArticolo = "8";
        valori.LungBarcodeColore = "0";
        valori.LungBarcodeCliente = " ";
        valori.LungBarcodeListino = "4";
        valori.LungBarcodeSerie = " ";
        valori.AziendaMobile = " ";
    }
    void TearDown() override {
        // The globals are reset before the base teardown, so values that Mostra stored do not
        // reach the next test.
        ModuloSistema::ResetGlobals();
        ParametriTest::TearDown();
    }
    QStringList Testi(const frmIosParametri& f) const {
        return {f.TextLunghezzaArt->text(),     f.TextLunghezzaCol->text(),   f.TextLunghezzaCliente->text(),
                f.TextLunghezzaListino->text(), f.TextLunghezzaSerie->text(), f.TextAZ->text()};
    }
    ImpostazioniMobile valori;
};

TEST_F(IosTest, LoadShowsSetValuesAndKeepsTheDesignTextsForTheOthers) {
    for (bool senzaStampa : {false, true}) {
        valori.RegistraNoStampa = senzaStampa;
        frmIosParametri f(valori);
        f.Form_Load();
        // 8 and 4 come from valori. Colore, Cliente, Serie and the company are unset there, so
        // their boxes keep the design texts 5, 9, 12 and 01.
        EXPECT_EQ(Testi(f), QStringList({"8", "5", "9", "4", "12", "01"}));
        EXPECT_EQ(f.OptRegistrazioneIOS_1->isChecked(), senzaStampa);
        EXPECT_EQ(f.OptRegistrazioneIOS_0->isChecked(), !senzaStampa);
    }
    valori.AziendaMobile = "03";
    frmIosParametri f(valori);
    f.Form_Load();
    EXPECT_EQ(f.TextAZ->text(), "03");
}

TEST_F(IosTest, OkTakesValidValuesAndRefusalsChangeNothing) {
    const ImpostazioniMobile prima = valori;
    frmIosParametri f(valori);
    f.Form_Load();
    f.TextAZ->setText("05");  // set up, but not in the active fair
    f.CommandOk_Click();
    f.TextAZ->setText("02");
    // The company is valid by now, so this refusal comes from the length: x counts as 0.
    f.TextLunghezzaCol->setText("x");
    f.CommandOk_Click();
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(valori.LungBarcodeArticolo, prima.LungBarcodeArticolo);
    EXPECT_EQ(valori.AziendaMobile, prima.AziendaMobile);

    // 7.5 rounds to 8 and so equals Articolo and, after the next line, Serie. That brings the
    // warning but OK still accepts, and the rounded 8 is stored.
    f.TextLunghezzaCol->setText("7.5");
    f.TextLunghezzaSerie->setText("8");
    f.OptRegistrazioneIOS_1->setChecked(true);
    f.CommandOk_Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(boxTexts(),
              QStringList({"Errore, azienda mobile non compresa!", "Errore, lunghezza barcode zero",
                           "Attenzione, le lunghezze dovrebbero essere tutte diverse"}));
    for (const auto& box : ui->messageBoxes()) {
        EXPECT_EQ(box.style, platform::vbOKOnly);
        EXPECT_TRUE(box.title.isEmpty());
    }
    EXPECT_EQ(valori.LungBarcodeArticolo, "8");
    EXPECT_EQ(valori.LungBarcodeColore, "8");
    EXPECT_EQ(valori.LungBarcodeCliente, "9");
    EXPECT_EQ(valori.LungBarcodeListino, "4");
    EXPECT_EQ(valori.LungBarcodeSerie, "8");
    EXPECT_EQ(valori.AziendaMobile, "02");
    EXPECT_TRUE(valori.RegistraNoStampa);
}

TEST_F(IosTest, ClosingWithoutOkLeavesTheWorkingCopies) {
    gLungBarcodeArticolo = "8";
    gAziendaMobile = "01";
    gIOSRegistraNoStampa = false;
    // Mostra blocks in its modal loop, so the action must be queued before the call. The zero
    // timer fires once that loop is running.
    QuandoModale([](QWidget* w) {
        auto* f = qobject_cast<frmIosParametri*>(w);
        f->TextLunghezzaArt->setText("11");
        f->TextAZ->setText("02");
        f->OptRegistrazioneIOS_1->setChecked(true);
        f->reject();
    });
    EXPECT_FALSE(frmIosParametri::Mostra(nullptr));
    EXPECT_EQ(gLungBarcodeArticolo, "8");
    EXPECT_EQ(gAziendaMobile, "01");
    EXPECT_FALSE(gIOSRegistraNoStampa);

    QuandoModale([](QWidget* w) {
        auto* f = qobject_cast<frmIosParametri*>(w);
        f->TextLunghezzaArt->setText("11");
        f->TextAZ->setText("03");
        f->CommandOk_Click();
    });
    EXPECT_TRUE(frmIosParametri::Mostra(nullptr));
    EXPECT_EQ(gLungBarcodeArticolo, "11");
    // This test does not set the series length, so OK stores the design text 12.
    EXPECT_EQ(gLungBarcodeSerie, "12");
    EXPECT_EQ(gAziendaMobile, "03");
}

}  // namespace
