// The mail sender against a real SMTP server on loopback, and the mail settings.

#include "exchange/esportazione/CMailTo.h"
#include "exchange/esportazione/FileINI_Email.h"
#include "base/Traduzione.h"
#include "ServerSmtp.h"
#include "support/RootedTest.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Sends messages with CMailTo to a server started on loopback, then reads back as JSON what that
// server received and compares envelope, headers, text and attachments. A test starts the server
// first, because the port it answers goes into the message or the settings. MailSettingsTest needs
// no server: it checks what FileINI_Email writes to disk and reads back, and how the password file
// is guarded. The two halves meet in ImpostaDa, which fills a message from settings and from the
// password kept in a file of its own.
class MailTest : public RootedTest {
public:
    // Starts the server (plain SMTP, AUTH when given a user and password) and answers its port.
    int avvia(const QStringList& credenziali = {}) { return smtp_.Avvia(u"plain"_s, credenziali); }

    // The settings of a user "orvel" on the loopback server at `porta`, in the data folder.
    static FileINI_Email ImpostazioniDiProva(int porta) {
        // The global data path is set and its folder created before the settings object exists, so
        // a later Save or SalvaPassword has a place to write.
        gPercorsoDati = u"C:\\KALMIR\\ORVELPRO"_s;
        QDir().mkpath(platform::Paths::toHost(gPercorsoDati));
        FileINI_Email ini;
        ini.ServerMail = u"127.0.0.1"_s;
        ini.Porta = QString::number(porta);
        ini.Utente = u"orvel"_s;
        ini.Mittente = u"export@orvel.example"_s;
        return ini;
    }
    // The list grows for as long as the server lives, so a test that sends more than once must
    // compare with the count it had before.
    QList<QJsonObject> arrivati() const { return smtp_.Arrivati(); }

    // Writes the bytes unchanged, as there is no text mode to convert line ends. The file is
    // closed when f goes out of scope, so its content is on disk before the caller attaches it.
    QString file(const QString& nome, const QByteArray& dati) {
        const QString p = posta_.filePath(nome);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(dati);
        return p;
    }

