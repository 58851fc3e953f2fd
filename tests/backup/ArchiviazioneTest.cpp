// Archive of a closed fair's folders into "manif" + number + ".zip" and their restore.

#include "FieraChiusaFixture.h"

#include "backup/ArchivioZip.h"
#include "backup/AvanziSalvataggio.h"
#include "backup/Modulo_ArcManif.h"
#include "backup/frmRipristinoM.h"
#include "base/FileINI.h"
#include "base/Spazzata.h"
#include "model/Manifestazione.h"
#include "platform/WholeFile.h"

#include "platform/FileLock.h"
#include "support/DiscoPienoFiglio.h"
#include "support/Figlio.h"
#include "support/Sosta.h"

#include "backup/Modulo_GestDB.h"
#include "schema/ModuleMainSchema.h"

#include <QListWidget>
#include <QPushButton>

#include <csignal>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace zipfixture;

namespace {

// Two of the three fairs qualify. Texworld drops out because its archive date is filled, and the
// other two come back as number and name pairs. The list is compared as a whole, so a change of
// order fails it as surely as an extra fair.
TEST_F(ArchiviazioneTest, TheListOffersClosedFairsNotYetArchivedLatestFirst) {
    const int vecchia = testsupport::AggiungiFiera("Ideabiella", "20220101");
    const int archiviata = testsupport::AggiungiFiera("Texworld", "20220601");
    ImpostaDataArc(archiviata, "20230101");
    // A single space is the value a restore leaves in DataArc, so it must count as not archived
    // just like an empty one. A plain isEmpty test on the date would lose every restored fair from
    // this list.
    ImpostaDataArc(vecchia, " ");
    QList<std::pair<int, QString>> attese{{chiusa, "Pitti Filati"}, {vecchia, "Ideabiella"}};
    EXPECT_EQ(Modulo_ArcManif::FiereArchiviabili(), attese);
    // Three companies are configured, but the fair has databases only in 01 and 02. Later tests
    // lean on this: company 03 is a valid number without data of this fair.
    EXPECT_EQ(Modulo_ArcManif::CartelleAziende(), (QStringList{"Azienda01", "Azienda02", "Azienda03"}));
}

TEST_F(ArchiviazioneTest, ArchivingPacksEachCompanyDeletesTheFoldersAndTheRestoreBringsThemBack) {
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Archivia());
    EXPECT_EQ(boxTexts().last(), "Salvataggio Terminato");
    EXPECT_EQ(boxTexts().first(), "ATTENZIONE !!!\rL'operazione di Archiviazione comportera' la cancellazione dal Sistema "
                                  "dei dati della Manifestazione. Continui ?");
    // The archive is unpacked beside the program's folders to read its entries without the
    // restore. The company number moves from the folder into the name: company 02's kalmir.mdb
    // becomes Azienda02.mdb and its terminal.mdb becomes terminal02.mdb. Company 03 took no part
    // in the fair and gives no entry.
    const QString out = QDir(root()).filePath("estratto");
    ASSERT_EQ(backup::ArchivioZip::Estrai(Archivio(chiusa), out, {}, {}), 0);
    EXPECT_EQ(TuttiIFile(out), (QStringList{"Azienda01.mdb", "Azienda02.mdb", "terminal01.mdb", "terminal02.mdb"}));
    // The check is on the folder and not on the database in it, so deleting the two files and
    // leaving an empty folder would not be enough.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(FileFiera("01", "kalmir.mdb")).absolutePath()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(FileFiera("02", "kalmir.mdb")).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(Azienda("03")));
    EXPECT_EQ(DataArc(chiusa), "20240303");
    EXPECT_TRUE(Modulo_ArcManif::FiereArchiviabili().isEmpty());

    // The box texts are compared as a complete list below, so those of the archiving have to go
    // first.
    ui->clear();
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Ripristina());
    EXPECT_EQ(boxTexts(), (QStringList{"Ripristinare la manifestazione Pitti Filati ?", "Ripristino Terminato"}));
    // Each fair database carries a mark made of its company and file name, such as "02
    // terminal.mdb". Reading all four back shows that no file returned to the wrong company or
    // under the wrong kind, which a check for existence would miss.
    for (const char* a : {"01", "02"})
        for (const char* db : {"kalmir.mdb", "terminal.mdb"})
            EXPECT_EQ(Segno(FileFiera(a, db)), QStringLiteral("%1 %2").arg(a, db));
    EXPECT_EQ(DataArc(chiusa), " ");
}

// A folder outside the drives, with the closing backslash earlier versions stored, or with no
// closing separator: the archive goes inside it and the restore finds it there.
TEST_F(ArchiviazioneTest, AHostFolderHoldsTheFairArchive) {
    // This folder is a plain host path, with no drive letter to translate.
    const QString usb = QDir(root()).filePath("media/usb");
    ASSERT_TRUE(QDir().mkpath(usb));
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Modulo_ArcManif::Archivia(chiusa, usb + "\\", nullptr));
    EXPECT_EQ(boxTexts().last(), "Salvataggio Terminato");
    EXPECT_EQ(QDir(usb).entryList(QDir::Files), QStringList{QStringLiteral("manif%1.zip").arg(chiusa)});
    // On a Unix host a backslash is an ordinary character in a file name. Gluing the archive's
    // name to the path as it stands would create a file called "usb\manif" and so on inside media,
    // one level too high; this listing would catch it.
    EXPECT_EQ(QDir(QDir(root()).filePath("media")).entryList(QDir::Files), QStringList{});

    ui->clear();
    ui->answer(platform::vbYes);
    // The restore gets the same folder without its backslash, so both spellings have to lead to
    // the same archive.
    ASSERT_TRUE(Modulo_ArcManif::Ripristina(usb, nullptr));
    EXPECT_EQ(boxTexts(), (QStringList{"Ripristinare la manifestazione Pitti Filati ?", "Ripristino Terminato"}));
}

