#pragma once
// The system's message routine: a translated box with the system's title.

#include <QString>

#include <optional>

namespace Msg {

// Shows the message in the user's language and answers the button pressed (vbOK, vbYes, ...).
// Without style: OK only, system-modal. With style: the caller's buttons and icon, the second
// button as default, system-modal.
int Messaggio(const QString& testo, std::optional<int> stile = std::nullopt);

}  // namespace Msg
