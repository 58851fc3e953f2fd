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

using Modulo_Conf::interno::FileDelDatabase;
const QString kCoda = QStringLiteral(".scrittura");

// The file a temporary of the whole-file writer was to become.
QString Destinazione(const QString& temporaneo) {
    return temporaneo.left(temporaneo.size() - 7 - kCoda.size());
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
        if (!platform::IsWholeFileTemporary(n)) continue;
        const QString archivio = Destinazione(n);
        if (viste.contains(archivio) || !nostro.match(archivio).hasMatch()) continue;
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
    QStringList nomi{QStringLiteral("*.part~")};
    for (const QString& f : FileDelDatabase(QStringLiteral("*.tmp-copy"))) nomi << f;
    for (const QString& f : FileDelDatabase(QStringLiteral("*.mdb")).mid(1)) nomi << f;
    for (const QFileInfo& fi : QDir(cartella).entryInfoList(nomi, QDir::Files | QDir::Hidden | QDir::System))
        if ((fi.isFile() || fi.isSymLink()) && QFile::remove(fi.absoluteFilePath())) rimossi << fi.fileName();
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
    for (const QFileInfo& fi : dati.entryInfoList(FileDelDatabase(QStringLiteral("rirpistino*.mdb.tmp-copy")),
                                                  QDir::Files | QDir::Hidden | QDir::System))
        if (QFile::remove(fi.absoluteFilePath())) spazzata.Rimosso(fi.absoluteFilePath());
}

}  // namespace Modulo_GestDB