// A fair archive killed just before its archive takes its name, in a folder of its own: the next
// start takes the archive's temporary away, and nothing else of that folder or of the fair.
TEST_F(ArchiviazioneTest, TheTemporaryOfAKilledFairArchiveGoesAtTheNextStart) {
    const QString usb = QDir(root()).filePath("media/usb");
    ASSERT_TRUE(QDir().mkpath(usb));
    // This name begins like an archive and contains ".zip", so a clean-up that matched names
    // loosely would take it. It has to survive.
    ScriviFile(QDir(usb).filePath("manif.zip.giugno"), "del cliente");
    ui->answer(platform::vbYes);
    // The next check forks. The application object and the shared database are let go first,
    // because an SQLite connection must not be carried across a fork and the child has to open its
    // own.
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    gDbCondiviso.close();
    // The block runs in a child process, so neither the hook nor the kill touches the test itself.
    // SIGKILL leaves no chance for destructors to tidy up. If the hook never fired, the child
    // would leave with status 0 and the expected signal would not be seen.
    EXPECT_EXIT(
        {
            platform::SetWholeFileHookForTest([](const QString& target) {
                // The hook sees every file written whole, so it filters on the final name. Other
                // files the archiving writes this way go through, and the kill falls on the
                // archive alone.
                if (target.endsWith(".zip")) std::raise(SIGKILL);
            });
            Modulo_ArcManif::Archivia(chiusa, usb + "\\", nullptr);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Hidden files are listed too, so a temporary cannot escape the count through its name. The
    // lambda reads the folder afresh at each call, once before the clean-up and once after.
    const auto temporanei = [&] {
        QStringList t;
        for (const QString& n : QDir(usb).entryList(QDir::Files | QDir::Hidden))
            if (platform::IsWholeFileTemporary(n)) t << n;
        return t;
    };
    // Without this check the empty list expected later would also hold if the killed run had left
    // nothing to clean.
    ASSERT_EQ(temporanei().size(), 1);

    // The settings are loaded after the kill, so they include whatever the killed run stored. The
    // clean-up is given these and the sweep object, never the archive folder itself.
    FileINI impostazioni;
    impostazioni.Load();
    frame::Spazzata spazzata;
    Modulo_GestDB::RimuoviAvanzi(impostazioni, spazzata);
    EXPECT_EQ(temporanei(), QStringList{});
    EXPECT_EQ(QDir(usb).entryList(QDir::Files), QStringList{"manif.zip.giugno"});
    EXPECT_EQ(Segno(FileFiera("01", "kalmir.mdb")), "01 kalmir.mdb");
    EXPECT_TRUE(DataArc(chiusa).trimmed().isEmpty());
}

// Both failures come before any deletion, one while the data is copied and one when the finished
// archive is read back. The fair's databases and its empty date must therefore look untouched
// after either.
TEST_F(ArchiviazioneTest, AFailedCopyOrAnUnreadableArchiveDeletesNothing) {
    struct Caso {
        const char* nome;
        std::function<void()> guasto;
        const char* messaggio;
    };
    const std::vector<Caso> casi = {
        {"copy fails",
         [] {
             // Returning true makes the operation fail. Only company 02's terminal is refused, so
             // the other databases can be copied normally and a half-complete set must still not
             // lead to an archive that counts.
             Modulo_Conf::ImpostaGuastoPerTest(
                 [](const QString& op, const QString& p) { return op == "COPIA" && p.endsWith("terminal02.mdb"); });
         },
         "Errore durante la copia dei dati della Manifestazione: "},
        {"archive spoilt after writing",
         [this] {
             // The damage is done after the archive is written. For an archive of 9000 bytes it
             // changes bytes 3000 to 3063, and XOR with a value other than zero alters each of
             // them. The length stays the same, so only reading the content can reveal it.
             dopoZip = [this] {
                 QByteArray b = Leggi(Archivio(chiusa));
                 for (int i = b.size() / 3; i < b.size() / 3 + 64; ++i) b[i] = static_cast<char>(b[i] ^ 0x5A);
                 ScriviFile(Archivio(chiusa), b);
             };
         },
         "L'archivio scritto non e' leggibile: "},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        c.guasto();
        // The answers are used in the order of the boxes: yes to the question, OK to the error, no
        // to the offer to retry. A yes in the last place would start the archiving again.
        ui->answer(platform::vbYes);
        ui->answer(platform::vbOK);
        ui->answer(platform::vbNo);
        // Archivia returns true although the archiving failed, so its result does not tell
        // success. The boxes, the date and the folders do.
        EXPECT_TRUE(Archivia());
        // The failure hook is static and would otherwise act on the next case and on later tests.
        // dopoZip is cleared for the same reason, or the second case's damage would outlive it.
        Modulo_Conf::ImpostaGuastoPerTest({});
        dopoZip = nullptr;
        const QStringList testi = boxTexts();
        // This has to stop the test on a wrong count, since the lines below index the second and
        // third text.
        ASSERT_EQ(testi.size(), 3);
        EXPECT_TRUE(testi[1].startsWith(QString::fromLatin1(c.messaggio))) << testi[1].toStdString();
        EXPECT_EQ(testi[2], "Archiviazione Fallita!!! Vuoi riprovare ?");
        EXPECT_EQ(Segno(FileFiera("02", "terminal.mdb")), "02 terminal.mdb");
        EXPECT_EQ(Segno(FileFiera("01", "kalmir.mdb")), "01 kalmir.mdb");
        EXPECT_TRUE(DataArc(chiusa).trimmed().isEmpty());
    }
}

// The names probe the pattern from both sides. AZIENDA01 is accepted in spite of its capitals,
// aziendaX1 has a letter where a digit belongs, and azienda1 has one digit instead of two.
TEST_F(ArchiviazioneTest, OnlyCompanyEntriesWithTwoDigitsAndTheirTerminalAreRestored) {
    QDir().mkpath(platform::Paths::toHost(kDest));
    // The bytes are read before the folder is removed two lines below. With the folder gone,
    // whatever is found there afterwards can only have come out of the archive.
    const QByteArray db = Leggi(FileFiera("01", "kalmir.mdb"));
    const QByteArray term = Leggi(FileFiera("01", "terminal.mdb"));
    QDir(QFileInfo(FileFiera("01", "kalmir.mdb")).absolutePath()).removeRecursively();
    ScriviArchivio(Archivio(chiusa), {{"AZIENDA01.mdb", db}, {"terminal01.mdb", term}, {"aziendaX1.mdb", db},
                                      {"terminalX1.mdb", term}, {"azienda1.mdb", db}});
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Ripristina());
    // A restore of only some of the fair's companies still returns true. Company 02 has data of
    // this fair but no entry, so the closing box names it in place of the usual end.
    EXPECT_EQ(boxTexts().last(),
              "Ripristino eseguito in parte: l'archivio non contiene i dati della manifestazione di: azienda 02");
    EXPECT_EQ(Segno(FileFiera("01", "kalmir.mdb")), "01 kalmir.mdb");
    EXPECT_EQ(Segno(FileFiera("01", "terminal.mdb")), "01 terminal.mdb");
    // The lower-case spelling is tried as well, because on a case-sensitive host a folder made
    // from the entry's own spelling would be a different one.
    for (const char* n : {"AziendaX1", "Azienda1", "aziendax1"})
        EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\") + n)));

    // A company without its terminal database, or with a damaged one, restores nothing.
    const std::vector<std::pair<const char*, std::vector<Voce>>> guasti = {
        {"no terminal", {{"azienda02.mdb", db}}},
        {"damaged", {{"azienda02.mdb", Casuale(4096, 3)}, {"terminal02.mdb", term}}},
    };
    // The database on disk is marked "vivo" before each attempt, while the good bytes put in the
    // archive carry "01 kalmir.mdb". Any overwrite would therefore change the mark. The date is
    // filled for the same purpose, since a successful restore would blank it.
    for (const auto& [nome, voci] : guasti) {
        SCOPED_TRACE(nome);
        ImpostaDataArc(chiusa, "20240101");
        Segna(FileFiera("02", "kalmir.mdb"), "vivo");
        ScriviArchivio(Archivio(chiusa), voci);
        ui->clear();
        ui->answer(platform::vbYes);
        EXPECT_FALSE(Ripristina());
        EXPECT_TRUE(boxTexts().last().startsWith("Ripristino non eseguito: ")) << boxTexts().last().toStdString();
        EXPECT_EQ(Segno(FileFiera("02", "kalmir.mdb")), "vivo");
        EXPECT_EQ(DataArc(chiusa), "20240101");
    }
}

// Two archives are valid and three are not: manif999 belongs to no known fair, manifxy has no
// number, and the last is an empty file. Each must be left out without disturbing the others.
TEST_F(ArchiviazioneTest, SeveralArchivesAreChosenInTheChooserUnknownOnesAreNotOffered) {
    const int sette = testsupport::AggiungiFiera("Prato Expo", "20230301");
    QDir().mkpath(platform::Paths::toHost(kDest));
    const QByteArray db = Leggi(FileFiera("01", "kalmir.mdb"));
    const QByteArray term = Leggi(FileFiera("01", "terminal.mdb"));
    ScriviArchivio(Archivio(chiusa), {{"Azienda01.mdb", db}, {"terminal01.mdb", term}});
    // These are company 01's bytes under company 02's names. They pass because the test packs them
    // directly, without the archiving that marks each database with its company.
    ScriviArchivio(Archivio(sette), {{"Azienda02.mdb", db}, {"terminal02.mdb", term}});
    ScriviFile(platform::Paths::toHost(kDest + "manif999.zip"), "x");
    ScriviFile(platform::Paths::toHost(kDest + "manifxy.zip"), "x");
    // A fair whose archive is empty, as an archiving killed before its end left it: not offered.
    const int otto = testsupport::AggiungiFiera("Milano Unica", "20230901");
    ScriviFile(Archivio(otto), "");
    auto trovate = Modulo_ArcManif::FiereArchiviate(kDest);
    // Both lists are sorted by number, so the test does not depend on the order in which the
    // folder is read.
    std::sort(trovate.begin(), trovate.end());
    QList<std::pair<int, QString>> attese{{chiusa, "Pitti Filati"}, {sette, "Prato Expo"}};
    std::sort(attese.begin(), attese.end());
    EXPECT_EQ(trovate, attese);

    // The callback works the dialog while the restore waits for it. A disabled QPushButton ignores
    // click(), so the first click must neither close the dialog nor choose a file; selecting a row
    // is what enables the button.
    scelta = [&](QDialog& d) {
        auto& f = dynamic_cast<frmRipristinoM&>(d);
        EXPECT_EQ(f.windowTitle(), "Scelta Manifestazione");
        ASSERT_EQ(f.List1->count(), 2);
        EXPECT_FALSE(f.cmdConferma->isEnabled());
        f.cmdConferma->click();
        EXPECT_TRUE(f.isVisible() || f.result() == 0) << "no choice, no close";
        // The row is found by its text, as the order of the entries is not part of what is tested.
        for (int i = 0; i < f.List1->count(); ++i)
            if (f.List1->item(i)->text() == "Prato Expo") f.List1->setCurrentRow(i);
        EXPECT_TRUE(f.cmdConferma->isEnabled());
        f.cmdConferma->click();
        EXPECT_EQ(f.NomeFile, QStringLiteral("manif%1.zip").arg(sette));
    };
    ASSERT_TRUE(Ripristina());
    // With several archives the chooser takes the place of the question asked when there is just
    // one, so the end is the only box.
    EXPECT_EQ(boxTexts(), QStringList{"Ripristino Terminato"});
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::toHost(
        QStringLiteral("C:\\KALMIR\\ORVELPRO\\Azienda02\\Manif%1\\kalmir.mdb").arg(sette))));
    EXPECT_EQ(DataArc(sette), " ");

    // Only unknown archives: nothing to offer.
    QFile::remove(Archivio(chiusa));
    // The three archives that were never offered are still in the folder, so this differs from an
    // empty folder: files are found, but none can be used.
    QFile::remove(Archivio(sette));
    ui->clear();
    EXPECT_FALSE(Ripristina());
    EXPECT_EQ(boxTexts(), QStringList{"Nessuna Manifestazione Archiviata Trovata !!!"});
}

