// A file written whole or not at all: on a full disk the old file stays as it was and nothing is
// left beside it; a writer killed in the middle leaves a temporary that the clean-up takes away,
// while one that is still writing, in another process, keeps its own.

#include "platform/WholeFile.h"

#include "TempRoot.h"
#include "platform/FileLock.h"
#include "support/DiscoPiccolo.h"
#include "support/Figlio.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <functional>
#include <optional>
#include <memory>

#include <sys/wait.h>

using platform::WholeFile;
using testsupport::Figlio;

namespace {

QStringList Temporanei(const QString& cartella) {
    QStringList out;
    for (const QString& n : QDir(cartella).entryList(QDir::Files | QDir::Hidden))
        if (platform::IsWholeFileTemporary(n)) out << n;
    return out;
}

}  // namespace

class WholeFileTest : public TempRootTest {};

// The write fails where the disk is full, however large the file and however it is written, and
// the file under the name is the old one, byte for byte; a new name gets no file at all.
TEST_F(WholeFileTest, SuDiscoPienoRestaIlFileDiPrimaENullaAccanto) {
    const QString cartella = path("pieno");
    testsupport::DiscoPiccolo disco(cartella, 16 * 1024);
    if (disco.fatto()) return;
    if (disco.negato()) GTEST_SKIP() << disco.perche().toStdString();
    ASSERT_TRUE(disco.montato()) << disco.perche().toStdString();
    const QByteArray vecchio = "Lingua= 1\r\nAzienda=001\r\n";
    writeBytes(cartella + "/vecchio.ini", vecchio);
    writeBytes(path("sorgente.dat"), QByteArray(5000, 's'));
    disco.Riempi();

    struct Caso {
        const char* nome;
        std::function<bool(const QString& destinazione, QString* errore)> scrivi;
    };
    const auto intero = [](qsizetype n) {
        return
            [n](const QString& d, QString* e) { return platform::WriteWholeFile(d, QByteArray(n, 'x'), e); };
    };
    const Caso casi[] = {
        {"162 byte", intero(162)},
        {"5000 byte", intero(5000)},
        {"20000 byte", intero(20000)},
        {"a pezzi di 54 byte",
         [](const QString& d, QString* e) {
             WholeFile f(d);
             bool ok = f.open();
             for (int i = 0; ok && i < 100; ++i) ok = f.write(QByteArray(54, 'r'));
             ok = f.commit() && ok;
             *e = f.errorString();
             EXPECT_TRUE(ok || f.full()) << f.errorString().toStdString();
             return ok;
         }},
        {"copia", [this](const QString& d,
                         QString* e) { return platform::CopyWholeFile(path("sorgente.dat"), d, e); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        for (const QString& nome : {QStringLiteral("vecchio.ini"), QStringLiteral("nuovo.dat")}) {
            SCOPED_TRACE(nome.toStdString());
            QString errore;
            EXPECT_FALSE(c.scrivi(cartella + "/" + nome, &errore));
            // A full disk, or the file-size limit that stands for it without root.
            EXPECT_TRUE(errore.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))) ||
                        errore.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
                << errore.toStdString();
            EXPECT_EQ(readBytes(cartella + "/vecchio.ini"), vecchio);
            EXPECT_EQ(disco.File(), QStringList{"vecchio.ini"});
        }
    }
}

