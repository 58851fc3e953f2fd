// Archive of a closed fair's folders into "manif" + number + ".zip" and their restore.

#include "BackupFixture.h"

#include "backup/ArchivioZip.h"
#include "backup/AvanziSalvataggio.h"
#include "backup/Modulo_ArcManif.h"
#include "backup/frmRipristinoM.h"
#include "base/FileINI.h"
#include "base/Spazzata.h"
#include "model/Manifestazione.h"
#include "platform/WholeFile.h"

#include <QListWidget>
#include <QPushButton>

#include <csignal>

using namespace zipfixture;

namespace {

const QString kDest = QStringLiteral("c:\\archivi\\");

class ArchiviazioneTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        chiusa = testsupport::AggiungiFiera("Pitti Filati", "20230901");
        for (const char* a : {"01", "02"}) {
            for (const char* db : {"kalmir.mdb", "terminal.mdb"}) {
                const QString p = FileFiera(a, db);
                QDir().mkpath(QFileInfo(p).absolutePath());
                dao::Database::copyFile(Azienda(a), p);
                Segna(p, QStringLiteral("%1 %2").arg(a, db));
            }
        }
        // A company without the fair's folder, and names that are no company folder.
        testsupport::CreaDatabaseAzienda("03");
        QDir().mkpath(platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\azienda"));
        QDir().mkpath(platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\AziendaXY\\Manif" + QString::number(chiusa)));
    }
    QString FileFiera(const QString& azienda, const QString& nome) const {
        return platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\Azienda%1\\Manif%2\\%3").arg(azienda).arg(chiusa).arg(nome));
    }
    QString Archivio(int n) const { return platform::Paths::toHost(kDest + QStringLiteral("manif%1.zip").arg(n)); }
    QString DataArc(int n) {
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        return gApplicazione->Manifestazioni().Item(QString::number(n))->DataArc;
    }
    void ImpostaDataArc(int n, const QString& d) {
        auto f = gApplicazione->Manifestazioni().Item(QString::number(n));
        f->DataArc = d;
        gApplicazione->Manifestazioni().Add(f);
    }
    bool Archivia() { return Modulo_ArcManif::Archivia(chiusa, kDest, nullptr); }
    bool Ripristina() { return Modulo_ArcManif::Ripristina(kDest, nullptr); }
    int chiusa = 0;
};

TEST_F(ArchiviazioneTest, TheListOffersClosedFairsNotYetArchivedLatestFirst) {
    const int vecchia = testsupport::AggiungiFiera("Ideabiella", "20220101");
    const int archiviata = testsupport::AggiungiFiera("Texworld", "20220601");
    ImpostaDataArc(archiviata, "20230101");
    ImpostaDataArc(vecchia, " ");
    QList<std::pair<int, QString>> attese{{chiusa, "Pitti Filati"}, {vecchia, "Ideabiella"}};
    EXPECT_EQ(Modulo_ArcManif::FiereArchiviabili(), attese);
    EXPECT_EQ(Modulo_ArcManif::CartelleAziende(), (QStringList{"Azienda01", "Azienda02", "Azienda03"}));
}

TEST_F(ArchiviazioneTest, ArchivingPacksEachCompanyDeletesTheFoldersAndTheRestoreBringsThemBack) {
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Archivia());
    EXPECT_EQ(boxTexts().last(), "Salvataggio Terminato");
    EXPECT_EQ(boxTexts().first(), "ATTENZIONE !!!\rL'operazione di Archiviazione comportera' la cancellazione dal Sistema "
                                  "dei dati della Manifestazione. Continui ?");
    const QString out = QDir(root()).filePath("estratto");
    ASSERT_EQ(backup::ArchivioZip::Estrai(Archivio(chiusa), out, {}, {}), 0);
    EXPECT_EQ(TuttiIFile(out), (QStringList{"Azienda01.mdb", "Azienda02.mdb", "terminal01.mdb", "terminal02.mdb"}));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(FileFiera("01", "kalmir.mdb")).absolutePath()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(FileFiera("02", "kalmir.mdb")).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(Azienda("03")));
    EXPECT_EQ(DataArc(chiusa), "20240303");
    EXPECT_TRUE(Modulo_ArcManif::FiereArchiviabili().isEmpty());

    ui->clear();
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Ripristina());
    EXPECT_EQ(boxTexts(), (QStringList{"Ripristinare la manifestazione Pitti Filati ?", "Ripristino Terminato"}));
    for (const char* a : {"01", "02"})
        for (const char* db : {"kalmir.mdb", "terminal.mdb"})
            EXPECT_EQ(Segno(FileFiera(a, db)), QStringLiteral("%1 %2").arg(a, db));
    EXPECT_EQ(DataArc(chiusa), " ");
}

