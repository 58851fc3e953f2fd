// The server with printing on, stopped where a crash or a stop can catch it: every stored order
// gets one confirmation (a PDF file in the print folder) and is marked printed; a stop asked
// (SIGTERM) finishes the order in hand and ends the session as a normal end; an upload is filed
// once; the printed mark waits for a database another connection is writing.

#include "server_fixture.h"

#include "exchange/server/SegniStampa.h"
#include "model/Globals.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "orders/RegistroOrdini.h"
#include "platform/WholeFile.h"
#include "support/BloccoScrittura.h"
#include "support/TestoPdf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <memory>

namespace {

// How long the engine waits for another connection's lock in the server program, which never
// changes it: the default this program starts with, read before any test changes its own.
const int kAttesaDelMotore = dao::busyTimeout();

class ServerRipresa : public ServerConStampe {
protected:
    void TearDown() override {
        ModuloOrdine::ImpostaPrimaDellaStampa({});
        blocco.reset();
        server::ImpostaAttesaBlocco(4, 1000);
        dao::setBusyTimeout(kAttesaDelMotore);
        RegistroOrdini::ImpostaAttesaPredefinita({});
        ServerConStampe::TearDown();
    }

    QString Log() const { return logLines.join('\n'); }
    // Every file of the print folder, hidden ones too.
    QStringList TuttoInStampe() const {
        return QDir(stampe).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QString Segni() const { return server::SegniStampa::File(); }
    // Short waits for a held database (the order tried `tentativi` times, each save waiting
    // durataMs), then the start of a run.
    static void AttesaBreve(int tentativi, int primaMs, int durataMs) {
        server::ImpostaAttesaBlocco(tentativi, primaMs);
        RegistroOrdini::AttesaBlocco attesa;
        attesa.durataMs = durataMs;
        attesa.attesaTentativoMs = 50;
        RegistroOrdini::ImpostaAttesaPredefinita(attesa);
        server::Riavvio();
    }
    // Another connection takes the company database's write lock as a confirmation's print begins,
    // and holds it for ms.
    void BloccaAllaStampa(int ms) {
        ModuloOrdine::ImpostaPrimaDellaStampa(
            [this, ms] { blocco = std::make_unique<testsupport::BloccoScrittura>(percorsoDb, ms); });
    }
    std::unique_ptr<testsupport::BloccoScrittura> blocco;
    // The write lock of the database taken by another connection, tried until it is had (a
    // writer holding it at the moment lets it go within its statement).
    static std::unique_ptr<testsupport::BloccoScrittura> Blocca(const QString& percorso) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            auto b = std::make_unique<testsupport::BloccoScrittura>(percorso,
                                                                    testsupport::BloccoScrittura::kPerSempre);
            if (b->preso() || t.elapsed() > 30000) return b;
            b.reset();
            QThread::msleep(2);
        }
    }
    // The server program started and past the start of its first pass (its folders made).
    static void PrimoPassaggio(ServerInEsecuzione& srv) {
        ASSERT_TRUE(srv.Attendi([] { return QFileInfo(Cartella("Errati")).isDir(); }));
    }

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

// SIGTERM while the server is inside an upload: its first order (a known customer) is stored, the
// second (a new one) waits for the customer counter that another program holds, and the company
// database's write lock is taken too. It ends within a few seconds, normally; what it stored has
// its one confirmation; the next start goes on with the rest, each order once.
TEST_F(ServerRipresa, SigtermFinisceLOrdineInCorsoEChiudeLaSessione) {
    constexpr int kOrdini = 20;
    QList<OrdineX> ordini{OrdineX{"05n0001", {RigaX{"000012", "FL100"}}}};
    for (int i = 2; i <= kOrdini; ++i) ordini << OrdineX{"NEWT" + QString::number(i), {RigaX{"000012", "FL100"}}};
    Carica("Ordine_t_1_1_1.xml", DocumentoOrdini("DEV1", {ordini}));
    int primaDelRiavvio = 0;
    {
        const auto contatore = Blocca(platform::Paths::toHost(testsupport::Dati("configurazione.mdb")));
        ASSERT_TRUE(contatore->preso());
        ServerInEsecuzione srv(root());
        ASSERT_TRUE(srv.Attendi([&] {
            return LogServer().contains("ORDINE 1.2 DEL FILE Ordine_t_1_1_1.xml: DATABASE OCCUPATO, NUOVO TENTATIVO");
        })) << LogServer();
        ASSERT_EQ(Testate(), 1) << LogServer();
        const auto blocco = Blocca(percorsoDb);
        ASSERT_TRUE(blocco->preso());
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(srv.Ferma(10000)) << LogServer();
        EXPECT_LT(t.elapsed(), 5000);
        primaDelRiavvio = Testate();
    }
    ASSERT_GT(primaDelRiavvio, 0);
    for (int n = 1; n <= primaDelRiavvio; ++n)
        EXPECT_EQ(PdfDellOrdine(n).size(), 1) << n << ": " << Pdf().join(", ");
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_t_1_1_1.xml"});
    const QString log = LogServer();
    EXPECT_TRUE(log.contains("ARRESTO RICHIESTO")) << log;
    EXPECT_TRUE(log.trimmed().section('\n', -2, -2).contains("Fine Sessione Orvelpro")) << log;

    // Started again (here in this process): a mark the stop left is written, then the rest, each
    // order once.
    server::Riavvio();
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineStampatoUnaVolta(kOrdini);
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_t_1_1_1.xml"});
    EXPECT_FALSE(QFileInfo::exists(Segni()));
}

// SIGTERM while the server waits for a database another program holds (the customer counter of
// configurazione.mdb, the company database): it ends within a few seconds, as a normal end does;
// the order it waited for is not stored and its upload stays for the next start, which stores it.
TEST_F(ServerRipresa, ArrestoMentreAttendeUnDatabaseOccupato) {
    const std::pair<const char*, QString> casi[] = {
        {"contatore dei clienti", platform::Paths::toHost(testsupport::Dati("configurazione.mdb"))},
        {"database dell'azienda", percorsoDb}};
    int n = 0;
    for (const auto& [nome, database] : casi) {
        SCOPED_TRACE(nome);
        const QString upload = QString("Ordine_w%1_1_1_1.xml").arg(++n);
        const int prima = Testate();
        const qsizetype sessioni = LogServer().count("Fine Sessione Orvelpro");
        {
            ServerInEsecuzione srv(root());
            PrimoPassaggio(srv);
            const auto blocco = Blocca(database);
            ASSERT_TRUE(blocco->preso());
            // A customer new to the archive: its code comes from the counter.
            Carica(upload,
                   DocumentoOrdini("DEV" + QString::number(n),
                                   {{OrdineX{"NEW" + QString::number(n), {RigaX{"000012", "FL100"}}}}}));
            ASSERT_TRUE(srv.Attendi([&] {
                return LogServer().contains("ORDINE 1.1 DEL FILE " + upload +
                                            ": DATABASE OCCUPATO, NUOVO TENTATIVO");
            })) << LogServer();
            // The stop does not sit out the engine's wait for the lock: the program has ended
            // before one busy wait of the server's own is over.
            QElapsedTimer t;
            t.start();
            EXPECT_TRUE(srv.Ferma(60000)) << LogServer();
            EXPECT_LT(t.elapsed(), kAttesaDelMotore);
        }
        EXPECT_EQ(Testate(), prima);
        EXPECT_EQ(In("Uploads"), QStringList{upload});
        const QString log = LogServer();
        EXPECT_TRUE(log.contains("ARRESTO RICHIESTO: FILE " + upload + " LASCIATO IN Uploads")) << log;
        EXPECT_EQ(log.count("Fine Sessione Orvelpro"), sessioni + 1);
        EXPECT_TRUE(log.trimmed().section('\n', -2, -2).contains("Fine Sessione Orvelpro")) << log;

        server::Riavvio();
        EXPECT_TRUE(server::executeAsServer());
        EXPECT_EQ(Testate(), prima + 1);
        EXPECT_TRUE(In("Elaborati").contains(upload));
    }
}

// A second stop while the first is under way ends the program at once, by the signal.
TEST_F(ServerRipresa, SecondoArrestoFinisceSubito) {
    ServerInEsecuzione srv(root());
    PrimoPassaggio(srv);
    const auto blocco = Blocca(percorsoDb);
    ASSERT_TRUE(blocco->preso());
    Carica("Ordine_i_1_1_1.xml", Ordini(1));
    ASSERT_TRUE(srv.Attendi([&] { return LogServer().contains("DATABASE OCCUPATO, NUOVO TENTATIVO"); }))
        << LogServer();
    QElapsedTimer t;
    t.start();
    srv.Segnale(SIGTERM);
    srv.Segnale(SIGINT);
    ASSERT_TRUE(srv.Processo().waitForFinished(10000));
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(srv.Processo().exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(LogServer().contains("Fine Sessione Orvelpro")) << LogServer();
    EXPECT_EQ(Testate(), 0);
}

// The server killed (SIGKILL) while it writes a confirmation, and right after the file took its
// name: no empty or broken file under a confirmation's name, at the next start the temporary files
// are gone, and every order has one confirmation, none twice.
TEST_F(ServerRipresa, UccisoDuranteLaStampaNessunFileRottoEUnaConfermaPerOrdine) {
    struct Caso {
        const char* quando;
        std::function<bool(const QStringList&)> uccidi;  // on the files of the print folder
    };
    const Caso casi[] = {
        {"mentre il file si scrive", [](const QStringList& f) { return !f.isEmpty(); }},
        {"appena il file ha il suo nome",
         [](const QStringList& f) { return !f.filter(QRegularExpression("\\.pdf$")).isEmpty(); }},
    };
    int ordini = 0;
    int n = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.quando);
        const QString upload = QString("Ordine_k%1_1_1_1.xml").arg(++n);
        for (const QString& f : TuttoInStampe()) QFile::remove(QDir(stampe).filePath(f));
        Carica(upload, Ordini(3, "DEV" + QString::number(n)));
        gDbCondiviso.close();
        ASSERT_TRUE(ServerUccisoQuando(root(), [&] { return c.uccidi(TuttoInStampe()); })) << LogServer();
        for (const QString& f : Pdf()) {
            EXPECT_GT(QFileInfo(QDir(stampe).filePath(f)).size(), 0) << f;
            EXPECT_TRUE(testsupport::TestoPdf(QDir(stampe).filePath(f)).contains("N.Ord. A")) << f;
        }
        ordini += 3;
        {
            ServerInEsecuzione srv(root());
            EXPECT_TRUE(srv.Attendi([&] { return Stampate() == ordini && In("Elaborati").contains(upload); }))
                << LogServer();
            EXPECT_TRUE(srv.Ferma()) << LogServer();
        }
        EXPECT_EQ(TuttoInStampe(), Pdf()) << "no temporary file left";
        for (int k = ordini - 2; k <= ordini; ++k) {
            const QStringList pdf = PdfDellOrdine(k);
            ASSERT_EQ(pdf.size(), 1) << k << ": " << Pdf().join(", ");
            EXPECT_TRUE(
                testsupport::TestoPdf(QDir(stampe).filePath(pdf[0])).contains(QString("N.Ord. A %1").arg(k)));
        }
        EXPECT_EQ(Testate(), ordini);
    }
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
// user): the order is stored, and the report names the file the print could not write and why, in
// words, without the folder's path.
TEST_F(ServerRipresa, StampaNonRiuscitaNominaIlFile) {
    testsupport::ScriviImpostazione("Stampante", "/proc");
    const QString voluto = QString("%1_A_1_OFFSTD_1.pdf").arg(fiera);
    Carica("Ordine_p_1_1_1.xml", Ordini(1));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate(), 1);
    EXPECT_EQ(Stampate(), 0);
    QFile f(QDir(Cartella("Elaborati")).filePath("Ordine_p_1_1_1.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << In("Elaborati").join(", ");
    const QString report = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(report.contains("STAMPA NON RIUSCITA: File di stampa " + voluto +
                                " non scritto: cartella delle stampe non scrivibile."))
        << report;
    EXPECT_FALSE(report.contains("/proc")) << report;
    EXPECT_FALSE(report.contains("''")) << report;
}

// Another connection holds the company database's write lock longer than one wait of the engine
// (3 s in the program, 100 ms here) and lets go only once the mark has waited for it twice: the
// printed mark waits for it as a save does, and the printed order is marked printed.
TEST_F(ServerRipresa, SegnoDiStampaAttendeIlDatabaseOccupato) {
    testsupport::ScriviImpostazione("IOSRegistraNoStampa", "True");
    Carica("Ordine_s_1_1_1.xml", Ordini(1));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Testate(), 1);
    ASSERT_EQ(Stampate(), 0);
    dao::setBusyTimeout(100);

    QProcess altra;
    altra.start("python3", {"-c",
                            "import sqlite3, sys\n"
                            "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                            "c.execute('BEGIN IMMEDIATE')\n"
                            "print('preso', flush=True)\n"
                            "sys.stdin.readline()\n"
                            "c.execute('COMMIT')\n",
                            percorsoDb});
    ASSERT_TRUE(altra.waitForReadyRead(10000)) << altra.readAllStandardError().toStdString();
    ASSERT_EQ(altra.readLine().trimmed(), "preso");
    // The lock goes at the mark's second pause between two tries, never before.
    int pause = 0;
    bool lasciato = false;
    RegistroOrdini::AttesaBlocco attesa;
    attesa.attesaTentativoMs = 50;
    attesa.durataMs = 60000;
    attesa.inAttesa = [&] {
        if (++pause < 2 || lasciato) return;
        lasciato = true;
        altra.write("vai\n");
        altra.waitForBytesWritten(10000);
        altra.closeWriteChannel();
    };
    RegistroOrdini::ImpostaAttesaPredefinita(attesa);
    gAziendaCorrente = "01";
    EXPECT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 1, 1, true));
    RegistroOrdini::ImpostaAttesaPredefinita({});
    EXPECT_TRUE(lasciato) << "the mark did not wait for the lock";
    if (!lasciato) altra.closeWriteChannel();
    ASSERT_TRUE(altra.waitForFinished(10000));
    EXPECT_EQ(altra.exitCode(), 0) << altra.readAllStandardError().toStdString();
    EXPECT_EQ(Stampate(), 1) << Log();
    EXPECT_EQ(Pdf().size(), 1);
}

