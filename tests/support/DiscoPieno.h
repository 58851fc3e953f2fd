#pragma once
// A small file system of its own (tmpfs) mounted on a folder of the test, filled to its last page
// once the files that were there before are written: every later write meets "No space left on
// device" as on a full disk. Mounting takes root; where it is refused the test skips, saying why.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

class DiscoPieno {
public:
    DiscoPieno() = default;
    ~DiscoPieno() { Smonta(); }
    DiscoPieno(const DiscoPieno&) = delete;
    DiscoPieno& operator=(const DiscoPieno&) = delete;

    // Mounts a file system of `byte` bytes on the folder (made when missing). False, with the
    // reason in Motivo(), when the system refuses.
    bool Monta(const QString& cartella, qint64 byte = 16 * 1024) {
        if (!QDir().mkpath(cartella)) {
            motivo_ = "cannot make " + cartella.toStdString();
            return false;
        }
        const QByteArray opzioni = "size=" + QByteArray::number(byte) + ",mode=0755";
        if (::mount("tmpfs", QFile::encodeName(cartella).constData(), "tmpfs", 0, opzioni.constData()) != 0) {
            motivo_ = "a small file system cannot be mounted here (" + std::string(std::strerror(errno)) +
                      "): the full-disk cases need root";
            return false;
        }
        cartella_ = cartella;
        return true;
    }
    // Fills what is left with a file of its own, down to the last byte the system takes.
    void Riempi() {
        const QByteArray nome = QFile::encodeName(QDir(cartella_).filePath(".riempimento"));
        const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const QByteArray blocco(4096, 'z');
        while (::write(fd, blocco.constData(), size_t(blocco.size())) > 0) {
        }
        while (::write(fd, "z", 1) > 0) {
        }
        ::close(fd);
    }
    // The files of the folder but the filler.
    QStringList File() const {
        QStringList nomi = QDir(cartella_).entryList(QDir::Files | QDir::Hidden);
        nomi.removeAll(".riempimento");
        return nomi;
    }
    void Smonta() {
        if (cartella_.isEmpty()) return;
        ::umount2(QFile::encodeName(cartella_).constData(), MNT_DETACH);
        cartella_.clear();
    }
    const std::string& Motivo() const { return motivo_; }

private:
    QString cartella_;
    std::string motivo_;
};

}  // namespace testsupport
