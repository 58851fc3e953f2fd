/*
 * Checks that the five parameter windows can be read by users and by assistive tools: every
 * control has a name, no text is cut off, and captions are translated. The fixture prepares a
 * company and settings that bring optional frames into view, then one helper opens all the windows
 * and hands each to the check of the test. Translation is tested apart, because the language must
 * be chosen before a window loads.
 */
#include "FinestraParametriFixture.h"

#include "base/Traduzione.h"
#include "setup/frmIosParametri.h"
#include "setup/frmOptStampa.h"
#include "setup/frmParametriCommerciale.h"
#include "setup/frmPiePagina.h"
#include "support/AlberoAccessibile.h"
#include "support/Leggibile.h"

#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <functional>

using namespace testsupport;

namespace {

class AccessibilitaTest : public FinestraParametriTest {
protected:
    void SetUp() override {
        FinestraParametriTest::SetUp();
        AggiungiAzienda("04", "CARVENO SPA", 0);
        gAziendaCorrente = "04";  // every footer tab shows
        Seleziona("01");
    }

    // Each parameter window loaded as the fairs window opens it, with every frame showing.
    void PerOgniFinestra(const std::function<void(QWidget*)>& verifica) {
        // These settings come before the windows are opened, because loading decides which frames
        // show.
        gApplicazione->FileINI().AppGestioneTirFC = "1";  // the swatch frame and its fields show
        gApplicazione->FileINI().AppGestioneTirFCnr = "0";
        gApplicazione->FileINI().AppTipoTerm = "2";
        auto parametri = Apri();
        frmOptStampa stampa;
        stampa.Form_Load();
        stampa.cmbLinea->setCurrentIndex(0);
        stampa.cmbLinea_Click();
        frmPiePagina piede;
        piede.Form_Load();
        frmParametriCommerciale commerciale;
        ImpostazioniMobile valori;
        frmIosParametri ios(valori);
        ios.Form_Load();
        // The windows live in this function, so a check may use them only while it runs and must
        // not keep the pointer.
        for (QWidget* w : std::initializer_list<QWidget*>{parametri.get(), &stampa, &piede, &commerciale, &ios}) {
            SCOPED_TRACE(w->objectName().toStdString());
            verifica(w);
        }
    }
};

TEST_F(AccessibilitaTest, EveryControlOfEveryWindowHasAName) {
    PerOgniFinestra([](QWidget* w) {
        w->show();
        EXPECT_EQ(SenzaNome(w), QStringList());
        EXPECT_EQ(NomiMancantiOValori(w), QStringList());
    });
}

// At their normal size the windows show whole every caption, every option's caption, every
// column of the ledger grid and its heading.
TEST_F(AccessibilitaTest, EveryWindowShowsWholeWhatItHolds) {
    // The grid needs accounts in it, or there would be no cell text whose width could be checked.
    Conto("01", fiera, "01", "A", "Mastro clienti Italia", "AB", 100);
    Conto("01", fiera, "02", "B", "Mastro clienti estero", "CD", 2000);
    PerOgniFinestra([](QWidget* w) {
        MostraA1280(w);
        EXPECT_EQ(TestiTagliati(w), QStringList());
        // A hidden column has no cut text to report, so the line column is checked to be visible
        // as well.
        if (auto* parametri = qobject_cast<frmParametri*>(w)) {
            EXPECT_FALSE(parametri->DBGrid1->isColumnHidden(frmParametri::ColLinea));
        }
    });
}

TEST_F(AccessibilitaTest, CaptionsAreTranslatedOnLoading) {
    // Language and dictionary are set before any window loads, since captions are replaced during
    // loading.
    gLinguaUtente = 2;
    ModuleMain::CaricaDizionario();
    auto parametri = Apri();
    EXPECT_EQ(parametri->cmdOK->text().trimmed(), "Confirm");
    EXPECT_EQ(parametri->cmdCancel->text().trimmed(), "Close");
    EXPECT_EQ(parametri->meCaption->text().trimmed(), "Offer Numbering and Control Settings");
    EXPECT_EQ(parametri->DBGrid1->horizontalHeaderItem(frmParametri::ColCodice)->text(), "Ledger Code");
    EXPECT_EQ(parametri->findChild<QGroupBox*>("frameMastri")->title().trimmed(), "Managed Ledgers");
    // Only the start is compared, because more text follows the translated caption in the title.
    EXPECT_TRUE(parametri->windowTitle().startsWith("Offer Numbering and Control Settings "));

    frmOptStampa stampa;
    stampa.Form_Load();
    EXPECT_EQ(stampa.Command1->text().trimmed(), "Page Footer");
    frmPiePagina piede;
    piede.Form_Load();
    EXPECT_EQ(piede.cmdOK->text().trimmed(), "Confirm");
}

}  // namespace