// The printed mark waits as long as the server's save of the order may (every try and the
// pauses between), not only one save's wait: a lock held longer than one wait and shorter than
// the whole leaves the order marked.
TEST_F(ServerRipresa, SegnoDiStampaAttendeQuantoIlSalvataggioDelServer) {
    AttesaBreve(2, 300, 400);
    BloccaAllaStampa(800);
    Carica("Ordine_a_1_1_1.xml", Ordini(1));
    EXPECT_TRUE(server::executeAsServer());
    ModuloOrdine::ImpostaPrimaDellaStampa({});
    ASSERT_TRUE(blocco && blocco->preso());
    blocco.reset();
    OgniOrdineStampatoUnaVolta(1);
    EXPECT_FALSE(QFileInfo::exists(Segni()));
}

// A mark that cannot be written even so (the database held for good) is kept: the next passes try
// it again without printing again, logging it once; once the database is free it is written, and
// the confirmation is still the only one.
TEST_F(ServerRipresa, SegnoNonScrittoRiprovatoAOgniPassaggioSenzaSecondaStampa) {
    dao::setBusyTimeout(50);
    AttesaBreve(1, 10, 200);
    BloccaAllaStampa(testsupport::BloccoScrittura::kPerSempre);
    Carica("Ordine_m_1_1_1.xml", Ordini(1));
    EXPECT_TRUE(server::executeAsServer());
    ModuloOrdine::ImpostaPrimaDellaStampa({});
    ASSERT_TRUE(blocco && blocco->preso());
    EXPECT_EQ(Pdf().size(), 1);
    EXPECT_EQ(Stampate(), 0);
    EXPECT_TRUE(QFileInfo::exists(Segni()));
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_m_1_1_1.xml"});
    for (int passaggio = 0; passaggio < 3; ++passaggio) EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Pdf().size(), 1) << Log();
    EXPECT_EQ(Stampate(), 0);
    EXPECT_EQ(Log().count("CONFERMA DELL'ORDINE A 1 GIA' STAMPATA, NON ANCORA SEGNATA COME STAMPATA"), 1)
        << Log();

    blocco.reset();
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineStampatoUnaVolta(1);
    EXPECT_EQ(Log().count("SEGNATA ORA COME STAMPATA, NON STAMPATA DI NUOVO"), 1) << Log();
    EXPECT_FALSE(QFileInfo::exists(Segni()));
    EXPECT_EQ(Testate(), 1);
}

