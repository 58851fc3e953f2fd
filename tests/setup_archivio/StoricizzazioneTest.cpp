// The active-fair record and the archive of a fair's company databases.

#include "ArchivioFixture.h"

#include "support/Installazione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace testsupport;

namespace {

// Checks how the active fair is recorded and how the company databases of a fair are archived,
// emptied for a new fair and brought back. The usual path is to fill live databases, take their
// signatures, call the archiving with a fair code and a mode, and compare the archive copies and
// live databases with those signatures. Signatures have to be taken before the call, because the
// "NUOVAFIERA" mode empties the live data that "ATTIVAZIONE" leaves in place. Failures are
// provoked by planted faults, missing files or open handles, and are judged by the returned text,
// the log and the state of the files.
const QString kStoria = QStringLiteral("Modulo_conf.StoricizzaManifestazioneAttiva: ");

TEST_F(ArchivioTest, ActiveFairRowIsWrittenOrAddedAndMinusOneMeansNone) {
    // Covers both ways of writing the record: updating the row that exists and adding one when the
    // table is empty. In both cases exactly one row must remain.
    for (const bool senzaRiga : {false, true}) {
        SCOPED_TRACE(senzaRiga ? "table without a row" : "table with its row");
        Reinstalla();
        if (senzaRiga)
            dao::Database::open(platform::Paths::toHost(Dati("configurazione.mdb")))
                .execute("DELETE FROM ManifestazioneAttiva");
        EXPECT_TRUE(Modulo_Conf::ImpostaManifestazioneAttiva(inverno));
        {
            dao::Database c = dao::Database::open(platform::Paths::toHost(Dati("configurazione.mdb")));
            EXPECT_EQ(c.scalar("SELECT count(*) FROM ManifestazioneAttiva").toInt(), 1);
            EXPECT_EQ(c.scalar("SELECT Manifestazione FROM ManifestazioneAttiva").toInt(), inverno);
        }
        EXPECT_EQ(gApplicazione->Manifestazione()->codice, inverno);
        EXPECT_TRUE(Modulo_Conf::ImpostaManifestazioneAttiva(-1));
        // The application object is released between the write and the checks, which then expect
        // no active fair: false from the query and a null pointer for the fair itself.
        gApplicazione.Rilascia();
        EXPECT_FALSE(gApplicazione->IsManifestazioneAttiva());
        EXPECT_EQ(gApplicazione->Manifestazione(), nullptr);
        // These lines come from different calls, the first from setting Inverno and the second
        // from setting -1. `contains` compares whole lines, so the run of spaces in the second
        // counts too.
        EXPECT_TRUE(logLines.contains(
            "Modulo_conf.ImpostaManifestazioneAttiva: Imposto Manifestazione Attiva Codice=" +
            QString::number(inverno)));
        EXPECT_TRUE(logLines.contains(
            "Modulo_conf.ImpostaManifestazioneAttiva:         Manifestazione Attivata Codice=-1"));
    }
}

TEST_F(ArchivioTest, ActiveFairWithoutConfigurationDatabaseFailsAndLogs) {
    (void)gApplicazione->Manifestazioni();
    // The file goes away only after the fairs have been loaded, so the application already has its
    // list when the call fails.
    QFile::remove(platform::Paths::toHost(Dati("configurazione.mdb")));
    EXPECT_FALSE(Modulo_Conf::ImpostaManifestazioneAttiva(inverno));
    // Only the start is compared, as the rest of the error text is not fixed here; the error must
    // be the last thing logged.
    EXPECT_TRUE(logLines.last().startsWith("Modulo_conf.ImpostaManifestazioneAttiva: ERRORE 3024 : "))
        << logLines.join('\n').toStdString();
}

TEST_F(ArchivioTest, ArchivingCopiesEachCompanyOfTheFairAndEmptiesOnlyForANewFair) {
    struct Caso {
        const char* modalita;
        bool svuota;
    };
    for (const Caso& caso : {Caso{"ATTIVAZIONE", false}, Caso{"NUOVAFIERA", true}}) {
        SCOPED_TRACE(caso.modalita);
        Reinstalla();
        Popola("01", "E1");
        Popola("02", "E2");
        Popola("03", "X3");
        PopolaAree(Terminale(), "T-E");
        // Company 03 is filled as well although it takes no part in the fair, to show that it is
        // neither archived nor emptied.
        const QString prima01 = Firma(Vivo("01")), prima02 = Firma(Vivo("02")), prima03 = Firma(Vivo("03"));

        EXPECT_EQ(Modulo_Conf::StoricizzaManifestazioneAttiva(QString::number(estate), caso.modalita), "OK");

        EXPECT_EQ(Firma(Archivio("01", estate)), prima01);
        EXPECT_EQ(Firma(Archivio("02", estate)), prima02);
        // The terminal database is one for all companies, but each company's archive receives its
        // own copy of it.
        for (const char* azienda : {"01", "02"})
            EXPECT_EQ(Righe(Archivio(azienda, estate, "terminal.mdb"), "AreeDiVendita"),
                      Righe(Terminale(), "AreeDiVendita"));
        // Looks for the folder, not just the database, so even an empty archive folder for company
        // 03 would fail.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(Archivio("03", estate)).absolutePath()));
        EXPECT_EQ(Firma(Vivo("03")), prima03);
        for (const char* azienda : {"01", "02"}) {
            if (caso.svuota) {
                for (const char* t : {"Clienti", "articoli_in_listino", "TestateOrdiniFiera",
                                      "RigheOrdiniFiera", "Agenti", "Temi"})
                    EXPECT_EQ(Conta(Vivo(azienda), t), 0) << azienda << " " << t;
            } else {
                // `QLatin1String` makes this a comparison of text; two `const char*` compared
                // directly would compare addresses.
                EXPECT_EQ(Firma(Vivo(azienda)), azienda == QLatin1String("01") ? prima01 : prima02);
            }
            // Holds in both modes: emptying is limited to the fair's tables, and the single row of
            // sizes survives it.
            EXPECT_EQ(Conta(Vivo(azienda), "Taglie"), 1);  // not a fair table
        }
        // Company 01 takes part with two collections and is archived once.
        EXPECT_EQ(logLines.count(kStoria + "Storicizzo Azienda01 Manifestazione" + QString::number(estate)),
                  1);
        EXPECT_EQ(logLines.count(kStoria + "Storicizzo Azienda02 Manifestazione" + QString::number(estate)),
                  1);
        EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(' ').toStdString();
    }
}

// A company whose database is missing (its file lost while the program runs; the start-up would
// make it again, empty) has nothing to archive and does not stop the others; the fair comes back
// for it empty.
TEST_F(ArchivioTest, ACompanyWithoutItsDatabaseIsPassedOverAndComesBackEmpty) {
    for (const char* modalita : {"ATTIVAZIONE", "NUOVAFIERA"}) {
        SCOPED_TRACE(modalita);
        Reinstalla();
        Popola("01", "E1");
        const QString prima01 = Firma(Vivo("01"));
        const int clienti = Conta(Vivo("01"), "Clienti");
        // Without customers at the start, the later check that they were emptied or kept would
        // prove nothing.
        ASSERT_GT(clienti, 0);
        (void)gApplicazione->Manifestazioni();
        // Removed after the application is running, since a start-up would create the file again;
        // the log is then cleared so that only lines of the archiving are examined.
        ASSERT_TRUE(QFile::remove(Vivo("02")));
        logLines.clear();

        EXPECT_EQ(Modulo_Conf::StoricizzaManifestazioneAttiva(QString::number(estate), modalita), "OK");

        EXPECT_EQ(Firma(Archivio("01", estate)), prima01);
        EXPECT_FALSE(QFileInfo::exists(Archivio("02", estate)));
        // The archiving must not create the missing live database on its way. The terminal copy
        // for company 02 is still made, so its archive folder exists without a company database.
        EXPECT_FALSE(QFileInfo::exists(Vivo("02")));
        EXPECT_TRUE(QFileInfo(Archivio("02", estate, "terminal.mdb")).isFile());
        EXPECT_EQ(Conta(Vivo("01"), "Clienti"), QLatin1String(modalita) == "NUOVAFIERA" ? 0 : clienti);
        EXPECT_TRUE(logLines.contains(kStoria + "Azienda02 senza database (" +
                                      QDir::toNativeSeparators(Vivo("02")) + "): nulla da storicizzare"))
            << logLines.join('\n').toStdString();
        // A company passed over is not an error: the result is "OK" and no error text is left
        // behind.
        EXPECT_EQ(Modulo_Conf::UltimoErrore(), QString());

        // Bringing the fair back restores company 01 from its copy even after "NUOVAFIERA" has
        // emptied it, and creates an empty database for company 02, which has no copy.
        EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate)), "OK");
        EXPECT_EQ(Firma(Vivo("01")), prima01);
        ASSERT_TRUE(QFileInfo::exists(Vivo("02")));
        EXPECT_EQ(Conta(Vivo("02"), "Clienti"), 0);
        EXPECT_TRUE(ui->messageBoxes().isEmpty());
        EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(' ').toStdString();
    }
}

