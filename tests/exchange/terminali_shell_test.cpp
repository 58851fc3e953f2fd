// The program runner of the terminal loadings and the cut at the first NUL.

#include "exchange/terminali/Shell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Checks two helpers: the cut of a text at its first NUL, and the runner that starts a program,
// waits for it and reports the outcome. The runner tests write a small shell script into a
// temporary folder, run it by its full path and compare the flags, exit code and error text that
// come back. Elapsed times are bounded wherever a runner that failed to stop would otherwise hold
// the test for a minute.
TEST(ShellTest, TroncaAlNulCutsAtTheFirstNul) {
    const QChar nul(0);
    const std::pair<QString, QString> casi[] = {
        {"senza", ""},
        {QString("abc") + nul + "def", "abc"},
        {QString(nul) + "abc", ""},
        {"", ""},
        {QString("a") + nul + "b" + nul, "a"},
    };
    for (const auto& [testo, atteso] : casi) EXPECT_EQ(Shell::TroncaAlNul(testo), atteso) << testo.toStdString();
}

class ShellProgrammaTest : public ::testing::Test {
protected:
    QString Script(const QString& corpo) {
        const QString p = dir.filePath("prog.sh");
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("#!/bin/sh\n" + corpo + "\n").toUtf8());
        f.close();
        // The file is closed before it is run, because Linux refuses to execute a file that is
        // still open for writing.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    }
    QTemporaryDir dir;
};

TEST_F(ShellProgrammaTest, ArgumentsGoAsTheyAreWithNoShell) {
    // printf repeats its format for each argument, so every argument ends in a bar. A shell in
    // between would have split "a b;c" and expanded $HOME.
    const QString p = Script("printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"");
    const Shell::Esito e = Shell::EseguiComandoEAttendi(p, {"-T", "a b;c", "$HOME"}, 10000);
    EXPECT_TRUE(e.riuscito) << e.errore.toStdString();
    QFile f(dir.filePath("args"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("-T|a b;c|$HOME|"));
}

TEST_F(ShellProgrammaTest, AProgramThatNeverEndsIsEndedByTheTimeout) {
    const QString p = Script("sleep 60");
    QElapsedTimer t;
    t.start();
    const Shell::Esito e = Shell::EseguiComandoEAttendi(p, {}, 300);
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_TRUE(e.avviato);
    EXPECT_TRUE(e.scaduto);
    EXPECT_FALSE(e.riuscito);
    EXPECT_TRUE(e.errore.contains("non e' terminato")) << e.errore.toStdString();
}

TEST_F(ShellProgrammaTest, TheCallerCanEndTheProgram) {
    const QString p = Script("sleep 60");
    QElapsedTimer t;
    t.start();
    int chiamate = 0;
    // The callback returns true at its third call, long before the 60-second limit, so interrotto
    // is set and scaduto is not.
    const Shell::Esito e = Shell::EseguiComandoEAttendi(p, {}, 60000, [&] { return ++chiamate > 2; });
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_TRUE(e.interrotto);
    EXPECT_FALSE(e.scaduto);
    EXPECT_FALSE(e.riuscito);
}

TEST_F(ShellProgrammaTest, OutcomesAreReported) {
    const Shell::Esito codice = Shell::EseguiComandoEAttendi(Script("exit 4"), {}, 10000);
    EXPECT_TRUE(codice.avviato);
    EXPECT_EQ(codice.codice, 4);
    EXPECT_FALSE(codice.riuscito);
    EXPECT_TRUE(codice.errore.contains("codice 4"));

    QElapsedTimer t;
    t.start();
    const Shell::Esito manca = Shell::EseguiComandoEAttendi(dir.filePath("manca"), {}, 10000);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_FALSE(manca.avviato);
    EXPECT_TRUE(manca.errore.contains("non esiste")) << manca.errore.toStdString();

    // A bare name is refused even though sh could be found through PATH.
    const Shell::Esito relativo = Shell::EseguiComandoEAttendi("sh", {"-c", "true"}, 10000);
    EXPECT_FALSE(relativo.avviato);
    EXPECT_TRUE(relativo.errore.contains("percorso completo"));
}
