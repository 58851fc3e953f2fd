// The Hit Parade and order-analysis panels of the consultation window driven by their controls:
// the lists they fill, the options' interplay, the company types, the keyboard and a look.

#include "AnalisiVenditeFixture.h"

#include "consult/PannelloAnalisi.h"
#include "consult/PannelloHitParade.h"
#include "consult/ReportConsultazione.h"
#include "consult/frmConsultazioni.h"
#include "support/CatenaTab.h"
#include "support/Foto.h"
#include "support/Leggibile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Owns the window under test and turns its lists and the title row into strings to compare. Tests
// call apri() first, because hit(), analisi() and voce() go through finestra, and then voce() to
// open a panel and fill its lists.
class PannelliAnalisi : public AnalisiVenditeTest {
protected:
    // Form_Load is called explicitly, before a test touches the window. Calling apri() again would
    // destroy the earlier window and leave references to it dangling.
    frmConsultazioni& apri() {
        finestra = std::make_unique<frmConsultazioni>();
        finestra->Form_Load();
        return *finestra;
    }
    consult::PannelloHitParade& hit() { return *finestra->findChild<consult::PannelloHitParade*>(); }
    consult::PannelloAnalisi& analisi() { return *finestra->findChild<consult::PannelloAnalisi*>(); }
    // A selected entry is marked with a trailing "*", so one comparison covers both text and
    // selection: "Tutte le Linee*".
    static QStringList Voci(const QListWidget* l) {
        QStringList v;
        for (int i = 0; i < l->count(); ++i) v << l->item(i)->text() + (l->item(i)->isSelected() ? "*" : "");
        return v;
    }
    // An entry that carries data reads as text=data, such as "11/02/2026=20260211"; one without
    // data is its text alone.
    static QStringList Voci(const QComboBox* c) {
        QStringList v;
        for (int i = 0; i < c->count(); ++i) v << c->itemText(i) + (c->itemData(i).isValid() ? "=" + c->itemData(i).toString() : "");
        return v;
    }
    // Reads the database of the latest run, so a run must come first. The column name is joined
    // into the statement as it stands. Padding is trimmed: a heading ending in "COLORE" and nine
    // spaces compares as ending in "COLORE".
    QString Titolo(const QString& colonna) const {
        return dao::Database::open(Modulo_Cons::UltimoDatabaseLavoro())
            .scalar("SELECT " + colonna + " FROM TR_Titolo")
            .toString()
            .trimmed();
    }
    // Menu entry `voce`, the one company of the active fair chosen without a dialog.
    void voce(int v) {
        Copione nessuna;
        finestra->lblFunz_Click(v);
    }
    std::unique_ptr<frmConsultazioni> finestra;
};

