// Backup of the databases into one archive and its restore, on real files and archives.

#include "BackupFixture.h"

#include "backup/ArchivioZip.h"
#include "backup/Modulo_GestDB.h"
#include "platform/WholeFile.h"
#include "backup/frmRipristino.h"
#include "support/CartellaSolaLettura.h"
#include "support/DiscoPienoFiglio.h"

#include <QListWidget>
#include <QPushButton>

#include <map>

using namespace zipfixture;

namespace {

const QString kCartella = QStringLiteral("c:\\salvataggi\\");

class SalvataggioDatabaseTest : public BackupTest {
protected:
    QString Archivio(const QString& nome) const { return platform::Paths::toHost(kCartella + nome); }
    // The archive's files, extracted aside.
    QString Estrai(const QString& nome) {
        const QString out = QDir(root()).filePath("estratto");
        QDir(out).removeRecursively();
        EXPECT_EQ(backup::ArchivioZip::Estrai(Archivio(nome), out, {}, {}), 0);
        return out;
    }
    bool Salva() { return Modulo_GestDB::Salvataggio(kCartella, nullptr); }
    bool Ripristina() { return Modulo_GestDB::Ripristino(kCartella, nullptr); }
};

TEST_F(SalvataggioDatabaseTest, TheArchiveIsNamedByTheMomentAndHoldsTheSharedDatabasesAndEachCompanyOnce) {
    EXPECT_EQ(Modulo_GestDB::NomeArchivio(QDateTime(QDate(2024, 3, 3), QTime(9, 5))), "03030905.zip");
    EXPECT_EQ(Modulo_GestDB::NomeArchivio(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), "31122359.zip");

    ASSERT_TRUE(Salva());
    EXPECT_EQ(boxTexts(), QStringList{"Salvataggio Terminato"});
    const QString out = Estrai("03030905.zip");
    EXPECT_EQ(TuttiIFile(out), (QStringList{"01.mdb", "02.mdb", "conf.mdb", "term.mdb"}));
    for (const QString& f : TuttiIFile(out)) EXPECT_NO_THROW(dao::Database::repair(QDir(out).filePath(f))) << f.toStdString();
    EXPECT_EQ(Segno(QDir(out).filePath("01.mdb")), "azienda 01");
    EXPECT_EQ(Segno(QDir(out).filePath("conf.mdb")), "prima");
    // Every table of a company is saved, not a reduced set.
    EXPECT_EQ(dao::Database::open(QDir(out).filePath("02.mdb")).tableNames(), dao::Database::open(Azienda("02")).tableNames());
    gApplicazione.Rilascia();
    EXPECT_EQ(testsupport::LeggiImpostazione("SalvaRipristinaPath"), kCartella);
}

TEST_F(SalvataggioDatabaseTest, ACompanyBeingWrittenIsSavedAsItsLastCommittedState) {
    dao::Database altro = dao::Database::open(Azienda("01"));
    altro.execute("INSERT INTO Segno (testo) VALUES ('committed')");
    altro.beginTrans();
    for (int i = 0; i < 500; ++i) altro.execute("INSERT INTO Segno (testo) VALUES (?)", {QString::number(i)});
    ASSERT_TRUE(Salva());
    altro.commitTrans();
    const QString out = Estrai("03030905.zip");
    const QString copia = QDir(out).filePath("01.mdb");
    EXPECT_NO_THROW(dao::Database::repair(copia));
    EXPECT_EQ(dao::Database::open(copia).scalar("SELECT COUNT(*) FROM Segno").toInt(), 2);
}

TEST_F(SalvataggioDatabaseTest, AFailedCopyWritesNoArchiveAndNeverSaysTheBackupEnded) {
    Modulo_Conf::ImpostaGuastoPerTest(
        [](const QString& op, const QString& p) { return op == "COPIA" && p.endsWith("02.mdb"); });
    EXPECT_FALSE(Salva());
    EXPECT_FALSE(QFileInfo::exists(Archivio("03030905.zip")));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Errore durante la copia del file ")) << boxTexts()[0].toStdString();
    EXPECT_FALSE(aperti.contains("DYNAZIPFORM1"));
}

TEST_F(SalvataggioDatabaseTest, AFailedZipAsksToRetryAndYesTriesAgainWithANewStamp) {
    // A folder that cannot be written: a file stands where the archive's folder should be.
    ScriviFile(platform::Paths::toHost("c:\\bloccato"), "x");
    ui->answer(platform::vbOK);   // the zip window's error box
    ui->answer(platform::vbYes);  // retry
    ui->answer(platform::vbOK);
    ui->answer(platform::vbNo);
    EXPECT_TRUE(Modulo_GestDB::Salvataggio("c:\\bloccato\\", nullptr));
    const QStringList testi = boxTexts();
    ASSERT_EQ(testi.size(), 4);
    EXPECT_EQ(testi[1], "Salvataggio Fallito!!! Vuoi riprovare ?");
    EXPECT_EQ(testi[3], "Salvataggio Fallito!!! Vuoi riprovare ?");
    EXPECT_EQ(aperti.count("DYNAZIPFORM1"), 2);
}

TEST_F(SalvataggioDatabaseTest, RestorePutsBackEveryDatabaseKeepsSafetyCopiesAndReloadsTheApplication) {
    ASSERT_TRUE(Salva());
    Segna(Azienda("01"), "dopo");
    Segna(Configurazione(), "dopo");
    dao::Database::open(Azienda("02")).execute("DROP TABLE Segno");
    ui->clear();
    ui->answer(platform::vbYes);  // the one archive
    ui->answer(platform::vbYes);  // the warning
    ASSERT_TRUE(Ripristina());
    EXPECT_EQ(boxTexts(), (QStringList{"Ripristinare il salvataggio del 03/03 Ore:09:05 ?",
                                       "ATTENZIONE !!!\rL'operazione di ripristino del salvataggio del 03/03 Ore:09:05 "
                                       "comportera' la perdita definitiva dei dati attualmente presenti sul Sistema. "
                                       "Continui ?",
                                       "Ripristino Terminato"}));
    EXPECT_EQ(Segno(Azienda("01")), "azienda 01");
    EXPECT_EQ(Segno(Azienda("02")), "azienda 02") << "a restored company keeps all its tables";
    EXPECT_EQ(Segno(Configurazione()), "prima");
    EXPECT_EQ(Segno(platform::Paths::toHost("c:\\kalmir\\orvelpro\\rirpistino01.mdb")), "dopo");
    EXPECT_EQ(Segno(platform::Paths::toHost("c:\\kalmir\\orvelpro\\rirpistinoconf.mdb")), "dopo");
    EXPECT_TRUE(gApplicazione.Esiste());
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::toHost("c:\\kalmir\\orvelpro\\rirpistino02.mdb")));
}

