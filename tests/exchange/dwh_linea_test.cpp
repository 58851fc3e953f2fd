// Whole update runs against a host written here on a loopback port: the command lines of each
// kind of run, the marker check, refused, dropped and silent lines, and the fields that may not
// reach the host.

#include "HostDwhFinto.h"
#include "HostDwhProcesso.h"
#include "LogDwh.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/dwh/ParametriDwh.h"
#include "exchange/dwh/ProgrammiDwh.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"
#include "support/DbDump.h"
#include "support/RootedTest.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

// Keeps the order of arrival and drops everything that is not a program start, such as the "ls" of
// the marker check and the "@ec" and "@ok" lines, so a test can compare the bare sequence of
// programs.
QStringList Comandi(const QStringList& ricevute) {
    QStringList c;
    for (const QString& r : ricevute)
        if (r.startsWith("comando ")) c << r;
    return c;
}

}  // namespace

// Each test starts on a warehouse copied from the template, with the parameters set straight into
// DwhNT's globals and not read from the parameter file. The host must be listening before Avvia is
// called, because Avvia needs its port.
class DwhLineaTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        gAziendaCorrente = "01";
        // The trailing blanks matter: "1  " and "26 " go out with their padding, as in "DWX022 1
        // ,26 ,N", while the customers "1      " and "9999   " go out as 0000001 and 0009999.
        DwhNT::ParametriDwh = {"C:\\DWH", "1  ", "127.0.0.1", "PE26", "1      ", "9999   ", "010126", "26 "};
        DwhNT::DatabaseDwh = "C:\\DWH\\kalmir.mdb";
        percorsoDwh = host(DwhNT::DatabaseDwh);
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Dwh), percorsoDwh);
    }
    // Time limits and port are set before the run starts; only the receive limit varies, so tests
    // with a silent host can keep it short.
    void Avvia(quint16 porta, int ricezioneMs = 5000) {
        DwhNT::ImpostaLineaPerTest({2000, 2000, ricezioneMs, 20000}, porta);
        DwhNT::AggiornaDataWareHouse();
    }
    // Opens the file anew at each call, since a reload replaces the database. Each row comes back
    // as one string with its columns joined by "|".
    QStringList Righe(const QString& sql) {
        dao::Database db = dao::Database::open(percorsoDwh);
        return testsupport::queryRows(db, sql);
    }
    void Esegui(const QString& sql) {
        dao::Database db = dao::Database::open(percorsoDwh);
        db.execute(sql);
    }
    QStringList LogDwh() const { return LeggiRighe(DwhNT::PercorsoLogDwh()); }

    QString percorsoDwh;
};

