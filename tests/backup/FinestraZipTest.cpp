// The zip window: archives written and extracted for real, its error box, its displays, Cancel
// and its one-shot start.

#include "ZipFixture.h"

#include "backup/ArchivioZip.h"
#include "backup/DYNAZIPFORM1.h"
#include "backup/ModuleZip.h"
#include "base/ModuloFinestre.h"
#include "platform/Clock.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace zipfixture;

namespace {

class FinestraZipTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        // The request travels through static fields of ModuleZip, which outlive a test, so each
        // test starts by clearing them.
        ModuleZip::Azzera();
    }
    void TearDown() override {
        // The lambdas installed by tests can capture their locals by reference; dropping the
        // executor here keeps a later window from calling one after those locals are gone.
        ModuloFinestre::ImpostaEsecutore({});
        RootedTest::TearDown();
    }
    // Runs the window through its own timer and event loop, as the program does.
    int Zip(const QString& archivio, const QString& voci, const QString& azione) {
        // Sets three fields and leaves ZipVoci and ZipTotaleMassimo alone, so a test that wants a
        // choice of entries or a limit sets those before calling. The return value is the code of
        // the action, 0 on success.
        ModuleZip::ZipFileName = archivio;
        ModuleZip::ZipItemList = voci;
        ModuleZip::ZipAction = azione;
        return ModuleZip::Esegui(nullptr);
    }
    // A person clicks Cancel once the zip has done a tenth of its work.
    static void AnnullaAlDieciPerCento() {
        ModuloFinestre::ImpostaEsecutore([](QDialog& d) {
            auto& z = static_cast<DYNAZIPFORM1&>(d);
            auto* barra = z.MajorStatusCtrl->findChild<QProgressBar*>("MajorStatusCtrlBarra");
            // The click is made from inside the bar's own signal, so it lands while the action is
            // still at work, not before or after it. The executor stays installed until it is
            // replaced, so every later window in the same test is cancelled too.
            QObject::connect(barra, &QProgressBar::valueChanged, &z, [&z](int v) {
                if (v >= 10) z.IDC_CANCEL->click();
            });
            return d.exec();
        });
    }
    // The files of c:\arc for a round trip, with a folder that must stay out of the archive.
    void PreparaCartella() {
        ScriviFile(host("c:\\arc\\Azienda01.mdb"), Casuale(70000, 1));
        ScriviFile(host("c:\\arc\\terminal01.mdb"), Casuale(1234, 2));
        // An empty file must survive the round trip as well, although it has no bytes to store.
        ScriviFile(host("c:\\arc\\vuoto"), QByteArray());
        ScriviFile(host("c:\\arc\\sotto\\dentro.txt"), "not added");
    }
};

TEST_F(FinestraZipTest, AFolderGoesFlatIntoTheArchiveAndComesBackWithTheSameNamesAndBytes) {
    PreparaCartella();
    const QString origine = host("c:\\arc\\x");
    ASSERT_EQ(Zip("c:\\dest\\manif12.zip ", "c:\\arc\\*.*", "ADD"), 0);
    EXPECT_TRUE(QFileInfo::exists(host("c:\\dest\\manif12.zip"))) << "trailing blank is no part of the name";
    EXPECT_TRUE(boxTexts().isEmpty());

    ASSERT_EQ(Zip("c:\\dest\\manif12.zip", "c:\\back", "EXT"), 0);
    // No file x exists; the name serves to reach the host folder through absolutePath. The list
    // compared next also shows that sotto\dentro.txt was left out, since it would otherwise appear
    // there as dentro.txt.
    const QString back = host("c:\\back\\x");
    EXPECT_EQ(TuttiIFile(QFileInfo(back).absolutePath()),
              (QStringList{"Azienda01.mdb", "terminal01.mdb", "vuoto"}));
    for (const char* n : {"Azienda01.mdb", "terminal01.mdb", "vuoto"})
        EXPECT_EQ(Leggi(host(QStringLiteral("c:\\back\\") + n)), Leggi(host(QStringLiteral("c:\\arc\\") + n))) << n;
    EXPECT_TRUE(boxTexts().isEmpty());
    Q_UNUSED(origine);
}

