#pragma once
// Texts in the user's language, keyed by their Italian wording.

#include <QString>

class QWidget;

namespace ModuleMain {

void CaricaDizionario();
// Qt's translation of its own dialogs for the user's language, from the system's Qt
// translations (qt6-translations-l10n); false when none is installed for it.
bool CaricaTraduzioniQt();
QString Traduci(const QString& testo);
// A message's wording in the user's language as the table has it, not padded (a text without a
// row is itself). A message with a variable part is a pattern with %1, %2, ... filled afterwards,
// so the variable part never keeps the text from finding its row.
QString TraduciTesto(const QString& testo);
void TraduciForm(QWidget* finestra);
// The Italian text in language lingua (1 to 6), whatever the user's language: the pictures drawn
// for every language at once. Italian when the table has no row.
QString TraduciInLingua(const QString& testo, int lingua);

}  // namespace ModuleMain
