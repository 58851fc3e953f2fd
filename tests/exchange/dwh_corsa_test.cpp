// Whole update runs against a host in a process of its own: a run that does not reach its end
// (the line dropped, dropped in the middle of a record, silent at any step, the updating process
// killed) leaves the warehouse's data as they were with the reload marker standing, and says
// where it stopped; the host's lines are read as lines, however its writes cut them.

#include "HostDwhProcesso.h"
#include "LogDwh.h"
#include "server_fixture.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/dwh/ParametriDwh.h"
#include "exchange/dwh/ProgrammiDwh.h"
#include "platform/FileLock.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"
#include "support/DbDump.h"
#include "support/DiscoPiccolo.h"
#include "support/ProgrammaFiglio.h"
#include "support/RootedTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <signal.h>

namespace {

const char kFiglio[] = "ORVEL_DWH_FIGLIO";

void Parametri() {
    gAziendaCorrente = "01";
    DwhNT::ParametriDwh = {"C:\\DWH", "1  ", "127.0.0.1", "PE26", "1      ", "9999   ", "010126", "26 "};
    DwhNT::DatabaseDwh = "C:\\DWH\\kalmir.mdb";
}

QStringList Comandi(const QStringList& ricevute) {
    QStringList c;
    for (const QString& r : ricevute)
        if (r.startsWith("comando ")) c << r.mid(25, 6);
    return c;
}

// Output of the five programs: records of known types, one of an unknown type.
QMap<QString, QStringList> Uscite() {
    return {{"DWX010", {"a052V00009", "a999 ignota"}},
            {"DWX020", {"a053V0001UNO", "a053V0002DUE", "a053V0003TRE"}},
            {"DWX021", {"a052V00010", "a052V00011"}},
            {"DWX022", {"a053V0004QUATTRO", "a053V0005CINQUE"}},
            {"DWXDIF", {"a052V00012"}}};
}

}  // namespace

class DwhCorsaTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        Parametri();
        percorsoDwh = host(DwhNT::DatabaseDwh);
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Dwh), percorsoDwh);
        dao::Database db = dao::Database::open(percorsoDwh);
        for (const char* a : {"00001", "00002", "00003"})
            db.execute("INSERT INTO agenti (agente, nominativo) VALUES (?, 'VECCHIO')", {QString(a)});
        db.execute("INSERT INTO spedizionieri (spedizioniere, nominativo) VALUES ('0001', 'VECCHIO')");
        for (int i = 1; i <= 4; ++i)
            db.execute("INSERT INTO scadenziario (cliente, importo) VALUES (?, 16.4)", {QString::number(i)});
        db.execute("INSERT INTO errori (tipo, errore, note) VALUES ('C', 'vecchio', 'riga')");
    }

    // Every row of every table but errori.
    QString Dati() {
        dao::Database db = dao::Database::open(percorsoDwh);
        QString s;
        for (const QString& t : db.tableNames())
            if (t.compare("errori", Qt::CaseInsensitive) != 0) s += testsupport::dumpRows(db, t);
        return s;
    }
    QStringList Righe(const QString& sql) {
        dao::Database db = dao::Database::open(percorsoDwh);
        return testsupport::queryRows(db, sql);
    }
    void Avvia(quint16 porta, int ricezioneMs) {
        DwhNT::ImpostaLineaPerTest({2000, 2000, ricezioneMs, 20000}, porta);
        DwhNT::AggiornaDataWareHouse();
    }

    // The marker a broken run leaves makes the next reading of the parameters ask for a reload;
    // taken away again for the next case.
    void RiletturaChiedeRicarica() {
        DwhNT::RicaricaTutto = false;
        QFile f(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20, ' ') + QByteArray("C:\\DWH").leftJustified(31, ' '));
        f.close();
        DwhNT::LeggiParametriDwh();
        Parametri();
        EXPECT_TRUE(DwhNT::RicaricaTutto);
        dao::Database db = dao::Database::open(percorsoDwh);
        db.execute("DELETE FROM errori WHERE tipo = 'L'");
    }

    // The run in a process of its own, a reload or not, with a host that falls silent after 150
    // lines: answers once the run is in the middle of them.
    void CorsaInMezzo(HostDwhProcesso& h, QProcess& figlio, bool ricarica) {
        h.uscite = Uscite();
        for (int i = 0; i < 200; ++i) h.uscite["DWX020"] << QString("a053V%1NUOVO").arg(i + 100, 4, 10, QChar('0'));
        h.guasto = HostDwhProcesso::Guasto::Silenzio;
        h.guastoProgramma = "DWX020";
        h.guastoDopo = 150;
        ASSERT_NE(h.avvia(), 0);
        QProcessEnvironment env;
        env.insert(kFiglio, root());
        env.insert("ORVELPRO_ROOT", root());
        env.insert("ORVEL_DWH_PORTA", QString::number(h.porta()));
        env.insert("ORVEL_DWH_RICARICA", ricarica ? "1" : "0");
        testsupport::AvviaFiglio(figlio, "DwhFiglio.Aggiorna", env);
        ASSERT_TRUE(figlio.waitForStarted(10000));
        QDeadlineTimer limite(60000);
        while (h.registro().count("@ok") < 150 && !limite.hasExpired() && figlio.state() == QProcess::Running)
            QThread::msleep(5);
        ASSERT_GE(h.registro().count("@ok"), 150) << h.registro().join("\n").toStdString();
        ASSERT_EQ(figlio.state(), QProcess::Running);
    }

    QString percorsoDwh;
};

