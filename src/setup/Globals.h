#pragma once
// Globals of the system settings and fairs windows: the fair chosen in the fairs window. The
// company chosen there is gAziendaSelezionata / gRagioneSocialeSelezionata of frame/Globals.h.

#include <QtGlobal>

#include <memory>

class Manifestazione;

extern std::shared_ptr<Manifestazione> ManifestazioneSelezionata;
extern qint32 CodiceManifestazioneSelezionata;

namespace setup {
void ResetGlobals();
}  // namespace setup
