#pragma once
// The bar codes a scanner reads off a printed PDF page: the page rendered at 600 dpi and read by
// zbarimg, each code as "<kind>:<text>" (CODE-39:000001), sorted.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

inline QStringList CodiciABarre(const QString& pdf, int pagina = 1) {
    QTemporaryDir cartella;
    const QString png = QDir(cartella.path()).filePath(QStringLiteral("pagina"));
    QProcess r;
    r.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
                                         QString::number(pagina), QStringLiteral("-l"), QString::number(pagina), pdf,
                                         png});
    r.waitForFinished(60000);
    QProcess z;
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png + QStringLiteral(".png")});
    z.waitForFinished(60000);
    QStringList codici = QString::fromUtf8(z.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    codici.sort();
    return codici;
}

}  // namespace testsupport