// Where the host fails, the run stops there: nothing more is sent, the data stay, the reload
// marker stands and the box names the program and the step.
TEST_F(DwhCorsaTest, CorsaNonConclusaLasciaIlDataWareHouseComEra) {
    using G = HostDwhProcesso::Guasto;
    struct Caso {
        const char* nome;
        G guasto;
        QString programma, passo;
        int dopo;
        bool ricarica;
        QString ultima;      // the last line the host received
        QString nelBox;      // "Programma: ..\rPasso: .."
        QString errore;      // in the box
    } casi[] = {
        {"caduta a meta' riga", G::MetaRiga, "DWX020", "uscita", 1, false, "@ok",
         "Programma: DWX020\rPasso: @ok", "ERRORE SOCKETGETSTRING: -2"},
        {"caduta", G::Caduta, "DWX021", "uscita", 1, false, "@ok", "Programma: DWX021\rPasso: @ok",
         "ERRORE SOCKETGETSTRING: -2"},
        {"muto al comando", G::Silenzio, "DWX010", "comando", 0, false,
         "comando cobrun /usr/menu/DWX010 1  ,PE26,010126,0000001,0009999,N", "Programma: DWX010\rPasso: comando",
         "ERRORE SOCKETGETSTRING: -6"},
        {"muto al primo @ec", G::Silenzio, "DWX020", "uscita", 0, false, "@ec", "Programma: DWX020\rPasso: @ec",
         "ERRORE SOCKETGETSTRING: -6"},
        {"muto a meta' uscita", G::Silenzio, "DWX022", "uscita", 1, false, "@ok",
         "Programma: DWX022\rPasso: @ok", "ERRORE SOCKETGETSTRING: -6"},
        {"muto al marcatore", G::Silenzio, "marcatore", "comando", 0, false,
         "cd /usr/kalmir/dwh/ascii; ls -1 dwx010", "Programma: DWX010\rPasso: controllo del marcatore dwx010",
         "ERRORE SOCKETGETSTRING: -6"},
        {"ricarica, muto all'ultimo programma", G::Silenzio, "DWXDIF", "uscita", 0, true, "@ec",
         "Programma: DWXDIF\rPasso: @ec", "ERRORE SOCKETGETSTRING: -6"},
        {"ricarica, caduta a meta' riga", G::MetaRiga, "DWX020", "uscita", 2, true, "@ok",
         "Programma: DWX020\rPasso: @ok", "ERRORE SOCKETGETSTRING: -2"},
    };
    const QString prima = Dati();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const qsizetype box = boxTexts().size();
        HostDwhProcesso h;
        h.uscite = Uscite();
        h.guasto = c.guasto;
        h.guastoProgramma = c.programma;
        h.guastoPasso = c.passo;
        h.guastoDopo = c.dopo;
        ASSERT_NE(h.avvia(), 0);
        DwhNT::RicaricaTutto = c.ricarica;
        Avvia(h.porta(), 400);
        const QStringList ricevute = h.ricevute();
        ASSERT_FALSE(ricevute.isEmpty());
        EXPECT_EQ(ricevute.last(), c.ultima) << ricevute.join("\n").toStdString();
        EXPECT_EQ(Dati(), prima);
        EXPECT_EQ(Righe("SELECT tipo, errore FROM errori ORDER BY rowid"),
                  (QStringList{"C|vecchio", "L|AGGIORNAMENTO NON CONCLUSO"}));
        EXPECT_FALSE(QFileInfo::exists(percorsoDwh + ".nuovo"));
        ASSERT_EQ(boxTexts().size(), box + 1);
        const QString testo = boxTexts().last();
        EXPECT_TRUE(testo.startsWith("Aggiornamento del DataWareHouse non concluso.\r"));
        EXPECT_TRUE(testo.contains(c.nelBox)) << testo.toStdString();
        EXPECT_TRUE(testo.contains(c.errore)) << testo.toStdString();
        EXPECT_TRUE(LeggiRighe(DwhNT::PercorsoLogDwh()).last().startsWith("BENCHMARK TIME"));
        // The next reading of the parameters asks for a reload.
        RiletturaChiedeRicarica();
    }
}

