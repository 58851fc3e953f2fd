// The download driver: the record file staged, rows given their collection, line and customer,
// and the groups handed to the order builder in the order of the sweeps.

#include "scarico_fixture.h"

#include "archives/Globals.h"
#include "exchange/FinestreScambio.h"
#include "exchange/xml/CDMCordalismobile.h"
#include "frame/frmSceltaAzienda.h"
#include "platform/WholeFile.h"
#include "support/Copione.h"

#include <QComboBox>

#include <csignal>

class ScaricoDriverTest : public ScaricoDriverFixture {
protected:
    // Companies 01 and 02 with one collection each, the same article in both.
    void dueAziende() {
        aziendaFiera("01");
        aziendaFiera("02");
        // With both flags off the offer is not split by line, so groups are formed per company and
        // carry an empty line.
        fieraAttiva(false, false, {{"01", "  ", "A1"}, {"02", "  ", "A2"}});
        listino("01", "A1", 1);
        listino("02", "A2", 1);
    }
};

TEST_F(ScaricoDriverTest, aRecordFileWithoutRecordsEmptiesTheStagingAndHandsNothingOver) {
    dueAziende();
    // This leftover row makes the emptying visible: without it, an empty table at the end would
    // prove nothing.
    inTerminale("INSERT INTO Scarico (Azienda, Linea) VALUES ('09', ' ')");
    // An empty list still creates the file, with zero bytes, which is a different case from having
    // no file at all.
    scriviR5({});
    scarica();
    EXPECT_TRUE(gruppi().isEmpty());
    EXPECT_TRUE(staging("Azienda").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(scarico::PercorsoR5()));
    EXPECT_FALSE(gScaricoInCorso);
    EXPECT_TRUE(finestra->Scarico.ClientiScarico.isEmpty());
}

TEST_F(ScaricoDriverTest, withoutARecordFileNothingIsTouchedAndTheProgramFoldersFileIsTaken) {
    dueAziende();
    inTerminale("INSERT INTO Scarico (Azienda, Linea) VALUES ('09', ' ')");
    scarica();
    // The old row survives, because with no file to read the staging is not cleared.
    EXPECT_EQ(staging("Azienda"), QStringList({"09"}));

    RecordR5 r = scelta("01", 1);
    scriviFile(scarico::PercorsoR5Programma(), r.Codifica());
    scarica();
    EXPECT_EQ(gruppi(), QStringList({gruppo("01", "", 1)}));
    EXPECT_FALSE(QFileInfo::exists(scarico::PercorsoR5()));
}