// What a fair restore cannot take is refused before anything changes, and what the archive lacks
// of the fair's companies is named instead of the end.
TEST_F(ArchiviazioneTest, TheFairRestoreTakesOnlyItsOwnDatabasesAndNamesWhatTheArchiveLacks) {
    QDir().mkpath(platform::Paths::toHost(kDest));
    const QByteArray k1 = Leggi(FileFiera("01", "kalmir.mdb"));
    const QByteArray t1 = Leggi(FileFiera("01", "terminal.mdb"));
    const QByteArray k2 = Leggi(FileFiera("02", "kalmir.mdb"));
    const QByteArray t2 = Leggi(FileFiera("02", "terminal.mdb"));
    // This is a well-formed database holding a single table x. It opens without error, so only a
    // look at its tables can tell that it is no company. It is closed before its bytes are read,
    // so that the file is complete.
    QByteArray estraneo;
    {
        const QString p = QDir(root()).filePath("x.sqlite");
        dao::Database d = dao::Database::create(p);
        d.execute("SELECT 1 AS a INTO x");
        d.close();
        estraneo = Leggi(p);
    }
    struct Caso {
        const char* nome;
        std::vector<Voce> voci;
        const char* testo;
        bool ripristinata;  // company 02's fair database is the archive's afterwards
    };
    // The first two cases show that one wrong file stops the whole restore: company 02's entries
    // are good in the first, yet its database stays "vivo". In the second, terminal02.mdb belongs
    // to the right company but is the wrong kind. A company that is merely absent does not stop
    // the others.
    const std::vector<Caso> casi = {
        {"a company that is one table x",
         {{"Azienda01.mdb", estraneo}, {"terminal01.mdb", t1}, {"Azienda02.mdb", k2}, {"terminal02.mdb", t2}},
         "Ripristino non eseguito: questi file dell'archivio non sono i database che sostituirebbero: Azienda01.mdb",
         false},
        {"terminals that are a company",
         {{"Azienda01.mdb", k1}, {"terminal01.mdb", t1}, {"Azienda02.mdb", k2}, {"terminal02.mdb", k2}},
         "Ripristino non eseguito: questi file dell'archivio non sono i database che sostituirebbero: terminal02.mdb",
         false},
        {"company 01 missing",
         {{"Azienda02.mdb", k2}, {"terminal02.mdb", t2}},
         "Ripristino eseguito in parte: l'archivio non contiene i dati della manifestazione di: azienda 01", true},
        {"entries in folders and another file",
         {{"Azienda01.mdb", k1}, {"terminal01.mdb", t1}, {"Azienda02.mdb", k2}, {"terminal02.mdb", t2},
          {"sub/Azienda03.mdb", k1}, {"sub/terminal03.mdb", t1}, {"zz.bin", Casuale(200000, 5)}},
         "Ripristino Terminato", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Date and marks are set again for each case, because a case that restores blanks the date
        // and replaces the marks.
        ImpostaDataArc(chiusa, "20240101");
        for (const char* a : {"01", "02"}) Segna(FileFiera(a, "kalmir.mdb"), "vivo");
        ScriviArchivio(Archivio(chiusa), c.voci);
        ui->clear();
        ui->answer(platform::vbYes);
        Ripristina();
        // Only the last box is compared here, so an earlier one naming entries left behind does
        // not matter to this test.
        EXPECT_EQ(boxTexts().last(), QString::fromUtf8(c.testo));
        EXPECT_EQ(Segno(FileFiera("02", "kalmir.mdb")), c.ripristinata ? "02 kalmir.mdb" : "vivo");
        EXPECT_EQ(DataArc(chiusa), c.ripristinata ? " " : "20240101");
        // Company 03 is configured, so its number alone would be acceptable. It is the folder in
        // front of the entry's name that keeps sub/Azienda03.mdb out.
        EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\Azienda03\\Manif" + QString::number(chiusa))));
        // (The engine's side files of the checks stay until the next run empties the folder; the
        // folder's lock file is no extraction.)
        for (const QString& f : TuttiIFile(platform::Paths::toHost("c:\\arc")))
            if (!f.endsWith("-wal") && !f.endsWith("-shm") && f != platform::FolderLock::fileName())
                EXPECT_TRUE(f.endsWith(".mdb") && !f.contains('/')) << "extracted but not restored: " << f.toStdString();
        // No box may show a path, neither of the host nor of the archive. An entry such as
        // sub/Azienda03.mdb would fail this if it were shown with its folder.
        for (const QString& t : boxTexts()) EXPECT_FALSE(t.contains('/') || t.contains('\\')) << t.toStdString();
    }
}

// The entries of the archive the archiving wrote, by name.
std::map<QString, QByteArray> VociArchiviate(const QString& archivio, const QString& cartella) {
    // The folder is emptied first, or files of an earlier extraction would be taken for entries of
    // this archive.
    QDir(cartella).removeRecursively();
    EXPECT_EQ(backup::ArchivioZip::Estrai(archivio, cartella, {}, {}), 0);
    std::map<QString, QByteArray> voci;
    for (const QString& f : TuttiIFile(cartella)) voci[f] = Leggi(QDir(cartella).filePath(f));
    return voci;
}

// A company's fair databases are replaced only by that company's own, as the archiving marked
// them; an archive without the marks (an earlier version's) is checked as before. What is refused
// does not stay in the work folder.
TEST_F(ArchiviazioneTest, AFairRestoreTakesACompanysDatabasesOnlyFromThatCompany) {
    // A real archiving comes first because it is what writes the company marks; the cases below
    // rearrange the entries it produced.
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Archivia());
    auto a = VociArchiviate(Archivio(chiusa), QDir(root()).filePath("estratto"));
    for (const char* n : {"Azienda01.mdb", "terminal01.mdb"})
        EXPECT_EQ(Modulo_GestDB::AziendaSegnata(QDir(root()).filePath(QStringLiteral("estratto/") + n)), "01") << n;
    for (const char* n : {"Azienda02.mdb", "terminal02.mdb"})
        EXPECT_EQ(Modulo_GestDB::AziendaSegnata(QDir(root()).filePath(QStringLiteral("estratto/") + n)), "02") << n;
    // Setting application_id back to 0, SQLite's default, gives a database without a company mark.
    // The inner block ends the connection before the bytes are read. The same path serves all four
    // files, so the previous one is removed first.
    const auto senzaMarca = [&](const QString& nome) {
        const QString p = QDir(root()).filePath("senza-marca.mdb");
        QFile::remove(p);
        ScriviFile(p, a[nome]);
        {
            dao::Database d = dao::Database::open(p);
            d.execute("PRAGMA application_id = 0");
        }
        return Leggi(p);
    };
    struct Caso {
        const char* nome;
        std::vector<Voce> voci;
        const char* testo;
        bool ripristinata;
    };
    // Each file is judged by the mark inside it, not by its name. In the first case Azienda01.mdb
    // contains company 02's data, so the box gives the entry's name followed by "(azienda 02)". In
    // the second all four files are of the right kind, and only the marks show the exchange.
    const std::vector<Caso> casi = {
        {"Azienda01.mdb is company 02's",
         {{"Azienda01.mdb", a["Azienda02.mdb"]}, {"terminal01.mdb", a["terminal01.mdb"]},
          {"Azienda02.mdb", a["Azienda02.mdb"]}, {"terminal02.mdb", a["terminal02.mdb"]}},
         "Ripristino non eseguito: questi file dell'archivio sono i database di un'altra azienda: Azienda01.mdb (azienda 02)",
         false},
        {"the two companies swapped",
         {{"Azienda01.mdb", a["Azienda02.mdb"]}, {"terminal01.mdb", a["terminal02.mdb"]},
          {"Azienda02.mdb", a["Azienda01.mdb"]}, {"terminal02.mdb", a["terminal01.mdb"]}},
         "Ripristino non eseguito: questi file dell'archivio sono i database di un'altra azienda: Azienda01.mdb (azienda "
         "02), terminal01.mdb (azienda 02), Azienda02.mdb (azienda 01), terminal02.mdb (azienda 01)",
         false},
        {"an earlier version's archive",
         {{"Azienda01.mdb", senzaMarca("Azienda01.mdb")}, {"terminal01.mdb", senzaMarca("terminal01.mdb")},
          {"Azienda02.mdb", senzaMarca("Azienda02.mdb")}, {"terminal02.mdb", senzaMarca("terminal02.mdb")}},
         "Ripristino Terminato", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ImpostaDataArc(chiusa, "20240303");
        // With the fair folders gone, a refused restore must not create them and an accepted one
        // has to build them from nothing.
        for (const char* az : {"01", "02"}) QDir(QFileInfo(FileFiera(az, "kalmir.mdb")).absolutePath()).removeRecursively();
        ScriviArchivio(Archivio(chiusa), c.voci);
        ui->clear();
        ui->answer(platform::vbYes);
        Ripristina();
        EXPECT_EQ(boxTexts().last(), QString::fromUtf8(c.testo));
        EXPECT_EQ(DataArc(chiusa), c.ripristinata ? " " : "20240303");
        for (const char* az : {"01", "02"}) {
            if (c.ripristinata) {
                EXPECT_EQ(Segno(FileFiera(az, "kalmir.mdb")), QStringLiteral("%1 kalmir.mdb").arg(az));
                EXPECT_EQ(Segno(FileFiera(az, "terminal.mdb")), QStringLiteral("%1 terminal.mdb").arg(az));
            } else {
                EXPECT_FALSE(QFileInfo::exists(FileFiera(az, "kalmir.mdb")));
                // The work folder must be completely empty after a refusal, as files of another
                // company left there could be picked up later.
                EXPECT_EQ(TuttiIFile(platform::Paths::toHost("c:\\arc")), QStringList());
            }
        }
    }
}

// The fair restore makes no company the configuration lacks and names every entry it leaves in
// the archive, which never comes out of it; a company database of the earliest form restores,
// the other tables added empty.
TEST_F(ArchiviazioneTest, TheFairRestoreMakesNoCompanyTheConfigurationLacksAndNamesWhatItLeaves) {
    QDir().mkpath(platform::Paths::toHost(kDest));
    const QByteArray k1 = Leggi(FileFiera("01", "kalmir.mdb"));
    const QByteArray t1 = Leggi(FileFiera("01", "terminal.mdb"));
    const QByteArray k2 = Leggi(FileFiera("02", "kalmir.mdb"));
    const QByteArray t2 = Leggi(FileFiera("02", "terminal.mdb"));
    QByteArray ridotta;
    int clienti = 0;
    {
        // The number of customers is taken before any restore, as the measure for the last check
        // of this test.
        dao::Database fiera = dao::Database::open(FileFiera("01", "kalmir.mdb"), dao::OpenOptions{true, false});
        clienti = fiera.scalar("SELECT COUNT(*) FROM Clienti").toInt();
    }
    {
        const QString p = QDir(root()).filePath("ridotta.mdb");
        dao::Database d = dao::Database::create(p);
        // The reduced database gets only the tables in TabelleAzienda, copied with their rows,
        // which is fewer than the full layout checked at the end. It then receives the same mark
        // as the ordinary company 01 database, so one expectation serves every case.
        for (const QString& t : Modulo_GestDB::TabelleAzienda())
            EXPECT_TRUE(ModuleMain::ImportaTabella(d, FileFiera("01", "kalmir.mdb"), t)) << t.toStdString();
        d.close();
        Segna(p, "01 kalmir.mdb");
        ridotta = Leggi(p);
    }
    const QString arc = platform::Paths::toHost("c:\\arc");
    struct Caso {
        const char* nome;
        std::vector<Voce> voci;
        QStringList testi;  // after the question
        bool ripristinata;
    };
    // Entries left behind are named in the order they have in the archive, before the outcome is
    // told. In the second case nothing usable remains, so the same notice is followed by a
    // refusal. The earliest form must stay the last case, because the checks after the loop read
    // the database it restored.
    const std::vector<Caso> casi = {
        {"a company not configured and names of no company",
         {{"Azienda01.mdb", k1}, {"terminal01.mdb", t1}, {"Azienda02.mdb", k2}, {"terminal02.mdb", t2},
          {"Azienda07.mdb", k1}, {"terminal07.mdb", t1}, {"Azienda1.mdb", k1}, {"AziendaXY.mdb", k1},
          {"zz.bin", Casuale(200000, 9)}},
         {"Questi file dell'archivio non sono stati ripristinati: Azienda07.mdb, terminal07.mdb, Azienda1.mdb, "
          "AziendaXY.mdb, zz.bin",
          "Ripristino Terminato"},
         true},
        {"only a company not configured",
         {{"Azienda07.mdb", k1}, {"terminal07.mdb", t1}},
         {"Questi file dell'archivio non sono stati ripristinati: Azienda07.mdb, terminal07.mdb",
          "Ripristino non eseguito: L'archivio non contiene dati di aziende"},
         false},
        {"a company of the earliest form",
         {{"Azienda01.mdb", ridotta}, {"terminal01.mdb", t1}, {"Azienda02.mdb", k2}, {"terminal02.mdb", t2}},
         {"Ripristino Terminato"}, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ImpostaDataArc(chiusa, "20240101");
        for (const char* az : {"01", "02"}) Segna(FileFiera(az, "kalmir.mdb"), "vivo");
        ScriviArchivio(Archivio(chiusa), c.voci);
        QStringList estratti;
        // The work folder is listed from inside the run. Looking only afterwards could not show
        // whether an unwanted entry had been extracted and then deleted.
        dopoZip = [&] { estratti = TuttiIFile(arc); };
        ui->clear();
        ui->answer(platform::vbYes);
        Ripristina();
        // The hook holds a reference to estratti, which ends with this pass of the loop, so it
        // must not stay set.
        dopoZip = {};
        // The first box is the question and is skipped. Joining the rest into one text checks
        // number, order and wording together and prints readably on failure.
        EXPECT_EQ(boxTexts().mid(1).join(" | ").toStdString(), c.testi.join(" | ").toStdString());
        EXPECT_EQ(Segno(FileFiera("01", "kalmir.mdb")), c.ripristinata ? "01 kalmir.mdb" : "vivo");
        EXPECT_EQ(DataArc(chiusa), c.ripristinata ? " " : "20240101");
        EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\Azienda07")));
        EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\Azienda1")));
        for (const QString& f : estratti)
            EXPECT_TRUE(f.startsWith("Azienda0") || f.startsWith("terminal0")) << f.toStdString();
        // The prefix check above would let Azienda07.mdb through, since it too begins with
        // "Azienda0". These names are therefore excluded one by one.
        for (const char* n : {"Azienda07.mdb", "terminal07.mdb", "zz.bin"}) EXPECT_FALSE(estratti.contains(n)) << n;
        if (!c.ripristinata) {
            EXPECT_EQ(TuttiIFile(arc), QStringList());
        }
    }
    // The company of the earliest form has every table of a company, its rows kept.
    dao::Database restaurata = dao::Database::open(FileFiera("01", "kalmir.mdb"), dao::OpenOptions{true, false});
    // Walking the full layout shows that tables the reduced database lacked were added, while the
    // count below shows that its customers were not lost in doing so.
    for (const schema::TableLayout& t : schema::Layout(schema::DbKind::Kalmir))
        EXPECT_TRUE(restaurata.hasTable(t.name)) << t.name.toStdString();
    EXPECT_EQ(restaurata.scalar("SELECT COUNT(*) FROM Clienti").toInt(), clienti);
}

// The note of an archiving is held from the moment it is on the disk: a start of the other
// program then leaves the live run alone, and an archiving that cannot hold its note changes
// nothing.
TEST_F(ArchiviazioneInterrotta, TheNoteIsHeldFromItsFirstMomentOnTheDisk) {
    // The application object and the shared database are given up before the fork, so that parent
    // and child act as two separate programs with connections of their own.
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    gDbCondiviso.close();
    ui->answer(platform::vbYes);
    // It is made before the fork because both processes use it: the child stops at it and the
    // parent waits for that and later lets it go on.
    testsupport::Sosta sosta;
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        Modulo_ArcManif::ImpostaSostaPerTest([&](const QString& punto) {
            if (punto == "GIORNALE") sosta.Qui();
        });
        // Leaving with status 3 tells the parent that Archivia returned by itself. _exit also
        // keeps the child from running on into the rest of the test.
        Archivia();
        ::_exit(3);
    }
    const bool raggiunta = sosta.Raggiunta();
    if (!raggiunta) {
        ::waitpid(figlio, nullptr, 0);
        FAIL() << "the archiving never wrote its note";
    }
    // The other program starts while the note is fresh.
    EXPECT_EQ(Modulo_ArcManif::CompletaArchiviazioneInterrotta(), "");
    EXPECT_TRUE(QFileInfo::exists(Modulo_ArcManif::PercorsoGiornale()));
    EXPECT_TRUE(Cartella("01") && Cartella("02"));
    EXPECT_TRUE(DataArc(chiusa).trimmed().isEmpty());
    // Whatever the start above took again is let go, so that nothing held by this process stands
    // in the child's way when it resumes.
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    gDbCondiviso.close();
    // The live run goes on to its end, as if nobody had started.
    sosta.Riprendi();
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 3) << stato;
    EXPECT_FALSE(QFileInfo::exists(Modulo_ArcManif::PercorsoGiornale()));
    EXPECT_FALSE(Cartella("01") || Cartella("02"));
    EXPECT_EQ(DataArc(chiusa), "20240303");
    ASSERT_NO_FATAL_FAILURE(RipristinaTutto());

    // A note that cannot be held: the archiving refuses, the fair stays where it is.
    ImpostaDataArc(chiusa, "");
    // This second archiving gets as far as writing the archive and fails at the note. The box
    // therefore says that the archive exists while the data stays, and neither the mark nor a
    // deletion may follow.
    ui->clear();
    ui->answer(platform::vbYes);
    // Only the note's lock is refused: the work folder's is had as on any day.
    platform::FileLock::setRefusedForTest(true, QFileInfo(Modulo_ArcManif::PercorsoGiornale()).fileName());
    Archivia();
    // The refusal is static and would hit later locks on the same file name if it stayed on.
    platform::FileLock::setRefusedForTest(false);
    EXPECT_EQ(boxTexts().last(),
              "Archiviazione non completata: la nota dell'archiviazione non si puo' riservare a questo programma. "
              "L'archivio e' stato scritto; i dati della manifestazione restano sul Sistema.");
    EXPECT_FALSE(QFileInfo::exists(Modulo_ArcManif::PercorsoGiornale()));
    EXPECT_TRUE(Cartella("01") && Cartella("02"));
    EXPECT_TRUE(DataArc(chiusa).trimmed().isEmpty());
}

