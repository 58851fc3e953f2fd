#pragma once
// Exchange XML documents written by the test into a fresh drive root, then read back.

#include "exchange/xml/XMLParserUtility.h"
#include "support/RootedTest.h"

#include <QFile>

class XmlTest : public RootedTest {
protected:
    // The text as a UTF-8 file with its declaration; the Windows path.
    QString Scrivi(const QString& corpo, const QString& nome = QStringLiteral("doc.xml")) {
        const QString path = QStringLiteral("C:\\SCAMBIO\\") + nome;
        QFile f(host(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + corpo.toUtf8());
        return path;
    }
    template <class D>
    void Leggi(D& documento, const QString& corpo, bool utf8 = false) {
        XMLParserUtility::EsitoXML esito;
        const QString path = Scrivi(corpo);
        if (utf8)
            XMLParserUtility::ParseXMLUtf8(path, documento, XMLParserUtility::Limiti::UploadPredefinito(), &esito);
        else
            XMLParserUtility::ParseXML(path, documento, XMLParserUtility::Limiti::Anagrafiche(), &esito);
        EXPECT_TRUE(esito.Letto()) << esito.Descrizione().toStdString();
    }
};
