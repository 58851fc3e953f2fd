// The full mobile document read from a rebuilt terminal database: every price of both price lists
// of the fair, and a document marked failed when the prices were never rebuilt.

#include "MobileLoadFixture.h"

#include "archiveprint/frmCntArt.h"
#include "archives/frmArchivi.h"
#include "exchange/FinestreScambio.h"
#include "exchange/terminali/TerminalMdb.h"
#include "orders/ModuloOrdine.h"
#include "platform/Vb.h"

#include "support/Copione.h"

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using namespace ModuloArchivi;

class TerminaliMobileTest : public MobileLoadTest {
protected:
    void SetUp() override {
        MobileLoadTest::SetUp();
        // The second price list of the fair gets a sales area of its own; the prices typed in by
        // the fixture go, only a rebuild fills them.
        dao::Database t = Terminale();
        t.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM, "
                  "Descr_Raggr) VALUES ('01', '002', 'Estero', 'B2', 'BASE', 'EUR', 'MT', 'ESTERO')");
        t.execute("DELETE FROM Prezzi");
    }
    static QString Listino(const QByteArray& xml, const QString& codice) {
        const QString s = QString::fromUtf8(xml);
        const qsizetype da = s.indexOf("<Listino BarCode=\"" + codice + "\">");
        if (da < 0) return {};
        return s.mid(da, s.indexOf("</Listino>", da) - da);
    }
};

TEST_F(TerminaliMobileTest, FullDocumentOfAFairWithTwoPriceListsFindsEveryPriceRow) {
    ASSERT_TRUE(PreparaTerminalMdb());
    ASSERT_TRUE(CaricaDispositivoMobile(etichetta));
    EXPECT_FALSE(QFileInfo::exists(Web("orvel.xml.err")));
    const QByteArray xml = Leggi(Web("orvel.xml"));
    const QString a1 = Listino(xml, "001");
    const QString b2 = Listino(xml, "002");
    EXPECT_TRUE(a1.contains("<Prezzo Articolo=\"FL100\" VarComm=\"T5\" Magg=\"M10\" Valore=\"13,70\" ValMagg=\"1,20\" />"))
        << a1.toStdString();
    EXPECT_TRUE(a1.contains("<Prezzo Articolo=\"FL100\" VarComm=\"T5\" Valore=\"12,50\" />")) << a1.toStdString();
    EXPECT_TRUE(a1.contains("<Prezzo Articolo=\"TW200\" VarComm=\"C1\" Valore=\"20,00\" />")) << a1.toStdString();
    EXPECT_TRUE(b2.contains("<Prezzo Articolo=\"TW200\" VarComm=\"C1\" Valore=\"21,00\" />")) << b2.toStdString();
}

// The price list the app gets shows a stored price as the order's confirmation reads it, and a
// surcharge as the difference of the two figures shown, whatever form the figures were stored in.
TEST_F(TerminaliMobileTest, PricesOfTheAppReadAsTheConfirmationReadsThem) {
    struct Caso {
        const char* base;
        const char* maggiorato;
        const char* valore;
        const char* differenza;
    };
    const Caso casi[] = {
        {"1.250,00", "1.300,00", "1300,00", "50,00"},
        {"12.50", "13.70", "1370,00", "120,00"},
        {"12,5", "13,70", "13,70", "1,20"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.base);
        Esegui([&](dao::Database& d) {
            d.execute("UPDATE Articoli_in_listino SET prezzo = ? WHERE serial = 12 AND tipo_colore = 't'", {c.base});
            d.execute("UPDATE Articoli_in_listino SET prezzo = ? WHERE serial = 12 AND tipo_colore = 'm' AND "
                      "codi_costo = 'a'",
                      {c.maggiorato});
        });
        // The confirmation's reading of the same figures.
        const double base = ModuloOrdine::LeggiImporto(c.base).value_or(-1);
        const double maggiorato = ModuloOrdine::LeggiImporto(c.maggiorato).value_or(-1);
        EXPECT_EQ(vb::Format(maggiorato, "0.00"), c.valore);
        EXPECT_EQ(vb::Format(maggiorato - base, "0.00"), c.differenza);
        ASSERT_TRUE(PreparaTerminalMdb());
        ASSERT_TRUE(CaricaDispositivoMobile(etichetta));
        const QString a1 = Listino(Leggi(Web("orvel.xml")), "001");
        EXPECT_TRUE(a1.contains(QString("<Prezzo Articolo=\"FL100\" VarComm=\"T5\" Magg=\"M10\" Valore=\"%1\" "
                                        "ValMagg=\"%2\" />")
                                    .arg(c.valore, c.differenza)))
            << a1.toStdString();
    }
}