// The server program stopped while a printed confirmation's mark waits for a database another
// program holds: the stop ends the wait, the mark is kept in the data folder, and the program
// started again writes it first and prints nothing again.
TEST_F(ServerRipresa, SegnoInAttesaAllArrestoScrittoAlRiavvioSenzaSecondaStampa) {
    // Stored with a print folder that takes no file: the confirmation is owed.
    testsupport::ScriviImpostazione("Stampante", "/proc");
    Carica("Ordine_r_1_1_1.xml", Ordini(1));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Testate(), 1);
    ASSERT_TRUE(Pdf().isEmpty());
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    gDbCondiviso.close();
    {
        ServerInEsecuzione srv(root());
        PrimoPassaggio(srv);
        const auto blocco = Blocca(percorsoDb);
        ASSERT_TRUE(blocco->preso());
        // The owed confirmation is printed at the next pass; its mark then waits for the lock.
        ASSERT_TRUE(srv.Attendi([&] {
            const QStringList pdf = Pdf();
            return pdf.size() == 1 &&
                   testsupport::TestoPdf(QDir(stampe).filePath(pdf[0])).contains("N.Ord. A 1");
        })) << LogServer();
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(srv.Ferma(60000)) << LogServer();
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_EQ(Stampate(), 0);
    }
    EXPECT_TRUE(QFileInfo::exists(Segni()));
    {
        ServerInEsecuzione srv(root());
        EXPECT_TRUE(srv.Attendi([&] { return Stampate() == 1; })) << LogServer();
        EXPECT_TRUE(srv.Ferma()) << LogServer();
    }
    OgniOrdineStampatoUnaVolta(1);
    EXPECT_TRUE(LogServer().contains("SEGNATA ORA COME STAMPATA, NON STAMPATA DI NUOVO")) << LogServer();
    EXPECT_FALSE(QFileInfo::exists(Segni()));
}

