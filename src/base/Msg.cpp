#include "base/Msg.h"

#include "base/Traduzione.h"
#include "platform/Ui.h"

using namespace Qt::StringLiterals;

namespace Msg {

int Messaggio(const QString& testo, std::optional<int> stile) {
    // The table's own wording of the row, not padded: in Italian too.
    const QString mostrato = ModuleMain::TraduciTesto(testo);
    const QString titolo = ModuleMain::Traduci(u"Ravedoze Daziru"_s);
    const int flags = stile ? (*stile | platform::vbDefaultButton2 | platform::vbSystemModal)
                            : (platform::vbOKOnly | platform::vbSystemModal);
    return platform::Ui::messageBox(mostrato, flags, titolo);
}

}  // namespace Msg
