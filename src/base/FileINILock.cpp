/*
 * Keeps a lock flag in a small profile file as the text "1" or "0". The path is built once, from
 * the data folder as it stands at construction, and a later change of that folder doesn't move it.
 * Both setters and the status query go through one writer and one reader, which turn the Windows
 * name into a host path at each call.
 */
#include "base/FileINILock.h"

#include "base/Traduzione.h"
#include "base/Globals.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"

using namespace Qt::StringLiterals;

FileINILock::FileINILock() : nomeFile_(gPercorsoDati + u"\\Orvellck.ini"_s) {}

bool FileINILock::ScriviValoreIni(const QString& sezione, const QString& chiave, const QString& valore) {
    if (nomeFile_.isEmpty()) {
        platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Manca Nome File Ini"_s), platform::vbOKOnly);
        return false;
    }
    // An empty key or value counts as done and leaves the file untouched.
    if (chiave.isEmpty() || valore.isEmpty()) return true;
    const QString file = platform::Paths::toHost(nomeFile_);
    if (platform::ProfileIni::write(file, sezione, chiave, valore)) return true;
    frame::Log(u"FileINILock"_s, u"ScriviValoreIni"_s,
               u"ERRORE scrittura rifiutata su %1: %2=%3"_s.arg(file, chiave, valore));
    return false;
}

QString FileINILock::LeggiValoreIni(const QString& sezione, const QString& chiave) {
    if (nomeFile_.isEmpty()) {
        platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Manca Nome File Ini"_s), platform::vbOKOnly);
        return {};
    }
    return platform::ProfileIni::read(platform::Paths::toHost(nomeFile_), sezione, chiave);
}

QString FileINILock::Status() {
    const QString v = LeggiValoreIni(u"LOCK"_s, u"Lock"_s);
    // Trimming serves only the blank test; other text goes back as read.
    return v.trimmed().isEmpty() ? u"0"_s : v;
}

void FileINILock::UnLock_ORVEL() {
    ScriviValoreIni(u"LOCK"_s, u"Lock"_s, u"0"_s);
}

void FileINILock::Lock_ORVEL() {
    ScriviValoreIni(u"LOCK"_s, u"Lock"_s, u"1"_s);
}
