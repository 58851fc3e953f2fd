// An order stored whose print failed stays on screen, stored; the user saves it again as told.
// That second save stores exactly what the first stored (the order's line among the header's
// fields), and its confirmation carries the line's caption; leaving the window then loses nothing
// and is not warned of. Every road that leaves a stored order on screen, for a new order and for
// one reopened to change it.

#include "FinestraFixture.h"
#include "OrderEntryFixture.h"

#include "orderprint/ModuloOrdineStampa.h"
#include "support/CupsPrivato.h"
#include "support/DiscoPiccolo.h"
#include "support/TestoPdf.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <functional>
#include <memory>

namespace {

constexpr int kSalvaEStampa = 2;
constexpr int kSalva = 3;
constexpr int kEsci = 5;
constexpr const char* kCoda = "Conferme_Linea";

// How the print fails, and how the user mends it before the second save.
enum class Strada { CartellaNonCreabile, StampanteSconosciuta, CartellaPiena, CodaCheRifiuta };

struct Caso {
    const char* nome;
    Strada strada;
    bool variazione;  // the order reopened through "Variazione Ordine" before the first save
    int secondo;      // the command pressed the second time
};

class SecondoSalvataggio : public FinestraTest, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override {
        FinestraTest::SetUp();
        stampe = root() + "/c/STAMPE";
        QDir().mkpath(stampe);
        // Company 01 sells its line 01 in the fair, with an account of its own for that line.
        testsupport::Configurazione().execute(
            "INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES ('01', '01', 'LANERIA')");
        testsupport::Configurazione().execute(
            "INSERT INTO " + dao::Database::quoteName("MastriPerAzienda/Manifestazione") +
                " (Manifestazione, Azienda, Linea, Mastro, DescrizioneMastro, Serie, NumeroPartenza) VALUES (?, '01', "
                "'01', 'C1', 'Clienti', 'A', 0)",
            {fiera});
        nellaCartella();
    }
    void TearDown() override {
        finestra.reset();
        if (cups) cups->Lascia();
        cups.reset();
        FinestraTest::TearDown();
    }

    // The settings written after the application object let go (it writes its own as it goes).
    void stampante(const QString& dove) {
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        testsupport::ScriviImpostazione("Stampante", dove);
    }
    void nellaCartella() { stampante("C:\\STAMPE"); }

    // The new order of line 01 on the panel, as the choice of company and line leaves it.
    frmOrdine& ordineDellaLinea() {
        frmOrdine& f = nuovoOrdine(rossi);
        gLineaCorrente = "01";
        gNumeroOrdine = ModuloOrdine::NuovoNumeroOrdine().toInt();
        f.txtNote->setText("consegna a marzo");
        riga(f, 1, "ART1", "001", "5", "MT");
        riga(f, 2, "ART2", "002", "2", "MT");
        testsupport::Attiva(&f);
        return f;
    }
    // The order stored and printed once, then reopened to change it.
    frmOrdine& ordineRiaperto() {
        frmOrdine& f = ordineDellaLinea();
        f.lblFunzODL_Click(kSalva);
        EXPECT_FALSE(f.PannelloVisibile());
        f.lblFunz_Click(2);
        EXPECT_TRUE(f.SelezionaOrdine("A", 1));
        EXPECT_EQ(gLineaCorrente, "01") << "the stored order's line";
        return f;
    }

    // Every field of the stored header but the printed mark, and every field of the lines.
    QStringList testata() const {
        auto db = azienda();
        QStringList campi;
        for (const QString& c : testsupport::fieldList(db, "TestateOrdiniFiera")) {
            const QString nome = c.section(':', 0, 0);
            if (nome.compare("DaStampare", Qt::CaseInsensitive) != 0) campi << dao::Database::quoteName(nome);
        }
        return testsupport::queryRows(db, "SELECT " + campi.join(", ") + " FROM TestateOrdiniFiera ORDER BY Numero");
    }
    QStringList righe() const {
        auto db = azienda();
        return testsupport::queryRows(db, "SELECT * FROM RigheOrdiniFiera ORDER BY Numero, Riga");
    }
    QString linea() const {
        auto db = azienda();
        return db.scalar("SELECT Linea FROM TestateOrdiniFiera WHERE Serie = 'A' AND Numero = 1").toString();
    }

