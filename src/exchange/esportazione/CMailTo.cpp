/*
 * Turns a filled CMailTo into one SMTP transfer through libcurl. Both send methods end in Invia,
 * which checks addresses, header texts and host, then the attachments, and only after that sets up
 * the connection. A fault found by the text checks travels as a Rifiuto to the nearest send
 * method, which logs it, shows it and returns false. Without attachments the message is composed
 * here and fed to curl from memory; with them curl's MIME builder composes it from the files.
 * ImpostaDa fills the connection fields from the mail settings, so its result has to be looked at
 * before sending.
 */
#include "exchange/esportazione/CMailTo.h"

#include "base/Traduzione.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/Motivo.h"
#include "exchange/esportazione/FileINI_Email.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

const QString kModulo = u"CMailTo"_s;
// Shown when STARTTLS was required and curl could not get it; the session ends before AUTH, which
// is why the text can say the credentials did not travel.
const QString kSenzaCifratura =
    u"Il server di posta non offre una connessione cifrata (STARTTLS): il messaggio non è stato inviato e "
    "utente e password non sono stati trasmessi. Per inviarli senza cifratura scegliere la sicurezza "
    "\"Nessuna\" nelle impostazioni della posta."_s;

// The title of the boxes of a message that did not go, in the user's language.
QString TitoloMessaggio() {
    return ModuleMain::TraduciTesto(u"Invio del messaggio"_s);
}

// Thrown by the checks and caught within this class by SendMail or Invia. It does not derive from
// std::exception, so a handler for that type would not catch it.
struct Rifiuto {
    QString motivo;
};

// A message that is not even offered to the server.
void rifiuta(const Rifiuto& r) {
    frame::Log(kModulo, u"Invia"_s, r.motivo);
    platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Messaggio non inviato: %1"_s).arg(r.motivo), platform::vbOKOnly, platform::vbInformation,
                             TitoloMessaggio(), 0);
}

// Header values are written one per line, so a line break inside one would end it early and turn
// the rest into a header of its own.
bool haFineRiga(const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n');
}

// Plain addresses only: no display name, no quoted local part. Domain labels must begin and end
// with a letter or digit, and a single label is enough: "mario@localhost" passes, "mario@-casa"
// and "Mario <mario@localhost>" do not.
bool indirizzoValido(const QString& a) {
    static const QRegularExpression re(
        uR"re(^[^\s@<>()",;:\\\[\]]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$)re"_s);
    return re.match(a).hasMatch();
}

// The host is pasted into the URL, so characters with a meaning there are kept out. "posta:587" is
// refused because the port belongs in Porta; a numeric IPv6 host must come in square brackets.
bool hostValido(const QString& h) {
    static const QRegularExpression re(uR"(^(?:[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])$)"_s);
    return re.match(h).hasMatch();
}

// The addresses of a list separated by ";" or ","; each one must be a plain address.
QStringList indirizzi(const QString& elenco, const QString& campo) {
    // Tested on the whole list, because trimming the pieces below would silently drop a break at
    // either end.
    if (haFineRiga(elenco)) throw Rifiuto{campo + u" contiene un ritorno a capo"_s};
    QStringList out;
    for (const QString& parte : elenco.split(QRegularExpression(u"[;,]"_s))) {
        const QString a = parte.trimmed();
        // Empty pieces are skipped, so "a@x; ;b@y;" gives two addresses. A blank list gives an
        // empty result without a fault; Invia refuses that for the recipients, while copies may be
        // empty.
        if (a.isEmpty()) continue;
        if (!indirizzoValido(a)) throw Rifiuto{campo + u": indirizzo non valido \""_s + a + u"\""_s};
        out << a;
    }
    return out;
}

// A header value: plain when it is printable ASCII, else an encoded word per piece of UTF-8.
QByteArray testoIntestazione(const QString& testo) {
    // One character outside 0x20-0x7e, a tab included, sends the whole text through the encoded
    // form.
    bool ascii = true;
    for (QChar c : testo)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) ascii = false;
    if (ascii) return testo.toLatin1();
    QByteArray out;
    QString pezzo;
    // Closes the pending piece as one encoded word. From the second word on, a CRLF and a blank
    // fold the header; readers drop the white space between adjacent encoded words, so the text
    // joins up again.
    auto chiudi = [&] {
        if (pezzo.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + pezzo.toUtf8().toBase64() + "?=";
        pezzo.clear();
    };
    // Short pieces keep each encoded word within a header line, never splitting a character.
    for (qsizetype i = 0; i < testo.size(); ++i) {
        pezzo += testo[i];
        if (testo[i].isHighSurrogate() && i + 1 < testo.size()) pezzo += testo[++i];
        // A piece has at most 39 bytes before its last character, which adds up to 4: 43 bytes
        // make 60 base64 characters, and with the 12 of the wrapper 72, under the limit of 75 for
        // an encoded word.
        if (pezzo.toUtf8().size() >= 40) chiudi();
    }
    chiudi();
    return out;
}

