// The mailed text files of the commercial back office, their coding rules, and the mail that
// carries them to a real SMTP server on loopback, with its failures.

#include "EsportazioneFixture.h"
#include "ServerSmtp.h"

#include "exchange/esportazione/FileINI_Email.h"

namespace {

// Starts from the base fixture and then overwrites three settings in the running application: the
// code 1, the sender and the recipient of the commercial mail. They are changed in memory after
// the base SetUp, so a test can change them again between two sends without saving anything.
class EsportazioneEmailTest : public EsportazioneTest {
protected:
    void SetUp() override {
        EsportazioneTest::SetUp();
        auto& ini = gApplicazione->FileINI();
        // The short code comes back padded to five digits: 1 becomes 00001 in the mail subject and
        // in the names of the attached files.
        ini.AppCodiceLDAP = "1";
        ini.AppEmailMittenteCordalis = "palmare@orvel.example";
        ini.AppEmailCordalis = "palmari123@backoffice.example";
    }
    // The work folders of the mailed export left in the data folder's "tmp".
    QStringList cartelleDiLavoro() const {
        return QDir(platform::Paths::toHost(gPercorsoDati + "\\tmp")).entryList({"commerciale-*"}, QDir::Dirs);
    }
    // Stores server and port through FileINI_Email, where the export reads them. It must run
    // before the send; sender and recipient are not set here, since the commercial mail takes them
    // from the application settings.
    void ServerPosta(int porta) {
        FileINI_Email p;
        p.ServerMail = "127.0.0.1";
        p.Porta = QString::number(porta);
        p.Save();
    }
};

}  // namespace

TEST(CodificaEmail, NumeroOrdine) {
    // Each character of the trimmed series is replaced by its decimal code and the trimmed number
    // follows unchanged: "AB" with "123456" gives 65, 66, 123456. "È" counts as one character with
    // code 200, so "00001" becomes "20000001". An empty series adds nothing.
    const std::tuple<const char*, const char*, const char*> casi[] = {
        {"A", "00012", "6500012"}, {"", "00007", "00007"}, {"AB", "123456", "6566123456"},
        {" A ", " 00012 ", "6500012"}, {"È", "00001", "20000001"}, {"a", "", "97"},
    };
    for (const auto& [serie, numero, atteso] : casi)
        EXPECT_EQ(Modulo_Export::CodificaNumeroOrdine(serie, numero), atteso) << serie << "/" << numero;
}

TEST(CodificaEmail, CodiceCliente) {
    // A new customer's code is trimmed, its third character becomes 0 whatever it was, and ZZZ
    // goes in front: "01n0001" gives "ZZZ0100001" and "abc" gives "ZZZab0". Codes shorter than
    // three characters only get the prefix, and existing customers keep their code as it is.
    const std::tuple<const char*, bool, const char*> casi[] = {
        {"01n0001", true, "ZZZ0100001"}, {" 01n0001 ", true, "ZZZ0100001"}, {"0100001", false, "0100001"},
        {"ab", true, "ZZZab"}, {"", true, "ZZZ"}, {"abc", true, "ZZZab0"},
    };
    for (const auto& [codice, nuovo, atteso] : casi)
        EXPECT_EQ(Modulo_Export::CodiceClienteMail(codice, nuovo), atteso) << codice;
}

TEST_F(EsportazioneEmailTest, FileGolden) {
    const auto e = Modulo_Export::ScriviFileEmail("00001", "101500");
    ASSERT_TRUE(e.riuscita) << e.errore.toStdString();
    QStringList nomi;
    for (const QString& f : e.file) nomi << QFileInfo(f).fileName();
    // The order matters as well as the names, because the loop below pairs each file with its
    // golden copy by position.
    EXPECT_EQ(nomi, (QStringList{"NuoviClienti.txt.00001.101500", "Ordine.txt.00001.101500",
                                 "RigaOrdine.txt.00001.101500"}));
    const char* golden[] = {"NuoviClienti.txt", "Ordine.txt", "RigaOrdine.txt"};
    for (int i = 0; i < e.file.size(); ++i) Golden(e.file[i], golden[i]);
    // Three rows of order A/12 and one of B/7; A/13 is already marked as transferred and stays
    // out.
    EXPECT_EQ(e.righe.size(), 4);
    // Only letters and digits of the user code go into the file names.
    const QStringList prima = fileDiLavoro();
    const auto rifiutata = Modulo_Export::ScriviFileEmail("../x", "101500");
    EXPECT_FALSE(rifiutata.riuscita);
    EXPECT_EQ(fileDiLavoro(), prima);
}

