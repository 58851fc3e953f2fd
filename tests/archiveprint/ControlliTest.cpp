// The checks of imported data on one company database holding one known finding per check: the
// result list each check shows, the zero prices of the unpriced articles ("Correggi" and Yes, in
// one transaction), and the work table gone once the window closes.

#include "archiveprint/FinestreStampeArchivi.h"
#include "archiveprint/frmControlli.h"
#include "archives/frmArchivi.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "reports/frmStampaControlli.h"
#include "schema/ModuleMainSchema.h"
#include "support/Copione.h"
#include "support/Foto.h"
#include "support/Guasto.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// One company database holds the findings of the seven checks, numbered 0 to 6 like the radio
// buttons. Changing a row of the setup can change the results of several checks, because the same
// price lists and articles serve more than one.
class Controlli : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Tessitura Uno", 0, {{"01", "Tessuti"}});
        const int fiera = testsupport::AggiungiFiera("Fiera di Milano", "20260210");
        // The company takes part with collections A and C; A1 is a price list of another season.
        testsupport::AggiungiVoce(fiera, "01", "01", "A");
        testsupport::AggiungiVoce(fiera, "01", "01", "C");
        testsupport::ImpostaFieraAttiva(fiera);
        gAziendaCorrente = "01";
        gApplicazione.get();
        percorso = testsupport::CreaDatabaseAzienda("01");
        dao::Database d = Azienda();
        for (const auto& [articolo, serial] : std::vector<std::pair<QString, int>>{
                 {"ART1", 1}, {"ART2", 2}, {"ART3", 3}, {"ART4", 4}, {"ART5", 5}})
            d.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES (?, ?, ?)",
                      {articolo, serial, "Tessuto " + articolo});
        // Each row gives collection, price list, currency and unit. C/L9 has no price rows, which
        // is the finding of check 4, and A1 is there to show that it is not mistaken for A.
        const char* testate[][4] = {{"A", "L1", "EUR", "MT"},
                                    {"A", "L1", "USD", "MT"},
                                    {"C", "L3", "EUR", "MT"},
                                    {"A1", "L2", "EUR", "MT"},
                                    {"C", "L9", "EUR", "MT"}};
        // Numbers the headers 1 to 5 in the order above. The correction test expects these codes
        // in the rows it writes: 1, 2, 3 and 5, with 4 left out because it belongs to A1.
        int codice = 1;
        for (auto& t : testate)
            d.execute(
                "INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {QString::number(codice++), t[0], t[1], t[2], t[3], QString("Listino ") + t[1]});
        struct Prezzo {
            const char* lista;
            const char* raggr;
            const char* divisa;
            int serial;
        };
        // Serial 3 is missing on purpose: ART3 is the article without prices that check 6 lists.
        // ART5 is priced only in B, outside the fair, and that is enough to keep it off that list.
        const Prezzo prezzi[] = {
            {"A", "L1", "EUR", 1},  {"A", "L1", "USD", 1},  {"A1", "L2", "EUR", 1},  // complete
            {"A", "L1", "EUR", 2},  // missing in USD (check 5)
            {"A", "L1", "EUR", 4},  {"A", "L1", "USD", 4},  {"C", "L3", "EUR", 4},  // in A and C (check 2)
            {"A", "L1", "EUR", 99}, {"A", "L1", "USD", 99},                         // no article (check 3)
            {"B", "L5", "EUR", 5},                                                  // no header (check 1)
        };
        for (const Prezzo& p : prezzi)
            d.execute(
                "INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                "codi_costo, prezzo, des_costo) VALUES ('1', ?, ?, ?, 'MT', ?, 't', '1', '10,50', ' ')",
                {p.lista, p.raggr, p.divisa, p.serial});
        // C2 points to an area that has no header and is the finding of check 0. C3 has a blank
        // area and a currency that no header uses, yet it is not reported.
        const char* clienti[][4] = {{"C1", "Cliente Uno", "L1", "EUR"},
                                    {"C2", "Cliente Due", "LX", "EUR"},  // no header at all: listed twice
                                    {"C3", "Cliente Tre", "  ", "GBP"}};
        for (auto& c : clienti)
            d.execute(
                "INSERT INTO Clienti (cliente, ragione_sociale1, area_vend, div_abi) VALUES (?, ?, ?, ?)",
                {c[0], c[1], c[2], c[3]});
    }
    // Opens a new connection each time, so a test reads what is in the file and not the state held
    // by the window.
    dao::Database Azienda() const { return dao::Database::open(percorso); }
    // The first element is the headings and the following ones are the rows, all joined by "|", so
    // a changed column shows up as clearly as a changed value.
    static QStringList Righe(const QTreeWidget& lv) {
        QStringList out;
        QStringList titoli;
        for (int c = 0; c < lv.columnCount(); ++c) titoli << lv.headerItem()->text(c);
        out << titoli.join('|');
        for (int i = 0; i < lv.topLevelItemCount(); ++i) {
            QStringList r;
            for (int c = 0; c < lv.columnCount(); ++c) r << lv.topLevelItem(i)->text(c).trimmed();
            out << r.join('|');
        }
        return out;
    }
    // Runs check `indice`; answers the heading and rows of the result list, if one opened.
    QStringList Esegui(frmControlli& f, int indice) {
        // Stays empty if no result window opens, which sets a check without findings apart from
        // one with an empty list.
        QStringList visto;
        Copione copione;
        copione.poi<frmStampaControlli>([&](frmStampaControlli& d) {
            // The cases that come through here are checks 0 to 5, which offer no correction; the
            // button is visible for check 6.
            EXPECT_FALSE(d.cmdRepair->isVisible());
            visto << d.Label7->text() << Righe(*d.LV);
        });
        // The step is queued before this click because the result window opens while the click is
        // still running.
        f.OptControlli[indice]->setChecked(true);
        f.cmdOK->click();
        return visto;
    }
    QString percorso;
};