// A run that ends well replaces the data; one refused before the host is reached changes nothing
// and leaves no marker, even when a reload was asked for.
TEST_F(DwhCorsaTest, CorsaCompletaOParametriRifiutati) {
    {
        SCOPED_TRACE("stagione rifiutata in una ricarica");
        DwhNT::ParametriDwh.Stagione = "pe 6";
        DwhNT::RicaricaTutto = true;
        const QString prima = Dati();
        Avvia(HostDwhProcesso().porta(), 400);
        EXPECT_EQ(Dati(), prima);
        EXPECT_EQ(Righe("SELECT tipo FROM errori"), QStringList{"C"});
        EXPECT_EQ(boxTexts(), QStringList{"Parametri del DataWareHouse non validi: il campo \"Stagione di inizio\" non ha "
                                          "un valore valido (\"pe 6\").\rNulla e' stato inviato al host."});
    }
    Parametri();
    HostDwhProcesso h;
    h.uscite = Uscite();
    ASSERT_NE(h.avvia(), 0);
    DwhNT::RicaricaTutto = true;
    Avvia(h.porta(), 5000);
    EXPECT_EQ(boxTexts().size(), 1) << boxTexts().join("\n").toStdString();
    EXPECT_EQ(Righe("SELECT agente FROM agenti ORDER BY 1"), (QStringList{"00009", "00010", "00011", "00012"}));
    EXPECT_EQ(Righe("SELECT count(*) FROM scadenziario"), QStringList{"0"});
    EXPECT_TRUE(Righe("SELECT tipo FROM errori").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(percorsoDwh + ".nuovo"));
}

