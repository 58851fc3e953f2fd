#pragma once
// A small file system (tmpfs) mounted over a folder for the life of the object, holding the
// folder's files as they were plus a given number of free bytes: the disk of a database that fills
// up half-way through a write, or, once Riempi() took its last page, a full disk on which every
// write meets "No space left on device". Mounting needs root: without it the case runs in a child
// with a file-size limit (below); where neither can be had, negato() is true and perche() says
// why, for the test to skip. Fewer free bytes than a page are refused: nothing is mounted.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace testsupport {

class DiscoPiccolo {
public:
    // Without root, and unless nelFiglio is false, the rest of the test runs in a child process
    // whose files cannot grow past `liberi` bytes more than the largest file of the folder
    // (RLIMIT_FSIZE, SIGXFSZ ignored: such a write fails with EFBIG, as the system's full disk
    // fails with ENOSPC): there montato() is true, and the child ends when the object goes; in the
    // test's own process fatto() is true, the child's failures are the test's, and the test (or
    // the loop's turn) ends there.
    DiscoPiccolo(const QString& cartella, qint64 liberi, bool nelFiglio = true) : cartella_(cartella) {
        // tmpfs takes a size of 0 for no limit at all: filling that would take the machine's memory.
        const qint64 pagina = ::sysconf(_SC_PAGESIZE);
        if (liberi < pagina) {
            perche_ = QStringLiteral("%1 byte liberi: meno di una pagina (%2)").arg(liberi).arg(pagina);
            return;
        }
        QDir().mkpath(cartella);
        // The files of the folder and of its folders, as they were.
        std::vector<std::pair<QString, QByteArray>> file;
        QStringList cartelle;
        qint64 usati = 0;
        QDirIterator it(cartella, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo fi(it.next());
            const QString relativo = QDir(cartella).relativeFilePath(fi.filePath());
            if (fi.isDir()) {
                cartelle << relativo;
                usati += pagina;
                continue;
            }
            QFile f(fi.filePath());
            if (!f.open(QIODevice::ReadOnly)) {
                perche_ = QStringLiteral("%1 non leggibile").arg(fi.filePath());
                return;
            }
            file.emplace_back(relativo, f.readAll());
            usati += (file.back().second.size() + pagina - 1) / pagina * pagina + pagina;
        }
        const QByteArray opzioni = "size=" + QByteArray::number(usati + liberi) + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(cartella).constData(), "tmpfs", 0, opzioni.constData()) != 0) {
            perche_ = QStringLiteral("tmpfs non montabile su %1 (%2): serve root")
                          .arg(cartella, QString::fromLocal8Bit(std::strerror(errno)));
            negato_ = true;
            if (nelFiglio && ::geteuid() != 0) {
                qint64 massimo = 0;
                for (const auto& f : file) massimo = std::max<qint64>(massimo, f.second.size());
                Figlio(rlim_t((massimo + pagina - 1) / pagina * pagina + liberi));
            }
            return;
        }
        montato_ = true;
        for (const QString& c : cartelle) QDir(cartella).mkpath(c);
        for (const auto& [nome, dati] : file) {
            QFile f(QDir(cartella).filePath(nome));
            if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size()) {
                perche_ = QStringLiteral("%1 non ricopiato nel tmpfs").arg(nome);
                return;
            }
        }
        pronto_ = true;
    }
    ~DiscoPiccolo() {
        if (figlio_) {
            std::fflush(nullptr);
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        // Detached even while something still holds a file of it open.
        if (montato_) ::umount2(QFile::encodeName(cartella_).constData(), MNT_DETACH);
    }
    DiscoPiccolo(const DiscoPiccolo&) = delete;
    DiscoPiccolo& operator=(const DiscoPiccolo&) = delete;

    // Fills what is left with a file of its own, down to the last byte the system takes; in the
    // child, no file grows any more.
    void Riempi() {
        if (figlio_) {
            const rlimit nessuno{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &nessuno);
            return;
        }
        const QByteArray nome = QFile::encodeName(QDir(cartella_).filePath(QStringLiteral(".riempimento")));
        const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const QByteArray blocco(4096, 'z');
        while (::write(fd, blocco.constData(), size_t(blocco.size())) > 0) {
        }
        while (::write(fd, "z", 1) > 0) {
        }
        ::close(fd);
    }
    // The room Riempi() took given back (on the mounted disk; the child's limit stays).
    bool Libera() {
        return figlio_ || !QFile::exists(QDir(cartella_).filePath(QStringLiteral(".riempimento"))) ||
               QFile::remove(QDir(cartella_).filePath(QStringLiteral(".riempimento")));
    }
    // The files of the folder but the filler.
    QStringList File() const {
        QStringList nomi = QDir(cartella_).entryList(QDir::Files | QDir::Hidden);
        nomi.removeAll(QStringLiteral(".riempimento"));
        return nomi;
    }

    bool negato() const { return negato_ && !figlio_ && !fatto_; }
    // In the test's own process: the case ran in the child.
    bool fatto() const { return fatto_; }
    bool montato() const { return pronto_; }
    QString perche() const { return perche_; }

private:
    void Figlio(rlim_t limite) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) return;
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit r{limite, limite};
            if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(3);
            figlio_ = pronto_ = true;
            return;
        }
        int stato = 0;
        while (::waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
        }
        fatto_ = true;
        if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0)
            ADD_FAILURE() << "nel processo figlio con i file limitati a " << limite << " byte: "
                          << (WIFEXITED(stato) ? "fallito" : "terminato da un segnale");
    }

    QString cartella_;
    QString perche_;
    bool negato_ = false;
    bool montato_ = false;
    bool pronto_ = false;
    bool figlio_ = false;
    bool fatto_ = false;
};

}  // namespace testsupport

// A test's small disk, the whole ritual: `disco` mounted over `cartella` with `liberi` free bytes
// (without root and with nelFiglio, the rest of the test in the child under the file-size limit);
// in the test's own process, once the child ran the case, the test ends there; where no disk can
// be had the test is skipped and the output says why; a disk that was not made whole fails it.
#define SU_DISCO_PICCOLO(disco, cartella, liberi, nelFiglio)                 \
    testsupport::DiscoPiccolo disco((cartella), (liberi), (nelFiglio));     \
    if (disco.fatto()) return;                                              \
    if (disco.negato()) GTEST_SKIP() << disco.perche().toStdString();       \
    ASSERT_TRUE(disco.montato()) << disco.perche().toStdString()

// The same, and the disk filled to its last byte: every write there meets a full disk.
#define SU_DISCO_PIENO(disco, cartella, liberi, nelFiglio)    \
    SU_DISCO_PICCOLO(disco, cartella, liberi, nelFiglio);     \
    disco.Riempi()