TEST_F(Controlli, OgniControlloTrovaLaSuaAnomalia) {
    // Check 2 lists ART4, priced in A and C, but not ART1, priced in A and A1, as A1 is not a
    // collection of the fair. Check 5 compares the articles of a collection with each of its
    // headers: serial 2 lacks A/L1 in USD, and serial 4, priced in C under L3, lacks C/L9.
    const struct {
        int indice;
        QStringList atteso;
    } casi[] = {
        {0,
         {"Controllo Aree Di Vendita", "Cliente|Ragione Sociale|Area di Vend|Divisa", "C2|Cliente Due|LX|EUR",
          "C2|Cliente Due|LX|EUR"}},
        {1,
         {"Controllo Prezzi Mancanti", "Articolo|Serial|Coll|Area|Divisa|UM|T|C|Prezzo",
          "ART5|5|B|L5|EUR|MT|t|1|10,50"}},
        {2, {"Controllo Articolo Collezione", "LISTINO|ARTICOLO", "A|ART4", "C|ART4"}},
        {3, {"Controllo Articoli non Codificati", "SerialArticolo", "99"}},
        {4,
         {"Controllo Testate Listini senza righe Dettaglio", "Listino|Area di Vendita|Descrizione|Divisa|um",
          "C|L9|Listino L9|EUR|MT"}},
        {5,
         {"Controllo Testate Listini senza righe Dettaglio", "serial|Collezione|Listino|divisa|um",
          "2|A|L1|USD|MT", "4|C|L9|EUR|MT"}},
    };
    // One window runs all six checks in a row, so what one check leaves behind must not show up in
    // the next.
    frmControlli f;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.indice);
        EXPECT_EQ(Esegui(f, c.indice).join('\n').toStdString(), c.atteso.join('\n').toStdString());
    }
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    // The work table outlives the single check and is dropped when the window closes, so it has to
    // be looked for on both sides of the click.
    EXPECT_TRUE(Azienda().hasTable("TMP_AC"));
    f.cmdCancel->click();
    EXPECT_FALSE(Azienda().hasTable("TMP_AC"));
}

