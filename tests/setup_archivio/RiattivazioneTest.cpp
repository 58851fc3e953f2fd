// Re-activation of an archived fair, the file move and the compaction.

#include "ArchivioFixture.h"

#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "support/Installazione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace testsupport;

namespace {

// Start of the log lines checked here; SpostaFile reports its failures under the same prefix.
const QString kAttiva = QStringLiteral("Modulo_conf.AttivaManifestazioneStoricizzata: ");

// Carries the state for coming back to Estate while Inverno is live: PreparaRitorno builds it and
// saves what each side should look like, AttesoInvariato checks that a refused or failed
// activation changed none of it. The tests that call both differ in what they break in between.
class RiattivazioneTest : public ArchivioTest {
protected:
    // Estate archived with its data and emptied for Inverno; Inverno filled, then archived for
    // the switch back. Answers nothing; the fixture keeps the pictures below.
    void PreparaRitorno() {
        Popola("01", "E1");
        Popola("02", "E2");
        PopolaAree(Terminale(), "T-E");
        // These pictures must come before the archiving, because NUOVAFIERA empties the live fair
        // tables. They are what the live databases should show once Estate is active again.
        estate01 = Firma(Vivo("01"));
        estate02 = Firma(Vivo("02"));
        areeEstate = Righe(Terminale(), "AreeDiVendita");
        ASSERT_EQ(Modulo_Conf::StoricizzaManifestazioneAttiva(QString::number(estate), "NUOVAFIERA"), "OK");
        Popola("01", "I1");
        Popola("02", "I2");
        // Azienda 03 has no entry in the fairs, so its rows must come through the activation
        // untouched.
        Popola("03", "X3");
        PopolaAree(Terminale(), "T-I");
        ImpostaFieraAttiva(inverno);
        ASSERT_EQ(Modulo_Conf::StoricizzaManifestazioneAttiva(QString::number(inverno), "ATTIVAZIONE"), "OK");
        // Taken after the second archiving, which unlike the first leaves the live rows in place:
        // AttesoInvariato holds both the live 01 and its Inverno archive to this one picture.
        inverno01 = Firma(Vivo("01"));
        inverno02 = Firma(Vivo("02"));
        altre03 = Firma(Vivo("03"));
        areeInverno = Righe(Terminale(), "AreeDiVendita");
        archivioEstate02 = Firma(Archivio("02", estate));
    }
    // Estate's own archives are left to the callers, since some cases damage them on purpose
    // before the activation.
    void AttesoInvariato() {
        EXPECT_EQ(Firma(Vivo("01")), inverno01);
        EXPECT_EQ(Firma(Vivo("02")), inverno02);
        EXPECT_EQ(Righe(Terminale(), "AreeDiVendita"), areeInverno);
        EXPECT_EQ(Firma(Archivio("01", inverno)), inverno01);
        EXPECT_EQ(Firma(Vivo("03")), altre03);
    }