TEST_F(PannelliAnalisi, HitParadeDalMenuConfermaEChiude) {
    frmConsultazioni& f = apri();
    voce(0);
    EXPECT_TRUE(boxTexts().isEmpty());
    ASSERT_FALSE(f.pannelli[0]->isHidden());
    auto& p = hit();
    EXPECT_EQ(Voci(p.ListLinee), QStringList({"Tutte le Linee*", "01 Tessuti"}));
    EXPECT_EQ(Voci(p.cmbDataDa1), QStringList({"11/02/2026=20260211", "12/02/2026=20260212"}));
    // No date is chosen when the panel opens; the run below filters by date only because index 0
    // is set first.
    EXPECT_EQ(p.cmbDataDa1->currentIndex(), -1);
    EXPECT_EQ(Voci(p.cmbCollezioni), QStringList({" ", "PE26"}));
    EXPECT_FALSE(p.frameCollezioni->isHidden());
    EXPECT_FALSE(p.FrameLinee->isHidden());
    EXPECT_EQ(p.optTipoHit[1]->text(), "MT");
    // "Articolo/Colore" shows with the customers' grouping only, and stays chosen when hidden.
    EXPECT_TRUE(p.optTipoElab[2]->isHidden());
    // Option 6 is the customers' grouping; leaving it for option 3 further down hides the colour
    // key again.
    p.optElab[6]->click();
    EXPECT_FALSE(p.optTipoElab[2]->isHidden());
    p.optTipoElab[2]->click();
    p.optElab[3]->click();
    EXPECT_TRUE(p.optTipoElab[2]->isHidden());
    EXPECT_TRUE(p.optTipoElab[2]->isChecked());
    // Metres bring the series.
    p.optTipoHit[1]->click();
    // The click on metres moves the choice off the hidden colour key, which was still checked just
    // above.
    EXPECT_TRUE(p.optTipoElab[1]->isChecked());
    p.optElab[0]->click();
    p.ListLinee->setCurrentRow(1);
    p.cmbDataDa1->setCurrentIndex(0);
    Foto(f, "picHitParade");
    QString testo;
    {
        Copione copione;
        Anteprima(copione, "Hit Parade", testo);
        p.cmdOK->click();
    }
    EXPECT_EQ(Titolo("Titolo"), "Hit Parade MT");
    EXPECT_EQ(Titolo("Sottotitolo"), "TUTTO");
    // The chosen line's name follows the fair's name.
    EXPECT_EQ(Titolo("Manifestazione"), "Inverno 2026 - Tessuti");
    // Line 01 on 11/02/2026: order A 3 only.
    EXPECT_EQ(Tabelle({"TR_HIT"}, Modulo_Cons::UltimoDatabaseLavoro()).count('\n'), 3) << testo.toStdString();
    EXPECT_FALSE(f.pannelli[0]->isHidden());  // open for another run
    p.cmdCancel->click();
    EXPECT_TRUE(f.pannelli[0]->isHidden());
}

TEST_F(PannelliAnalisi, HitParadeDaTastiera) {
    frmConsultazioni& f = apri();
    voce(0);
    // Clears a maximised or full-screen state before the window is shown by the helper.
    f.setWindowState(Qt::WindowNoState);
    testsupport::MostraA1280(&f);
    auto giro = testsupport::GiraConTab(&f, hit().optElab[0]);
    EXPECT_TRUE(giro.difetti.isEmpty()) << giro.difetti.join("\n").toStdString() << "\n" << giro.Percorso().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(hit().ListLinee), static_cast<QWidget*>(hit().cmbDataDa1),
                       static_cast<QWidget*>(hit().cmbCollezioni), static_cast<QWidget*>(hit().cmdOK)})
        EXPECT_TRUE(giro.Percorso().contains(w->objectName())) << w->objectName().toStdString();
    EXPECT_TRUE(testsupport::TestiTagliati(&f).isEmpty()) << testsupport::TestiTagliati(&f).join("|").toStdString();
}

// The company type is changed while the window stays open: choosing the menu entry again is enough
// for the panel to follow it.
TEST_F(PannelliAnalisi, TipiDiAziendaNelPannello) {
    Ditta("Filatura Uno", 1);
    frmConsultazioni& f = apri();
    voce(0);
    EXPECT_EQ(hit().optTipoHit[1]->text(), "KG");
    EXPECT_EQ(hit().optTipoHit[2]->text(), "FC");
    hit().cmdCancel->click();
    Ditta("Confezioni Uno", 3);
    voce(0);
    auto& p = hit();
    // With these option groups hidden the user cannot pick a unit, and the run below takes
    // "QUANTITA'" in its place.
    for (QGroupBox* g : {p.Frame1, p.Frame2_0, p.Frame3}) EXPECT_TRUE(g->isHidden()) << g->objectName().toStdString();
    EXPECT_FALSE(p.Frame4->isHidden());
    {
        Copione copione;
        QString testo;
        Anteprima(copione, "Hit Parade", testo);
        p.cmdOK->click();
    }
    EXPECT_EQ(Titolo("Titolo"), "Hit Parade QUANTITA'");
    EXPECT_EQ(Titolo("Sottotitolo"), "TUTTO");
    // "ARTICOLO" is padded to 30 characters, so "COLORE" starts at the 31st.
    EXPECT_EQ(Titolo("Nota2"), QString("ARTICOLO").leftJustified(30) + "COLORE");
    (void)f;
}

