#pragma once
// A folder made read-only for a test, as a read-only disk. As root: a read-only bind mount of the
// folder over itself, so root's writes fail there too (a file mode does not stop root). Without
// root, where the mount is refused: the write permission taken from the folder, its folders and
// its files (which stops every user but root), and given back as it was. montata() says whether
// either holds, motivo() why not.

#include <QDirIterator>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class CartellaSolaLettura {
public:
    explicit CartellaSolaLettura(const QString& cartella) : cartella_(QFile::encodeName(cartella)) {
        const char* c = cartella_.constData();
        if (::mount(c, c, nullptr, MS_BIND, nullptr) != 0) {
            motivo_ = QStringLiteral("mount --bind %1: %2")
                          .arg(cartella, QString::fromLocal8Bit(std::strerror(errno)));
            if (::geteuid() != 0) SenzaPermessi(cartella);
            return;
        }
        if (::mount(nullptr, c, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            motivo_ = QStringLiteral("mount -o remount,ro %1: %2")
                          .arg(cartella, QString::fromLocal8Bit(std::strerror(errno)));
            ::umount2(c, MNT_DETACH);
            return;
        }
        montata_ = montato_ = true;
    }
    ~CartellaSolaLettura() { Smonta(); }
    CartellaSolaLettura(const CartellaSolaLettura&) = delete;
    CartellaSolaLettura& operator=(const CartellaSolaLettura&) = delete;

    bool montata() const { return montata_; }
    QString motivo() const { return motivo_; }
    // The folder writable again, as it was.
    void Smonta() {
        if (montato_) ::umount2(cartella_.constData(), MNT_DETACH);
        // The folder's own mode last taken, first given back: its entries can be reached again.
        for (auto it = modi_.rbegin(); it != modi_.rend(); ++it) ::chmod(it->first.constData(), it->second);
        modi_.clear();
        montata_ = montato_ = false;
    }

private:
    void SenzaPermessi(const QString& cartella) {
        std::vector<QByteArray> voci{cartella_};
        QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) voci.push_back(QFile::encodeName(it.next()));
        // Files and folders below first, the folder itself last.
        for (auto v = voci.rbegin(); v != voci.rend(); ++v) {
            struct stat st {};
            if (::lstat(v->constData(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
            const mode_t modo = st.st_mode & 07777;
            if (::chmod(v->constData(), modo & ~mode_t(0222)) != 0) {
                motivo_ += QStringLiteral("; chmod %1: %2")
                               .arg(QFile::decodeName(*v), QString::fromLocal8Bit(std::strerror(errno)));
                Smonta();
                return;
            }
            modi_.emplace_back(*v, modo);
        }
        montata_ = true;
    }

    QByteArray cartella_;
    QString motivo_;
    bool montata_ = false;
    bool montato_ = false;
    std::vector<std::pair<QByteArray, mode_t>> modi_;
};

}  // namespace testsupport
