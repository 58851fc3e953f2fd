// The mail sender against a real SMTP server on loopback, and the mail settings.

#include "exchange/CMailTo.h"
#include "exchange/FileINI_Email.h"
#include "support/RootedTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Saves each accepted message, parsed, as N.json; refuses recipients beginning with "rifiuta".
// With a user and password it asks for AUTH (also without TLS, loopback only).
const char* kServer = R"PY(
import sys, os, json, base64, email, time
from email import policy
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

port, folder = int(sys.argv[1]), sys.argv[2]
user = sys.argv[3].encode() if len(sys.argv) > 3 else None
pw = sys.argv[4].encode() if len(sys.argv) > 4 else None

class Handler:
    n = 0
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("rifiuta"):
            return "550 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"
    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.content, policy=policy.default)
        d = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
             "subject": str(msg["subject"]), "from": str(msg["from"]), "to": str(msg["to"]),
             "cc": str(msg["cc"] or ""), "bcc_header": msg["bcc"] is not None,
             "multipart": msg.is_multipart(), "text": None, "attachments": []}
        if msg.is_multipart():
            for part in msg.iter_parts():
                if part.get_content_disposition() == "attachment":
                    d["attachments"].append({"filename": part.get_filename(),
                        "data": base64.b64encode(part.get_payload(decode=True)).decode()})
                elif part.get_content_type() == "text/plain" and d["text"] is None:
                    d["text"] = part.get_content()
        else:
            d["text"] = msg.get_content()
        Handler.n += 1
        tmp = os.path.join(folder, "%d.tmp" % Handler.n)
        with open(tmp, "w") as f:
            json.dump(d, f)
        os.rename(tmp, os.path.join(folder, "%d.json" % Handler.n))
        return "250 OK"

def auth(server, session, envelope, mechanism, data):
    return AuthResult(success=(data.login == user and data.password == pw))

kw = {}
if user is not None:
    kw = dict(authenticator=auth, auth_required=True, auth_require_tls=False)
c = Controller(Handler(), hostname="127.0.0.1", port=port, **kw)
c.start()
print("READY", flush=True)
while True:
    time.sleep(3600)
)PY";

int portaLibera() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
    return s.serverPort();
}

QString python() {
    return QFile::exists(u"/usr/bin/python3"_s) ? u"/usr/bin/python3"_s : u"python3"_s;
}

class MailTest : public RootedTest {
public:
    void TearDown() override {
        if (server_) {
            server_->kill();
            server_->waitForFinished(5000);
        }
        RootedTest::TearDown();
    }

    // Starts the server and answers its port.
    int avvia(const QStringList& credenziali = {}) {
        const QString script = posta_.filePath(u"server.py"_s);
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kServer);
        f.close();
        QDir().mkpath(posta_.filePath(u"in"_s));
        for (int tentativo = 0; tentativo < 5; ++tentativo) {
            const int porta = portaLibera();
            server_ = std::make_unique<QProcess>();
            server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            server_->start(python(), QStringList{script, QString::number(porta), posta_.filePath(u"in"_s)} +
                                         credenziali);
            while (server_->waitForReadyRead(10000))
                if (server_->readAll().contains("READY")) return porta;
            server_->kill();
            server_->waitForFinished(5000);
        }
        ADD_FAILURE() << "SMTP server did not start";
        return 0;
    }

    QList<QJsonObject> arrivati() const {
        QList<QJsonObject> out;
        QDir d(posta_.filePath(u"in"_s));
        const auto nomi = d.entryList({u"*.json"_s}, QDir::Files, QDir::Name);
        for (const QString& n : nomi) {
            QFile f(d.filePath(n));
            f.open(QIODevice::ReadOnly);
            out << QJsonDocument::fromJson(f.readAll()).object();
        }
        return out;
    }

    QString file(const QString& nome, const QByteArray& dati) {
        const QString p = posta_.filePath(nome);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(dati);
        return p;
    }

    CMailTo messaggio(int porta) {
        CMailTo m;
        m.HostName = u"127.0.0.1"_s;
        m.Porta = porta;
        m.SenderName = u"Ufficio Commerciale"_s;
        m.Mittente = u"export@orvel.example"_s;
        m.SendTo = u"ordini@kalmir.example"_s;
        m.Subject = u"Ordini"_s;
        m.MessageText = u"Testo"_s;
        m.TimeoutSecondi = 10;
        return m;
    }

    // The text as a reader sees it: lines end in CR LF on the wire.
    static QString testo(const QJsonObject& j) {
        return j["text"].toString().replace(u"\r\n"_s, u"\n"_s).trimmed();
    }

    static QStringList testi(const QJsonArray& a) {
        QStringList out;
        for (const auto& v : a) out << v.toString();
        return out;
    }

    QTemporaryDir posta_;
    std::unique_ptr<QProcess> server_;
};