// The program folder's file is copied into the record file whole: a download killed as the copy
// takes its name leaves no record file, cut or whole, and the next one takes the file up.
TEST_F(ScaricoDriverTest, aDownloadKilledAtTheCopyOfTheProgramFoldersFileLeavesItForTheNext) {
    dueAziende();
    RecordR5 r = scelta("01", 1);
    scriviFile(scarico::PercorsoR5Programma(), r.Codifica());
    // The death test runs its statement in a child process, and an open SQLite connection must not
    // be carried across a fork.
    gDbCondiviso.close();
    // SIGKILL cannot be caught, so no cleanup code runs in the child. If the hook never fires, the
    // child reaches the exit with code 0 and the test fails instead of passing unnoticed.
    EXPECT_EXIT(
        {
            platform::SetWholeFileHookForTest([](const QString& t) {
                // Both sides are made absolute, so the match does not depend on how either path is
                // spelled.
                if (QFileInfo(t).absoluteFilePath() == QFileInfo(scarico::PercorsoR5()).absoluteFilePath())
                    std::raise(SIGKILL);
            });
            scarica();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_FALSE(QFileInfo::exists(scarico::PercorsoR5()));
    // The hook was set only in the child's memory, so this second download runs through in the
    // parent.
    scarica();
    EXPECT_EQ(gruppi(), QStringList({gruppo("01", "", 1)}));
}

TEST_F(ScaricoDriverTest, theCustomersCompanyGoesFirstAndTheOtherCompanysRowsCarryNoCustomer) {
    dueAziende();
    clienteAzienda("02", "C2");
    // Companies alternate, starting with 01, while every record names customer C2 of company 02.
    // Group order can therefore come only from the customer, not from the file.
    scriviR5({scelta("01", 1, "02", "C2"), scelta("02", 1, "02", "C2"), scelta("01", 1, "02", "C2"),
              scelta("02", 1, "02", "C2")});
    scarica();
    EXPECT_EQ(gruppi(), QStringList({gruppo("02", "", 2), gruppo("01", "", 2)}));
    // Staging keeps the order of the file even though the groups are reordered. Text is padded to
    // the column width, so C2 is followed by seven blanks to make nine characters.
    EXPECT_EQ(staging("Azienda, Linea, Cliente, AziendaCli, Collezione, Raggruppamento"),
              QStringList({"01| | | |A1| ", "02| |C2       |02|A2| ", "01| | | |A1| ", "02| |C2       |02|A2| "}));
    EXPECT_EQ(finestra->Scarico.NumeroAziendeScarico, 2);
    EXPECT_EQ(finestra->Scarico.ClienteScarico, "C2       ");
    EXPECT_TRUE(finestra->Scarico.ClientiScarico.isEmpty());
}

TEST_F(ScaricoDriverTest, aCustomerOfACompanyWithoutRowsBecomesTheReferenceCustomer) {
    aziendaFiera("01");
    aziendaFiera("02");
    aziendaFiera("03");
    fieraAttiva(false, false, {{"01", "  ", "A1"}, {"02", "  ", "A2"}, {"03", "  ", "A3"}});
    listino("01", "A1", 1);
    listino("02", "A2", 1);
    clienteAzienda("03", "C9");
    // The customer belongs to 03, yet the rows are for 02 and 01. With no rows of the customer's
    // company to put first, the groups come out in company order, 01 before 02, against the order
    // of the file.
    scriviR5({scelta("02", 1, "03", "C9"), scelta("01", 1, "03", "C9")});
    scarica();
    const StatoScarico& s = finestra->Scarico;
    EXPECT_EQ(gruppi(), QStringList({gruppo("01", "", 1), gruppo("02", "", 1)}));
    EXPECT_EQ(s.RagioneSocialePrecedenteScarico, "CLIENTE C9");
    EXPECT_FALSE(s.PrimoOrdineScarico);
    // The entry is one fixed-width string: two characters of company, nine of customer, then two
    // blanks.
    EXPECT_EQ(s.ClientiScarico, QStringList({"03C9       " + QString("  ")}));
    EXPECT_TRUE(gClienteScaricato.isEmpty());
}

TEST_F(ScaricoDriverTest, aPerLineOfferMakesOneGroupPerLineInLineOrder) {
    aziendaFiera("01", {{"L1", "Linea uno"}, {"L2", "Linea due"}});
    fieraAttiva(true, false, {{"01", "L1", "A1"}, {"01", "L2", "B1"}});
    listino("01", "A1", 1);
    listino("01", "B1", 2);
    // The line is not in the record; it follows from the article's collection. Serial 2 is in list
    // B1, which the fair ties to L2, so serials 2, 1, 2 become L2, L1, L2, giving one row for L1
    // and two for L2.
    scriviR5({scelta("01", 2), scelta("01", 1), scelta("01", 2)});
    scarica();
    EXPECT_EQ(gruppi(), QStringList({gruppo("01", "L1", 1), gruppo("01", "L2", 2)}));
    EXPECT_EQ(staging("SerialArticolo, Linea, Collezione"),
              QStringList({"000002|L2|B1", "000001|L1|A1", "000002|L2|B1"}));
}

TEST_F(ScaricoDriverTest, withSeparateCustomersPerLineTheCustomersLineDecides) {
    struct Caso {
        const char* cint;
        QStringList gruppi;
        QStringList righe;  // serial, line, customer
    };
    const Caso casi[] = {
        // The customer's line goes first; the other line's rows lose the customer.
        {"L2",
         {gruppo("01", "L2", 1), gruppo("01", "L1", 2)},
         {"000001|L1| ", "000002|L2|C1       ", "000001|L1| "}},
        // No row lies on the customer's line: every row is the customer's, in line order.
        {"L3",
         {gruppo("01", "L1", 2), gruppo("01", "L2", 1)},
         {"000001|L1|C1       ", "000002|L2|C1       ", "000001|L1|C1       "}},
    };
    aziendaFiera("01", {{"L1", "Linea uno"}, {"L2", "Linea due"}});
    fieraAttiva(true, true, {{"01", "L1", "A1"}, {"01", "L2", "B1"}});
    listino("01", "A1", 1);
    listino("01", "B1", 2);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cint);
        // The customer is recreated with another line in each case, so the previous C1 has to go
        // first.
        db("01").execute("DELETE FROM Clienti");
        clienteAzienda("01", "C1", c.cint);
        // The groups are read from the whole log, so those of the previous case would be counted
        // again.
        logLines.clear();
        scriviR5({scelta("01", 1, "01", "C1"), scelta("01", 2, "01", "C1"), scelta("01", 1, "01", "C1")});
        scarica();
        EXPECT_EQ(gruppi(), c.gruppi);
        EXPECT_EQ(staging("SerialArticolo, Linea, Cliente"), c.righe);
    }
}