// Killed at each step of the archiving, started again, archived again where it was not done, and
// restored: no fair database is ever lost. Once the note is written the start completes it: the
// fair marked, its folders gone.
TEST_F(ArchiviazioneInterrotta, AKillAtEveryStepLosesNoFair) {
    struct Caso {
        const char* nome;
        std::function<void()> uccidi;  // in the child, before the archiving
        bool completata;               // the start finds a note to complete
    };
    // The counter is shared because std::function copies its target, and each copy would otherwise
    // count for itself. It rises only for deletions inside a fair folder: with n = 3 the first two
    // go ahead and the process dies when the third is announced. Returning false lets an operation
    // proceed.
    const auto allaCancellazione = [](int n) {
        return [n] {
            auto volte = std::make_shared<int>(0);
            Modulo_Conf::ImpostaGuastoPerTest([volte, n](const QString& op, const QString& p) {
                if (op == "ELIMINA" && p.contains("/Manif") && ++*volte == n) ::raise(SIGKILL);
                return false;
            });
        };
    };
    // The cases follow the order the archiving must keep: archive, note, mark, deletions. In the
    // first the note is written but has not yet taken its final name, so the next start sees none.
    // From then on a kill leaves a note, and the work can only go forward.
    const std::vector<Caso> casi = {
        {"before the note takes its name",
         [] {
             platform::SetWholeFileHookForTest([](const QString& t) {
                 if (t.endsWith("archiviazione.giornale")) ::raise(SIGKILL);
             });
         },
         false},
        {"before the mark",
         [] {
             Modulo_Conf::ImpostaGuastoPerTest([](const QString& op, const QString&) {
                 if (op == "DATAARC") ::raise(SIGKILL);
                 return false;
             });
         },
         true},
        {"at the first deletion", allaCancellazione(1), true},
        {"at the second deletion", allaCancellazione(2), true},
        {"at the third deletion", allaCancellazione(3), true},
        {"at the fourth deletion", allaCancellazione(4), true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        ui->answer(platform::vbYes);
        // The hooks are set inside the child and die with it, so the start simulated below runs
        // without them.
        ASSERT_NO_FATAL_FAILURE(Uccisa([&] {
            c.uccidi();
            Archivia();
        }));
        // This confirms that the kill fell on the intended side of the note before the recovery is
        // judged.
        ASSERT_EQ(QFileInfo::exists(Modulo_ArcManif::PercorsoGiornale()), c.completata);

        // The start.
        const QString esito = Modulo_ArcManif::CompletaArchiviazioneInterrotta();
        EXPECT_FALSE(QFileInfo::exists(Modulo_ArcManif::PercorsoGiornale()));
        if (c.completata) {
            EXPECT_EQ(esito, "Un'archiviazione interrotta e' stata completata: la manifestazione e' nel suo archivio.");
            EXPECT_EQ(DataArc(chiusa), "20240303");
            EXPECT_FALSE(Cartella("01"));
            EXPECT_FALSE(Cartella("02"));
        } else {
            // Without a note the start does nothing, and the user archives again over the archive
            // that the killed run had already finished.
            EXPECT_EQ(esito, "");
            EXPECT_TRUE(DataArc(chiusa).trimmed().isEmpty());
            ui->clear();
            ui->answer(platform::vbYes);
            ASSERT_TRUE(Archivia());
            EXPECT_EQ(boxTexts().last(), "Salvataggio Terminato");
        }
        ASSERT_NO_FATAL_FAILURE(RipristinaTutto());
        // The restored fair gets an empty date again, so each case begins with a fair that can be
        // archived.
        ImpostaDataArc(chiusa, "");
    }
}

// A note whose archive is gone by the start deletes nothing more and leaves the fair unmarked, to
// be archived again.
TEST_F(ArchiviazioneInterrotta, ANoteWhoseArchiveIsGoneDeletesNothing) {
    ui->answer(platform::vbYes);
    ASSERT_NO_FATAL_FAILURE(Uccisa([&] {
        // The kill at the mark leaves the note on disk with all folders still present, so any
        // deletion seen later would be the work of the start.
        Modulo_Conf::ImpostaGuastoPerTest([](const QString& op, const QString&) {
            if (op == "DATAARC") ::raise(SIGKILL);
            return false;
        });
        Archivia();
    }));
    ASSERT_TRUE(QFile::remove(Archivio(chiusa)));
    EXPECT_EQ(Modulo_ArcManif::CompletaArchiviazioneInterrotta(),
              "Un'archiviazione interrotta non si e' potuta completare: il suo archivio non e' piu' integro. Nessun altro "
              "dato della manifestazione e' stato cancellato.");
    EXPECT_FALSE(QFileInfo::exists(Modulo_ArcManif::PercorsoGiornale()));
    // The start has to check the archive before it deletes, because at this point the folders hold
    // the only copy. It drops the note all the same, or every later start would meet it again.
    EXPECT_TRUE(Cartella("01") && Cartella("02"));
    EXPECT_TRUE(DataArc(chiusa).trimmed().isEmpty());
    ui->clear();
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Archivia());
    ASSERT_NO_FATAL_FAILURE(RipristinaTutto());
}

