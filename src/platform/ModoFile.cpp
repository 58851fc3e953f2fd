/*
 * Decides the permission bits for a file about to be written and puts them on it. Per works out
 * the mode from the existing destination, or else from its folder and the umask; the two Applica
 * forms set it by path or on an open file. Both skip the change when the mode already matches.
 */
#include "platform/ModoFile.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::ModoFile {

namespace {

// Read without changing it: setting the umask to read it back races with other threads.
mode_t Umask() {
    QFile stato(QStringLiteral("/proc/self/status"));
    if (stato.open(QIODevice::ReadOnly)) {
        for (const QByteArray& riga : stato.readAll().split('\n'))
            if (riga.startsWith("Umask:")) {
                bool ok = false;
                // The field is octal: "0022" is read as 022, which takes write from group and
                // others.
                const uint valore = riga.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) return static_cast<mode_t>(valore & 0777);
            }
    }
    const mode_t m = ::umask(077);
    ::umask(m);
    return m;
}

}  // namespace

mode_t Per(const QString& destinazione) {
    const QByteArray percorso = QFile::encodeName(destinazione);
    struct stat st {};
    // An existing file's mode is returned as it is, with no umask applied; stat follows a symbolic
    // link to its target.
    if (::stat(percorso.constData(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    mode_t modo = S_IRUSR | S_IWUSR;
    struct stat cartella {};
    const QByteArray padre = QFile::encodeName(QFileInfo(destinazione).absolutePath());
    // A 0770 folder gives 0660, and a umask of 022 then leaves 0640. A 0777 folder, or one that
    // stat cannot read, stays at 0600.
    if (::stat(padre.constData(), &cartella) == 0 && (cartella.st_mode & S_IWGRP) && !(cartella.st_mode & S_IWOTH))
        modo |= S_IRGRP | S_IWGRP;
    return modo & ~Umask();
}

bool Applica(const QString& file, const QString& destinazione) {
    const mode_t modo = Per(destinazione);
    const QByteArray percorso = QFile::encodeName(file);
    // O_EXCL tells a file made here from one already there. It starts at 0600 at most, and fchmod
    // then sets the exact mode, which open would have cut by the umask.
    const int fd = ::open(percorso.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        const bool ok = ::fchmod(fd, modo) == 0;
        ::close(fd);
        return ok;
    }
    if (errno != EEXIST) return false;
    struct stat st {};
    if (::stat(percorso.constData(), &st) == 0 && (st.st_mode & 0777) == modo) return true;
    return ::chmod(percorso.constData(), modo) == 0;
}

bool Applica(QFileDevice& file, mode_t modo) {
    const int fd = file.handle();
    if (fd < 0) return false;
    struct stat st {};
    // Nothing to change: so also for a file of another owner written in place.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) == modo) return true;
    return ::fchmod(fd, modo) == 0;
}

}  // namespace platform::ModoFile
