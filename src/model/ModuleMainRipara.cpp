/*
 * Collects the paths of the databases under gPercorsoDati, closes the program's own shared handle,
 * then tries each file in turn. A path with no file behind it is passed over silently, while a
 * file in use or one whose repair raises an error adds a line to the answer. Neither stops the
 * loop.
 */
#include "model/ModuleMainRipara.h"

#include "base/Globals.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"

#include <QDir>
#include <QFileInfo>

namespace ModuleMain {

QStringList RiparaDatabase() {
    QStringList percorsi{gPercorsoDati + QStringLiteral("\\configurazione.mdb"),
                         gPercorsoDati + QStringLiteral("\\terminal.mdb")};
    const QDir dati(platform::Paths::toHost(gPercorsoDati));
    // The filter lets plain files through as well as folders, so the dot test drops a name such as
    // Azienda1.zip, while Azienda1 gives Azienda1\kalmir.mdb. A folder without that database falls
    // out at the existence test below.
    for (const QFileInfo& voce :
         dati.entryInfoList({QStringLiteral("Azienda*")}, QDir::AllEntries | QDir::NoDotAndDotDot,
                            QDir::Name | QDir::IgnoreCase))
        if (!voce.fileName().contains(QLatin1Char('.')))
            percorsi << gPercorsoDati + QLatin1Char('\\') + voce.fileName() + QStringLiteral("\\kalmir.mdb");
    // Our own shared handle must not count as another program holding a file.
    gDbCondiviso.close();
    QStringList saltati;
    for (const QString& percorso : percorsi) {
        const QString host = platform::Paths::toHost(percorso);
        if (!QFileInfo::exists(host)) continue;
        if (dao::Database::isInUse(host)) {
            saltati << QStringLiteral("Database in uso, non riparato: ") + percorso;
            continue;
        }
        try {
            dao::Database::repair(host);
        } catch (const dao::Error& e) {
            saltati << QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description());
        }
    }
    return saltati;
}

}  // namespace ModuleMain