TEST_F(DwhLineaTest, TreTipiDiCorsa) {
    struct Caso {
        bool ricarica, listini;
        QStringList comandi;
        // True where the run empties the old tables and executes the queries stored in QueryDwh;
        // the lists-only run does neither.
        bool svuotaEQuery;
    } casi[] = {
        {false,
         false,
         {"comando cobrun /usr/menu/DWX010 1  ,PE26,010126,0000001,0009999,N",
          "comando cobrun /usr/menu/DWX020 1  ,N", "comando cobrun /usr/menu/DWX021 1  ,N",
          "comando cobrun /usr/menu/DWX022 1  ,26 ,N", "comando cobrun /usr/menu/DWXDIF 1  ,010126,N"},
         true},
        {true,
         false,
         {"comando cobrun /usr/menu/DWX010 1  ,PE26,010126,0000001,0009999,S",
          "comando cobrun /usr/menu/DWX020 1  ,S", "comando cobrun /usr/menu/DWX021 1  ,S",
          "comando cobrun /usr/menu/DWX022 1  ,26 ,S", "comando cobrun /usr/menu/DWXDIF 1  ,010126,S"},
         true},
        {true, true, {"comando cobrun /usr/menu/DWX010 1  ,PE26,010126,0000001,0009999,L"}, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.comandi.first().toStdString());
        // The fresh copy is made under another name and then swapped in; the old file has to go
        // first because QFile::rename does not overwrite.
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Dwh), percorsoDwh + ".new");
        QFile::remove(percorsoDwh);
        QFile::rename(percorsoDwh + ".new", percorsoDwh);
        Esegui("INSERT INTO scadenziario (cliente) VALUES ('VECCHIO')");
        // The stored query inserts one row, so the row count of fatturato_per_zona tells whether
        // the run executed it.
        Esegui(
            "INSERT INTO QueryDwh (Nome, Tipo, Testo) VALUES ('Q1', 64, "
            "'INSERT INTO fatturato_per_zona (stagione, zona) VALUES (''PE26'', ''01'')')");
        HostDwhFinto h;
        // One record for each of two programs: the agent comes with DWX010, which every kind of
        // run starts, and the carrier with DWX020, which lists-only leaves out.
        h.uscite["DWX010"] = {"a052V00001"};
        h.uscite["DWX020"] = {"a053V0007CORRIERE"};
        h.avvia();
        DwhNT::RicaricaTutto = c.ricarica;
        DwhNT::SoloListini = c.listini;
        Avvia(h.porta());
        EXPECT_EQ(Comandi(h.ricevute()), c.comandi);
        // A reload starts from the template, so its old rows and queries are gone with it.
        const bool vecchio = !c.ricarica;
        // Empty in all three cases: the plain run clears the table, and the two reloads start from
        // a template that never held "VECCHIO".
        EXPECT_EQ(Righe("SELECT cliente FROM scadenziario"),
                  vecchio && !c.svuotaEQuery ? QStringList{"VECCHIO"} : QStringList{});
        // One row only for the plain run, where the stored query survives to be executed; the
        // reloads lose the query with the old file.
        EXPECT_EQ(Righe("SELECT quantita FROM fatturato_per_zona").size(), vecchio && c.svuotaEQuery ? 1 : 0);
        EXPECT_EQ(Righe("SELECT agente FROM agenti"), QStringList{"00001"});
        EXPECT_EQ(Righe("SELECT spedizioniere FROM spedizionieri").size(), c.listini ? 0 : 1);
    }
}

TEST_F(DwhLineaTest, ConnessioneRifiutataQuattroRighe) {
    Avvia(HostDwhFinto::PortaChiusa());
    const QStringList log = LogDwh();
    // An ASSERT, since the checks below index log[0] to log[3].
    ASSERT_EQ(log.size(), 4) << log.join("\n").toStdString();
    EXPECT_TRUE(log[0].startsWith("INIZIO ELABORAZIONE : "));
    EXPECT_TRUE(log[1].startsWith("ERRORE SOCKETCONNECT: -")) << log[1].toStdString();
    EXPECT_TRUE(log[2].startsWith("FINE   ELABORAZIONE : "));
    EXPECT_TRUE(log[3].startsWith("BENCHMARK TIME      :  ")) << log[3].toStdString();
}

