/*
 * Sweeps folders for abandoned temporaries, going down a limited number of levels, and gathers
 * what was removed in one list. Removals found here and those reported by callers both pass
 * through Rimosso, which logs and records them.
 */
#include "base/Spazzata.h"

#include "base/Globals.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace frame {

void Spazzata::Cartella(const QString& cartella, int livelli) {
    const QFileInfo fi(cartella);
    if (cartella.isEmpty() || !fi.isDir() || fi.isSymLink()) return;
    // The canonical path makes two spellings of one folder count as one.
    const QString vera = fi.canonicalFilePath();
    if (viste_.contains(vera)) return;
    viste_ << vera;
    for (const QString& n : platform::RemoveAbandonedTemporaries(vera)) Rimosso(QDir(vera).filePath(n));
    // With livelli 1 the folder and its direct subfolders are swept, nothing deeper.
    if (livelli > 0)
        for (const QString& n :
             QDir(vera).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden))
            Cartella(QDir(vera).filePath(n), livelli - 1);
}

void Spazzata::Rimosso(const QString& percorso) {
    Log(QStringLiteral("Avvio"), QStringLiteral("RimuoviAvanzi"),
        QStringLiteral("Rimosso il file lasciato da una scrittura interrotta: ") + percorso);
    rimossi_ << percorso;
}

}  // namespace frame
