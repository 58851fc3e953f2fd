#pragma once
// The sales analyses' fixture: the consultation fixture with the orders of data/hit01.sql, a work
// database, work tables dumped as text and compared with golden files of data/golden/, and the
// preview printed to a PDF and read back.

#include "ConsultFixture.h"

#include "reports/ModuloReport.h"
#include "support/Anteprima.h"
#include "support/Copione.h"
#include "support/TestoPdf.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

#include <memory>

class AnalisiVenditeTest : public ConsultTest {
protected:
    void SetUp() override {
        ConsultTest::SetUp();
        Carica(live, "hit01.sql");
        lavoro = std::make_unique<ModuloReport::DatabaseLavoro>();
        vivo = statoLive();
    }
    void TearDown() override {
        // A report never changes the data it reads.
        EXPECT_EQ(statoLive(), vivo);
        ConsultTest::TearDown();
    }

    // The company's name and type as the configuration holds them, the application object read afresh.
    void Ditta(const QString& nome, int tipologia) {
        testsupport::Configurazione().execute(
            "UPDATE Aziende SET RagioneSociale = ?, [Tipologia Azienda] = ? WHERE Azienda = '01'", {nome, tipologia});
        gApplicazione.Rilascia();
        gApplicazione.get();
    }

    // A table as text: the column names, then one line per row in the order written; texts in
    // quotes with their blanks, missing values as <null>.
    static QString Tabella(const QString& percorso, const QString& tabella) {
        auto db = dao::Database::open(percorso, dao::OpenOptions{true, false});
        if (!db.hasTable(tabella)) return tabella + ": <none>\n";
        auto rs = db.openRecordset("SELECT * FROM " + tabella + " ORDER BY rowid", {}, dao::RecordsetType::Snapshot);
        QStringList colonne;
        for (int i = 0; i < rs.fieldCount(); ++i) colonne << rs.fieldName(i);
        QString out = tabella + ": " + colonne.join('|') + "\n";
        for (; !rs.eof(); rs.moveNext()) {
            QStringList v;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const QVariant x = rs.value(i);
                if (dao::isNull(x))
                    v << "<null>";
                else if (x.typeId() == QMetaType::QString)
                    v << '"' + x.toString() + '"';
                else
                    v << x.toString();
            }
            out += v.join('|') + "\n";
        }
        return out;
    }
    QString Tabelle(const QStringList& tabelle, const QString& percorso = {}) const {
        QString out;
        for (const QString& t : tabelle) out += Tabella(percorso.isEmpty() ? lavoro->Percorso() : percorso, t);
        return out;
    }

    // Golden files change only deliberately: ORVEL_UPDATE_GOLDEN=1 writes them.
    static void Confronta(const QString& nome, const QString& testo) {
        const QString path = testsupport::CartellaSorgente(__FILE__) + "/data/golden/" + nome;
        if (qEnvironmentVariableIsSet("ORVEL_UPDATE_GOLDEN")) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(testo.toUtf8());
            return;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(QString::fromUtf8(f.readAll()), testo) << nome.toStdString();
    }

    // The next preview, titled `titolo`, printed to a PDF and read back; trailing blanks dropped.
    void Anteprima(Copione& copione, const QString& titolo, QString& testo) {
        copione.poi<QPrintPreviewDialog>([this, titolo, &testo](QPrintPreviewDialog& d) {
            EXPECT_EQ(d.windowTitle(), titolo);
            testo = Pulito(testsupport::PdfAnteprima(d, QDir(root()).filePath("anteprima.pdf"), true,
                                                     QString(titolo).replace(' ', '_') + ".pdf"));
            d.reject();
        });
    }
    static QString Pulito(QString t) {
        t.replace('\f', "");
        QStringList righe = t.split('\n');
        for (QString& r : righe) r = r.trimmed().isEmpty() ? QString() : r.remove(QRegularExpression("\\s+$"));
        while (!righe.isEmpty() && righe.last().isEmpty()) righe.removeLast();
        return righe.join('\n') + '\n';
    }

    std::unique_ptr<ModuloReport::DatabaseLavoro> lavoro;
    QString vivo;
};
