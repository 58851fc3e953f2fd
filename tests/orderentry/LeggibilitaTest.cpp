// The windows of order entry at 1280x1024: every caption whole, the order's lines in view, and Tab
// going through each window as a person reads it. With ORVEL_ASPETTO set to a folder, each window
// is also saved there as a picture to look at.

#include "FinestraFixture.h"

#include "base/Scritta.h"
#include "orderentry/frmNtipi.h"
#include "orderentry/frmODLTrovati.h"
#include "orderentry/frmRigaOrdine.h"
#include "orderentry/frmSearchODL.h"
#include "orders/RicercaOrdini.h"
#include "support/CatenaTab.h"
#include "support/Leggibile.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include <functional>

namespace {

void Fotografa(QWidget* w, const QString& nome) {
    const QString cartella = qEnvironmentVariable("ORVEL_ASPETTO");
    if (!cartella.isEmpty()) w->grab().save(QDir(cartella).filePath(nome + ".png"));
}

class LeggibilitaOrdini : public FinestraTest {
public:
    void SetUp() override {
        FinestraTest::SetUp();
        // A fair named as fairs are: long, in capitals.
        testsupport::Configurazione().execute(
            "UPDATE Manifestazioni SET DescrizioneManifestazione = 'MILANO UNICA PRIMAVERA ESTATE 2026'");
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    }
    // For the table of windows.
    using FinestraTest::apri;
    using FinestraTest::finestra;

