#pragma once
// The settings file's keys of the terminal transfers beyond the ones FileINI holds.

#include <QString>

namespace scarico {

// Read from the section GENERAL of the data folder's Orvel.ini; the default when missing or blank.
QString ImpostazioneTerminale(const QString& chiave, const QString& predefinito);

}  // namespace scarico