QByteArray datiBinari() {
    QByteArray b;
    for (int i = 0; i < 70000; ++i) b += char((i * 7 + i / 256) & 0xff);
    b += "\r\n.\r\nQUIT\r\n";
    b += QByteArray(3, '\0');
    return b;
}

TEST_F(MailTest, MessaggioConAllegatoArrivaIntero) {
    const int porta = avvia();
    const QByteArray dati = datiBinari();
    CMailTo m = messaggio(porta);
    m.SendTo = u"a@kalmir.example; b@kalmir.example"_s;
    m.cc = u"c@kalmir.example"_s;
    m.BC = u"d@kalmir.example"_s;
    m.Subject = u"Ordini fiera: più righe"_s;
    m.MessageText = u"Riga uno\nRiga è due\n.\nfine"_s;
    m.AttachFileName = file(u"EXPORT.ZIP"_s, dati);

    ASSERT_TRUE(m.SendMail()) << boxTexts().join(u"|"_s).toStdString();
    const auto msgs = arrivati();
    ASSERT_EQ(msgs.size(), 1);
    const QJsonObject& j = msgs[0];
    EXPECT_EQ(j["mail_from"].toString(), u"export@orvel.example"_s);
    EXPECT_EQ(testi(j["rcpt_tos"].toArray()),
              (QStringList{u"a@kalmir.example"_s, u"b@kalmir.example"_s, u"c@kalmir.example"_s, u"d@kalmir.example"_s}));
    EXPECT_EQ(j["to"].toString(), u"a@kalmir.example, b@kalmir.example"_s);
    EXPECT_EQ(j["cc"].toString(), u"c@kalmir.example"_s);
    EXPECT_FALSE(j["bcc_header"].toBool());
    EXPECT_EQ(j["from"].toString(), u"Ufficio Commerciale <export@orvel.example>"_s);
    EXPECT_EQ(j["subject"].toString(), m.Subject);
    EXPECT_TRUE(j["multipart"].toBool());
    EXPECT_EQ(testo(j), u"Riga uno\nRiga è due\n.\nfine"_s);
    const QJsonArray allegati = j["attachments"].toArray();
    ASSERT_EQ(allegati.size(), 1);
    EXPECT_EQ(allegati[0].toObject()["filename"].toString(), u"EXPORT.ZIP"_s);
    EXPECT_EQ(QByteArray::fromBase64(allegati[0].toObject()["data"].toString().toLatin1()), dati);
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(MailTest, FormaDelMessaggio) {
    struct Caso {
        const char* nome;
        std::function<bool(CMailTo&, MailTest&)> invia;
        bool multipart;
        QStringList allegati;
        QStringList destinatari;
    };
    const QStringList soloA{u"ordini@kalmir.example"_s};
    const Caso casi[] = {
        {"allegato fatto di spazi",
         [](CMailTo& m, MailTest&) {
             m.AttachFileName = u"   "_s;
             return m.SendMail();
         },
         false, {}, soloA},
        {"SendMail2 senza allegati",
         [](CMailTo& m, MailTest&) { return m.SendMail2(); }, false, {}, soloA},
        {"SendMail2 con due allegati, copie ignorate",
         [](CMailTo& m, MailTest& t) {
             m.attachments = {t.file(u"exp1.dat"_s, "uno\r\n"), t.file(u"exp2.dat"_s, "due\r\n")};
             m.cc = u"c@kalmir.example"_s;
             m.BC = u"d@kalmir.example"_s;
             m.AttachFileName = t.file(u"altro.dat"_s, "no");
             return m.SendMail2();
         },
         true, {u"exp1.dat"_s, u"exp2.dat"_s}, soloA},
    };
    const int porta = avvia();
    qsizetype giaArrivati = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CMailTo m = messaggio(porta);
        m.MessageText = u"Ecco gli ordini: però"_s;
        ASSERT_TRUE(c.invia(m, *this));
        const auto msgs = arrivati();
        ASSERT_EQ(msgs.size(), giaArrivati + 1);
        const QJsonObject j = msgs.last();
        giaArrivati = msgs.size();
        EXPECT_EQ(j["multipart"].toBool(), c.multipart);
        EXPECT_EQ(testo(j), m.MessageText);
        EXPECT_EQ(testi(j["rcpt_tos"].toArray()), c.destinatari);
        QStringList nomi;
        for (const auto& a : j["attachments"].toArray()) nomi << a.toObject()["filename"].toString();
        EXPECT_EQ(nomi, c.allegati);
    }
}