    // A message that is good as it stands: a test changes just the fields it is about, so a
    // failure points at them. Tests that call ImpostaDa pass port 0, which must then be replaced
    // by the port in the settings.
    CMailTo messaggio(int porta) {
        CMailTo m;
        m.HostName = u"127.0.0.1"_s;
        m.Porta = porta;
        m.SenderName = u"Ufficio Commerciale"_s;
        m.Mittente = u"export@orvel.example"_s;
        m.SendTo = u"ordini@kalmir.example"_s;
        m.Subject = u"Ordini"_s;
        m.MessageText = u"Testo"_s;
        // Bounds the wait, so a server that stays silent fails the test instead of hanging it.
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

    // Holds the attachments and is deleted with the fixture, at the end of each test.
    QTemporaryDir posta_;
    testsupport::ServerSmtp smtp_;
};

// Bytes that break a sender which treats an attachment as text. As 7 is odd, i * 7 takes each of
// the 256 values once in every full run of 256, and i / 256 shifts the next run by one: i = 0
// gives 0, i = 256 gives 1793 & 0xff = 1. With the 11 bytes of the SMTP ending and 3 zeros the
// total is 70014.
QByteArray datiBinari() {
    QByteArray b;
    for (int i = 0; i < 70000; ++i) b += char((i * 7 + i / 256) & 0xff);
    // A line holding a single dot ends the data in SMTP, so these bytes sent raw would cut the
    // message there and pass QUIT as a command.
    b += "\r\n.\r\nQUIT\r\n";
    // Built with an explicit length, since appending a C string would stop at the first zero and
    // add nothing.
    b += QByteArray(3, '\0');
    return b;
}

TEST_F(MailTest, MessaggioConAllegatoArrivaIntero) {
    const int porta = avvia();
    const QByteArray dati = datiBinari();
    CMailTo m = messaggio(porta);
    // Semicolons separate the addresses here, while the To header must carry them separated by a
    // comma.
    m.SendTo = u"a@kalmir.example; b@kalmir.example"_s;
    m.cc = u"c@kalmir.example"_s;
    m.BC = u"d@kalmir.example"_s;
    m.Subject = u"Ordini fiera: più righe"_s;
    // The lone dot must reach the reader as a line of the text and not end the message; the
    // accented letters check the encoding.
    m.MessageText = u"Riga uno\nRiga è due\n.\nfine"_s;
    m.AttachFileName = file(u"EXPORT.ZIP"_s, dati);

    ASSERT_TRUE(m.SendMail()) << boxTexts().join(u"|"_s).toStdString();
    const auto msgs = arrivati();
    // Four recipients still make one message: the server gets a single mail with four envelope
    // addresses.
    ASSERT_EQ(msgs.size(), 1);
    const QJsonObject& j = msgs[0];
    EXPECT_EQ(j["mail_from"].toString(), u"export@orvel.example"_s);
    EXPECT_EQ(testi(j["rcpt_tos"].toArray()),
              (QStringList{u"a@kalmir.example"_s, u"b@kalmir.example"_s, u"c@kalmir.example"_s, u"d@kalmir.example"_s}));
    EXPECT_EQ(j["to"].toString(), u"a@kalmir.example, b@kalmir.example"_s);
    EXPECT_EQ(j["cc"].toString(), u"c@kalmir.example"_s);
    // The blind copy is in the envelope list above but must leave no header, or the other
    // recipients would see it.
    EXPECT_FALSE(j["bcc_header"].toBool());
    EXPECT_EQ(j["from"].toString(), u"Ufficio Commerciale <export@orvel.example>"_s);
    EXPECT_EQ(j["subject"].toString(), m.Subject);
    EXPECT_TRUE(j["multipart"].toBool());
    EXPECT_EQ(testo(j), u"Riga uno\nRiga è due\n.\nfine"_s);
    const QJsonArray allegati = j["attachments"].toArray();
    ASSERT_EQ(allegati.size(), 1);
    EXPECT_EQ(allegati[0].toObject()["filename"].toString(), u"EXPORT.ZIP"_s);
    // The server hands the attachment over in base64, as JSON strings cannot hold raw bytes;
    // decoded, it must match byte for byte.
    EXPECT_EQ(QByteArray::fromBase64(allegati[0].toObject()["data"].toString().toLatin1()), dati);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Checks when a message is a single part and when it is multipart, and which fields SendMail and
// SendMail2 take into account.
TEST_F(MailTest, FormaDelMessaggio) {
    struct Caso {
        const char* nome;
        // The lambdas reach file() through a MailTest reference. C++ allows that from a derived
        // test class only because the helper is public; a protected one would not compile.
        std::function<bool(CMailTo&, MailTest&)> invia;
        bool multipart;
        QStringList allegati;
        QStringList destinatari;
    };
    const QStringList soloA{u"ordini@kalmir.example"_s};
    const Caso casi[] = {
        {"allegato fatto di spazi",
         [](CMailTo& m, MailTest&) {
             // A name made only of blanks counts as no attachment: the message goes out as a
             // single part instead of failing on a file that cannot be read.
             m.AttachFileName = u"   "_s;
             return m.SendMail();
         },
         false, {}, soloA},
        {"SendMail2 senza allegati",
         [](CMailTo& m, MailTest&) { return m.SendMail2(); }, false, {}, soloA},
        {"SendMail2 con due allegati, copie ignorate",
         [](CMailTo& m, MailTest& t) {
             // SendMail2 takes its files from this list. The copies and AttachFileName set below
             // must have no effect, so the case expects two files and one recipient.
             m.attachments = {t.file(u"exp1.dat"_s, "uno\r\n"), t.file(u"exp2.dat"_s, "due\r\n")};
             m.cc = u"c@kalmir.example"_s;
             m.BC = u"d@kalmir.example"_s;
             m.AttachFileName = t.file(u"altro.dat"_s, "no");
             return m.SendMail2();
         },
         true, {u"exp1.dat"_s, u"exp2.dat"_s}, soloA},
    };
    const int porta = avvia();
    // One server serves the whole table, so messages pile up: the count must go from 0 to 1, 2 and
    // 3, and the last entry is the one just sent.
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
        // Lists compare in order, so the attachments must arrive in the order they were given.
        EXPECT_EQ(nomi, c.allegati);
    }
}

// Each case spoils a good message in one respect. SendMail must then answer false, show exactly
// one box and let nothing through to the server.
TEST_F(MailTest, FallimentiRiportatiNonSuccessi) {
    const QString connessione = u"Messaggio non inviato: il server non risponde o rifiuta il collegamento"_s;
    const QString rifiutato = u"Messaggio non inviato: il server ha rifiutato la richiesta"_s;
    const QString allegato = u"Messaggio non inviato: l'allegato EXPORT.ZIP non si puo' leggere."_s;
    struct Caso {
        const char* nome;
        std::function<void(CMailTo&)> prepara;
        QString box;  // the start of the box shown
    };
    // A port with no server on it, so that the connection is refused.
    const int chiusa = testsupport::ServerSmtp::PortaLibera();
    // A line break inside an address, a subject or a sender name would begin a new header, here a
    // Bcc, so the message must be refused as a whole. One bad address among good ones also stops
    // the message for the good ones. The cases that give only the common opening words leave the
    // exact reason open; the others fix which reason the user is told.
    const Caso casi[] = {
        {"connessione rifiutata", [chiusa](CMailTo& m) { m.Porta = chiusa; }, connessione},
        {"host sconosciuto", [](CMailTo& m) { m.HostName = u"smtp.host-che-non-esiste.invalid"_s; }, connessione},
        {"destinatario rifiutato dal server", [](CMailTo& m) { m.SendTo = u"rifiuta@kalmir.example"_s; }, rifiutato},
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
             // A display name alone does not make a sender: without the address the message must
             // not leave.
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
        // Drops the box of the case before, as exactly one is expected per case.
        ui->clear();
        CMailTo m = messaggio(porta);
        c.prepara(m);
        EXPECT_FALSE(m.SendMail());
        ASSERT_EQ(boxTexts().size(), 1);
        EXPECT_TRUE(boxTexts()[0].startsWith(c.box)) << boxTexts()[0].toStdString();
        EXPECT_TRUE(arrivati().isEmpty());
    }
}

// Follows the password from its file to the server, once right and once wrong, and checks that it
// does not turn up in the log, in the boxes or in the settings file.
TEST_F(MailTest, AutenticazioneConLaPasswordDelSuoFile) {
    const QString password = u"S3greta-Fiera!"_s;
    const int porta = avvia({u"orvel"_s, password});
    FileINI_Email ini = ImpostazioniDiProva(porta);
    ini.Sicurezza = u"NESSUNA"_s;  // in clear on loopback, chosen by name
    ini.Save();
    ASSERT_TRUE(ini.SalvaPassword(password));

    // A fresh object, so that user, port and security come from the disk and not from the values
    // set above.
    FileINI_Email letto;
    letto.Load();
    CMailTo m = messaggio(0);
    ASSERT_TRUE(m.ImpostaDa(letto));
    EXPECT_EQ(m.Porta, porta);
    EXPECT_TRUE(m.SendMail()) << boxTexts().join(u"|"_s).toStdString();
    EXPECT_EQ(arrivati().size(), 1);

    // Only the password file changes. letto is not loaded again, so the refusal that follows shows
    // that ImpostaDa reads the password anew at each call.
    ASSERT_TRUE(ini.SalvaPassword(u"sbagliata-Fiera"_s));
    CMailTo sbagliata = messaggio(0);
    ASSERT_TRUE(sbagliata.ImpostaDa(letto));
    EXPECT_FALSE(sbagliata.SendMail());
    EXPECT_EQ(arrivati().size(), 1);
    // Without this the searches below could succeed merely because nothing had been logged.
    EXPECT_FALSE(logLines.isEmpty());
    const QString tutto = logLines.join(u"\n"_s) + boxTexts().join(u"\n"_s);
    EXPECT_FALSE(tutto.contains(password));
    EXPECT_FALSE(tutto.contains(u"sbagliata-Fiera"_s));
    QFile f(host(ini.NomeFile()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Both passwords contain this word, so one search rules out either of them.
    EXPECT_FALSE(f.readAll().contains("Fiera"));
}

// A server that takes the login and answers 535 refused the user name or the password: the box
// says so in the user's language, under a title in that language, with the information icon; a
// server that is not there is still told as one that does not answer.
TEST_F(MailTest, PasswordRifiutataDettaComeTaleNellaLinguaDellUtente) {
    const int porta = avvia({u"orvel"_s, u"S3greta-Fiera!"_s});
    const int chiusa = testsupport::ServerSmtp::PortaLibera();
    // The expected texts show which number goes with which language: 1 Italian, 2 English, 4
    // German.
    struct Caso {
        int lingua;
        int porta;
        QString box;
        QString titolo;
    };
    const Caso casi[] = {
        {1, porta, u"Messaggio non inviato: il server ha rifiutato l'utente o la password"_s, u"Invio del messaggio"_s},
        {2, porta, u"Message not sent: the server refused the user name or the password"_s, u"Sending the message"_s},
        {4, porta, u"Nachricht nicht gesendet: der Server hat den Benutzernamen oder das Passwort abgelehnt"_s,
         u"Senden der Nachricht"_s},
        {1, chiusa, u"Messaggio non inviato: il server non risponde o rifiuta il collegamento"_s, u"Invio del messaggio"_s},
    };
    // The language is a global that other tests share, so it is put back after the loop.
    const int lingua = gLinguaUtente;
    // The dictionary must be loaded before the sends, or there would be no translations to find.
    ModuleMain::CaricaDizionario();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.box.toStdString());
        ui->clear();
        gLinguaUtente = c.lingua;
        CMailTo m = messaggio(c.porta);
        m.Utente = u"orvel"_s;
        m.Password = u"sbagliata-Fiera"_s;
        // The server speaks plain SMTP. With encryption asked for, the send would stop before the
        // login and the refusal of the password would never be reached.
        m.Protezione = CMailTo::Sicurezza::Nessuna;
        EXPECT_FALSE(m.SendMail());
        const auto box = ui->messageBoxes();
        ASSERT_EQ(box.size(), 1);
        EXPECT_EQ(box[0].text, c.box) << logLines.join(u"\n"_s).toStdString();
        EXPECT_EQ(box[0].title, c.titolo);
        // The mask keeps the icon bits of the style and drops those for the buttons, so the check
        // does not depend on which buttons are shown.
        EXPECT_EQ(box[0].style & 0x70, platform::vbInformation);
    }
    gLinguaUtente = lingua;
    EXPECT_TRUE(arrivati().isEmpty());
}

// An attachment that cannot be read: the box's title in the user's language.
TEST_F(MailTest, AllegatoIlleggibileTitoloNellaLinguaDellUtente) {
    const int porta = avvia();
    const int lingua = gLinguaUtente;
    ModuleMain::CaricaDizionario();
    // Language 3 is French, as the title expected below shows.
    gLinguaUtente = 3;
    CMailTo m = messaggio(porta);
    m.AttachFileName = u"/non/esiste/EXPORT.ZIP"_s;
    EXPECT_FALSE(m.SendMail());
    // Restored before the assertions, since a failed ASSERT leaves the test at once and would skip
    // it.
    gLinguaUtente = lingua;
    const auto box = ui->messageBoxes();
    ASSERT_EQ(box.size(), 1);
    EXPECT_EQ(box[0].title, u"Envoi de la pièce jointe"_s);
    // A file that cannot be read gets the exclamation icon, unlike the information icon of a
    // refused login.
    EXPECT_EQ(box[0].style & 0x70, platform::vbExclamation);
}

// The password may cross an unencrypted line only when the settings ask for that by name. The
// refused case must run first: its checks that no login and no message reached the server hold
// only while the server has seen nothing.
TEST_F(MailTest, PasswordSoloSuUnaLineaCifrata) {
    const QString password = u"S3greta-Fiera!"_s;
    const int porta = avvia({u"orvel"_s, password});
    FileINI_Email ini = ImpostazioniDiProva(porta);
    ASSERT_TRUE(ini.SalvaPassword(password));
    struct Caso {
        const char* sicurezza;
        bool inviato;
    };
    // Blank with a user asks for STARTTLS, which this plain server lacks: not even AUTH is tried.
    for (const Caso c : {Caso{"", false}, Caso{"nessuna", true}}) {
        SCOPED_TRACE(c.sicurezza);
        ui->clear();
        ini.Sicurezza = QString::fromLatin1(c.sicurezza);
        ini.Save();
        FileINI_Email letto;
        letto.Load();
        CMailTo m = messaggio(0);
        ASSERT_TRUE(m.ImpostaDa(letto));
        EXPECT_EQ(m.SendMail(), c.inviato) << boxTexts().join(u"|"_s).toStdString();
        if (!c.inviato) {
            ASSERT_EQ(boxTexts().size(), 1);
            EXPECT_TRUE(boxTexts()[0].startsWith(u"Il server di posta non offre una connessione cifrata"_s))
                << boxTexts()[0].toStdString();
            // The server lists the logins tried, so an empty list shows that the password was not
            // sent at all, not just that the message failed.
            EXPECT_TRUE(smtp_.Autenticazioni().isEmpty()) << smtp_.Autenticazioni().join(u","_s).toStdString();
            EXPECT_TRUE(arrivati().isEmpty());
        } else {
            EXPECT_FALSE(smtp_.Autenticazioni().isEmpty());
            // One and not two, because the refused case before it delivered nothing.
            ASSERT_EQ(arrivati().size(), 1);
            EXPECT_TRUE(arrivati()[0][u"auth"_s].toBool());
        }
    }
    // Without a user a blank setting stays plain SMTP.
    ini.Utente.clear();
    // These values are not saved: ImpostaDa works on the object it is given, whatever the file
    // still holds.
    ini.Sicurezza.clear();
    CMailTo senzaUtente;
    ASSERT_TRUE(senzaUtente.ImpostaDa(ini));
    EXPECT_EQ(senzaUtente.Protezione, CMailTo::Sicurezza::Nessuna);
}

// Gives each test an empty data folder in which the settings and password files can be written.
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
    // Loading before any file exists must leave the fields empty and not fail.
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
    // Reads the raw file, because a round trip alone would not notice a renamed key: Save and Load
    // would still agree with each other.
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