TEST_F(ScaricoDriverTest, theCustomerCompanysOtherLinesAreHandedOverInTheSecondSweep) {
    aziendaFiera("01", {{"L1", "Linea uno"}, {"L2", "Linea due"}});
    aziendaFiera("02", {{"L1", "Linea uno"}});
    fieraAttiva(true, true, {{"01", "L1", "A1"}, {"01", "L2", "B1"}, {"02", "L1", "A2"}});
    listino("01", "A1", 1);
    listino("01", "B1", 2);
    listino("02", "A2", 1);
    clienteAzienda("01", "C1", "L1");
    // The file starts with the other company and mixes the lines. The customer's own line, 01/L1,
    // goes first with one row, then 01/L2 with two, and company 02 last, although its row was read
    // first.
    scriviR5({scelta("02", 1, "01", "C1"), scelta("01", 2, "01", "C1"), scelta("01", 1, "01", "C1"),
              scelta("01", 2, "01", "C1")});
    scarica();
    EXPECT_EQ(gruppi(), QStringList({gruppo("01", "L1", 1), gruppo("01", "L2", 2), gruppo("02", "L1", 1)}));
}

TEST_F(ScaricoDriverTest, aRowWithoutCompanyAsksForTheCompany) {
    dueAziende();
    // Serial 5 is only in company 02's list, so the choice of 02 below matches a list that really
    // holds the article.
    listino("02", "A2", 5);
    {
        // Cancelled: no order at all.
        scriviR5({scelta("01", 1), scelta("  ", 5), scelta("01", 1)});
        Copione copione;
        copione.poi<frmSceltaAzienda>([](frmSceltaAzienda& s) { s.cmdCancel_Click(); });
        scarica();
        EXPECT_EQ(copione.aperte, QStringList({"frmSceltaAzienda"}));
    }
    // Cancelling drops the whole download, including the two rows that did name a company. The
    // flags are reset and the record file is gone, so the next download starts afresh.
    EXPECT_TRUE(gruppi().isEmpty());
    EXPECT_FALSE(gSceltaAnnullata);
    EXPECT_FALSE(gScaricoInCorso);
    EXPECT_FALSE(QFileInfo::exists(scarico::PercorsoR5()));
    {
        // Chosen: the row goes with the chosen company's order, before the others.
        scriviR5({scelta("01", 1), scelta("  ", 5), scelta("01", 1)});
        Copione copione;
        copione.poi<frmSceltaAzienda>([](frmSceltaAzienda& s) {
            // The entry is found by its data, the number 2 for company 02, so the test does not
            // depend on its position in the list.
            s.cmbAziende->setCurrentIndex(s.cmbAziende->findData(2));
            s.cmdOK_Click();
        });
        scarica();
    }
    // The log needs no clearing between the two downloads, since the cancelled one handed over no
    // group.
    EXPECT_EQ(gruppi(), QStringList({gruppo("02", "", 1), gruppo("01", "", 2)}));
}

TEST_F(ScaricoDriverTest, theChoicesFileIsNeverReadAsSerialRecords) {
    struct Caso {
        const char* tipoTerminale;
        bool iosXml;
        bool seriale;  // the file holds the serial receiver's records
    };
    // Only type 1 without the IOs flag reads the serial layout; the same type with the flag reads
    // the ordinary one.
    const Caso casi[] = {{"1", false, true}, {"1", true, false}, {"2", false, false}, {"3", true, false}};
    dueAziende();
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.tipoTerminale) + (c.iosXml ? " IOs" : ""));
        // The settings are saved when the application object goes, so they are written after.
        gApplicazione.Rilascia();
        testsupport::ScriviImpostazione("TipoTerm", c.tipoTerminale);
        RecordR5 a = scelta("01", 1, "01", "C1", "12");
        a.TipoQta = "3";
        // Serial 77 is in no price list and the quantity has a decimal comma; both must still
        // reach the staging unchanged apart from padding, as 000077 and 3,5.
        RecordR5 b = scelta("02", 77, "02", "C2", "3,5");
        b.TipoQta = "3";
        // Both layouts carry the same two records, so one expected result serves every case, and
        // reading with the wrong layout would show up as shifted fields.
        scriviFile(scarico::PercorsoR5(), c.seriale ? a.CodificaSeriale() + b.CodificaSeriale()
                                                     : a.Codifica() + b.Codifica());
        scarica(c.iosXml);
        EXPECT_EQ(staging("Azienda, Cliente, SerialArticolo, TipoQta, Qta"),
                  QStringList({"01|C1       |000001|3 |12   ", "02|C2       |000077|3 |3,5  "}));
    }
}

