// A list printed to a printer's queue: done only when the queue took it. A queue that refuses
// jobs fails the print with the user's reason; one that accepts holds the list as one job.

#include "reports/CPrintListView.h"
#include "reports/CodaStampa.h"
#include "reports/Stampante.h"
#include "support/CupsPrivato.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"
#include "support/TestoPdf.h"

#include <QTreeWidget>

#include <memory>

namespace {

class CodaStampaElenco : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        cups = std::make_unique<testsupport::CupsPrivato>();
        if (!cups->Motivo().isEmpty()) GTEST_SKIP() << cups->Motivo().toStdString();
        ASSERT_TRUE(cups->AggiungiCoda(kCoda)) << cups->UscitaComando().toStdString();
        cups->Usa();
        testsupport::ScriviImpostazione("Stampante", kCoda);
        lista.setColumnCount(2);
        for (int i = 0; i < 3; ++i) new QTreeWidgetItem(&lista, {QString("COD%1").arg(i), QString("Voce@%1").arg(i)});
        elenco.setControl(&lista);
        elenco.Title().Text = "Elenco in coda";
    }
    void TearDown() override {
        cups.reset();
        RootedTest::TearDown();
    }

    static constexpr const char* kCoda = "Ufficio_Elenchi";
    std::unique_ptr<testsupport::CupsPrivato> cups;
    QTreeWidget lista;
    CPrintListView elenco;
};

TEST_F(CodaStampaElenco, CodaCheRifiutaNonStampaEDiceIlMotivo) {
    ASSERT_TRUE(cups->Comando("cupsreject", {kCoda}));
    EXPECT_FALSE(elenco.Stampa(false));
    EXPECT_EQ(reports::UltimoErrore(), reports::TestoStampanteNonAccetta(kCoda));
    EXPECT_TRUE(reports::UltimoErrore().contains(kCoda));
    EXPECT_TRUE(cups->Lavori(kCoda).empty());
}

TEST_F(CodaStampaElenco, CodaCheAccettaTieneLElencoInUnLavoro) {
    ASSERT_TRUE(elenco.Stampa(false)) << reports::UltimoErrore().toStdString();
    ASSERT_EQ(cups->Lavori(kCoda).size(), 1u);
    ASSERT_TRUE(testsupport::CupsPrivato::Attendi(
        [this] { return cups->LavoriNelloStato(kCoda, IPP_JSTATE_COMPLETED) == 1; }))
        << cups->Registro().toStdString();
    const QString testo = testsupport::TestoPdf(cups->Uscita(kCoda));
    EXPECT_TRUE(testo.contains("Elenco in coda")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Voce@2")) << testo.toStdString();
}

}  // namespace