    // An emptied field must replace the stored value. If Save skipped empty fields, the old
    // address and user would come back at the next Load.
    letto.indirizzo.clear();
    letto.Utente.clear();
    letto.Save();
    FileINI_Email azzerato;
    azzerato.Load();
    EXPECT_TRUE(azzerato.indirizzo.isEmpty());
    EXPECT_TRUE(azzerato.Utente.isEmpty());
    EXPECT_EQ(azzerato.ServerMail, ini.ServerMail);
}

// The password file must be open to its owner alone, both when it is written and when it is read.
TEST_F(MailSettingsTest, PasswordSoloDelProprietario) {
    FileINI_Email ini;
    // No file yet means an empty password, which is a valid answer; nullopt is kept for a file
    // that is refused.
    EXPECT_EQ(ini.LeggiPassword(), QString());
    ASSERT_TRUE(ini.SalvaPassword(u"segreta"_s));
    const QByteArray nome = QFile::encodeName(platform::Paths::toHost(ini.NomeFilePassword()));
    struct stat st {};
    ASSERT_EQ(::stat(nome.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ini.LeggiPassword(), u"segreta"_s);

    // Each mode adds one right to 0600: reading for the group, reading for others, writing for the
    // group. One extra bit is enough for a refusal.
    const mode_t modi[] = {0640, 0604, 0620};
    for (mode_t modo : modi) {
        SCOPED_TRACE(modo);
        ui->clear();
        ASSERT_EQ(::chmod(nome.constData(), modo), 0);
        EXPECT_EQ(ini.LeggiPassword(), std::nullopt);
        ASSERT_EQ(boxTexts().size(), 1);
        EXPECT_FALSE(boxTexts()[0].contains(u"segreta"_s));
        // With a user set the message needs the password, so the refusal must make ImpostaDa fail
        // and leave the field empty.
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

// Saving must replace the password file by name and not write through whatever stands there. The
// first half puts a symbolic link in its place, the second gives the file an additional hard link.
TEST_F(MailSettingsTest, PasswordScrittaAccantoMaiAttraversoUnCollegamento) {
    FileINI_Email ini;
    const QString nome = platform::Paths::toHost(ini.NomeFilePassword());
    // The marker keeps a file that cannot be opened apart from one that is empty.
    const auto leggi = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    // A link in the file's place is refused and what it points at stays as it was.
    QTemporaryDir altrove;
    const QString bersaglio = altrove.filePath(u"bersaglio"_s);
    {
        QFile f(bersaglio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intatto");
    }
    // Sets rights that differ from the 0600 of a password file, so a chmod that went through the
    // link would show in the check below.
    ASSERT_EQ(::chmod(QFile::encodeName(bersaglio).constData(), 0644), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(bersaglio).constData(), QFile::encodeName(nome).constData()), 0);
    EXPECT_FALSE(ini.SalvaPassword(u"segreta"_s));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_FALSE(boxTexts()[0].contains(u"segreta"_s));
    EXPECT_EQ(leggi(bersaglio), "intatto");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(bersaglio).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // The link itself must also remain: a refusal changes nothing, neither the target nor the
    // name.
    EXPECT_TRUE(QFileInfo(nome).isSymLink());
    ui->clear();
    EXPECT_EQ(ini.LeggiPassword(), std::nullopt);  // nor is a password read through it

    // A new file renamed over the old one: a second name of the old file keeps the old text,
    // and nothing is left beside it.
    ASSERT_TRUE(QFile::remove(nome));
    // The link was removed just above, and not its target, so this save creates an ordinary file.
    ASSERT_TRUE(ini.SalvaPassword(u"vecchia"_s));
    const QString altroNome = altrove.filePath(u"altro-nome"_s);
    // Both names now lead to the same file. Writing in place would show the new text under both,
    // while a rename gives the first name a new file and leaves the old text under the second. A
    // hard link needs both folders on one file system.
    ASSERT_EQ(::link(QFile::encodeName(nome).constData(), QFile::encodeName(altroNome).constData()), 0);
    ASSERT_TRUE(ini.SalvaPassword(u"nuova"_s));
    EXPECT_EQ(leggi(altroNome), "vecchia");
    EXPECT_EQ(leggi(nome), "nuova");
    // lstat does not follow links, so this sees the entry itself and proves it is a regular file.
    ASSERT_EQ(::lstat(QFile::encodeName(nome).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Hidden files are listed too, so a temporary file left behind by the save would be found. No
    // settings were saved in this test, so the password file stands alone.
    EXPECT_EQ(QDir(QFileInfo(nome).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(nome).fileName()});
}

// Letter case and surrounding blanks do not matter, and a blank text means no encryption. The rule
// that a blank setting with a user asks for STARTTLS is therefore applied by ImpostaDa and not by
// this conversion.
TEST(MailSicurezza, TestoDellImpostazione) {
    using S = CMailTo::Sicurezza;
    // An unknown word such as SLL gives nullopt and not Nessuna, so a typing slip cannot quietly
    // turn encryption off.
    const std::pair<const char*, std::optional<S>> casi[] = {
        {"", S::Nessuna},      {"  ", S::Nessuna},  {"nessuna", S::Nessuna}, {"STARTTLS", S::StartTls},
        {"starttls", S::StartTls}, {"SSL", S::Ssl}, {" ssl ", S::Ssl},       {"SLL", std::nullopt},
        {"si", std::nullopt},
    };
    for (const auto& [t, s] : casi) EXPECT_EQ(CMailTo::SicurezzaDaTesto(QString::fromUtf8(t)), s) << t;
}

}  // namespace
