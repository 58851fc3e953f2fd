#pragma once
// Text values of the registry (the stand-in of platform::Registry).

#include "platform/Registry.h"

#include <QString>

#include <optional>

namespace Registry {

using Radice = platform::Registry::Root;
constexpr Radice HKEY_CURRENT_USER = platform::Registry::CurrentUser;
constexpr Radice HKEY_LOCAL_MACHINE = platform::Registry::LocalMachine;
constexpr Radice HKEY_USERS = platform::Registry::Users;

// The text of the value, nullopt (Empty) when the key or the value is missing.
std::optional<QString> LeggiRegistro(Radice radice, const QString& sottoChiave, const QString& nomeValore);

// Creates the key when missing and writes the value. A refused write leaves the value as it was
// and is noted in the log.
void ScriviRegistro(Radice radice, const QString& sottoChiave, const QString& nomeValore,
                    const QString& valore);

}  // namespace Registry