// A writer killed half way leaves its temporary; the clean-up takes it, but never the temporary of
// a writer still at work in another process, which then puts its file in place as if nothing
// happened.
TEST_F(WholeFileTest, UnoScrittoreUccisoLasciaUnAvanzoCheSiToglieQuelloVivoNo) {
    const QString cartella = root();
    Figlio ucciso([&] {
        WholeFile f(cartella + "/ucciso.ini");
        f.open();
        f.write(QByteArray(100000, 'u'));
        ::raise(SIGKILL);
    });
    EXPECT_FALSE(ucciso.Pronto());
    Figlio vivo([&] {
        auto* f = new WholeFile(cartella + "/vivo.ini");
        f->open();
        f->write(QByteArray(100000, 'v'));
    });
    ASSERT_TRUE(vivo.Pronto());
    ASSERT_EQ(Temporanei(cartella).size(), 2) << Temporanei(cartella).join(", ").toStdString();
    EXPECT_FALSE(QFile::exists(cartella + "/ucciso.ini"));

    const QStringList tolti = platform::RemoveAbandonedTemporaries(cartella);
    ASSERT_EQ(tolti.size(), 1);
    EXPECT_TRUE(tolti[0].startsWith("ucciso.ini.")) << tolti[0].toStdString();
    ASSERT_EQ(Temporanei(cartella).size(), 1);
    EXPECT_TRUE(Temporanei(cartella)[0].startsWith("vivo.ini."));

    // Only the temporaries of the name asked for.
    EXPECT_TRUE(platform::RemoveAbandonedTemporaries(cartella, "vivo.ini").isEmpty());
    vivo.Uccidi();
    EXPECT_TRUE(platform::RemoveAbandonedTemporaries(cartella, "altro.ini").isEmpty());
    EXPECT_EQ(platform::RemoveAbandonedTemporaries(cartella, "VIVO.INI").size(), 1);
    EXPECT_TRUE(Temporanei(cartella).isEmpty());
}

TEST_F(WholeFileTest, LoScrittoreVivoFinisceDopoLaPulizia) {
    const QString cartella = root();
    writeBytes(cartella + "/vivo.ini", "prima");
    WholeFile* scrittore = nullptr;
    Figlio vivo(
        [&] {
            scrittore = new WholeFile(cartella + "/vivo.ini");
            scrittore->open();
            scrittore->write("dopo");
        },
        [&] { ::_exit(scrittore->commit() ? 0 : 1); });
    ASSERT_TRUE(vivo.Pronto());
    EXPECT_TRUE(platform::RemoveAbandonedTemporaries(cartella).isEmpty());
    EXPECT_EQ(readBytes(cartella + "/vivo.ini"), "prima");
    const int stato = vivo.Continua();
    ASSERT_TRUE(WIFEXITED(stato));
    EXPECT_EQ(WEXITSTATUS(stato), 0);
    EXPECT_EQ(readBytes(cartella + "/vivo.ini"), "dopo");
    EXPECT_TRUE(Temporanei(cartella).isEmpty());
}

// A folder held by a process is seen as held by another; once that process is killed it can be
// taken.
TEST_F(WholeFileTest, UnaCartellaTenutaDaUnProcessoUccisoSiPuoPrendere) {
    mkdir("lavoro");
    Figlio tiene([this] { new platform::FolderLock(path("lavoro")); });
    ASSERT_TRUE(tiene.Pronto());
    {
        const platform::FolderLock presa(path("lavoro"));
        EXPECT_FALSE(presa.held());
        EXPECT_TRUE(presa.heldByOther());
    }
    tiene.Uccidi();
    const platform::FolderLock presa(path("lavoro"));
    EXPECT_TRUE(presa.held());
    EXPECT_FALSE(presa.heldByOther());
    EXPECT_FALSE(platform::FolderLock(path("manca")).held());
}

// The folder's lock is the file lock on a file of its own inside it, opened read-write as a share
// needs; where no lock can be had the folder is neither held nor held by another, and says why.
TEST_F(WholeFileTest, UnaCartellaSenzaBlocchiNonETenutaENonSembraDiUnAltro) {
    mkdir("lavoro");
    {
        const platform::FolderLock presa(path("lavoro"));
        ASSERT_TRUE(presa.held());
        platform::FileLock file;
        EXPECT_EQ(file.tryLock(path("lavoro") + "/" + platform::FolderLock::fileName()),
                  platform::FileLock::Result::HeldElsewhere);
    }
    platform::FileLock::setRefusedForTest(true);
    const platform::FolderLock senza(path("lavoro"));
    platform::FileLock::setRefusedForTest(false);
    EXPECT_FALSE(senza.held());
    EXPECT_FALSE(senza.heldByOther());
    EXPECT_TRUE(senza.unavailable());
    EXPECT_FALSE(senza.errorString().isEmpty());
    EXPECT_TRUE(platform::FolderLock(path("manca")).unavailable());
}

