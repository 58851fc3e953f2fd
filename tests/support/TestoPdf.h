#pragma once
// The text of a printed PDF as pdftotext lays it out, pages parted by form feeds.
//
// The text is compared after Unicode compatibility normalisation: a font may set "fi" as one
// ligature glyph, which pdftotext hands back as U+FB01, and which fonts do that depends on the
// machine.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// All pages, or pages first..last (1-based) when first is given.
inline QString TestoPdf(const QString& pdf, int first = 0, int last = 0) {
    QStringList args{QStringLiteral("-layout")};
    if (first > 0) {
        args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
             << QString::number(last > 0 ? last : first);
    }
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

}  // namespace testsupport