    QString estate01, estate02, areeEstate, inverno01, inverno02, areeInverno, altre03, archivioEstate02;
};

TEST_F(RiattivazioneTest, ArchivedFairComesBackAndOtherTablesStay) {
    PreparaRitorno();
    logLines.clear();

    EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate)), "OK");

    EXPECT_EQ(Firma(Vivo("01")), estate01);
    EXPECT_EQ(Firma(Vivo("02")), estate02);
    EXPECT_EQ(Righe(Terminale(), "AreeDiVendita"), areeEstate);
    // What is not a fair table keeps the live rows: Taglie got a row during Inverno.
    EXPECT_EQ(Righe(Vivo("01"), "Taglie").count("Codice="), 2);
    EXPECT_EQ(Firma(Vivo("03")), altre03);
    // The archives are read, never changed.
    EXPECT_EQ(Firma(Archivio("01", inverno)), inverno01);
    EXPECT_EQ(Firma(Archivio("02", estate)), archivioEstate02);
    {
        // The fair tables are dropped and imported again, so their keys have to come back along
        // with the rows; equal rows alone would not show a lost primary key.
        dao::Database db = dao::Database::open(Vivo("01"));
        EXPECT_TRUE(db.tableDef("Clienti").index("PrimaryKey")->primary);
        EXPECT_TRUE(db.tableDef("articoli_in_listino").index("PrimaryKey").has_value());
    }
    EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(' ').toStdString();
    EXPECT_TRUE(ui->messageBoxes().isEmpty());

    const QString f = QString::number(estate);
    const int inizio =
        int(logLines.indexOf(kAttiva + "Attivo Azienda01 Manifestazione" + f + " Storicizzata (kalmir.mdb)"));
    ASSERT_GE(inizio, 0) << logLines.join('\n').toStdString();
    // The three lines right after the opening one fix the order of the messages: the drop, the
    // update of the archived database, then the first import, which is Agenti.
    EXPECT_EQ(logLines.mid(inizio + 1, 3),
              (QStringList{kAttiva + "Drop Table", kAttiva + "Aggiorno Database Storicizzato",
                           kAttiva + "Importazione tabella Agenti              <True>"}));
    EXPECT_TRUE(logLines.contains(kAttiva + "Importazione tabella AreeVenditaAgenteZona <True>"));
    EXPECT_TRUE(
        logLines.contains(kAttiva + "Attivo Azienda01 Manifestazione" + f + " Storicizzata (terminal.mdb)"));
    EXPECT_EQ(logLines.last(), kAttiva + "Manifestazione Attivata");
}

// A failure at any copy, any move or any table copy: "ERRORE_ATTIVAZIONE", every live database
// and every archive as before, nothing left over; and the next try goes through.
TEST_F(RiattivazioneTest, FailureAtAnyStepLeavesLiveDataAndArchivesAsTheyWere) {
    struct Caso {
        const char* dove;
        // The fair number comes in at call time because the table is built before Reinstalla and
        // PreparaRitorno have set up the case's own installation.
        std::function<void(int estate)> guasta;
        const char* box;  // the table copy's own box, if any
    };
    // The hook cases follow the activation's path: new content goes to a .tmp working copy, the
    // live file is kept as .prec, and then the working copy is moved onto the live name. The last
    // two cases damage the archive itself and leave the hook alone.
    const std::vector<Caso> casi = {
        {"copy of 02 into its working copy", [](int) { GuastoSu("COPIA", Vivo("02") + ".tmp"); }, nullptr},
        {"copy of the terminal into its working copy", [](int) { GuastoSu("COPIA", Terminale() + ".tmp"); },
         nullptr},
        {"keeping the live database of 02", [](int) { GuastoSu("COPIA", Vivo("02") + ".prec"); }, nullptr},
        {"move onto 02, after 01 was replaced", [](int) { GuastoSu("SPOSTA", Vivo("02")); }, nullptr},
        {"move onto the terminal, the last one", [](int) { GuastoSu("SPOSTA", Terminale()); }, nullptr},
        {"archive of 02 without its customers",
         [](int f) { dao::Database::open(Archivio("02", f)).execute("DROP TABLE Clienti"); },
         "TABELLA INSISTENTE CLIENTI"},
        {"archived sales areas with a column the live table lacks",
         [](int f) {
             // An extra column in the archived table makes the copy into the live table fail,
             // since there is no field to receive it. It sits in 01's folder, where the activation
             // gets the terminal database from.
             dao::Database db = dao::Database::open(Archivio("01", f, "terminal.mdb"));
             db.tableDef("AreeDiVendita").appendField(dao::FieldInfo("Extra", dao::dbText, 5));
         },
         nullptr},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.dove);
        // Every case starts from a fresh installation, as the damage to an archive or a retry that
        // went through would carry over.
        Reinstalla();
        PreparaRitorno();
        caso.guasta(estate);
        const QString archivio01 = Firma(Archivio("01", estate));

        EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate)),
                  "ERRORE_ATTIVAZIONE");

        AttesoInvariato();
        EXPECT_EQ(Firma(Archivio("01", estate)), archivio01);
        EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(' ').toStdString();
        // Where a box is named, it must be the single one shown; elsewhere the ERRORE line that
        // ends the log is the sign of the failure.
        if (caso.box) {
            ASSERT_EQ(ui->messageBoxes().size(), 1);
            EXPECT_EQ(ui->messageBoxes().first().text, caso.box);
            EXPECT_EQ(ui->messageBoxes().first().title, "ERRORE");
        } else {
            EXPECT_TRUE(ui->messageBoxes().isEmpty());
            EXPECT_TRUE(logLines.last().startsWith(kAttiva + "ERRORE ")) << logLines.last().toStdString();
        }
        if (caso.box) continue;  // that archive stays short of a table
        // With the hook gone the same call must succeed, which shows that the failed run left
        // nothing in the way.
        Modulo_Conf::ImpostaGuastoPerTest({});
        // The extra column is still in the archive, so a second try would fail for the same
        // reason.
        if (QString(caso.dove).startsWith("archived sales areas")) continue;
        EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate)), "OK");
        EXPECT_EQ(Firma(Vivo("02")), estate02);
        EXPECT_EQ(Righe(Terminale(), "AreeDiVendita"), areeEstate);
    }
}

