// The mail sender over TLS against a real server with a certificate the test makes: STARTTLS and
// implicit TLS, with SMTP authentication; an untrusted certificate or a wrong password sends
// nothing, and the password never reaches the log.

#include "ServerSmtp.h"

#include "exchange/esportazione/CMailTo.h"
#include "support/RootedTest.h"

using namespace Qt::StringLiterals;

namespace {

class TlsTest : public RootedTest {};

}  // namespace

TEST_F(TlsTest, StartTlsESslConAutenticazione) {
    struct Caso {
        const char* modo;
        CMailTo::Sicurezza sicurezza;
    };
    for (const Caso c : {Caso{"starttls", CMailTo::Sicurezza::StartTls}, Caso{"ssl", CMailTo::Sicurezza::Ssl}}) {
        testsupport::ServerSmtp smtp;
        const int porta = smtp.Avvia(c.modo, {"utente", "segreta-Xy9"});
        ASSERT_NE(porta, 0);
        const auto messaggio = [&](const QString& ca, const QString& password) {
            CMailTo m;
            m.HostName = "127.0.0.1";
            m.Porta = porta;
            m.Protezione = c.sicurezza;
            m.FileCA = ca;
            m.Utente = "utente";
            m.Password = password;
            m.SenderName = "PROCEDURA ORVEL - Fiera";
            m.Mittente = "export@orvel.example";
            m.SendTo = "ordini@kalmir.example";
            m.Subject = "Esportazione Dati Procedura Orvel";
            m.MessageText = u"Città: più ordini"_s;
            m.TimeoutSecondi = 10;
            return m.SendMail();
        };
        EXPECT_TRUE(messaggio(smtp.Certificato(), "segreta-Xy9")) << c.modo << logLines.join("\n").toStdString();
        // A certificate nobody vouches for, and a wrong password: nothing goes out.
        EXPECT_FALSE(messaggio({}, "segreta-Xy9")) << c.modo;
        EXPECT_FALSE(messaggio(smtp.Certificato(), "sbagliata")) << c.modo;
        const auto arrivati = smtp.Arrivati();
        ASSERT_EQ(arrivati.size(), 1) << c.modo;
        EXPECT_TRUE(arrivati[0]["tls"].toBool());
        EXPECT_TRUE(arrivati[0]["auth"].toBool());
        EXPECT_EQ(arrivati[0]["charset"].toString().toLower(), "utf-8");
        EXPECT_EQ(arrivati[0]["text"].toString().trimmed(), u"Città: più ordini"_s);
        EXPECT_FALSE(logLines.join("\n").contains("segreta-Xy9"));
        EXPECT_FALSE(logLines.join("\n").contains("sbagliata"));
    }
}
