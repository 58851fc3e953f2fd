/*
 * Keeps the mail settings in an ini file and the mail password in a separate file of the same data
 * folder. Load and Save move six values between public fields and the ini section, one key at a
 * time, through the two ini methods. Save writes whatever the fields hold at that moment, so Load
 * has to come first if stored values are to survive. The password goes its own way: it is written
 * with rights for its owner alone, and read back only if the file still has them.
 */
#include "exchange/FileINI_Email.h"

#include "base/Globals.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kSezione = u"GENERAL"_s;

}  // namespace

FileINI_Email::FileINI_Email()
    : nomeFile_(gPercorsoDati + u"\\Email.ini"_s), cartella_(gPercorsoDati) {}

QString FileINI_Email::LeggiValoreIni(const QString& sezione, const QString& chiave) {
    if (nomeFile_.isEmpty()) {
        platform::Ui::messageBox(u"Manca Nome File Ini"_s, platform::vbOKOnly);
        return {};
    }
    return platform::ProfileIni::read(platform::Paths::toHost(nomeFile_), sezione, chiave);
}

void FileINI_Email::ScriviValoreIni(const QString& sezione, const QString& chiave, const QString& valore) {
    if (nomeFile_.isEmpty()) {
        platform::Ui::messageBox(u"Manca Nome File Ini"_s, platform::vbOKOnly);
        return;
    }
    // Without a key there is no entry to write, so the call ends with no message.
    if (chiave.isEmpty()) return;
    // An empty value is written too, so that clearing a setting really clears it.
    if (!platform::ProfileIni::write(platform::Paths::toHost(nomeFile_), sezione, chiave, valore))
        frame::Log(u"FileINI_Email"_s, u"ScriviValoreIni"_s, u"Scrittura rifiutata: "_s + chiave);
}

void FileINI_Email::Load() {
    ServerMail = LeggiValoreIni(kSezione, u"ServerMail"_s);
    indirizzo = LeggiValoreIni(kSezione, u"Indirizzo"_s);
    Porta = LeggiValoreIni(kSezione, u"Porta"_s);
    Sicurezza = LeggiValoreIni(kSezione, u"Sicurezza"_s);
    Utente = LeggiValoreIni(kSezione, u"Utente"_s);
    Mittente = LeggiValoreIni(kSezione, u"Mittente"_s);
}

void FileINI_Email::Save() {
    ScriviValoreIni(kSezione, u"ServerMail"_s, ServerMail);
    ScriviValoreIni(kSezione, u"Indirizzo"_s, indirizzo);
    ScriviValoreIni(kSezione, u"Porta"_s, Porta);
    ScriviValoreIni(kSezione, u"Sicurezza"_s, Sicurezza);
    ScriviValoreIni(kSezione, u"Utente"_s, Utente);
    ScriviValoreIni(kSezione, u"Mittente"_s, Mittente);
}

QString FileINI_Email::NomeFilePassword() const {
    return cartella_ + u"\\EmailPassword.dat"_s;
}

// Success means that the rights, every byte and the close all went through. Any failure is shown
// to the user once, at the end, and returned as false.
bool FileINI_Email::SalvaPassword(const QString& password) const {
    const QString file = platform::Paths::toHost(NomeFilePassword());
    const QByteArray testo = password.toUtf8();
    // Created with the owner's rights only, so there is no moment in which others may read it.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        // The mode given to open counts only when the file is created; a file already there keeps
        // its old rights, so they are narrowed here before the first byte is written.
        ok = ::fchmod(fd, 0600) == 0;
        qsizetype scritti = 0;
        // One write may take fewer bytes than asked, so the loop goes on from the last byte
        // accepted. An empty password skips it and leaves an empty file.
        while (ok && scritti < testo.size()) {
            const ssize_t n = ::write(fd, testo.constData() + scritti, size_t(testo.size() - scritti));
            if (n <= 0) ok = false;
            else scritti += n;
        }
        if (::close(fd) != 0) ok = false;
    }
    if (!ok) {
        platform::Ui::messageBox(u"Impossibile salvare la password della posta in "_s + NomeFilePassword(),
                                 platform::vbExclamation);
    }
    return ok;
}

// Three outcomes: an empty string when the file can't be found, nullopt when it is refused or
// can't be opened, otherwise its text. Callers must not take nullopt for a missing password, since
// the user has already been warned.
std::optional<QString> FileINI_Email::LeggiPassword() const {
    const QString file = platform::Paths::toHost(NomeFilePassword());
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return QString();
    // One right for group or others is enough to refuse: mode 0640 leaves 0040 under the mask,
    // while 0600 leaves 0. The owner must also be the user the process runs as.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_uid != ::geteuid()) {
        platform::Ui::messageBox(u"Il file della password della posta "_s + NomeFilePassword() +
                                     u" può essere letto da altri utenti: la password non viene usata. "
                                     u"Salvare di nuovo la password."_s,
                                 platform::vbExclamation);
        return std::nullopt;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        platform::Ui::messageBox(u"Impossibile leggere la password della posta in "_s + NomeFilePassword(),
                                 platform::vbExclamation);
        return std::nullopt;
    }
    return QString::fromUtf8(f.readAll());
}