TEST_F(ScaricoDriverTest, aPartialLastRecordIsNotStaged) {
    dueAziende();
    // The tail is the first 30 bytes of a third record, too short to be whole. The two records
    // before it must still be staged and handed over.
    scriviR5({scelta("01", 1), scelta("02", 1)}, scelta("01", 1).Codifica().left(30));
    scarica();
    EXPECT_EQ(staging("Azienda, SerialArticolo"), QStringList({"01|000001", "02|000001"}));
    EXPECT_EQ(gruppi(), QStringList({gruppo("01", "", 1), gruppo("02", "", 1)}));
    EXPECT_TRUE(logLines.filter("Ultimo record incompleto").size() == 1) << logLines.join("\n").toStdString();
}

TEST_F(ScaricoDriverTest, theStagingIsOneTransaction) {
    dueAziende();
    scriviR5({scelta("01", 1), scelta("02", 1)});
    scarica();
    // These two rows play the earlier download that the failure below must leave intact, so the
    // test stops here if they are missing.
    ASSERT_EQ(staging("Azienda").size(), 2);
    // A row the database refuses half-way: the earlier download's rows stay and the file is kept.
    sqlDiretto(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()),
               "CREATE TRIGGER rifiuta BEFORE INSERT ON Scarico WHEN NEW.SerialArticolo = '000666' "
               "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END");
    logLines.clear();
    // The refused row is the second of three. By then the old rows have been cleared and 000003
    // inserted, so finding the old rows again proves that both steps were rolled back.
    scriviR5({scelta("01", 3), scelta("01", 666), scelta("02", 4)});
    scarica();
    EXPECT_EQ(staging("Azienda, SerialArticolo"), QStringList({"01|000001", "02|000001"}));
    EXPECT_TRUE(gruppi().isEmpty());
    // The received choices are kept for the next download, which takes them up first.
    EXPECT_EQ(sospesi(), 1);
    // A hard assertion, because the checks below index the first box.
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains("ERRORE DATABASE DI SCARICO")) << boxTexts()[0].toStdString();
    EXPECT_TRUE(boxTexts()[0].contains("saranno riprese al prossimo Scarico Ordine")) << boxTexts()[0].toStdString();
    // The engine's words are in the log, not in the box.
    EXPECT_FALSE(boxTexts()[0].contains("rifiutata")) << boxTexts()[0].toStdString();
    EXPECT_TRUE(boxTexts()[0].endsWith("Il motivo e' nel registro della sessione.")) << boxTexts()[0].toStdString();
    EXPECT_TRUE(logLines.join('\n').contains("rifiutata")) << logLines.join('\n').toStdString();

    sqlDiretto(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()), "DROP TRIGGER rifiuta");
    // No new record file is written here, so the rows staged next can come only from the kept
    // file.
    scarico::ScaricoOrdine(apri(), false, nullptr);
    EXPECT_EQ(staging("Azienda, SerialArticolo"), QStringList({"01|000003", "01|000666", "02|000004"}));
    EXPECT_EQ(gruppi(), QStringList({gruppo("01", "", 2), gruppo("02", "", 1)}));
    EXPECT_EQ(sospesi(), 0);
}

