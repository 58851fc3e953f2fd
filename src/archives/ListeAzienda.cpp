#include "archives/ListeAzienda.h"

#include "base/Globals.h"

// The company lookup lists belong to order entry; until that folder brings them, the card lists
// one empty entry of each kind, as for a company without agents, terms or carriers.
#if __has_include("orders/ComboAzienda.h")
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#define ORVEL_COMBO_AZIENDA 1
#endif

namespace archivi {

void RendiCorrentiListe(const QString& codiceAzienda) {
#ifdef ORVEL_COMBO_AZIENDA
    if (auto combo = gComboAziende.Item(codiceAzienda.trimmed())) gComboAziendaCorrente = combo;
#else
    (void)codiceAzienda;
#endif
}

ListeAzienda ListeAziendaCorrente() {
    ListeAzienda l;
#ifdef ORVEL_COMBO_AZIENDA
    RendiCorrentiListe(gAziendaCorrente);
    if (const auto& c = gComboAziendaCorrente; c && c->Caricato()) {
        for (int i = 0; i <= c->cmbAgente_Count(); ++i)
            l.agenti.push_back({c->cmbAgente_Agente(i), c->cmbAgente_Nominativo(i), c->cmbAgente_Linea(i)});
        for (int i = 0; i <= c->cmbPagamento_Count(); ++i)
            l.pagamenti.push_back({c->cmbPagamento_Pagamento(i), c->cmbPagamento_Descrizione(i)});
        for (int i = 0; i <= c->cmbSpedizioniere_Count(); ++i)
            l.spedizionieri.push_back({c->cmbSpedizioniere_Spedizioniere(i), c->cmbSpedizioniere_Nominativo(i)});
    }
#endif
    if (l.agenti.empty()) l.agenti.push_back({});
    if (l.pagamenti.empty()) l.pagamenti.push_back({});
    if (l.spedizionieri.empty()) l.spedizionieri.push_back({});
    return l;
}

}  // namespace archivi
