// The system configuration window, its panels and its dialogs show whole what they hold at their
// normal size.

#include "setup/frmAzienda.h"
#include "setup/frmLinea.h"

#include "SistemaFixture.h"
#include "support/Leggibile.h"

using namespace Qt::StringLiterals;

namespace {

class LeggibilitaSistemaTest : public SistemaTest {};

TEST_F(LeggibilitaSistemaTest, EveryPanelAndDialogShowsWholeWhatItHolds) {
    testsupport::AggiungiAzienda(u"01"_s, u"Lanificio Uno"_s, 0, {{u"A"_s, u"Uomo"_s}});
    testsupport::ScriviImpostazione(u"TipoTerm"_s, u"2"_s);  // the serial port frame shows
    for (int pannello : {-1, 0, 1}) {
        SCOPED_TRACE(pannello);
        frmConf_Systema f;
        testsupport::MostraA1280(&f);
        if (pannello >= 0) f.lblFunz_Click(pannello);
        EXPECT_EQ(testsupport::TestiTagliati(&f), QStringList());
    }
    frmAzienda azienda;
    testsupport::MostraA1280(&azienda);
    EXPECT_EQ(testsupport::TestiTagliati(&azienda), QStringList());
    frmLinea linea;
    linea.Form_Load();
    testsupport::MostraA1280(&linea);
    EXPECT_EQ(testsupport::TestiTagliati(&linea), QStringList());
}

}  // namespace
