// The newcomer's road on the customer card of the sample company, typed at the keyboard: a save
// refused for a missing value and a save that meets a database another program is writing. The
// card stays open on what was typed, nothing is stored and no customer number is used up; once
// the database is free, the same card stores the customer once.

#include "archives/frmNewClient.h"
#include "model/ModuleMainParametri.h"
#include "model/ParametriGenerali.h"
#include "orderentry/Tastiera.h"
#include "support/BloccoScrittura.h"
#include "support/DbDump.h"
#include "support/PrimoGiorno.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using testsupport::Attiva;
using testsupport::Digita;
using testsupport::DigitaTesto;
using testsupport::Fuoco;
using testsupport::Premi;
using testsupport::TabFino;

class SchedaNonRegistrata : public PrimoGiornoTest {
protected:
    void SetUp() override {
        PrimoGiornoTest::SetUp();
        MastroDegliEsempi();
        ImportaEsempi();
        // "Numerazione Offerte e Impostazione Controlli": the nation is required on the card.
        ParametriGenerali p;
        p.CodiceAzienda = "01";
        p.Manifestazione = fiera;
        p.Obb_Nazione = true;
        p.Update();
        gDbCondiviso.close();
        gApplicazione.Rilascia();
        gAziendaCorrente = "01";
        ModuleMain::CaricaParametri();
        attesaPrima_ = dao::busyTimeout();
        dao::setBusyTimeout(200);
    }
    void TearDown() override {
        dao::setBusyTimeout(attesaPrima_);
        PrimoGiornoTest::TearDown();
    }
    static QStringList Clienti() {
        dao::Database db = Azienda();
        return testsupport::queryRows(db, "SELECT cliente, rtrim(ragione_sociale1), rtrim(nazione) FROM Clienti "
                                          "ORDER BY cliente");
    }
    // The customer counter of the configuration: empty while no number was ever given.
    static QString Contatore() {
        dao::Database db = testsupport::Configurazione();
        return testsupport::queryRows(db, "SELECT Numero FROM ProgressivoClienti").join(',');
    }

private:
    int attesaPrima_ = 0;
};

TEST_F(SchedaNonRegistrata, RifiutoEDatabaseBloccatoLascianoLaSchedaApertaEIlNumero) {
    const QStringList prima = Clienti();
    ASSERT_EQ(prima.size(), 5);
    const QString contatore = Contatore();

    frmNewClient scheda;
    scheda.Form_Load();
    Attiva(&scheda);
    ASSERT_TRUE(TabFino(&scheda, scheda.cmbMastro));
    Digita(&scheda, Qt::Key_Down);
    ASSERT_EQ(scheda.cmbMastro->currentText().left(2), "01");
    ASSERT_TRUE(TabFino(&scheda, scheda.txtRagSoc1));
    DigitaTesto(&scheda, "SARTORIA ROSSI");
    ASSERT_TRUE(TabFino(&scheda, scheda.cmbLingua));
    Digita(&scheda, Qt::Key_Down);
    ASSERT_GE(scheda.cmbLingua->currentIndex(), 0);

    // Refused: the nation is missing. The box names it and the focus waits in it.
    Premi(&scheda, scheda.cmdRegistra);
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione: Occorre specificare la Nazione del Cliente"});
    EXPECT_TRUE(scheda.isVisible());
    EXPECT_EQ(scheda.result(), 0);
    EXPECT_EQ(Fuoco(&scheda), scheda.cmbNazione);
    EXPECT_EQ(Clienti(), prima);
    EXPECT_EQ(Contatore(), contatore);
    ui->clear();

    DigitaTesto(&scheda, "ITALIA");
    QString provato;
    {
        // Another program holds the company database's write lock.
        testsupport::BloccoScrittura blocco(platform::Paths::toHost(testsupport::Dati("Azienda01\\kalmir.mdb")),
                                            testsupport::BloccoScrittura::kPerSempre);
        ASSERT_TRUE(blocco.preso());
        Premi(&scheda, scheda.cmdRegistra);
        ASSERT_EQ(boxTexts().size(), 2) << boxTexts().join(" | ").toStdString();
        EXPECT_EQ(boxTexts().last(), "Attenzione: L' aggiornamento del database è fallito.");
        EXPECT_TRUE(scheda.isVisible());
        EXPECT_EQ(scheda.result(), 0);
        EXPECT_EQ(scheda.ClienteSerial, 0);
        provato = scheda.ClienteCodice;
        EXPECT_TRUE(provato.startsWith("01n")) << provato.toStdString() << ": the code that was tried";
        EXPECT_EQ(scheda.txtRagSoc1->text(), "SARTORIA ROSSI");
        EXPECT_EQ(scheda.cmbNazione->currentText().trimmed(), "ITALIA");
    }
    EXPECT_EQ(Clienti(), prima);
    EXPECT_EQ(Contatore(), contatore) << "a failed store uses up no customer number";
    ui->clear();

    // The database is free again: the same card stores the customer once, under the code tried.
    Premi(&scheda, scheda.cmdRegistra);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(scheda.result(), int(QDialog::Accepted));
    EXPECT_EQ(scheda.ClienteCodice, provato);
    QStringList dopo = prima;
    dopo << provato + "|SARTORIA ROSSI|ITALIA";
    dopo.sort();
    EXPECT_EQ(Clienti(), dopo);
    EXPECT_EQ(Contatore(), QString::number(contatore.toInt() + 1));
}

}  // namespace
