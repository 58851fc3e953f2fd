#pragma once
// A folder made read-only for a test, as a read-only disk: a read-only bind mount of the folder
// over itself, so root's writes fail there too (a file mode does not stop root). Where the test
// may not mount (not root) nothing is mounted and montata() says why.

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace testsupport {

class CartellaSolaLettura {
public:
    explicit CartellaSolaLettura(const QString& cartella) : cartella_(QFile::encodeName(cartella)) {
        const char* c = cartella_.constData();
        if (::mount(c, c, nullptr, MS_BIND, nullptr) != 0) {
            motivo_ = QStringLiteral("mount --bind %1: %2")
                          .arg(cartella, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        if (::mount(nullptr, c, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            motivo_ = QStringLiteral("mount -o remount,ro %1: %2")
                          .arg(cartella, QString::fromLocal8Bit(std::strerror(errno)));
            ::umount2(c, MNT_DETACH);
            return;
        }
        montata_ = true;
    }
    ~CartellaSolaLettura() { Smonta(); }
    CartellaSolaLettura(const CartellaSolaLettura&) = delete;
    CartellaSolaLettura& operator=(const CartellaSolaLettura&) = delete;

    bool montata() const { return montata_; }
    QString motivo() const { return motivo_; }
    // The folder writable again, as it was.
    void Smonta() {
        if (montata_) ::umount2(cartella_.constData(), MNT_DETACH);
        montata_ = false;
    }

private:
    QByteArray cartella_;
    QString motivo_;
    bool montata_ = false;
};

}  // namespace testsupport