TEST_F(Controlli, SenzaAnomalieNessunErrore) {
    dao::Database d = Azienda();
    // A table name cannot be bound as a parameter, so it is put into the statement from this fixed
    // list.
    for (const char* t : {"Clienti", "Testata_listini", "Articoli_in_listino", "Articoli"})
        d.execute(QString("DELETE FROM %1").arg(t));
    frmControlli f;
    // Goes through all seven checks. The boxes are cleared each time, so each check must give
    // exactly one message of its own.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ui->clear();
        Copione nessuna;
        f.OptControlli[i]->setChecked(true);
        f.cmdOK->click();
        EXPECT_EQ(boxTexts(), QStringList({"Nessun errore riscontrato !!"}));
    }
}

// Follows the whole correction: check 6 lists ART3, the repair button asks for confirmation, and
// Yes writes a price of 0,00 for each header of collections A and C. That gives four rows,
// including one for C/L9, which had no prices before. Colour type and cost code are written as
// blanks.
TEST_F(Controlli, CorreggiESiDannoPrezzoZeroNeiListiniDelleCollezioniDellaFiera) {
    frmControlli f;
    Foto(f, "frmControlli");
    Copione copione;
    copione.poi<frmStampaControlli>([&](frmStampaControlli& d) {
        EXPECT_EQ(d.Label7->text(), "Controllo articoli non associati a listini");
        EXPECT_EQ(Righe(*d.LV), QStringList({"Articolo|Descrizione|Serial", "ART3|Tessuto ART3|3"}));
        EXPECT_TRUE(d.cmdRepair->isVisible());
        d.cmdRepair->click();
    });
    // The answer is prepared before the click, since the question appears while cmdOK is still at
    // work.
    ui->answer(platform::vbYes);
    f.OptControlli[6]->setChecked(true);
    f.cmdOK->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Gli articoli elencati in precedenza non hanno il prezzo."));
    // Every price list of A and C, never A1 (a code is compared whole).
    EXPECT_EQ(
        Azienda()
            .scalar(
                "SELECT group_concat(Cod_list || '/' || raggr || '/' || divisa || '/' || Codice || '/' || "
                "prezzo || '/[' || tipo_colore || codi_costo || ']', ',') FROM "
                "(SELECT * FROM Articoli_in_listino WHERE serial = 3 ORDER BY Cod_list, raggr, divisa)")
            .toString(),
        "A/L1/EUR/1/0,00/[  ],A/L1/USD/2/0,00/[  ],C/L3/EUR/3/0,00/[  ],C/L9/EUR/5/0,00/[  ]");
    // Run again, the article is priced.
    ui->clear();
    Copione nessuna;
    // Check 6 is still chosen in the same window. ART3 now has prices, so no result window opens
    // and the single box says that nothing was found.
    f.cmdOK->click();
    EXPECT_EQ(boxTexts(), QStringList({"Nessun errore riscontrato !!"}));
}

TEST_F(Controlli, CorreggiSenzaSiOChiudiNonScriveNulla) {
    // scatole is the number of boxes expected. In the second case a Yes is ready but must go
    // unused: closing the list asks nothing, so no box appears and no price is written.
    const struct {
        const char* nome;
        bool correggi;
        int risposta;
        int scatole;
    } casi[] = {{"Correggi e No", true, platform::vbNo, 1}, {"Chiudi", false, platform::vbYes, 0}};
    frmControlli f;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        Copione copione;
        copione.poi<frmStampaControlli>(
            [&](frmStampaControlli& d) { (c.correggi ? d.cmdRepair : d.cmdCancel)->click(); });
        ui->answer(c.risposta);
        f.OptControlli[6]->setChecked(true);
        f.cmdOK->click();
        EXPECT_EQ(boxTexts().size(), c.scatole);
        EXPECT_EQ(Azienda().scalar("SELECT count(*) FROM Articoli_in_listino WHERE serial = 3").toInt(), 0);
    }
}

