#include "archiveprint/FinestreStampeArchivi.h"

#include "archiveprint/frmStampaAreeDiVendita.h"
#include "archives/frmArchivi.h"
#include "base/ModuloFinestre.h"

namespace archiveprint {

void RegistraFinestre() {
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::StampaAreeDiVendita, [](QWidget* proprietario) {
        frmStampaAreeDiVendita finestra(proprietario);
        ModuloFinestre::EseguiModale(finestra);
    });
}

}  // namespace archiveprint
