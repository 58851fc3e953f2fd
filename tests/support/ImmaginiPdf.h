#pragma once
// The pictures a printed PDF draws, as pdfimages lists them: one entry per picture drawn on a
// page (a picture drawn twice counts twice), masks left out.

#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

struct ImmaginePdf {
    int pagina = 0;
    QSize dimensione;  // pixels
};

inline std::vector<ImmaginePdf> ImmaginiPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished(60000);
    std::vector<ImmaginePdf> out;
    // page num type width height ...; the first two lines are the heading and its rule.
    const QStringList righe = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (int i = 2; i < righe.size(); ++i) {
        const QStringList c = righe[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (c.size() < 5 || c[2] != QStringLiteral("image")) continue;
        out.push_back({c[0].toInt(), QSize(c[3].toInt(), c[4].toInt())});
    }
    return out;
}

}  // namespace testsupport
