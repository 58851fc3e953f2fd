#pragma once
// The mail settings: section "GENERAL" of Email.ini in the data folder (server, proposed
// recipient, port, security, user and sender address). The password never goes into the INI: it
// lives in a file of its own beside it that only its owner may read.

#include <QString>

#include <optional>

class FileINI_Email {
public:
    // The file is gPercorsoDati + "\Email.ini" as the folder stands now.
    FileINI_Email();

    QString ServerMail;
    QString indirizzo;
    QString Porta;      // blank: the usual port of the security chosen
    QString Sicurezza;  // "" (STARTTLS with a user, else none), "NESSUNA", "STARTTLS" or "SSL"
    QString Utente;     // blank: no SMTP authentication
    QString Mittente;   // the envelope sender address

    // Every setting into the file; a cleared setting is cleared in the file too.
    void Save();
    // Missing keys read as empty texts.
    void Load();

    // The password file's Windows name, beside Email.ini.
    QString NomeFilePassword() const;
    // Replaces the password file by a new one written beside it (owner-only rights) and renamed
    // over it. False (with a box) when it cannot be written or is a link or not a plain file.
    bool SalvaPassword(const QString& password) const;
    // The password, empty when there is no file. nullopt, with a box, when others than the owner
    // may read the file, it is a link or it cannot be read: a secret that leaked is not used.
    std::optional<QString> LeggiPassword() const;

    const QString& NomeFile() const { return nomeFile_; }

private:
    QString LeggiValoreIni(const QString& sezione, const QString& chiave);

    QString nomeFile_;
    QString cartella_;
};