TEST_F(ArchivioTest, ArchivingAgainReplacesTheCopiesAndAnUnknownFairDoesNothing) {
    Popola("01", "E1");
    ASSERT_EQ(Modulo_Conf::StoricizzaManifestazioneAttiva(QString::number(estate), "ATTIVAZIONE"), "OK");
    Popola("01", "F1");
    // The spaces around the code must be ignored. The live database has gained the F1 rows since
    // the first archive, so equal signatures prove that the older copy was replaced.
    EXPECT_EQ(Modulo_Conf::StoricizzaManifestazioneAttiva(" " + QString::number(estate) + " ", "ATTIVAZIONE"),
              "OK");
    EXPECT_EQ(Firma(Archivio("01", estate)), Firma(Vivo("01")));

    // An unknown fair has no companies, so there is nothing to do and the result is "OK". Nothing
    // is emptied either, in spite of the mode: three customers from E1 and three from F1 make the
    // six.
    EXPECT_EQ(Modulo_Conf::StoricizzaManifestazioneAttiva("77", "NUOVAFIERA"), "OK");
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(Archivio("01", 77)).absolutePath()));
    EXPECT_EQ(Conta(Vivo("01"), "Clienti"), 6);
}

// A failure at any copy or while emptying: the result says so, no company is left half empty,
// and every archive copy is a whole database (the new one or the one from before).
TEST_F(ArchivioTest, FailureWhileArchivingLosesNothingAndIsReported) {
    struct Caso {
        const char* dove;
        const char* operazione;
        QString (*percorso)(int fiera);
    };
    // The faults follow the order of the work: copies first, then emptying. The last is the
    // hardest, because company 01 has already been emptied when 02 fails and must get its rows
    // back.
    const Caso casi[] = {
        {"copy of company 02 into its archive", "COPIA", [](int f) { return Archivio("02", f); }},
        {"copy of the terminal database for 02", "COPIA",
         [](int f) { return Archivio("02", f, "terminal.mdb"); }},
        {"emptying of company 01", "SVUOTA", [](int) { return Vivo("01"); }},
        {"emptying of company 02, after 01", "SVUOTA", [](int) { return Vivo("02"); }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.dove);
        Reinstalla();
        Popola("01", "E1");
        Popola("02", "E2");
        // Makes an earlier archive, so that each copy has a previous version to fall back on; the
        // G1 and G2 rows added next make the live data differ from it.
        ASSERT_EQ(Modulo_Conf::StoricizzaManifestazioneAttiva(QString::number(estate), "ATTIVAZIONE"), "OK");
        const QString archivio01 = Firma(Archivio("01", estate)), archivio02 = Firma(Archivio("02", estate));
        Popola("01", "G1");
        Popola("02", "G2");
        const QString vivo01 = Firma(Vivo("01")), vivo02 = Firma(Vivo("02"));

        GuastoSu(caso.operazione, caso.percorso(estate));
        EXPECT_EQ(Modulo_Conf::StoricizzaManifestazioneAttiva(QString::number(estate), "NUOVAFIERA"),
                  "ERRORE_STORIA");

        EXPECT_EQ(Firma(Vivo("01")), vivo01);
        EXPECT_EQ(Firma(Vivo("02")), vivo02);
        const QString ora01 = Firma(Archivio("01", estate)), ora02 = Firma(Archivio("02", estate));
        // Either version is accepted because the fault may come before or after this copy was
        // replaced; a signature matching neither would mean a damaged or mixed copy.
        EXPECT_TRUE(ora01 == archivio01 || ora01 == vivo01);
        EXPECT_TRUE(ora02 == archivio02 || ora02 == vivo02);
        EXPECT_TRUE(logLines.last().startsWith(kStoria + "ERRORE 75 : ")) << logLines.last().toStdString();
        EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(' ').toStdString();

        // Once the cause is gone the same call goes through.
        Modulo_Conf::ImpostaGuastoPerTest({});
        EXPECT_EQ(Modulo_Conf::StoricizzaManifestazioneAttiva(QString::number(estate), "NUOVAFIERA"), "OK");
        // The retry archives the rows that the failed attempt left in the live database, and only
        // then empties it.
        EXPECT_EQ(Firma(Archivio("02", estate)), vivo02);
        EXPECT_EQ(Conta(Vivo("02"), "Clienti"), 0);
    }
}

