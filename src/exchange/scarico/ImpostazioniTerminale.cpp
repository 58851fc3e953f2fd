/*
 * Looks up one terminal setting by its key; a value of nothing but blanks gives way to the
 * default, others are passed on untrimmed.
 */
#include "exchange/scarico/ImpostazioniTerminale.h"

#include "base/FileINI.h"
#include "base/Globals.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"

namespace scarico {

QString ImpostazioneTerminale(const QString& chiave, const QString& predefinito) {
    const QString ini = PercorsoImpostazioni();
    const QString v = platform::ProfileIni::read(ini, QStringLiteral("GENERAL"), chiave, predefinito);
    return v.trimmed().isEmpty() ? predefinito : v;
}

}  // namespace scarico
