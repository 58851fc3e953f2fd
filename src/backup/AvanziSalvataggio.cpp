#include "backup/AvanziSalvataggio.h"

#include "backup/Modulo_ArcManif.h"
#include "backup/Modulo_GestDB.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/Spazzata.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"
#include "setup/Modulo_ConfInterno.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Modulo_GestDB {

namespace {

// The databases a backup, a restore and a fair archive copy into their work folders, the copy
// being made of each ("*.tmp-copy") and the engine's files beside either; any other name is not
// theirs.
const QRegularExpression& NomeDiLavoro() {
    static const QRegularExpression re(
        QStringLiteral("^(conf|term|[0-9]{2}|azienda[0-9]{2}|terminal[0-9]{2})\\.mdb(\\.tmp-copy)?(-journal|-wal|-shm)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
// The restore's safety copy being made ("rirpistino01.mdb.tmp-copy") and the engine's files beside it.
const QRegularExpression& CopiaDiSicurezzaInCorso() {
    static const QRegularExpression re(
        QStringLiteral("^rirpistino(conf|term|[0-9]{2})\\.mdb\\.tmp-copy(-journal|-wal|-shm)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

}  // namespace

QStringList RimuoviArchiviParziali(const QString& etichetta) {
    const auto [cartella, prefisso] = CartellaEPrefisso(etichetta);
    const QRegularExpression nostro(
        QStringLiteral("^%1([0-9]{8}|manif[0-9]+)\\.zip$").arg(QRegularExpression::escape(prefisso)),
        QRegularExpression::CaseInsensitiveOption);
    QStringList rimossi;
    QStringList viste;
    for (const QString& n : QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString archivio = platform::WholeFileTemporaryTarget(n);
        if (archivio.isEmpty() || viste.contains(archivio) || !nostro.match(archivio).hasMatch()) continue;
        viste << archivio;
        for (const QString& r : platform::RemoveAbandonedTemporaries(cartella, archivio))
            rimossi << QDir(cartella).filePath(r);
    }
    return rimossi;
}

QStringList RimuoviCopieParziali(const QString& cartella) {
    if (!QFileInfo(cartella).isDir()) return {};
    const platform::FolderLock presa(cartella);
    if (!presa.held()) return {};
    QStringList rimossi = platform::RemoveAbandonedTemporaries(cartella);
    for (const QFileInfo& fi : QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const auto m = NomeDiLavoro().match(fi.fileName());
        // The whole copies stay for the next run to empty.
        if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) continue;
        if ((fi.isFile() || fi.isSymLink()) && QFile::remove(fi.absoluteFilePath())) rimossi << fi.fileName();
    }
    return rimossi;
}

void RimuoviAvanzi(const FileINI& impostazioni, frame::Spazzata& spazzata) {
    for (const QString& etichetta :
         {impostazioni.AppPathSalvaRipristinaDB, impostazioni.AppPathArchiviazioneManif})
        if (!etichetta.isEmpty())
            for (const QString& p : RimuoviArchiviParziali(etichetta)) spazzata.Rimosso(p);
    const QString salva = platform::Paths::toHost(CartellaLavoro());
    for (const QString& lavoro : {salva, platform::Paths::toHost(Modulo_ArcManif::CartellaLavoro())})
        for (const QString& n : RimuoviCopieParziali(lavoro)) spazzata.Rimosso(QDir(lavoro).filePath(n));
    // The safety copies are made while the restore holds its work folder.
    const platform::FolderLock restore(salva);
    if (QFileInfo(salva).isDir() && !restore.held()) return;
    const QDir dati(platform::Paths::toHost(QString::fromLatin1(frame::kPercorsoDatiPredefinito)));
    for (const QFileInfo& fi : dati.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (CopiaDiSicurezzaInCorso().match(fi.fileName()).hasMatch() && QFile::remove(fi.absoluteFilePath()))
            spazzata.Rimosso(fi.absoluteFilePath());
}

}  // namespace Modulo_GestDB