// A folder outside the drives, with the closing backslash earlier versions stored, or with no
// closing separator: the archive goes inside it and the restore finds it there.
TEST_F(ArchiviazioneTest, AHostFolderHoldsTheFairArchive) {
    const QString usb = QDir(root()).filePath("media/usb");
    ASSERT_TRUE(QDir().mkpath(usb));
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Modulo_ArcManif::Archivia(chiusa, usb + "\\", nullptr));
    EXPECT_EQ(boxTexts().last(), "Salvataggio Terminato");
    EXPECT_EQ(QDir(usb).entryList(QDir::Files), QStringList{QStringLiteral("manif%1.zip").arg(chiusa)});
    EXPECT_EQ(QDir(QDir(root()).filePath("media")).entryList(QDir::Files), QStringList{});

    ui->clear();
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Modulo_ArcManif::Ripristina(usb, nullptr));
    EXPECT_EQ(boxTexts(), (QStringList{"Ripristinare la manifestazione Pitti Filati ?", "Ripristino Terminato"}));
}

// A fair archive killed just before its archive takes its name, in a folder of its own: the next
// start takes the archive's temporary away, and nothing else of that folder or of the fair.
TEST_F(ArchiviazioneTest, TheTemporaryOfAKilledFairArchiveGoesAtTheNextStart) {
    const QString usb = QDir(root()).filePath("media/usb");
    ASSERT_TRUE(QDir().mkpath(usb));
    ScriviFile(QDir(usb).filePath("manif.zip.giugno"), "del cliente");
    ui->answer(platform::vbYes);
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    gDbCondiviso.close();
    EXPECT_EXIT(
        {
            platform::SetWholeFileHookForTest([](const QString& target) {
                if (target.endsWith(".zip")) std::raise(SIGKILL);
            });
            Modulo_ArcManif::Archivia(chiusa, usb + "\\", nullptr);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const auto temporanei = [&] {
        QStringList t;
        for (const QString& n : QDir(usb).entryList(QDir::Files))
            if (platform::IsWholeFileTemporary(n)) t << n;
        return t;
    };
    ASSERT_EQ(temporanei().size(), 1);

    FileINI impostazioni;
    impostazioni.Load();
    frame::Spazzata spazzata;
    Modulo_GestDB::RimuoviAvanzi(impostazioni, spazzata);
    EXPECT_EQ(temporanei(), QStringList{});
    EXPECT_EQ(QDir(usb).entryList(QDir::Files), QStringList{"manif.zip.giugno"});
    EXPECT_EQ(Segno(FileFiera("01", "kalmir.mdb")), "01 kalmir.mdb");
    EXPECT_TRUE(DataArc(chiusa).trimmed().isEmpty());
}

TEST_F(ArchiviazioneTest, AFailedCopyOrAnUnreadableArchiveDeletesNothing) {
    struct Caso {
        const char* nome;
        std::function<void()> guasto;
        const char* messaggio;
    };
    const std::vector<Caso> casi = {
        {"copy fails",
         [] {
             Modulo_Conf::ImpostaGuastoPerTest(
                 [](const QString& op, const QString& p) { return op == "COPIA" && p.endsWith("terminal02.mdb"); });
         },
         "Errore durante la copia dei dati della Manifestazione: "},
        {"archive spoilt after writing",
         [this] {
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
        ui->answer(platform::vbYes);
        ui->answer(platform::vbOK);
        ui->answer(platform::vbNo);
        EXPECT_TRUE(Archivia());
        Modulo_Conf::ImpostaGuastoPerTest({});
        dopoZip = nullptr;
        const QStringList testi = boxTexts();
        ASSERT_EQ(testi.size(), 3);
        EXPECT_TRUE(testi[1].startsWith(QString::fromLatin1(c.messaggio))) << testi[1].toStdString();
        EXPECT_EQ(testi[2], "Archiviazione Fallita!!! Vuoi riprovare ?");
        EXPECT_EQ(Segno(FileFiera("02", "terminal.mdb")), "02 terminal.mdb");
        EXPECT_EQ(Segno(FileFiera("01", "kalmir.mdb")), "01 kalmir.mdb");
        EXPECT_TRUE(DataArc(chiusa).trimmed().isEmpty());
    }
}

TEST_F(ArchiviazioneTest, OnlyCompanyEntriesWithTwoDigitsAndTheirTerminalAreRestored) {
    QDir().mkpath(platform::Paths::toHost(kDest));
    const QByteArray db = Leggi(FileFiera("01", "kalmir.mdb"));
    const QByteArray term = Leggi(FileFiera("01", "terminal.mdb"));
    QDir(QFileInfo(FileFiera("01", "kalmir.mdb")).absolutePath()).removeRecursively();
    ScriviArchivio(Archivio(chiusa), {{"AZIENDA01.mdb", db}, {"terminal01.mdb", term}, {"aziendaX1.mdb", db},
                                      {"terminalX1.mdb", term}, {"azienda1.mdb", db}});
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Ripristina());
    EXPECT_EQ(boxTexts().last(), "Ripristino Terminato");
    EXPECT_EQ(Segno(FileFiera("01", "kalmir.mdb")), "01 kalmir.mdb");
    EXPECT_EQ(Segno(FileFiera("01", "terminal.mdb")), "01 terminal.mdb");
    for (const char* n : {"AziendaX1", "Azienda1", "aziendax1"})
        EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\") + n)));

    // A company without its terminal database, or with a damaged one, restores nothing.
    const std::vector<std::pair<const char*, std::vector<Voce>>> guasti = {
        {"no terminal", {{"azienda02.mdb", db}}},
        {"damaged", {{"azienda02.mdb", Casuale(4096, 3)}, {"terminal02.mdb", term}}},
    };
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

TEST_F(ArchiviazioneTest, SeveralArchivesAreChosenInTheChooserUnknownOnesAreNotOffered) {
    const int sette = testsupport::AggiungiFiera("Prato Expo", "20230301");
    QDir().mkpath(platform::Paths::toHost(kDest));
    const QByteArray db = Leggi(FileFiera("01", "kalmir.mdb"));
    ScriviArchivio(Archivio(chiusa), {{"Azienda01.mdb", db}, {"terminal01.mdb", db}});
    ScriviArchivio(Archivio(sette), {{"Azienda02.mdb", db}, {"terminal02.mdb", db}});
    ScriviFile(platform::Paths::toHost(kDest + "manif999.zip"), "x");
    ScriviFile(platform::Paths::toHost(kDest + "manifxy.zip"), "x");
    // A fair whose archive is empty, as an archiving killed before its end left it: not offered.
    const int otto = testsupport::AggiungiFiera("Milano Unica", "20230901");
    ScriviFile(Archivio(otto), "");
    auto trovate = Modulo_ArcManif::FiereArchiviate(kDest);
    std::sort(trovate.begin(), trovate.end());
    QList<std::pair<int, QString>> attese{{chiusa, "Pitti Filati"}, {sette, "Prato Expo"}};
    std::sort(attese.begin(), attese.end());
    EXPECT_EQ(trovate, attese);

    scelta = [&](QDialog& d) {
        auto& f = dynamic_cast<frmRipristinoM&>(d);
        EXPECT_EQ(f.windowTitle(), "Scelta Manifestazione");
        ASSERT_EQ(f.List1->count(), 2);
        EXPECT_FALSE(f.cmdConferma->isEnabled());
        f.cmdConferma->click();
        EXPECT_TRUE(f.isVisible() || f.result() == 0) << "no choice, no close";
        for (int i = 0; i < f.List1->count(); ++i)
            if (f.List1->item(i)->text() == "Prato Expo") f.List1->setCurrentRow(i);
        EXPECT_TRUE(f.cmdConferma->isEnabled());
        f.cmdConferma->click();
        EXPECT_EQ(f.NomeFile, QStringLiteral("manif%1.zip").arg(sette));
    };
    ASSERT_TRUE(Ripristina());
    EXPECT_EQ(boxTexts(), QStringList{"Ripristino Terminato"});
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::toHost(
        QStringLiteral("C:\\KALMIR\\ORVELPRO\\Azienda02\\Manif%1\\kalmir.mdb").arg(sette))));
    EXPECT_EQ(DataArc(sette), " ");

    // Only unknown archives: nothing to offer.
    QFile::remove(Archivio(chiusa));
    QFile::remove(Archivio(sette));
    ui->clear();
    EXPECT_FALSE(Ripristina());
    EXPECT_EQ(boxTexts(), QStringList{"Nessuna Manifestazione Archiviata Trovata !!!"});
}

}  // namespace
