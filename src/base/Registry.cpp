/*
 * Reads and writes text values by joining root and subkey into one path with keyPath and handing
 * it to platform::Registry. A missing value reaches the caller as nullopt, whereas a refused write
 * reaches only the log.
 */
#include "base/Registry.h"

#include "base/Globals.h"

using namespace Qt::StringLiterals;

namespace Registry {

std::optional<QString> LeggiRegistro(Radice radice, const QString& sottoChiave, const QString& nomeValore) {
    return platform::Registry::read(platform::Registry::keyPath(radice, sottoChiave), nomeValore);
}

void ScriviRegistro(Radice radice, const QString& sottoChiave, const QString& nomeValore,
                    const QString& valore) {
    const QString chiave = platform::Registry::keyPath(radice, sottoChiave);
    if (!platform::Registry::setValue(chiave, nomeValore, valore))
        frame::Log(u"Registry"_s, u"ScriviRegistro"_s,
                   u"ERRORE scrittura rifiutata: %1\\%2 = %3"_s.arg(chiave, nomeValore, valore));
}

}  // namespace Registry