TEST_F(MailTest, FallimentiRiportatiNonSuccessi) {
    const QString connessione = u"A ConnectToSMTPServer method error occurred."_s;
    const QString allegato = u"An error occurred reading the encoded attachment."_s;
    struct Caso {
        const char* nome;
        std::function<void(CMailTo&)> prepara;
        QString box;  // the start of the box shown
    };
    const int chiusa = portaLibera();
    const Caso casi[] = {
        {"connessione rifiutata", [chiusa](CMailTo& m) { m.Porta = chiusa; }, connessione},
        {"host sconosciuto", [](CMailTo& m) { m.HostName = u"smtp.host-che-non-esiste.invalid"_s; }, connessione},
        {"destinatario rifiutato dal server", [](CMailTo& m) { m.SendTo = u"rifiuta@kalmir.example"_s; }, connessione},
        {"destinatario con a capo",
         [](CMailTo& m) { m.SendTo = u"a@kalmir.example\r\nBcc: x@evil.example"_s; }, u"Messaggio non inviato"_s},
        {"oggetto con a capo", [](CMailTo& m) { m.Subject = u"Ordini\r\nBcc: x@evil.example"_s; },
         u"Messaggio non inviato"_s},
        {"mittente con a capo", [](CMailTo& m) { m.SenderName = u"Uff\nBcc: x@evil.example"_s; },
         u"Messaggio non inviato"_s},
        {"indirizzo non valido", [](CMailTo& m) { m.SendTo = u"a@kalmir.example; non un indirizzo"_s; },
         u"Messaggio non inviato"_s},
        {"copia non valida", [](CMailTo& m) { m.cc = u"<c@kalmir.example>"_s; }, u"Messaggio non inviato"_s},
        {"nessun destinatario", [](CMailTo& m) { m.SendTo = u" ; "_s; }, u"Messaggio non inviato"_s},
        {"mittente senza indirizzo",
         [](CMailTo& m) {
             m.Mittente.clear();
             m.SenderName = u"Ufficio"_s;
         },
         u"Messaggio non inviato"_s},
        {"server con un percorso", [](CMailTo& m) { m.HostName = u"127.0.0.1/x"_s; }, u"Messaggio non inviato"_s},
        {"allegato mancante", [](CMailTo& m) { m.AttachFileName = u"/non/esiste/EXPORT.ZIP"_s; }, allegato},
    };
    const int porta = avvia();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        CMailTo m = messaggio(porta);
        c.prepara(m);
        EXPECT_FALSE(m.SendMail());
        ASSERT_EQ(boxTexts().size(), 1);
        EXPECT_TRUE(boxTexts()[0].startsWith(c.box)) << boxTexts()[0].toStdString();
        EXPECT_TRUE(arrivati().isEmpty());
    }
}

TEST_F(MailTest, AutenticazioneConLaPasswordDelSuoFile) {
    const QString password = u"S3greta-Fiera!"_s;
    const int porta = avvia({u"orvel"_s, password});
    gPercorsoDati = u"C:\\KALMIR\\ORVELPRO"_s;
    QDir().mkpath(platform::Paths::toHost(gPercorsoDati));
    FileINI_Email ini;
    ini.ServerMail = u"127.0.0.1"_s;
    ini.Porta = QString::number(porta);
    ini.Utente = u"orvel"_s;
    ini.Mittente = u"export@orvel.example"_s;
    ini.Save();
    ASSERT_TRUE(ini.SalvaPassword(password));

    FileINI_Email letto;
    letto.Load();
    CMailTo m = messaggio(0);
    ASSERT_TRUE(m.ImpostaDa(letto));
    EXPECT_EQ(m.Porta, porta);
    EXPECT_TRUE(m.SendMail()) << boxTexts().join(u"|"_s).toStdString();
    EXPECT_EQ(arrivati().size(), 1);

    ASSERT_TRUE(ini.SalvaPassword(u"sbagliata-Fiera"_s));
    CMailTo sbagliata = messaggio(0);
    ASSERT_TRUE(sbagliata.ImpostaDa(letto));
    EXPECT_FALSE(sbagliata.SendMail());
    EXPECT_EQ(arrivati().size(), 1);
    EXPECT_FALSE(logLines.isEmpty());
    const QString tutto = logLines.join(u"\n"_s) + boxTexts().join(u"\n"_s);
    EXPECT_FALSE(tutto.contains(password));
    EXPECT_FALSE(tutto.contains(u"sbagliata-Fiera"_s));
    QFile f(host(ini.NomeFile()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("Fiera"));
}

class MailSettingsTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        gPercorsoDati = u"C:\\KALMIR\\ORVELPRO"_s;
        QDir().mkpath(platform::Paths::toHost(gPercorsoDati));
    }
};

