// The order window's bars: the download's button, the lit button that the surfaces put out, and
// what the window's start-up and print settings leave on screen.

#include "FinestraFixture.h"

#include "base/FileINI.h"
#include "model/CORVEL.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>

namespace {

// The pointer moving over the middle of a control, no button pressed.
void Sopra(QWidget* w) {
    const QPointF centro = QRectF(w->rect()).center();
    QMouseEvent e(QEvent::MouseMove, centro, w->mapToGlobal(centro), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QString Tag(const QToolButton* b) {
    return b->property("Tag").toString();
}

class BarreFinestra : public FinestraTest {
protected:
    void TearDown() override {
        frmOrdine::RegistraScarico({});
        FinestraTest::TearDown();
    }
};

// "Scarico Ordine" puts the mode bar out, shows its title and hands over to the download in mode
// "ADD" with the "IOs" box.
TEST_F(BarreFinestra, ScaricoConIlSuoTitoloEBarraSpenta) {
    QString titolo, tag, modo;
    bool acceso = true;
    int volte = 0;
    bool ios = false;
    frmOrdine::RegistraScarico([&](frmOrdine& w, bool iosXml) {
        ++volte;
        titolo = w.LblFunzDSP->text();
        tag = Tag(w.lblFunz[0]);
        acceso = w.Acceso != nullptr;
        modo = gModoOrdine;
        ios = iosXml;
    });
    frmOrdine& f = apri();
    f.LblFunzDSP->setText("Variazione Ordine");
    f.EvidenziaPulsante(f.lblFunz[0]);
    ASSERT_EQ(Tag(f.lblFunz[0]), "ON");
    f.CheckIos->setChecked(true);
    f.lblFunz_Click(0);
    EXPECT_EQ(volte, 1);
    EXPECT_EQ(titolo, "Scarico Ordine");
    EXPECT_EQ(tag, "OFF");
    EXPECT_FALSE(acceso);
    EXPECT_EQ(modo, "ADD");
    EXPECT_TRUE(ios);
    EXPECT_EQ(f.LblFunzDSP->text(), "Scarico Ordine");
    EXPECT_TRUE(boxTexts().isEmpty());
}

// The pointer passing over the window's surfaces puts the lit button out; over the buttons of a
// bar the light stays.
TEST_F(BarreFinestra, LeSuperficiSpengonoIlPulsanteAcceso) {
    struct Caso {
        const char* nome;
        bool pannello;  // the order panel open (the command bar is in use)
        std::function<QWidget*(frmOrdine&)> superficie;
    };
    const Caso casi[] = {
        {"the window", false, [](frmOrdine& f) -> QWidget* { return &f; }},
        {"the logo", false, [](frmOrdine& f) -> QWidget* { return f.imgLogo; }},
        {"the top band", false, [](frmOrdine& f) -> QWidget* { return f.lblTop; }},
        {"the left band", false, [](frmOrdine& f) -> QWidget* { return f.lblLeft; }},
        {"the order panel", true, [](frmOrdine& f) -> QWidget* { return f.Manuale; }},
        {"the frame of the print settings", true, [](frmOrdine& f) -> QWidget* { return f.Frame1; }},
        {"the grid", true, [](frmOrdine& f) -> QWidget* { return f.Griglia->viewport(); }},
        {"the number label", true, [](frmOrdine& f) -> QWidget* { return f.lblPanel[0]; }},
        {"the company label", true, [](frmOrdine& f) -> QWidget* { return f.lblPanel[3]; }},
        {"the notes", true, [](frmOrdine& f) -> QWidget* { return f.txtNote; }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        frmOrdine& f = apri();
        if (c.pannello) f.lblFunz_Click(1);
        ASSERT_EQ(f.PannelloVisibile(), c.pannello);
        QToolButton* b = c.pannello ? f.lblFunzODL[2] : f.lblFunz[1];
        Sopra(b);
        ASSERT_EQ(f.Acceso, b);
        ASSERT_EQ(Tag(b), "ON");
        Sopra(b);
        EXPECT_EQ(f.Acceso, b) << "moving on the button keeps it lit";
        Sopra(c.superficie(f));
        EXPECT_EQ(f.Acceso, nullptr);
        EXPECT_EQ(Tag(b), "OFF");
    }
}

// A garment company's grid hides the series and widens the unit; the fair's caption has two lines;
// the logo says which edition runs.
TEST_F(BarreFinestra, AvvioGrigliaDidascaliaELogo) {
    struct Caso {
        int tipologia;
        const char* importazione;  // TipoImportazione
        int serie, unita;          // widths in pixels of columns 3 and 8
        const char* logo;
    };
    const Caso casi[] = {
        {0, "1", 57, 26, "ORVELPRO - Version "},
        {3, "2", 0, 83, "ORVEL MOBILE - Version "},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipologia);
        finestra.reset();
        datiAzienda("TESSITURA ROSSI", c.tipologia);
        testsupport::ScriviImpostazione("TipoImportazione", c.importazione);
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        frmOrdine& f = apri();
        EXPECT_EQ(f.Griglia->isColumnHidden(3), c.serie == 0);
        if (c.serie) EXPECT_EQ(f.Griglia->columnWidth(3), c.serie);
        EXPECT_EQ(f.Griglia->columnWidth(8), c.unita);
        for (int hidden : {5, 6, 10, 11}) EXPECT_TRUE(f.Griglia->isColumnHidden(hidden)) << hidden;
        EXPECT_EQ(f.lblManifestazioneAttiva->text(), "Manifestazione Attiva:\nFIERA MILANO");
        EXPECT_TRUE(f.imgLogo->toolTip().startsWith(QString::fromUtf8(c.logo))) << f.imgLogo->toolTip().toStdString();
    }
}

// The price box and the copies' arrows are kept in the settings and come back in a new window; a
// number typed in the copies' box is not kept.
TEST_F(BarreFinestra, ImpostazioniDiStampaSopravvivonoAllaRiapertura) {
    {
        frmOrdine& f = apri();
        const bool prezzi = f.chkStampaPrezzi->isChecked();
        f.chkStampaPrezzi->click();
        EXPECT_EQ(gApplicazione->FileINI().AppStampaPrezzi, !prezzi);
        f.UpDown1->setValue(3);
        f.txtCopie->setText("9");
    }
    finestra.reset();
    gApplicazione.Rilascia();
    frmOrdine& g = apri();
    EXPECT_EQ(g.txtCopie->text(), "3");
    g.lblFunz_Click(1);
    EXPECT_EQ(g.UpDown1->value(), 3);
    EXPECT_EQ(g.chkStampaPrezzi->isChecked(), gApplicazione->FileINI().AppStampaPrezzi);
    EXPECT_EQ(testsupport::LeggiImpostazione("NumeroCopie"), "3");
}

}  // namespace
