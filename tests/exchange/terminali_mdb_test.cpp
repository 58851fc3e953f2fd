// The terminal database rebuilt from every company of the active fair, and the price-list check.

#include "TerminaliFixture.h"

#include "archives/frmArchivi.h"
#include "exchange/FinestreScambio.h"

using namespace ModuloArchivi;

TEST_F(TerminaliTest, RebuildFillsTheEightTablesFromEveryCompany) {
    ASSERT_TRUE(PreparaTerminalMdb()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(Righe("SELECT * FROM Parametri ORDER BY Azienda"),
              (QStringList{"01|ROSSI SPA|1|0|1|1|0010|0|0|7|2|1|01501    |\r|\n",
                           "02|DI VALLE SRL|0|0|0|0|0005|0|0|9|0|1|11501    |\r|\n"}));
    // Only the articles priced in the fair's collections, described by code where the company asks so.
    EXPECT_EQ(Righe("SELECT Azienda, Serial, Descrizione, Minimo, magazzino FROM Articoli ORDER BY Azienda, Serial"),
              (QStringList{"01|12|FLANELLA PETTINATA SUPER 130 S|50|M", "01|345|TWEED|50|<null>",
                           "02|7|CA001| |<null>"}));
    // Every price row; the lowest of two matching areas, else characters 2 to 4 of the row's code.
    EXPECT_EQ(Righe("SELECT Azienda, CodiceArea, Collezione, Serial, prezzo FROM Prezzi ORDER BY Azienda, Collezione, "
                    "Serial"),
              (QStringList{"01|007|A1|12|12,5", "01|007|A1|345|0,125", "01|020|B2|345|", "01|003|Z9|900|7",
                           "02|012|C3|7|99,99"}));
    EXPECT_EQ(Righe("SELECT * FROM Minimi ORDER BY Azienda, Serial"), (QStringList{"01|12|5|base", "01|345|1|base"}));
    EXPECT_EQ(Righe("SELECT * FROM Colori ORDER BY Azienda, serial, Colore"),
              (QStringList{"01|12|BLU|a|", "01|12|ROSSO|t|5", "01|345|GRIGIO|c|1"}));
    EXPECT_EQ(Righe("SELECT * FROM ColoriAlfanumerici ORDER BY Azienda, Serial"),
              (QStringList{"01|12|R1 ", "01|800001|S1", "02|5|Z"}));
    EXPECT_EQ(Righe("SELECT * FROM CodiciCosto ORDER BY Azienda, codice"),
              (QStringList{"01|1|Fantasia", "01|5|Unito"}));
    EXPECT_EQ(Righe("SELECT Azienda, Codice, Taglia1, Taglia2 FROM Taglie"), (QStringList{"01|T1|S|M"}));
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(TerminaliTest, RunTwiceGivesTheSameContentsAndKeepsTheGeneralParameters) {
    gParametriGenerali.SegnalazioneScelte = 77;
    ASSERT_TRUE(PreparaTerminalMdb());
    const QString prima = Contenuto();
    ASSERT_TRUE(PreparaTerminalMdb());
    EXPECT_EQ(Contenuto(), prima);
    EXPECT_EQ(gParametriGenerali.SegnalazioneScelte, 77);
}

TEST_F(TerminaliTest, AnUnreadableSecondCompanyLeavesTheTerminalDatabaseAsItWas) {
    ASSERT_TRUE(PreparaTerminalMdb());
    const QString prima = Contenuto();
    Esegui([](dao::Database& d) {
        d.execute("INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                  "codi_costo, prezzo) VALUES ('1012', 'A1', 'BASE', 'EUR', 'MT', 999, 't', '5', '1')");
    });
    QFile guasto(percorsoDb2);
    ASSERT_TRUE(guasto.open(QIODevice::WriteOnly | QIODevice::Truncate));
    guasto.write(QByteArray(4096, 'x'));
    guasto.close();

    EXPECT_FALSE(PreparaTerminalMdb());
    EXPECT_EQ(Contenuto(), prima);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().front().contains("azienda 02")) << boxTexts().front().toStdString();
}

// A value that does not fit its column stops the rebuild, named with its company; nothing changes.
TEST_F(TerminaliTest, AParameterThatDoesNotFitStopsTheRebuild) {
    ASSERT_TRUE(PreparaTerminalMdb());
    const QString prima = Contenuto();
    struct Caso {
        QString qta, operatore;
        int segnalazione;
        QString atteso;
    };
    for (const Caso& c : {Caso{"12,25", "1", 5, "Filler"}, Caso{"1", "12", 5, "Filler"},
                          Caso{"0", "1", 10000, "segnalazione scelte 10000"},
                          Caso{"0", "1", -1, "segnalazione scelte -1"}}) {
        SCOPED_TRACE(c.atteso.toStdString());
        Impostazioni("1", "0", c.qta, c.operatore);
        testsupport::Configurazione().execute(
            "UPDATE [ParametriPerAzienda/Manifestazione] SET SegnalazioneScelte = ? WHERE Azienda = '02'",
            {c.segnalazione});
        ui->clear();
        EXPECT_FALSE(PreparaTerminalMdb());
        EXPECT_EQ(Contenuto(), prima);
        ASSERT_EQ(boxTexts().size(), 1);
        EXPECT_TRUE(boxTexts().front().contains(c.atteso)) << boxTexts().front().toStdString();
        EXPECT_TRUE(boxTexts().front().contains("Azienda 0")) << boxTexts().front().toStdString();
    }
}

TEST_F(TerminaliTest, SettingsShapeTheTirFcCodeAndQuantity) {
    struct Caso {
        QString tir, nr;
        QString f3Tipo0, f3Tipo1;
    };
    for (const Caso& c : {Caso{"0", "1", "0", "0"}, Caso{"1", "0", "7", "9"}, Caso{"1", "1", "3", "A"}}) {
        Impostazioni(c.tir, c.nr, "0", "");
        ASSERT_TRUE(PreparaTerminalMdb());
        EXPECT_EQ(Righe("SELECT F3 FROM Parametri ORDER BY Azienda"), (QStringList{c.f3Tipo0, c.f3Tipo1}));
    }
    for (const auto& [qta, atteso] : std::vector<std::pair<QString, QString>>{
             {"0", "000"}, {"2", "200"}, {"1,5", "150"}, {"12", "120"}, {"12,25", "1225"}})
        EXPECT_EQ(QuantitaTirFC(qta), atteso);
    for (const auto& [nome, atteso] : std::vector<std::pair<QString, QString>>{
             {"MANIFATTURA LANIFICIO ROSSI SPA", "ROSSI SPA"},
             {"FILATURA DI VALLE SRL", "DI VALLE SRL"},
             {"ROSSI LANIFICIO SPA", "SPA"},
             {" Lanificio di Sopra S.p.A. ", "di Sopra S.p.A."},
             {"TESSITURA DEL NORD ITALIA", "TESSITURA DEL NORD ITALIA"}})
        EXPECT_EQ(NomeRidotto(nome), atteso);
}

TEST_F(TerminaliTest, PriceListCheckFindsAnArticlePricedInTwoCollectionsOfTheFair) {
    EXPECT_FALSE(ControlloListiniTerminalino());
    // The same combination in B2 as in A1 for serial 12.
    Esegui([](dao::Database& d) {
        d.execute("INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                  "codi_costo, prezzo) VALUES ('2020', 'B2', 'BASE', 'EUR', 'MT', 12, 't', '5', '99')");
    });
    EXPECT_TRUE(ControlloListiniTerminalino());
    // Another currency does not count, nor a price list outside the fair.
    Esegui([](dao::Database& d) {
        d.execute("UPDATE Articoli_in_listino SET divisa = 'USD' WHERE Cod_list = 'B2' AND serial = 12");
        d.execute("INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                  "codi_costo, prezzo) VALUES ('9999', 'Z9', 'BASE', 'EUR', 'MT', 12, 't', '5', '1')");
    });
    EXPECT_FALSE(ControlloListiniTerminalino());
}

TEST_F(TerminaliTest, RowsRefusedByAKeyAreCountedAndLogged) {
    // A second article with the serial of FL100: the terminal's key takes one of them.
    Esegui([](dao::Database& d) {
        d.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione, Raggr_Fisc) VALUES ('FL101', 12, 'ALTRA', '0')");
    });
    ASSERT_TRUE(PreparaTerminalMdb());
    EXPECT_EQ(Righe("SELECT count(*) FROM Articoli WHERE Azienda = '01' AND Serial = 12"), QStringList{"1"});
    EXPECT_TRUE(logLines.filter("Azienda 01, tabella Articoli: 1 righe escluse").size() == 1)
        << logLines.join('\n').toStdString();
}

