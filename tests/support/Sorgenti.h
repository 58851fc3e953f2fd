#pragma once
// Folders of the source tree, found from a test's own source file.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace testsupport {

// The folder of the source file `file` (pass __FILE__). The compiler names it absolute or
// relative to the build folder, the one above the programs'.
inline QString CartellaSorgente(const char* file) {
    const QString questo = QString::fromUtf8(file);
    const QString assoluto =
        QFileInfo(questo).isAbsolute()
            ? questo
            : QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(questo);
    return QFileInfo(assoluto).absolutePath();
}

}  // namespace testsupport
