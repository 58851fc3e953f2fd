#pragma once
// A drive root of its own for the order-choice sources: files put where the devices leave them,
// the record file read back record by record.

#include "exchange/scarico/FontiScarico.h"
#include "exchange/scarico/Scarico.h"
#include "support/RootedTest.h"

#include <QFile>

#include <vector>

class FontiTest : public RootedTest {
protected:
    // Writes the bytes at a Windows path of the drive root; answers the host path.
    QString metti(const QString& windowsPath, const QByteArray& byte) {
        const QString h = host(windowsPath);
        QFile f(h);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(byte);
        return h;
    }

    // The records of a record file; a length that is not a whole number of records fails.
    static std::vector<RecordR5> records(const QString& percorso, int lunghezza = RecordR5::Lunghezza) {
        std::vector<RecordR5> out;
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly)) return out;
        const QByteArray byte = f.readAll();
        EXPECT_EQ(byte.size() % lunghezza, 0) << "partial record in " << percorso.toStdString();
        for (qsizetype i = 0; i + lunghezza <= byte.size(); i += lunghezza) {
            RecordR5 r;
            if (lunghezza == RecordR5::Lunghezza)
                EXPECT_TRUE(r.Decodifica(QByteArrayView(byte).sliced(i, lunghezza)));
            else
                EXPECT_TRUE(r.DecodificaSeriale(QByteArrayView(byte).sliced(i, lunghezza)));
            out.push_back(r);
        }
        return out;
    }

    QString r5() const { return scarico::PercorsoR5(); }
};
