#pragma once
// External programs started and waited for: an argument vector (never a shell line), a working
// folder, a time limit after which the program and everything it started are killed. A program
// waited for never outlives the program that waits: it is killed when that one ends in any way.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    bool crashed = false;  // ended by a signal (a kill on time-out included)
    bool ended = false;    // killed because the caller asked it to stop
    int exitCode = -1;     // the program's exit code when it ended normally
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorText;  // why it didn't start or didn't end normally

    bool ok() const { return started && !timedOut && !crashed && exitCode == 0; }
};

class Process {
public:
    // Runs the program and waits up to timeoutMs (negative: no limit). With repaint, windows keep
    // drawing while it waits (user input stays queued until it ends), for a wait the user watches.
    static ProcessResult run(const QString& program, const QStringList& arguments = {},
                             const QString& workingDir = {}, int timeoutMs = 30000, bool repaint = false);
    // The same, asking `stop` between slices of the wait (the windows keep drawing); when it answers
    // true the program and everything it started are killed. `inherited`, when not -1, is a
    // descriptor of this process the program gets open (a file lock then stays held for as long
    // as the program, or anything it started, lives).
    static ProcessResult run(const QString& program, const QStringList& arguments, const QString& workingDir,
                             int timeoutMs, const std::function<bool()>& stop, int inherited = -1);
    // Starts the program and leaves it running; false when it can't be started.
    static bool startDetached(const QString& program, const QStringList& arguments = {},
                              const QString& workingDir = {});

private:
    static ProcessResult Run(const QString& program, const QStringList& arguments, const QString& workingDir,
                             int timeoutMs, bool repaint, const std::function<bool()>& stop, int inherited);
};

}  // namespace platform
