// The server printing to a printer's queue on a print server of the test's own: a queue that
// refuses jobs leaves each confirmation owed, said once in the log and tried at every pass; once
// the queue accepts, the next pass prints each exactly once. A stopped queue takes the jobs, which
// come out once when it starts again. A print server that never answers leaves the confirmation
// owed within the bound of its silence and never holds the program past a stop; a program killed
// while its confirmation is on the way leaves no job behind.

#include "server_fixture.h"

#include "platform/report/PrintQueue.h"
#include "support/CupsPrivato.h"
#include "support/ServerDiStampaMuto.h"
#include "support/TestoPdf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <csignal>

#include <memory>

namespace {

class ServerCoda : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        cups = std::make_unique<testsupport::CupsPrivato>();
        CUPS_PRIVATO_PRONTO(*cups);
        ASSERT_TRUE(cups->AggiungiCoda(kCoda)) << cups->UscitaComando().toStdString();
        cups->Usa();
        testsupport::ScriviImpostazione("IOSRegistraNoStampa", "False");
        testsupport::ScriviImpostazione("IOSIntervalloUploadMs", "50");
        testsupport::ScriviImpostazione("Stampante", kCoda);
        server::Riavvio();
    }
    void TearDown() override {
        cups.reset();
        ServerTest::TearDown();
    }

    static QByteArray Ordini(int quanti) {
        QList<OrdineX> ordini;
        for (int i = 0; i < quanti; ++i) ordini << OrdineX{i % 2 ? "05n0002" : "05n0001", {RigaX{"000012", "FL100"}}};
        return DocumentoOrdini("DEV1", {ordini});
    }
    int Testate(const QString& where = "1 = 1") const {
        return dao::Database::open(percorsoDb, {.readOnly = true})
            .scalar("SELECT count(*) FROM TestateOrdiniFiera WHERE " + where)
            .toInt();
    }
    int Stampate() const { return Testate("DaStampare = 'N'"); }
    QString Log() const { return logLines.join('\n'); }
    QString LogServer() const {
        QFile f(root() + "/program/OrvelproSRV.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // One order stored and its confirmation owed: the queue refused it.
    void UnaConfermaDovuta(const QString& caricamento) {
        ASSERT_TRUE(Amministra("cupsreject"));
        Carica(caricamento, Ordini(1));
        EXPECT_TRUE(server::executeAsServer());
        ASSERT_EQ(Testate(), 1);
        ASSERT_EQ(Stampate(), 0);
        ASSERT_TRUE(Amministra("cupsaccept"));
    }
    // The real program started on the data, to the print server that answers, until it printed.
    void StampaAlRiavvio() {
        cups->Usa();
        ServerInEsecuzione srv(root());
        EXPECT_TRUE(srv.Attendi([&] { return Stampate() == 1; })) << LogServer().toStdString();
        EXPECT_TRUE(srv.Ferma());
    }
    bool Amministra(const char* comando) { return cups->Comando(comando, {kCoda}); }
    std::vector<testsupport::CupsPrivato::Lavoro> Lavori() const { return cups->Lavori(kCoda); }
    // Every job of the queue printed (none waiting or failed).
    bool TuttiStampati() const {
        return testsupport::CupsPrivato::Attendi(
            [this] { return cups->LavoriNelloStato(kCoda, IPP_JSTATE_COMPLETED) == int(Lavori().size()); });
    }
    // The confirmations the jobs were, by their order's number in the printed text.
    QString UltimaUscita() const { return testsupport::TestoPdf(cups->Uscita(kCoda)); }

    static constexpr const char* kCoda = "Conferme_Server";
    std::unique_ptr<testsupport::CupsPrivato> cups;
};

TEST_F(ServerCoda, CodaCheRifiutaLasciaLeConfermeDovuteFinoAllAccettazione) {
    ASSERT_TRUE(Amministra("cupsreject"));
    Carica("Ordine_q_1_1_1.xml", Ordini(2));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Testate(), 2);
    EXPECT_EQ(Stampate(), 0);
    for (int passaggio = 0; passaggio < 2; ++passaggio) EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Stampate(), 0);
    EXPECT_TRUE(Lavori().empty());
    // One line for each order, in words: which printer refuses, no print server's English.
    for (const char* ordine : {"1\\.1", "1\\.2"}) {
        const QRegularExpression riga(QString("CONFERMA DELL'ORDINE %1 DEL FILE Ordine_q_1_1_1\\.xml \\(SERIE A "
                                              "NUMERO \\d+\\) NON STAMPATA: La stampante Conferme_Server non "
                                              "accetta stampe: la sua coda le rifiuta\\.")
                                          .arg(ordine));
        EXPECT_EQ(Log().count(riga), 1) << Log();
    }
    // The upload's report says it in the same words, without the print server's English.
    QFile report(QDir(Cartella("Elaborati")).filePath("Ordine_q_1_1_1.txt"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << In("Elaborati").join(", ");
    const QString testo = QString::fromUtf8(report.readAll());
    EXPECT_EQ(testo.count("STAMPA NON RIUSCITA: La stampante Conferme_Server non accetta stampe"), 2) << testo;
    EXPECT_FALSE(testo.contains("accepting", Qt::CaseInsensitive)) << testo;

    ASSERT_TRUE(Amministra("cupsaccept"));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Stampate(), 2);
    EXPECT_EQ(Log().count("STAMPATA ORA"), 2) << Log();
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Lavori().size(), 2u);
    EXPECT_TRUE(TuttiStampati()) << cups->Registro();
    EXPECT_TRUE(UltimaUscita().contains("N.Ord. A 2")) << UltimaUscita();
    EXPECT_EQ(Log().count("STAMPATA ORA"), 2) << Log();
}

