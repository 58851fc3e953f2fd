// Two stations on one data folder: the order window shows the next number when the customer is
// chosen, another station stores an order under that number first, then the window saves. The
// order is stored under the next free number, and the user is told which before the window moves
// on; the confirmation carries the stored number.

#include "FinestraFixture.h"
#include "OrderEntryFixture.h"
#include "Tastiera.h"

#include "archives/frmClientiTrovati.h"
#include "archives/frmNewClient.h"
#include "archives/frmSearchClient.h"
#include "orders/Ordine.h"
#include "support/Copione.h"
#include "support/TestoPdf.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using testsupport::Attiva;
using testsupport::Digita;
using testsupport::DigitaTesto;
using testsupport::Fuoco;

constexpr int kSalvaEStampa = 2;
constexpr int kSalva = 3;

class NumeroRegistrato : public FinestraTest {
protected:
    void SetUp() override {
        FinestraTest::SetUp();
        inAzienda("INSERT INTO Clienti (cliente, mastro, ragione_sociale1) VALUES ('C100009', 'C1', 'VERDI SRL')");
        stampe = root() + "/c/STAMPE";
        QDir().mkpath(stampe);
        testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    }

    // A new order with the customer found through the search and its hit list, one line on the grid.
    frmOrdine& ordineConCliente() {
        frmOrdine& f = apri();
        f.lblFunz_Click(1);
        Attiva(&f);
        Copione copione;
        copione.poi<frmSearchClient>([](frmSearchClient& r) {
            Attiva(&r);
            ASSERT_EQ(Fuoco(&r), r.txtRagioneSociale);
            DigitaTesto(&r, "ROSSI");
            Digita(&r, Qt::Key_Return);
        });
        copione.poi<frmClientiTrovati>([](frmClientiTrovati& l) {
            Attiva(&l);
            ASSERT_EQ(l.Griglia->rowCount(), 1);
            l.Griglia->setFocus();
            Digita(&l, Qt::Key_Home);
            Digita(&l, Qt::Key_Return);
        });
        f.lblFunzODL_Click(0);
        riga(f, 1, "ART1", "001", "5", "MT");
        return f;
    }

    // The other station's order, stored through its own connection to the company database.
    void altraPostazioneRegistra(int numero) {
        Ordine o = ordineDiUnaRiga(numero, "C100009", "ART2", "002", 1);
        const EsitoOrdine esito = o.Registra();
        ASSERT_TRUE(esito) << esito.motivo.toStdString();
        ASSERT_EQ(o.Numero, numero);
    }

    QStringList testate() const {
        auto db = azienda();
        return testsupport::queryRows(db, "SELECT Serie, Numero, CodiceCliente FROM TestateOrdiniFiera ORDER BY Numero");
    }

    QString stampe;
};

TEST_F(NumeroRegistrato, NumeroPresoDaUnAltraPostazioneEDetto) {
    const struct {
        const char* nome;
        int comando;
    } casi[] = {{"Salva", kSalva}, {"Salva e Stampa", kSalvaEStampa}};
    int giro = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        frmOrdine& f = ordineConCliente();
        const int mostrato = 2 * giro + 1;
        ASSERT_EQ(f.lblPanel[0]->text(), "Num.: A " + QString::number(mostrato));
        altraPostazioneRegistra(mostrato);

        QTest::mouseClick(f.lblFunzODL[std::size_t(c.comando)], Qt::LeftButton);
        const QString salvato = "A " + QString::number(mostrato + 1);
        EXPECT_EQ(boxTexts(), QStringList{"Ordine registrato con il numero " + salvato + ": il numero A " +
                                          QString::number(mostrato) + " era gia' stato preso da un'altra postazione."});
        EXPECT_EQ(testate().mid(2 * giro),
                  (QStringList{"A|" + QString::number(mostrato) + "|C100009",
                               "A|" + QString::number(mostrato + 1) + "|C100001"}));
        EXPECT_FALSE(f.PannelloVisibile()) << "after the box the window moves on";
        if (c.comando == kSalvaEStampa) {
            const QStringList pdf = QDir(stampe).entryList({"*.pdf"}, QDir::Files);
            ASSERT_EQ(pdf.size(), 1);
            EXPECT_TRUE(pdf.first().startsWith(QString::number(fiera) + "_A_" + QString::number(mostrato + 1) + "_"))
                << pdf.first().toStdString();
        }
        ++giro;
    }
}

// With no other station in between, the number shown is the one stored and nothing is said.
TEST_F(NumeroRegistrato, NumeroMostratoENumeroRegistrato) {
    frmOrdine& f = ordineConCliente();
    ASSERT_EQ(f.lblPanel[0]->text(), "Num.: A 1");
    QTest::mouseClick(f.lblFunzODL[kSalva], Qt::LeftButton);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(testate(), QStringList{"A|1|C100001"});
}

// A customer created from the order window whose first code is already on file (another station
// stored it): the code the card stores is the one the order keeps and the confirmation prints.
TEST_F(NumeroRegistrato, CodiceDelNuovoClienteQuelloRegistrato) {
    inAzienda("INSERT INTO Clienti (cliente, mastro, sotconto, ragione_sociale1) "
              "VALUES ('C1n0001', 'C1', 'n0001', 'GIA PRESO')");
    frmOrdine& f = apri();
    f.lblFunz_Click(1);
    Attiva(&f);
    {
        Copione copione;
        copione.poi<frmNewClient>([](frmNewClient& c) {
            Attiva(&c);
            c.cmbMastro->setCurrentIndex(0);
            c.txtRagSoc1->setText("SARTORIA NUOVA");
            c.cmbLingua->setCurrentIndex(0);
            c.cmbNazione->setEditText("ITALIA");
            QTest::mouseClick(c.cmdRegistra, Qt::LeftButton);
        });
        f.lblFunzODL_Click(1);
    }
    ASSERT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(gClienteCodiceOrdine, "C1n0002");
    EXPECT_EQ(f.lblCliente->text().trimmed(), "SARTORIA NUOVA");
    f.CercaListinoCliente();
    if (f.cmbArea->currentIndex() < 0) f.cmbArea->setCurrentIndex(0);
    riga(f, 1, "ART1", "001", "5", "MT");
    QTest::mouseClick(f.lblFunzODL[kSalvaEStampa], Qt::LeftButton);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(testate(), QStringList{"A|1|C1n0002"});
    const QStringList pdf = QDir(stampe).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(pdf.size(), 1);
    const QString testo = testsupport::TestoPdf(QDir(stampe).filePath(pdf.first())).simplified();
    EXPECT_TRUE(testo.contains("C1n0002 NUOVO CLIENTE")) << testo.toStdString();
}

}  // namespace