// A disk that fills under the fair's archive: no archive, nothing deleted, the fair not marked; the
// box says the disk is full and trying again is offered.
TEST_F(ArchiviazioneInterrotta, AFullDiskLeavesTheFairWhereItIs) {
    // Random bytes do not compress, so the ballast brings the archive to over 1,200,000 bytes. The
    // limit is the largest database plus 16384: with one of 400,000 bytes it would be 416,384.
    // Each database can then be copied, and the disk fills only under the archive.
    qint64 massimo = 0;
    for (const char* a : {"01", "02"})
        for (const char* db : {"kalmir.mdb", "terminal.mdb"}) {
            {
                dao::Database d = dao::Database::open(FileFiera(a, db));
                d.execute("SELECT randomblob(300000) AS b INTO Zavorra");
            }
            massimo = std::max(massimo, QFileInfo(FileFiera(a, db)).size());
        }
    ui->answer(platform::vbYes);
    ui->answer(platform::vbOK);
    ui->answer(platform::vbNo);
    const QStringList testi = testsupport::SuUnDiscoPieno(massimo + 16384, [this] { Archivia(); }, *ui);
    EXPECT_EQ(testi.mid(1).join(" | ").toStdString(),
              "Archivio non scritto: il disco e' pieno. | Archiviazione Fallita!!! Vuoi riprovare ?");
    EXPECT_FALSE(QFileInfo::exists(Archivio(chiusa)));
    EXPECT_TRUE(Cartella("01") && Cartella("02"));
    EXPECT_TRUE(DataArc(chiusa).trimmed().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Modulo_ArcManif::PercorsoGiornale()));
}