TEST_F(Controlli, UnGuastoNelloScrivereIPrezziNonLasciaNullaAMeta) {
    // A second unpriced article whose rows are refused: the rows of the first one go too.
    Azienda().execute("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('ART6', 6, 'Tessuto ART6')");
    // The trigger refuses rows of serial 6 only, so those of serial 3 could be written. Finding
    // none of either shows that both articles share one transaction.
    testsupport::Guasto(percorso,
                        "CREATE TRIGGER guasto BEFORE INSERT ON Articoli_in_listino WHEN NEW.serial = 6 "
                        "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    frmControlli f;
    Copione copione;
    copione.poi<frmStampaControlli>([](frmStampaControlli& d) {
        EXPECT_EQ(d.LV->topLevelItemCount(), 2);
        d.cmdRepair->click();
    });
    ui->answer(platform::vbYes);
    f.OptControlli[6]->setChecked(true);
    f.cmdOK->click();
    // The first box is the question answered with Yes and the second reports the failure, which is
    // why the text is read from element 1.
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[1].startsWith("Prezzi fittizi non assegnati, nessun prezzo scritto: "))
        << boxTexts()[1].toStdString();
    EXPECT_EQ(Azienda().scalar("SELECT count(*) FROM Articoli_in_listino WHERE serial IN (3, 6)").toInt(), 0);
}

TEST_F(Controlli, DatabaseDellAziendaMancante) {
    // No database was created for company 07, so the check cannot open one. The failure must reach
    // the user as a box naming the company, not as an exception out of the click.
    gAziendaCorrente = "07";
    frmControlli f;
    Copione nessuna;
    f.OptControlli[3]->setChecked(true);
    f.cmdOK->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Controllo non eseguito sul database dell'azienda 07: "))
        << boxTexts()[0].toStdString();
    EXPECT_TRUE(boxTexts()[0].contains("Azienda07")) << boxTexts()[0].toStdString();
}

// With no radio button chosen, "OK" does nothing at all: no box, no result window, and no work
// table left in the company database.
TEST_F(Controlli, NessunaSceltaNessunControllo) {
    frmControlli f;
    Copione nessuna;
    f.cmdOK->click();
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_FALSE(Azienda().hasTable("TMP_AC"));
}

TEST_F(Controlli, LaVoceDellImportazioneApreIControlliDellAziendaScelta) {
    archiveprint::RegistraFinestre();
    // Starts with no working company, so the window can only get "01" from the choice made on the
    // way in.
    gAziendaCorrente = "";
    frmArchivi a;
    a.Form_Load();
    a.lblFunz_Click(1);
    // The steps nest: the first one clicks cmdOK in the checks window, which opens the result list
    // handled by the second, and only then closes the checks window. Both must be queued before
    // the menu entry is called.
    Copione c;
    // The only company is taken without asking.
    c.poi<frmControlli>([](frmControlli& f) {
        f.OptControlli[3]->setChecked(true);
        f.cmdOK->click();
        f.cmdCancel->click();
    });
    c.poi<frmStampaControlli>([](frmStampaControlli& d) { EXPECT_EQ(d.LV->topLevelItemCount(), 1); });
    a.cmdImportazione_Click(3);
    // aperte must show the two windows in this order and no other, so a window asking for the
    // company would make the test fail.
    EXPECT_EQ(c.aperte, QStringList({"frmControlli", "frmStampaControlli"}));
    EXPECT_EQ(gAziendaCorrente, "01");
    EXPECT_FALSE(Azienda().hasTable("TMP_AC"));
}

}  // namespace
