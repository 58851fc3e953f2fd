#include "platform/WholeFile.h"

#include "platform/ModoFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype kBuffer = 64 * 1024;
// A temporary's name: a prefix no other file of the system carries, the target's name, six random
// letters or digits and the ending. A user's file has none of these names by chance.
const QString kSegno = QStringLiteral("~orvel.");
const QString kCoda = QStringLiteral(".scrittura");

std::function<void(const QString&)>& Hook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

QString SystemText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

QString Random6() {
    static const char cifre[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < 6; ++i) s += QLatin1Char(cifre[QRandomGenerator::global()->bounded(62)]);
    return s;
}

// A link is written where it points, as the system's writers always did.
QString Resolved(const QString& target) {
    const QFileInfo fi(target);
    if (!fi.isSymLink()) return fi.absoluteFilePath();
    return fi.symLinkTarget();
}

// The path of a new temporary for target (an absolute path).
QString TemporaryFor(const QString& target) {
    const QFileInfo fi(target);
    return fi.absolutePath() + QLatin1Char('/') + kSegno + fi.fileName() + QLatin1Char('.') + Random6() + kCoda;
}

bool SameFile(int fd, const QByteArray& path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::lstat(path.constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Locks that the file system does not keep (no locking at all) leave the file unheld: then
// nobody can tell a live writer from a dead one, and nothing is ever taken away.
bool Unsupported(int err) {
    return err == ENOLCK || err == EINVAL || err == EBADF || err == EOPNOTSUPP;
}

void SyncFolder(const QString& folder) {
    const int d = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    // The rename has happened by now: a folder that cannot be synced changes nothing for the caller.
    (void)::fsync(d);
    ::close(d);
}

}  // namespace

WholeFile::WholeFile(const QString& target, std::optional<mode_t> mode)
    : target_(Resolved(target)), mode_(mode) {}

WholeFile::~WholeFile() {
    discard();
    if (heldFd_ >= 0) ::close(heldFd_);
}

bool WholeFile::fail(const QString& action, int err) {
    if (errno_ == 0 && error_.isEmpty()) {
        errno_ = err;
        error_ =
            QStringLiteral("%1 '%2': %3").arg(action, QDir::toNativeSeparators(target_), SystemText(err));
    }
    return false;
}

bool WholeFile::full() const {
    return errno_ == ENOSPC || errno_ == EDQUOT || errno_ == EFBIG;
}

bool WholeFile::open() {
    if (fd_ >= 0) return true;
    if (!error_.isEmpty()) return false;
    const mode_t mode = mode_ ? *mode_ : ModoFile::Per(target_);
    for (int tentativo = 0; tentativo < 20; ++tentativo) {
        const QString temporary = TemporaryFor(target_);
        const QByteArray nome = QFile::encodeName(temporary);
        const int fd =
            ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail(QStringLiteral("cannot create a file beside"), errno);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && !Unsupported(errno)) {
            // Taken by a clean-up in the moment between creating and locking: it goes, try another.
            ::close(fd);
            continue;
        }
        if (!SameFile(fd, nome)) {
            ::close(fd);
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || ((st.st_mode & 0777) != mode && ::fchmod(fd, mode) != 0)) {
            const int err = errno;
            ::unlink(nome.constData());
            ::close(fd);
            return fail(QStringLiteral("cannot set the mode of a file beside"), err);
        }
        fd_ = fd;
        temporary_ = temporary;
        return true;
    }
    return fail(QStringLiteral("cannot create a file beside"), EEXIST);
}

bool WholeFile::flushBuffer() {
    qsizetype fatto = 0;
    while (fatto < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.constData() + fatto, size_t(buffer_.size() - fatto));
        if (n < 0) {
            if (errno == EINTR) continue;
            buffer_.clear();
            return fail(QStringLiteral("cannot write"), errno);
        }
        if (n == 0) {
            buffer_.clear();
            return fail(QStringLiteral("cannot write"), EIO);
        }
        fatto += n;
    }
    filePos_ += buffer_.size();
    buffer_.clear();
    return true;
}

bool WholeFile::write(const char* data, qint64 size) {
    if (!error_.isEmpty()) return false;
    if (fd_ < 0 && !open()) return false;
    if (size <= 0) return size == 0;
    buffer_.append(data, size);
    pos_ += size;
    size_ = std::max(size_, pos_);
    if (buffer_.size() >= kBuffer) return flushBuffer();
    return true;
}

bool WholeFile::seek(qint64 position) {
    if (!error_.isEmpty()) return false;
    if (fd_ < 0 && !open()) return false;
    if (position < 0 || position > size_) return fail(QStringLiteral("cannot seek in"), EINVAL);
    if (!flushBuffer()) return false;
    if (::lseek(fd_, position, SEEK_SET) != position) return fail(QStringLiteral("cannot seek in"), errno);
    pos_ = filePos_ = position;
    return true;
}

