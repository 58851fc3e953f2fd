// Work folders that give no lock (a share without one): a backup, restore, fair archive or fair
// restore never runs unguarded there, and says so; one held by another program is refused as
// before, and the lock file of a folder is never emptied with it nor put in an archive.

#include "FieraChiusaFixture.h"

#include "backup/ArchivioZip.h"
#include "backup/Modulo_GestDB.h"
#include "platform/FileLock.h"
#include "platform/WholeFile.h"
#include "support/DbDump.h"

#include <QCryptographicHash>
#include <QDirIterator>

using namespace zipfixture;

namespace {

const QString kSalvataggi = QStringLiteral("c:\\salvataggi\\");

class CartellaSenzaBlocco : public ArchiviazioneTest {
protected:
    // Every file under the drive root but the work folders' lock files, with its bytes' digest.
    QStringList Impronta() {
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        gDbCondiviso.close();
        QStringList out;
        QDirIterator it(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            // The engine's shared-memory and log files change with a mere reading.
            if (QFileInfo(p).fileName() == platform::FolderLock::fileName() || p.endsWith("-shm") || p.endsWith("-wal"))
                continue;
            QByteArray contenuto;
            if (p.endsWith(".mdb")) {
                // A database by its rows: the engine may move pages about on a mere opening.
                dao::Database d = dao::Database::open(p, {.readOnly = true});
                for (const QString& t : d.tableNames()) contenuto += testsupport::dumpRows(d, t).toUtf8();
            } else {
                QFile f(p);
                if (!f.open(QIODevice::ReadOnly)) continue;
                contenuto = f.readAll();
            }
            out << QDir(root()).relativeFilePath(p) + " " +
                       QCryptographicHash::hash(contenuto, QCryptographicHash::Sha256).toHex();
        }
        out.sort();
        return out;
    }
};

TEST_F(CartellaSenzaBlocco, OgniCorsaSuUnaCartellaCheNonDaBlocchiSiFermaEDiceChePerche) {
    // An archive of each kind to restore from, made while the folders gave their locks.
    ASSERT_TRUE(Modulo_GestDB::Salvataggio(kSalvataggi, nullptr));
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Archivia());
    const QString lavoro = platform::Paths::toHost("c:\\salva");
    ASSERT_EQ(backup::ArchivioZip::Estrai(platform::Paths::toHost(kSalvataggi + "03030905.zip"),
                                          QDir(root()).filePath("estratto"), {}, {}),
              0);
    // The work folder's lock file stays there and never goes into the archive.
    EXPECT_TRUE(QFileInfo::exists(QDir(lavoro).filePath(platform::FolderLock::fileName())));
    EXPECT_EQ(TuttiIFile(QDir(root()).filePath("estratto")), (QStringList{"01.mdb", "02.mdb", "conf.mdb", "term.mdb"}));
    QDir(QDir(root()).filePath("estratto")).removeRecursively();

    const QString cartella = "La cartella di lavoro non si puo' riservare a questa postazione.\r";
    const struct {
        const char* nome;
        int risposte;
        std::function<bool()> corsa;
    } casi[] = {
        {"salvataggio", 0, [] { return Modulo_GestDB::Salvataggio(kSalvataggi, nullptr); }},
        {"ripristino", 2, [] { return Modulo_GestDB::Ripristino(kSalvataggi, nullptr); }},
        {"archiviazione", 1, [this] { return Archivia(); }},
        {"ripristino di manifestazione", 2, [this] { return Ripristina(); }},
    };
    struct SenzaBlocchi {
        SenzaBlocchi() { platform::FileLock::setRefusedForTest(true); }
        ~SenzaBlocchi() { platform::FileLock::setRefusedForTest(false); }
    };
    // The program started and ended, so what its start and end write is written already.
    for (int volta = 0; volta < 2; ++volta) {
        gApplicazione->Manifestazioni();
        Impronta();
    }
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const QStringList prima = Impronta();
        ui->clear();
        for (int i = 0; i < c.risposte; ++i) ui->answer(platform::vbYes);
        {
            const SenzaBlocchi senza;
            EXPECT_FALSE(c.corsa());
        }
        ASSERT_FALSE(boxTexts().isEmpty());
        EXPECT_EQ(boxTexts().last(), cartella + "La sua cartella non permette di bloccare i file: nulla e' stato modificato.")
            << boxTexts().join(" | ").toStdString();
        const QStringList dopo = Impronta();
        for (const QString& f : prima) EXPECT_TRUE(dopo.contains(f)) << "changed or gone: " << f.toStdString();
        for (const QString& f : dopo) EXPECT_TRUE(prima.contains(f)) << "new or changed: " << f.toStdString();
        EXPECT_TRUE(logLines.filter("cartella di lavoro non riservabile: ").size() > 0) << logLines.join("\n").toStdString();
        logLines.clear();
    }
}

}  // namespace
