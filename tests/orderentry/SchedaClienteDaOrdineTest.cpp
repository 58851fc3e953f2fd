// The mode bar's customer card: the card window opens over the order window in the card-from-order
// mode, which the customer search sees and which ends when the card closes.

#include "FinestraFixture.h"

#include "archiveprint/frmStampa.h"
#include "archives/frmSearchClient.h"
#include "support/Copione.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

class SchedaDaOrdine : public FinestraTest {};

TEST_F(SchedaDaOrdine, IlQuartoModoApreLaSchedaCliente) {
    frmOrdine& f = apri();
    Copione copione;
    QString modoInRicerca, modoInScheda;
    copione.poi<frmSearchClient>([&](frmSearchClient& r) {
        modoInRicerca = gListeDaOrdine;
        r.ClienteSerial = rossi;
        r.Cliente = "  ROSSI SPA";
        r.ClienteMastro = "C1";
        r.ClienteCodice = "C100001";
        r.accept();
    });
    copione.poi<frmStampa>([&](frmStampa& s) {
        modoInScheda = gListeDaOrdine;
        // Two blanks before the name as the search gives it.
        EXPECT_EQ(s.lblCliente->text(), "    ROSSI SPA");
        EXPECT_EQ(s.cmbArea->currentText(), "001 ITALIA EUR/MT");
        EXPECT_EQ(s.lblCodiceSchedaCliente[1]->text(), "01001C100001007");
        s.cmdUscita->click();
    });
    f.lblFunz_Click(4);
    EXPECT_EQ(copione.aperte, (QStringList{"frmSearchClient", "frmStampa"}));
    EXPECT_EQ(modoInRicerca, "SI");
    EXPECT_EQ(modoInScheda, "SI");
    EXPECT_EQ(gListeDaOrdine, "");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(gClienteCodiceOrdine, "C100001");
}

}  // namespace