// The print folder cannot be made (a file stands where it should be): the order is stored and
// its confirmation owed. The running server tries it again at every pass, saying once why it
// fails; once the folder can be made the next pass prints it, and says so, once.
TEST_F(ServerRipresa, StampaRiprovataAOgniPassaggioFinoAlRitornoDellaCartella) {
    ASSERT_TRUE(QDir(stampe).removeRecursively());
    {
        QFile intralcio(stampe);
        ASSERT_TRUE(intralcio.open(QIODevice::WriteOnly));
    }
    server::Riavvio();
    Carica("Ordine_g_1_1_1.xml", Ordini(1));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Testate(), 1);
    ASSERT_EQ(Stampate(), 0);
    for (int passaggio = 0; passaggio < 3; ++passaggio) EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(
        Log().count(QRegularExpression("CONFERMA DELL'ORDINE 1\\.1 DEL FILE Ordine_g_1_1_1\\.xml \\(SERIE A "
                                       "NUMERO 1\\) NON STAMPATA: ")),
        1)
        << Log();
    EXPECT_EQ(Stampate(), 0);

    ASSERT_TRUE(QFile::remove(stampe));
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineStampatoUnaVolta(1);
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineStampatoUnaVolta(1);
    EXPECT_EQ(Log().count("(SERIE A NUMERO 1) STAMPATA ORA"), 1) << Log();
}

