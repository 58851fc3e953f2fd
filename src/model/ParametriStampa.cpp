/*
 * Carries the print parameters between their object and their database row, keyed by company, fair
 * and line. One table pairs column names with members, and both Update and LeggiRiga walk it, so
 * reading and writing cover the same columns. A second table gives the sixteen address members a
 * number, for callers that go through the letterhead line by line.
 */
#include "model/ParametriStampa.h"

#include "model/DbConfigurazione.h"

#include <stdexcept>
#include <variant>

namespace {

using P = ParametriStampa;
using Membro = std::variant<QString P::*, bool P::*, double P::*>;
// Name and member are paired explicitly because they do not always agree: column "2DesArticolo"
// cannot be a C++ name, since it begins with a digit, and "Totale" is held in TotaleOrdine.
struct Colonna {
    const char* nome;
    Membro membro;
};

// Position n - 1 holds address line n, so the order here is what Indirizzo(n) relies on. The
// addresses are separate members, not an array, and the first is spelt with a small initial; this
// table hides both from callers.
QString P::*const kIndirizzi[16] = {&P::indirizzo1,  &P::Indirizzo2,  &P::Indirizzo3,  &P::Indirizzo4,
                                    &P::Indirizzo5,  &P::Indirizzo6,  &P::Indirizzo7,  &P::Indirizzo8,
                                    &P::Indirizzo9,  &P::Indirizzo10, &P::Indirizzo11, &P::Indirizzo12,
                                    &P::Indirizzo13, &P::Indirizzo14, &P::Indirizzo15, &P::Indirizzo16};

// The columns after the key, in the order they are written.
const Colonna kColonne[] = {
    {"Intestazione", &P::Intestazione},
    {"Indirizzo1", &P::indirizzo1},
    {"Indirizzo2", &P::Indirizzo2},
    {"Indirizzo3", &P::Indirizzo3},
    {"Indirizzo4", &P::Indirizzo4},
    {"Indirizzo5", &P::Indirizzo5},
    {"Indirizzo6", &P::Indirizzo6},
    {"Indirizzo7", &P::Indirizzo7},
    {"Indirizzo8", &P::Indirizzo8},
    {"Indirizzo9", &P::Indirizzo9},
    {"Indirizzo10", &P::Indirizzo10},
    {"Indirizzo11", &P::Indirizzo11},
    {"Indirizzo12", &P::Indirizzo12},
    {"Indirizzo13", &P::Indirizzo13},
    {"Indirizzo14", &P::Indirizzo14},
    {"Indirizzo15", &P::Indirizzo15},
    {"Indirizzo16", &P::Indirizzo16},
    {"Stagione", &P::Stagione},
    {"PieDiPaginaIta", &P::PieDiPaginaIta},
    {"PieDiPaginaIng", &P::PieDiPaginaIng},
    {"PieDiPaginaTed", &P::PieDiPaginaTed},
    {"PieDiPaginaFra", &P::PieDiPaginaFra},
    {"PieDiPaginaSpa", &P::PieDiPaginaSpa},
    {"PieDiPaginaItaBis1", &P::PieDiPaginaItaBis1},
    {"PieDiPaginaIngBis1", &P::PieDiPaginaIngBis1},
    {"PieDiPaginaTedBis1", &P::PieDiPaginaTedBis1},
    {"PieDiPaginaFraBis1", &P::PieDiPaginaFraBis1},
    {"PieDiPaginaSpaBis1", &P::PieDiPaginaSpaBis1},
    {"PieDiPaginaItaBis2", &P::PieDiPaginaItaBis2},
    {"PieDiPaginaIngBis2", &P::PieDiPaginaIngBis2},
    {"PieDiPaginaTedBis2", &P::PieDiPaginaTedBis2},
    {"PieDiPaginaFraBis2", &P::PieDiPaginaFraBis2},
    {"PieDiPaginaSpaBis2", &P::PieDiPaginaSpaBis2},
    {"ConsegnaIta1", &P::ConsegnaIta1},
    {"ConsegnaIta2", &P::ConsegnaIta2},
    {"ConsegnaIng1", &P::ConsegnaIng1},
    {"ConsegnaIng2", &P::ConsegnaIng2},
    {"ConsegnaTed1", &P::ConsegnaTed1},
    {"ConsegnaTed2", &P::ConsegnaTed2},
    {"ConsegnaFra1", &P::ConsegnaFra1},
    {"ConsegnaFra2", &P::ConsegnaFra2},
    {"ConsegnaSpa1", &P::ConsegnaSpa1},
    {"ConsegnaSpa2", &P::ConsegnaSpa2},
    {"Pagamento", &P::pagamento},
    {"Resa", &P::resa},
    {"Spedizioniere", &P::Spedizioniere},
    {"PagamentoCamp", &P::PagamentoCamp},
    {"SpedizioniereCamp", &P::SpedizioniereCamp},
    {"Agente", &P::agente},
    {"2DesArticolo", &P::DesArticolo},
    {"Totale", &P::TotaleOrdine},
    {"ReportStampa", &P::ReportStampa},
    {"TOP", &P::Top},
    {"BOTTOM", &P::BOTTOM},
};

}  // namespace

// Gives the member itself, not a copy, so assigning to the result changes the record; the
// reference lasts as long as the object. Indirizzo(3) reads kIndirizzi[2], which is Indirizzo3,
// while 0 or 17 throws before the table is touched.
QString& ParametriStampa::Indirizzo(int n) {
    if (n < 1 || n > 16) throw std::out_of_range("Indirizzo: line 1 to 16");
    return this->*kIndirizzi[n - 1];
}

void ParametriStampa::Update() {
    dao::Database& db = DbConfigurazione::ApriCondiviso();
    dao::Recordset rs =
        DbConfigurazione::Tabella(db, QStringLiteral("ParametriPerAzienda/ManifestazioneLinea"));
    // The three key values identify the row, in the order company, fair, line. They are written
    // again as columns below because kColonne does not contain them.
    DbConfigurazione::AggiungiOModifica(rs, {CodiceAzienda, Manifestazione, linea});
    rs.setValue(QStringLiteral("Azienda"), CodiceAzienda);
    rs.setValue(QStringLiteral("Manifestazione"), Manifestazione);
    rs.setValue(QStringLiteral("Linea"), linea);
    // The three member types, text, flag and double, go to setValue unconverted. A type added to
    // Membro must therefore be one that both setValue and DbConfigurazione::Leggi accept, or this
    // file no longer compiles.
    for (const Colonna& c : kColonne)
        std::visit([&](auto membro) { rs.setValue(QString::fromLatin1(c.nome), this->*membro); }, c.membro);
    rs.update();
}

// The key fields keep what the caller put in them, even when the row belongs to another line. That
// allows the values of one line to be loaded into a record that stands for a different one.
void ParametriStampa::LeggiRiga(const dao::Recordset& rs) {
    for (const Colonna& c : kColonne)
        std::visit(
            [&](auto membro) { DbConfigurazione::Leggi(rs, QString::fromLatin1(c.nome), this->*membro); },
            c.membro);
}
