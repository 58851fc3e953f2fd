// The system's lock on a file: one holder at a time, in this process or another; let go when the
// holder ends, a kill included; a file removed or replaced while it was being taken is not held.

#include "TempRoot.h"

#include "platform/Arresto.h"
#include "platform/FileLock.h"
#include "support/CartellaSolaLettura.h"

#include <QDir>
#include <QFile>

#include <QFileInfo>

#include <csignal>
#include <future>
#include <thread>

#include <fcntl.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::FileLock;
using Result = FileLock::Result;

// How this process has the file open, from the kernel's own account of each descriptor: O_RDWR,
// O_RDONLY, or -1 when it has no descriptor on it.
int Accesso(const QString& percorso) {
    const QDir fd("/proc/self/fd");
    for (const QString& voce : fd.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fd.filePath(voce)) != QFileInfo(percorso).canonicalFilePath()) continue;
        QFile info("/proc/self/fdinfo/" + voce);
        if (!info.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& riga : info.readAll().split('\n'))
            if (riga.startsWith("flags:")) return int(riga.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE);
    }
    return -1;
}

class FileLockTest : public TempRootTest {
protected:
    void TearDown() override {
        platform::Arresto::Imposta(false);
        TempRootTest::TearDown();
    }
    QString file(const QString& nome) const {
        const QString p = root() + "/" + nome;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return p;
    }
};

TEST_F(FileLockTest, UnSoloTitolareAllaVoltaAncheNelloStessoProcesso) {
    const QString p = file("a.r5");
    FileLock primo, secondo;
    ASSERT_EQ(primo.tryLock(p), Result::Locked);
    EXPECT_TRUE(primo.isLocked());
    EXPECT_EQ(secondo.tryLock(p), Result::HeldElsewhere);
    EXPECT_FALSE(secondo.isLocked());
    primo.unlock();
    EXPECT_EQ(secondo.tryLock(p), Result::Locked);
    // Moved, the lock goes with it.
    FileLock terzo(std::move(secondo));
    EXPECT_TRUE(terzo.isLocked());
    EXPECT_EQ(primo.tryLock(p), Result::HeldElsewhere);
    EXPECT_EQ(FileLock().tryLock(root() + "/manca.r5"), Result::Missing);
}

// A file on a read-only disk is still locked: a folder that cannot be written does not stop the
// stations' turns on what it holds.
TEST_F(FileLockTest, UnFileSuDiscoDiSolaLetturaSiBlocca) {
    QDir().mkpath(root() + "/ro");
    const QString p = file("ro/b.r5");
    testsupport::CartellaSolaLettura solaLettura(root() + "/ro");
    if (!solaLettura.montata()) GTEST_SKIP() << solaLettura.motivo().toStdString();
    FileLock blocco, altro;
    EXPECT_EQ(blocco.tryLock(p), Result::Locked) << blocco.errorString().toStdString();
    EXPECT_EQ(altro.tryLock(p), Result::HeldElsewhere);
}

// The holder killed: the system lets the lock go, with no file left to clean.
TEST_F(FileLockTest, IlTitolareUccisoLasciaIlBlocco) {
    const QString p = file("c.r5");
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        FileLock blocco;
        const char esito = blocco.tryLock(p) == Result::Locked ? 'L' : 'N';
        if (::write(tubo[1], &esito, 1) != 1) std::_Exit(2);
        for (;;) ::pause();
    }
    ::close(tubo[1]);
    char esito = 0;
    ASSERT_EQ(::read(tubo[0], &esito, 1), 1);
    ::close(tubo[0]);
    EXPECT_EQ(esito, 'L');
    FileLock mio;
    EXPECT_EQ(mio.tryLock(p), Result::HeldElsewhere);
    ::kill(figlio, SIGKILL);
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    EXPECT_EQ(mio.tryLock(p), Result::Locked);
}

// Held by one, removed and made again by another: the new file is not the one held.
TEST_F(FileLockTest, UnFileSostituitoNonEQuelloTenuto) {
    const QString p = file("d.r5");
    FileLock blocco;
    ASSERT_EQ(blocco.tryLock(p), Result::Locked);
    EXPECT_TRUE(blocco.names(p));
    ASSERT_TRUE(QFile::remove(p));
    EXPECT_FALSE(blocco.names(p));
    file("d.r5");
    EXPECT_FALSE(blocco.names(p));
    FileLock altro;
    EXPECT_EQ(altro.tryLock(p), Result::Locked);
}

// The lock of a network share (NFS) needs the file open for writing: it is, where the file can be
// written; a file that cannot be is still locked, open for reading. The held file's bytes come
// through the lock itself, as a share that locks byte ranges (SMB) refuses any other descriptor.
TEST_F(FileLockTest, ApertoInScritturaDovePuoELettoDalBlocco) {
    const QString p = file("e.r5");
    {
        FileLock blocco;
        ASSERT_EQ(blocco.tryLock(p), Result::Locked);
        EXPECT_EQ(Accesso(p), O_RDWR);
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write(QByteArray(100000, 'y'));
        f.close();
        const std::optional<QByteArray> letto = blocco.readAll();
        ASSERT_TRUE(letto.has_value());
        EXPECT_EQ(*letto, "x" + QByteArray(100000, 'y'));
    }
    EXPECT_EQ(Accesso(p), -1);
    EXPECT_FALSE(FileLock().readAll().has_value());
    if (::geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(p, QFileDevice::ReadOwner));
        FileLock blocco;
        ASSERT_EQ(blocco.tryLock(p), Result::Locked);
        EXPECT_EQ(Accesso(p), O_RDONLY);
        EXPECT_EQ(blocco.readAll().value_or(QByteArray()).size(), 100001);
    }
}

// A lock file made when missing; a wait for the lock ends when the holder lets go, or at a stop.
TEST_F(FileLockTest, FileCreatoEAttesaCheFinisceAlRilascioOAUnArresto) {
    const QString p = root() + "/impostazioni.lck";
    EXPECT_EQ(FileLock().tryLock(p), Result::Missing);
    FileLock primo;
    ASSERT_EQ(primo.tryLock(p, FileLock::Open::Create), Result::Locked);
    EXPECT_TRUE(QFileInfo(p).isFile());
    EXPECT_EQ(FileLock().lock(p, 50, FileLock::Open::Create), Result::HeldElsewhere);

    // Let go (and removed, as a writer that is done removes it) while the other waits.
    FileLock secondo;
    auto attesa = std::async(std::launch::async, [&] { return secondo.lock(p, 60000, FileLock::Open::Create); });
    EXPECT_EQ(attesa.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    ASSERT_TRUE(QFile::remove(p));
    primo.unlock();
    ASSERT_EQ(attesa.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(attesa.get(), Result::Locked);
    EXPECT_TRUE(secondo.names(p));

    auto fermata = std::async(std::launch::async, [&] { return FileLock().lock(p, 60000, FileLock::Open::Create); });
    EXPECT_EQ(fermata.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    platform::Arresto::Imposta(true);
    ASSERT_EQ(fermata.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(fermata.get(), Result::HeldElsewhere);
}

}  // namespace
