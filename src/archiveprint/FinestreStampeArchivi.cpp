#include "archiveprint/FinestreStampeArchivi.h"

#include "archiveprint/StampaListini.h"
#include "archiveprint/frmControlli.h"
#include "archiveprint/frmEtiArticoli.h"
#include "archiveprint/frmEtiArticoliSerie.h"
#include "archiveprint/frmEtiClienti.h"
#include "archiveprint/frmEtiColori.h"
#include "archiveprint/frmListini.h"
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
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::ListaAgenti,
                                 [](QWidget*) { archiveprint::StampaListaAgenti(); });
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
