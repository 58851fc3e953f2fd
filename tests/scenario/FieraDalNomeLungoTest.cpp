// A fair named as long as its field allows: every window that shows the active fair shows its
// whole name, maximized at 1280x1024 and at the window's own smallest size (what a screen without
// a window manager gives it).

#include "archives/frmArchivi.h"
#include "consult/frmConsultazioni.h"
#include "model/ModuleMainParametri.h"
#include "orderentry/frmOrdine.h"
#include "setup/frmConfigurazione.h"
#include "support/Leggibile.h"
#include "support/PrimoGiorno.h"

#include <QLabel>

#include <functional>
#include <memory>

namespace {

// Fifty characters, the whole field.
const QString kNome = QStringLiteral("SALONE INTERNAZIONALE DEI TESSUTI PRIMAVERA-ESTATE");

// Runs on the first-day installation of PrimoGiornoTest, with the active fair renamed in the
// database before any window opens.
class FieraDalNomeLungo : public PrimoGiornoTest {
protected:
    void SetUp() override {
        PrimoGiornoTest::SetUp();
        // Guards the constant itself: a shorter name would let the test pass without filling the
        // field.
        ASSERT_EQ(kNome.size(), 50);
        testsupport::Configurazione().execute(
            "UPDATE Manifestazioni SET DescrizioneManifestazione = ? WHERE Manifestazione = ?", {kNome, fiera});
        // The row is changed by direct SQL, so the application object is dropped and obtained
        // again, and the parameters loaded after it, all before a window is built.
        gApplicazione.Rilascia();
        gApplicazione.get();
        ModuleMain::CaricaParametri();
    }
};

// A label for the failure trace and a factory, so each size gets a newly built window.
struct Finestra {
    const char* nome;
    std::function<std::unique_ptr<QWidget>()> apri;
};

TEST_F(FieraDalNomeLungo, OgniFinestraMostraIlNomeIntero) {
    const Finestra finestre[] = {
        {"archivi", [] {
             auto f = std::make_unique<frmArchivi>();
             f->Form_Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"configurazione", [] { return std::unique_ptr<QWidget>(std::make_unique<frmConfigurazione>()); }},
        {"ordini", [] {
             auto f = std::make_unique<frmOrdine>();
             f->Form_Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"consultazioni", [] {
             auto f = std::make_unique<frmConsultazioni>();
             f->Form_Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
    };
    for (const auto& f : finestre) {
        for (const bool piccola : {false, true}) {
            SCOPED_TRACE(std::string(f.nome) + (piccola ? ", la piu' piccola" : ", a 1280x1024"));
            auto w = f.apri();
            if (piccola) {
                // The maximized state is cleared first, since it would override the size set next.
                w->setWindowState(Qt::WindowNoState);
                // Takes the larger value per dimension: a minimum of 800x0 with a hint of 640x480
                // gives 800x480.
                w->resize(w->minimumSize().expandedTo(w->minimumSizeHint()));
                w->show();
            } else {
                testsupport::MostraA1280(w.get());
            }
            auto* etichetta = w->findChild<QLabel*>(QStringLiteral("lblManifestazioneAttiva"));
            // Ends the whole test, remaining windows included, because the lines below dereference
            // the pointer.
            ASSERT_NE(etichetta, nullptr);
            EXPECT_TRUE(etichetta->text().contains(kNome)) << etichetta->text().toStdString();
            EXPECT_FALSE(etichetta->text().contains(QLatin1Char('\r'))) << "a line end, not a blank";
            // text() returns the full string even when the label paints only part of it, hence
            // this separate check; the filter ignores other cut texts.
            const QStringList tagliati = testsupport::TestiTagliati(w.get()).filter(QStringLiteral("lblManifestazioneAttiva"));
            EXPECT_TRUE(tagliati.isEmpty()) << tagliati.join(QStringLiteral("; ")).toStdString();
        }
    }
}

}  // namespace
