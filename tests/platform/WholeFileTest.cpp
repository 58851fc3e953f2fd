// A file written whole or not at all: on a full disk the old file stays as it was and nothing is
// left beside it; a writer killed in the middle leaves a temporary that the clean-up takes away,
// while one that is still writing, in another process, keeps its own.

#include "platform/WholeFile.h"

#include "TempRoot.h"
#include "platform/FileLock.h"
#include "support/AltroFileSystem.h"
#include "support/DiscoPiccolo.h"
#include "support/Figlio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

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
    const QByteArray vecchio = "Lingua= 1\r\nAzienda=001\r\n";
    QDir().mkpath(cartella);
    writeBytes(cartella + "/vecchio.ini", vecchio);
    writeBytes(path("sorgente.dat"), QByteArray(5000, 's'));
    SU_DISCO_PIENO(disco, cartella, 16 * 1024, true);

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

    // The kernel lets a killed process's lock go a moment after the process is seen gone: the
    // sweep takes the leftover once it is free, never the living writer's.
    QStringList tolti;
    QElapsedTimer attesa;
    attesa.start();
    while ((tolti = platform::RemoveAbandonedTemporaries(cartella)).isEmpty() && attesa.elapsed() < 30000)
        QThread::msleep(5);
    ASSERT_EQ(tolti.size(), 1);
    EXPECT_TRUE(tolti[0].startsWith("~orvel.ucciso.ini.")) << tolti[0].toStdString();
    ASSERT_EQ(Temporanei(cartella).size(), 1);
    EXPECT_TRUE(Temporanei(cartella)[0].startsWith("~orvel.vivo.ini."));

    // Only the temporaries of the name asked for.
    EXPECT_TRUE(platform::RemoveAbandonedTemporaries(cartella, "vivo.ini").isEmpty());
    vivo.Uccidi();
    EXPECT_TRUE(platform::RemoveAbandonedTemporaries(cartella, "altro.ini").isEmpty());
    EXPECT_EQ(platform::RemoveAbandonedTemporaries(cartella, "VIVO.INI").size(), 1);
    EXPECT_TRUE(Temporanei(cartella).isEmpty());
}

