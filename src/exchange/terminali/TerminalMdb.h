#pragma once
// The terminal database rebuilt from every company of the active fair, and the price-list check
// the archives window runs before a loading. The names stand beside those of src/archives in the
// one ModuloArchivi namespace.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace dao {
class Database;
}

namespace ModuloArchivi {

// One company of the active fair with its collections, in the order of first appearance.
struct AziendaTerminale {
    QString codice;         // trimmed
    QStringList collezioni;  // trimmed, each once
};
std::vector<AziendaTerminale> AziendeTerminale();

// The company name as the terminals show it: what follows MANIFATTURA, then LANIFICIO, then
// FILATURA (each looked for in the upper-cased name), trimmed; not yet cut to a width.
QString NomeRidotto(const QString& ragioneSociale);

// The TIR/FC quantity text of the settings: the number with the decimal comma, commas removed,
// zeros appended up to 3 characters (1,5 gives 150).
QString QuantitaTirFC(const QString& impostazione);

// Rebuilds the eight terminal tables of terminal.mdb in one transaction. A company database that
// cannot be opened, a value that does not fit its column or any failing statement stops it with a
// message naming the company; the terminal database is then left as it was. Rows refused by a key
// are counted and logged. gParametriGenerali is the same before and after. True when rebuilt.
bool PreparaTerminalMdb();
// Tests: runs on the terminal database right after the rebuild's commit, before the company
// databases are let go.
void ImpostaDopoRicostruzionePerTest(std::function<void(dao::Database&)> azione);

// True when a company of the active fair prices one article with the same grouping, currency,
// unit, colour type and cost code in two of its collections of the fair. A company database that
// cannot be read is logged and passed over.
bool ControlloListiniTerminalino();

}  // namespace ModuloArchivi