// Builds the From value: the bare address when the name is blank or is the address itself,
// otherwise name and address.
QByteArray mittenteIntestazione(const QString& nome, const QString& indirizzo) {
    if (nome.trimmed().isEmpty() || nome.trimmed() == indirizzo) return "<" + indirizzo.toLatin1() + ">";
    QString quotato = nome;
    // Backslashes are doubled first; the other way round, those added before the quotes would be
    // doubled too.
    quotato.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
    const QByteArray testo = testoIntestazione(nome);
    const bool codificato = testo.startsWith("=?");
    // An encoded word is not recognised inside quotes, so the encoded name stands bare and only
    // the plain one is quoted.
    return (codificato ? testo : "\"" + quotato.toLatin1() + "\"") + " <" + indirizzo.toLatin1() + ">";
}

QByteArray righeCrLf(const QString& testo) {
    QString t = testo;
    // Everything is brought to a single LF before expanding to CRLF. Without the first step, an
    // existing CRLF would become two line breaks.
    t.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u"\n"_s, u"\r\n"_s);
    return t.toUtf8();
}

// 76 characters is the longest line base64 bodies may have, and holds 57 bytes. For example, 100
// bytes give 136 characters: one line of 76 and one of 60.
QByteArray base64ARighe(const QByteArray& dati) {
    const QByteArray b = dati.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
    return out;
}

// The composed message and how much of it curl has taken. Curl keeps a pointer to it, so it must
// outlive the transfer.
struct Lettura {
    QByteArray dati;
    qsizetype pos = 0;
};

// Curl calls this repeatedly, each time for at most size * nitems bytes. Once pos reaches the end
// it returns 0, which tells curl that the message is complete.
size_t leggiMessaggio(char* buffer, size_t size, size_t nitems, void* userdata) {
    auto* l = static_cast<Lettura*>(userdata);
    const size_t n = std::min(size * nitems, size_t(l->dati.size() - l->pos));
    std::memcpy(buffer, l->dati.constData() + l->pos, n);
    l->pos += qsizetype(n);
    return n;
}

// Global setup must run once, before the first handle is created; call_once keeps that true when
// two threads send at the same time.
void inizializzaCurl() {
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns a curl list. Curl does not copy lists given as options, so the object has to stay alive
// until the transfer is over.
struct CurlSlist {
    curl_slist* l = nullptr;
    // The text is copied by the append, so a temporary may be passed; the returned head replaces
    // the old one.
    void add(const QByteArray& s) { l = curl_slist_append(l, s.constData()); }
    ~CurlSlist() { curl_slist_free_all(l); }
};

}  // namespace

// "TLS" means encryption from the first byte, the same as "SSL", and not STARTTLS. A blank text
// yields Nessuna here; ImpostaDa raises that to STARTTLS when there is a user.
std::optional<CMailTo::Sicurezza> CMailTo::SicurezzaDaTesto(const QString& testo) {
    const QString t = testo.trimmed().toUpper();
    if (t.isEmpty() || t == u"NESSUNA"_s || t == u"NONE"_s) return Sicurezza::Nessuna;
    if (t == u"STARTTLS"_s) return Sicurezza::StartTls;
    if (t == u"SSL"_s || t == u"TLS"_s) return Sicurezza::Ssl;
    return std::nullopt;
}

