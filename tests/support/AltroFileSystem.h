#pragma once
// A folder on another file system than a given one, for moves that must copy: a fresh folder in
// the first of the machine's shared temporary places that lives on another device (/dev/shm, the
// user's runtime folder), else, as root, a small disk mounted for the object's life. Where
// neither can be had, cartella() is empty and perche() says why, for the test to skip.

#include "support/DiscoPiccolo.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class AltroFileSystem {
public:
    // `vicino`: a folder of the file system to leave; `dove`: where a mounted disk may go.
    AltroFileSystem(const QString& vicino, const QString& dove) {
        struct stat qui {};
        if (::stat(QFile::encodeName(vicino).constData(), &qui) != 0) {
            perche_ = QStringLiteral("%1 non esiste").arg(vicino);
            return;
        }
        for (const QString& base : {QStringLiteral("/dev/shm"), qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                    QStringLiteral("/run/user/%1").arg(::geteuid())}) {
            struct stat la {};
            if (base.isEmpty() || ::stat(QFile::encodeName(base).constData(), &la) != 0 || la.st_dev == qui.st_dev)
                continue;
            auto temp = std::make_unique<QTemporaryDir>(base + QStringLiteral("/orvelpro-altro-XXXXXX"));
            if (!temp->isValid()) continue;
            temp_ = std::move(temp);
            cartella_ = temp_->path();
            return;
        }
        disco_.emplace(dove, 8 * 1024 * 1024, false);
        if (disco_->montato()) {
            cartella_ = dove;
            return;
        }
        perche_ = QStringLiteral("nessun file system scrivibile oltre a quello di %1 (/dev/shm, la cartella di "
                                 "esecuzione dell'utente) e %2")
                      .arg(vicino, disco_->perche());
    }
    AltroFileSystem(const AltroFileSystem&) = delete;
    AltroFileSystem& operator=(const AltroFileSystem&) = delete;

    QString cartella() const { return cartella_; }
    QString perche() const { return perche_; }

private:
    std::unique_ptr<QTemporaryDir> temp_;
    std::optional<DiscoPiccolo> disco_;
    QString cartella_;
    QString perche_;
};

}  // namespace testsupport
