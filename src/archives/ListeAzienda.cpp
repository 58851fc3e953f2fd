/*
 * Keeps gComboAziendaCorrente on the lookup lists of the company being worked on and copies their
 * entries into plain vectors for the customer card. After a change of company the lists are taken
 * from gComboAziende when it holds them and rebuilt otherwise; the copying step does not rebuild
 * them.
 */
#include "archives/ListeAzienda.h"

#include "archives/GlobaliArticoli.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Manifestazione.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"

#include <memory>

namespace archivi {

void RendiCorrentiListe(const QString& codiceAzienda) {
    // An unknown company leaves the current lists as they were.
    if (auto combo = gComboAziende.Item(codiceAzienda.trimmed())) gComboAziendaCorrente = combo;
}

void CostruisciListeAziendaCorrente() {
    auto combo = std::make_shared<ComboAzienda>();
    combo->Azienda = gAziendaCorrente.trimmed();
    // Every entry of the company in the fair names its collection, as the order window's lists do.
    frame::ProvaMuta([&] {
        if (auto fiera = gApplicazione->Manifestazione())
            for (const auto& voce : fiera->AziendeManifestazione())
                if (voce->codice.trimmed() == gAziendaCorrente.trimmed()) combo->AggiungiCollezione(voce->collezione);
    });
    combo->CaricaComboOrdine();
    // Clearing drops the other companies' lists too, so a later switch to one of them has to load
    // it again.
    gComboAziende.Clear();
    gComboAziende.Add(combo);
    gComboAziendaCorrente = combo;
}

void ListeDellaNuovaAzienda() {
    const QString codice = gAziendaCorrente.trimmed();
    if (gComboAziende.Contiene(codice)) {
        RendiCorrentiListe(codice);
        return;
    }
    CostruisciListeAziendaCorrente();
}

ListeAzienda ListeAziendaCorrente() {
    ListeAzienda l;
    RendiCorrentiListe(gAziendaCorrente);
    if (const auto& c = gComboAziendaCorrente; c && c->Caricato()) {
        for (int i = 0; i <= c->cmbAgente_Count(); ++i)
            l.agenti.push_back({c->cmbAgente_Agente(i), c->cmbAgente_Nominativo(i), c->cmbAgente_Linea(i)});
        for (int i = 0; i <= c->cmbPagamento_Count(); ++i)
            l.pagamenti.push_back({c->cmbPagamento_Pagamento(i), c->cmbPagamento_Descrizione(i)});
        for (int i = 0; i <= c->cmbSpedizioniere_Count(); ++i)
            l.spedizionieri.push_back({c->cmbSpedizioniere_Spedizioniere(i), c->cmbSpedizioniere_Nominativo(i)});
    }
    // One entry of empty texts stands for a list that is empty or not loaded, so the first entry
    // can be read without a test.
    if (l.agenti.empty()) l.agenti.push_back({});
    if (l.pagamenti.empty()) l.pagamenti.push_back({});
    if (l.spedizionieri.empty()) l.spedizionieri.push_back({});
    return l;
}

}  // namespace archivi
