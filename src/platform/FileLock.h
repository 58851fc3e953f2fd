#pragma once
// The operating system's lock on one file (flock): held while the object lives, and let go by the
// system when the process ends in any way, a crash included. Another holder is refused at once,
// in another process or in this one; a lock file left behind never blocks anyone.

#include <QString>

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
    // Takes the exclusive lock of an existing file without waiting (opened for reading only, so a
    // read-only file or file system can still be locked). Locked also means that the path still
    // names the file locked: one removed or replaced meanwhile answers Missing. A lock held before
    // is let go first.
    Result tryLock(const QString& path);
    bool isLocked() const { return fd_ >= 0; }
    // Whether the path names the very file locked (not removed, not replaced by another).
    bool names(const QString& path) const;
    // What the last failing call met, for the log.
    QString errorString() const { return error_; }
    void unlock();

private:
    int fd_ = -1;
    QString error_;
};

}  // namespace platform
