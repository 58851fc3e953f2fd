#pragma once
// What the fairs window reaches outside itself: the fair archive windows of the backup floor above
// (registered by it; their buttons stay disabled while none is) and the end of
// the program when an activation is given up halfway. Its dialogs are shown through
// ModuloFinestre::EseguiModale.

#include <QString>

#include <functional>

class QWidget;

namespace setup {

enum class FinestraParametri {
    ArchiviazioneManifestazione,  // zip archive of a closed fair
    RipristinoManifestazione,     // restore of a zipped fair
};

// Shows the window modally with the given owner and returns when it is closed.
using AperturaFinestra = std::function<void(QWidget* proprietario)>;

// An empty function removes the registration.
void RegistraFinestraParametri(FinestraParametri finestra, AperturaFinestra apertura);
bool FinestraParametriRegistrata(FinestraParametri finestra);
// Does nothing when none is registered; a failure of the window is logged, not raised.
void ApriFinestraParametri(FinestraParametri finestra, QWidget* proprietario);

// Ends the program at once: every event loop is left and none runs again. Tests put a recorder
// in its place.
void ImpostaFineProgramma(std::function<void()> fine);
void FineProgramma();

}  // namespace setup
