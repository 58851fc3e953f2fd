#include "archiveprint/FinestreStampeArchivi.h"

#include "archiveprint/frmControlli.h"
#include "archiveprint/frmEtiArticoli.h"
#include "archiveprint/frmEtiArticoliSerie.h"
#include "archiveprint/frmEtiClienti.h"
#include "archiveprint/frmEtiColori.h"
#include "archiveprint/frmStampa.h"
#include "archiveprint/frmStampaAreeDiVendita.h"
#include "archives/frmArchivi.h"
#include "base/ModuloFinestre.h"

namespace archiveprint {

namespace {

template <typename F>
void RegistraModale(frmArchivi::Funzione funzione) {
    frmArchivi::RegistraFunzione(funzione, [](QWidget* proprietario) {
        F finestra(proprietario);
        ModuloFinestre::EseguiModale(finestra);
    });
}

void RegistraEtichette() {
    RegistraModale<frmEtiArticoli>(frmArchivi::Funzione::EtichetteArticoli);
    RegistraModale<frmEtiArticoliSerie>(frmArchivi::Funzione::EtichetteArticoloSerie);
    RegistraModale<frmEtiColori>(frmArchivi::Funzione::EtichetteColore);
    RegistraModale<frmEtiClienti>(frmArchivi::Funzione::EtichetteClienti);
}

}  // namespace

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
    RegistraEtichette();
}

}  // namespace archiveprint
