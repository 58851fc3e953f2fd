#include "platform/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileLock::~FileLock() {
    unlock();
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::move(other.error_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        unlock();
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::move(other.error_);
    }
    return *this;
}

FileLock::Result FileLock::tryLock(const QString& path) {
    unlock();
    error_.clear();
    // Close-on-exec: a program started meanwhile must not keep the lock alive after this one ends.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        error_ = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(e)));
        return e == ENOENT ? Result::Missing : Result::Failed;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int e = errno;
        ::close(fd);
        error_ = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(e)));
        return e == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    fd_ = fd;
    // The holder before may have removed or replaced the file between the open and the lock.
    if (!names(path)) {
        unlock();
        error_ = QStringLiteral("%1: removed or replaced while it was being locked").arg(path);
        return Result::Missing;
    }
    return Result::Locked;
}

bool FileLock::names(const QString& path) const {
    if (fd_ < 0) return false;
    struct stat held {
    }, named{};
    if (::fstat(fd_, &held) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void FileLock::unlock() {
    if (fd_ < 0) return;
    // Closing the one descriptor lets the lock go.
    ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
