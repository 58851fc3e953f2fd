#include "FinestraParametriFixture.h"

#include "base/Traduzione.h"
#include "setup/frmIosParametri.h"
#include "setup/frmOptStampa.h"
#include "setup/frmParametriCommerciale.h"
#include "setup/frmPiePagina.h"

#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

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
};

TEST_F(AccessibilitaTest, EveryControlOfEveryWindowHasAName) {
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
    for (QWidget* w : std::initializer_list<QWidget*>{parametri.get(), &stampa, &piede, &commerciale, &ios}) {
        w->show();
        EXPECT_EQ(SenzaNome(w), QStringList()) << w->objectName().toStdString();
    }
}

TEST_F(AccessibilitaTest, CaptionsAreTranslatedOnLoading) {
    gLinguaUtente = 2;
    ModuleMain::CaricaDizionario();
    auto parametri = Apri();
    EXPECT_EQ(parametri->cmdOK->text().trimmed(), "Confirm");
    EXPECT_EQ(parametri->cmdCancel->text().trimmed(), "Close");
    EXPECT_EQ(parametri->meCaption->text().trimmed(), "Offer Numbering and Control Settings");
    EXPECT_EQ(parametri->DBGrid1->horizontalHeaderItem(frmParametri::ColCodice)->text(), "Ledger Code");
    EXPECT_EQ(parametri->findChild<QGroupBox*>("frameMastri")->title().trimmed(), "Managed Ledgers");
    EXPECT_TRUE(parametri->windowTitle().startsWith("Offer Numbering and Control Settings "));

    frmOptStampa stampa;
    stampa.Form_Load();
    EXPECT_EQ(stampa.Command1->text().trimmed(), "Page Footer");
    frmPiePagina piede;
    piede.Form_Load();
    EXPECT_EQ(piede.cmdOK->text().trimmed(), "Confirm");
}

}  // namespace
