// The fairs window, its panels and its dialogs show whole what they hold at their normal size.

#include "setup/frmAziendaManif.h"
#include "setup/frmConfigurazione.h"
#include "setup/frmManifestazione.h"

#include "FiereFixture.h"
#include "support/Leggibile.h"

#include <QToolButton>

namespace fiere {
namespace {

class LeggibilitaFiereTest : public DueFiereTest {};

TEST_F(LeggibilitaFiereTest, EveryPanelAndDialogShowsWholeWhatItHolds) {
    // -1 checks the window as it opens; 0 and 1 press a panel button. A new window in each pass
    // keeps one panel from affecting the next.
    for (int pannello : {-1, 0, 1}) {
        SCOPED_TRACE(pannello);
        frmConfigurazione w;
        testsupport::MostraA1280(&w);
        if (pannello >= 0) w.lblFunz[pannello]->click();
        EXPECT_EQ(testsupport::TestiTagliati(&w), QStringList());
    }
    frmManifestazione fiera;
    // Form_Load is called by hand and reads the hand-over values, so they must be set first.
    fiera.ManifNuova = true;
    fiera.Form_Load();
    testsupport::MostraA1280(&fiera);
    EXPECT_EQ(testsupport::TestiTagliati(&fiera), QStringList());
    frmAziendaManif voce;
    voce.MyCmbAzienda = u"01"_s;
    voce.MyCmbLinea = u"A"_s;
    voce.MytxtCollezione = u"COL1"_s;
    voce.MytxtDescrColl = u"Autunno"_s;
    // ASSERT, because measuring the texts of a dialog that failed to load would prove nothing.
    ASSERT_TRUE(voce.Form_Load());
    testsupport::MostraA1280(&voce);
    EXPECT_EQ(testsupport::TestiTagliati(&voce), QStringList());
}

}  // namespace
}  // namespace fiere
