#pragma once
// The customers present at the fair (by nation, by agent), the price-list articles no order chose
// and the stock against the fair's orders: each fills its work tables and title row in a work
// database of its run and shows its template.

#include <QString>

namespace Modulo_Cons {

// The filters of the presences panel. Dates are "yyyymmdd" or empty (no bound); `chiave` is the
// nation of the nation reports, the agent code of the agent reports (empty: all).
struct FiltriPresenze {
    bool soloNuoviClienti = false;
    bool saltoPagina = false;
    QString chiave;
    QString linea;
    QString dataDa, dataA;
};

// Each answers false, after "Nessun Ordine da Elaborare !!", when no order matches; the template
// is shown otherwise.
bool PresenzeNazioneSintetica(const FiltriPresenze& f, bool riepilogo);
bool PresenzeNazioneAnalitica(const FiltriPresenze& f);
bool PresenzeAgenteSintetica(const FiltriPresenze& f);
// `layoutArticolo` "CODICE" keeps the article code, anything else its description.
bool PresenzeAgenteAnalitica(const FiltriPresenze& f, const QString& layoutArticolo);
void StampaArticoliNonScelti(const QString& linea);

// The stock columns shown (production, sample, stock), the orders counted (production, sample),
// the availability kept (0 all, 1 not negative, 2 not positive) and "CODICE" or "DESCRIZIONE".
struct SceltaGiacenze {
    bool produzione = true, campionario = true, stock = false;
    bool ordiniProduzione = true, ordiniCampionario = true;
    int disponibilita = 0;
    QString layout = QStringLiteral("CODICE");
};
void ElaboraGiacenze(const SceltaGiacenze& s);

// The orders of a class (empty: all orders) of the consultation copy or of the active fair.
void StampaListaPerClasse(const QString& classe);

// The subtitle of the presences: "Presenze dal 15/01/2026 al 17/01/2026", "Presenze del ..." for
// a first date alone, a single blank for none.
QString SottotitoloDate(const QString& dataDa, const QString& dataA);

}  // namespace Modulo_Cons