// The archive of a fair is never replaced by one holding fewer companies: a company whose fair
// folder is gone meanwhile comes over from the archive already there.
TEST_F(ArchiviazioneInterrotta, AnArchiveIsNeverReplacedByOneWithFewerCompanies) {
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Archivia());
    // The restore leaves the archive where it was, which gives the second archiving a complete one
    // to meet.
    ASSERT_NO_FATAL_FAILURE(RipristinaTutto());
    ImpostaDataArc(chiusa, "");
    // Company 01's fair folder goes: only 02 is left here to archive.
    QDir(QFileInfo(FileFiera("01", "kalmir.mdb")).absolutePath()).removeRecursively();
    ui->clear();
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Archivia());
    EXPECT_EQ(boxTexts().last(), "Salvataggio Terminato");
    QStringList voci = backup::ArchivioZip::Voci(Archivio(chiusa));
    // The order of the entries is not tested, so they are sorted. Company 01's pair can only come
    // from the earlier archive, as its folder was removed, and the restore below shows that the
    // carried entries are usable.
    voci.sort(Qt::CaseInsensitive);
    EXPECT_EQ(voci, (QStringList{"Azienda01.mdb", "Azienda02.mdb", "terminal01.mdb", "terminal02.mdb"}));
    ASSERT_NO_FATAL_FAILURE(RipristinaTutto());

    // An archive already there that does not read is not replaced, and nothing is deleted.
    ImpostaDataArc(chiusa, "");
    // The text starts with the signature of a zip entry but nothing readable follows. The space
    // before "cut" is needed: c is a hexadecimal digit and would otherwise become part of the
    // escape.
    ScriviFile(Archivio(chiusa), "PK\x03\x04 cut");
    ui->clear();
    ui->answer(platform::vbYes);
    ui->answer(platform::vbOK);
    ui->answer(platform::vbOK);
    Archivia();
    EXPECT_EQ(boxTexts().mid(1, 1),
              QStringList{"Archiviazione non eseguita: l'archivio gia' presente per questa manifestazione e' danneggiato "
                          "e non viene sostituito. I dati della manifestazione restano sul Sistema."});
    // Trying again would meet the same damaged archive, so no retry is offered.
    EXPECT_FALSE(boxTexts().contains("Archiviazione Fallita!!! Vuoi riprovare ?"));
    EXPECT_EQ(Leggi(Archivio(chiusa)), QByteArray("PK\x03\x04 cut"));
    EXPECT_TRUE(Cartella("01") && Cartella("02"));
}