// A company database that will not let go once the rebuild is stored: the archives window's
// loading goes on to its end, the rebuild kept and the failure in the log.
TEST_F(TerminaliTest, ACompanyDatabaseThatWillNotLetGoStaysInsideTheWindowsLoading) {
    exchange::RegistraFinestre();
    // The settings are written back when the application object goes: released first.
    gApplicazione.Rilascia();
    testsupport::ScriviImpostazione("TipoTerm", "3");
    // Let go already, by another hand on the same connection: the rebuild's own detach fails.
    ImpostaDopoRicostruzionePerTest([](dao::Database& t) { t.detach("azienda1"); });
    frmArchivi finestra;
    finestra.Form_Load();
    EXPECT_NO_THROW(finestra.lblFunz_Click(3));
    ImpostaDopoRicostruzionePerTest({});
    EXPECT_EQ(Righe("SELECT Azienda FROM Parametri ORDER BY Azienda"), (QStringList{"01", "02"}));
    EXPECT_EQ(boxTexts(), QStringList{"Trasferimento Terminato."});
    EXPECT_EQ(logLines.filter("Database azienda1 non scollegato dal database dei terminalini").size(), 1)
        << logLines.join('\n').toStdString();
    // The terminal database is free for the next loading.
    EXPECT_TRUE(PreparaTerminalMdb());
}
