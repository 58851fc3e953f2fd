/*
 * Registers one small function for each of three windows; nothing is opened here, as a form's Apri
 * runs only when its function is called with the parent widget.
 */
#include "backup/FinestreBackup.h"

#include "backup/frmArcManif.h"
#include "backup/frmGestDB.h"
#include "frame/frmMENU.h"
#include "setup/FinestreFiere.h"

namespace backup {

void RegistraFinestre() {
    frmMENU::RegistraFinestra(frmMENU::GestioneDatabase, [](QWidget* w) { frmGestDB::Apri(w); });
    setup::RegistraFinestraParametri(setup::FinestraParametri::ArchiviazioneManifestazione,
                                     [](QWidget* w) { frmArcManif::Apri(w); });
    setup::RegistraFinestraParametri(setup::FinestraParametri::RipristinoManifestazione,
                                     [](QWidget* w) { frmRipManif::Apri(w); });
}

}  // namespace backup
