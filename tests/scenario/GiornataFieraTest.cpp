// A fair day walked as one road through the real modules and windows: the sample master data of
// examples/ imported as the exchange files write them, an order typed at the keyboard, saved and
// printed, changed, saved again.

#include "archiveprint/StampaListini.h"
#include "archives/frmClientiTrovati.h"
#include "consult/AnalisiOrdini.h"
#include "consult/HitParade.h"
#include "consult/Presenze.h"
#include "consult/ReportConsultazione.h"
#include "archives/frmSearchClient.h"
#include "frame/frmSceltaAzienda.h"
#include "orderentry/frmOrdine.h"
#include "orderentry/frmRigaOrdine.h"
#include "orderentry/OrderEntryFixture.h"
#include "orderentry/Tastiera.h"
#include "reports/ModuloReport.h"
#include "support/Copione.h"
#include "support/DbDump.h"
#include "support/PrimoGiorno.h"
#include "support/TestoPdf.h"

#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QTableWidget>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

using testsupport::Attiva;
using testsupport::Digita;
using testsupport::DigitaTesto;
using testsupport::Fuoco;
using testsupport::Premi;
using testsupport::RigaDigitata;
using testsupport::TabFino;

// A newcomer's installation as the README's first day leaves it: company 01 with line 01, the
// fair with collection PE26, the ledger account of the sample customers, the sample data imported,
// confirmations printed with prices and total to a folder.
class GiornataFiera : public PrimoGiornoTest {
protected:
    void SetUp() override {
        PrimoGiornoTest::SetUp();
        MastroDegliEsempi();
        ImportaEsempi();
        StampaInCartella();
    }
    void TearDown() override {
        finestra.reset();
        PrimoGiornoTest::TearDown();
    }

    frmOrdine& Apri() {
        finestra.reset();
        finestra = std::make_unique<frmOrdine>();
        finestra->Form_Load();
        return *finestra;
    }

    QStringList Ordini() const {
        auto db = Azienda();
        return testsupport::queryRows(db, "SELECT Serie, Numero, CodiceCliente, CodiceArea FROM TestateOrdiniFiera "
                                          "ORDER BY Serie, Numero");
    }
    QStringList Testata() const {
        auto db = Azienda();
        return testsupport::queryRows(db, "SELECT Serie, Numero, Linea, CodiceCliente FROM TestateOrdiniFiera "
                                          "ORDER BY Serie, Numero");
    }
    // Every field of the stored headers but the print's own mark.
    QStringList TestataIntera() const {
        auto db = Azienda();
        QStringList campi;
        for (const QString& riga : testsupport::queryRows(db, "SELECT name FROM pragma_table_info('TestateOrdiniFiera')"))
            if (riga.compare("DaStampare", Qt::CaseInsensitive) != 0) campi << dao::Database::quoteName(riga);
        return testsupport::queryRows(db, "SELECT " + campi.join(", ") + " FROM TestateOrdiniFiera ORDER BY Serie, Numero");
    }
    QStringList Righe() const {
        auto db = Azienda();
        return testsupport::queryRows(db, "SELECT Numero, Riga, rtrim(Articolo), Colore, TipoColore, CodiceCosto, "
                                          "Qta, Prezzo FROM RigheOrdiniFiera ORDER BY Numero, Riga");
    }

    // Immissione, the customer found by name, two lines typed, then the button of the bar.
    void OrdineDigitato(frmOrdine& f, Copione& copione) {
        Attiva(&f);
        f.chkStampaPrezzi->setChecked(true);
        copione.poi<frmSceltaAzienda>([](frmSceltaAzienda& s) {
            Attiva(&s);
            EXPECT_EQ(s.cmbAziende->currentText(), "Tessitura Esempio");
            Premi(&s, s.cmdOK);
        });
        Premi(&f, f.lblFunz[1]);
        ASSERT_TRUE(f.PannelloVisibile());
        copione.poi<frmSearchClient>([](frmSearchClient& r) {
            Attiva(&r);
            ASSERT_EQ(Fuoco(&r), r.txtRagioneSociale);
            DigitaTesto(&r, "TEXTILES");
            Digita(&r, Qt::Key_Return);
        });
        copione.poi<frmClientiTrovati>([](frmClientiTrovati& l) {
            Attiva(&l);
            ASSERT_EQ(l.Griglia->rowCount(), 1);
            ASSERT_TRUE(TabFino(&l, l.Griglia));
            Digita(&l, Qt::Key_Home);
            Digita(&l, Qt::Key_Return);
        });
        Premi(&f, f.lblFunzODL[0]);
        ASSERT_EQ(f.lblCliente->text().trimmed(), "Textiles Dupont SARL");
        ASSERT_EQ(f.CodiceAreaScelta(), "001");
        copione.poi<frmRigaOrdine>([](frmRigaOrdine& d) { RigaDigitata(d, "GABARDINE", "060", "75"); });
        Premi(&f, f.cmdRiga[0]);
        copione.poi<frmRigaOrdine>([](frmRigaOrdine& d) { RigaDigitata(d, "POPELINE", "001", "120"); });
        Premi(&f, f.cmdRiga[0]);
        ASSERT_EQ(f.Righe().TextMatrix(2, Griglia::colArticolo), "POPELINE");
    }

