#pragma once
// The text of a printed PDF as pdftotext lays it out, pages parted by form feeds.

#include <QProcess>
#include <QString>

namespace testsupport {

inline QString TestoPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace testsupport
