#include "backup/ModuleZip.h"

#include "backup/DYNAZIPFORM1.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"

namespace ModuleZip {

QString ZipFileName;
QString ZipItemList;
QString ZipAction;
QStringList ZipVoci;
qint64 ZipTotaleMassimo = 0;

backup::OpzioniZip Opzioni() {
    backup::OpzioniZip o;
    const QString ini = PercorsoImpostazioni();
    bool ok = false;
    const int livello = platform::ProfileIni::read(ini, QStringLiteral("GENERAL"), QStringLiteral("ZipLivello")).trimmed().toInt(&ok);
    if (ok && livello >= 1 && livello <= 9) o.livello = livello;
    const qint64 massima =
        platform::ProfileIni::read(ini, QStringLiteral("GENERAL"), QStringLiteral("ZipDimensioneMassima")).trimmed().toLongLong(&ok);
    if (ok && massima > 0) o.dimensioneMassima = massima;
    o.voci = ZipVoci;
    o.totaleMassimo = ZipTotaleMassimo;
    return o;
}

int Esegui(QWidget* proprietario) {
    DYNAZIPFORM1 finestra(proprietario);
    ModuloFinestre::EseguiModale(finestra);
    return finestra.Response;
}

void Azzera() {
    ZipFileName.clear();
    ZipItemList.clear();
    ZipAction.clear();
    ZipVoci.clear();
    ZipTotaleMassimo = 0;
}

}  // namespace ModuleZip
