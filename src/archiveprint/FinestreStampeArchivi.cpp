#include "archiveprint/FinestreStampeArchivi.h"

#include "archiveprint/frmControlli.h"
#include "archiveprint/frmStampaAreeDiVendita.h"
#include "archives/frmArchivi.h"
#include "base/ModuloFinestre.h"

namespace archiveprint {

void RegistraFinestre() {
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::StampaAreeDiVendita, [](QWidget* proprietario) {
        frmStampaAreeDiVendita finestra(proprietario);
        ModuloFinestre::EseguiModale(finestra);
    });
    frmArchivi::RegistraImportazione(3, [](QWidget* proprietario) {
        frmControlli finestra(proprietario);
        ModuloFinestre::EseguiModale(finestra);
    });
}

}  // namespace archiveprint
