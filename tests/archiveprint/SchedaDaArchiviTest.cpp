// The customer card from the archives window's customer panel, on the first day's sample data:
// "Stampa Scheda Cliente" opens the card window without the card-from-order mode, and the card
// of a sample customer is printed into the PDF folder.

#include "archiveprint/FinestreStampeArchivi.h"
#include "archiveprint/frmStampa.h"
#include "archives/Globals.h"
#include "archives/frmArchivi.h"
#include "archives/frmSearchClient.h"
#include "support/Copione.h"
#include "support/PrimoGiorno.h"
#include "support/TestoPdf.h"

#include <QComboBox>

namespace {

class SchedaDaArchivi : public PrimoGiornoTest {};

TEST_F(SchedaDaArchivi, DalPannelloClientiAllaStampa) {
    ImportaEsempi();
    StampaInCartella();
    archiveprint::RegistraFinestre();
    dao::Database db = Azienda();
    const int serial = db.scalar("SELECT Serial FROM Clienti ORDER BY cliente LIMIT 1").toInt();
    const QString codice = db.scalar("SELECT cliente FROM Clienti WHERE Serial = ?", {serial}).toString();
    const QString nome = db.scalar("SELECT ragione_sociale1 FROM Clienti WHERE Serial = ?", {serial}).toString().trimmed();
    db.close();
    ASSERT_GT(serial, 0);

    frmArchivi a;
    a.Form_Load();
    a.lblFunz_Click(6);
    Copione copione;
    QString modo = "?";
    copione.poi<frmSearchClient>([&](frmSearchClient& r) {
        modo = gListeDaOrdine;
        r.ClienteSerial = serial;
        r.Cliente = "  " + nome;
        r.ClienteMastro = codice.left(2);
        r.ClienteCodice = codice;
        r.accept();
    });
    copione.poi<frmStampa>([&](frmStampa& s) {
        EXPECT_EQ(s.lblCliente->text(), "    " + nome);
        s.cmdStampa->click();
    });
    a.ImageCli[2]->click();
    EXPECT_EQ(modo, "");
    EXPECT_EQ(copione.aperte, (QStringList{"frmSearchClient", "frmStampa"}));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    ASSERT_EQ(Pdf().size(), 1);
    const QString testo = testsupport::TestoPdf(QDir(stampe).filePath(Pdf()[0]));
    EXPECT_TRUE(testo.contains(nome)) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Scheda Cliente"));
}

}  // namespace
