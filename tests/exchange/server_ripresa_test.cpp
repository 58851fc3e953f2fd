// The server with printing on, stopped where a crash or a stop can catch it: every stored order
// gets one confirmation (a PDF file in the print folder) and is marked printed; a stop asked
// (SIGTERM) finishes the order in hand and ends the session as a normal end; an upload is filed
// once; the printed mark waits for a database another connection is writing.

#include "server_fixture.h"

#include "model/Globals.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "orders/RegistroOrdini.h"
#include "support/TestoPdf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ServerRipresa : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        testsupport::ScriviImpostazione("IOSRegistraNoStampa", "False");
        testsupport::ScriviImpostazione("IOSIntervalloUploadMs", "50");
        testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
        stampe = root() + "/c/STAMPE";
        QDir().mkpath(stampe);
    }
    void TearDown() override {
        dao::setBusyTimeout(3000);
        RegistroOrdini::ImpostaAttesaPredefinita({});
        server::DimenticaFileTrattenuti();
        ServerTest::TearDown();
    }

    static QByteArray Ordini(int quanti) {
        QList<OrdineX> ordini;
        for (int i = 0; i < quanti; ++i) ordini << OrdineX{i % 2 ? "05n0002" : "05n0001", {RigaX{"000012", "FL100"}}};
        return DocumentoOrdini("DEV1", {ordini});
    }
    int Testate(const QString& where = "1 = 1") { return TestateIn(percorsoDb, where); }
    static int TestateIn(const QString& percorso, const QString& where) {
        try {
            return dao::Database::open(percorso, {.readOnly = true})
                .scalar("SELECT count(*) FROM TestateOrdiniFiera WHERE " + where)
                .toInt();
        } catch (const dao::Error&) {
            return -1;
        }
    }
    int Stampate() { return Testate("DaStampare = 'N'"); }
    QStringList Pdf() const { return QDir(stampe).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    // The confirmations of the order, by the number the key of their file names.
    QStringList PdfDellOrdine(int numero) const {
        return Pdf().filter(QRegularExpression(QString("^%1_A_%2_").arg(fiera).arg(numero)));
    }
    QString LogServer() const {
        QFile f(root() + "/program/OrvelproSRV.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString Log() const { return logLines.join('\n'); }

    // Each of the first `quanti` orders stored once, printed once (its own confirmation) and marked.
    void OgniOrdineStampatoUnaVolta(int quanti) {
        EXPECT_EQ(Testate(), quanti);
        EXPECT_EQ(Stampate(), quanti);
        EXPECT_EQ(Pdf().size(), quanti) << Pdf().join(", ");
        for (int n = 1; n <= quanti; ++n) {
            const QStringList pdf = PdfDellOrdine(n);
            ASSERT_EQ(pdf.size(), 1) << n << ": " << Pdf().join(", ");
            EXPECT_TRUE(testsupport::TestoPdf(QDir(stampe).filePath(pdf[0])).contains(QString("N.Ord. A %1").arg(n)));
        }
    }

    QString stampe;
};

// The server is killed (SIGKILL) right after it stored the first order of an upload and before its
// confirmation prints. The server program started again prints that confirmation once, stores and
// prints the second order, files the upload, and ends its session on SIGTERM as a normal end does.
TEST_F(ServerRipresa, UccisoTraRegistrazioneEStampaAlRiavvioUnaConfermaPerOrdine) {
    Carica("Ordine_c_1_1_1.xml", Ordini(2));
    gDbCondiviso.close();
    ModuloOrdine::ImpostaPrimaDellaStampa([] { ::raise(SIGKILL); });
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        server::executeAsServer();
        ::_exit(3);  // never reached the print
    }
    ModuloOrdine::ImpostaPrimaDellaStampa({});
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL) << "exit status " << stato;
    ASSERT_EQ(Testate(), 1);
    ASSERT_EQ(Stampate(), 0);
    ASSERT_TRUE(Pdf().isEmpty()) << Pdf().join(", ");
    ASSERT_EQ(In("Uploads"), QStringList{"Ordine_c_1_1_1.xml"});

    ServerInEsecuzione srv(root());
    EXPECT_TRUE(srv.Attendi([&] { return Stampate() == 2 && In("Elaborati") == QStringList{"Ordine_c_1_1_1.xml"}; }))
        << LogServer();
    EXPECT_TRUE(srv.Ferma()) << LogServer();
    OgniOrdineStampatoUnaVolta(2);
    EXPECT_TRUE(In("Uploads").isEmpty());
    EXPECT_TRUE(In("Duplicati").isEmpty());
    const QString log = LogServer();
    EXPECT_TRUE(log.contains("CONFERMA DELL'ORDINE 1.1 DEL FILE Ordine_c_1_1_1.xml (SERIE A NUMERO 1) STAMPATA ORA"))
        << log;
    EXPECT_TRUE(log.contains("ORDINE 1.1 DEL FILE Ordine_c_1_1_1.xml GIA' REGISTRATO")) << log;
    EXPECT_TRUE(log.contains("ARRESTO RICHIESTO")) << log;
    EXPECT_TRUE(log.trimmed().section('\n', -2, -2).contains("Fine Sessione Orvelpro")) << log;
}

