/*
 * Keeps the mail settings in Email.ini and the mail password in a separate file next to it. Load
 * and Save move the public fields between the object and one section of the INI; SalvaPassword and
 * LeggiPassword work on the password file and touch none of those fields, so saving one does not
 * save the other. CMailTo::ImpostaDa takes the fields as they stand and reads the password itself,
 * so Load has to come first when the stored settings are wanted.
 */
#include "exchange/esportazione/FileINI_Email.h"

#include "base/Traduzione.h"
#include "base/Globals.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Load and Save must name the same section, or saved settings would not be found again.
const QString kSezione = u"GENERAL"_s;

}  // namespace

// Both paths are fixed here; a later change of gPercorsoDati does not move an existing object.
// They stay in Windows form and are converted at each file access.
FileINI_Email::FileINI_Email()
    : nomeFile_(gPercorsoDati + u"\\Email.ini"_s), cartella_(gPercorsoDati) {}

QString FileINI_Email::LeggiValoreIni(const QString& sezione, const QString& chiave) {
    if (nomeFile_.isEmpty()) {
        platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Manca Nome File Ini"_s), platform::vbOKOnly);
        return {};
    }
    return platform::ProfileIni::read(platform::Paths::toHost(nomeFile_), sezione, chiave);
}

// Overwrites the fields with what the file holds, so edits not yet saved are lost.
void FileINI_Email::Load() {
    ServerMail = LeggiValoreIni(kSezione, u"ServerMail"_s);
    indirizzo = LeggiValoreIni(kSezione, u"Indirizzo"_s);
    Porta = LeggiValoreIni(kSezione, u"Porta"_s);
    Sicurezza = LeggiValoreIni(kSezione, u"Sicurezza"_s);
    Utente = LeggiValoreIni(kSezione, u"Utente"_s);
    Mittente = LeggiValoreIni(kSezione, u"Mittente"_s);
}

void FileINI_Email::Save() {
    if (nomeFile_.isEmpty()) {
        platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Manca Nome File Ini"_s), platform::vbOKOnly);
        return;
    }
    // An empty value is written too, so that clearing a setting really clears it; every key in one
    // replacement of the file.
    QStringList rifiutate;
    platform::ProfileIni::write(platform::Paths::toHost(nomeFile_), kSezione,
                                {{u"ServerMail"_s, ServerMail},
                                 {u"Indirizzo"_s, indirizzo},
                                 {u"Porta"_s, Porta},
                                 {u"Sicurezza"_s, Sicurezza},
                                 {u"Utente"_s, Utente},
                                 {u"Mittente"_s, Mittente}},
                                &rifiutate);
    // Refused entries go to the log; the caller gets no result from Save.
    if (!rifiutate.isEmpty())
        frame::Log(u"FileINI_Email"_s, u"Save"_s, u"Scrittura rifiutata: "_s + rifiutate.join(u", "_s));
}

// Writer and reader both take the path from here, so they cannot drift apart.
QString FileINI_Email::NomeFilePassword() const {
    return cartella_ + u"\\EmailPassword.dat"_s;
}

bool FileINI_Email::SalvaPassword(const QString& password) const {
    const QString file = platform::Paths::toHost(NomeFilePassword());
    const QByteArray nome = QFile::encodeName(file);
    // Shows the box and returns false, so a failing step can end with a single return; an empty
    // reason leaves out the colon.
    const auto rifiuta = [&](const QString& perche) {
        platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Impossibile salvare la password della posta in %1"_s)
                                         .arg(NomeFilePassword()) +
                                     (perche.isEmpty() ? QString() : u": "_s + perche),
                                 platform::vbExclamation);
        return false;
    };
    // lstat looks at the link itself and not at its target. When nothing exists yet the call fails
    // and the write goes ahead.
    struct stat st {};
    // A link put in its place would carry the secret wherever it points.
    if (::lstat(nome.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return rifiuta(u"il file è un collegamento o non è un file normale"_s);
    // Written beside it with the owner's rights only and renamed over it (never through a link
    // put there meanwhile): there is no moment in which others may read it, and a failed write
    // keeps the old password.
    QString errore;
    // Owner read and write (0600) is what LeggiPassword insists on; wider rights here would make
    // it refuse the file just saved.
    if (!platform::WriteWholeFile(file, password.toUtf8(), &errore, S_IRUSR | S_IWUSR)) {
        frame::Log(u"FileINI_Email"_s, u"SalvaPassword"_s, errore);
        return rifiuta({});
    }
    return true;
}

std::optional<QString> FileINI_Email::LeggiPassword() const {
    const QString file = platform::Paths::toHost(NomeFilePassword());
    // Never through a link: what it points at is not the file the owner saved.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // Just a missing file counts as "no password"; any other failure to open falls through to the
    // refusal below.
    if (fd < 0 && errno == ENOENT) return QString();
    struct stat st {};
    // A failed fstat leaves a mode that is not a regular file, so the next test refuses it.
    if (fd >= 0 && ::fstat(fd, &st) != 0) st.st_mode = 0;
    // The checks run on the open descriptor, so the file examined is the one that gets read. Mode
    // 0600 leaves no group or other bits and passes; 0640 leaves 040 and is refused. The owner
    // must be the effective user, even if that user could read the file anyway.
    if (fd < 0 || !S_ISREG(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_uid != ::geteuid()) {
        if (fd >= 0) ::close(fd);
        platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Il file della password della posta %1 può essere letto da altri "
                                                          u"utenti: la password non viene usata. Salvare di nuovo "
                                                          u"la password."_s)
                                     .arg(NomeFilePassword()),
                                 platform::vbExclamation);
        return std::nullopt;
    }
    QFile f;
    // Once this succeeds, f owns the descriptor and closes it; when it fails, the descriptor must
    // be closed by hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Impossibile leggere la password della posta in %1"_s).arg(NomeFilePassword()),
                                 platform::vbExclamation);
        return std::nullopt;
    }
    // The whole content is the password, untrimmed: a line break added by an editor would become
    // part of it.
    return QString::fromUtf8(f.readAll());
}
