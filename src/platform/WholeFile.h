#pragma once
// A file written whole or not at all. The bytes go to a temporary file in the target's folder,
// named after the target behind a mark of the system's own ("~orvel.<name>.XXXXXX.scrittura", a
// name no user's file has by chance); every write is checked, the data are synced
// to the disk and the size the disk holds is checked, and only then the temporary is renamed over
// the target and the folder synced. On any failure the target keeps what it held and the temporary
// goes. The temporary gets the mode the target has, or the one of a new file (ModoFile).
//
// While it is written the temporary is held with the operating system's file lock, which a writer
// loses when it dies: a temporary nobody holds is what a killed writer left, and
// RemoveAbandonedTemporaries takes it away without ever touching one that is being written, by
// this program or by another on the same folder.
//
// Paths are host paths. A target that is a symbolic link is written where the link points.

#include "platform/FileLock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace platform {

class WholeFile {
public:
    // The mode is ModoFile's for the target unless one is given.
    explicit WholeFile(const QString& target, std::optional<mode_t> mode = std::nullopt);
    ~WholeFile();  // without commit the temporary goes and the target stays as it was
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Creates the temporary. False (with the reason) when it cannot be made.
    bool open();
    bool isOpen() const { return fd_ >= 0; }
    // Each write is taken whole or the file fails: the first failure sticks, every later call
    // answers false and commit does not replace the target.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // The position of the next write; seek moves it within what is written or to its end.
    qint64 pos() const { return pos_; }
    qint64 size() const { return size_; }
    bool seek(qint64 position);
    // Syncs, checks the size, renames over the target, syncs the folder. False when anything
    // failed before the rename; the target is then as it was.
    bool commit();
    // As commit, and the file stays held (the system's file lock) under its name until the object
    // goes: a file written again and again by one holder is never free in between.
    bool commitHeld();
    // Drops what was written; the target stays as it was.
    void discard();

    // ---- a new file beside others, never over one ----
    // The checks of commit without its rename: what is buffered written, the data synced, the
    // size the disk holds checked. False (the reason kept) when the file is not whole; a commit
    // fails then too.
    bool sync();
    // Syncs and checks as commit does, then gives the file the first name of `names` that no file
    // holds: names(1), names(2), ... (file names or paths in the target's folder; an empty answer
    // ends them). A file already under a name is never replaced, also one made there meanwhile by
    // another writer; the folder is synced. The path taken; empty when nothing was published (the
    // temporary goes, the reason kept).
    QString commitNew(const std::function<QString(int)>& names);
    // The temporary's path while it is open; empty else.
    QString temporary() const { return temporary_; }

    // The reason of the failure: what was being done, the file and the system's word for errno.
    QString errorString() const { return error_; }
    int error() const { return errno_; }
    // No room left: the disk is full, or the user's quota.
    bool full() const;
    const QString& target() const { return target_; }

private:
    bool fail(const QString& action, int err);
    bool flushBuffer();
    bool whole();
    bool finish(bool keepHeld);

    QString target_;
    QString temporary_;
    std::optional<mode_t> mode_;
    int fd_ = -1;
    int heldFd_ = -1;  // the committed file, still held
    QByteArray buffer_;
    qint64 pos_ = 0;      // logical position of the next write
    qint64 filePos_ = 0;  // where the descriptor stands (the buffer starts there)
    qint64 size_ = 0;
    QString error_;
    int errno_ = 0;
};

// The whole file in one call; false (with the reason in error) when the target was not replaced.
bool WriteWholeFile(const QString& target, const QByteArray& bytes, QString* error = nullptr,
                    std::optional<mode_t> mode = std::nullopt);
// A copy of source (a file or a resource) written whole over target, read piece by piece. err, when
// given, gets the errno of a failed write (0 when the source was what could not be read).
bool CopyWholeFile(const QString& source, const QString& target, QString* error = nullptr,
                   std::optional<mode_t> mode = std::nullopt, int* err = nullptr);

// ------------------------------------------------------------------ files moved whole
// A file that takes a new name is whole under it: its bytes are synced before the rename, the
// folders are synced after it, and across file systems it is copied whole (CopyWholeFile) before
// the source goes. Without replacing, a file already under the name is never touched (the move
// fails with EEXIST); across file systems its copy is held under its temporary's name until it
// takes the name (WholeFile::commitNew), so no sweep removes it on the way. On failure the source is where it was, and the target as it was; but a source
// copied across file systems that cannot be removed fails the move with its copy in place.
enum class MoveMode { Replace, NoReplace };
bool MoveWholeFile(const QString& source, const QString& target, MoveMode mode, QString* error = nullptr,
                   int* err = nullptr);

// The bare name of the file a temporary of WholeFile (a bare file name) was to become; empty for
// any other name.
QString WholeFileTemporaryTarget(const QString& fileName);
// True for the name of a temporary of WholeFile (a bare file name).
bool IsWholeFileTemporary(const QString& fileName);
// Removes the temporaries of the folder that no writer holds, only those of the target named
// (a bare file name, any case) when one is given. Answers the names removed. Files of any other
// name stay, also those that earlier versions' temporaries were named like.
QStringList RemoveAbandonedTemporaries(const QString& folder, const QString& target = {});
// What a write of target cut short left beside it: its temporaries that nobody holds; a live
// writer's stays, and so does every other file.
void RemoveLeftoversOf(const QString& target);

// ---- files that never replace another ----
// Renames `from` to `to` unless a file is there (errno EEXIST then); where the file system cannot
// rename so, a hard link is just as exclusive; where it has neither, a look, then the rename.
bool RenameNoReplace(const QString& from, const QString& to);

// A folder held by the program while it works in it (a backup's work folder, a reload being
// built): the file lock (FileLock) on the folder's own lock file, made when missing and never
// removed, so a killed program loses it and a start-up clears what is left in the folder only when
// nobody holds it. Three answers: held, held by another, or no lock to be had here (a share that
// gives none, a lock file that cannot be made): then the caller tells it and does not go on.
class FolderLock {
public:
    explicit FolderLock(const QString& folder);  // tries once, never waits
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return lock_.isLocked(); }
    // Another program holds it.
    bool heldByOther() const { return byOther_; }
    // Neither held nor held by another: no lock can be had on this folder.
    bool unavailable() const { return !held() && !byOther_; }
    // Why not, for the log.
    QString errorString() const { return lock_.errorString(); }
    // The lock file's name: never archived, never emptied with the folder.
    static QString fileName();

private:
    FileLock lock_;
    bool byOther_ = false;
};

// Tests: called with the target once its temporary (or the file moved to it) is whole and synced,
// just before the rename (a test kills the process there). Empty: nothing.
void SetWholeFileHookForTest(std::function<void(const QString& target)> hook);

}  // namespace platform