TEST_F(RiattivazioneTest, AFailedWayBackKeepsTheOldDatabaseUnderItsSecondName) {
    PreparaRitorno();
    // The move onto 02 fails, and so does putting 01 back.
    int mosse = 0;
    // Traced by the counter: move 1 puts the new 01 in place, move 2 onto 02 fails, and move 3,
    // meant to bring 01 back from its kept copy, fails because the count is above 2. The counter
    // is captured by reference, so the hook must not be called once this function has ended.
    Modulo_Conf::ImpostaGuastoPerTest([&](const QString& op, const QString& p) {
        if (op != "SPOSTA") return false;
        ++mosse;
        return QDir::cleanPath(p) == QDir::cleanPath(Vivo("02")) || mosse > 2;
    });
    EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate)), "ERRORE_ATTIVAZIONE");
    // Azienda 01 is left with Estate's rows under the live name and Inverno's under .prec, so both
    // sets can still be reached; 02 and the terminal had not been replaced yet.
    EXPECT_EQ(Firma(Vivo("01")), estate01);
    EXPECT_EQ(Firma(Vivo("01") + ".prec"), inverno01);
    EXPECT_EQ(Firma(Vivo("02")), inverno02);
    EXPECT_EQ(Righe(Terminale(), "AreeDiVendita"), areeInverno);

    // A later run sets the kept copy aside instead of deleting it.
    Modulo_Conf::ImpostaGuastoPerTest({});
    EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate)), "OK");
    QStringList parcheggiati = QFileInfo(Vivo("01")).dir().entryList({"kalmir.mdb.prec-*"});
    ASSERT_EQ(parcheggiati.size(), 1);
    // The file set aside must hold Inverno's rows, which by now exist under no live name, since 01
    // already had Estate's before this run.
    EXPECT_EQ(Firma(QFileInfo(Vivo("01")).dir().filePath(parcheggiati.first())), inverno01);
}

// Azienda 02's Estate archive is gone in the first case and intact in the second, so the check on
// it accepts a missing file but not one with other rows.
TEST_F(RiattivazioneTest, AMissingArchiveFailsInsteadOfBringingBackEmptyTables) {
    struct Caso {
        const char* cosa;
        void (*togli)(int estate);
    };
    const Caso casi[] = {
        {"no folder for 02",
         [](int f) { QDir(QFileInfo(Archivio("02", f)).absolutePath()).removeRecursively(); }},
        {"no terminal database in the first company's folder",
         [](int f) { QFile::remove(Archivio("01", f, "terminal.mdb")); }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.cosa);
        Reinstalla();
        PreparaRitorno();
        caso.togli(estate);
        EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate)),
                  "ERRORE_ATTIVAZIONE");
        AttesoInvariato();
        // No empty archive is made up in its place.
        EXPECT_FALSE(QFileInfo::exists(Archivio("02", estate)) &&
                     Firma(Archivio("02", estate)) != archivioEstate02);
        EXPECT_TRUE(logLines.last().startsWith(kAttiva + "ERRORE 53:Archivio mancante: "))
            << logLines.last().toStdString();
        EXPECT_TRUE(Avanzi().isEmpty());
    }
}

