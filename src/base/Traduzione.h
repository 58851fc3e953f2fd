#pragma once
// Texts in the user's language, keyed by their Italian wording.

#include <QString>

class QWidget;

namespace ModuleMain {

void CaricaDizionario();
QString Traduci(const QString& testo);
void TraduciForm(QWidget* finestra);

}  // namespace ModuleMain
