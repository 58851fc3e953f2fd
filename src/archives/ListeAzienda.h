#pragma once
// The current company's agents, payment terms and carriers as the customer card lists them, read
// from the company's lookup lists.

#include <QString>

#include <vector>

namespace archivi {

struct VoceAgente {
    QString codice, nominativo, linea;
};
struct VoceCodice {
    QString codice, descrizione;
};
// Each list holds at least one entry (with empty texts when the company has none).
struct ListeAzienda {
    std::vector<VoceAgente> agenti;
    std::vector<VoceCodice> pagamenti, spedizionieri;
};

// Makes the current company's lookup lists the current ones (when the collection holds them) and
// answers their entries.
ListeAzienda ListeAziendaCorrente();

}  // namespace archivi

namespace archivi {

// Makes the lookup lists of this company the current ones, when the collection holds them.
void RendiCorrentiListe(const QString& codiceAzienda);

// After a change of the current company its lists become the current ones: taken from the
// collection when it holds them (the order window loads every company of the fair), otherwise
// loaded for it alone as the archives window does. The card never shows another company's.
void ListeDellaNuovaAzienda();

// The archives window works on one company: the collection of lookup lists becomes that
// company's lists alone, freshly loaded, and they are the current ones.
void CostruisciListeAziendaCorrente();

}  // namespace archivi