// Follows a whole successful send: no box shown, one message received, attachments equal to the
// golden files, rows marked and work files gone. A second send then checks the switch to the test
// recipient.
TEST_F(EsportazioneEmailTest, InviaSegnaEDiceComeEAndata) {
    testsupport::ServerSmtp smtp;
    ServerPosta(smtp.Avvia());
    ASSERT_TRUE(Modulo_Export::InviaOrdiniPerEmail());
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
    const auto arrivati = smtp.Arrivati();
    ASSERT_EQ(arrivati.size(), 1);
    const QJsonObject m = arrivati[0];
    EXPECT_EQ(m["subject"].toString(), "ACQUISIZIONE ORDINI PALMARE 00001");
    EXPECT_EQ(m["rcpt_tos"].toArray().at(0).toString(), "palmari123@backoffice.example");
    EXPECT_EQ(m["mail_from"].toString(), "palmare@orvel.example");
    // The time of the run names the files (the test clock stands at 09:00:00).
    EXPECT_EQ(testsupport::ServerSmtp::NomiAllegati(m),
              (QStringList{"NuoviClienti.txt.00001.090000", "Ordine.txt.00001.090000", "RigaOrdine.txt.00001.090000"}));
    EXPECT_EQ(testsupport::ServerSmtp::Allegato(m, "RigaOrdine.txt.00001.090000"),
              Leggi(GoldenExport("RigaOrdine.txt")));
    // The last field is the transfer mark. A/12 and B/7 have just gone to 1, A/13 had it before,
    // and the row that begins with 50 must keep its 0.
    EXPECT_EQ(marche(), (QStringList{"0|A|12|1|1", "0|A|12|2|1", "0|A|12|3|1", "0|A|13|1|1", "0|B|7|1|1",
                                     "50|A|12|1|0"}));
    EXPECT_TRUE(fileDiLavoro().isEmpty());
    // The test prefix sends to the test recipient.
    db().execute("UPDATE RigheOrdiniFiera SET DaTrasferire = '0' WHERE Serie = 'B'");
    gApplicazione->FileINI().AppPrefissoTestDitta = "T-";
    testsupport::ScriviImpostazione(Modulo_Export::kChiaveDestinatarioTest, "prove@orvel.example");
    ASSERT_TRUE(Modulo_Export::InviaOrdiniPerEmail());
    ASSERT_EQ(smtp.Arrivati().size(), 2);
    EXPECT_EQ(smtp.Arrivati()[1]["rcpt_tos"].toArray().at(0).toString(), "prove@orvel.example");
    EXPECT_TRUE(smtp.Arrivati()[1]["attachments"].toArray().size() == 2);  // no new customer this time
}