    // The print made to fail; false (with the reason in perche) where this machine cannot.
    bool guasta(Strada s) {
        switch (s) {
            case Strada::CartellaNonCreabile:
                if (gApplicazione.Esiste()) gApplicazione.Rilascia();
                testsupport::StampeInUnaCartellaNonCreabile();
                return true;
            case Strada::StampanteSconosciuta:
                stampante("Stampante-Che-Non-Esiste-42");
                return true;
            case Strada::CartellaPiena:
                // A full disk of its own needs root (without it the database would not grow either).
                disco = std::make_unique<testsupport::DiscoPiccolo>(stampe, 64 * 1024, false);
                if (!disco->montato()) {
                    perche = "no small disk to mount over the print folder: " + disco->perche();
                    return false;
                }
                disco->Riempi();
                return true;
            case Strada::CodaCheRifiuta:
                cups = std::make_unique<testsupport::CupsPrivato>();
                if (!cups->Motivo().isEmpty()) {
                    perche = cups->Motivo();
                    return false;
                }
                if (!cups->AggiungiCoda(kCoda)) {
                    perche = cups->UscitaComando();
                    return false;
                }
                cups->Usa();
                stampante(kCoda);
                return cups->Comando("cupsreject", {kCoda});
        }
        return false;
    }
    void ripara(Strada s) {
        switch (s) {
            case Strada::CartellaNonCreabile:
            case Strada::StampanteSconosciuta:
                nellaCartella();
                break;
            case Strada::CartellaPiena:
                ASSERT_TRUE(QFile::remove(stampe + "/.riempimento"));
                break;
            case Strada::CodaCheRifiuta:
                ASSERT_TRUE(cups->Comando("cupsaccept", {kCoda}));
                break;
        }
    }
    // The text of the confirmation that came out last.
    QString confermaStampata(Strada s) const {
        if (s == Strada::CodaCheRifiuta) {
            const bool finito = testsupport::CupsPrivato::Attendi([this] {
                const auto lavori = cups->Lavori(kCoda);
                return !lavori.empty() && cups->LavoriNelloStato(kCoda, IPP_JSTATE_COMPLETED) == int(lavori.size());
            });
            return finito ? testsupport::TestoPdf(cups->Uscita(kCoda)) : QString();
        }
        const QStringList file = ModuloOrdine::FileStampati();
        return file.isEmpty() ? QString() : testsupport::TestoPdf(file.last());
    }

    QString stampe;
    QString perche;
    std::unique_ptr<testsupport::DiscoPiccolo> disco;
    std::unique_ptr<testsupport::CupsPrivato> cups;
};