// A company that joined the fair after it was archived has a folder without its database: it
// starts the fair empty, the others get their archived rows.
TEST_F(RiattivazioneTest, AFolderWithoutTheCompanyDatabaseBringsThatCompanyBackEmpty) {
    PreparaRitorno();
    QFile::remove(Archivio("02", estate));
    // The template goes too, so that the run has to make it again before it can give 02 an empty
    // archive.
    QFile::remove(platform::Paths::windowsDir() + "/kalmir.mdb");
    logLines.clear();

    EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate)), "OK");

    EXPECT_EQ(Firma(Vivo("01")), estate01);
    for (const char* tabella : {"Agenti", "Clienti", "Articoli", "TestateOrdiniFiera", "RigheOrdiniFiera", "temi"})
        EXPECT_EQ(Conta(Vivo("02"), tabella), 0) << tabella;
    // Outside the fair tables the live rows stay.
    EXPECT_EQ(Righe(Vivo("02"), "Taglie").count("Codice="), 2);
    // The terminal's areas come from 01's folder, so the missing database of 02 has no effect on
    // them.
    EXPECT_EQ(Righe(Terminale(), "AreeDiVendita"), areeEstate);
    // The archive copy was made from the company template, which is there again.
    EXPECT_TRUE(dao::Database::open(Archivio("02", estate)).hasTable("RigheOrdiniFiera"));
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::windowsDir() + "/kalmir.mdb"));
    EXPECT_TRUE(logLines.contains(kAttiva + "Azienda02 senza archivio della Manifestazione" +
                                  QString::number(estate) + ": inizia la manifestazione senza dati"))
        << logLines.join('\n').toStdString();
    EXPECT_EQ(logLines.last(), kAttiva + "Manifestazione Attivata");
    EXPECT_TRUE(ui->messageBoxes().isEmpty());
    EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(' ').toStdString();
}

// What keeps a fair from coming back is known without touching anything, naming the company.
TEST_F(RiattivazioneTest, TheChecksBeforeAnActivationNameTheCompanyAndTheMissingPath) {
    PreparaRitorno();
    EXPECT_EQ(Modulo_Conf::ImpedimentiAttivazione(QString::number(estate)), QStringList());
    // Losing just the database is no obstacle, as that company would start the fair empty; losing
    // the folder, below, is one.
    QFile::remove(Archivio("02", estate));
    EXPECT_EQ(Modulo_Conf::ImpedimentiAttivazione(QString::number(estate)), QStringList());
    QDir(QFileInfo(Archivio("02", estate)).absolutePath()).removeRecursively();
    const QStringList motivi = Modulo_Conf::ImpedimentiAttivazione(QString::number(estate));
    ASSERT_EQ(motivi.size(), 1);
    EXPECT_TRUE(motivi.first().startsWith("Archivio mancante: ")) << motivi.first().toStdString();
    EXPECT_TRUE(motivi.first().endsWith("(Azienda 02)")) << motivi.first().toStdString();
    EXPECT_TRUE(motivi.first().contains(QDir::toNativeSeparators(QFileInfo(Archivio("02", estate)).absolutePath())));
    // An unknown fair is reported as a single reason instead of an empty list, which would read as
    // free to go.
    EXPECT_EQ(Modulo_Conf::ImpedimentiAttivazione("99").size(), 1);
    AttesoInvariato();
}

TEST_F(RiattivazioneTest, UnknownFairFails) {
    EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata("99"), "ERRORE_ATTIVAZIONE");
    EXPECT_TRUE(logLines.last().startsWith(kAttiva + "ERRORE 3265:")) << logLines.last().toStdString();
}

