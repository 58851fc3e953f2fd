#pragma once
// One e-mail message: the caller fills it, calls one send method and drops it. Sent over SMTP
// through libcurl, which also builds the multipart body and encodes the attachments.

#include <QString>
#include <QStringList>

#include <optional>

class FileINI_Email;

class CMailTo {
public:
    enum class Sicurezza { Nessuna, StartTls, Ssl };

    QString SenderName;  // shown as the sender's name; an address here is also the envelope sender
    QString HostName;
    QString SendTo;  // one or more addresses, separated by ";" or ","
    QString Subject;
    QString AttachFileName;  // SendMail only; blank: none
    QString MessageText;
    QStringList attachments;  // SendMail2 only
    QString cc;               // SendMail only
    QString BC;               // SendMail only

    // Connection settings beside the message.
    int Porta = 0;  // 0: 25 plain or STARTTLS, 465 with SSL
    Sicurezza Protezione = Sicurezza::Nessuna;
    QString Utente;  // blank: no AUTH
    QString Password;
    QString Mittente;     // envelope sender address; blank: SenderName when it is an address
    QString FileCA;       // blank: the system's certificate authorities
    int TimeoutSecondi = 60;

    // Host, port, security, user, sender and password from the mail settings. With a user and no
    // security chosen the line is STARTTLS: a password goes in clear only on an explicit "NESSUNA".
    // False when the password cannot be used (a box has said why).
    bool ImpostaDa(const FileINI_Email& ini);

    // True when the server accepted the message.
    bool SendMail();
    bool SendMail2();

    // "" (or "NESSUNA"), "STARTTLS" or "SSL", in any case; nullopt for anything else, so a
    // mistyped setting never falls back to sending in clear.
    static std::optional<Sicurezza> SicurezzaDaTesto(const QString& testo);

private:
    bool Invia(const QStringList& allegati, const QStringList& copie, const QStringList& copieNascoste);
};
