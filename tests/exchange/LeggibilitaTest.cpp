// The exchange windows (import, export, layout check and its viewer) at 1280x1024 show whole what
// they hold.

#include "ScambioFixture.h"

#include "exchange/esportazione/frmExportazione.h"
#include "exchange/importazione/frmImportazione.h"
#include "exchange/importazione/frmVerTrac.h"
#include "exchange/importazione/frmVerifica.h"
#include "support/Leggibile.h"

#include <QComboBox>

#include <functional>
#include <memory>

namespace {

// Builds the windows one at a time from a table of named factories, shows each of them and expects
// the list of cut-off texts to come back empty. The fixture adds nothing to ScambioTest and only
// gives the test its own suite name.
class LeggibilitaScambio : public ScambioTest {};

// apri makes the window only when the loop reaches it, and the caller owns what it returns.
struct Finestra {
    const char* nome;
    std::function<std::unique_ptr<QWidget>()> apri;
};

TEST_F(LeggibilitaScambio, OgniFinestraMostraInteroCioCheContiene) {
    const std::vector<Finestra> finestre = {
        {"importazione", [] {
             auto f = std::make_unique<frmImportazione>();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"esportazione, scelta", [] {
             auto f = std::make_unique<frmExportazione>();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"esportazione, cartella", [] {
             auto f = std::make_unique<frmExportazione>();
             // The click handler is called directly, so the window is measured in the state that
             // follows the choice, not as it first opens.
             f->lblFunz_Click(0);
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"verifica tracciati", [] {
             auto f = std::make_unique<frmVerTrac>();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"visore", [] {
             auto f = std::make_unique<frmVerifica>();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
    };
    for (const auto& f : finestre) {
        SCOPED_TRACE(f.nome);
        // w is destroyed at the end of its turn, so two windows are never open together.
        auto w = f.apri();
        testsupport::MostraA1280(w.get());
        EXPECT_EQ(testsupport::TestiTagliati(w.get()), QStringList());
    }
}

}  // namespace
