#pragma once
// A real SMTP server (aiosmtpd) on a free loopback port for the mail and export tests. It keeps
// each accepted message, parsed, as N.json (envelope, From/To/Cc, whether a Bcc header went out,
// the text part with its charset, the attachments, TLS and AUTH used); refuses recipients
// beginning with "rifiuta" (550 on RCPT) and drops the connection after the data of recipients
// beginning with "cade". It speaks plain SMTP, STARTTLS or implicit TLS with a certificate the
// test makes, and asks for AUTH when given a user and password (on plain SMTP too: loopback only),
// noting the mechanism of every AUTH a client tries.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

inline const char* kServerSmtp = R"PY(
import sys, os, json, base64, email, time, ssl
from email import policy
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

port, folder, mode = int(sys.argv[1]), sys.argv[2], sys.argv[3]
cert, key = sys.argv[4], sys.argv[5]
user = sys.argv[6].encode() if len(sys.argv) > 6 else None
pw = sys.argv[7].encode() if len(sys.argv) > 7 else None

class Handler:
    n = 0
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("rifiuta"):
            return "550 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"
    async def handle_DATA(self, server, session, envelope):
        if any(r.startswith("cade") for r in envelope.rcpt_tos):
            server.transport.abort()
            return "421 gone"
        msg = email.message_from_bytes(envelope.content, policy=policy.default)
        d = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
             "subject": str(msg["subject"]), "from": str(msg["from"]), "to": str(msg["to"]),
             "cc": str(msg["cc"] or ""), "bcc_header": msg["bcc"] is not None,
             "multipart": msg.is_multipart(), "text": None, "charset": None, "attachments": [],
             "tls": session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None,
             "auth": bool(session.authenticated)}
        if msg.is_multipart():
            for part in msg.iter_parts():
                if part.get_content_disposition() == "attachment":
                    d["attachments"].append({"filename": part.get_filename(),
                        "data": base64.b64encode(part.get_payload(decode=True)).decode()})
                elif part.get_content_type() == "text/plain" and d["text"] is None:
                    d["text"] = part.get_content()
                    d["charset"] = part.get_content_charset()
        else:
            d["text"] = msg.get_content()
            d["charset"] = msg.get_content_charset()
        Handler.n += 1
        tmp = os.path.join(folder, "%d.tmp" % Handler.n)
        with open(tmp, "w") as f:
            json.dump(d, f)
        os.rename(tmp, os.path.join(folder, "%d.json" % Handler.n))
        return "250 OK"

def auth(server, session, envelope, mechanism, data):
    with open(os.path.join(folder, "auth.log"), "a") as f:
        f.write(mechanism + "\n")
    # handled=False: refused credentials get the 535 answer a real server gives
    return AuthResult(success=(data.login == user and data.password == pw), handled=False)

kw = {}
if user is not None:
    kw.update(authenticator=auth, auth_required=True, auth_require_tls=(mode == "starttls"))
if mode != "plain":
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
    if mode == "ssl":
        kw["ssl_context"] = ctx
    else:
        kw.update(tls_context=ctx, require_starttls=True)
c = Controller(Handler(), hostname="127.0.0.1", port=port, **kw)
c.start()
print("READY", flush=True)
while True:
    time.sleep(3600)
)PY";

class ServerSmtp {
public:
    ~ServerSmtp() {
        if (server_) {
            server_->kill();
            server_->waitForFinished(5000);
        }
    }

    // The certificate (for 127.0.0.1 and localhost) and its key, made with openssl.
    QString Certificato() {
        if (!QFile::exists(dir_.filePath("cert.pem"))) {
            QProcess p;
            p.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir_.filePath("key.pem"),
                                "-out", dir_.filePath("cert.pem"), "-days", "1", "-subj", "/CN=localhost", "-addext",
                                "subjectAltName=IP:127.0.0.1,DNS:localhost"});
            EXPECT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        }
        return dir_.filePath("cert.pem");
    }

    // mode: "plain", "starttls" or "ssl". Answers the port (0 when it did not start).
    // A port given is used as it is (one try).
    int Avvia(const QString& modo = "plain", const QStringList& credenziali = {}, int portaData = 0) {
        const QString script = dir_.filePath("server.py");
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kServerSmtp);
        f.close();
        QDir().mkpath(dir_.filePath("in"));
        const QString cert = modo == "plain" ? QString("-") : Certificato();
        for (int tentativo = 0; tentativo < 5; ++tentativo) {
            const int porta = portaData ? portaData : PortaLibera();
            server_ = std::make_unique<QProcess>();
            server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const QString python =
                QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
            server_->start(python, QStringList{script, QString::number(porta), dir_.filePath("in"), modo, cert,
                                               dir_.filePath("key.pem")} +
                                       credenziali);
            while (server_->waitForReadyRead(15000))
                if (server_->readAll().contains("READY")) return porta;
            server_->kill();
            server_->waitForFinished(5000);
            if (portaData) break;
        }
        ADD_FAILURE() << "SMTP server did not start";
        return 0;
    }

    // A loopback port nobody listens on (just now).
    static int PortaLibera() {
        QTcpServer s;
        return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
    }

    QList<QJsonObject> Arrivati() const {
        QList<QJsonObject> out;
        QDir d(dir_.filePath("in"));
        for (const QString& n : d.entryList({"*.json"}, QDir::Files, QDir::Name)) {
            QFile f(d.filePath(n));
            f.open(QIODevice::ReadOnly);
            out << QJsonDocument::fromJson(f.readAll()).object();
        }
        return out;
    }

    // The mechanisms of the AUTH commands received, accepted or not, in order.
    QStringList Autenticazioni() const {
        QFile f(dir_.filePath("in/auth.log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    static QByteArray Allegato(const QJsonObject& messaggio, const QString& nome) {
        for (const auto& a : messaggio["attachments"].toArray())
            if (a.toObject()["filename"].toString() == nome)
                return QByteArray::fromBase64(a.toObject()["data"].toString().toLatin1());
        return "<missing>";
    }
    static QStringList NomiAllegati(const QJsonObject& messaggio) {
        QStringList out;
        for (const auto& a : messaggio["attachments"].toArray()) out << a.toObject()["filename"].toString();
        return out;
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> server_;
};

}  // namespace testsupport