    // A new order for Rossi with as many lines as asked.
    frmOrdine& ordineConRighe(int righe) {
        frmOrdine& f = nuovoOrdine(rossi);
        f.Righe().SetRows(righe + 1);
        for (int r = 1; r <= righe; ++r) riga(f, r, r % 2 ? "ART1" : "ART2", "001", "1", "MT");
        return f;
    }
    // Rows of the grid shown whole.
    static int RigheInVista(const QTableWidget* g) {
        int n = 0;
        for (int r = 0; r < g->rowCount(); ++r) {
            const int y = g->rowViewportPosition(r);
            if (y >= 0 && y + g->rowHeight(r) <= g->viewport()->height()) ++n;
        }
        return n;
    }
    std::unique_ptr<frmRigaOrdine> rigaOrdine() {
        auto d = std::make_unique<frmRigaOrdine>();
        d->FUNZ = "ADD";
        d->codiceArea = "001";
        d->Griglia = &finestra->Righe();
        d->Row = 0;
        d->Form_Load();
        return d;
    }
};

struct Finestra {
    const char* nome;
    std::function<QWidget*(LeggibilitaOrdini&, std::unique_ptr<QWidget>&)> apri;
};

TEST_F(LeggibilitaOrdini, OgniFinestraMostraInteroCioCheContiene) {
    const std::vector<Finestra> finestre = {
        {"ordine, barra dei modi", [](LeggibilitaOrdini& t, auto&) -> QWidget* { return &t.apri(); }},
        {"ordine, pannello", [](LeggibilitaOrdini& t, auto&) -> QWidget* { return &t.ordineConRighe(3); }},
        {"riga", [](LeggibilitaOrdini& t, auto& tiene) -> QWidget* {
             t.ordineConRighe(1);
             tiene = t.rigaOrdine();
             return tiene.get();
         }},
        {"ricerca ordini", [](LeggibilitaOrdini&, auto& tiene) -> QWidget* {
             auto d = std::make_unique<frmSearchODL>();
             d->Form_Load();
             tiene = std::move(d);
             return tiene.get();
         }},
        {"ordini trovati", [](LeggibilitaOrdini&, auto& tiene) -> QWidget* {
             RicercaOrdini::OrdineTrovato o;
             o.Serie = "A";
             o.Numero = 12;
             o.Data = "10/01/2026";
             o.Cliente = "TESSITURA ROSSI E FIGLI SPA";
             o.Agente = "VERDI";
             tiene = std::make_unique<frmODLTrovati>(std::vector<RicercaOrdini::OrdineTrovato>{o});
             return tiene.get();
         }},
        {"numero tipi", [](LeggibilitaOrdini&, auto& tiene) -> QWidget* {
             auto d = std::make_unique<frmNtipi>();
             d->Form_Load();
             tiene = std::move(d);
             return tiene.get();
         }},
    };
    for (const auto& f : finestre) {
        SCOPED_TRACE(f.nome);
        std::unique_ptr<QWidget> tiene;
        QWidget* w = f.apri(*this, tiene);
        testsupport::MostraA1280(w);
        Fotografa(w, w->objectName());
        EXPECT_EQ(testsupport::TestiTagliati(w), QStringList());
    }
}

// The order window at 1280x1024: the captions on the bars' pictures whole, the payment and carrier
// lists wide enough to read an entry, ten lines of the order in view, and the first line still in
// view after a line further down is deleted.
TEST_F(LeggibilitaOrdini, FinestraDellOrdineA1280MostraLeRighe) {
    frmOrdine& f = ordineConRighe(40);
    // Opened, it takes the screen even where no window manager maximizes it.
    ASSERT_NE(f.screen(), nullptr);
    EXPECT_EQ(f.size(), f.screen()->availableGeometry().size());
    testsupport::MostraA1280(&f);
    Fotografa(&f, "frmOrdine_righe");
    for (QToolButton* b : f.findChildren<QToolButton*>()) {
        if (!b->objectName().startsWith("lblFunz")) continue;
        EXPECT_TRUE(frame::ScrittaEntra(b->iconSize(), b->accessibleName(), 10))
            << b->objectName().toStdString() << " " << b->accessibleName().toStdString();
    }
    const int voce = f.cmbPagamento->fontMetrics().averageCharWidth() * 20;
    EXPECT_GE(f.cmbPagamento->width(), voce);
    EXPECT_GE(f.cmbSpedizioniere->width(), voce);
    EXPECT_GE(RigheInVista(f.Griglia), 10);

    f.Griglia->setCurrentCell(34, 0);  // a person goes down to line 35 and deletes it
    f.Griglia->scrollToItem(f.Griglia->item(34, 0));
    ASSERT_LT(f.Griglia->rowViewportPosition(0), 0);
    f.cmdRiga_Click(2);
    QApplication::processEvents();
    EXPECT_EQ(f.Righe().TextMatrix(1, Griglia::colRiga), "01");
    EXPECT_EQ(f.Griglia->rowViewportPosition(0), 0) << "line 01 stays in view";
}

TEST_F(LeggibilitaOrdini, TabSegueLaDisposizione) {
    const std::vector<Finestra> finestre = {
        {"ordine, barra dei modi", [](LeggibilitaOrdini& t, auto&) -> QWidget* { return &t.apri(); }},
        {"ordine, pannello", [](LeggibilitaOrdini& t, auto&) -> QWidget* {
             frmOrdine& f = t.ordineConRighe(3);
             f.Griglia->setCurrentCell(0, 0);  // a line chosen: its buttons are open too
             return &f;
         }},
        {"riga nuova", [](LeggibilitaOrdini& t, auto& tiene) -> QWidget* {
             t.ordineConRighe(1);
             tiene = t.rigaOrdine();
             return tiene.get();
         }},
        {"riga cambiata", [](LeggibilitaOrdini& t, auto& tiene) -> QWidget* {
             t.ordineConRighe(1);
             auto d = std::make_unique<frmRigaOrdine>();
             d->FUNZ = "VAR";
             d->codiceArea = "001";
             d->Griglia = &t.finestra->Righe();
             d->Row = 1;
             d->Form_Load();
             tiene = std::move(d);
             return tiene.get();
         }},
        {"ricerca ordini", [](LeggibilitaOrdini&, auto& tiene) -> QWidget* {
             auto d = std::make_unique<frmSearchODL>();
             d->Form_Load();
             tiene = std::move(d);
             return tiene.get();
         }},
        {"ordini trovati", [](LeggibilitaOrdini&, auto& tiene) -> QWidget* {
             RicercaOrdini::OrdineTrovato o;
             o.Serie = "A";
             o.Numero = 12;
             tiene = std::make_unique<frmODLTrovati>(std::vector<RicercaOrdini::OrdineTrovato>{o, o});
             return tiene.get();
         }},
    };
    for (const auto& f : finestre) {
        SCOPED_TRACE(f.nome);
        std::unique_ptr<QWidget> tiene;
        QWidget* w = f.apri(*this, tiene);
        testsupport::MostraA1280(w);
        const auto giro = testsupport::GiraConTab(w);
        EXPECT_EQ(giro.difetti, QStringList()) << giro.Percorso().toStdString();
    }
}

}  // namespace
