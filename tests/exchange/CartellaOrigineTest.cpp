// A folder of the host chosen in the import windows' folder browser, wherever it lies.

#include "ScambioFixture.h"

#include "exchange/importazione/frmImportazione.h"
#include "exchange/importazione/frmVerTrac.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// A folder of the host outside the drive root, chosen in the folder browser or saved so by an
// earlier version (with a backslash at its end), is where the files are taken from.
class CartellaOspiteTest : public ScambioTest {};

TEST_F(CartellaOspiteTest, CartellaFuoriDallaRadiceImporta) {
    gApplicazione->FileINI().AppTipoImportazione = 1;
    QTemporaryDir fuori;
    ASSERT_TRUE(fuori.isValid());
    ASSERT_FALSE(fuori.path().startsWith(root() + "/"));
    Scrivi(fuori.filePath("a101"),
           {Rec(454).at(25, "Cliente Esterno").at(271, "1").at(419, "01").at(421, "0000077")}, {});

    struct Caso {
        const char* nome;
        std::optional<QString> sceltaNelBrowser;  // else the saved origin is used
        QString salvata;
    };
    const Caso casi[] = {
        {"scelta con Scegli", fuori.path(), "C:\\ALTRO\\"},
        {"scelta con la barra finale", fuori.path() + "/", "C:\\ALTRO\\"},
        {"salvata con la barra rovescia", std::nullopt, fuori.path() + "\\"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        db().execute("DELETE FROM Clienti");
        ui->clear();
        gApplicazione->FileINI().AppPathImportazione = c.salvata;
        frmImportazione f;
        f.chkZIP->setChecked(false);
        if (c.sceltaNelBrowser) {
            ui->answerText(*c.sceltaNelBrowser);
            f.Command1->click();
            EXPECT_EQ(f.lblOrigine->text(), fuori.path() + "/");
        }
        f.OptTipoImportazione[0]->setChecked(true);
        f.cmdOK->click();
        EXPECT_EQ(boxTexts(), QStringList{"Importazione Anagrafici Terminata!"});
        EXPECT_EQ(righe("Clienti", "cliente, rtrim(ragione_sociale1)", "cliente"),
                  QStringList{"010000077|Cliente Esterno"});
    }
}

TEST_F(CartellaOspiteTest, VerificaTracciatiSceglieLaCartellaComE) {
    QTemporaryDir fuori;
    ASSERT_TRUE(fuori.isValid());
    frmVerTrac f;
    ui->answerText(fuori.path());
    f.Command1->click();
    EXPECT_EQ(f.lblOrigine->text(), fuori.path() + "/");
    // A folder inside the drive root keeps its Windows name.
    ui->answerText(host("C:\\SCAMBIO\\x").section('/', 0, -2));
    f.Command1->click();
    EXPECT_EQ(f.lblOrigine->text(), "C:\\SCAMBIO\\");
}

}  // namespace