// The typed forms: the fair by its number, the answer as a value named like the text.
TEST_F(RiattivazioneTest, TypedFormsAnswerAsTheTextForms) {
    using Modulo_Conf::Esito;
    EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(99), Esito::ERRORE_ATTIVAZIONE);
    EXPECT_TRUE(logLines.last().startsWith(kAttiva + "ERRORE 3265:")) << logLines.last().toStdString();

    Popola("01", "E1");
    const QString prima = Firma(Vivo("01"));
    {
        // A second open handle is enough to block the archiving, and the check names the same path
        // in advance. It has to be closed before the next attempt, which is expected to succeed.
        dao::Database altro = dao::Database::open(Vivo("01"));
        EXPECT_EQ(Modulo_Conf::DatabaseInUsoStoricizzazione(estate, Modulo_Conf::ModalitaStoria::NUOVAFIERA),
                  QStringList{Vivo("01")});
        EXPECT_EQ(
            Modulo_Conf::StoricizzaManifestazioneAttiva(estate, Modulo_Conf::ModalitaStoria::NUOVAFIERA),
            Esito::ERRORE_STORIA);
        altro.close();
    }
    EXPECT_EQ(Modulo_Conf::StoricizzaManifestazioneAttiva(estate, Modulo_Conf::ModalitaStoria::NUOVAFIERA),
              Esito::OK);
    EXPECT_NE(Firma(Vivo("01")), prima);  // emptied for the new fair
    EXPECT_TRUE(Modulo_Conf::DatabaseInUsoAttivazione(estate).isEmpty());
    EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(estate), Esito::OK);
    EXPECT_EQ(Firma(Vivo("01")), prima);

    for (auto [esito, testo] : {std::pair{Esito::OK, "OK"}, std::pair{Esito::ERRORE_STORIA, "ERRORE_STORIA"},
                                std::pair{Esito::ERRORE_ATTIVAZIONE, "ERRORE_ATTIVAZIONE"}})
        EXPECT_EQ(Modulo_Conf::Testo(esito), QString::fromLatin1(testo));
}

TEST_F(RiattivazioneTest, RefusesWhileADatabaseItReplacesIsOpenElsewhere) {
    PreparaRitorno();
    // One company database and the shared terminal stand for the two kinds of file the activation
    // replaces.
    for (const QString& aperto : {Vivo("02"), Terminale()}) {
        SCOPED_TRACE(aperto.toStdString());
        dao::Database altro = dao::Database::open(aperto);
        EXPECT_EQ(Modulo_Conf::DatabaseInUsoAttivazione(QString::number(estate)), QStringList{aperto});
        EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate)),
                  "ERRORE_ATTIVAZIONE");
        altro.close();
        AttesoInvariato();
        EXPECT_TRUE(logLines.last().startsWith(kAttiva + "ERRORE 3045:Database in uso: "));
    }
    // An empty list after both refusals also shows that the activation itself kept no database
    // open.
    EXPECT_TRUE(Modulo_Conf::DatabaseInUsoAttivazione(QString::number(estate)).isEmpty());
}

// Every database the re-activation puts in place, and the kept copy a failed way back left, which
// a later run sets aside, takes its name through the whole-file mover: synced before the name, the
// folder after.
TEST_F(RiattivazioneTest, EveryDatabaseTakesItsNameWholeOnTheDisk) {
    PreparaRitorno();
    int mosse = 0;
    // The same failed way back as in AFailedWayBackKeepsTheOldDatabaseUnderItsSecondName, used
    // here to leave a .prec of 01 for the next run to set aside.
    Modulo_Conf::ImpostaGuastoPerTest([&](const QString& op, const QString& p) {
        if (op != "SPOSTA") return false;
        ++mosse;
        return QDir::cleanPath(p) == QDir::cleanPath(Vivo("02")) || mosse > 2;
    });
    EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate)), "ERRORE_ATTIVAZIONE");
    Modulo_Conf::ImpostaGuastoPerTest({});
    QStringList nomi;
    // The recording hook is put in after the failed run, so the names come from the second one
    // alone. It writes to a local list and is taken out before that list goes away.
    platform::SetWholeFileHookForTest([&](const QString& target) { nomi << QFileInfo(target).absoluteFilePath(); });
    EXPECT_EQ(Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate)), "OK");
    platform::SetWholeFileHookForTest({});
    for (const QString& db : {Vivo("01"), Vivo("02"), Terminale()})
        EXPECT_TRUE(nomi.contains(QFileInfo(db).absoluteFilePath())) << db.toStdString();
    const QStringList parcheggiati = QFileInfo(Vivo("01")).dir().entryList({"kalmir.mdb.prec-*"});
    ASSERT_EQ(parcheggiati.size(), 1);
    EXPECT_TRUE(nomi.contains(QFileInfo(Vivo("01")).dir().absoluteFilePath(parcheggiati.first())))
        << nomi.join(", ").toStdString();
}

