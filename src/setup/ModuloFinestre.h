#pragma once
// Modal showing of the windows of the system configuration: one seam, so tests drive the nested
// dialogs (company dialog, line dialog) without a running event loop.

#include <functional>

class QDialog;

namespace ModuloFinestre {

// Shows the window and answers its result (QDialog::Accepted or Rejected).
using Esecutore = std::function<int(QDialog& finestra)>;

// Replaces the way windows are shown (an empty function: exec()); answers the previous one.
Esecutore ImpostaEsecutore(Esecutore esecutore);

// Shows the window modally through the current executor.
int EseguiModale(QDialog& finestra);

}  // namespace ModuloFinestre