bool WholeFile::whole() {
    if (fd_ < 0 && error_.isEmpty()) open();
    if (!error_.isEmpty() || fd_ < 0 || !flushBuffer()) return false;
    if (::fsync(fd_) != 0) return fail(QStringLiteral("cannot sync"), errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail(QStringLiteral("cannot check"), errno);
    // The disk holds less than was written to it.
    if (st.st_size != size_)
        return fail(QStringLiteral("cannot write whole (%1 of %2 bytes)").arg(st.st_size).arg(size_), EIO);
    return true;
}

bool WholeFile::sync() {
    return whole();
}

bool WholeFile::commit() {
    return finish(false);
}

bool WholeFile::commitHeld() {
    return finish(true);
}

bool WholeFile::finish(bool keepHeld) {
    if (!whole()) {
        discard();
        return false;
    }
    if (Hook()) Hook()(target_);
    // Renamed while still held: no clean-up can take it between the last write and the rename.
    if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0) {
        fail(QStringLiteral("cannot replace"), errno);
        discard();
        return false;
    }
    temporary_.clear();
    SyncFolder(QFileInfo(target_).absolutePath());
    if (keepHeld) {
        if (heldFd_ >= 0) ::close(heldFd_);
        heldFd_ = fd_;
    } else {
        ::close(fd_);
    }
    fd_ = -1;
    return true;
}

QString WholeFile::commitNew(const std::function<QString(int)>& names) {
    if (!whole()) {
        discard();
        return {};
    }
    if (Hook()) Hook()(target_);
    const QDir folder(QFileInfo(target_).absolutePath());
    for (int n = 1;; ++n) {
        const QString name = names(n);
        if (name.isEmpty()) break;
        const QString path = folder.absoluteFilePath(name);
        // Renamed while still held, as commit does.
        if (RenameNoReplace(temporary_, path)) {
            temporary_.clear();
            SyncFolder(folder.absolutePath());
            ::close(fd_);
            fd_ = -1;
            return path;
        }
        if (errno != EEXIST) {
            fail(QStringLiteral("cannot publish"), errno);
            discard();
            return {};
        }
    }
    fail(QStringLiteral("cannot publish under a free name"), EEXIST);
    discard();
    return {};
}

void WholeFile::discard() {
    buffer_.clear();
    if (fd_ < 0) return;
    // Removed while held, so a clean-up never meets it half gone.
    if (!temporary_.isEmpty()) ::unlink(QFile::encodeName(temporary_).constData());
    temporary_.clear();
    ::close(fd_);
    fd_ = -1;
}

bool WriteWholeFile(const QString& target, const QByteArray& bytes, QString* error,
                    std::optional<mode_t> mode) {
    WholeFile f(target, mode);
    if (f.open() && f.write(bytes) && f.commit()) return true;
    if (error) *error = f.errorString();
    return false;
}

namespace {

// The bytes of source written into out, read piece by piece; false with the reason when source
// cannot be read (err 0) or out fails (its errno). out is left to be committed.
bool CopyInto(const QString& source, WholeFile& out, QString* error, int* err) {
    if (err) *err = 0;
    QFile in(source);
    const auto unreadable = [&] {
        if (error)
            *error = QStringLiteral("cannot read '%1': %2").arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    };
    if (!in.open(QIODevice::ReadOnly)) return unreadable();
    if (!out.open()) {
        if (error) *error = out.errorString();
        if (err) *err = out.error();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray piece = in.read(1 << 20);
        if (piece.isEmpty() && in.error() != QFileDevice::NoError) return unreadable();
        if (!out.write(piece)) break;
    }
    return true;
}

}  // namespace

bool CopyWholeFile(const QString& source, const QString& target, QString* error, std::optional<mode_t> mode,
                   int* err) {
    WholeFile out(target, mode);
    if (!CopyInto(source, out, error, err)) return false;
    if (out.commit()) return true;
    if (error) *error = out.errorString();
    if (err) *err = out.error();
    return false;
}

// ------------------------------------------------------------------ files moved whole

namespace {

bool MoveFail(const QString& source, const QString& target, int e, QString* error, int* err) {
    if (error)
        *error = QStringLiteral("cannot move '%1' to '%2': %3")
                     .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), SystemText(e));
    if (err) *err = e;
    return false;
}

}  // namespace

