#include "archiveprint/FinestreStampeArchivi.h"

#include "archiveprint/frmStampaAreeDiVendita.h"
#include "archiveprint/StampaListini.h"
#include "archiveprint/frmListini.h"
#include "archives/frmArchivi.h"
#include "base/ModuloFinestre.h"

namespace archiveprint {

void RegistraFinestre() {
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::StampaAreeDiVendita, [](QWidget* proprietario) {
        frmStampaAreeDiVendita finestra(proprietario);
        ModuloFinestre::EseguiModale(finestra);
    });
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::ListaAgenti, [](QWidget*) { archiveprint::StampaListaAgenti(); });
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::StampaNuoviClienti,
                                 [](QWidget*) { archiveprint::StampaNuoviClienti(); });
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::ListaClienti,
                                 [](QWidget*) { archiveprint::StampaListaClientiMinima(); });
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::StampaListini, [](QWidget* proprietario) {
        frmListini finestra(proprietario);
        ModuloFinestre::EseguiModale(finestra);
    });
}

}  // namespace archiveprint