// CR alone ends a line; two or more lines in one write are as many lines, each used before the
// host is asked for more. The acknowledgements never reach the dispatch.
TEST_F(DwhCorsaTest, RigheFiniteDaCRORicevuteInsieme) {
    struct Caso {
        QByteArray fine;
        int blocco;
    } casi[] = {{"\r", 1}, {"\r\n", 3}, {"\r", 2}, {"\n", 4}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(QString("fine %1, %2 righe per scrittura").arg(QString::fromLatin1(c.fine.toHex())).arg(c.blocco)
                         .toStdString());
        HostDwhProcesso h;
        h.uscite = Uscite();
        h.marcatore = true;
        h.fine = c.fine;
        h.blocco = c.blocco;
        ASSERT_NE(h.avvia(), 0);
        DwhNT::RicaricaTutto = false;
        Avvia(h.porta(), 1500);
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
        EXPECT_EQ(Comandi(h.ricevute()), (QStringList{"DWX010", "DWX020", "DWX021", "DWX022", "DWXDIF"}));
        EXPECT_EQ(Righe("SELECT agente FROM agenti ORDER BY 1"),
                  (QStringList{"00001", "00002", "00003", "00009", "00010", "00011", "00012"}));
        EXPECT_EQ(Righe("SELECT spedizioniere, rtrim(nominativo) FROM spedizionieri ORDER BY 1"),
                  (QStringList{"0001|UNO", "0002|DUE", "0003|TRE", "0004|QUATTRO", "0005|CINQUE"}));
        EXPECT_TRUE(DwhNT::ErroreDWX010);
        EXPECT_EQ(LeggiRighe(DwhNT::PercorsoCobolLog()),
                  (QStringList{"a999 ignota", "@ec", "@ec", "@ec", "@ec", "@ec"}));
        dao::Database db = dao::Database::open(percorsoDwh);
        db.execute("DELETE FROM agenti WHERE agente > '00003'");
        db.execute("DELETE FROM errori WHERE tipo = 'L'");
    }
}