TEST_F(TerminaliMobileTest, PricesNeverRebuiltMarkTheDocumentFailed) {
    ASSERT_TRUE(CaricaDispositivoMobile(etichetta));
    EXPECT_FALSE(QFileInfo::exists(Web("orvel.xml")));
    EXPECT_TRUE(QFileInfo::exists(Web("orvel.xml.err")));
    EXPECT_TRUE(etichetta.text().contains("Nessun prezzo dell'azienda 01")) << etichetta.text().toStdString();
}

TEST_F(TerminaliMobileTest, TheArchivesWindowLoadRunsOnARebuiltDatabase) {
    ModuloArchivi::RegistraCaricamentiMobili();
    gIOSDevice = true;
    {
        frmArchivi finestra;
        finestra.CaricaDispositivi();
    }
    frmArchivi::RegistraCaricamentiMobili({}, {});
    EXPECT_FALSE(QFileInfo::exists(Web("orvel.xml.err")));
    const QByteArray xml = Leggi(Web("orvel.xml"));
    EXPECT_TRUE(Listino(xml, "002").contains("Valore=\"21,00\"")) << xml.toStdString();
}

// As the program registers the terminals on the archives window: an article priced in both price
// lists opens the clean-up first; "Chiudi" there loads nothing, "Conferma" deletes the ticked price
// and the loading goes on: a Denso type rebuilds and writes its files (a value that does not fit
// them is said); type 3 rebuilds the terminal database alone and says the transfer ended.
TEST_F(TerminaliMobileTest, TheTerminalTypesAsTheProgramRegistersThem) {
    exchange::RegistraFinestre();
    gIOSDevice = false;
    const auto prezzi = [] { return Terminale().scalar("SELECT count(*) FROM Prezzi").toInt(); };
    const auto listino = [this] {
        return db()
            .scalar("SELECT group_concat(Cod_list, ',') FROM (SELECT Cod_list FROM Articoli_in_listino "
                    "WHERE serial = 1234567 ORDER BY Cod_list)")
            .toString();
    };
    gApplicazione->FileINI().AppTipoTerm = "2";
    {
        Copione copione;
        copione.poi<frmCntArt>([](frmCntArt& f) {
            EXPECT_EQ(f.parentWidget(), nullptr);  // no owner
            EXPECT_EQ(f.LV->topLevelItemCount(), 2);
            f.cmdCancel->click();
        });
        frmArchivi finestra;
        finestra.CaricaDispositivi();
    }
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_FALSE(gSceltaAnnullata);
    EXPECT_EQ(listino(), "A1,B2");
    {
        Copione copione;
        copione.poi<frmCntArt>([](frmCntArt& f) {
            f.LV_Collezioni->item(0)->setCheckState(Qt::Checked);  // A1 kept
            f.cmdAggionaListaPrezzi->click();
            f.LV->topLevelItem(1)->setSelected(true);
            f.cmdOK->click();
        });
        frmArchivi finestra;
        finestra.CaricaDispositivi();
    }
    EXPECT_EQ(listino(), "A1");
    // This fair's serial of seven digits has no room in the Denso records: said, nothing sent.
    EXPECT_EQ(boxTexts(), (QStringList{"Azienda 01, prezzo del listino A1 serial 1234567: il serial 1234567 non "
                                       "sta in 6 cifre."}));
    EXPECT_GT(prezzi(), 0);
    ui->clear();
    Terminale().execute("DELETE FROM Prezzi");
    gApplicazione->FileINI().AppTipoTerm = "3";
    {
        Copione nessuna;
        frmArchivi finestra;
        finestra.CaricaDispositivi();
    }
    EXPECT_GT(prezzi(), 0);
    EXPECT_EQ(boxTexts(), QStringList{"Trasferimento Terminato."});
}
