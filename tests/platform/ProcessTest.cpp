/*
 * Runs ordinary system programs through Process::run and checks what comes back: whether the
 * program started, its exit code, its output, and whether the time limit ended it. The calls pass
 * a program, its arguments, a working folder, a limit in milliseconds and a flag that keeps the
 * event loop turning during the wait. The time-out test looks in /proc as well, because the result
 * alone can't show that grandchildren are gone.
 */
#include "platform/Process.h"

#include "TempRoot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

using platform::Process;
using platform::ProcessResult;

class ProcessTest : public TempRootTest {};

TEST_F(ProcessTest, ArgumentsReachTheProgramVerbatim) {
    const QStringList args = {"a b", "\"quoted\"", "it's",        "$HOME",
                              "*",   "",           "back\\slash", "semi;colon",
                              "a|b", "`x`",        "%s %d",       QString::fromUtf8("perché")};
    // printf reuses its format for each remaining argument, so the 12 arguments print as 12 lines.
    // One that was split, expanded or dropped would change the output; "%s %d" stays text because
    // only the first argument is a format.
    const ProcessResult r = Process::run("printf", QStringList{"%s\\n"} + args);
    ASSERT_TRUE(r.started) << r.errorText.toStdString();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(QString::fromUtf8(r.standardOutput), args.join(u'\n') + u'\n');
}

TEST_F(ProcessTest, ExitCodeAndErrorOutput) {
    // A non-zero exit still counts as started; only ok() turns false.
    const ProcessResult f = Process::run("false");
    EXPECT_TRUE(f.started);
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_FALSE(f.timedOut);
    EXPECT_FALSE(f.ok());

    const ProcessResult ls = Process::run("ls", {path("not-there")});
    EXPECT_NE(ls.exitCode, 0);
    EXPECT_TRUE(ls.standardError.contains("not-there"));
    EXPECT_TRUE(ls.standardOutput.isEmpty());
}

TEST_F(ProcessTest, MissingProgramIsReportedNotStarted) {
    const ProcessResult r = Process::run(path("no-such-program"));
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.errorText.isEmpty());
}

TEST_F(ProcessTest, RunsInTheWorkingFolder) {
    mkdir("work dir");
    const ProcessResult r = Process::run("pwd", {}, path("work dir"));
    // pwd may print the folder with symbolic links resolved, so the expected path is resolved too.
    EXPECT_EQ(QString::fromUtf8(r.standardOutput).trimmed(), QDir(path("work dir")).canonicalPath());
}

namespace {

// Processes whose command line is exactly these arguments.
int countProcesses(const QByteArray& cmdline) {
    int n = 0;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        // The kernel ends each argument with a NUL in cmdline. Entries of /proc that aren't
        // processes have no such file and are skipped, and a killed process not yet reaped reads
        // as empty, so it isn't counted.
        QFile f("/proc/" + pid + "/cmdline");
        if (f.open(QIODevice::ReadOnly) && f.readAll() == cmdline) ++n;
    }
    return n;
}

}  // namespace

TEST_F(ProcessTest, TimeOutKillsTheProgramAndWhatItStarted) {
    // xargs starts "sleep 37.25" as its own child, so a kill of xargs alone would leave it running.
    const QByteArray sleeper(
        "sleep\0"
        "37.25\0",
        12);
    for (const bool repaint : {false, true}) {
        QElapsedTimer t;
        t.start();
        const ProcessResult r = Process::run("xargs", {"sleep", "37.25"}, {}, 300, repaint);
        // Far below the 37.25 seconds of the sleep, so only a kill can end the run in time.
        EXPECT_LT(t.elapsed(), 10000) << repaint;
        EXPECT_TRUE(r.started) << repaint;
        EXPECT_TRUE(r.timedOut) << repaint;
        EXPECT_FALSE(r.ok()) << repaint;
        EXPECT_EQ(r.exitCode, -1) << repaint;
        int left = 1;
        // Polls for up to a second (50 times 20 ms), as a killed process may take a moment to
        // vanish.
        for (int i = 0; i < 50 && (left = countProcesses(sleeper)) > 0; ++i) QThread::msleep(20);
        EXPECT_EQ(left, 0) << repaint;
    }
}

// A wait the user watches keeps the event loop turning, so its window keeps drawing; a plain wait
// does not.
TEST_F(ProcessTest, WaitWithRepaintKeepsEventsFlowing) {
    int giri = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&giri] { ++giri; });
    timer.start();
    const ProcessResult r = Process::run("sh", {"-c", "sleep 0.3; exit 4"}, {}, 5000, true);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 4);
    // About 30 ticks of 10 ms fit in 0.3 seconds; asking for 3 leaves room for a slow machine.
    EXPECT_GE(giri, 3);
    giri = 0;
    EXPECT_TRUE(Process::run("sleep", {"0.2"}, {}, 5000).ok());
    // The timer is still active, so zero ticks means that the plain wait handled no events.
    EXPECT_EQ(giri, 0);
}

TEST_F(ProcessTest, FinishesWithinTheTimeLimit) {
    const ProcessResult r = Process::run("sleep", {"0.05"}, {}, 5000);
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.timedOut);
}
