// A confirmation printed to a printer's queue counts as printed only once the queue took the job:
// a queue that refuses jobs is a failed print, told in the user's language, the order left unmarked
// and nothing in the queue; a queue that takes it holds exactly one job of the copies asked; a
// stopped queue takes the job and prints it when it starts again.

#include "OrderPrintFixture.h"

#include "base/Traduzione.h"
#include "support/CupsPrivato.h"

#include <QFile>

#include <memory>

namespace {

class CodaStampaTest : public OrderPrintTest {
protected:
    void SetUp() override {
        OrderPrintTest::SetUp();
        cups = std::make_unique<testsupport::CupsPrivato>();
        CUPS_PRIVATO_PRONTO(*cups);
        ASSERT_TRUE(cups->AggiungiCoda(kCoda)) << cups->UscitaComando().toStdString();
        cups->Usa();
        testsupport::ScriviImpostazione("Stampante", kCoda);
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        Ordine("A", 40);
        Riga("A", 40, 1, "FLANELLA", "101", "MT", 120, "12,50", "7");
        dovuto = Stampato("A", 40);
        ASSERT_NE(dovuto, "N");
    }
    void TearDown() override {
        gLinguaUtente = 1;
        ModuleMain::CaricaDizionario();
        cups.reset();
        OrderPrintTest::TearDown();
    }
    bool Amministra(const char* comando) { return cups->Comando(comando, {kCoda}); }
    std::vector<testsupport::CupsPrivato::Lavoro> Lavori() const { return cups->Lavori(kCoda); }
    // The queue's output once its jobs are done: the PDF the confirmation went as.
    QString UscitaStampata() const {
        if (!testsupport::CupsPrivato::Attendi(
                [this] { return cups->LavoriNelloStato(kCoda, IPP_JSTATE_COMPLETED) == int(Lavori().size()); }))
            return {};
        return PdfText(cups->Uscita(kCoda));
    }

    static constexpr const char* kCoda = "Ufficio_Conferme";
    std::unique_ptr<testsupport::CupsPrivato> cups;
    QString dovuto;  // the mark of an order not printed yet
};

TEST_F(CodaStampaTest, CodaCheRifiutaLeStampeLoDiceNellaLinguaDellUtente) {
    ASSERT_TRUE(Amministra("cupsreject"));
    struct Caso {
        int lingua;
        QString testo;
    };
    const Caso casi[] = {
        {1, "La stampante Ufficio_Conferme non accetta stampe: la sua coda le rifiuta.\nFar riattivare la coda "
            "della stampante, oppure indicare in Orvel.ini, sezione GENERAL, alla voce Stampante un'altra "
            "stampante o una cartella."},
        {2, "The printer Ufficio_Conferme is not accepting prints: its queue refuses them.\nHave the printer's "
            "queue enabled again, or set Stampante in Orvel.ini, section GENERAL, to another printer or a folder."},
        {4, "Der Drucker Ufficio_Conferme nimmt keine Druckauftr\u00e4ge an: seine Warteschlange weist sie ab.\n"
            "Die Warteschlange des Druckers wieder freigeben lassen, oder in Orvel.ini, Abschnitt GENERAL, unter "
            "Stampante einen anderen Drucker oder einen Ordner angeben."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.lingua);
        gLinguaUtente = c.lingua;
        ModuleMain::CaricaDizionario();
        ui->clear();
        EXPECT_FALSE(ModuloOrdine::StampaOrdine(fiera, "A", 40, 2, true));
        ASSERT_EQ(ui->messageBoxes().size(), 1);
        EXPECT_EQ(ui->messageBoxes()[0].text, c.testo);
        EXPECT_EQ(Stampato("A", 40), dovuto);
    }
    EXPECT_TRUE(Lavori().empty());
}

TEST_F(CodaStampaTest, CodaCheAccettaTieneUnLavoroConLeCopieChieste) {
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 40, 2, true)) << ModuloOrdine::UltimoErroreStampa().toStdString();
    EXPECT_TRUE(ui->messageBoxes().empty());
    EXPECT_EQ(Stampato("A", 40), "N");
    const auto lavori = Lavori();
    ASSERT_EQ(lavori.size(), 1u);
    EXPECT_EQ(cups->Copie(lavori[0].id), 2);
    EXPECT_TRUE(UscitaStampata().contains("N.Ord. A 40")) << cups->Registro().toStdString();
}

// A refused job leaves the order owed; once the queue accepts again, the next print is one job.
TEST_F(CodaStampaTest, DopoIlRifiutoLaCodaRiattivataStampaUnaVolta) {
    ASSERT_TRUE(Amministra("cupsreject"));
    {
        const ModuloOrdine::ErroriAlChiamante taciuti;
        EXPECT_FALSE(ModuloOrdine::StampaOrdine(fiera, "A", 40, 1, true));
    }
    EXPECT_EQ(Stampato("A", 40), dovuto);
    ASSERT_TRUE(Amministra("cupsaccept"));
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 40, 1, true));
    EXPECT_EQ(Stampato("A", 40), "N");
    EXPECT_EQ(Lavori().size(), 1u);
    EXPECT_TRUE(UscitaStampata().contains("N.Ord. A 40"));
}

// A stopped queue takes the job and keeps it: the print is done, and comes out when the queue
// starts again.
TEST_F(CodaStampaTest, CodaFermataTieneIlLavoroFinoAllaRipartenza) {
    ASSERT_TRUE(Amministra("cupsdisable"));
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 40, 1, true)) << ModuloOrdine::UltimoErroreStampa().toStdString();
    EXPECT_EQ(Stampato("A", 40), "N");
    ASSERT_EQ(Lavori().size(), 1u);
    EXPECT_EQ(Lavori()[0].stato, IPP_JSTATE_PENDING);
    EXPECT_FALSE(QFile::exists(cups->Uscita(kCoda)));
    ASSERT_TRUE(Amministra("cupsenable"));
    EXPECT_TRUE(UscitaStampata().contains("N.Ord. A 40"));
    EXPECT_EQ(Lavori().size(), 1u);
}

}  // namespace