    // The morning's order typed and saved; the window closed, the company current for what follows.
    void OrdineSalvato() {
        {
            frmOrdine& f = Apri();
            Copione copione;
            OrdineDigitato(f, copione);
            Premi(&f, f.lblFunzODL[3]);  // "Salva"
            ASSERT_EQ(Ordini(), QStringList{"A|1|010000202|001"});
        }
        finestra.reset();
        gAziendaCorrente = "01";
    }

    std::unique_ptr<frmOrdine> finestra;
};

TEST_F(GiornataFiera, OrdineDigitatoStampatoConPrezziETotale) {
    frmOrdine& f = Apri();
    Copione copione;
    OrdineDigitato(f, copione);
    Premi(&f, f.lblFunzODL[2]);  // "Salva e Stampa"
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(Ordini(), QStringList{"A|1|010000202|001"});
    EXPECT_EQ(Righe(), (QStringList{"1|1|GABARDINE|060|T|B|75|16,40", "1|2|POPELINE|001|T|A|120|9,20"}));
    ASSERT_EQ(Pdf().size(), 1);
    const QString testo = testsupport::TestoPdf(stampe + "/" + Pdf()[0]);
    // 75 x 16,40 + 120 x 9,20
    for (const char* atteso : {"Ordre A 1", "16,40", "9,20", "2.334,00"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
}

// The button pressed again, as a double click or an impatient second press does: the order
// stored once, printed once.
TEST_F(GiornataFiera, SalvaEStampaPremutoDueVolteUnSoloOrdine) {
    frmOrdine& f = Apri();
    Copione copione;
    OrdineDigitato(f, copione);
    f.lblFunzODL[2]->click();
    if (f.lblFunzODL[2]->isVisible() && f.lblFunzODL[2]->isEnabled()) f.lblFunzODL[2]->click();
    EXPECT_EQ(Ordini(), QStringList{"A|1|010000202|001"});
    EXPECT_EQ(Righe().size(), 2);
    EXPECT_EQ(Pdf().size(), 1);
}

// The printer is missing: the order is stored and stays on screen; pressing "Salva e Stampa" again
// once the printer is back stores that same order again, never a second one.
TEST_F(GiornataFiera, StampaNonRiuscitaPoiDiNuovoStessoOrdine) {
    testsupport::ScriviImpostazione("Stampante", "StampanteCheNonEsiste");
    gApplicazione->FileINI().Load();
    frmOrdine& f = Apri();
    Copione copione;
    OrdineDigitato(f, copione);
    Premi(&f, f.lblFunzODL[2]);
    EXPECT_FALSE(boxTexts().isEmpty()) << "the print failure is told";
    ASSERT_EQ(Ordini(), QStringList{"A|1|010000202|001"});
    ASSERT_TRUE(f.PannelloVisibile()) << "the order stays on screen";
    ui->clear();
    testsupport::ScriviImpostazione("Stampante", stampe);
    gApplicazione->FileINI().Load();
    Premi(&f, f.lblFunzODL[2]);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(Ordini(), QStringList{"A|1|010000202|001"});
    EXPECT_EQ(Righe(), (QStringList{"1|1|GABARDINE|060|T|B|75|16,40", "1|2|POPELINE|001|T|A|120|9,20"}));
    // The second save keeps the order's line: the header, and the caption of the confirmation.
    EXPECT_EQ(Testata(), QStringList{"A|1|01|010000202"});
    ASSERT_EQ(Pdf().size(), 1);
    const QString testo = testsupport::TestoPdf(stampe + "/" + Pdf()[0]);
    EXPECT_TRUE(testo.contains("Tessuti")) << testo.toStdString();
}

// The print folder cannot be written (a file stands where the folder should be): the order is
// stored and stays on screen; a plain "Salva" then keeps every field of its header, and the print
// asked afterwards carries the line.
TEST_F(GiornataFiera, StampaNonRiuscitaPoiSalvaTieneLaLinea) {
    const QString bloccata = root() + "/non-cartella";
    {
        QFile f(bloccata);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    testsupport::ScriviImpostazione("Stampante", bloccata + "/stampe");
    gApplicazione->FileINI().Load();
    frmOrdine& f = Apri();
    Copione copione;
    OrdineDigitato(f, copione);
    Premi(&f, f.lblFunzODL[2]);
    EXPECT_EQ(boxTexts().size(), 1) << boxTexts().join('|').toStdString();
    ASSERT_EQ(Testata(), QStringList{"A|1|01|010000202"});
    const QStringList prima = TestataIntera();
    ASSERT_TRUE(f.PannelloVisibile()) << "the order stays on screen";
    ui->clear();
    Premi(&f, f.lblFunzODL[3]);  // "Salva"
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(TestataIntera(), prima);
    EXPECT_EQ(Righe(), (QStringList{"1|1|GABARDINE|060|T|B|75|16,40", "1|2|POPELINE|001|T|A|120|9,20"}));
}

// The order changed after the price list lost one of its articles: the line whose price can no
// longer be looked up keeps the price it was sold at.
TEST_F(GiornataFiera, OrdineCambiatoTieneIPrezzi) {
    {
        frmOrdine& f = Apri();
        Copione copione;
        OrdineDigitato(f, copione);
        Premi(&f, f.lblFunzODL[3]);  // "Salva"
        ASSERT_EQ(Ordini(), QStringList{"A|1|010000202|001"});
    }
    Azienda().execute("DELETE FROM Articoli_in_listino WHERE serial = (SELECT Serial FROM Articoli "
                      "WHERE rtrim(Articolo) = 'POPELINE')");
    frmOrdine& f = Apri();
    Attiva(&f);
    f.lblFunz_Click(2);
    ASSERT_TRUE(f.SelezionaOrdine("A", 1));
    f.Righe().SetTextMatrix(1, Griglia::colQta, "80");
    f.AggiornaGriglia();
    Premi(&f, f.lblFunzODL[3]);
    EXPECT_EQ(Righe(), (QStringList{"1|1|GABARDINE|060|T|B|80|16,40", "1|2|POPELINE|001|T|A|120|9,20"}));
}


// The order typed in the morning, read back in the afternoon: the Hit Parade of the fair ranks its
// two articles by the quantities typed, the order analysis lists its lines under the customer, and
// the price list of the customer's area prints the prices the order was taken at.
TEST_F(GiornataFiera, OrdineNellaHitParadeEPrezziNelListino) {
    ASSERT_NO_FATAL_FAILURE(OrdineSalvato());
    {
        ModuloReport::DatabaseLavoro lavoro;
        const QString modello = Modulo_Cons::CostruisciHitParade(
            lavoro.Percorso(), {"TUTTO", "ARTICOLO", "MT", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""});
        EXPECT_FALSE(modello.isEmpty());
        auto db = dao::Database::open(lavoro.Percorso());
        EXPECT_EQ(testsupport::queryRows(db, "SELECT rtrim(Articolo), Qta FROM TR_HIT ORDER BY Sort"),
                  (QStringList{"POPELINE|120", "GABARDINE|75"}));
    }
    {
        // The order analysis by customer lists each line typed under the customer's name.
        ModuloReport::DatabaseLavoro lavoro;
        EXPECT_EQ(Modulo_Cons::CostruisciAnalisiOrdini(lavoro.Percorso(), "CLIENTE", "TUTTO", "CODICE", ""),
                  "report.rpt");
        auto db = dao::Database::open(lavoro.Percorso());
        const QStringList righe = testsupport::queryRows(
            db, "SELECT rtrim(Gruppo), rtrim(Articolo), Colore, Um, Qta, prezzo, Serie, Numero FROM TR_Report ORDER BY rowid");
        EXPECT_EQ(righe, (QStringList{"Textiles Dupont SARL|GABARDINE|060|MT|75|16,40|A|1",
                                      "Textiles Dupont SARL|POPELINE|001|MT|120|9,20|A|1"}))
            << righe.join('\n').toStdString();
    }
    {
        ModuloReport::DatabaseLavoro lavoro;
        ASSERT_TRUE(archiveprint::PreparaListini(lavoro.Percorso(), "001", "", false))
            << boxTexts().join('|').toStdString();
        auto db = dao::Database::open(lavoro.Percorso());
        const QString righe = testsupport::queryRows(db, "SELECT * FROM TR_Listini").join('\n');
        for (const char* atteso : {"GABARDINE", "16,40", "POPELINE", "9,20"})
            EXPECT_TRUE(righe.contains(QString::fromUtf8(atteso))) << atteso << "\n" << righe.toStdString();
    }
}

// The stock of the sample file and the order typed meet in one row per article and colour: a
// numeric colour stands right-aligned in the stock file, as the consultation aligns the order's.
TEST_F(GiornataFiera, GiacenzeDegliEsempiControLOrdineDigitato) {
    ASSERT_NO_FATAL_FAILURE(OrdineSalvato());
    {
        Copione copione;
        bool anteprima = false;
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            anteprima = true;
            d.reject();
        });
        Modulo_Cons::ElaboraGiacenze({});  // the panel as it opens: stock column clear
        EXPECT_TRUE(anteprima);
    }
    auto db = dao::Database::open(Modulo_Cons::UltimoDatabaseLavoro(), dao::OpenOptions{true, false});
    QStringList righe = testsupport::queryRows(
        db, "SELECT trim(Articolo), trim(Colore), Produzione, Stock, Campionario, OrdiniProd + OrdiniCamp, "
            "Disponibile FROM TR_Giacenze");
    righe.sort();
    // 350 + 40,50 + 15,25 - 120; 120 + 8; 75 ordered with no stock.
    EXPECT_EQ(righe, (QStringList{"FLANELLA|080|120|0|8|0|128", "GABARDINE|060|0|0|0|75|-75",
                                  "POPELINE|001|350|0|15.25|120|285.75"}))
        << righe.join('\n').toStdString();
}

}  // namespace
