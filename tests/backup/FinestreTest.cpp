// The windows of the backup as a person sees them: the management window's panel, the fairs
// window's two buttons and the archive windows.

#include "BackupFixture.h"

#include "backup/FinestreBackup.h"
#include "backup/frmArcManif.h"
#include "backup/frmGestDB.h"
#include "frame/frmMENU.h"
#include "setup/FinestreFiere.h"
#include "setup/frmConfigurazione.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

class FinestreTest : public BackupTest {
protected:
    void TearDown() override {
        setup::RegistraFinestraParametri(setup::FinestraParametri::ArchiviazioneManifestazione, {});
        setup::RegistraFinestraParametri(setup::FinestraParametri::RipristinoManifestazione, {});
        frmMENU::RegistraFinestra(frmMENU::GestioneDatabase, {});
        BackupTest::TearDown();
    }
};

TEST_F(FinestreTest, TheManagementWindowShowsItsPanelForBackupAndRestoreAndHidesItOnChiudi) {
    testsupport::ScriviImpostazione("SalvaRipristinaPath", "c:\\ultimi\\");
    frmGestDB w;
    EXPECT_TRUE(w.picDSK->isHidden());
    EXPECT_TRUE(w.imgLogo->toolTip().startsWith("ORVELPRO - Version "));
    w.lblFunz[0]->click();
    EXPECT_FALSE(w.picDSK->isHidden());
    EXPECT_EQ(w.Label4->text(), "Destinazione");
    EXPECT_EQ(w.lblDest->text(), "c:\\ultimi\\");
    EXPECT_TRUE(w.chkZIP->isChecked());
    EXPECT_EQ(w.Scelta(), 0);
    // While the panel is shown the function pictures do nothing.
    w.lblFunz_Click(1);
    EXPECT_EQ(w.Scelta(), 0);
    w.cmdCancel->click();
    EXPECT_TRUE(w.picDSK->isHidden());
    w.lblFunz[1]->click();
    EXPECT_EQ(w.Label4->text(), "Origine");
    EXPECT_EQ(w.Scelta(), 1);

    // The folder dialog: a backslash is added when missing, a cancel changes nothing.
    ui->answerText(platform::Paths::toHost("c:\\nuova"));
    w.Command1->click();
    EXPECT_EQ(w.lblDest->text(), "C:\\nuova\\");
    ui->answerText(std::nullopt);
    w.Command1->click();
    EXPECT_EQ(w.lblDest->text(), "C:\\nuova\\");
    EXPECT_EQ(ui->shown().back().title, "Destinazione File di Esportazione ");

    // A restore with nothing to restore keeps the panel; a finished backup hides it.
    w.cmdOK->click();
    EXPECT_EQ(boxTexts().last(), "Nessun Salvataggio Trovato !!!");
    EXPECT_FALSE(w.picDSK->isHidden());
    w.cmdCancel->click();
    w.lblFunz[0]->click();
    w.cmdOK->click();
    EXPECT_EQ(boxTexts().last(), "Salvataggio Terminato");
    EXPECT_TRUE(w.picDSK->isHidden());
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::toHost("c:\\ultimi\\03030905.zip")));
}

// A folder outside the drives (a USB stick) is a host path: it closes with a slash, and the
// backup lands inside it.
TEST_F(FinestreTest, AHostFolderChosenInTheManagementWindowHoldsTheBackup) {
    const QString usb = QDir(root()).filePath("media/usb");
    ASSERT_TRUE(QDir().mkpath(usb));
    frmGestDB w;
    w.lblFunz[0]->click();
    ui->answerText(usb);
    w.Command1->click();
    EXPECT_EQ(w.lblDest->text(), usb + "/");
    w.cmdOK->click();
    EXPECT_EQ(boxTexts().last(), "Salvataggio Terminato");
    EXPECT_EQ(QDir(usb).entryList(QDir::Files), QStringList{"03030905.zip"});
    EXPECT_EQ(QDir(QDir(root()).filePath("media")).entryList(QDir::Files), QStringList{});
}

TEST_F(FinestreTest, TheMobileEditionShowsItsLogo) {
    testsupport::ScriviImpostazione("TipoImportazione", "2");
    frmGestDB w;
    EXPECT_TRUE(w.imgLogo->toolTip().startsWith("ORVEL MOBILE - Version "));
}

TEST_F(FinestreTest, TheMenuAndTheFairsWindowReachTheBackupWindows) {
    {
        frmConfigurazione w;
        EXPECT_FALSE(w.Command2->isHidden());
        EXPECT_FALSE(w.Command3->isHidden());
        EXPECT_FALSE(w.Command2->isEnabled()) << "nothing to open yet";
    }
    backup::RegistraFinestre();
    EXPECT_TRUE(frmMENU::FinestraDisponibile(frmMENU::GestioneDatabase));
    frmConfigurazione w;
    EXPECT_TRUE(w.Command2->isEnabled());
    EXPECT_TRUE(w.Command3->isEnabled());
    EXPECT_EQ(w.Command2->text(), "Archiviazione");
    EXPECT_EQ(w.Command3->text(), "Ripristino");

    // Only the active fair exists: nothing to archive, and the window is not shown.
    w.Command2->click();
    EXPECT_EQ(boxTexts().last(), "Nessuna Manifestazione Archiviabile presente nel Sistema !!");
    EXPECT_FALSE(aperti.contains("frmArcManif"));

    testsupport::AggiungiFiera("Pitti Filati", "20230901");
    gApplicazione.Rilascia();
    scelta = [](QDialog& d) {
        auto& f = dynamic_cast<frmArcManif&>(d);
        EXPECT_EQ(f.Label7->text(), "    Archiviazione Manifestazioni");
        EXPECT_EQ(f.cmbManif->currentText(), "Pitti Filati");
        EXPECT_EQ(f.lblDest->text(), "");
        f.cmdCancel->click();
    };
    w.Command2->click();
    scelta = [](QDialog& d) {
        auto& f = dynamic_cast<frmRipManif&>(d);
        EXPECT_EQ(f.Label7->text(), "    Ripristino Manifestazioni Archiviate");
        EXPECT_EQ(f.Label4->text(), "Percorso");
        f.cmdCancel->click();
    };
    w.Command3->click();
    EXPECT_EQ(aperti, (QStringList{"frmArcManif", "frmRipManif"}));
}

}  // namespace
