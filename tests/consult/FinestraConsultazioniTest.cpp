/*
 * Drives the consultation window through its menu numbers and checks what the user sees and what
 * remains on disk. Dialogs are answered by a script queued before the click that opens them, since
 * the click returns only when the dialog is done. The tests cover the choice of fairs and the
 * copies it builds, the lock that reserves those copies, the rules by company type, and how an
 * open panel stops the menu. Others check keyboard order, panel placement and the passage to the
 * order window and back. The table test of the menu plan needs neither window nor database.
 */
#include "ConsultFixture.h"

#include "consult/FrmSceltaManif.h"
#include "consult/frmConsultazioni.h"
#include "frame/frmMENU.h"
#include "orderentry/frmOrdine.h"
#include "support/CatenaTab.h"
#include "support/Copione.h"
#include "support/Foto.h"
#include "support/Leggibile.h"

#include <QLabel>
#include "platform/FileLock.h"
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class FinestraConsultazioni : public ConsultTest {
protected:
    // Runs the load step by hand and does not itself show the window; tests that need it on screen
    // show it themselves. A second call would destroy the first window and leave its reference
    // dangling.
    frmConsultazioni& apri() {
        finestra = std::make_unique<frmConsultazioni>();
        finestra->Form_Load();
        return *finestra;
    }
    // Marks a selected row with an asterisk, so that one list comparison checks order, texts and
    // selection together.
    static QStringList Voci(const QListWidget* l) {
        QStringList v;
        for (int i = 0; i < l->count(); ++i)
            v << l->item(i)->text() + (l->item(i)->isSelected() ? "*" : "");
        return v;
    }
    // The fair choice with these fairs selected, confirmed.
    void scegli(Copione& copione, const QStringList& fiere) {
        // Takes the names by value because the handler runs later, when the dialog opens. It sets
        // every row both ways, so the active fair selected beforehand is dropped unless named. A
        // name that is not in the list is passed over without notice.
        copione.poi<FrmSceltaManif>([fiere](FrmSceltaManif& d) {
            for (int i = 0; i < d.List1->count(); ++i)
                d.List1->item(i)->setSelected(fiere.contains(d.List1->item(i)->text()));
            d.cmdOK->click();
        });
    }
    // Destroyed with the fixture object, which googletest does after TearDown, so the window
    // outlives the teardown of the data folder.
    std::unique_ptr<frmConsultazioni> finestra;
};

TEST_F(FinestraConsultazioni, AvvioConCartellaEFieraAttiva) {
    frmConsultazioni& f = apri();
    EXPECT_TRUE(QFileInfo(Modulo_Cons::CartellaConsultazione()).isDir());
    // The carriage return of the chosen-fairs text starts a second line, not a blank.
    EXPECT_EQ(f.lblManifestazioneAttiva->text(), "Manifestazione Selezionata:\nInverno 2026");
    // More than one and a half line heights can only come from two lines of text; the text
    // comparison alone would not prove how the label lays it out.
    EXPECT_GT(f.lblManifestazioneAttiva->sizeHint().height(), 1.5 * f.lblManifestazioneAttiva->fontMetrics().height());
    EXPECT_TRUE(f.imgLogo->toolTip().startsWith("ORVELPRO - Version "));
    for (QToolButton* b : f.lblFunz) {
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->accessibleName().isEmpty());
        EXPECT_FALSE(b->toolTip().isEmpty());
        EXPECT_EQ(b->focusPolicy(), Qt::StrongFocus);
    }
    // isHidden() is the panel's own state. isVisible() would be false for any child of a window
    // not on screen and would prove nothing here.
    for (QWidget* p : f.pannelli) EXPECT_TRUE(p->isHidden()) << p->objectName().toStdString();
    Foto(f, "frmConsultazioni");
}