// ---------------------------------------------------------------- SpostaFile

TEST_F(ArchivioTest, MoveReplacesInOneStepAndNeverLosesTheDestination) {
    // Different rows in the two companies let the signature tell which file ended up under which
    // name.
    Popola("01", "E1");
    Popola("02", "E2");
    const QString uno = Firma(Vivo("01")), due = Firma(Vivo("02"));
    const QString origine = platform::Paths::toHost(Dati("spostare.mdb"));
    const QString destinazione = platform::Paths::toHost(Dati("destinazione.mdb"));
    struct Caso {
        const char* cosa;
        bool destinazioneEsiste;
        bool origineEsiste;
        std::function<void()> prepara;  // before the move, with both files in place
        bool sposta;
    };
    // Lives outside the table because one case opens it in prepara and the loop closes it after
    // the move.
    std::unique_ptr<dao::Database> altro;
    // A hook on SPOSTA makes the rename fail outright, while one on ALTRODISCO makes it count as
    // crossing disks and sends the move down the copying way, which may still succeed.
    const std::vector<Caso> casi = {
        {"onto an existing destination", true, true, [] {}, true},
        {"onto a missing destination", false, true, [] {}, true},
        {"from a missing origin", true, false, [] {}, false},
        {"onto a database open elsewhere", true, true,
         [&] { altro = std::make_unique<dao::Database>(dao::Database::open(destinazione)); }, false},
        {"a failed rename", true, true, [&] { GuastoSu("SPOSTA", destinazione); }, false},
        // Across two disks the rename gives way to a copy; the origin goes only once it is there.
        {"across two disks", true, true, [&] { GuastoSu("ALTRODISCO", destinazione); }, true},
        {"across two disks onto a missing destination", false, true,
         [&] { GuastoSu("ALTRODISCO", destinazione); }, true},
        {"across two disks, the copy failing", true, true,
         [&] {
             // GuastoSu covers one operation and replaces the hook set before, so failing both the
             // rename and the copy takes a hook of its own.
             Modulo_Conf::ImpostaGuastoPerTest([=](const QString& op, const QString& p) {
                 return (op == "ALTRODISCO" || op == "COPIA") && QDir::cleanPath(p) == QDir::cleanPath(destinazione);
             });
         },
         false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.cosa);
        QFile::remove(origine);
        QFile::remove(destinazione);
        if (caso.origineEsiste) dao::Database::copyFile(Vivo("01"), origine);
        if (caso.destinazioneEsiste) dao::Database::copyFile(Vivo("02"), destinazione);
        caso.prepara();
        const bool esito = Modulo_Conf::SpostaFile(Dati("spostare.mdb"), Dati("destinazione.mdb"));
        // The other handle is closed and the hook removed before the files are read, so the checks
        // themselves meet neither.
        if (altro) altro->close();
        altro.reset();
        Modulo_Conf::ImpostaGuastoPerTest({});
        EXPECT_EQ(esito, caso.sposta);
        if (caso.sposta) {
            EXPECT_FALSE(QFileInfo::exists(origine));
            EXPECT_EQ(Firma(destinazione), uno);
        } else {
            EXPECT_EQ(QFileInfo::exists(origine), caso.origineEsiste);
            if (caso.origineEsiste) {
                EXPECT_EQ(Firma(origine), uno);
            }
            // Each failing case starts with a destination in place, so its old rows must still be
            // there.
            EXPECT_EQ(Firma(destinazione), due);
            EXPECT_TRUE(logLines.last().startsWith(kAttiva + "ERRORE ")) << logLines.last().toStdString();
        }
    }
}

