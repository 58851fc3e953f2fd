/*
 * Hands the archives window a callback for the prints and windows it can launch, from labels to
 * price lists. RegistraFinestre is the entry point and builds no window itself: windows are
 * constructed inside the callbacks, when these run. Two templates supply the common callbacks, one
 * making a new window at every call, the other looking for a kept one among the owner's children.
 * Windows or lists that take no owner are registered with lambdas of their own.
 */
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
#include "base/Globals.h"
#include "base/ModuloFinestre.h"

#include <memory>

namespace archiveprint {

namespace {

// Dynamic property holding the trimmed company code a kept window was made for, so the window
// classes need no field for it.
const char* const kAziendaTenuta = "aziendaTenuta";

// The window is a local of the callback: it dies when the modal run returns, and the next call
// starts from fresh choices.
template <typename F>
void RegistraModale(frmArchivi::Funzione funzione) {
    frmArchivi::RegistraFunzione(funzione, [](QWidget* proprietario) {
        F finestra(proprietario);
        ModuloFinestre::EseguiModale(finestra);
    });
}

// Kept by the archives window for the next use, so a second print starts from the last one's
// choices; made again when the company has changed since, as its lists are the company's.
template <typename F>
void RegistraTenuta(frmArchivi::Funzione funzione) {
    frmArchivi::RegistraFunzione(funzione, [](QWidget* proprietario) {
        const QString azienda = gAziendaCorrente.trimmed();
        // An empty name matches a child of type F whatever it is called. Without an owner nothing
        // is searched and a window for this call alone is made below.
        F* finestra = proprietario ? proprietario->findChild<F*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (finestra && finestra->property(kAziendaTenuta).toString() != azienda) {
            // Deleting a QObject child also takes it off its owner's list, so later searches
            // cannot find the old company's window.
            delete finestra;
            finestra = nullptr;
        }
        // Owns the window in the ownerless case; with an owner it stays empty, as the parent does
        // the deleting. Declared out here so the window outlives the modal run.
        std::unique_ptr<F> propria;
        if (!finestra) {
            if (proprietario) {
                finestra = new F(proprietario);
            } else {
                propria = std::make_unique<F>(nullptr);
                finestra = propria.get();
            }
            // Needed on a new window only: a reused one has just been found to carry this same
            // code.
            finestra->setProperty(kAziendaTenuta, azienda);
        }
        ModuloFinestre::EseguiModale(*finestra);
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
    RegistraTenuta<frmStampaAreeDiVendita>(frmArchivi::Funzione::StampaAreeDiVendita);
    // The card window has no owner, as when the order window opens it.
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::SchedaCliente, [](QWidget*) {
        frmStampa scheda;
        scheda.Mostra();
    });
    // Shown without an owner.
    frmArchivi::RegistraImportazione(3, [](QWidget*) {
        frmControlli finestra;
        ModuloFinestre::EseguiModale(finestra);
    });
    RegistraEtichette();
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::ListaAgenti,
                                 [](QWidget*) { archiveprint::StampaListaAgenti(); });
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::StampaNuoviClienti,
                                 [](QWidget*) { archiveprint::StampaNuoviClienti(); });
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::ListaClienti,
                                 [](QWidget*) { archiveprint::StampaListaClientiMinima(); });
    RegistraTenuta<frmListini>(frmArchivi::Funzione::StampaListini);
}

}  // namespace archiveprint