// The warehouse on a disk that fills up half-way through the records of the first program: the
// engine gives up the run's transaction at the write that finds no room, and the run ends there
// (nothing more goes to the host), says where and why, and every table is as it was before, the
// reload marker standing.
TEST_F(DwhCorsaTest, DiscoPienoFermaLaCorsaAlPrimoErrore) {
    const QString prima = Dati();
    HostDwhProcesso h;
    h.uscite = Uscite();
    // Customers enough to overflow the engine's page cache, so pages go to the disk mid-run.
    auto campo = [](QString& r, int posizione, const QString& v) { r.replace(posizione - 1, v.size(), v); };
    for (int i = 0; i < 16000; ++i) {
        QString r = QStringLiteral("a101A") + QString(453 - 5, QLatin1Char(' '));
        campo(r, 6, QString::number(100000000 + i));
        const QString n = QString::number(i * 7919).rightJustified(8, QLatin1Char('0'));
        for (int p : {31, 61, 91, 185, 215})
            campo(r, p, (QStringLiteral("CLIENTE ") + n + QStringLiteral(" VIA ") + n).left(30));
        h.uscite["DWX010"] << r;
    }
    h.blocco = 400;
    ASSERT_NE(h.avvia(), 0);
    SU_DISCO_PICCOLO(disco, QFileInfo(percorsoDwh).absolutePath(), 256 * 1024, true);
    DwhNT::RicaricaTutto = false;
    Avvia(h.porta(), 5000);
    const QStringList ricevute = h.ricevute();
    EXPECT_EQ(Comandi(ricevute), QStringList{"DWX010"});
    EXPECT_FALSE(ricevute.contains("cd /usr/kalmir/dwh/ascii; ls -1 dwx010"));
    EXPECT_EQ(Dati(), prima);
    EXPECT_EQ(Righe("SELECT tipo, errore FROM errori ORDER BY rowid"),
              (QStringList{"C|vecchio", "L|AGGIORNAMENTO NON CONCLUSO"}));
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join("\n").toStdString();
    const QString testo = boxTexts()[0];
    EXPECT_TRUE(testo.startsWith("Aggiornamento del DataWareHouse non concluso.\r")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Programma: DWX010\rPasso: registrazione del record a101\r"))
        << testo.toStdString();
    // The disk named in words; the engine's own text is for the logs.
    EXPECT_TRUE(testo.contains("Errore: il disco e' pieno\r")) << testo.toStdString();
    EXPECT_FALSE(testo.contains("disk full")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Il DataWareHouse resta com'era prima dell'aggiornamento"))
        << testo.toStdString();
    EXPECT_TRUE(LeggiRighe(DwhNT::PercorsoLogDwh())
                    .join("\n")
                    .contains("ATTENZIONE : System resource exceeded (disk full)"));
}

// The updating process itself, started by the tests below alone.
FIGLIO(DwhFiglio, Aggiorna) {
    const QString radice = qEnvironmentVariable(kFiglio);
    ASSERT_FALSE(radice.isEmpty());
    platform::Paths::setRoot(radice);
    Parametri();
    DwhNT::RicaricaTutto = qEnvironmentVariable("ORVEL_DWH_RICARICA") == "1";
    DwhNT::ImpostaLineaPerTest({2000, 2000, 60000, 120000}, quint16(qEnvironmentVariableIntValue("ORVEL_DWH_PORTA")));
    DwhNT::AggiornaDataWareHouse();
}

// SIGKILL in the middle of the records, in a normal run and in a reload: the data are those of
// before, the reload marker stands, and the next run reloads.
TEST_F(DwhCorsaTest, ProcessoUccisoLasciaIlDataWareHouseComEra) {
    const QString prima = Dati();
    for (const bool ricarica : {false, true}) {
        SCOPED_TRACE(ricarica ? "ricarica" : "normale");
        HostDwhProcesso h;
        QProcess figlio;
        ASSERT_NO_FATAL_FAILURE(CorsaInMezzo(h, figlio, ricarica));
        ::kill(pid_t(figlio.processId()), SIGKILL);
        ASSERT_TRUE(figlio.waitForFinished(10000));
        EXPECT_EQ(figlio.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(Dati(), prima);
        EXPECT_EQ(Righe("SELECT tipo, errore FROM errori ORDER BY rowid"),
                  (QStringList{"C|vecchio", "L|AGGIORNAMENTO NON CONCLUSO"}));
        RiletturaChiedeRicarica();
    }
}

// A run in another process holds the warehouse folder: a second run, a reload or not, refuses with
// a box saying another station is updating, and changes nothing: no host reached, the data, the
// reload being built and the log of the running one as they were. The first then goes on.
TEST_F(DwhCorsaTest, UnaSecondaCorsaMentreUnaltraLavoraNonCambiaNulla) {
    const QString prima = Dati();
    HostDwhProcesso h;
    QProcess figlio;
    ASSERT_NO_FATAL_FAILURE(CorsaInMezzo(h, figlio, true));
    ASSERT_TRUE(QFileInfo::exists(percorsoDwh + ".nuovo"));
    const QByteArray nuovo = [&] {
        QFile f(percorsoDwh + ".nuovo");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QStringList registro = LeggiRighe(DwhNT::PercorsoLogDwh());
    ASSERT_FALSE(registro.isEmpty());
    for (const bool ricarica : {false, true}) {
        SCOPED_TRACE(ricarica ? "ricarica" : "normale");
        HostDwhProcesso altro;
        altro.uscite = Uscite();
        ASSERT_NE(altro.avvia(), 0);
        const qsizetype box = boxTexts().size();
        DwhNT::RicaricaTutto = ricarica;
        Avvia(altro.porta(), 5000);
        ASSERT_EQ(boxTexts().size(), box + 1);
        EXPECT_TRUE(boxTexts().last().startsWith(
            "Un aggiornamento del DataWareHouse e' in corso su un'altra postazione.\r"))
            << boxTexts().last().toStdString();
        EXPECT_TRUE(altro.registro().isEmpty()) << altro.registro().join("\n").toStdString();
        EXPECT_EQ(Dati(), prima);
        QFile f(percorsoDwh + ".nuovo");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == nuovo) << "the running reload's database";
        EXPECT_EQ(LeggiRighe(DwhNT::PercorsoLogDwh()).mid(0, registro.size()), registro);
    }
    ::kill(pid_t(figlio.processId()), SIGKILL);
    ASSERT_TRUE(figlio.waitForFinished(10000));
}

// A warehouse folder that gives no lock (a share without one): the run does not go on unguarded.
// A box says the update cannot be kept to this station; no host is reached, no log written, the
// data as they were; with the lock there again the same run goes through.
TEST_F(DwhCorsaTest, UnaCartellaCheNonDaBlocchiNonCorreSenzaGuardia) {
    const QString prima = Dati();
    HostDwhProcesso h;
    h.uscite = Uscite();
    ASSERT_NE(h.avvia(), 0);
    DwhNT::RicaricaTutto = true;
    {
        struct SenzaBlocchi {
            SenzaBlocchi() { platform::FileLock::setRefusedForTest(true); }
            ~SenzaBlocchi() { platform::FileLock::setRefusedForTest(false); }
        } senzaBlocchi;
        Avvia(h.porta(), 5000);
    }
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join("\n").toStdString();
    EXPECT_EQ(boxTexts()[0], "L'aggiornamento del DataWareHouse non si puo' riservare a questa postazione: la sua "
                             "cartella non permette di bloccare i file.\rIl DataWareHouse non e' stato modificato.");
    EXPECT_TRUE(h.registro().isEmpty()) << h.registro().join("\n").toStdString();
    EXPECT_FALSE(QFileInfo::exists(DwhNT::PercorsoLogDwh()));
    EXPECT_EQ(Dati(), prima);
    EXPECT_FALSE(QFileInfo::exists(percorsoDwh + ".nuovo"));

    Avvia(h.porta(), 5000);
    EXPECT_EQ(boxTexts().size(), 1) << boxTexts().join("\n").toStdString();
    EXPECT_EQ(Righe("SELECT agente FROM agenti ORDER BY 1"), (QStringList{"00009", "00010", "00011", "00012"}));
}

// A reload killed in the middle leaves the database it was building, "kalmir.mdb.nuovo". A program
// started while the reload still runs leaves it alone; once the run is dead, the next start takes
// it away, and so does the next run before it begins.
TEST_F(DwhCorsaTest, LaRicaricaUccisaNonLasciaIlNuovoQuellaVivaSi) {
    const QString nuovo = percorsoDwh + ".nuovo";
    {
        QFile f(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20, ' ') + QByteArray("C:\\DWH").leftJustified(31, ' '));
    }
    const auto uccidi = [](QProcess& figlio) {
        ::kill(pid_t(figlio.processId()), SIGKILL);
        ASSERT_TRUE(figlio.waitForFinished(10000));
    };

    {
        HostDwhProcesso h;
        QProcess figlio;
        ASSERT_NO_FATAL_FAILURE(CorsaInMezzo(h, figlio, true));
        ASSERT_TRUE(QFileInfo::exists(nuovo));
        // The server starts and, having no fair, ends by itself.
        EXPECT_TRUE(ServerAvviatoEFinito(root()));
        EXPECT_TRUE(QFileInfo::exists(nuovo)) << "the live reload's database";
        ASSERT_NO_FATAL_FAILURE(uccidi(figlio));
        ASSERT_TRUE(QFileInfo::exists(nuovo));
        EXPECT_TRUE(ServerUccisoQuando(root(), [&] { return !QFileInfo::exists(nuovo); }));
    }
    {
        HostDwhProcesso h;
        QProcess figlio;
        ASSERT_NO_FATAL_FAILURE(CorsaInMezzo(h, figlio, true));
        ASSERT_TRUE(QFileInfo::exists(nuovo));
        ASSERT_NO_FATAL_FAILURE(uccidi(figlio));
    }
    // The next run, not a reload, leaves nothing of the killed one.
    HostDwhProcesso h;
    h.uscite = Uscite();
    ASSERT_NE(h.avvia(), 0);
    DwhNT::RicaricaTutto = false;
    Avvia(h.porta(), 5000);
    EXPECT_FALSE(QFileInfo::exists(nuovo));
    EXPECT_EQ(QDir(QFileInfo(percorsoDwh).absolutePath()).entryList({"*.nuovo*"}, QDir::Files),
              QStringList{});
}