// A file that is not a database takes the other way across two disks: a copy beside the
// destination renamed over it.
TEST_F(ArchivioTest, AMoveOfAnyFileAcrossTwoDisksKeepsOneWholeCopy) {
    const QString origine = platform::Paths::toHost(Dati("nota.txt"));
    const QString destinazione = platform::Paths::toHost(Dati("arrivo.txt"));
    for (const bool copiaFallisce : {false, true}) {
        SCOPED_TRACE(copiaFallisce ? "copy failing" : "copy working");
        // Both files are written again each round, with the handle closed at the end of the pass
        // so that the text is flushed before the move.
        for (const auto& [file, testo] : {std::pair{origine, QByteArray("nuovo")}, {destinazione, "vecchio"}}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(testo);
        }
        auto altroDisco = std::make_shared<int>(1);
        Modulo_Conf::ImpostaGuastoPerTest([=](const QString& op, const QString& p) {
            // The counter starts at 1: the first rename onto the destination is reported as
            // crossing disks, which leaves 0, and the second, which puts the finished copy over
            // it, goes through.
            if (op == "ALTRODISCO" && QDir::cleanPath(p) == QDir::cleanPath(destinazione)) return (*altroDisco)-- > 0;
            // Any path will do here, as the copy goes to a name beside the destination that the
            // test does not know in advance.
            return copiaFallisce && op == "COPIA";
        });
        const bool esito = Modulo_Conf::SpostaFile(Dati("nota.txt"), Dati("arrivo.txt"));
        Modulo_Conf::ImpostaGuastoPerTest({});
        EXPECT_EQ(esito, !copiaFallisce);
        QFile arrivo(destinazione);
        ASSERT_TRUE(arrivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(arrivo.readAll(), copiaFallisce ? QByteArray("vecchio") : QByteArray("nuovo"));
        EXPECT_EQ(QFileInfo::exists(origine), copiaFallisce);
        EXPECT_EQ(QDir(QFileInfo(destinazione).absolutePath()).entryList({"arrivo.txt.*", "~orvel.arrivo.txt.*"}), QStringList());
    }
}

// ---------------------------------------------------------------- CompattaDatabase

TEST_F(ArchivioTest, CompactionReplacesTheFileOnlyWhenItCan) {
    // Working file of the compaction; it must be gone after every case, also when one was there
    // beforehand.
    const QString lavoro = QDir(platform::Paths::programDir()).filePath("data.tmp");
    struct Caso {
        const char* cosa;
        QString nome;  // as the caller passes it
        bool datoVecchio;
        bool aperto;
        bool riesce;
    };
    const Caso casi[] = {
        {"a closed database", Dati("Azienda01\\kalmir.mdb"), false, false, true},
        {"a name ending in a blank, with data.tmp left over", Dati("Azienda01\\kalmir.mdb "), true, false,
         true},
        {"a database open elsewhere", Dati("Azienda01\\kalmir.mdb"), false, true, false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.cosa);
        Reinstalla();
        // Deleting the rows with a serial above 5 takes 395 of the 400 price rows away, which
        // leaves unused space in the file. Without it a compaction might have nothing to shrink.
        Popola("01", "E1", 400);
        {
            dao::Database db = dao::Database::open(Vivo("01"));
            db.execute("DELETE FROM articoli_in_listino WHERE serial > 5");
            db.close();
        }
        const QString prima = Firma(Vivo("01"));
        const qint64 dimensione = QFileInfo(Vivo("01")).size();
        if (caso.datoVecchio) {
            QDir().mkpath(platform::Paths::programDir());
            QFile f(lavoro);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("resto di una volta precedente");
        }
        std::unique_ptr<dao::Database> altro;
        if (caso.aperto) altro = std::make_unique<dao::Database>(dao::Database::open(Vivo("01")));
        // The raw bytes are kept too, since a refused compaction must leave the file itself alone
        // and not just its rows.
        QByteArray byte;
        {
            QFile f(Vivo("01"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            byte = f.readAll();
        }
        EXPECT_EQ(Modulo_Conf::CompattaDatabase(caso.nome), caso.riesce);
        if (altro) altro->close();
        EXPECT_EQ(Firma(Vivo("01")), prima);
        if (caso.riesce) {
            EXPECT_LT(QFileInfo(Vivo("01")).size(), dimensione);
        } else {
            QFile f(Vivo("01"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), byte);
        }
        EXPECT_FALSE(QFileInfo::exists(lavoro));
        EXPECT_TRUE(ui->messageBoxes().isEmpty());
    }
}

}  // namespace