// A file moved to a name: replacing or not, within one file system or across two (a small disk
// mounted beside the folder), and killed just before the rename. Under the name there is always
// the old file or the whole new one; the source is gone only once the name holds it.
TEST_F(WholeFileTest, UnFileSpostatoEInteroSottoIlNuovoNome) {
    struct Caso {
        const char* nome;
        bool altroDisco;
        platform::MoveMode modo;
        bool destinazioneEsiste;
        bool riesce;
    };
    const Caso casi[] = {
        {"sostituisce", false, platform::MoveMode::Replace, true, true},
        {"nuovo nome", false, platform::MoveMode::NoReplace, false, true},
        {"non sostituisce", false, platform::MoveMode::NoReplace, true, false},
        {"altro disco, sostituisce", true, platform::MoveMode::Replace, true, true},
        {"altro disco, nuovo nome", true, platform::MoveMode::NoReplace, false, true},
        {"altro disco, non sostituisce", true, platform::MoveMode::NoReplace, true, false},
    };
    const QByteArray nuovo(300000, 'n');
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString cartella = path(QString::fromLatin1(c.nome).replace(' ', '_').replace(',', '_'));
        QDir().mkpath(cartella + "/da");
        std::optional<testsupport::DiscoPiccolo> disco;
        if (c.altroDisco) {
            disco.emplace(cartella + "/a", 1024 * 1024, false);
            if (disco->negato()) continue;
            ASSERT_TRUE(disco->montato()) << disco->perche().toStdString();
        }
        QDir().mkpath(cartella + "/a");
        const QString sorgente = cartella + "/da/file.r5", destinazione = cartella + "/a/file.r5";
        writeBytes(sorgente, nuovo);
        if (c.destinazioneEsiste) writeBytes(destinazione, "vecchio");
        QString errore;
        int err = 0;
        EXPECT_EQ(platform::MoveWholeFile(sorgente, destinazione, c.modo, &errore, &err), c.riesce) << errore.toStdString();
        EXPECT_EQ(readBytes(destinazione), c.riesce ? nuovo : QByteArray("vecchio"));
        EXPECT_EQ(QFile::exists(sorgente), !c.riesce);
        if (!c.riesce) {
            EXPECT_EQ(err, EEXIST);
            EXPECT_EQ(readBytes(sorgente), nuovo);
        }
        EXPECT_TRUE(Temporanei(cartella + "/a").isEmpty()) << Temporanei(cartella + "/a").join(", ").toStdString();

        // Killed at the move: the old file under the name, the source whole where it was.
        if (!c.riesce) continue;
        writeBytes(sorgente, "secondo");
        const QByteArray prima = readBytes(destinazione);
        Figlio ucciso([&] {
            platform::SetWholeFileHookForTest([](const QString&) { ::raise(SIGKILL); });
            platform::MoveWholeFile(sorgente, destinazione, platform::MoveMode::Replace);
        });
        EXPECT_FALSE(ucciso.Pronto());
        EXPECT_EQ(readBytes(destinazione), prima);
        EXPECT_EQ(readBytes(sorgente), QByteArray("secondo"));
    }
}

// A file written again and again by one holder stays held under its name from the first write to
// the holder's end: never free between two writes, free once the holder goes.
TEST_F(WholeFileTest, UnFileScrittoETenutoRestaTenutoFraDueScritture) {
    const QString file = path("giornale");
    const auto libero = [&] {
        platform::FileLock prova;
        return prova.tryLock(file) == platform::FileLock::Result::Locked;
    };
    auto primo = std::make_unique<WholeFile>(file);
    ASSERT_TRUE(primo->open() && primo->write("uno") && primo->commitHeld());
    EXPECT_EQ(readBytes(file), "uno");
    EXPECT_FALSE(libero());
    auto secondo = std::make_unique<WholeFile>(file);
    ASSERT_TRUE(secondo->open() && secondo->write("due") && secondo->commitHeld());
    primo.reset();
    EXPECT_EQ(readBytes(file), "due");
    EXPECT_FALSE(libero()) << "the second write's file is held before the first lets go";
    secondo.reset();
    EXPECT_TRUE(libero());
    EXPECT_TRUE(Temporanei(root()).isEmpty());
}