// The safety copies are taken before the archive is unpacked, one for every company of the active
// fair: a company the archive lacks gets one, and a restore whose archive cannot be unpacked has
// already taken them.
TEST_F(SalvataggioDatabaseTest, CopieDiSicurezzaPrimaDelloScompattamentoPerOgniAziendaDellaFiera) {
    const auto copia = [](const char* codice) {
        return platform::Paths::toHost(QStringLiteral("c:\\kalmir\\orvelpro\\rirpistino") + codice + ".mdb");
    };
    ASSERT_TRUE(Salva());
    const QString fatti = Estrai("03030905.zip");
    QFile::remove(QDir(fatti).filePath("02.mdb"));
    QFile::remove(Archivio("03030905.zip"));
    ASSERT_EQ(backup::ArchivioZip::Comprimi(Archivio("03030905.zip"), QDir(fatti).filePath("*"), {}, {}), 0);
    Segna(Azienda("01"), "vivo 01");
    Segna(Azienda("02"), "vivo 02");
    ui->clear();
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Ripristina());
    EXPECT_EQ(boxTexts().last(), "Ripristino eseguito in parte: il salvataggio non contiene questi database, rimasti "
                                 "come prima del ripristino: azienda 02");
    EXPECT_EQ(Segno(Azienda("01")), "azienda 01");
    EXPECT_EQ(Segno(copia("01")), "vivo 01");
    EXPECT_EQ(Segno(copia("02")), "vivo 02") << "a company of the fair that the archive lacks";
    EXPECT_EQ(Segno(Azienda("02")), "vivo 02");

    Segna(Azienda("01"), "ancora 01");
    // An archive whose directory reads, with the data of its first entry spoilt: offered, and its
    // extraction fails.
    QByteArray guasto = Leggi(Archivio("03030905.zip"));
    const auto le16 = [&](int at) { return int(quint8(guasto[at])) | int(quint8(guasto[at + 1])) << 8; };
    const int dati = 30 + le16(26) + le16(28);
    ASSERT_LT(dati + 10, guasto.size());
    guasto[dati + 10] = char(guasto[dati + 10] ^ 0x5A);
    ScriviFile(Archivio("03030905.zip"), guasto);
    ui->clear();
    ui->answer(platform::vbYes);  // the one archive
    ui->answer(platform::vbYes);  // the warning
    ui->answer(platform::vbOK);   // the zip window's error box
    ui->answer(platform::vbOK);   // nothing changed
    Ripristina();
    EXPECT_TRUE(boxTexts().contains("Ripristino non eseguito: nessun database e' stato modificato."))
        << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(Segno(copia("01")), "ancora 01");
    EXPECT_EQ(Segno(Azienda("01")), "ancora 01");
}

struct CasoRipristino {
    const char* nome;
    std::function<void(SalvataggioDatabaseTest*, const QString& cartellaEstratta)> guasta;  // spoils the archive's files
    std::function<void()> prima;  // runs just before the restore
    const char* inizioMessaggio;
};

TEST_F(SalvataggioDatabaseTest, ARestoreThatCannotFinishLeavesEveryLiveDatabaseAsItWas) {
    ASSERT_TRUE(Salva());
    const QString sorgente = Estrai("03030905.zip");
    std::unique_ptr<dao::Database> tenuto;
    const std::vector<CasoRipristino> casi = {
        {"corrupt entry", [](SalvataggioDatabaseTest*, const QString& c) { ScriviFile(QDir(c).filePath("02.mdb"), Casuale(8192, 4)); },
         {}, "Ripristino non eseguito: questi file del salvataggio sono danneggiati: 02.mdb"},
        {"held by another program", {},
         [&] {
             tenuto = std::make_unique<dao::Database>(dao::Database::open(Azienda("02")));
             tenuto->beginTrans();
             tenuto->execute("UPDATE Segno SET testo = testo");
         },
         "Ripristino non eseguito: questi database sono in uso da un altro programma: azienda 02. "},
        {"second replacement fails", {},
         [] {
             auto volte = std::make_shared<int>(0);
             Modulo_Conf::ImpostaGuastoPerTest([volte](const QString& op, const QString&) {
                 return op == "SPOSTA" && ++*volte == 2;
             });
         },
         "Ripristino non eseguito: "},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString fatti = QDir(root()).filePath("fatti");
        QDir(fatti).removeRecursively();
        QDir().mkpath(fatti);
        for (const QString& f : TuttiIFile(sorgente)) QFile::copy(QDir(sorgente).filePath(f), QDir(fatti).filePath(f));
        if (c.guasta) c.guasta(this, fatti);
        QFile::remove(Archivio("03030905.zip"));
        ASSERT_EQ(backup::ArchivioZip::Comprimi(Archivio("03030905.zip"), QDir(fatti).filePath("*"), {}, {}), 0);
        Segna(Azienda("01"), "vivo 01");
        Segna(Azienda("02"), "vivo 02");
        Segna(Configurazione(), "vivo conf");
        if (c.prima) c.prima();
        ui->clear();
        ui->answer(platform::vbYes);
        ui->answer(platform::vbYes);
        Ripristina();
        Modulo_Conf::ImpostaGuastoPerTest({});
        if (tenuto) {
            tenuto->rollback();
            tenuto->close();
            tenuto.reset();
        }
        const QStringList testi = boxTexts();
        ASSERT_EQ(testi.size(), 3);
        EXPECT_TRUE(testi[2].startsWith(QString::fromLatin1(c.inizioMessaggio))) << testi[2].toStdString();
        EXPECT_FALSE(testi.contains("Ripristino Terminato"));
        EXPECT_EQ(Segno(Azienda("01")), "vivo 01");
        EXPECT_EQ(Segno(Azienda("02")), "vivo 02");
        EXPECT_EQ(Segno(Configurazione()), "vivo conf");
        for (const QString& f : TuttiIFile(QFileInfo(Azienda("01")).absolutePath()))
            EXPECT_FALSE(f.endsWith(".tmp")) << f.toStdString();
    }
}