// The mark cannot be written (another program holds the configuration): nothing is deleted, the
// box says so in words, and the fair can be archived later.
TEST_F(ArchiviazioneInterrotta, AMarkThatCannotBeWrittenDeletesNothing) {
    {
        // The update assigns the column to itself: it changes no data, yet as a write it makes
        // SQLite take the write lock, which opening a transaction need not do. The lock lasts
        // until the rollback.
        dao::Database altro = dao::Database::open(Configurazione());
        altro.beginTrans();
        altro.execute("UPDATE Manifestazioni SET DataArc = DataArc");
        ui->answer(platform::vbYes);
        EXPECT_TRUE(Archivia());
        altro.rollback();
    }
    EXPECT_EQ(boxTexts().last(),
              "Archiviazione non completata: la data di archiviazione non si e' potuta registrare, forse perche' un "
              "altro programma usa la configurazione. L'archivio e' stato scritto; i dati della manifestazione restano "
              "sul Sistema.");
    EXPECT_TRUE(Cartella("01") && Cartella("02"));
    EXPECT_TRUE(DataArc(chiusa).trimmed().isEmpty());
    // The note has to go when the mark fails. If it stayed, the next start would complete the
    // archiving and delete the folders the box has just said are kept.
    EXPECT_FALSE(QFileInfo::exists(Modulo_ArcManif::PercorsoGiornale()));
    ui->clear();
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Archivia());
    EXPECT_EQ(boxTexts().last(), "Salvataggio Terminato");
    ASSERT_NO_FATAL_FAILURE(RipristinaTutto());
}