TEST_F(FinestraConsultazioni, SceltaFiereCostruisceLeCopieEChiudendoLeElimina) {
    frmConsultazioni& f = apri();
    QStringList lista;
    {
        Copione copione;
        copione.poi<FrmSceltaManif>([&](FrmSceltaManif& d) {
            // Read before the selection is changed, so it records the state in which the dialog
            // opens: latest fair first, the active one already selected.
            lista = Voci(d.List1);
            for (int i = 0; i < d.List1->count(); ++i)
                d.List1->item(i)->setSelected(d.List1->item(i)->text() != "Autunno 2024");
            d.cmdOK->click();
        });
        f.lblFunz_Click(6);
    }
    EXPECT_EQ(lista, (QStringList{"Inverno 2026*", "Primavera 2025", "Autunno 2024"}));
    EXPECT_EQ(f.lblManifestazioneAttiva->text(), "Manifestazioni Selezionate:\nInverno 2026\nPrimavera 2025");
    EXPECT_GT(f.lblManifestazioneAttiva->sizeHint().height(), 2.5 * f.lblManifestazioneAttiva->fontMetrics().height());
    EXPECT_TRUE(QFileInfo::exists(copia()));
    // Company 02's archive is missing: one box says so.
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().front().contains("Primavera 2025"));

    // A folder holding something else stays when the window closes.
    const QString altra = Modulo_Cons::CartellaConsultazione() + "/Altro";
    QDir().mkpath(altra);
    // The temporary file object creates an empty file and closes it at the end of the statement,
    // so no open handle can hinder the removal that follows.
    QFile(altra + "/nota.txt").open(QIODevice::WriteOnly);
    f.lblFunz_Click(5);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(QFileInfo::exists(copia()));
    // The company's own folder goes along with its copy; only the folder that holds them stays,
    // because of the extra file.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copia()).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(altra + "/nota.txt"));
    EXPECT_EQ(gManifestazioniSelezionate.Count(), 0);
    EXPECT_TRUE(gProssimaFinestra.isEmpty());
}

TEST_F(FinestraConsultazioni, UnSecondoProgrammaNonToccaLeCopieDelPrimo) {
    // Makes a copy of the earlier fair, then gives up the hold. Giving it up leaves the files in
    // place, which is what the rest of the test depends on.
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::PreparaManifestazioniSelezionate({prima}, false);
    Modulo_Cons::LasciaCopie();
    ASSERT_TRUE(QFileInfo::exists(copia()));
    QDir().mkpath(Modulo_Cons::CartellaConsultazione());
    // Plays the other workstation. It stays locked until the test ends, so both the fair choice
    // and the closing of the window meet a lock held elsewhere.
    platform::FileLock primo;
    ASSERT_EQ(primo.tryLock(Modulo_Cons::CartellaConsultazione() + "/consultazioni.lock",
                            platform::FileLock::Open::Create),
              platform::FileLock::Result::Locked);

    frmConsultazioni& f = apri();
    {
        Copione copione;
        scegli(copione, {"Inverno 2026"});
        f.lblFunz_Click(6);
    }
    EXPECT_EQ(boxTexts(), QStringList{"Le consultazioni di questa cartella dati sono in uso su un'altra postazione: "
                                      "scelta non possibile ora."});
    f.lblFunz_Click(5);
    f.Form_Terminate();
    EXPECT_TRUE(QFileInfo::exists(copia()));
    // Order 5 belongs to the earlier fair. Finding it alone shows that the copy was not rebuilt
    // for the active fair asked for above.
    EXPECT_EQ(righe(copia(), "SELECT Numero FROM TestateOrdiniFiera"), QStringList{"5"});
}

// A data folder that gives no lock (a share without one): the fair choice is refused, in words,
// and the consultation copies there are neither made again nor removed.
TEST_F(FinestraConsultazioni, SuUnaCartellaDatiSenzaBlocchiLaSceltaERifiutata) {
    // The copies are made before locks are refused, since taking the hold needs a working lock.
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::PreparaManifestazioniSelezionate({prima}, false);
    Modulo_Cons::LasciaCopie();
    ASSERT_TRUE(QFileInfo::exists(copia()));
    const QStringList numeri = righe(copia(), "SELECT Numero FROM TestateOrdiniFiera");
    // The refusal is a static switch that would reach later tests. The destructor turns it off
    // even when a failed ASSERT leaves the test early.
    struct SenzaBlocchi {
        SenzaBlocchi() { platform::FileLock::setRefusedForTest(true); }
        ~SenzaBlocchi() { platform::FileLock::setRefusedForTest(false); }
    };
    {
        const SenzaBlocchi senzaBlocchi;
        frmConsultazioni& f = apri();
        {
            Copione copione;
            scegli(copione, {"Inverno 2026"});
            f.lblFunz_Click(6);
        }
        EXPECT_EQ(boxTexts(), QStringList{"Le consultazioni non possono essere riservate a questa postazione: la "
                                          "cartella dei dati non permette di bloccare i file. Scelta non possibile."});
        EXPECT_EQ(gManifestazioniSelezionate.Count(), 0);
        f.lblFunz_Click(5);
        f.Form_Terminate();
    }
    ASSERT_TRUE(QFileInfo::exists(copia()));
    EXPECT_EQ(righe(copia(), "SELECT Numero FROM TestateOrdiniFiera"), numeri);
}