TEST_F(ArchivioTest, ArchivingRefusesWhileADatabaseItReplacesIsOpenElsewhere) {
    struct Caso {
        const char* cosa;
        const char* modalita;
        QString (*aperto)(int fiera);
        bool rifiuta;
    };
    // What counts is whether the mode writes to the open database. A new fair empties the live one
    // and so needs it free, while activation only reads it but replaces the archive copy.
    const Caso casi[] = {
        {"new fair, live database of 02", "NUOVAFIERA", [](int) { return Vivo("02"); }, true},
        {"activation, archive copy of 02", "ATTIVAZIONE", [](int f) { return Archivio("02", f); }, true},
        {"activation, live database of 02 is only read", "ATTIVAZIONE", [](int) { return Vivo("02"); },
         false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.cosa);
        Reinstalla();
        Popola("01", "E1");
        Popola("02", "E2");
        Archivia("02", estate);  // an earlier archive, so its copy can be held open
        Popola("02", "G2");
        const QString vivo01 = Firma(Vivo("01")), vivo02 = Firma(Vivo("02"));
        const QString fiera = QString::number(estate);

        // Held open through both calls below, so the list of databases in use and the archiving
        // itself face the same situation.
        dao::Database altro = dao::Database::open(caso.aperto(estate));
        // The list must name exactly the database held open, by its path, and be empty when the
        // mode does not need to write to it.
        EXPECT_EQ(Modulo_Conf::DatabaseInUsoStoricizzazione(fiera, caso.modalita),
                  caso.rifiuta ? QStringList{caso.aperto(estate)} : QStringList{});
        const QString esito = Modulo_Conf::StoricizzaManifestazioneAttiva(fiera, caso.modalita);
        altro.close();

        if (caso.rifiuta) {
            EXPECT_EQ(esito, "ERRORE_STORIA");
            EXPECT_FALSE(QFileInfo::exists(Archivio("01", estate)));  // nothing started
            // The G2 rows were added after the earlier archive, so differing signatures show that
            // the old copy of company 02 was not refreshed.
            EXPECT_NE(Firma(Archivio("02", estate)), vivo02);
            EXPECT_EQ(Firma(Vivo("01")), vivo01);
            EXPECT_EQ(Firma(Vivo("02")), vivo02);
        } else {
            EXPECT_EQ(esito, "OK");
            // With only the live database open, the copy is made in full and includes the G2 rows.
            EXPECT_EQ(Firma(Archivio("02", estate)), vivo02);
        }
    }
}

}  // namespace