// The server program started again after the queue accepts prints what the refused passes owed,
// each confirmation once.
TEST_F(ServerCoda, AlRiavvioDopoLAccettazioneStampaOgniConfermaUnaVolta) {
    ASSERT_TRUE(Amministra("cupsreject"));
    Carica("Ordine_s_1_1_1.xml", Ordini(2));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Testate(), 2);
    ASSERT_EQ(Stampate(), 0);
    ASSERT_TRUE(Amministra("cupsaccept"));
    gDbCondiviso.close();
    {
        ServerInEsecuzione srv(root());
        EXPECT_TRUE(srv.Attendi([&] { return Stampate() == 2; }));
        EXPECT_TRUE(srv.Ferma());
    }
    ASSERT_EQ(Lavori().size(), 2u);
    EXPECT_TRUE(TuttiStampati()) << cups->Registro();
}

TEST_F(ServerCoda, CodaFermataTieneLeConfermeEUnaVoltaRipartitaLeStampa) {
    ASSERT_TRUE(Amministra("cupsdisable"));
    Carica("Ordine_r_1_1_1.xml", Ordini(1));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Testate(), 1);
    EXPECT_EQ(Stampate(), 1);
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Lavori().size(), 1u);
    EXPECT_EQ(Lavori()[0].stato, IPP_JSTATE_PENDING);
    EXPECT_FALSE(QFile::exists(cups->Uscita(kCoda)));
    ASSERT_TRUE(Amministra("cupsenable"));
    EXPECT_TRUE(TuttiStampati()) << cups->Registro();
    EXPECT_TRUE(UltimaUscita().contains("N.Ord. A 1")) << UltimaUscita();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Lavori().size(), 1u);
}

