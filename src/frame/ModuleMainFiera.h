#pragma once
// Questions about the active fair and the companies, lines and price lists taking part in it.

#include <QString>

class QWidget;

namespace ModuleMain {

// True when the terminal database exists and every price list of the fair's entries has its
// sales areas (company, list, grouping, currency, unit) in it.
bool ControllaAreeDiVendita();

// Different companies among the active fair's entries (codes compared trimmed).
int ContaAziendeDistinte();

// Entries of the active fair; throws when no fair is active.
int ContaAziendeManifestazione();

// Fills a list or combo box with "Tutte le Linee" and the current company's lines in the fair.
void CaricaComboLinee(QWidget* lista);

}  // namespace ModuleMain