TEST_F(SalvataggioDatabaseTest, OnlyTheDatabasesABackupWritesAreRestoredOthersAreNamed) {
    ASSERT_TRUE(Salva());
    const QString fatti = Estrai("03030905.zip");
    QFile::copy(QDir(fatti).filePath("01.mdb"), QDir(fatti).filePath("1.mdb"));
    QFile::copy(QDir(fatti).filePath("01.mdb"), QDir(fatti).filePath("altro.mdb"));
    QFile::rename(QDir(fatti).filePath("02.mdb"), QDir(fatti).filePath("02.MDB"));
    QFile::remove(Archivio("03030905.zip"));
    ASSERT_EQ(backup::ArchivioZip::Comprimi(Archivio("03030905.zip"), QDir(fatti).filePath("*"), {}, {}), 0);
    Segna(Azienda("02"), "vivo 02");
    ui->clear();
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Ripristina());
    EXPECT_TRUE(boxTexts().contains("Questi file del salvataggio non sono stati ripristinati: 1.mdb, altro.mdb"))
        << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(boxTexts().last(), "Ripristino Terminato");
    EXPECT_EQ(Segno(Azienda("02")), "azienda 02");
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\Azienda1")));
}

TEST_F(SalvataggioDatabaseTest, TheRestoreListTakesOnlyBackupArchivesAndTheChooserAnswersTheChosenOne) {
    QDir().mkpath(QFileInfo(Archivio("x")).absolutePath());
    for (const char* n : {"03030905.zip", "manif4.zip", "backup.zip", "1203110.zip"})
        ScriviArchivio(Archivio(n), {{"conf.mdb", "x"}});
    EXPECT_EQ(Modulo_GestDB::ArchiviSalvataggio(kCartella), QStringList{"03030905.zip"});
    ScriviArchivio(Archivio("15071730.zip"), {{"conf.mdb", "x"}});
    QStringList attesi{"03030905.zip", "15071730.zip"};
    QStringList trovati = Modulo_GestDB::ArchiviSalvataggio(kCartella);
    trovati.sort();
    EXPECT_EQ(trovati, attesi);
    // What a backup killed before its end left under an archive's name is not offered: an empty
    // file, an archive cut before its directory, bytes that are no archive.
    ScriviFile(Archivio("16071730.zip"), "");
    ScriviFile(Archivio("17071730.zip"), Leggi(Archivio("15071730.zip")).left(40));
    ScriviFile(Archivio("18071730.zip"), "x");
    trovati = Modulo_GestDB::ArchiviSalvataggio(kCartella);
    trovati.sort();
    EXPECT_EQ(trovati, attesi);
    for (const char* n : {"16071730.zip", "17071730.zip", "18071730.zip"}) QFile::remove(Archivio(n));
    // A label naming no folder, without its closing backslash, is the start of the names.
    ScriviArchivio(platform::Paths::toHost("c:\\Copia03030905.zip"), {{"conf.mdb", "x"}});
    EXPECT_EQ(Modulo_GestDB::ArchiviSalvataggio("c:\\Copia"), QStringList{"03030905.zip"});

    EXPECT_EQ(Modulo_GestDB::DescrizioneArchivio("15071730.zip"), "15/07 Ore:17:30");
    EXPECT_EQ(Modulo_GestDB::ArchivioDaDescrizione("15/07 Ore:17:30"), "15071730.zip");

    // Two archives: the chooser, whose Conferma waits for a choice; Chiudi ends without a word.
    scelta = [](QDialog& d) {
        auto& f = dynamic_cast<frmRipristino&>(d);
        EXPECT_EQ(f.windowTitle(), "Scelta Salvataggio");
        EXPECT_EQ(f.List1->count(), 2);
        EXPECT_FALSE(f.cmdConferma->isEnabled());
        f.cmdAnnulla->click();
    };
    ui->clear();
    EXPECT_FALSE(Ripristina());
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(aperti, QStringList{"frmRipristino"});

    frmRipristino f;
    f.List1->addItems({"03/03 Ore:09:05", "15/07 Ore:17:30"});
    f.List1->setCurrentRow(1);
    EXPECT_TRUE(f.cmdConferma->isEnabled());
    f.cmdConferma->click();
    EXPECT_EQ(f.NomeFile, "15071730.zip");
}

