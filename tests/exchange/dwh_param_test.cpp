// The entry of the warehouse update: parameter file, the window with the seasons the host lists,
// the run it confirms and the log window after it.

#include "HostDwhFinto.h"
#include "base/ModuloFinestre.h"
#include "exchange/Log.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/dwh/Param.h"
#include "exchange/dwh/ProgrammiDwh.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"
#include "support/DbDump.h"
#include "support/Dialoghi.h"
#include "support/RootedTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

QByteArray Record(const QByteArray& valore) {
    return QByteArray(20, ' ') + valore.leftJustified(30, ' ') + ' ';
}

class DwhParamTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        gAziendaCorrente = "01";
        QFile f(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
        f.open(QIODevice::WriteOnly);
        for (const char* v : {"C:\\DWH", "1", "127.0.0.1", "PE25", "1", "9999", "1", "26"})
            f.write(Record(v));
        f.close();
        percorsoDwh = host("C:\\DWH\\kalmir.mdb");
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Dwh), percorsoDwh);
        h.query = {"OK", "PE26|Primavera 2026|20260101|", "AI25|Autunno 2025|20250701|"};
        h.avvia();
        DwhNT::ImpostaLineaPerTest({2000, 2000, 5000, 20000}, h.porta());
        ModuloFinestre::ImpostaEsecutore([this](QDialog& d) { return dialoghi.esegui(d); });
    }

    HostDwhFinto h;
    testsupport::Dialoghi dialoghi;
    QString percorsoDwh;
};

}  // namespace

TEST_F(DwhParamTest, StagioneDalHostELaCorsaCheConferma) {
    QStringList voci;
    dialoghi.poi<Param>([&](Param& p) {
        for (int i = 0; i < p.Combo1->count(); ++i) voci << p.Combo1->itemText(i);
        EXPECT_FALSE(p.AZZERADWH->isChecked());
        EXPECT_EQ(p.Stagione->text(), "PE25");
        p.Combo1->setCurrentIndex(1);
        emit p.Combo1->activated(1);
        EXPECT_EQ(p.Stagione->text(), "AI25");
        p.Command3->click();
    });
    QString log;
    dialoghi.poi<Log>([&](Log& l) {
        log = l.Text1->toPlainText();
        l.cmdChiudi->click();
    });
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_EQ(voci, (QStringList{" PE26 Primavera 2026", " AI25 Autunno 2025"}));
    const QStringList r = h.ricevute();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_TRUE(QRegularExpression("^echo \"unload to '/usr/tmp/pcsql_[0-9a-f]{16}' select r051_cod")
                    .match(r[0])
                    .hasMatch())
        << r[0].toStdString();
    EXPECT_TRUE(r.contains("comando cobrun /usr/menu/DWX010 1  ,AI25,1     ,0000001,0009999,N"));
    EXPECT_TRUE(log.contains("INIZIO ELABORAZIONE")) << log.toStdString();
    EXPECT_TRUE(log.contains("BENCHMARK TIME")) << log.toStdString();
    EXPECT_TRUE(dialoghi.vuota());
}

TEST_F(DwhParamTest, MarcatoreSpuntaLaReinizializzazione) {
    {
        dao::Database d = dao::Database::open(percorsoDwh);
        d.execute("INSERT INTO errori (tipo, errore, note) VALUES ('L', 'ERRORE DWX010', 'ERRORE DWX010')");
    }
    dialoghi.poi<Param>([&](Param& p) {
        EXPECT_TRUE(p.AZZERADWH->isChecked());
        EXPECT_FALSE(p.lblAvviso->text().isEmpty());
        // The two kinds exclude each other; lists-only leaves the marker standing.
        p.chkListini->click();
        EXPECT_FALSE(p.AZZERADWH->isChecked());
        p.Command3->click();
    });
    dialoghi.poi<Log>([&](Log& l) { l.cmdChiudi->click(); });
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_TRUE(h.ricevute().contains("comando cobrun /usr/menu/DWX010 1  ,PE25,1     ,0000001,0009999,L"));
    dao::Database d = dao::Database::open(percorsoDwh);
    EXPECT_EQ(testsupport::queryRows(d, "SELECT tipo FROM errori"), QStringList{"L"});
}

TEST_F(DwhParamTest, SenzaFileDiParametriSoloIlMessaggio) {
    QFile::remove(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione File di Parametri per DataWareHouse non Trovato !!"});
    EXPECT_EQ(h.connessioni(), 0);
}

TEST_F(DwhParamTest, ChiudiNonAvviaLaCorsa) {
    dialoghi.poi<Param>([&](Param& p) { p.Command2->click(); });
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_TRUE(DwhNT::ParamAnnullato);
    for (const QString& r : h.ricevute()) EXPECT_FALSE(r.startsWith("comando")) << r.toStdString();
}

// A first extract that leaves its marker: "cobol.log" goes after the log, and the warning comes
// with the log window of that run.
TEST_F(DwhParamTest, MarcatoreAccodaCobolLogEAvvisa) {
    h.marcatore = true;
    h.uscite["DWX010"] = {"a999 riga sconosciuta"};
    dialoghi.poi<Param>([&](Param& p) { p.Command3->click(); });
    QString log;
    dialoghi.poi<Log>([&](Log& l) {
        log = l.Text1->toPlainText();
        l.cmdChiudi->click();
    });
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_TRUE(log.contains("BENCHMARK TIME")) << log.toStdString();
    EXPECT_GT(log.indexOf("a999 riga sconosciuta"), log.indexOf("BENCHMARK TIME")) << log.toStdString();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains("REINIZIALIZZAZIONE DATAWAREHOUSE")) << boxTexts()[0].toStdString();
}