bool MoveWholeFile(const QString& source, const QString& target, MoveMode mode, QString* error, int* err) {
    const QByteArray from = QFile::encodeName(source);
    const QString destination = Resolved(target);
    const QByteArray to = QFile::encodeName(destination);
    {
        const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return MoveFail(source, target, errno, error, err);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int e = S_ISREG(st.st_mode) ? errno : EINVAL;
            ::close(fd);
            return MoveFail(source, target, e, error, err);
        }
        // The bytes on the disk before any name points at them.
        if (::fsync(fd) != 0) {
            const int e = errno;
            ::close(fd);
            return MoveFail(source, target, e, error, err);
        }
        ::close(fd);
    }
    const QString cartellaOrigine = QFileInfo(source).absolutePath();
    const QString cartellaDestinazione = QFileInfo(destination).absolutePath();
    if (Hook()) Hook()(destination);
    int e = 0;
    if (mode == MoveMode::Replace)
        e = ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    else
        e = RenameNoReplace(source, destination) ? 0 : errno;
    if (e == EXDEV) {
        // Another file system: a whole copy under the name first, then the source goes. The copy
        // stays held under its temporary's name until it has the name (without replacing, never
        // over another file): no sweep takes it on the way, and a kill leaves a temporary that the
        // next start removes, the source still in place.
        if (mode == MoveMode::NoReplace && QFileInfo::exists(destination))
            return MoveFail(source, target, EEXIST, error, err);
        WholeFile copia(destination);
        if (!CopyInto(source, copia, error, err)) return false;
        const bool fatto = mode == MoveMode::Replace
                               ? copia.commit()
                               : !copia.commitNew([&destination](int n) { return n == 1 ? destination : QString(); })
                                      .isEmpty();
        if (!fatto) {
            if (copia.error() == EEXIST) return MoveFail(source, target, EEXIST, error, err);
            if (error) *error = copia.errorString();
            if (err) *err = copia.error();
            return false;
        }
        if (::unlink(from.constData()) != 0) return MoveFail(source, target, errno, error, err);
        SyncFolder(cartellaOrigine);
        return true;
    }
    if (e != 0) return MoveFail(source, target, e, error, err);
    SyncFolder(cartellaDestinazione);
    if (cartellaOrigine != cartellaDestinazione) SyncFolder(cartellaOrigine);
    return true;
}

QString WholeFileTemporaryTarget(const QString& fileName) {
    static const QRegularExpression re(QStringLiteral("^%1(.+)\\.[A-Za-z0-9]{6}%2$")
                                           .arg(QRegularExpression::escape(kSegno), QRegularExpression::escape(kCoda)));
    const auto m = re.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool IsWholeFileTemporary(const QString& fileName) {
    return !WholeFileTemporaryTarget(fileName).isEmpty();
}

QStringList RemoveAbandonedTemporaries(const QString& folder, const QString& target) {
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString of = WholeFileTemporaryTarget(name);
        if (of.isEmpty() || (!target.isEmpty() && of.compare(target, Qt::CaseInsensitive) != 0)) continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // For writing where it may be: a lock over a network needs it.
        int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            SameFile(fd, path) && ::unlink(path.constData()) == 0)
            removed << name;
        ::close(fd);
    }
    return removed;
}

void RemoveLeftoversOf(const QString& target) {
    const QFileInfo info(target);
    RemoveAbandonedTemporaries(info.absolutePath(), info.fileName());
}

bool RenameNoReplace(const QString& from, const QString& to) {
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return true;
    }
    if (errno == EEXIST || errno == EXDEV || errno == ENOENT || errno == EACCES) return false;
    // Neither (a file system without links): a look first, then the plain rename.
    struct stat st {};
    if (::lstat(b.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(a.constData(), b.constData()) == 0;
}

FolderLock::FolderLock(const QString& folder) {
    // Read-write, as a lock on a share needs; a folder that is not there gives none.
    const QString file = QDir(folder).filePath(fileName());
    FileLock::Result result = FileLock::Result::Missing;
    for (int attempt = 0; attempt < 3 && result == FileLock::Result::Missing; ++attempt)
        result = QFileInfo(folder).isDir() ? lock_.tryLock(file, FileLock::Open::Create) : FileLock::Result::Failed;
    // A folder that takes no new file (read-only) is held by its own descriptor: a run there meets
    // the folder's refusal at its first write and says so, and none writes beside it meanwhile.
    if (result == FileLock::Result::Failed && QFileInfo(folder).isDir() && !QFileInfo::exists(file))
        result = lock_.tryLock(folder);
    byOther_ = result == FileLock::Result::HeldElsewhere;
}

QString FolderLock::fileName() {
    return QStringLiteral(".orvelpro.lck");
}

void SetWholeFileHookForTest(std::function<void(const QString& target)> hook) {
    Hook() = std::move(hook);
}

}  // namespace platform