TEST_P(SecondoSalvataggio, StessaTestataStesseRigheConfermaConLaLinea) {
    const Caso& c = GetParam();
    frmOrdine& f = c.variazione ? ordineRiaperto() : ordineDellaLinea();
    if (!guasta(c.strada)) {
        // Only where the machine lacks the part: a private cupsd that is installed must start.
        if (c.strada == Strada::CodaCheRifiuta && !perche.contains("not installed")) {
            FAIL() << perche.toStdString();
        }
        GTEST_SKIP() << perche.toStdString();
    }
    ui->clear();
    f.lblFunzODL_Click(kSalvaEStampa);
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(boxTexts()[0].startsWith("Errore nella fase stampa dell' ordine")) << boxTexts()[0].toStdString();
    ASSERT_TRUE(f.PannelloVisibile()) << "the stored order stays on screen";
    const QStringList prima = testata(), righePrima = righe();
    ASSERT_EQ(prima.size(), 1);
    EXPECT_EQ(linea(), "01");
    EXPECT_EQ(righePrima.size(), 2);

    ripara(c.strada);
    ui->clear();
    f.lblFunzODL_Click(c.secondo);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    // Done with the order: a new one goes back to the mode bar, a change to the list of orders.
    EXPECT_TRUE(c.variazione ? f.PannelloVisibile() && f.cmbOrdini->currentIndex() < 0 : !f.PannelloVisibile());
    EXPECT_EQ(testata(), prima);
    EXPECT_EQ(linea(), "01");
    EXPECT_EQ(righe(), righePrima);
    if (c.secondo == kSalva)
        ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 1, 1, true)) << ModuloOrdine::UltimoErroreStampa().toStdString();
    const QString conferma = confermaStampata(c.strada);
    EXPECT_TRUE(conferma.contains("ROSSI SPA")) << conferma.toStdString();
    EXPECT_TRUE(conferma.contains("Linea LANERIA")) << conferma.toStdString();
    EXPECT_EQ(gLineaCorrente.trimmed(), "") << "the window done with the order empties its line";
}

INSTANTIATE_TEST_SUITE_P(
    Strade, SecondoSalvataggio,
    ::testing::Values(Caso{"CartellaNonCreabilePoiSalvaEStampa", Strada::CartellaNonCreabile, false, kSalvaEStampa},
                      Caso{"CartellaNonCreabilePoiSalva", Strada::CartellaNonCreabile, false, kSalva},
                      Caso{"StampanteSconosciutaPoiSalvaEStampa", Strada::StampanteSconosciuta, false, kSalvaEStampa},
                      Caso{"StampanteSconosciutaPoiSalva", Strada::StampanteSconosciuta, false, kSalva},
                      Caso{"CartellaPienaPoiSalvaEStampa", Strada::CartellaPiena, false, kSalvaEStampa},
                      Caso{"CartellaPienaPoiSalva", Strada::CartellaPiena, false, kSalva},
                      Caso{"CodaCheRifiutaPoiSalvaEStampa", Strada::CodaCheRifiuta, false, kSalvaEStampa},
                      Caso{"CodaCheRifiutaPoiSalva", Strada::CodaCheRifiuta, false, kSalva},
                      Caso{"VariazioneStampanteSconosciutaPoiSalvaEStampa", Strada::StampanteSconosciuta, true,
                           kSalvaEStampa},
                      Caso{"VariazioneCodaCheRifiutaPoiSalva", Strada::CodaCheRifiuta, true, kSalva}),
    [](const auto& info) { return std::string(info.param.nome); });

class EsciDopoLaStampaFallita : public SecondoSalvataggio {};

// Leaving the window with the stored order as it was stored asks nothing and keeps it; a change
// made after the save is still warned of.
TEST_F(EsciDopoLaStampaFallita, NessunAvvisoSeLOrdineERegistratoComeSiVede) {
    for (const bool cambiato : {false, true}) {
        SCOPED_TRACE(cambiato);
        frmOrdine& f = ordineDellaLinea();
        stampante("Stampante-Che-Non-Esiste-42");
        f.lblFunzODL_Click(kSalvaEStampa);
        ASSERT_TRUE(f.PannelloVisibile());
        const QStringList registrata = testata();
        if (cambiato) f.txtNote->setText("consegna ad aprile");
        ui->clear();
        ui->answer(platform::vbYes);
        f.lblFunzODL_Click(kEsci);
        if (cambiato)
            EXPECT_EQ(boxTexts(), QStringList{"I Dati immessi non verranno memorizzati!   Confermi Uscita ?"});
        else
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
        EXPECT_FALSE(f.PannelloVisibile());
        EXPECT_EQ(testata(), registrata) << "leaving changes nothing stored";
        auto db = azienda();
        db.execute("DELETE FROM RigheOrdiniFiera");
        db.execute("DELETE FROM TestateOrdiniFiera");
        nellaCartella();
    }
}

}  // namespace
