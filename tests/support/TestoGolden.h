#pragma once
// Printed text compared with a golden text file of the test's data folder.

#include "support/Sorgenti.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

// pdftotext's text without trailing blanks and form feeds.
inline QString Pulito(QString t) {
    t.replace(QLatin1Char('\f'), QString());
    QStringList righe = t.split(QLatin1Char('\n'));
    for (QString& r : righe)
        r = r.trimmed().isEmpty() ? QString() : r.remove(QRegularExpression(QStringLiteral("\\s+$")));
    while (!righe.isEmpty() && righe.last().isEmpty()) righe.removeLast();
    return righe.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The file `nome` of the "data" folder beside the source file `sorgente` (pass __FILE__). Golden
// files change only deliberately: ORVEL_UPDATE_GOLDEN=1 writes them.
inline void ConfrontaGolden(const char* sorgente, const QString& nome, const QString& testo) {
    const QString path = CartellaSorgente(sorgente) + QStringLiteral("/data/") + nome;
    QFile f(path);
    if (qEnvironmentVariableIsSet("ORVEL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(testo.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()), testo) << nome.toStdString();
}

}  // namespace testsupport
