#include "platform/FileLock.h"

#include "platform/Arresto.h"
#include "platform/ModoFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<bool> gRefused{false};
// Set only while a test refuses the lock of one file name alone.
QString gRefusedName;

QString reason(const QString& path, int e) {
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(e)));
}

}  // namespace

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

FileLock::Result FileLock::tryLock(const QString& path, Open open) {
    unlock();
    error_.clear();
    const QByteArray name = QFile::encodeName(path);
    // Close-on-exec: a program started meanwhile must not keep the lock alive after this one ends.
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY;
    int fd = -1;
    // A file made here may be removed by the holder before it is opened: it is made again.
    for (int volta = 0; fd < 0 && volta < 3; ++volta) {
        if (open == Open::Create && ::access(name.constData(), F_OK) != 0) ModoFile::Applica(path, path);
        fd = ::open(name.constData(), O_RDWR | kFlags);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY || errno == EISDIR))
            fd = ::open(name.constData(), O_RDONLY | kFlags);
        if (fd < 0 && (errno != ENOENT || open == Open::Existing)) break;
    }
    if (fd < 0) {
        const int e = errno;
        error_ = reason(path, e);
        // One that could not be made (no folder) is no file that went meanwhile.
        return e == ENOENT && open == Open::Existing ? Result::Missing : Result::Failed;
    }
    int rc;
    do {
        const bool refused = gRefused.load() && (gRefusedName.isEmpty() || QFileInfo(path).fileName() == gRefusedName);
        rc = refused ? (errno = ENOLCK, -1) : ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int e = errno;
        ::close(fd);
        error_ = reason(path, e);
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

FileLock::Result FileLock::lock(const QString& path, int ms, Open open) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const Result r = tryLock(path, open);
        const bool again = r == Result::HeldElsewhere || (r == Result::Missing && open == Open::Create);
        if (!again || waited.elapsed() >= ms || !Arresto::Attendi(5)) return r;
    }
}

bool FileLock::names(const QString& path) const {
    if (fd_ < 0) return false;
    struct stat held {
    }, named{};
    if (::fstat(fd_, &held) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::optional<QByteArray> FileLock::readAll() {
    if (fd_ < 0) {
        error_ = QStringLiteral("no file held");
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = QStringLiteral("read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return std::nullopt;
        }
        if (n == 0) return bytes;
        bytes.append(buffer, n);
        at += n;
    }
}

void FileLock::setRefusedForTest(bool refused, const QString& onlyFileName) {
    gRefusedName = refused ? onlyFileName : QString();
    gRefused.store(refused);
}

void FileLock::unlock() {
    if (fd_ < 0) return;
    // Closing the one descriptor lets the lock go.
    ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