TEST_F(DwhLineaTest, MarcatoreLasciaLaRigaL) {
    HostDwhFinto h;
    h.marcatore = true;
    h.avvia();
    Avvia(h.porta());
    EXPECT_TRUE(DwhNT::ErroreDWX010);
    EXPECT_EQ(Righe("SELECT tipo, errore, note FROM errori"), QStringList{"L|ERRORE DWX010|ERRORE DWX010"});
    const QStringList r = h.ricevute();
    const int ls = r.indexOf("cd /usr/kalmir/dwh/ascii; ls -1 dwx010");
    ASSERT_GE(ls, 0);
    // The marker does not stop the run: once the check is answered, DWX020 is started as usual.
    EXPECT_EQ(r.mid(ls, 4), (QStringList{"cd /usr/kalmir/dwh/ascii; ls -1 dwx010", "@ec", "@ok",
                                         "comando cobrun /usr/menu/DWX020 1  ,N"}));
    // The next reading of the parameters asks for a reload.
    QFile f(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A single record is enough here: 20 blanks, then the path padded to 31 characters.
    f.write(QByteArray(20, ' ') + QByteArray("C:\\DWH").leftJustified(31, ' '));
    f.close();
    // Cleared first, so that a true value below can only come from reading the parameters with the
    // "L" row in place.
    DwhNT::RicaricaTutto = false;
    DwhNT::LeggiParametriDwh();
    EXPECT_TRUE(DwhNT::RicaricaTutto);
}

// A host in a process of its own that drops the line or falls silent in the middle of a program:
// the run ends there, once, after one wait; the host hears nothing more, though it goes on
// listening, and the records of the program already received are not kept.
TEST_F(DwhLineaTest, LineaCadutaOMutaChiudeLaCorsa) {
    for (auto guasto : {HostDwhProcesso::Guasto::Caduta, HostDwhProcesso::Guasto::Silenzio}) {
        SCOPED_TRACE(guasto == HostDwhProcesso::Guasto::Caduta ? "caduta" : "silenzio");
        // Boxes add up over the two passes, so each pass counts from where it began.
        const qsizetype box = boxTexts().size();
        HostDwhProcesso h;
        h.uscite["DWX020"] = {"a053V0001UNO", "a053V0002DUE", "a053V0003TRE"};
        h.guasto = guasto;
        h.guastoProgramma = "DWX020";
        // The line fails after two of the three records, so there is something received that must
        // not be kept.
        h.guastoDopo = 2;
        ASSERT_NE(h.avvia(), 0);
        Avvia(h.porta(), 300);
        EXPECT_TRUE(Righe("SELECT spedizioniere FROM spedizionieri").isEmpty());
        const QStringList log = LogDwh();
        EXPECT_EQ(log.filter("ERRORE SOCKETGETSTRING: ").size(), 1) << log.join("\n").toStdString();
        // Nothing waits on a line that is gone or mute: no later program is started.
        const QStringList ricevute = h.ricevute();
        // DWX010, which completes, and DWX020, which fails; the three programs after them are not
        // started.
        EXPECT_EQ(Comandi(ricevute).size(), 2);
        EXPECT_EQ(ricevute.last(), "@ok") << ricevute.join("\n").toStdString();
        EXPECT_TRUE(log.last().startsWith("BENCHMARK TIME"));
        ASSERT_EQ(boxTexts().size(), box + 1);
        EXPECT_TRUE(boxTexts().last().contains("Programma: DWX020\rPasso: @ok")) << boxTexts().last().toStdString();
        // Removes whatever the broken run left in errori, so the second pass does not inherit it.
        Esegui("DELETE FROM errori");
    }
}

// The run lets its window repaint now and then: while many lines arrive, and while a silent host
// is waited for.
TEST_F(DwhLineaTest, SegnoDiVitaDuranteLaCorsa) {
    struct Caso {
        const char* nome;
        int righe;
        bool muto;
        int almeno;
    } casi[] = {{"molte righe", 200, false, 1}, {"host muto", 3, true, 2}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        HostDwhFinto h;
        for (int i = 0; i < c.righe; ++i) h.uscite["DWX010"] << "a999 riga " + QByteArray::number(i);
        if (c.muto) {
            h.guasto = HostDwhFinto::Guasto::Silenzio;
            h.guastoProgramma = "DWX010";
            h.guastoDopo = 1;
        }
        h.avvia();
        int segni = 0;
        DwhNT::ImpostaSegnoDiVita([&] { ++segni; });
        Avvia(h.porta(), 800);
        // The callback holds a reference to segni and must be taken out before segni goes out of
        // scope.
        DwhNT::ImpostaSegnoDiVita({});
        EXPECT_GE(segni, c.almeno);
    }
}

TEST_F(DwhLineaTest, ValoriNonValidiNonArrivanoAlHost) {
    struct Caso {
        QString DwhNT::ParametriDwhT::*campo;
        QString valore;
        bool valido;
        // The field the log is expected to name, which can differ from the one changed:
        // c_clienteda "10000" passes the last customer 9999, and the log names c_clientea.
        const char* nome;
    } casi[] = {
        {&DwhNT::ParametriDwhT::Ditta, "1", true, "Ditta"},
        {&DwhNT::ParametriDwhT::Ditta, "001", true, "Ditta"},
        {&DwhNT::ParametriDwhT::Ditta, "12a", false, "Ditta"},
        {&DwhNT::ParametriDwhT::Ditta, "01;rm -f x", false, "Ditta"},
        {&DwhNT::ParametriDwhT::Stagione, "A B", false, "Stagione"},
        {&DwhNT::ParametriDwhT::Stagione, "pe26", false, "Stagione"},
        {&DwhNT::ParametriDwhT::c_clienteda, "12a", false, "c_clienteda"},
        {&DwhNT::ParametriDwhT::c_clientea, "", false, "c_clientea"},
        {&DwhNT::ParametriDwhT::C_Da, "1234567", false, "C_Da"},
        {&DwhNT::ParametriDwhT::C_Da, "999999", false, "C_Da"},
        {&DwhNT::ParametriDwhT::C_Da, "1", false, "C_Da"},
        {&DwhNT::ParametriDwhT::C_Da, "290226", false, "C_Da"},
        {&DwhNT::ParametriDwhT::C_Da, "290228", true, "C_Da"},
        {&DwhNT::ParametriDwhT::c_clienteda, "10000", false, "c_clientea"},
        {&DwhNT::ParametriDwhT::c_clientea, "1", true, "c_clientea"},
        {&DwhNT::ParametriDwhT::esercizio, "2,6", false, "esercizio"},
        {&DwhNT::ParametriDwhT::IndirizzoIP, "127.0.0 .1", false, "IndirizzoIP"},
        {&DwhNT::ParametriDwhT::IndirizzoIP, "127.0.0.1;x", false, "IndirizzoIP"},
        {&DwhNT::ParametriDwhT::IndirizzoIP, "localhost", true, "IndirizzoIP"},
    };
    // Each case changes one field of this good set. Dates are checked against the calendar:
    // "290226" fails because 2026 has no 29 February, while "290228" passes because 2028 is a leap
    // year.
    const DwhNT::ParametriDwhT buoni = DwhNT::ParametriDwh;
    for (const Caso& c : casi) {
        SCOPED_TRACE((QString(c.nome) + "=" + c.valore).toStdString());
        DwhNT::ParametriDwh = buoni;
        DwhNT::ParametriDwh.*c.campo = c.valore;
        ui->clear();
        HostDwhFinto h;
        h.avvia();
        Avvia(h.porta());
        if (c.valido) {
            // A valid value lets the whole plain run through, with its five programs.
            EXPECT_EQ(Comandi(h.ricevute()).size(), 5);
            continue;
        }
        // The check comes before the connection, so the host does not even see one opened.
        EXPECT_EQ(h.connessioni(), 0);
        EXPECT_TRUE(h.ricevute().isEmpty());
        // The log names the field as the program does, unlike the box checked below.
        EXPECT_EQ(LogDwh().filter(QString("valore non valido per ") + c.nome).size(), 1)
            << LogDwh().join("\n").toStdString();
        // One box, in words: the field as the window captions it, never the program's name for it.
        ASSERT_EQ(boxTexts().size(), 1);
        EXPECT_TRUE(boxTexts()[0].startsWith("Parametri del DataWareHouse non validi: ")) << boxTexts()[0].toStdString();
        EXPECT_TRUE(boxTexts()[0].endsWith("Nulla e' stato inviato al host.")) << boxTexts()[0].toStdString();
        EXPECT_FALSE(boxTexts()[0].contains(QRegularExpression("c_cliente|C_Da|IndirizzoIP"))) << boxTexts()[0].toStdString();
    }
}

TEST_F(DwhLineaTest, RigaTroppoLungaTagliata) {
    HostDwhFinto h;
    // The first line is 5 + 2000 + 4 = 2009 characters long; the normal record after it shows
    // whether reading resumes at the right place.
    h.uscite["DWX010"] = {"a999V" + QByteArray(2000, 'x') + "FINE", "a052V00002"};
    h.avvia();
    DwhNT::SoloListini = true;
    Avvia(h.porta());
    const QStringList cobol = LeggiRighe(DwhNT::PercorsoCobolLog());
    ASSERT_EQ(cobol.size(), 2) << cobol.join("\n").toStdString();
    // 5 + 1019 = 1024 characters are kept. The rest, "FINE" included, is discarded and does not
    // turn up as a line of its own.
    EXPECT_EQ(cobol[0], "a999V" + QString(1019, 'x'));
    EXPECT_EQ(cobol[1], "@ec");
    // The agent record was recognised and stored, which is why it is not among the two lines of
    // the COBOL log.
    EXPECT_EQ(Righe("SELECT agente FROM agenti"), QStringList{"00002"});
    EXPECT_EQ(logLines.filter("troncata").size(), 1);
}