TEST_F(FinestraConsultazioni, FieraArchiviataRifiutataSenzaCambiare) {
    frmConsultazioni& f = apri();
    {
        Copione copione;
        scegli(copione, {"Primavera 2025"});
        f.lblFunz_Click(6);
    }
    ASSERT_TRUE(QFileInfo::exists(copia()));
    // Drops the boxes of the first choice, so the comparison below sees only those of the refused
    // one.
    ui->clear();
    bool aperta = false;
    {
        Copione copione;
        copione.poi<FrmSceltaManif>([&](FrmSceltaManif& d) {
            for (int i = 0; i < d.List1->count(); ++i) d.List1->item(i)->setSelected(true);
            d.cmdOK->click();
            // click() runs its handler before returning, so a dialog that had accepted the choice
            // would already be hidden here.
            aperta = d.isVisible();
        });
        f.lblFunz_Click(6);
    }
    EXPECT_TRUE(aperta) << "the dialog stays open for another choice";
    EXPECT_EQ(boxTexts(), QStringList{"La Manifestazione risulta Archiviata occorre effettuare il ripristino da gestione "
                                      "DataBase prima di renderla Consultabile !!"});
    EXPECT_EQ(f.lblManifestazioneAttiva->text(), "Manifestazione Selezionata:\nPrimavera 2025");
    EXPECT_EQ(righe(copia(), "SELECT Numero FROM TestateOrdiniFiera"), QStringList{"5"});
}

TEST_F(FinestraConsultazioni, RegoleDelTipoAzienda) {
    frmConsultazioni& f = apri();
    // A clothing maker may neither choose fairs nor consult the stock; nor may a blank company.
    for (const char* azienda : {"02", "  "}) {
        gAziendaCorrente = azienda;
        for (int voce : {6, 8}) {
            // Each pass must show its own box; without the clearing, the second comparison would
            // find two.
            ui->clear();
            Copione nessuna;
            f.lblFunz_Click(voce);
            EXPECT_EQ(boxTexts(), QStringList{"OPZIONE NON DISPONIBILE"}) << azienda << " " << voce;
            EXPECT_EQ(gAziendaCorrente, azienda) << "refused before any company step";
        }
    }
    // A function shows its panel after the company step.
    gAziendaCorrente = "01";
    ui->clear();
    {
        Copione nessuna;  // one company in the active fair: chosen without a dialog
        f.lblFunz_Click(0);
    }
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_FALSE(f.pannelli[0]->isHidden());
    // Company 01 has type 0, and for item 0 the plan gives MT as first unit, the same as the first
    // row of the PianoMenu table below.
    EXPECT_EQ(f.UltimoPiano().unitaHit1, "MT");
    EXPECT_EQ(gAziendaCorrente.trimmed(), "01");
}

TEST_F(FinestraConsultazioni, TastieraInOgniFinestra) {
    frmConsultazioni& f = apri();
    // Clears a maximised or full-screen state first, so that the window can take the size under
    // test.
    f.setWindowState(Qt::WindowNoState);
    testsupport::MostraA1280(&f);
    auto giro = testsupport::GiraConTab(&f);
    EXPECT_EQ(giro.difetti, QStringList()) << giro.Percorso().toStdString();
    // As many stops as buttons: each menu button is reached by Tab and nothing else takes the
    // focus.
    EXPECT_EQ(giro.fermate.size(), f.lblFunz.size());
    f.hide();

    FrmSceltaManif d;
    d.Form_Load();
    testsupport::MostraA1280(&d);
    giro = testsupport::GiraConTab(&d);
    EXPECT_EQ(giro.difetti, QStringList()) << giro.Percorso().toStdString();
    EXPECT_EQ(giro.Percorso(), "List1 > cmdOK > cmdCancel");
    EXPECT_EQ(d.List1->accessibleName(), "Scelta Manifestazioni");
    EXPECT_TRUE(testsupport::TestiTagliati(&d).isEmpty()) << testsupport::TestiTagliati(&d).join('|').toStdString();
}

