#pragma once
// Modal showing of every window: one seam, so tests drive nested dialogs (a card opened from a
// search, a line dialog opened from the order window) without a running event loop.

#include <functional>

class QDialog;

namespace ModuloFinestre {

// Shows the window and answers its result (QDialog::Accepted or Rejected).
using Esecutore = std::function<int(QDialog& finestra)>;

// Replaces the way windows are shown (an empty function: exec()); answers the previous one.
Esecutore ImpostaEsecutore(Esecutore esecutore);

// Shows the window modally through the current executor, with the normal cursor: any hourglass
// stacked by the caller comes back when the window closes.
int EseguiModale(QDialog& finestra);

}  // namespace ModuloFinestre