// A start while an archiving runs in another program leaves its note alone; once that program is
// gone, the next start completes it.
TEST_F(ArchiviazioneInterrotta, AStartLeavesTheNoteOfALiveArchivingAlone) {
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    gDbCondiviso.close();
    // The pipe tells the parent that the child has reached its mark, which avoids guessing with a
    // delay.
    int avviso[2];
    ASSERT_EQ(::pipe(avviso), 0);
    ui->answer(platform::vbYes);
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        ::close(avviso[0]);
        // The child reports and then sleeps inside the hook. The note is on disk and its owner
        // alive, while mark and deletions are still to come.
        Modulo_Conf::ImpostaGuastoPerTest([&](const QString& op, const QString&) {
            if (op == "DATAARC") {
                (void)!::write(avviso[1], "k", 1);
                for (;;) ::pause();
            }
            return false;
        });
        Archivia();
        ::_exit(3);
    }
    ::close(avviso[1]);
    char c = 0;
    // The parent has closed its own writing end, so if the child ends without reporting, the read
    // returns 0 instead of waiting forever.
    const bool pronto = ::read(avviso[0], &c, 1) == 1;
    ::close(avviso[0]);
    if (!pronto) {
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        FAIL() << "the archiving never reached its mark";
    }
    EXPECT_EQ(Modulo_ArcManif::CompletaArchiviazioneInterrotta(), "");
    EXPECT_TRUE(QFileInfo::exists(Modulo_ArcManif::PercorsoGiornale()));
    EXPECT_TRUE(Cartella("01") && Cartella("02"));
    EXPECT_TRUE(DataArc(chiusa).trimmed().isEmpty());

    ::kill(figlio, SIGKILL);
    ::waitpid(figlio, nullptr, 0);
    // The child has been killed and waited for, so the system has released its locks. The same
    // call that left the note alone above now completes the archiving: whether the owner lives is
    // what decides, not the presence of the note.
    EXPECT_NE(Modulo_ArcManif::CompletaArchiviazioneInterrotta(), "");
    EXPECT_FALSE(Cartella("01") || Cartella("02"));
    EXPECT_EQ(DataArc(chiusa), "20240303");
    ASSERT_NO_FATAL_FAILURE(RipristinaTutto());
}

}  // namespace