// One row of the menu plan: the item, the company type and the plan expected. An absent type means
// that no company type is known. Rows are filled by position, so the order of the fields must not
// change.
struct CasoPiano {
    int voce;
    std::optional<int> tipo;
    bool rifiutata, passoAzienda, ridotta;
    const char *hit1, *hit2, *analisi;
};

TEST(PianoMenu, TipiDiAzienda) {
    // Item 0 gives the two hit units and item 1 the analysis unit. Type 1 turns MT into KG, and
    // type 3 keeps MT but sets the reduced form. Item 6 skips the company step even when allowed,
    // while item 8 asks for it.
    const CasoPiano casi[] = {
        {0, 0, false, true, false, "MT", "CC", ""},  {0, 1, false, true, false, "KG", "FC", ""},
        {0, 3, false, true, true, "MT", "CC", ""},   {1, 1, false, true, false, "", "", "KG"},
        {1, 2, false, true, false, "", "", "MT"},    {1, 3, false, true, true, "", "", "MT"},
        {7, 3, false, true, true, "", "", ""},       {7, 1, false, true, false, "", "", ""},
        {6, 3, true, false, false, "", "", ""},      {6, 0, false, false, false, "", "", ""},
        {6, std::nullopt, true, false, false, "", "", ""},
        {8, 3, true, false, false, "", "", ""},      {8, 1, false, true, false, "", "", ""},
        {8, std::nullopt, true, false, false, "", "", ""},
    };
    for (const auto& c : casi) {
        const auto p = consult::PianoMenu(c.voce, c.tipo);
        // Names the failing row as item/type; a missing type is written as -1, for instance 6/-1.
        const std::string dove = std::to_string(c.voce) + "/" + std::to_string(c.tipo.value_or(-1));
        EXPECT_EQ(p.rifiutata, c.rifiutata) << dove;
        EXPECT_EQ(p.passoAzienda, c.passoAzienda) << dove;
        EXPECT_EQ(p.ridotta, c.ridotta) << dove;
        EXPECT_EQ(p.unitaHit1, c.hit1) << dove;
        EXPECT_EQ(p.unitaHit2, c.hit2) << dove;
        EXPECT_EQ(p.unitaAnalisi, c.analisi) << dove;
    }
}

TEST_F(FinestraConsultazioni, UnPannelloApertoFermaMenuELuci) {
    frmConsultazioni& f = apri();
    // The light is kept in the button's Tag property. A call without a button puts out the lit
    // one, and only then can another be lit.
    f.EvidenziaPulsante(f.lblFunz[0]);
    EXPECT_EQ(f.lblFunz[0]->property("Tag").toString(), "ON");
    // Straight onto another button of the column: the first stays lit, the second is not lit.
    f.EvidenziaPulsante(f.lblFunz[1]);
    EXPECT_EQ(f.lblFunz[0]->property("Tag").toString(), "ON");
    EXPECT_EQ(f.lblFunz[1]->property("Tag").toString(), "OFF");
    f.EvidenziaPulsante();
    EXPECT_EQ(f.lblFunz[0]->property("Tag").toString(), "OFF");

    f.pannelli[0]->show();  // the Hit Parade panel
    {
        Copione nessuna;
        // With a panel open both calls must do nothing: item 6 would otherwise open the fair
        // choice and item 5 close the window.
        f.lblFunz_Click(6);
        f.lblFunz_Click(5);
    }
    EXPECT_TRUE(boxTexts().isEmpty());
    f.EvidenziaPulsante(f.lblFunz[2]);
    EXPECT_EQ(f.lblFunz[2]->property("Tag").toString(), "OFF");
    f.pannelli[0]->hide();
    // The articles-not-chosen panel leaves the lights free.
    f.pannelli[3]->show();
    f.EvidenziaPulsante(f.lblFunz[2]);
    EXPECT_EQ(f.lblFunz[2]->property("Tag").toString(), "ON");
}

