/*
 * Runs another program to its end and gathers its output, exit code and way of ending in one
 * ProcessResult. Both public run forms go through Run, which prepares the child, waits either in
 * one block or in slices that keep the event loop going, and on a time-out or stop kills the
 * child's group before reading what was written.
 */
#include "platform/Process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

#include <algorithm>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// Waits as waitForFinished does, letting the event loop draw in slices meanwhile; false on
// time-out or when asked to stop.
bool WaitDrawing(QProcess& p, int timeoutMs, const std::function<bool()>& stop, bool& stopped) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (p.state() == QProcess::NotRunning) return true;
        // The stop request is asked before the time is checked, so it wins when both are due.
        if (stop && stop()) {
            stopped = true;
            return false;
        }
        int slice = 50;
        if (timeoutMs >= 0) {
            const qint64 left = timeoutMs - t.elapsed();
            if (left <= 0) return false;
            // The last slice is cut to the time left: a limit of 120 ms waits about 50, 50 and 20.
            // A negative limit keeps slices of 50 without end.
            slice = int(std::min<qint64>(slice, left));
        }
        if (p.waitForFinished(slice)) return true;
        // User input stays queued, so a click or key cannot start another action while the caller
        // is still inside this wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

}  // namespace

ProcessResult Process::run(const QString& program, const QStringList& arguments, const QString& workingDir,
                           int timeoutMs, bool repaint) {
    return Run(program, arguments, workingDir, timeoutMs, repaint, {}, -1);
}

ProcessResult Process::run(const QString& program, const QStringList& arguments, const QString& workingDir,
                           int timeoutMs, const std::function<bool()>& stop, int inherited) {
    return Run(program, arguments, workingDir, timeoutMs, true, stop, inherited);
}

ProcessResult Process::Run(const QString& program, const QStringList& arguments, const QString& workingDir,
                           int timeoutMs, bool repaint, const std::function<bool()>& stop, int inherited) {
    ProcessResult result;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    // A child that reads its input meets end of file at once instead of waiting for it.
    p.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so a time-out also kills what the program started. Killed when the
    // thread that starts it ends, which waits for it here: a killed waiter leaves nothing running.
    // A waiter gone before the request was made is seen as another parent.
    const pid_t waiter = ::getpid();
    // This runs in the child between fork and exec, so it must keep to plain system calls: no
    // allocation, locks or Qt.
    p.setChildProcessModifier([waiter, inherited] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != waiter) ::_exit(127);
        // Clearing close-on-exec here lets the descriptor, such as a FileLock's, pass through
        // exec; the parent's own flag stays set.
        if (inherited >= 0) ::fcntl(inherited, F_SETFD, 0);
    });
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(-1)) {
        result.errorText = p.errorString();
        return result;
    }
    result.started = true;
    // Taken while the child is known to have started, since QProcess gives 0 once it is not
    // running.
    const qint64 pid = p.processId();

    bool stopped = false;
    const bool finished = repaint ? WaitDrawing(p, timeoutMs, stop, stopped)
                                  : p.waitForFinished(timeoutMs < 0 ? -1 : timeoutMs);
    if (!finished) {
        // A child that ended just as the wait gave up is not counted as timed out and keeps its
        // real exit code.
        if (p.state() != QProcess::NotRunning) {
            result.ended = stopped;
            result.timedOut = !stopped;
            // The negative number addresses the whole group, whose id is the child's pid after
            // setpgid.
            if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
            p.kill();
            p.waitForFinished(-1);
        }
    }
    result.standardOutput = p.readAllStandardOutput();
    result.standardError = p.readAllStandardError();
    // Our own SIGKILL also shows up as CrashExit, so the stop and the time-out are tested first.
    if (result.ended) {
        result.crashed = true;
        result.errorText = u"Ended on request"_s;
    } else if (result.timedOut) {
        result.crashed = true;
        result.errorText = u"Timed out after %1 ms"_s.arg(timeoutMs);
    } else if (p.exitStatus() == QProcess::CrashExit) {
        result.crashed = true;
        result.errorText = p.errorString();
    } else {
        result.exitCode = p.exitCode();
    }
    return result;
}

bool Process::startDetached(const QString& program, const QStringList& arguments, const QString& workingDir) {
    return QProcess::startDetached(program, arguments, workingDir);
}

}  // namespace platform