bool CMailTo::ImpostaDa(const FileINI_Email& ini) {
    HostName = ini.ServerMail;
    Mittente = ini.Mittente;
    Utente = ini.Utente;
    bool ok = false;
    const int porta = ini.Porta.trimmed().toInt(&ok);
    // A blank or non-numeric port becomes 0, and Invia then picks the port from the security
    // chosen.
    Porta = ok ? porta : 0;
    const auto s = SicurezzaDaTesto(ini.Sicurezza);
    if (!s) {
        platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Impostazione di sicurezza della posta non valida: %1"_s).arg(ini.Sicurezza),
                                 platform::vbExclamation);
        return false;
    }
    Protezione = *s;
    // A password goes out in clear only when the user asked for that by name.
    if (ini.Sicurezza.trimmed().isEmpty() && !Utente.isEmpty()) Protezione = Sicurezza::StartTls;
    // Without a user the password file is not opened, so its state cannot stop a mail that needs
    // no login.
    if (Utente.isEmpty()) {
        Password.clear();
        return true;
    }
    // A missing password file gives an empty password and goes on; nullopt stops here, after the
    // other fields have already been set.
    const auto p = ini.LeggiPassword();
    if (!p) return false;
    Password = *p;
    return true;
}

bool CMailTo::SendMail() {
    frame::CursoreOccupato clessidra;
    QStringList allegati;
    if (!AttachFileName.trimmed().isEmpty()) allegati << AttachFileName;
    try {
        // The copy lists are parsed before Invia is entered, so their faults land in the handler
        // below, while Invia handles its own.
        return Invia(allegati, indirizzi(cc, u"Copia"_s), indirizzi(BC, u"Copia nascosta"_s));
    } catch (const Rifiuto& r) {
        rifiuta(r);
        return false;
    }
}

bool CMailTo::SendMail2() {
    frame::CursoreOccupato clessidra;
    return Invia(attachments, {}, {});
}

