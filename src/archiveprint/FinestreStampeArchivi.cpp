#include "archiveprint/FinestreStampeArchivi.h"

#include "archiveprint/frmControlli.h"
#include "archiveprint/frmStampa.h"
#include "archiveprint/frmStampaAreeDiVendita.h"
#include "archives/frmArchivi.h"
#include "base/ModuloFinestre.h"

namespace archiveprint {

void RegistraFinestre() {
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::StampaAreeDiVendita, [](QWidget* proprietario) {
        frmStampaAreeDiVendita finestra(proprietario);
        ModuloFinestre::EseguiModale(finestra);
    });
    // The card window has no owner, as when the order window opens it.
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::SchedaCliente, [](QWidget*) {
        frmStampa scheda;
        scheda.Mostra();
    });
    frmArchivi::RegistraImportazione(3, [](QWidget* proprietario) {
        frmControlli finestra(proprietario);
        ModuloFinestre::EseguiModale(finestra);
    });
}

}  // namespace archiveprint
