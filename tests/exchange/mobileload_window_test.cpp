// The archives window's two loads of the mobile app, as a user reaches them.

#include "MobileLoadFixture.h"

#include "archives/frmArchivi.h"

#include <QPushButton>
#include <QToolButton>

// Drives the archives window through its two mobile loads and judges each by what the user sees
// and by the files published under the web folder. The fixture registers the loads before a window
// exists and withdraws them afterwards. Each test sets gIOSDevice, then builds its own window, and
// starts a load either by clicking LabelXml or by calling CaricaDispositivi.
class MobileWindowTest : public MobileLoadTest {
protected:
    void SetUp() override {
        MobileLoadTest::SetUp();
        ModuloArchivi::RegistraCaricamentiMobili();
    }
    void TearDown() override {
        // The registration is static and outlives the windows, so empty callbacks replace it
        // before the base fixture is torn down.
        frmArchivi::RegistraCaricamentiMobili({}, {});
        MobileLoadTest::TearDown();
    }
};

TEST_F(MobileWindowTest, DeviceLoadingShowsItsOutcomeAndPublishesTheFullDocument) {
    gIOSDevice = true;
    frmArchivi finestra;
    auto* carica = finestra.findChild<QToolButton*>("lblFunz_3");
    ASSERT_TRUE(carica);
    // The window is never shown here, so isVisible would be false; isVisibleTo asks whether the
    // widget would appear with its window.
    EXPECT_TRUE(finestra.findChild<QPushButton*>("LabelXml")->isVisibleTo(&finestra));
    finestra.CaricaDispositivi();
    EXPECT_TRUE(finestra.lblDisplay->isVisibleTo(&finestra));
    EXPECT_TRUE(finestra.lblDisplay->text().startsWith("ESITO\nINIZIO CARICAMENTO DISPOSITIVO\nARTICOLI : "));
    EXPECT_TRUE(finestra.lblDisplay->text().endsWith("\nFINE CARICAMENTO DISPOSITIVO"));
    EXPECT_TRUE(QFileInfo::exists(Web("orvel.xml")));
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::toHost(testsupport::Dati("TMP"))));
}

TEST_F(MobileWindowTest, LoadAwayFromTheFairHidesTheLabelAfterwards) {
    gIOSDevice = true;
    frmArchivi finestra;
    finestra.findChild<QPushButton*>("LabelXml")->click();
    EXPECT_FALSE(finestra.lblDisplay->isVisibleTo(&finestra));
    EXPECT_TRUE(QFileInfo::exists(Web("K01.LEV1.xml")));
    EXPECT_TRUE(QFileInfo::exists(Web("K01.LEV3.xml")));
}

TEST_F(MobileWindowTest, WithoutTheMobileEditionNothingGoesToTheApp) {
    gIOSDevice = false;
    frmArchivi finestra;
    EXPECT_FALSE(finestra.findChild<QPushButton*>("LabelXml")->isVisibleTo(&finestra));
    // Called directly because the button is hidden: the load itself must also do nothing.
    finestra.CaricaDispositivi();
    EXPECT_FALSE(finestra.lblDisplay->isVisibleTo(&finestra));
    EXPECT_FALSE(QFileInfo::exists(Web("orvel.xml")));
}