// The archive goes inside the folder the label names, however it is written, and the restore
// takes it from there.
TEST_F(SalvataggioDatabaseTest, TheArchiveLandsInsideTheChosenFolderAndTheRestoreFindsItThere) {
    const QString usb = QDir(root()).filePath("media/usb");  // outside the drives: a host path
    ASSERT_TRUE(QDir().mkpath(usb));
    ASSERT_TRUE(QDir().mkpath(platform::Paths::toHost("c:\\Salvataggi")));
    struct Caso {
        QString etichetta;
        QString cartella;  // host folder that must hold the archive
    };
    const std::vector<Caso> casi = {
        {usb + "/", usb},
        {usb + "\\", usb},  // what earlier versions stored for a host folder
        {usb, usb},
        {"  " + usb + "/  ", usb},
        {"C:\\Salvataggi\\", platform::Paths::toHost("c:\\salvataggi")},
        {"c:\\SALVATAGGI", platform::Paths::toHost("c:\\salvataggi")},
        {"c:\\nuova\\cartella\\", platform::Paths::toHost("c:\\nuova\\cartella")},
        {"c:/avanti/", platform::Paths::toHost("c:\\avanti")},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.etichetta.toStdString());
        const QString padre = QFileInfo(c.cartella).absolutePath();
        const QStringList prima = QDir(padre).entryList(QDir::Files);
        ui->clear();
        ASSERT_TRUE(Modulo_GestDB::Salvataggio(c.etichetta, nullptr));
        EXPECT_EQ(boxTexts(), QStringList{"Salvataggio Terminato"});
        EXPECT_EQ(QDir(c.cartella).entryList(QDir::Files), QStringList{"03030905.zip"});
        EXPECT_EQ(QDir(padre).entryList(QDir::Files), prima) << "nothing beside the folder";
        const QString out = QDir(root()).filePath("estratto");
        QDir(out).removeRecursively();
        ASSERT_EQ(backup::ArchivioZip::Estrai(QDir(c.cartella).filePath("03030905.zip"), out, {}, {}), 0);
        EXPECT_EQ(TuttiIFile(out), (QStringList{"01.mdb", "02.mdb", "conf.mdb", "term.mdb"}));

        EXPECT_EQ(Modulo_GestDB::ArchiviSalvataggio(c.etichetta), QStringList{"03030905.zip"});
        Segna(Azienda("01"), "dopo");
        ui->clear();
        ui->answer(platform::vbYes);  // the one archive
        ui->answer(platform::vbYes);  // the warning
        ASSERT_TRUE(Modulo_GestDB::Ripristino(c.etichetta, nullptr));
        EXPECT_EQ(boxTexts().value(0), "Ripristinare il salvataggio del 03/03 Ore:09:05 ?");
        EXPECT_EQ(boxTexts().last(), "Ripristino Terminato");
        EXPECT_EQ(Segno(Azienda("01")), "azienda 01");
        QFile::remove(QDir(c.cartella).filePath("03030905.zip"));
    }
}

// A folder that cannot be written: the zip window's box and the question, never the end.
TEST_F(SalvataggioDatabaseTest, AFolderThatCannotBeWrittenGivesABoxNeverTheEnd) {
    ScriviFile(QDir(root()).filePath("media/file"), "x");  // a file where the folder should be
    const QString bloccato = QDir(root()).filePath("media/file");
    for (const QString& etichetta : {bloccato + "/", bloccato + "\\", QStringLiteral("/proc/self/")}) {
        SCOPED_TRACE(etichetta.toStdString());
        ui->clear();
        ui->answer(platform::vbOK);  // the zip window's error box
        ui->answer(platform::vbNo);  // no retry
        Modulo_GestDB::Salvataggio(etichetta, nullptr);
        const QStringList testi = boxTexts();
        ASSERT_EQ(testi.size(), 2) << testi.join(" | ").toStdString();
        EXPECT_EQ(testi[0], "Archivio non scritto: la cartella non si puo' scrivere.");
        EXPECT_EQ(testi[1], "Salvataggio Fallito!!! Vuoi riprovare ?");
        EXPECT_EQ(QDir(QDir(root()).filePath("media")).entryList(QDir::Files), QStringList{"file"});
    }
}

TEST_F(SalvataggioDatabaseTest, NoArchiveInTheFolderSaysSo) {
    EXPECT_FALSE(Ripristina());
    EXPECT_EQ(boxTexts(), QStringList{"Nessun Salvataggio Trovato !!!"});
}

TEST_F(SalvataggioDatabaseTest, WorkFolderEmptyingDeletesOnlyItsFiles) {
    const QString lavoro = platform::Paths::toHost("c:\\salva");
    ScriviFile(QDir(lavoro).filePath("vecchio.mdb"), "x");
    ScriviFile(QDir(lavoro).filePath("sotto/tenuto.txt"), "y");
    ScriviFile(QDir(root()).filePath("fuori.txt"), "z");
    QFile::link(QDir(root()).filePath("fuori.txt"), QDir(lavoro).filePath("collegamento"));
    EXPECT_TRUE(Modulo_GestDB::SvuotaCartella(lavoro));
    EXPECT_EQ(TuttiIFile(lavoro), QStringList{"sotto/tenuto.txt"});
    EXPECT_EQ(Leggi(QDir(root()).filePath("fuori.txt")), "z");
}

}  // namespace

namespace {

// A box a user reads: no folder of this machine and none of the engine's English in it.
void NessunPercorsoNeInglese(const QStringList& testi) {
    for (const QString& t : testi) {
        EXPECT_FALSE(t.contains('/') || t.contains('\\')) << t.toStdString();
        for (const char* inglese : {"Could not", "error:", "ZIP", "File not", "Bad CRC", "Disk full", "database to"})
            EXPECT_FALSE(t.contains(QLatin1String(inglese), Qt::CaseInsensitive)) << t.toStdString();
    }
}

QByteArray DatabaseConUnaTabella(const QString& cartella) {
    const QString p = QDir(cartella).filePath("estraneo.sqlite");
    {
        dao::Database d = dao::Database::create(p);
        d.execute("SELECT 1 AS a INTO x");
    }
    return Leggi(p);
}

}  // namespace

