// The system's lock on a file: one holder at a time, in this process or another; let go when the
// holder ends, a kill included; a file removed or replaced while it was being taken is not held.

#include "TempRoot.h"

#include "platform/FileLock.h"
#include "support/CartellaSolaLettura.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::FileLock;
using Result = FileLock::Result;

class FileLockTest : public TempRootTest {
protected:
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

}  // namespace