// The start of a run prints the confirmations an earlier run owed even when their upload is long
// filed (no upload of theirs is met again): the server program started over orders stored with a
// print folder that took no file prints each once.
TEST_F(ServerRipresa, AllAvvioStampaIDovutiDiUnCaricamentoGiaArchiviato) {
    testsupport::ScriviImpostazione("Stampante", "/proc");
    Carica("Ordine_z_1_1_1.xml", Ordini(2));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Testate(), 2);
    ASSERT_TRUE(In("Elaborati").contains("Ordine_z_1_1_1.xml"));
    ASSERT_TRUE(Pdf().isEmpty());
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    gDbCondiviso.close();
    {
        ServerInEsecuzione srv(root());
        EXPECT_TRUE(srv.Attendi([&] { return Stampate() == 2; })) << LogServer();
        EXPECT_TRUE(srv.Ferma()) << LogServer();
    }
    OgniOrdineStampatoUnaVolta(2);
    EXPECT_EQ(LogServer().count("STAMPATA ORA"), 2) << LogServer();
}

// The server killed as the upload, every order of it stored and printed, takes its name in
// Elaborati: the upload is still whole in Uploads, and the server started again files it there
// without storing or printing an order twice.
TEST_F(ServerRipresa, UccisoMentreArchiviaLUploadAlRiavvioLoArchiviaSenzaDoppi) {
    Carica("Ordine_c_1_1_1.xml", Ordini(2));
    gDbCondiviso.close();
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        platform::SetWholeFileHookForTest([](const QString& t) {
            if (t.endsWith("/Elaborati/Ordine_c_1_1_1.xml")) ::raise(SIGKILL);
        });
        server::executeAsServer();
        ::_exit(3);  // never reached the move
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL) << "exit status " << stato;
    ASSERT_EQ(Testate(), 2);
    ASSERT_EQ(In("Uploads"), QStringList{"Ordine_c_1_1_1.xml"});
    EXPECT_TRUE(In("Elaborati").isEmpty());

    server::Riavvio();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate(), 2);
    OgniOrdineStampatoUnaVolta(2);
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_c_1_1_1.xml"});
    EXPECT_TRUE(In("Uploads").isEmpty());
}

}  // namespace