// Common path of both send methods; the copy lists arrive already checked, the recipients are
// checked here.
bool CMailTo::Invia(const QStringList& allegati, const QStringList& copie, const QStringList& copieNascoste) {
    QStringList destinatari;
    QString envelope;
    try {
        destinatari = indirizzi(SendTo, u"Destinatario"_s);
        if (destinatari.isEmpty()) throw Rifiuto{u"nessun destinatario"_s};
        if (haFineRiga(Subject)) throw Rifiuto{u"l'oggetto contiene un ritorno a capo"_s};
        if (haFineRiga(SenderName)) throw Rifiuto{u"il mittente contiene un ritorno a capo"_s};
        // SenderName stands in for a blank Mittente, and must then itself be an address: "Ufficio
        // vendite" alone is refused just below.
        envelope = Mittente.trimmed().isEmpty() ? SenderName.trimmed() : Mittente.trimmed();
        if (!indirizzoValido(envelope)) throw Rifiuto{u"indirizzo del mittente non valido \""_s + envelope + u"\""_s};
        if (!hostValido(HostName.trimmed())) throw Rifiuto{u"server di posta non valido \""_s + HostName + u"\""_s};
    } catch (const Rifiuto& r) {
        rifiuta(r);
        return false;
    }

    // Every attachment must be readable before the server is called.
    QStringList percorsi;
    // Opened just to test that it can be read; curl opens the file again by its name during the
    // transfer.
    for (const QString& a : allegati) {
        const QString h = platform::Paths::toHost(a.trimmed());
        QFile f(h);
        if (!f.open(QIODevice::ReadOnly)) {
            frame::Log(kModulo, u"Invia"_s, u"Allegato illeggibile: %1: %2"_s.arg(a, f.errorString()));
            platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Messaggio non inviato: l'allegato %1 non si puo' leggere."_s)
                                         .arg(QFileInfo(h).fileName()),
                                     platform::vbOKOnly, platform::vbExclamation,
                                     ModuleMain::TraduciTesto(u"Invio dell'allegato"_s), 0);
            return false;
        }
        percorsi << h;
    }

    inizializzaCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return false;
    CURL* c = curl.get();

    // With Porta at 0, Ssl gives smtps on 465; the other two choices give smtp on 25.
    const int porta = Porta > 0 ? Porta : (Protezione == Sicurezza::Ssl ? 465 : 25);
    const QString schema = Protezione == Sicurezza::Ssl ? u"smtps://"_s : u"smtp://"_s;
    const QByteArray url = (schema + HostName.trimmed() + u":"_s + QString::number(porta)).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(TimeoutSecondi));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(TimeoutSecondi));
    // A transfer that stalls ends; a large one that moves does not.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(TimeoutSecondi));
    // CURLUSESSL_ALL makes curl give up when the server offers no encryption, instead of going on
    // in clear; that failure has its own box at the end.
    if (Protezione == Sicurezza::StartTls) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    const QByteArray ca = QFile::encodeName(platform::Paths::toHost(FileCA));
    if (!FileCA.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    const QByteArray utente = Utente.toUtf8();
    const QByteArray password = Password.toUtf8();
    if (!Utente.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, utente.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = "<" + envelope.toLatin1() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    CurlSlist rcpt;
    // All three lists become envelope recipients. Blind copies appear here and in no header, which
    // is what hides them from the others.
    for (const QString& a : destinatari + copie + copieNascoste) rcpt.add("<" + a.toLatin1() + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.l);
    // Starts empty, so the log line shows empty brackets when curl has no detail to add.
    char errore[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errore);

    QList<QByteArray> intestazioni;
    intestazioni << "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    intestazioni << "From: " + mittenteIntestazione(SenderName, envelope);
    intestazioni << "To: " + destinatari.join(u", "_s).toLatin1();
    if (!copie.isEmpty()) intestazioni << "Cc: " + copie.join(u", "_s).toLatin1();
    intestazioni << "Subject: " + testoIntestazione(Subject);

    // Headers, MIME tree and buffer are declared outside the branches because curl reads them
    // during curl_easy_perform.
    CurlSlist intestazioniMime;
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(nullptr, &curl_mime_free);
    Lettura lettura;
    if (percorsi.isEmpty()) {
        for (const QByteArray& h : intestazioni) lettura.dati += h + "\r\n";
        // Base64 keeps accented text within 7-bit lines. The empty line at the end separates
        // headers from body.
        lettura.dati += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                        "Content-Transfer-Encoding: base64\r\n\r\n";
        lettura.dati += base64ARighe(righeCrLf(MessageText));
        curl_easy_setopt(c, CURLOPT_READFUNCTION, leggiMessaggio);
        curl_easy_setopt(c, CURLOPT_READDATA, &lettura);
        // For SMTP this is what makes curl send a message; the size below covers headers and body
        // together.
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(lettura.dati.size()));
    } else {
        for (const QByteArray& h : intestazioni) intestazioniMime.add(h);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, intestazioniMime.l);
        mime.reset(curl_mime_init(c));
        curl_mimepart* testo = curl_mime_addpart(mime.get());
        const QByteArray corpo = righeCrLf(MessageText);
        // The data are copied by curl, so corpo may end with this block.
        curl_mime_data(testo, corpo.constData(), size_t(corpo.size()));
        curl_mime_type(testo, "text/plain; charset=UTF-8");
        curl_mime_encoder(testo, "quoted-printable");
        for (const QString& p : percorsi) {
            curl_mimepart* parte = curl_mime_addpart(mime.get());
            const QByteArray nomeFile = QFile::encodeName(p);
            curl_mime_filedata(parte, nomeFile.constData());
            // Must follow curl_mime_filedata, which sets a file name of its own; this one replaces
            // it with the UTF-8 name.
            curl_mime_filename(parte, QFileInfo(p).fileName().toUtf8().constData());
            curl_mime_type(parte, "application/octet-stream");
            curl_mime_encoder(parte, "base64");
        }
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    }

    const CURLcode esito = curl_easy_perform(c);
    if (esito == CURLE_OK) return true;
    long risposta = 0;
    // The last reply code, 0 if none came. A 550 for a recipient therefore counts as refused by
    // the server, while a failed connection leaves 0 and is judged by the curl code.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &risposta);
    frame::Log(kModulo, u"Invia"_s,
               u"Invio a %1 fallito: %2 (%3), risposta del server %4"_s.arg(
                   QString::fromUtf8(url), QString::fromUtf8(curl_easy_strerror(esito)), QString::fromUtf8(errore),
                   QString::number(risposta)));
    if (esito == CURLE_USE_SSL_FAILED && Protezione == Sicurezza::StartTls) {
        platform::Ui::messageBox(kSenzaCifratura, platform::vbOKOnly, platform::vbInformation, TitoloMessaggio(), 0);
        return false;
    }
    // A server that answered and said no refused the message; one that did not answer never got it.
    // 535: the server took the AUTH exchange and refused the credentials.
    const frame::Guasto guasto = esito == CURLE_LOGIN_DENIED || risposta == 535 ? frame::Guasto::Credenziali
                                 : risposta >= 400                               ? frame::Guasto::Rifiutato
                                                                                 : frame::GuastoPosta(esito);
    platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Messaggio non inviato: %1"_s).arg(frame::Parole(guasto)),
                             platform::vbOKOnly, platform::vbInformation, TitoloMessaggio(), 0);
    return false;
}