// The menu answers no click while a panel is open; it shows so by going grey until the panel's
// own "Chiudi" closes it.
TEST_F(FinestraConsultazioni, UnPannelloApertoIngrigisceIlMenuFinoAlSuoChiudi) {
    frmConsultazioni& f = apri();
    f.show();
    for (QToolButton* b : f.lblFunz) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    {
        Copione nessuna;  // one company in the active fair: chosen without a dialog
        // A real mouse event, not a direct call of lblFunz_Click, because only the event path
        // respects a disabled button.
        QTest::mouseClick(f.lblFunz[0], Qt::LeftButton);
    }
    ASSERT_FALSE(f.pannelli[0]->isHidden());
    for (QToolButton* b : f.lblFunz) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    {
        Copione nessuna;
        QTest::mouseClick(f.lblFunz[5], Qt::LeftButton);  // the way out of the window
    }
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.pannelli[0]->isHidden());
    QPushButton* chiudi = nullptr;
    // Takes only a button that is on screen, as a hidden one could not be clicked by the user.
    // This works because the window was shown at the start.
    for (auto* b : f.pannelli[0]->findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == "Chiudi") chiudi = b;
    ASSERT_NE(chiudi, nullptr);
    QTest::mouseClick(chiudi, Qt::LeftButton);
    EXPECT_TRUE(f.pannelli[0]->isHidden());
    for (QToolButton* b : f.lblFunz) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // A panel shown while the window is away counts too, and its closing gives the menu back.
    f.hide();
    // Under a hidden window the panel is not visible, yet it counts as open, so the menu must go
    // by the panel's own state.
    f.pannelli[2]->show();
    EXPECT_FALSE(f.lblFunz[1]->isEnabled());
    f.pannelli[2]->hide();
    f.show();
    EXPECT_TRUE(f.lblFunz[1]->isEnabled());
}

TEST_F(FinestraConsultazioni, IPannelliSuperanoIBordiDopoIlRidimensionamento) {
    frmConsultazioni& f = apri();
    f.resize(900, 600);
    // Called by hand because Qt delivers no resize event to a window that is not on screen until
    // it is shown.
    f.Form_Resize();
    for (QWidget* p : f.pannelli) {
        EXPECT_GT(p->x(), 0);
        EXPECT_GT(p->y(), 0);
        // The panels start inside the window but run past its right and bottom edges at 900 x 600:
        // they are neither shrunk nor moved back to fit.
        EXPECT_GT(p->geometry().right(), f.width()) << p->objectName().toStdString();
        EXPECT_GT(p->geometry().bottom(), f.height()) << p->objectName().toStdString();
    }
}

TEST_F(FinestraConsultazioni, IlMenuPassaAgliOrdiniEDTorna) {
    frmConsultazioni::Registra();
    frmOrdine::Registra();
    // The hold is not given back here, unlike in the lock tests, so leaving the window by item 4
    // can remove the copies.
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::PreparaManifestazioniSelezionate({prima}, false);
    ASSERT_TRUE(QFileInfo::exists(copia()));
    Copione copione;
    // Queued in the order in which the windows open. Item 4 leads to the orders, item 7 there
    // leads back, and item 5 ends the chain with no next window.
    copione.poi<frmConsultazioni>([&](frmConsultazioni& f) { f.lblFunz_Click(4); });
    copione.poi<frmOrdine>([&](frmOrdine& o) {
        // The order window opens only once the copies are gone.
        EXPECT_FALSE(QFileInfo::exists(copia()));
        o.lblFunz_Click(7);
    });
    copione.poi<frmConsultazioni>([](frmConsultazioni& f) { f.lblFunz_Click(5); });
    frmMENU menu;
    menu.Form_Initialize();
    ASSERT_TRUE(menu.HotSpot(frmMENU::Consultazioni)->isEnabled());
    // This one click runs the whole chain and returns after the last window closes, so the list of
    // opened windows is complete when it is compared.
    menu.HotSpot(frmMENU::Consultazioni)->click();
    EXPECT_EQ(copione.aperte, (QStringList{"frmConsultazioni", "frmOrdine", "frmConsultazioni"}));
    EXPECT_TRUE(gProssimaFinestra.isEmpty());
}

}  // namespace
