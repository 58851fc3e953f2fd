// A company made in the program on a fresh installation, before any import: a customer typed on
// its card is stored in the company's own database.

#include "archives/frmNewClient.h"
#include "model/ModuleMainParametri.h"
#include "orderentry/Tastiera.h"
#include "setup/ModuloAziende.h"
#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using testsupport::Attiva;
using testsupport::DigitaTesto;

// Creates a company, gives it one customer ledger for the active fair, and registers a customer
// through the card's own widgets, then reads the row back from the company's database. SetUp
// prepares the shared databases and the active fair; the test must create the company and its
// ledger row before it loads the parameters and opens the card.
class AziendaNuova : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        fiera = testsupport::AggiungiFiera("Fiera di prova", "20260210");
        testsupport::ImpostaFieraAttiva(fiera);
        gApplicazione.get();
    }
    // Set in SetUp; the test ties the company's entry and ledger row to this same fair.
    int fiera = 0;
};

TEST_F(AziendaNuova, ClienteDellaSchedaPrimaDiOgniImportazione) {
    ModuloAziende::DatiAzienda dati;
    dati.codice = "05";
    dati.ragioneSociale = "Confezioni Nuove";
    dati.voci = QStringList{"01 - Uomo"};
    ASSERT_TRUE(ModuloAziende::MemorizzaAzienda(dati)) << boxTexts().join("; ").toStdString();
    const QString database = platform::Paths::toHost(testsupport::Dati("Azienda05\\kalmir.mdb"));
    ASSERT_TRUE(QFileInfo(database).isFile()) << "the company has its database before any import";
    testsupport::AggiungiVoce(fiera, "05", "01", "PE26");
    // This row feeds the card's ledger list. Mastro 07 and starting number 1 match the code
    // expected below, 07n0001.
    testsupport::Configurazione().execute(
        "INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
        "DescrizioneMastro, Serie, NumeroPartenza) VALUES ('05', ?, '07', '01', 'Clienti', 'A', 1)",
        {fiera});
    // The application object obtained in SetUp is released before the company changes, and the
    // parameters are loaded only once 05 is current.
    gApplicazione.Rilascia();
    gAziendaCorrente = "05";
    ModuleMain::CaricaParametri();

    {
        frmNewClient scheda;
        scheda.Form_Load();
        Attiva(&scheda);
        // With a single entry, index 0 can only be the ledger inserted above.
        ASSERT_EQ(scheda.cmbMastro->count(), 1);
        scheda.cmbMastro->setCurrentIndex(0);
        // DigitaTesto is given the card, not a field, so the focus decides where the name goes.
        scheda.txtRagSoc1->setFocus();
        DigitaTesto(&scheda, "SARTORIA VERDI");
        scheda.cmbLingua->setCurrentIndex(0);
        scheda.cmdRegistra->click();
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("; ").toStdString();
        ASSERT_EQ(scheda.result(), int(QDialog::Accepted));
        EXPECT_EQ(scheda.ClienteCodice, "07n0001");
    }
    dao::Database db = dao::Database::open(database);
    // The one-element list also proves that no other customer was stored; rtrim removes trailing
    // padding from the name.
    EXPECT_EQ(testsupport::queryRows(db, "SELECT cliente, rtrim(ragione_sociale1) FROM Clienti"),
              QStringList{"07n0001|SARTORIA VERDI"});
    db.close();

}

}  // namespace