TEST_F(FinestraZipTest, AnArchiveOfTheSameNameIsReplacedNotAddedTo) {
    ScriviFile(host("c:\\uno\\a.mdb"), "first");
    ASSERT_EQ(Zip("c:\\dest\\x.zip", "c:\\uno\\*.*", "ADD"), 0);
    // The two folders hold differently named files, so an archive that had been added to would
    // give back a.mdb beside b.mdb.
    ScriviFile(host("c:\\due\\b.mdb"), "second");
    ASSERT_EQ(Zip("c:\\dest\\x.zip", "c:\\due\\*.*", "ADD"), 0);
    ASSERT_EQ(Zip("c:\\dest\\x.zip", "c:\\out", "EXT"), 0);
    EXPECT_EQ(TuttiIFile(QFileInfo(host("c:\\out\\b.mdb")).absolutePath()), QStringList{"b.mdb"});
}

// One failing run: prepara sets the stage, codice is what Zip must return and testo what the box
// must say. Several codes share a text: 2, 3 and 39 all report a damaged archive, so the code
// alone tells them apart.
struct CasoErrore {
    const char* nome;
    const char* azione;
    std::function<void(FinestraZipTest*, const QString&)> prepara;  // gets the archive's host path
    int codice;
    const char* testo;
};

TEST_F(FinestraZipTest, EachFailureGivesItsCodeAndWhatHappenedInWords) {
    const QByteArray contenuto = "0123456789ABCDEF-payload-0123456789ABCDEF";
    const std::vector<CasoErrore> casi = {
        {"missing archive", "EXT", [](FinestraZipTest*, const QString&) {}, 9, "Archivio non estratto: l'archivio non si trova o non si puo' aprire."},
        {"truncated", "EXT",
         [&](FinestraZipTest*, const QString& a) {
             ScriviArchivio(a, {{"a.mdb", Casuale(5000, 3)}, {"b.mdb", Casuale(5000, 4)}});
             QFile f(a);
             // Cutting the file in half loses its end, where a zip keeps the directory of its
             // entries.
             f.resize(f.size() / 2);
         },
         2, "Archivio non estratto: l'archivio e' danneggiato."},
        {"not an archive", "EXT", [](FinestraZipTest*, const QString& a) { ScriviFile(a, Casuale(3000, 5)); }, 3,
         "Archivio non estratto: l'archivio e' danneggiato."},
        {"bad crc", "EXT",
         [&](FinestraZipTest*, const QString& a) {
             ScriviArchivio(a, {{"a.mdb", contenuto, false, true}});
             QByteArray b = Leggi(a);
             // The search works because this entry's bytes stand uncompressed in the archive. Were
             // the word not found, the assertion would leave this lambda before b[i] is used with
             // -1.
             const int i = b.indexOf("payload");
             ASSERT_GE(i, 0);
             // One letter changes case and the length stays the same, so names, sizes and offsets
             // still agree and the checksum is what gives the damage away.
             b[i] = 'P';
             ScriviFile(a, b);
         },
         39, "Archivio non estratto: l'archivio e' danneggiato."},
        {"empty archive", "EXT", [](FinestraZipTest*, const QString& a) { ScriviFile(a, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')); },
         11, "Archivio non estratto: l'archivio non contiene i file attesi."},
        {"nothing to add", "ADD", [](FinestraZipTest*, const QString&) { QDir().mkpath(platform::Paths::toHost("c:\\vuota")); },
         12, "Archivio non scritto: non c'e' nessun file da archiviare."},
        {"folder to add missing", "ADD", [](FinestraZipTest*, const QString&) {}, 18,
         "Archivio non scritto: un file da archiviare non si puo' leggere."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        const QString nome = QStringLiteral("c:\\zips\\%1.zip").arg(QString::fromLatin1(c.nome).replace(' ', '_'));
        const QString a = host(nome);
        c.prepara(this, a);
        const bool add = QString::fromLatin1(c.azione) == "ADD";
        // The two ADD cases differ in their folder: c:\vuota is made by prepara but holds nothing,
        // which gives 12, while c:\manca is never made, which gives 18.
        const int r = Zip(nome, add ? (QString::fromLatin1(c.nome) == "nothing to add" ? "c:\\vuota\\*.*" : "c:\\manca\\*.*")
                                    : "c:\\out",
                          c.azione);
        EXPECT_EQ(r, c.codice);
        ASSERT_EQ(ui->messageBoxes().size(), 1);
        EXPECT_EQ(ui->messageBoxes()[0].text, QString::fromLatin1(c.testo));
        EXPECT_EQ(ui->messageBoxes()[0].title, "Attenzione !!");
        // The style is masked because it may carry other bits besides the critical icon.
        EXPECT_EQ(ui->messageBoxes()[0].style & platform::vbCritical, platform::vbCritical);
        if (add) {
            EXPECT_FALSE(QFileInfo::exists(a));
        }
    }
}

// Zip and unzip number their errors separately, so the first field of each case picks the table: 9
// is a cancelled operation for zip, while for unzip that is 48. Codes without a text, such as 0
// for zip or 51 for unzip, must give an empty string.
TEST_F(FinestraZipTest, TheErrorTablesHoldTheTextsAndBlanksOfEachCode) {
    DYNAZIPFORM1 w;
    const std::vector<std::tuple<bool, int, QString>> casi = {
        {true, 12, "Nothing to do!"}, {true, 9, "Application cancelled operation"}, {true, 30, ""}, {true, 0, ""},
        {true, 21, "Improper usage of Multi-Volume Zip file"}, {false, 39, "Bad CRC"}, {false, 5, "Out of memory"},
        {false, 48, "Operation cancelled"}, {false, 1, ""}, {false, 51, ""}, {false, 50, "Disk full"},
    };
    for (const auto& [zip, codice, testo] : casi)
        EXPECT_EQ(zip ? w.TestoZip(codice) : w.TestoUnzip(codice), testo) << codice;
}

TEST_F(FinestraZipTest, ActionInLowerCaseRunsNothingAndLeavesResponseZero) {
    platform::ManualClock clock;
    platform::ClockScope scope(&clock);
    ScriviFile(host("c:\\arc\\a.mdb"), "x");
    ModuleZip::ZipFileName = "c:\\dest\\a.zip";
    ModuleZip::ZipItemList = "c:\\arc\\*.*";
    ModuleZip::ZipAction = "add";
    DYNAZIPFORM1 w;
    // A full second is well past the 200 millisecond wait, so the action is due and the spelling
    // "add" is the one thing that keeps it from running. The timer must still stop, or the window
    // would go on ticking.
    clock.advance(1000);
    w.Timer1_Timer();
    EXPECT_EQ(w.Response, 0);
    EXPECT_FALSE(QFileInfo::exists(host("c:\\dest\\a.zip")));
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(FinestraZipTest, TheActionStartsOnce200MillisecondsAfterLoadingOnTheClock) {
    platform::ManualClock clock;
    platform::ClockScope scope(&clock);
    ScriviFile(host("c:\\arc\\a.mdb"), "x");
    ModuleZip::ZipFileName = "c:\\dest\\a.zip";
    ModuleZip::ZipItemList = "c:\\arc\\*.*";
    ModuleZip::ZipAction = "ADD";
    DYNAZIPFORM1 w;
    EXPECT_EQ(w.Timer1->interval(), 200);
    EXPECT_TRUE(w.Timer1->isActive());
    const QString archivio = host("c:\\dest\\a.zip");
    // The ticks are made by hand, and the wait is measured on the platform clock, not by counting
    // ticks. Calls at 0 and 199 milliseconds must do nothing; the one at 199 + 1 = 200 writes the
    // archive.
    w.Timer1_Timer();
    clock.advance(199);
    w.Timer1_Timer();
    EXPECT_FALSE(QFileInfo::exists(archivio));
    clock.advance(1);
    w.Timer1_Timer();
    EXPECT_TRUE(QFileInfo::exists(archivio));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.Timer1->isActive());
    // With the archive gone, a second run would show itself by writing it again.
    QFile::remove(archivio);
    clock.advance(500);
    w.Timer1_Timer();
    EXPECT_FALSE(QFileInfo::exists(archivio)) << "the action runs once";
}

TEST_F(FinestraZipTest, TheDisplaysFollowTheProgressAndWriteOnlyChanges) {
    ScriviFile(host("c:\\arc\\a.mdb"), Casuale(400000, 7));
    ScriviFile(host("c:\\arc\\b.mdb"), Casuale(400000, 8));
    QStringList minori;
    QList<int> maggiori;
    ModuloFinestre::ImpostaEsecutore([&](QDialog& d) {
        auto& z = static_cast<DYNAZIPFORM1&>(d);
        auto* barra = z.MajorStatusCtrl->findChild<QProgressBar*>("MajorStatusCtrlBarra");
        QObject::connect(barra, &QProgressBar::valueChanged, [&](int v) { maggiori << v; });
        auto* testo = z.MinorStatusCtrl->findChild<QLabel*>("MinorStatusCtrlTesto");
        QObject::connect(z.Timer1, &QTimer::timeout, [] {});
        const int r = d.exec();
        // The label is read after exec has returned but while the window still exists, so it shows
        // the last file name the action wrote there.
        minori << testo->text();
        const int scritture = z.MajorStatusCtrl->Scritture();
        // The bound comes to 204 writes. A bar from 0 to 100 has 101 different values, so a
        // display rewritten at each small step of the work could go past it.
        EXPECT_LE(scritture, 2 * 101 + 2) << "writes only on change";
        return r;
    });
    ASSERT_EQ(Zip("c:\\dest\\p.zip", "c:\\arc\\*.*", "ADD"), 0);
    ASSERT_FALSE(maggiori.isEmpty());
    EXPECT_EQ(maggiori.last(), 100);
    // The bar covers the whole job; if it started again for the second file, the recorded values
    // would fall back and the order would break.
    EXPECT_TRUE(std::is_sorted(maggiori.begin(), maggiori.end()));
    EXPECT_EQ(minori.last(), "b.mdb");
}

TEST_F(FinestraZipTest, CancelStopsTheZipKeepsTheEarlierArchiveAndTheNextWindowStartsAfresh) {
    ScriviFile(host("c:\\old\\prima.mdb"), "earlier");
    ASSERT_EQ(Zip("c:\\dest\\c.zip", "c:\\old\\*.*", "ADD"), 0);
    const QByteArray prima = Leggi(host("c:\\dest\\c.zip"));
    // Four files of 1,500,000 random bytes hardly compress, so there is plenty of work left when
    // the bar reaches 10.
    for (int i = 0; i < 4; ++i) ScriviFile(host(QStringLiteral("c:\\arc\\f%1.mdb").arg(i)), Casuale(1500000, 10 + i));

    AnnullaAlDieciPerCento();
    EXPECT_EQ(Zip("c:\\dest\\c.zip", "c:\\arc\\*.*", "ADD"), 9);
    EXPECT_EQ(boxTexts(), QStringList{"Archivio non scritto: l'operazione e' stata interrotta."});
    EXPECT_EQ(Leggi(host("c:\\dest\\c.zip")), prima);
    // The folder must hold the earlier archive and nothing else, so a partly written one may not
    // stay beside it under another name.
    EXPECT_EQ(TuttiIFile(QFileInfo(host("c:\\dest\\c.zip")).absolutePath()), QStringList{"c.zip"});

    ModuloFinestre::ImpostaEsecutore({});
    ui->clear();
    // The same request now succeeds, which shows that the cancel was not carried over. It also
    // leaves the large archive that the cancelled extraction below needs.
    EXPECT_EQ(Zip("c:\\dest\\c.zip", "c:\\arc\\*.*", "ADD"), 0);
    EXPECT_TRUE(boxTexts().isEmpty());

    AnnullaAlDieciPerCento();
    EXPECT_EQ(Zip("c:\\dest\\c.zip", "c:\\out", "EXT"), 40);
    EXPECT_EQ(boxTexts(), QStringList{"Archivio non estratto: l'operazione e' stata interrotta."});
    // Files finished before the cancel may remain in the folder; what must not be there is a name
    // ending in "~".
    for (const QString& f : TuttiIFile(QFileInfo(host("c:\\out\\x")).absolutePath()))
        EXPECT_FALSE(f.endsWith("~")) << "no half-written file is left";
}

struct CasoInsicuro {
    const char* nome;
    std::vector<Voce> voci;
};

TEST_F(FinestraZipTest, AnArchiveWithAnUnsafeEntryIsRefusedAndNothingIsWrittenAnywhere) {
    // The limit of 1000 bytes matters to the oversized case, whose big.mdb has 2000; the other
    // entries are a few bytes long and are refused for their name or kind.
    testsupport::ScriviImpostazione("ZipDimensioneMassima", "1000");
    // This acceptable entry comes first in each archive, so an extraction that wrote entries as it
    // met them would leave ok.txt behind and be caught. It also clashes with sub/OK.TXT, as both
    // come down to one name when case is ignored.
    const Voce buona{"ok.txt", "fine"};
    const std::vector<CasoInsicuro> casi = {
        {"parent", {buona, {"../x", "evil"}}},
        {"absolute", {buona, {"/abs", "evil"}}},
        {"drive", {buona, {"C:\\x", "evil"}}},
        {"climbs", {buona, {"a/../../b", "evil"}}},
        {"backslash climb", {buona, {"a\\..\\..\\b", "evil"}}},
        {"link", {buona, {"lnk", "/etc/passwd", true}}},
        {"same bare name", {buona, {"sub/OK.TXT", "twin"}}},
        {"oversized", {buona, {"big.mdb", Casuale(2000, 9)}}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        const QString a = host("c:\\z\\crafted.zip");
        ScriviArchivio(a, c.voci);
        // Taken after the archive is written and over the whole root, so a file that landed
        // outside c:\w\out, as ../x would, is noticed too.
        const QStringList prima = TuttiIFile(root());
        const int r = Zip("c:\\z\\crafted.zip", "c:\\w\\out", "EXT");
        EXPECT_EQ(r, 3);
        EXPECT_EQ(boxTexts(), QStringList{"Archivio non estratto: l'archivio e' danneggiato."});
        EXPECT_EQ(TuttiIFile(root()), prima);
    }
}

TEST_F(FinestraZipTest, EntriesInFoldersComeOutUnderTheirBareNames) {
    // The entry "sub/" is a folder and yields no file, while the two files come from different
    // folders and end up side by side.
    ScriviArchivio(host("c:\\z\\t.zip"), {{"sub/", ""}, {"sub/a101", "record"}, {"x/y/f315", "price"}});
    ASSERT_EQ(Zip("c:\\z\\t.zip", "c:\\tmp", "EXT"), 0);
    EXPECT_EQ(TuttiIFile(QFileInfo(host("c:\\tmp\\a101")).absolutePath()), (QStringList{"a101", "f315"}));
    EXPECT_EQ(Leggi(host("c:\\tmp\\a101")), "record");
}

TEST_F(FinestraZipTest, BareNamesOfEntries) {
    // An empty name alone does not mean refusal: "sub/" gives one and is still accepted, so a
    // caller must look at the flag. Any ".." part is refused, even in a\..\b, which would not
    // climb out.
    const std::vector<std::tuple<QString, QString, bool>> casi = {
        {"a.mdb", "a.mdb", true},  {"sub/a101", "a101", true}, {"sub/", "", true},     {"../x", "", false},
        {"/abs", "", false},       {"C:\\x", "", false},       {"c:x", "", false},     {"a/../../b", "", false},
        {"a\\..\\b", "", false},   {"", "", false},            {"a/.", "", false},     {"x\ty", "", false},
    };
    for (const auto& [voce, nudo, sicuro] : casi) {
        // Starts as the opposite of what is expected, so the check fails if NomeNudo leaves the
        // flag untouched.
        bool s = !sicuro;
        EXPECT_EQ(backup::ArchivioZip::NomeNudo(voce, &s), nudo) << voce.toStdString();
        EXPECT_EQ(s, sicuro) << voce.toStdString();
    }
}

TEST_F(FinestraZipTest, VerificationReadsTheArchiveThrough) {
    ScriviArchivio(host("c:\\z\\v.zip"), {{"Azienda01.mdb", "0123456789-payload", false, true}, {"terminal01.mdb", "t"}});
    const QString a = host("c:\\z\\v.zip");
    // Names match without regard to case, and the sizes are those of the contents: 18 for
    // "0123456789-payload" and 1 for "t". The list must fit the archive exactly, so an entry left
    // out, one too many or a size of 17 each make it fail.
    EXPECT_TRUE(backup::ArchivioZip::Verifica(a, {{"azienda01.mdb", 18}, {"terminal01.mdb", 1}}));
    EXPECT_FALSE(backup::ArchivioZip::Verifica(a, {{"azienda01.mdb", 18}}));
    EXPECT_FALSE(backup::ArchivioZip::Verifica(a, {{"azienda01.mdb", 18}, {"terminal01.mdb", 1}, {"x", 1}}));
    EXPECT_FALSE(backup::ArchivioZip::Verifica(a, {{"azienda01.mdb", 17}, {"terminal01.mdb", 1}}));
    QByteArray b = Leggi(a);
    // Names and sizes still match after this change, so Verifica can notice it only by reading the
    // contents.
    b[b.indexOf("payload")] = 'P';
    ScriviFile(a, b);
    QString why;
    EXPECT_FALSE(backup::ArchivioZip::Verifica(a, {{"azienda01.mdb", 18}, {"terminal01.mdb", 1}}, &why));
    EXPECT_FALSE(why.isEmpty());
}

}  // namespace

TEST_F(FinestraZipTest, OnlyTheChosenEntriesComeOutAndNeverMoreThanTheTotalLimit) {
    ScriviArchivio(host("c:\\z\\t.zip"), {{"a.XML", "<a/>"}, {"ditta", "01"}, {"bomba.bin", QByteArray(100000, '\0')}});
    const QStringList voci{"*.xml", "ditta"};
    // "<a/>" has 4 bytes and "01" has 2, which makes 6; an empty list counts everything, 6 +
    // 100000. The pattern *.xml also takes a.XML, so case does not matter.
    EXPECT_EQ(backup::ArchivioZip::DimensioneVoci(host("c:\\z\\t.zip"), voci), 6);
    EXPECT_EQ(backup::ArchivioZip::DimensioneVoci(host("c:\\z\\t.zip"), {}), 100006);
    ModuleZip::ZipVoci = voci;
    // A total equal to the limit is still allowed, and bomba.bin does not count towards it because
    // it was not chosen.
    ModuleZip::ZipTotaleMassimo = 6;
    ASSERT_EQ(Zip("c:\\z\\t.zip", "c:\\tmp", "EXT"), 0);
    EXPECT_EQ(TuttiIFile(QFileInfo(host("c:\\tmp\\ditta")).absolutePath()), (QStringList{"a.XML", "ditta"}));
    // One byte less and nothing is written.
    ModuleZip::ZipTotaleMassimo = 5;
    ScriviArchivio(host("c:\\z\\u.zip"), {{"b.xml", "<a/>"}, {"ditta", "02"}});
    // The total is again 4 + 2 = 6, now over the limit of 5. Either file alone would fit, yet
    // neither may be written.
    EXPECT_EQ(Zip("c:\\z\\u.zip", "c:\\tmp2", "EXT"), 3);
    EXPECT_FALSE(QFileInfo::exists(host("c:\\tmp2\\ditta")));
    EXPECT_FALSE(QFileInfo::exists(host("c:\\tmp2\\b.xml")));
}
