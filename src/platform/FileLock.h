#pragma once
// The operating system's lock on one file (flock): held while the object lives, and let go by the
// system when the process ends in any way, a crash included. Another holder is refused at once,
// in another process or in this one; a lock file left behind never blocks anyone.
//
// On a network share the lock reaches the other machines as the share gives it:
// - NFS: the Linux client turns flock into a lock on the whole file through the server's lock
//   service, and an exclusive one needs the file open for writing: the file is opened read-write
//   where it can be. With "nolock" or "local_lock=flock" the lock is kept on this machine only.
// - SMB/CIFS (Linux 5.5 and later): the lock becomes a byte-range lock on the server, which makes
//   reading or writing the file through any other descriptor fail, in this process too: the held
//   file's bytes are read through the lock itself (readAll). With "nobrl" it stays on this machine.
// A file system that gives no lock at all answers Failed, and the caller tells the user.

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace platform {

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    enum class Result { Locked, HeldElsewhere, Missing, Failed };
    // Existing: only a file that is there; Create: made (with ModoFile's mode) when missing, and
    // Failed when it cannot be made.
    enum class Open { Existing, Create };
    // Takes the exclusive lock without waiting, the file opened read-write where it can be (else
    // for reading only, so a read-only file or file system can still be locked). Locked also means
    // that the path still names the file locked: one removed or replaced meanwhile answers
    // Missing. A lock held before is let go first.
    Result tryLock(const QString& path, Open open = Open::Existing);
    // The same, tried again for up to ms while another holds it; a stop asked ends the wait
    // (HeldElsewhere). A file removed or replaced by the holder before is tried again.
    Result lock(const QString& path, int ms, Open open = Open::Existing);
    bool isLocked() const { return fd_ >= 0; }
    // The held file's descriptor (-1 when none): a program started with it keeps the lock held
    // for as long as it lives (platform::Process::run's `inherited`).
    int descriptor() const { return fd_; }
    // Whether the path names the very file locked (not removed, not replaced by another).
    bool names(const QString& path) const;
    // The held file's bytes, read through the lock's own descriptor; nothing when it is not held
    // or could not be read (the reason in errorString).
    std::optional<QByteArray> readAll();
    // What the last failing call met, for the log.
    QString errorString() const { return error_; }
    void unlock();

    // Tests: every lock (or only that of the files so named) answers as on a file system that
    // gives none (Failed).
    static void setRefusedForTest(bool refused, const QString& onlyFileName = {});

private:
    int fd_ = -1;
    QString error_;
};

}  // namespace platform