TEST_F(ScaricoDriverTest, aStagingDatabaseThatCannotBeUsedStopsTheDownloadWithItsReason) {
    struct Caso {
        const char* nome;
        bool server;
        std::function<void(const QString&)> guasta;
    };
    const Caso casi[] = {
        {"desktop, not a database", false, [](const QString& p) { scriviFile(p, QByteArray(4096, 'x')); }},
        {"desktop, no table", false,
         [](const QString& p) { dao::Database::open(p).execute("DROP TABLE Scarico"); }},
        {"server, missing", true, [](const QString& p) { QFile::remove(p); }},
        {"server, not a database", true, [](const QString& p) { scriviFile(p, QByteArray(4096, 'x')); }},
    };
    dueAziende();
    // Each case damages the staging file, so a sound copy is set aside and restored before the
    // next one.
    const QString buono = root() + "/terminal.buono";
    dao::Database::copyFile(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()), buono);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        gModalitaServer = c.server;
        gErroreServer.clear();
        // Box texts pile up across the cases, so each case is measured against the count before
        // it.
        const qsizetype boxPrima = boxTexts().size();
        logLines.clear();
        // Asked for only after the mode is set, because the server stages in a file of its own.
        const QString percorso = scarico::PercorsoStaging();
        QFile::remove(percorso);
        dao::Database::copyFile(buono, percorso);
        c.guasta(percorso);
        CDMOrdine ordine;
        if (c.server) {
            // Assigning replaces whatever the previous server case left, so the list holds one
            // blank record and then the choice.
            gScelteServer.assign(1, RecordR5());
            gScelteServer.push_back(scelta("01", 1, "01", "C1"));
            scarico::ScaricoRecord(apri(), false, &ordine);
            // On the server the reason goes into gErroreServer and no box is opened; the desktop
            // cases below expect exactly one box instead.
            EXPECT_EQ(gErroreServer, "ERRORE DATABASE DI SCARICO");
            EXPECT_EQ(boxTexts().size(), boxPrima);
        } else {
            scriviR5({scelta("01", 1)});
            scarica();
            ASSERT_EQ(boxTexts().size(), boxPrima + 1);
            EXPECT_TRUE(boxTexts().last().startsWith("ERRORE DATABASE DI SCARICO"));
            // Exactly one file is kept after either desktop case: the second failure does not
            // leave two.
            EXPECT_EQ(sospesi(), 1);
        }
        EXPECT_TRUE(gruppi().isEmpty());
        EXPECT_EQ(logLines.filter("ERRORE DATABASE DI SCARICO").size(), 1);
    }
}

TEST_F(ScaricoDriverTest, theServerStagesOneOrdersRecordsInItsOwnDatabase) {
    dueAziende();
    gModalitaServer = true;
    const QString srv = scarico::PercorsoStaging();
    ASSERT_TRUE(srv.endsWith("terminalsrv.mdb"));
    dao::Database::copyFile(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()), srv);
    dao::Database::open(srv).execute("INSERT INTO Scarico (Azienda, Linea) VALUES ('09', ' ')");
    CDMOrdine ordine;

    // No records: the staging is not opened, and the order is not stored for a reason.
    scarico::ScaricoRecord(apri(), false, &ordine);
    EXPECT_EQ(staging("Azienda", srv), QStringList({"09"}));
    EXPECT_EQ(gErroreServer, "ORDINE SENZA RIGHE");
    gErroreServer.clear();
    // The same empty input without an order sets no error, so the reason above depends on an order
    // having been passed.
    scarico::ScaricoRecord(apri(), false, nullptr);
    EXPECT_TRUE(gErroreServer.isEmpty());

    clienteAzienda("01", "C1");
    gScelteServer.push_back(scelta("01", 1, "01", "C1"));
    gScelteServer.push_back(scelta("01", 1, "01", "C1", "7"));
    scarico::ScaricoRecord(apri(), false, &ordine);
    EXPECT_EQ(staging("Azienda, Cliente, Qta", srv), QStringList({"01|C1       |10   ", "01|C1       |7    "}));
    // The desktop's own staging stays empty, which shows that the server's rows went to its
    // separate database.
    EXPECT_TRUE(staging("Azienda").isEmpty());
    EXPECT_EQ(gruppi(), QStringList({gruppo("01", "", 2)}));
    EXPECT_EQ(finestra->Scarico.NumeroAziendeScarico, 1);
    EXPECT_TRUE(gErroreServer.isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(ScaricoDriverTest, theOrderWindowsButtonRunsTheDownloadOfTheSettingsSource) {
    dueAziende();
    testsupport::ScriviImpostazione("TipoTerm", "0");
    exchange::RegistraFinestre();
    // A record file left behind by an earlier transfer is never downloaded twice.
    scriviR5({scelta("01", 1)});
    frmOrdine& f = apri();
    f.Form_Load();
    // The configured source fetches nothing, so a group could come only from the stale file. Its
    // absence afterwards, with no group handed over, shows that it was discarded and not read.
    f.lblFunz_Click(0);
    EXPECT_FALSE(QFileInfo::exists(scarico::PercorsoR5()));
    EXPECT_TRUE(gruppi().isEmpty());
    EXPECT_EQ(gModoOrdine, "ADD");
    EXPECT_FALSE(boxTexts().contains("Opzione non disponibile"));
}