// A print server that takes the connection and never answers: the pass ends within the bound of
// one silence, not one for each owed confirmation; each stays owed, said in words (not a printer
// that "does not exist"); once the print server answers, the next pass prints each once.
TEST_F(ServerCoda, ServerDiStampaCheNonRispondeLasciaLeConfermeDovuteDetteInParole) {
    testsupport::ServerDiStampaMuto muto;
    ASSERT_TRUE(muto.Pronto());
    testsupport::UsaServerDiStampa(muto.Indirizzo());
    Carica("Ordine_m_1_1_1.xml", Ordini(3));
    QElapsedTimer orologio;
    orologio.start();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_LT(orologio.elapsed(), 2 * report::kSilenceMs);
    EXPECT_GE(muto.Connessioni(), 1);
    ASSERT_EQ(Testate(), 3);
    EXPECT_EQ(Stampate(), 0);
    for (const char* ordine : {"1\\.1", "1\\.2", "1\\.3"}) {
        const QRegularExpression riga(QString("ORDINE %1 DEL FILE Ordine_m_1_1_1\\.xml REGISTRATO: SERIE A NUMERO \\d+ "
                                              "\\| STAMPA NON RIUSCITA: La stampante Conferme_Server non ha preso la "
                                              "stampa: il server di stampa non risponde\\.")
                                          .arg(ordine));
        EXPECT_EQ(Log().count(riga), 1) << Log();
    }
    EXPECT_FALSE(Log().contains("does not exist")) << Log();
    EXPECT_FALSE(Log().contains("unknown")) << Log();

    cups->Usa();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Stampate(), 3);
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Lavori().size(), 3u);
    EXPECT_TRUE(TuttiStampati()) << cups->Registro();
    EXPECT_TRUE(UltimaUscita().contains("N.Ord. A 3")) << UltimaUscita();
}

// The real program with one confirmation owed and a print server that never answers: SIGTERM ends
// it well before the silence's bound would, the confirmation still owed; started again with a
// print server that answers, it prints it once.
TEST_F(ServerCoda, ServerDiStampaCheNonRispondeIlProgrammaFinisceSubitoAlSigterm) {
    UnaConfermaDovuta("Ordine_t_1_1_1.xml");
    testsupport::ServerDiStampaMuto muto;
    ASSERT_TRUE(muto.Pronto());
    testsupport::UsaServerDiStampa(muto.Indirizzo());
    gDbCondiviso.close();
    {
        ServerInEsecuzione srv(root());
        // The start prints what is owed: it is waiting on the silent server.
        ASSERT_TRUE(srv.Attendi([&] { return muto.Connessioni() > 0; })) << LogServer().toStdString();
        EXPECT_TRUE(srv.Ferma(report::kSilenceMs / 2)) << LogServer().toStdString();
    }
    EXPECT_EQ(Stampate(), 0);
    EXPECT_TRUE(Lavori().empty());
    StampaAlRiavvio();
    ASSERT_EQ(Lavori().size(), 1u);
    EXPECT_TRUE(TuttiStampati()) << cups->Registro();
}

// The line to the print server breaks once the confirmation's document is on its way, and the
// program is killed there: the queue holds no job (none waits empty for a document that will never
// come); the next start prints the confirmation once.
TEST_F(ServerCoda, UccisoMentreInviaLaConfermaLaCodaNonTieneUnLavoroVuoto) {
    UnaConfermaDovuta("Ordine_k_1_1_1.xml");
    testsupport::LineaTrattenuta linea(cups->Socket());
    ASSERT_TRUE(linea.Pronto());
    testsupport::UsaServerDiStampa(linea.Indirizzo());
    gDbCondiviso.close();
    {
        ServerInEsecuzione srv(root());
        ASSERT_TRUE(srv.Attendi([&] { return linea.Trattenuta(); })) << LogServer().toStdString();
        srv.Segnale(SIGKILL);
        ASSERT_TRUE(srv.Processo().waitForFinished(10000));
    }
    EXPECT_TRUE(Lavori().empty()) << Lavori().size() << " " << Lavori()[0].stato;
    EXPECT_EQ(Stampate(), 0);
    StampaAlRiavvio();
    ASSERT_EQ(Lavori().size(), 1u);
    EXPECT_TRUE(TuttiStampati()) << cups->Registro();
    EXPECT_TRUE(UltimaUscita().contains("N.Ord. A 1")) << UltimaUscita();
}

}  // namespace