TEST_F(PannelliAnalisi, DueFiereListeVuote) {
    apri();
    // The copies must be held before the fairs are prepared, and the fairs prepared before the
    // menu entry fills the lists.
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::PreparaManifestazioniSelezionate({attiva, prima}, false);
    voce(0);
    auto& p = hit();
    EXPECT_EQ(p.ListLinee->count(), 0);
    EXPECT_EQ(p.cmbDataDa1->count(), 0);
    EXPECT_EQ(p.cmbCollezioni->count(), 0);
    EXPECT_TRUE(p.FrameLinee->isHidden());
    EXPECT_TRUE(p.frameCollezioni->isHidden());
    {
        Copione copione;
        QString testo;
        Anteprima(copione, "Hit Parade", testo);
        p.cmdOK->click();
    }
    // The title's carriage returns arrive as commas: "Selezionate:\rInverno 2026" reads
    // "Selezionate:,Inverno 2026".
    EXPECT_TRUE(Titolo("Manifestazione").startsWith("Manifestazioni Selezionate:,Inverno 2026,Primavera 2025"))
        << Titolo("Manifestazione").toStdString();
    // Destroys the window while the fixture is still set up; left to the member, it would go after
    // TearDown.
    finestra.reset();
}

// One earlier fair consulted: its lines, its participants' collections (other companies' too) and
// the dates of its orders in the copy.
TEST_F(PannelliAnalisi, UnaFieraConsultataListeDiQuellaFiera) {
    apri();
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::PreparaManifestazioniSelezionate({prima}, false);
    // Stops here without a copy, since the lists below are expected from the earlier fair and not
    // from the live database.
    ASSERT_TRUE(QFileInfo::exists(copia()));
    voce(0);
    auto& p = hit();
    EXPECT_EQ(Voci(p.ListLinee), QStringList({"Tutte le Linee*", "01 Tessuti"}));
    EXPECT_EQ(Voci(p.cmbCollezioni), QStringList({" ", "AI25", "XX25"}));
    EXPECT_EQ(Voci(p.cmbDataDa1), QStringList({"12/02/2025=20250212"}));
    finestra.reset();
}

TEST_F(PannelliAnalisi, AnalisiOrdiniDalMenu) {
    frmConsultazioni& f = apri();
    voce(1);
    ASSERT_FALSE(f.pannelli[1]->isHidden());
    auto& p = analisi();
    EXPECT_EQ(Voci(p.ListLinee1), QStringList({"Tutte le Linee*", "01 Tessuti"}));
    EXPECT_EQ(p.optRTipoElab[1]->text(), "MT");
    // Option 3 of the reports is the one by zone, as the subtitle read after the run confirms.
    p.optReport[3]->click();
    p.optRTipoElab[3]->click();
    Foto(f, "picReport");
    {
        Copione copione;
        QString testo;
        Anteprima(copione, "Analisi Ordini", testo);
        // In the totals the quantity is rounded as rows are added, the value is not: two rows of
        // 2.5 at 10.40 give 26 each, so 52, where the rounded 4 would give 41.60.
        p.Command2->click();
    }
    // EUR 2.5 twice: 2, then 4.5 brought to the even 4; 2.5 m at 10,40 twice.
    EXPECT_EQ(Tabelle({"TR_Totali"}, Modulo_Cons::UltimoDatabaseLavoro()),
              "TR_Totali: Divisa|Qta|Valore\n\"EUR\"|4|52\n\"USD\"|1|3\n\"CHF\"|2|0\n");
    EXPECT_EQ(Titolo("Sottotitolo"), "ZONA");
    f.setWindowState(Qt::WindowNoState);
    testsupport::MostraA1280(&f);
    // The round starts at the first report option and must also reach the list of lines.
    auto giro = testsupport::GiraConTab(&f, p.optReport[0]);
    EXPECT_TRUE(giro.difetti.isEmpty()) << giro.difetti.join("\n").toStdString() << "\n" << giro.Percorso().toStdString();
    EXPECT_TRUE(giro.Percorso().contains("ListLinee1")) << giro.Percorso().toStdString();
    p.Command1->click();
    EXPECT_TRUE(f.pannelli[1]->isHidden());
}

}  // namespace
