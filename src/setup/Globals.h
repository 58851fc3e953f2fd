#pragma once
// Globals of the system settings and fairs windows: the fair chosen in the fairs window. The
// company chosen there is gAziendaSelezionata / gRagioneSocialeSelezionata of frame/Globals.h.

#include <QString>
#include <QtGlobal>

#include <memory>

class Manifestazione;

extern std::shared_ptr<Manifestazione> ManifestazioneSelezionata;
extern qint32 CodiceManifestazioneSelezionata;

// Working copies of the mobile edition that only the system configuration window and the
// mobile-edition dialog use: the mobile company (two digits, a blank when not set) and whether
// orders from the app are stored without printing.
extern QString gAziendaMobile;
extern bool gIOSRegistraNoStampa;

namespace setup {
void ResetGlobals();
}  // namespace setup
