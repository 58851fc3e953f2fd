#include "exchange/scarico/ImpostazioniTerminale.h"

#include "base/Globals.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"

namespace scarico {

QString ImpostazioneTerminale(const QString& chiave, const QString& predefinito) {
    const QString ini = platform::Paths::toHost(gPercorsoDati + QStringLiteral("\\Orvel.ini"));
    const QString v = platform::ProfileIni::read(ini, QStringLiteral("GENERAL"), chiave, predefinito);
    return v.trimmed().isEmpty() ? predefinito : v;
}

}  // namespace scarico