// A database of the archive that is not the one it would replace (any SQLite file, another kind
// of the system's databases) refuses the whole restore, named, before anything is replaced.
TEST_F(SalvataggioDatabaseTest, ADatabaseOfTheArchiveThatIsNotWhatItReplacesRefusesTheRestore) {
    ASSERT_TRUE(Salva());
    const QString sorgente = Estrai("03030905.zip");
    const QByteArray estraneo = DatabaseConUnaTabella(root());
    const QByteArray azienda = Leggi(QDir(sorgente).filePath("01.mdb"));
    struct Caso {
        const char* nome;
        const char* voce;
        QByteArray dati;
        const char* nominato;
    };
    const Caso casi[] = {
        {"a company that is one table x", "01.mdb", estraneo, "01.mdb (azienda 01)"},
        {"a configuration that is a company", "conf.mdb", azienda, "conf.mdb (configurazione)"},
        {"terminals that are one table x", "term.mdb", estraneo, "term.mdb (terminali)"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        std::vector<Voce> voci;
        for (const QString& f : TuttiIFile(sorgente))
            voci.push_back({f, f == QLatin1String(c.voce) ? c.dati : Leggi(QDir(sorgente).filePath(f))});
        ScriviArchivio(Archivio("03030905.zip"), voci);
        Segna(Azienda("01"), "vivo 01");
        Segna(Configurazione(), "vivo conf");
        ui->clear();
        ui->answer(platform::vbYes);
        ui->answer(platform::vbYes);
        Ripristina();
        EXPECT_EQ(boxTexts().last(),
                  QStringLiteral("Ripristino non eseguito: questi file del salvataggio non sono i database che "
                                 "sostituirebbero: %1. Nessun database e' stato modificato.")
                      .arg(c.nominato));
        EXPECT_EQ(Segno(Azienda("01")), "vivo 01");
        EXPECT_EQ(Segno(Configurazione()), "vivo conf");
        NessunPercorsoNeInglese(boxTexts().mid(2));
    }
}

// Only what the restore uses comes out of the archive: a folder entry named like a database, a
// database in a folder of the archive, another file; what the installation has and the archive
// lacks is named, and the restore is then not told as ended.
TEST_F(SalvataggioDatabaseTest, OnlyTheEntriesUsedComeOutAndWhatTheArchiveLacksIsNamed) {
    ASSERT_TRUE(Salva());
    const QString sorgente = Estrai("03030905.zip");
    ui->clear();
    const auto file = [&](const char* n) { return Leggi(QDir(sorgente).filePath(n)); };
    const QString salva = platform::Paths::toHost("c:\\salva");
    struct Caso {
        const char* nome;
        std::vector<Voce> voci;
        QStringList dopo;        // the boxes after the two questions
        bool confRipristinata;
    };
    const std::vector<Caso> casi = {
        {"configuration only",
         {{"conf.mdb", file("conf.mdb")}},
         {"Ripristino eseguito in parte: il salvataggio non contiene questi database, rimasti come prima del "
          "ripristino: terminali, azienda 01, azienda 02"},
         true},
        {"a folder entry named 01.mdb, a company in a folder, another file",
         {{"conf.mdb", file("conf.mdb")},
          {"term.mdb", file("term.mdb")},
          {"01.mdb/", {}},
          {"sub/dir/03.mdb", file("01.mdb")},
          {"zz.bin", Casuale(300000, 7)},
          {"02.mdb", file("02.mdb")}},
         {"Questi file del salvataggio non sono stati ripristinati: 03.mdb, zz.bin",
          "Ripristino eseguito in parte: il salvataggio non contiene questi database, rimasti come prima del "
          "ripristino: azienda 01"},
         true},
        {"a company the configuration does not have",
         {{"01.mdb", file("01.mdb")}, {"02.mdb", file("02.mdb")}, {"03.mdb", file("01.mdb")}, {"conf.mdb", file("conf.mdb")},
          {"term.mdb", file("term.mdb")}},
         {"Questi file del salvataggio non sono stati ripristinati: 03.mdb", "Ripristino Terminato"},
         true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ScriviArchivio(Archivio("03030905.zip"), c.voci);
        Segna(Azienda("01"), "vivo 01");
        Segna(Configurazione(), "vivo conf");
        ui->clear();
        ui->answer(platform::vbYes);
        ui->answer(platform::vbYes);
        ASSERT_TRUE(Ripristina());
        EXPECT_EQ(boxTexts().mid(2).join(" | ").toStdString(), c.dopo.join(" | ").toStdString());
        EXPECT_EQ(Segno(Configurazione()), c.confRipristinata ? "prima" : "vivo conf");
        EXPECT_EQ(Segno(Azienda("01")),
                  std::any_of(c.voci.begin(), c.voci.end(), [](const Voce& v) { return v.nome == "01.mdb"; }) ? "azienda 01"
                                                                                                           : "vivo 01");
        EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\Azienda03")));
        for (const QString& f : TuttiIFile(salva))
            if (f != platform::FolderLock::fileName())  // the folder's lock, no extraction
                EXPECT_TRUE(Modulo_GestDB::VoceRipristinabile(f)) << "extracted but not restored: " << f.toStdString();
        NessunPercorsoNeInglese(boxTexts().mid(2));
    }
}

// A safety copy that cannot be written, or a database another program holds: the box says which
// database and why in words, and nothing is replaced.
TEST_F(SalvataggioDatabaseTest, AFailedSafetyCopyOrADatabaseInUseIsToldInWords) {
    ASSERT_TRUE(Salva());
    ui->clear();
    Segna(Azienda("01"), "vivo 01");
    Modulo_Conf::ImpostaGuastoPerTest(
        [](const QString& op, const QString& p) { return op == "COPIA" && p.endsWith("rirpistino01.mdb"); });
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    Ripristina();
    Modulo_Conf::ImpostaGuastoPerTest({});
    EXPECT_EQ(boxTexts().last(),
              "Ripristino non eseguito: la copia di sicurezza di azienda 01 non si e' potuta scrivere: la scrittura sul "
              "disco non e' riuscita. Nessun database e' stato modificato.");
    EXPECT_EQ(Segno(Azienda("01")), "vivo 01");
    NessunPercorsoNeInglese(boxTexts().mid(2));

    dao::Database tenuto = dao::Database::open(Azienda("02"));
    tenuto.beginTrans();
    tenuto.execute("UPDATE Segno SET testo = testo");
    ui->clear();
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    Ripristina();
    tenuto.rollback();
    tenuto.close();
    EXPECT_EQ(boxTexts().last(), "Ripristino non eseguito: questi database sono in uso da un altro programma: azienda 02. "
                                 "Nessun database e' stato modificato.");
    EXPECT_EQ(Segno(Azienda("01")), "vivo 01");
    NessunPercorsoNeInglese(boxTexts().mid(2));
}

// An archive whose bytes are damaged: no question to try again (the same archive would fail
// again), the box says nothing was changed.
TEST_F(SalvataggioDatabaseTest, ADamagedArchiveIsNotOfferedAgainAndSaysNothingChanged) {
    ASSERT_TRUE(Salva());
    ui->clear();
    QByteArray guasto = Leggi(Archivio("03030905.zip"));
    const auto le16 = [&](int at) { return int(quint8(guasto[at])) | int(quint8(guasto[at + 1])) << 8; };
    const int dati = 30 + le16(26) + le16(28);
    guasto[dati + 10] = char(guasto[dati + 10] ^ 0x5A);
    ScriviFile(Archivio("03030905.zip"), guasto);
    Segna(Azienda("01"), "vivo 01");
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    ui->answer(platform::vbOK);
    ui->answer(platform::vbOK);
    Ripristina();
    EXPECT_EQ(boxTexts().mid(2).join(" | ").toStdString(),
              "Archivio non estratto: l'archivio e' danneggiato. | Ripristino non eseguito: nessun database e' stato "
              "modificato.");
    EXPECT_EQ(Segno(Azienda("01")), "vivo 01");
}

// A disk that fills: the backup writes no archive and the restore changes no database; each box
// says the disk is full, and trying again is offered, since freeing space helps.
TEST_F(SalvataggioDatabaseTest, AFullDiskIsToldInWordsAndChangesNothing) {
    // Ballast the deflate cannot shrink, so the archive outgrows the largest database.
    const QString terminali = platform::Paths::toHost(testsupport::Dati("terminal.mdb"));
    for (const QString& p : {Azienda("01"), Azienda("02"), Configurazione(), terminali}) {
        dao::Database d = dao::Database::open(p);
        d.execute("SELECT randomblob(300000) AS b INTO Zavorra");
    }
    qint64 massimo = 0;
    for (const QString& p : {Azienda("01"), Azienda("02"), Configurazione(), terminali})
        massimo = std::max(massimo, QFileInfo(p).size());
    ui->answer(platform::vbOK);
    ui->answer(platform::vbNo);
    const QStringList salvataggio = testsupport::SuUnDiscoPieno(massimo + 16384, [this] { Salva(); }, *ui);
    EXPECT_EQ(salvataggio.join(" | ").toStdString(),
              "Archivio non scritto: il disco e' pieno. | Salvataggio Fallito!!! Vuoi riprovare ?");
    EXPECT_TRUE(Modulo_GestDB::ArchiviSalvataggio(kCartella).isEmpty());
    EXPECT_TRUE(QDir(platform::Paths::toHost(kCartella)).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A whole backup of the ballasted companies; then they lose their ballast and shrink, so their
    // safety copies fit and the archive's 01.mdb does not.
    ui->clear();
    ASSERT_TRUE(Salva());
    qint64 vivi = 0;
    for (const char* a : {"01", "02"}) {
        {
            dao::Database d = dao::Database::open(Azienda(a));
            d.execute("DROP TABLE Zavorra");
        }
        dao::Database::compact(Azienda(a), Azienda(a) + ".c");
        QFile::remove(Azienda(a));
        QFile::rename(Azienda(a) + ".c", Azienda(a));
        Segna(Azienda(a), QStringLiteral("vivo ") + a);
        vivi = std::max(vivi, QFileInfo(Azienda(a)).size());
    }
    ASSERT_LT(vivi + 16384, massimo);
    ui->clear();
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    ui->answer(platform::vbOK);
    ui->answer(platform::vbNo);
    const QStringList ripristino = testsupport::SuUnDiscoPieno(vivi + 16384, [this] { Ripristina(); }, *ui);
    EXPECT_EQ(ripristino.mid(2).join(" | ").toStdString(),
              "Archivio non estratto: il disco e' pieno. | Ripristino Fallito!!! Vuoi riprovare ?");
    EXPECT_EQ(Segno(Azienda("01")), "vivo 01");
    EXPECT_EQ(Segno(Azienda("02")), "vivo 02");
    EXPECT_EQ(Segno(Configurazione()), "prima");
}

namespace {

// The archive's entries as the backup wrote them, some replaced.
std::vector<Voce> VociCon(const QString& sorgente, const std::map<QString, QByteArray>& altre) {
    std::vector<Voce> voci;
    for (const QString& f : TuttiIFile(sorgente)) {
        const auto it = altre.find(f);
        voci.push_back({f, it != altre.end() ? it->second : Leggi(QDir(sorgente).filePath(f))});
    }
    for (const auto& [nome, dati] : altre)
        if (!QFileInfo::exists(QDir(sorgente).filePath(nome))) voci.push_back({nome, dati});
    return voci;
}

// A database file as an earlier version's backup wrote it: without the mark of its company.
QByteArray SenzaMarca(const QString& cartella, const QByteArray& db) {
    const QString p = QDir(cartella).filePath("senza-marca.mdb");
    QFile::remove(p);
    ScriviFile(p, db);
    {
        dao::Database d = dao::Database::open(p);
        d.execute("PRAGMA application_id = 0");
    }
    return Leggi(p);
}

}  // namespace

// A company's database is replaced only by that company's own: an archive whose 01.mdb is company
// 02's (or with the two swapped) is refused, named, before any database changes; an entry without
// the mark (an earlier version's archive) is checked as before, and an archive taken to a new
// machine restores whole.
TEST_F(SalvataggioDatabaseTest, ACompanyIsReplacedOnlyByItsOwnDatabase) {
    ASSERT_TRUE(Salva());
    const QString sorgente = Estrai("03030905.zip");
    const QByteArray uno = Leggi(QDir(sorgente).filePath("01.mdb"));
    const QByteArray due = Leggi(QDir(sorgente).filePath("02.mdb"));
    EXPECT_EQ(Modulo_GestDB::AziendaSegnata(QDir(sorgente).filePath("01.mdb")), "01");
    EXPECT_EQ(Modulo_GestDB::AziendaSegnata(QDir(sorgente).filePath("02.mdb")), "02");
    const QString salva = platform::Paths::toHost("c:\\salva");
    struct Caso {
        const char* nome;
        std::map<QString, QByteArray> voci;
        bool nuovaMacchina;
        const char* testo;  // the last box
        const char* uno;    // company 01's mark afterwards
        const char* due;
    };
    const std::vector<Caso> casi = {
        {"01.mdb is company 02's", {{"01.mdb", due}}, false,
         "Ripristino non eseguito: questi file del salvataggio sono i database di un'altra azienda: 01.mdb "
         "(azienda 02). Nessun database e' stato modificato.",
         "vivo 01", "vivo 02"},
        {"the two swapped", {{"01.mdb", due}, {"02.mdb", uno}}, false,
         "Ripristino non eseguito: questi file del salvataggio sono i database di un'altra azienda: 01.mdb "
         "(azienda 02), 02.mdb (azienda 01). Nessun database e' stato modificato.",
         "vivo 01", "vivo 02"},
        {"an earlier version's entries", {{"01.mdb", SenzaMarca(root(), uno)}, {"02.mdb", SenzaMarca(root(), due)}},
         false, "Ripristino Terminato", "azienda 01", "azienda 02"},
        {"taken to a new machine", {}, true, "Ripristino Terminato", "azienda 01", "azienda 02"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ScriviArchivio(Archivio("03030905.zip"), VociCon(sorgente, c.voci));
        if (c.nuovaMacchina) {
            // Another installation: the same companies, made anew, none of their data.
            if (gApplicazione.Esiste()) gApplicazione.Rilascia();
            gDbCondiviso.close();
            for (const char* a : {"01", "02"}) {
                QFile::remove(Azienda(a));
                testsupport::CreaDatabaseAzienda(a);
            }
        }
        Segna(Azienda("01"), "vivo 01");
        Segna(Azienda("02"), "vivo 02");
        Segna(Configurazione(), "vivo conf");
        ui->clear();
        ui->answer(platform::vbYes);
        ui->answer(platform::vbYes);
        ASSERT_TRUE(Ripristina());
        EXPECT_EQ(boxTexts().last(), QString::fromUtf8(c.testo));
        EXPECT_EQ(Segno(Azienda("01")), c.uno);
        EXPECT_EQ(Segno(Azienda("02")), c.due);
        EXPECT_EQ(Segno(Configurazione()), QString(c.uno) == "vivo 01" ? "vivo conf" : "prima");
        if (QString(c.uno) == "vivo 01") {
            // Refused: nothing of the extraction stays behind.
            EXPECT_EQ(TuttiIFile(salva), QStringList());
        }
        NessunPercorsoNeInglese(boxTexts().mid(2));
    }
}

// A restore uses only what it extracts, and what it refuses does not stay: a company the
// configuration lacks never comes out of the archive, a refused database goes before the box. A
// company database of the earliest form (the fifteen tables its backup saved) restores whole,
// with the other tables added empty; one lacking any of the fifteen is refused.
TEST_F(SalvataggioDatabaseTest, ARestoreLeavesNothingItDoesNotUseAndTakesTheEarliestFormOfACompany) {
    ASSERT_TRUE(Salva());
    const QString sorgente = Estrai("03030905.zip");
    const QString salva = platform::Paths::toHost("c:\\salva");
    // The earliest form: the fifteen tables copied with their rows into an empty database, and
    // the marker row that tells the content apart.
    const auto ridotta = [&](const QStringList& tabelle) {
        const QString p = QDir(root()).filePath("ridotta.mdb");
        QFile::remove(p);
        dao::Database d = dao::Database::create(p);
        for (const QString& t : tabelle)
            EXPECT_TRUE(ModuleMain::ImportaTabella(d, QDir(sorgente).filePath("01.mdb"), t)) << t.toStdString();
        d.close();
        Segna(p, "ridotta 01");
        return Leggi(p);
    };
    ASSERT_EQ(Modulo_GestDB::TabelleAzienda().size(), 15);
    QStringList quattordici = Modulo_GestDB::TabelleAzienda();
    quattordici.removeAll("Clienti");
    struct Caso {
        const char* nome;
        std::map<QString, QByteArray> voci;
        const char* testo;
        const char* uno;
    };
    const std::vector<Caso> casi = {
        {"a company that is one table x", {{"01.mdb", DatabaseConUnaTabella(root())}},
         "Ripristino non eseguito: questi file del salvataggio non sono i database che sostituirebbero: 01.mdb "
         "(azienda 01). Nessun database e' stato modificato.",
         "vivo 01"},
        {"the fifteen tables but Clienti", {{"01.mdb", ridotta(quattordici)}},
         "Ripristino non eseguito: questi file del salvataggio non sono i database che sostituirebbero: 01.mdb "
         "(azienda 01). Nessun database e' stato modificato.",
         "vivo 01"},
        {"the fifteen tables", {{"01.mdb", ridotta(Modulo_GestDB::TabelleAzienda())}}, "Ripristino Terminato",
         "ridotta 01"},
        {"a company the configuration lacks", {{"03.mdb", Leggi(QDir(sorgente).filePath("01.mdb"))}},
         "Ripristino Terminato", "azienda 01"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ScriviArchivio(Archivio("03030905.zip"), VociCon(sorgente, c.voci));
        Segna(Azienda("01"), "vivo 01");
        QStringList estratti;
        dopoZip = [&] { estratti = TuttiIFile(salva); };
        ui->clear();
        ui->answer(platform::vbYes);
        ui->answer(platform::vbYes);
        ASSERT_TRUE(Ripristina());
        dopoZip = {};
        EXPECT_EQ(boxTexts().last(), QString::fromUtf8(c.testo));
        EXPECT_EQ(Segno(Azienda("01")), c.uno);
        EXPECT_FALSE(estratti.contains("03.mdb")) << estratti.join(", ").toStdString();
        if (QString(c.uno) == "vivo 01") {
            EXPECT_EQ(TuttiIFile(salva), QStringList());
        }
        EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\Azienda03")));
    }
    // The company restored from its earliest form has every table of a company, its rows kept.
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    ScriviArchivio(Archivio("03030905.zip"), VociCon(sorgente, {{"01.mdb", ridotta(Modulo_GestDB::TabelleAzienda())}}));
    ui->clear();
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Ripristina());
    ASSERT_EQ(boxTexts().last(), "Ripristino Terminato");
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    dao::Database restaurata = dao::Database::open(Azienda("01"), dao::OpenOptions{true, false});
    dao::Database salvata = dao::Database::open(QDir(sorgente).filePath("01.mdb"), dao::OpenOptions{true, false});
    for (const schema::TableLayout& t : schema::Layout(schema::DbKind::Kalmir))
        EXPECT_TRUE(restaurata.hasTable(t.name)) << t.name.toStdString();
    for (const QString& t : Modulo_GestDB::TabelleAzienda())
        EXPECT_EQ(restaurata.scalar("SELECT COUNT(*) FROM " + t).toInt(), salvata.scalar("SELECT COUNT(*) FROM " + t).toInt())
            << t.toStdString();
}

// A folder whose only archive of a backup's name is damaged says so, in words, not that there is
// no backup.
TEST_F(SalvataggioDatabaseTest, ADamagedArchiveAloneInTheFolderIsSaidToBeThere) {
    ASSERT_TRUE(Salva());
    ScriviFile(Archivio("03030905.zip"), Leggi(Archivio("03030905.zip")).left(100));
    ui->clear();
    EXPECT_FALSE(Ripristina());
    EXPECT_EQ(boxTexts(), QStringList{"Nella cartella c'e' un salvataggio, ma e' danneggiato e non si puo' ripristinare: "
                                      "03030905.zip"});
    QFile::remove(Archivio("03030905.zip"));
    ui->clear();
    EXPECT_FALSE(Ripristina());
    EXPECT_EQ(boxTexts(), QStringList{"Nessun Salvataggio Trovato !!!"});
}

// A company whose folder takes no writes: the restore says so in one box in words (not that the
// database is in use), and the upgrade that reloading the program runs on it says once which
// table it could not change, not once per field.
TEST_F(SalvataggioDatabaseTest, AReadOnlyCompanyFolderIsToldOnceInWords) {
    ASSERT_TRUE(Salva());
    // A company database as an earlier version left it: its upgrade still has fields to change.
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    gDbCondiviso.close();
    QFile::remove(Azienda("01"));
    testsupport::CreaDatabaseAzienda("01");
    Segna(Azienda("01"), "vivo 01");
    {
        // In the rollback journal, as on a shared folder: a folder that takes no writes can still
        // be read.
        dao::Database d = dao::Database::open(Azienda("01"));
        d.execute("PRAGMA journal_mode=DELETE");
    }
    const QByteArray prima = Leggi(Azienda("01"));
    ui->clear();
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    {
        testsupport::CartellaSolaLettura sola(QFileInfo(Azienda("01")).absolutePath());
        ASSERT_TRUE(sola.montata()) << sola.motivo().toStdString();
        Ripristina();
        gApplicazione->Aziende();  // the program's next use loads it again
    }
    QStringList testi = boxTexts();
    testi.removeAll("Ripristinare il salvataggio del 03/03 Ore:09:05 ?");
    testi.removeAll("ATTENZIONE !!!\rL'operazione di ripristino del salvataggio del 03/03 Ore:09:05 comportera' la "
                    "perdita definitiva dei dati attualmente presenti sul Sistema. Continui ?");
    // The restore's first look at the fair loads the program, the refusal, then the next use.
    const QString tabella = "Tabella Clienti non aggiornabile: il database e' in sola lettura e resta com'era.";
    EXPECT_EQ(testi.join(" | ").toStdString(),
              QStringList({tabella,
                           "Ripristino non eseguito: i database non si sono potuti sostituire: la cartella non si puo' "
                           "scrivere. Ogni database e' com'era prima del ripristino.",
                           tabella})
                  .join(" | ")
                  .toStdString());
    EXPECT_EQ(Leggi(Azienda("01")), prima);
    EXPECT_EQ(Segno(Configurazione()), "prima");
}