TEST_F(EsportazioneEmailTest, InvioFallitoNonSegnaNulla) {
    testsupport::ServerSmtp smtp;
    ServerPosta(smtp.Avvia());
    // Done before the snapshot, because a null mark turned to zero during the export would
    // otherwise look like a changed row.
    Modulo_Export::AzzeraMarcheNulle(percorsoDb);
    const QStringList prima = marche();
    // The name before the @ picks the server's failure: "rifiuta" gets a 550 on the recipient,
    // "cade" a dropped connection.
    for (const QString destinatario : {"rifiuta@backoffice.example", "cade@backoffice.example"}) {
        // Empties the recorded boxes, so the question found below belongs to this recipient and
        // not to the previous one.
        ui->clear();
        gApplicazione->FileINI().AppEmailCordalis = destinatario;
        // The sender's own box, then the question, each answered with its default (No).
        EXPECT_FALSE(Modulo_Export::InviaOrdiniPerEmail());
        EXPECT_TRUE(boxTexts().contains("Invio dati non terminato correttamente !!! Vuoi riprovare ?"))
            << destinatario.toStdString();
        EXPECT_EQ(marche(), prima);
        EXPECT_TRUE(cartelleDiLavoro().isEmpty()) << cartelleDiLavoro().join(",").toStdString();
    }
    EXPECT_TRUE(smtp.Arrivati().isEmpty());
}

TEST_F(EsportazioneEmailTest, ErroreImprevistoSenzaPercorsiDellaMacchina) {
    testsupport::ServerSmtp smtp;
    ServerPosta(smtp.Avvia());
    // Renaming the database makes the export fail before it has any data to send, while the mail
    // server is up and would accept a message.
    const QString altrove = percorsoDb + ".via";
    ASSERT_TRUE(QFile::rename(percorsoDb, altrove));
    EXPECT_FALSE(Modulo_Export::InviaOrdiniPerEmail());
    // The database goes back to its place before the checks that can leave the test early.
    ASSERT_TRUE(QFile::rename(altrove, percorsoDb));
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join("\n").toStdString();
    EXPECT_EQ(boxTexts()[0], "ERRORE IMPREVISTO: 3024 - \r\nDatabase dell'azienda non trovato: kalmir.mdb\r\n"
                             "Nessun ordine e' stato segnato come trasferito.");
    // The folder is for whoever reads the log.
    EXPECT_TRUE(logLines.join("\n").contains(percorsoDb)) << logLines.join("\n").toStdString();
    EXPECT_TRUE(smtp.Arrivati().isEmpty());
    EXPECT_TRUE(cartelleDiLavoro().isEmpty());
}

TEST_F(EsportazioneEmailTest, RiprovaInviaGliStessiFile) {
    // The first attempt finds no server; while the question is shown the server comes up.
    testsupport::ServerSmtp smtp;
    int porta = 0;
    {
        // Port 0 lets the system choose a free port. The socket closes at the end of the block, so
        // the first attempt is refused there and the SMTP server can take the same port later.
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        porta = s.serverPort();
    }
    ServerPosta(porta);
    int domande = 0;
    auto precedente = platform::Ui::setResponder([&](const platform::UiRequest& r) {
        if (r.text != "Invio dati non terminato correttamente !!! Vuoi riprovare ?") return platform::UiReply{};
        ++domande;
        // A second question means the retry failed too; answering No ends the run instead of
        // asking forever.
        if (domande > 1) return platform::UiReply{platform::vbNo, std::nullopt};
        smtp.Avvia("plain", {}, porta);
        // The clock has moved on: the retry still sends the files of the first attempt.
        orologio.setNow(QDateTime(QDate(2024, 1, 15), QTime(9, 5, 7)));
        return platform::UiReply{platform::vbYes, std::nullopt};
    });
    const bool inviato = Modulo_Export::InviaOrdiniPerEmail();
    // The responder refers to locals of this test, so the previous one is restored before an
    // ASSERT can return.
    platform::Ui::setResponder(precedente);
    ASSERT_TRUE(inviato);
    EXPECT_EQ(domande, 1);
    const auto arrivati = smtp.Arrivati();
    ASSERT_EQ(arrivati.size(), 1);
    // Files written again at the retry would end in 090507; the name with 090000 shows that the
    // first ones were kept.
    EXPECT_EQ(testsupport::ServerSmtp::Allegato(arrivati[0], "Ordine.txt.00001.090000"),
              Leggi(GoldenExport("Ordine.txt")));
    EXPECT_EQ(marche().filter(QRegularExpression("^0\\|.*\\|1$")).size(), 5);
}