TEST_F(MailSettingsTest, SalvaCaricaEAzzera) {
    FileINI_Email vuoto;
    vuoto.Load();
    EXPECT_TRUE(vuoto.ServerMail.isEmpty());
    EXPECT_TRUE(vuoto.indirizzo.isEmpty());

    FileINI_Email ini;
    ini.ServerMail = u"smtp.kalmir.example"_s;
    ini.indirizzo = u"ordini@kalmir.example"_s;
    ini.Porta = u"587"_s;
    ini.Sicurezza = u"STARTTLS"_s;
    ini.Utente = u"orvel"_s;
    ini.Mittente = u"export@orvel.example"_s;
    ini.Save();
    QFile f(platform::Paths::toHost(ini.NomeFile()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray testo = f.readAll();
    EXPECT_TRUE(testo.contains("ServerMail=smtp.kalmir.example")) << testo.constData();
    EXPECT_TRUE(testo.contains("Indirizzo=ordini@kalmir.example")) << testo.constData();
    f.close();

    FileINI_Email letto;
    letto.Load();
    EXPECT_EQ(letto.ServerMail, ini.ServerMail);
    EXPECT_EQ(letto.indirizzo, ini.indirizzo);
    EXPECT_EQ(letto.Porta, ini.Porta);
    EXPECT_EQ(letto.Sicurezza, ini.Sicurezza);
    EXPECT_EQ(letto.Utente, ini.Utente);
    EXPECT_EQ(letto.Mittente, ini.Mittente);

    letto.indirizzo.clear();
    letto.Utente.clear();
    letto.Save();
    FileINI_Email azzerato;
    azzerato.Load();
    EXPECT_TRUE(azzerato.indirizzo.isEmpty());
    EXPECT_TRUE(azzerato.Utente.isEmpty());
    EXPECT_EQ(azzerato.ServerMail, ini.ServerMail);
}

TEST_F(MailSettingsTest, PasswordSoloDelProprietario) {
    FileINI_Email ini;
    EXPECT_EQ(ini.LeggiPassword(), QString());
    ASSERT_TRUE(ini.SalvaPassword(u"segreta"_s));
    const QByteArray nome = QFile::encodeName(platform::Paths::toHost(ini.NomeFilePassword()));
    struct stat st {};
    ASSERT_EQ(::stat(nome.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ini.LeggiPassword(), u"segreta"_s);

    const mode_t modi[] = {0640, 0604, 0620};
    for (mode_t modo : modi) {
        SCOPED_TRACE(modo);
        ui->clear();
        ASSERT_EQ(::chmod(nome.constData(), modo), 0);
        EXPECT_EQ(ini.LeggiPassword(), std::nullopt);
        ASSERT_EQ(boxTexts().size(), 1);
        EXPECT_FALSE(boxTexts()[0].contains(u"segreta"_s));
        ini.Utente = u"orvel"_s;
        CMailTo m;
        EXPECT_FALSE(m.ImpostaDa(ini));
        EXPECT_TRUE(m.Password.isEmpty());
    }
    // Saving again puts the rights back to the owner alone.
    ASSERT_TRUE(ini.SalvaPassword(u"nuova"_s));
    ASSERT_EQ(::stat(nome.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ini.LeggiPassword(), u"nuova"_s);
}

TEST(MailSicurezza, TestoDellImpostazione) {
    using S = CMailTo::Sicurezza;
    const std::pair<const char*, std::optional<S>> casi[] = {
        {"", S::Nessuna},      {"  ", S::Nessuna},  {"nessuna", S::Nessuna}, {"STARTTLS", S::StartTls},
        {"starttls", S::StartTls}, {"SSL", S::Ssl}, {" ssl ", S::Ssl},       {"SLL", std::nullopt},
        {"si", std::nullopt},
    };
    for (const auto& [t, s] : casi) EXPECT_EQ(CMailTo::SicurezzaDaTesto(QString::fromUtf8(t)), s) << t;
}

}  // namespace