// A file is a temporary of the writer only by the writer's own mark: a user's file named as a
// temporary otherwise is (also as this system's earlier versions named theirs) stays, whoever
// holds it; an abandoned temporary goes, also when only its target is asked, and a target's
// clean-up takes nothing else named after it.
TEST_F(WholeFileTest, SoloIlSegnoDelloScrittoreFaUnAvanzo) {
    const QString cartella = root();
    const struct {
        const char* nome;
        const char* bersaglio;  // of a temporary; empty for a user's file
    } casi[] = {
        {"~orvel.Orvel.ini.a1B2c3.scrittura", "Orvel.ini"},
        {"~orvel.ripristino.giornale.000000.scrittura", "ripristino.giornale"},
        {"~orvel.a.b.c.zip.ZZZZZZ.scrittura", "a.b.c.zip"},
        {"Appunti.giugno.scrittura", ""},
        {"Lettera.bozza1.scrittura", ""},
        {"Orvel.ini.a1B2c3.scrittura", ""},
        {".~orvel.Orvel.ini.a1B2c3.scrittura", ""},
        {"orvel.Orvel.ini.a1B2c3.scrittura", ""},
        {"~Orvel.Orvel.ini.a1B2c3.scrittura", ""},
        {"~orvel.Orvel.ini.a1B2c.scrittura", ""},
        {"~orvel.Orvel.ini.a1B2c3.scrittura.bak", ""},
        {"~orvel.a1B2c3.scrittura", ""},
        {"ripristino.giornale.copia", ""},
        {"ripristino.giornale.aB3dE9", ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(platform::WholeFileTemporaryTarget(c.nome), QString::fromLatin1(c.bersaglio));
        EXPECT_EQ(platform::IsWholeFileTemporary(c.nome), *c.bersaglio != 0);
        writeBytes(cartella + "/" + c.nome, c.nome);
    }
    // The writer's own name for a target's temporary carries the mark.
    WholeFile inCorso(cartella + "/Orvel.ini");
    ASSERT_TRUE(inCorso.open());
    EXPECT_EQ(platform::WholeFileTemporaryTarget(QFileInfo(inCorso.temporary()).fileName()), "Orvel.ini");
    inCorso.discard();

    platform::RemoveLeftoversOf(cartella + "/ripristino.giornale");
    EXPECT_FALSE(QFile::exists(cartella + "/~orvel.ripristino.giornale.000000.scrittura"));
    EXPECT_TRUE(QFile::exists(cartella + "/~orvel.Orvel.ini.a1B2c3.scrittura"));
    QStringList tolti = platform::RemoveAbandonedTemporaries(cartella);
    tolti.sort();
    EXPECT_EQ(tolti, (QStringList{"~orvel.Orvel.ini.a1B2c3.scrittura", "~orvel.a.b.c.zip.ZZZZZZ.scrittura"}));
    for (const auto& c : casi)
        if (*c.bersaglio == 0) EXPECT_EQ(readBytes(cartella + "/" + c.nome), QByteArray(c.nome)) << c.nome;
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

// A file moved to a name: replacing or not, within one file system or across two (another file
// system of the machine, or a small disk mounted beside the folder), and killed just before the
// rename. Under the name there is always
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
        std::optional<testsupport::AltroFileSystem> altro;
        QString arrivo = cartella + "/a";
        if (c.altroDisco) {
            altro.emplace(cartella + "/da", arrivo);
            if (altro->cartella().isEmpty()) GTEST_SKIP() << altro->perche().toStdString();
            arrivo = altro->cartella();
        }
        QDir().mkpath(arrivo);
        const QString sorgente = cartella + "/da/file.r5", destinazione = arrivo + "/file.r5";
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
        EXPECT_TRUE(Temporanei(arrivo).isEmpty()) << Temporanei(arrivo).join(", ").toStdString();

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

// Moves across file systems while another process sweeps the target folder as a start does, over
// and over: a copy on its way to the name is never taken, every move lands whole, replacing or
// not, and nothing of the copies is left.
TEST_F(WholeFileTest, UnaSpazzataAccantoNonFaFallireNessunoSpostamento) {
    mkdir("a");
    const testsupport::AltroFileSystem altro(path("a"), path("da"));
    if (altro.cartella().isEmpty()) GTEST_SKIP() << altro.perche().toStdString();
    const QString da = altro.cartella(), a = path("a");
    int avviso[2];
    ASSERT_EQ(::pipe2(avviso, O_CLOEXEC), 0);
    const pid_t spazzino = ::fork();
    ASSERT_GE(spazzino, 0);
    if (spazzino == 0) {
        platform::RemoveAbandonedTemporaries(a);
        (void)!::write(avviso[1], "k", 1);
        for (;;) platform::RemoveAbandonedTemporaries(a);
    }
    ::close(avviso[1]);
    char c = 0;
    ASSERT_EQ(::read(avviso[0], &c, 1), 1);
    ::close(avviso[0]);
    QStringList falliti;
    constexpr int kSpostamenti = 600;
    for (int i = 0; i < kSpostamenti; ++i) {
        const platform::MoveMode modo = i % 3 == 2 ? platform::MoveMode::Replace : platform::MoveMode::NoReplace;
        const QString nome = QStringLiteral("Ordine_%1.xml").arg(i % 3 == 2 ? i - 1 : i);
        const QByteArray byte = "ordine " + QByteArray::number(i);
        writeBytes(da + "/" + nome, byte);
        QString errore;
        if (!platform::MoveWholeFile(da + "/" + nome, a + "/" + nome, modo, &errore) ||
            readBytes(a + "/" + nome) != byte || QFile::exists(da + "/" + nome))
            falliti << QStringLiteral("%1: %2").arg(i).arg(errore);
    }
    ::kill(spazzino, SIGKILL);
    ::waitpid(spazzino, nullptr, 0);
    EXPECT_EQ(falliti.size(), 0) << falliti.mid(0, 5).join("\n").toStdString();
    EXPECT_TRUE(Temporanei(a).isEmpty()) << Temporanei(a).join(", ").toStdString();
    EXPECT_EQ(QDir(a).entryList(QDir::Files).size(), kSpostamenti * 2 / 3);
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