// SIGTERM while the server works through an upload: the order in hand is finished (stored and
// printed), no other is started, the session ends normally; the next start goes on with the rest.
TEST_F(ServerRipresa, SigtermFinisceLOrdineInCorsoEChiudeLaSessione) {
    constexpr int kOrdini = 20;
    Carica("Ordine_t_1_1_1.xml", Ordini(kOrdini));
    int primaDelRiavvio = 0;
    {
        ServerInEsecuzione srv(root());
        ASSERT_TRUE(srv.Attendi([&] { return Testate() > 0; })) << LogServer();
        EXPECT_TRUE(srv.Ferma()) << LogServer();
        primaDelRiavvio = Testate();
    }
    ASSERT_GT(primaDelRiavvio, 0);
    ASSERT_LT(primaDelRiavvio, kOrdini) << "every order was done before the stop was asked";
    OgniOrdineStampatoUnaVolta(primaDelRiavvio);
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_t_1_1_1.xml"});
    const QString log = LogServer();
    EXPECT_TRUE(log.contains("ARRESTO RICHIESTO: FILE Ordine_t_1_1_1.xml LASCIATO IN Uploads")) << log;
    EXPECT_TRUE(log.trimmed().section('\n', -2, -2).contains("Fine Sessione Orvelpro")) << log;

    // Started again (here in this process): the rest, each order once.
    server::Riavvio();
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineStampatoUnaVolta(kOrdini);
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_t_1_1_1.xml"});
}

// An upload a run filed in Elaborati and could not take out of Uploads (its copy made, the delete
// failed or the run was killed between them) is met again at the next start: it is taken out of
// Uploads, not filed a second time in Duplicati, and nothing is stored or printed again.
TEST_F(ServerRipresa, CaricamentoNonToltoDaUploadsArchiviatoUnaVolta) {
    Carica("Ordine_f_1_1_1.xml", Ordini(2));
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineStampatoUnaVolta(2);
    ASSERT_EQ(In("Elaborati"), QStringList{"Ordine_f_1_1_1.xml"});
    ASSERT_TRUE(QFile::copy(QDir(Cartella("Elaborati")).filePath("Ordine_f_1_1_1.xml"),
                            QDir(Cartella("Uploads")).filePath("Ordine_f_1_1_1.xml")));
    for (int riavvio = 0; riavvio < 2; ++riavvio) {
        server::Riavvio();
        EXPECT_TRUE(server::executeAsServer());
    }
    EXPECT_TRUE(In("Uploads").isEmpty());
    EXPECT_TRUE(In("Duplicati").isEmpty()) << In("Duplicati").join(", ");
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_f_1_1_1.xml"});
    OgniOrdineStampatoUnaVolta(2);
    EXPECT_EQ(Log().count("FILE Ordine_f_1_1_1.xml GIA' ARCHIVIATO IN"), 1) << Log();
}

// The confirmation folder takes no file (the system's own /proc, which refuses new files to every
// user): the order is stored, and the report names the file the print could not write.
TEST_F(ServerRipresa, StampaNonRiuscitaNominaIlFile) {
    testsupport::ScriviImpostazione("Stampante", "/proc");
    const QString voluto = QString("/proc/%1_A_1_OFFSTD_1.pdf").arg(fiera);
    Carica("Ordine_p_1_1_1.xml", Ordini(1));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate(), 1);
    EXPECT_EQ(Stampate(), 0);
    QFile f(QDir(Cartella("Elaborati")).filePath("Ordine_p_1_1_1.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << In("Elaborati").join(", ");
    const QString report = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(report.contains("STAMPA NON RIUSCITA: Stampa Report caused an error: Impossibile scrivere il file " +
                                voluto))
        << report;
    EXPECT_FALSE(report.contains("''")) << report;
}

// Another connection holds the company database's write lock longer than one wait of the engine
// (3 s in the program, 100 ms here) and then lets go: the printed mark waits for it as a save
// does, and the printed order is marked printed.
TEST_F(ServerRipresa, SegnoDiStampaAttendeIlDatabaseOccupato) {
    testsupport::ScriviImpostazione("IOSRegistraNoStampa", "True");
    Carica("Ordine_s_1_1_1.xml", Ordini(1));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Testate(), 1);
    ASSERT_EQ(Stampate(), 0);
    dao::setBusyTimeout(100);
    RegistroOrdini::AttesaBlocco attesa;
    attesa.attesaTentativoMs = 50;
    RegistroOrdini::ImpostaAttesaPredefinita(attesa);

    QProcess altra;
    altra.start("python3", {"-c",
                            "import sqlite3, sys, time\n"
                            "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                            "c.execute('BEGIN IMMEDIATE')\n"
                            "print('preso', flush=True)\n"
                            "time.sleep(1.2)\n"
                            "c.execute('COMMIT')\n",
                            percorsoDb});
    ASSERT_TRUE(altra.waitForReadyRead(10000)) << altra.readAllStandardError().toStdString();
    ASSERT_EQ(altra.readLine().trimmed(), "preso");
    QElapsedTimer t;
    t.start();
    gAziendaCorrente = "01";
    EXPECT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 1, 1, true));
    EXPECT_GE(t.elapsed(), 1000);
    ASSERT_TRUE(altra.waitForFinished(10000));
    EXPECT_EQ(altra.exitCode(), 0) << altra.readAllStandardError().toStdString();
    EXPECT_EQ(Stampate(), 1) << Log();
    EXPECT_EQ(Pdf().size(), 1);
}

}  // namespace
