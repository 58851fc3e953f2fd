#include "platform/Process.h"

#include <QProcess>

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {

ProcessResult Process::run(const QString& program, const QStringList& arguments, const QString& workingDir,
                           int timeoutMs) {
    ProcessResult result;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so a time-out also kills what the program started.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(-1)) {
        result.errorText = p.errorString();
        return result;
    }
    result.started = true;
    const qint64 pid = p.processId();

    if (!p.waitForFinished(timeoutMs < 0 ? -1 : timeoutMs)) {
        if (p.state() != QProcess::NotRunning) {
            result.timedOut = true;
            if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
            p.kill();
            p.waitForFinished(-1);
        }
    }
    result.standardOutput = p.readAllStandardOutput();
    result.standardError = p.readAllStandardError();
    if (result.timedOut) {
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
