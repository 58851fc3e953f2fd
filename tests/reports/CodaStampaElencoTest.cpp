// A list printed to a printer's queue: done only when the queue took it. A queue that refuses
// jobs fails the print with the user's reason; one that accepts holds the list as one job, whole
// whatever room the temporary folder has; a print server that never answers fails the print within
// its bound, in words.

#include "reports/CPrintListView.h"
#include "reports/CodaStampa.h"
#include "reports/Stampante.h"
#include "platform/report/PrintQueue.h"
#include "support/CupsPrivato.h"
#include "support/Installazione.h"
#include "support/LimiteFile.h"
#include "support/RootedTest.h"
#include "support/ServerDiStampaMuto.h"
#include "support/TestoPdf.h"

#include <QElapsedTimer>
#include <QTreeWidget>

#include <memory>

namespace {

class CodaStampaElenco : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        cups = std::make_unique<testsupport::CupsPrivato>();
        CUPS_PRIVATO_PRONTO(*cups);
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

// A list of many pages, in a process whose files cannot pass 16 KB (a full temporary folder): the
// pages never touch a file, and the queue gets the whole list, first page to last.
TEST_F(CodaStampaElenco, ListaDiMoltePagineInteraAncheSenzaSpazioPerIFileTemporanei) {
    lista.clear();
    constexpr int kVoci = 1600;
    for (int i = 0; i < kVoci; ++i) new QTreeWidgetItem(&lista, {QString("COD%1").arg(i), QString("Voce@%1").arg(i)});
    const auto esito = testsupport::ConLimiteFile(16 * 1024, [this] {
        return elenco.Stampa(false) ? QByteArray("stampato") : reports::UltimoErrore().toUtf8();
    });
    ASSERT_TRUE(esito.has_value());
    ASSERT_EQ(esito->toStdString(), "stampato");
    ASSERT_EQ(cups->Lavori(kCoda).size(), 1u);
    ASSERT_TRUE(testsupport::CupsPrivato::Attendi(
        [this] { return cups->LavoriNelloStato(kCoda, IPP_JSTATE_COMPLETED) == 1; }))
        << cups->Registro().toStdString();
    const QString testo = testsupport::TestoPdf(cups->Uscita(kCoda));
    ASSERT_GE(testo.count(u'\f'), 20) << testo.left(2000).toStdString();
    EXPECT_TRUE(testo.contains("Voce@0 ") || testo.contains("Voce@0\n")) << testo.left(2000).toStdString();
    EXPECT_TRUE(testo.contains(QString("Voce@%1").arg(kVoci - 1))) << testo.right(2000).toStdString();
}

// A print server that takes the connection and never answers: the print fails within the bound of
// its silence, says so in the user's words, and the queue holds nothing.
TEST_F(CodaStampaElenco, ServerDiStampaCheNonRispondeFinisceEntroIlLimiteEDiceIlMotivo) {
    testsupport::ServerDiStampaMuto muto;
    ASSERT_TRUE(muto.Pronto());
    testsupport::UsaServerDiStampa(muto.Indirizzo());
    QElapsedTimer orologio;
    orologio.start();
    EXPECT_FALSE(elenco.Stampa(false));
    EXPECT_LT(orologio.elapsed(), 3 * report::kSilenceMs);
    EXPECT_GE(muto.Connessioni(), 1);
    EXPECT_EQ(reports::UltimoErrore(), reports::TestoServerNonRisponde(kCoda));
    EXPECT_TRUE(reports::UltimoErrore().contains("il server di stampa non risponde")) << reports::UltimoErrore().toStdString();
    cups->Usa();
    EXPECT_TRUE(cups->Lavori(kCoda).empty());
}

// No print server at that address (the connection refused): the print fails at once, the printer
// said not to be there; no wait for a silence.
TEST_F(CodaStampaElenco, SenzaServerDiStampaLaStampaFallisceSubito) {
    testsupport::PortaChiusa chiusa;
    ASSERT_TRUE(chiusa.Pronta());
    testsupport::UsaServerDiStampa(chiusa.Indirizzo());
    QElapsedTimer orologio;
    orologio.start();
    EXPECT_FALSE(elenco.Stampa(false));
    EXPECT_LT(orologio.elapsed(), report::kSilenceMs / 2);
    EXPECT_EQ(reports::UltimoErrore(), reports::TestoStampanteNonDisponibile(kCoda));
}

}  // namespace
