// The presences, articles-not-chosen and stock panels driven by their controls: the lists from the
// source database, the option rules, the date checks and the reports they start.

#include "ConsultFixture.h"

#include "consult/Presenze.h"
#include "consult/ReportConsultazione.h"
#include "consult/frmConsultazioni.h"
#include "reports/ModuloReport.h"
#include "support/CatenaTab.h"
#include "support/Copione.h"
#include "support/Foto.h"
#include "support/Leggibile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <tuple>

namespace {

// These tests open the panels of frmConsultazioni through its menu entries and work their controls
// as a user would. The fixture loads the live data, completes the configuration and builds the
// window last, because the panels read both. A test then calls voce to show a panel, reaches its
// controls by object name through c, and presses the confirm button through Conferma or
// SenzaAnteprima. Results are read from three places: the controls themselves, the message texts
// in boxTexts, and the work database that UltimoDatabaseLavoro names after a run. Only one panel
// can be up at a time, so a test closes one before it asks for the next.
class Pannelli : public ConsultTest {
protected:
    void SetUp() override {
        ConsultTest::SetUp();
        Carica(live, "presenze01.sql");
        testsupport::AggiungiVoce(attiva, "01", "02", "PE27");
        testsupport::Configurazione().execute(
            "INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES ('01', '02', 'Maglia')");
        gApplicazione.Rilascia();
        gApplicazione.get();
        ModuloReport::InstallaReport();
        finestra = std::make_unique<frmConsultazioni>();
        finestra->Form_Load();
    }
    // A menu entry whose company step chooses the one company of the fair without a dialog.
    QWidget* voce(int indice, const QString& pannello) {
        // An empty script: no step is queued, so the entry has to get through without a dialog to
        // answer.
        Copione nessuna;
        finestra->lblFunz_Click(indice);
        return finestra->findChild<QWidget*>(pannello);
    }
    // The lookup matches both the object name and the type T, so a control of another class under
    // the same name also counts as not found. The failed expectation prints the name that was
    // asked for.
    template <typename T>
    T* c(const QString& nome) {
        T* w = finestra->findChild<T*>(nome);
        EXPECT_NE(w, nullptr) << nome.toStdString();
        return w;
    }
    // Gives each entry as "text=data". An entry that carries no data ends with the equals sign, as
    // in "IT=", so one comparison covers what is shown, what is stored and the order.
    static QStringList Voci(QComboBox* c) {
        QStringList v;
        for (int i = 0; i < c->count(); ++i) v << c->itemText(i) + "=" + c->itemData(i).toString();
        return v;
    }
    // sendEvent delivers the press directly and returns after the widget has handled it, so the
    // effect can be checked on the next line and the widget needs no focus.
    static void Tasto(QWidget* w, int tasto) {
        QKeyEvent e(QEvent::KeyPress, tasto, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // "Conferma" with the preview closed at once; the preview's title, empty for none.
    QString Conferma(const QString& pulsante) {
        // Declared before the script because the queued step writes into it by reference while the
        // click is still running.
        QString titolo;
        Copione copione;
        // The step has to be queued before the click: the report and its preview run inside
        // click(), which gives the test no chance to close the dialog afterwards.
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            titolo = d.windowTitle();
            d.reject();
        });
        c<QPushButton>(pulsante)->click();
        return titolo;
    }
    // "Conferma" that opens no preview.
    void SenzaAnteprima(const QString& pulsante) {
        Copione nessuna;
        c<QPushButton>(pulsante)->click();
    }
    std::unique_ptr<frmConsultazioni> finestra;
};

TEST_F(Pannelli, PresenzeListeDallaFieraAttiva) {
    // Entry 7 is the presences panel, 3 the articles not chosen, 8 the stock and 9 the order
    // classes.
    QWidget* p = voce(7, "picPresenze");
    ASSERT_TRUE(p && p->isVisibleTo(finestra.get()));
    EXPECT_EQ(gTipoAgentiPresenze, 3) << "an @@ person row: agents by their agent part";
    // One entry for 01AAA and 02AAA; the nations of the active fair's customers, none blank.
    EXPECT_EQ(Voci(c<QComboBox>("cmbPresAgente")), QStringList{"Rossi persona=0"});
    EXPECT_EQ(Voci(c<QComboBox>("cmbPresNazione")), (QStringList{"COSTA D'AVORIO=", "FR=", "IT="}));
    // The text is the date as people read it, the data the same date as yyyymmdd, whose text order
    // is also date order.
    EXPECT_EQ(Voci(c<QComboBox>("cmbDataDa")),
              (QStringList{"11/02/2026=20260211", "12/02/2026=20260212", "13/02/2026=20260213", "15/02/2026=20260215"}));
    EXPECT_EQ(c<QListWidget>("ListLinee2")->count(), 3);
    EXPECT_TRUE(c<QGroupBox>("FrameLinee2")->isVisibleTo(p));
    // Nothing is preselected, so a panel confirmed as it opens filters by no agent, nation or
    // date.
    for (QComboBox* b : p->findChildren<QComboBox*>()) EXPECT_EQ(b->currentIndex(), -1);

    // The menu does nothing while the panel is up.
    finestra->lblFunz_Click(8);
    EXPECT_FALSE(c<QWidget>("PicGiacenze")->isVisibleTo(finestra.get()));
    // Widgets take the focus only in a shown window, so it is put on screen before the Tab tour.
    testsupport::MostraA1280(finestra.get());
    auto giro = testsupport::GiraConTab(finestra.get());
    // The defects are joined into one text, so a failure prints them all with the path the focus
    // took.
    EXPECT_EQ(giro.difetti.join(" / ").toStdString(), "") << giro.Percorso().toStdString();
    EXPECT_TRUE(testsupport::TestiTagliati(p).isEmpty()) << testsupport::TestiTagliati(p).join('|').toStdString();
    Foto(*finestra, "pannello_presenze");
    c<QPushButton>("Command11")->click();
    EXPECT_TRUE(p->isHidden());
}

TEST_F(Pannelli, PresenzeAgentiPerCodiceInteroSenzaRigheDiPersona) {
    // Done before the panel opens, since the agent mode and the agent list are settled at that
    // moment. With no @@ row left the mode goes from 3 to 5.
    dao::Database::open(live).execute("DELETE FROM Agenti WHERE Agente = '@@AAA'");
    voce(7, "picPresenze");
    EXPECT_EQ(gTipoAgentiPresenze, 5);
    // 02AAA has no agent row and comes first: no entry, its code keeps its place.
    EXPECT_EQ(Voci(c<QComboBox>("cmbPresAgente")), QStringList{"Rossi=1"});
}

TEST_F(Pannelli, PresenzeRegoleDelleOpzioni) {
    QWidget* p = voce(7, "picPresenze");
    auto* agente = c<QComboBox>("cmbPresAgente");
    auto* nazione = c<QComboBox>("cmbPresNazione");
    auto* frame13 = c<QGroupBox>("Frame13");
    auto* frame15 = c<QGroupBox>("Frame15");
    auto* salto = c<QCheckBox>("chkSaltoPagina");
    auto* riepilogo = c<QRadioButton>("optElabPres_2");
    // isVisibleTo(p) asks whether the control would show if its panel did. The window is never put
    // on screen in this test, so isVisible() would be false for every control and prove nothing.
    EXPECT_FALSE(agente->isVisibleTo(p));
    EXPECT_FALSE(frame15->isVisibleTo(p));

    // Choosing a nation hides the page break and clears it; Backspace brings the frame back.
    salto->setChecked(true);
    // Entry 1 is "FR" in the sorted nation list.
    nazione->setCurrentIndex(1);
    EXPECT_FALSE(frame13->isVisibleTo(p));
    EXPECT_FALSE(salto->isChecked());
    Tasto(nazione, Qt::Key_Backspace);
    EXPECT_EQ(nazione->currentIndex(), -1);
    EXPECT_TRUE(frame13->isVisibleTo(p));

    // "Riepilogo" then "Per Agente": no kind chosen, "Conferma" runs nothing.
    riepilogo->click();
    // The summary exists only by nation, so this choice both hides the button and unchecks it; a
    // hidden button left checked would still decide which report runs.
    c<QRadioButton>("optTipoPres_1")->click();
    EXPECT_FALSE(riepilogo->isVisibleTo(p));
    EXPECT_FALSE(riepilogo->isChecked());
    EXPECT_TRUE(agente->isVisibleTo(p));
    EXPECT_FALSE(nazione->isVisibleTo(p));
    SenzaAnteprima("Command12");
    // Going back to the nation shows the kinds again but does not choose one, so the second
    // confirm must stay as silent as the first.
    c<QRadioButton>("optTipoPres_0")->click();
    SenzaAnteprima("Command12");
    EXPECT_TRUE(boxTexts().isEmpty());

    // "Analitico" with "Per Agente" offers the article layout.
    c<QRadioButton>("optTipoPres_1")->click();
    c<QRadioButton>("optElabPres_1")->click();
    EXPECT_TRUE(frame15->isVisibleTo(p));
    // The layout frame needs both choices together, detail and agent; leaving the detail is enough
    // to hide it.
    c<QRadioButton>("optElabPres_0")->click();
    EXPECT_FALSE(frame15->isVisibleTo(p));
}

TEST_F(Pannelli, PresenzeDateEReport) {
    voce(7, "picPresenze");
    auto* da = c<QComboBox>("cmbDataDa");
    auto* a = c<QComboBox>("cmbDataA");
    // Only the end date is set, so the check on the missing start date is the one that answers.
    a->setCurrentIndex(1);
    SenzaAnteprima("Command12");
    EXPECT_EQ(boxTexts(), QStringList{"Indicare La data di partenza !"});
    // Empties the recorded messages; otherwise the next comparison would also find the one just
    // checked.
    ui->clear();
    // Entry 2 of the start dates is 13/02/2026, later than the end date still chosen at entry 1,
    // so the order check refuses the run.
    da->setCurrentIndex(2);
    SenzaAnteprima("Command12");
    EXPECT_EQ(boxTexts(), QStringList{"Data di partenza maggiore di  Data 'A' !"});
    ui->clear();

    // A first date alone: that day only, as both dates. Summary by nation.
    Tasto(a, Qt::Key_Backspace);
    EXPECT_EQ(a->currentIndex(), -1);
    da->setCurrentIndex(3);
    EXPECT_EQ(Conferma("Command12"), "Presenze per Nazione Sintetica");
    auto w = dao::Database::open(Modulo_Cons::UltimoDatabaseLavoro(), dao::OpenOptions{true, false});
    // SottotitoloDate with a start date alone would say "Presenze del 15/02/2026". The form "dal
    // ... al ..." with the same day twice shows that the panel passed it as the end date too.
    EXPECT_EQ(testsupport::queryRows(w, "SELECT Sottotitolo FROM TR_Titolo"), QStringList{"Presenze dal 15/02/2026 al 15/02/2026"});
    EXPECT_EQ(testsupport::queryRows(w, "SELECT ragione_sociale1 FROM TR_PresenzeNazSint ORDER BY 1"),
              (QStringList{"Pezzi Spa", "Stoffe Srl"}));
    w.close();

    // By agent, in detail by description, of line 02.
    Tasto(da, Qt::Key_Backspace);
    Tasto(a, Qt::Key_Backspace);
    c<QListWidget>("ListLinee2")->setCurrentRow(2);
    c<QRadioButton>("optTipoPres_1")->click();
    c<QRadioButton>("optElabPres_1")->click();
    c<QRadioButton>("optLayout_6")->click();
    c<QComboBox>("cmbPresAgente")->setCurrentIndex(0);
    EXPECT_EQ(Conferma("Command12"), "Presenze per Agente Analitica");
    // Another report has run since, so the path of the work database is asked for again.
    w = dao::Database::open(Modulo_Cons::UltimoDatabaseLavoro(), dao::OpenOptions{true, false});
    // With the layout by description the article code stays empty and the description fills its
    // own column.
    EXPECT_EQ(testsupport::queryRows(w, "SELECT Ordine, Articolo, descrizione FROM TR_PresenzeNazDett ORDER BY 1, 3"),
              (QStringList{"B3||Flanella pettinata", "B3||Gabardine di lana"}));
    // "N" because the page break box is unchecked; a run with the break writes "S".
    EXPECT_EQ(testsupport::queryRows(w, "SELECT Nota1 FROM TR_Titolo"), QStringList{"N"});
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(Pannelli, ArticoliNonSceltiConLineeOSubito) {
    QWidget* p = voce(3, "PicArticoliNonScelti");
    ASSERT_TRUE(p->isVisibleTo(finestra.get()));
    auto* linee = c<QListWidget>("ListLinee3");
    EXPECT_EQ(linee->item(0)->text(), "Tutte le Linee");
    EXPECT_EQ(linee->item(2)->text(), "02 Maglia");
    linee->setCurrentRow(2);
    EXPECT_EQ(Conferma("Command15"), "Articoli Non Scelti");
    auto w = dao::Database::open(Modulo_Cons::UltimoDatabaseLavoro(), dao::OpenOptions{true, false});
    EXPECT_EQ(testsupport::queryRows(w, "SELECT cod_list, articolo FROM TR_ArticoliNonScelti"),
              QStringList{"PE27|VELLUTO"});
    w.close();
    testsupport::MostraA1280(finestra.get());
    auto giro = testsupport::GiraConTab(finestra.get());
    EXPECT_EQ(giro.difetti.join(" / ").toStdString(), "") << giro.Percorso().toStdString();
    Foto(*finestra, "pannello_articoli_non_scelti");
    c<QPushButton>("Command14")->click();
    EXPECT_TRUE(p->isHidden());

    // A company without lines in the fair: the print at once, no panel.
    testsupport::Configurazione().execute(
        "UPDATE AziendePerManifestazione SET Linea = '  ' WHERE Manifestazione = ? AND Azienda = '01'", {attiva});
    gApplicazione.Rilascia();
    gApplicazione.get();
    QString titolo;
    {
        Copione copione;
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            titolo = d.windowTitle();
            d.reject();
        });
        // Called directly and not through voce, whose empty script has no step to close the
        // preview that this entry now opens at once.
        finestra->lblFunz_Click(3);
    }
    EXPECT_EQ(titolo, "Articoli Non Scelti");
    EXPECT_TRUE(p->isHidden());
}

TEST_F(Pannelli, GiacenzeDalPannello) {
    QWidget* p = voce(8, "PicGiacenze");
    ASSERT_TRUE(p->isVisibleTo(finestra.get()));
    // The opening state: the third quantity box, the stock, is clear, availability is set to all
    // and the layout goes by code.
    EXPECT_TRUE(c<QCheckBox>("chkGiacenze_0")->isChecked());
    EXPECT_FALSE(c<QCheckBox>("chkGiacenze_2")->isChecked());
    EXPECT_TRUE(c<QRadioButton>("optDisponibilita_0")->isChecked());
    EXPECT_TRUE(c<QRadioButton>("optLayout_4")->isChecked());
    c<QRadioButton>("optDisponibilita_1")->click();
    c<QRadioButton>("optLayout_5")->click();
    EXPECT_EQ(Conferma("Command5"), "Giacenze");
    auto w = dao::Database::open(Modulo_Cons::UltimoDatabaseLavoro(), dao::OpenOptions{true, false});
    // Choice 1 keeps positive availability only, so the articles ordered beyond their stock drop
    // out, and layout 5 puts descriptions in place of codes.
    EXPECT_EQ(testsupport::queryRows(w, "SELECT trim(Articolo), Disponibile FROM TR_Giacenze ORDER BY 1"),
              (QStringList{"Alpaca|4", "Flanella pettinata|10.5"}));
    EXPECT_EQ(testsupport::queryRows(w, "SELECT Sottotitolo FROM TR_Titolo"), QStringList{"Disponibilita' : Positive "});
    w.close();
    testsupport::MostraA1280(finestra.get());
    auto giro = testsupport::GiraConTab(finestra.get());
    EXPECT_EQ(giro.difetti.join(" / ").toStdString(), "") << giro.Percorso().toStdString();
    EXPECT_TRUE(testsupport::TestiTagliati(p).isEmpty()) << testsupport::TestiTagliati(p).join('|').toStdString();
    Foto(*finestra, "pannello_giacenze");
    c<QPushButton>("Command6")->click();
    EXPECT_TRUE(p->isHidden());
    // The choices stay for the next showing.
    voce(8, "PicGiacenze");
    EXPECT_TRUE(c<QRadioButton>("optDisponibilita_1")->isChecked());
}

TEST_F(Pannelli, ClassiDegliOrdini) {
    {
        auto db = dao::Database::open(live);
        // Order 1 exists in both fairs, so this also marks the earlier one. The last update must
        // therefore stay last: it sets every order of that fair to Y, a class that must not turn
        // up in the list for the active fair.
        db.execute("UPDATE TestateOrdiniFiera SET Classificazione = 'A' WHERE Numero IN (1, 3)");
        db.execute("UPDATE TestateOrdiniFiera SET Classificazione = 'B' WHERE Numero = 2");
        db.execute("UPDATE TestateOrdiniFiera SET Classificazione = 'Y' WHERE Manifestazione = ?", {prima});
    }
    QWidget* p = voce(9, "PicClasse");
    ASSERT_TRUE(p->isVisibleTo(finestra.get()));
    auto* classi = c<QComboBox>("cmbClasse");
    auto* griglia = c<QTableWidget>("DBGrid1");
    QStringList voci;
    for (int i = 0; i < classi->count(); ++i) voci << classi->itemText(i);
    EXPECT_EQ(voci, (QStringList{"TUTTE LE CLASSI", "A", "B"}));
    // All five orders of the active fair, including 4 and 5, which have no class.
    EXPECT_EQ(griglia->rowCount(), 5);
    EXPECT_EQ(griglia->horizontalHeaderItem(4)->text(), "Classificazione");
    classi->setCurrentIndex(1);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the test
    // emits it to have the grid filtered. Class A leaves orders 1 and 3.
    emit classi->activated(1);
    EXPECT_EQ(griglia->rowCount(), 2);

    // Typed classes are cut to two upper-case letters; marked orders take the box's class.
    auto* box = c<QLineEdit>("txtClasse");
    EXPECT_EQ(box->maxLength(), 2);
    griglia->item(0, 4)->setText("xyz");
    // Row 1 of the filtered grid is order 3. Order 2 is filtered out and must keep its B.
    griglia->selectRow(1);
    box->setText("C");
    c<QPushButton>("Command9")->click();
    EXPECT_EQ(box->text(), "");
    // The earlier fair's order 1 still reads Y although the active fair's order 1 became XY, so
    // the writing goes by fair as well as by number.
    EXPECT_EQ(righe(live, "SELECT Manifestazione, Numero, Classificazione FROM TestateOrdiniFiera ORDER BY 1, 2"),
              (QStringList{QString("%1|1|Y").arg(prima), QString("%1|9|Y").arg(prima), QString("%1|1|XY").arg(attiva),
                           QString("%1|2|B").arg(attiva), QString("%1|3|C").arg(attiva),
                           QString("%1|4|<null>").arg(attiva), QString("%1|5|<null>").arg(attiva)}));

    // The list of a class through the report runner.
    classi->setCurrentIndex(2);
    // No activated signal this time: the report takes its class from the box's current entry, here
    // B.
    EXPECT_EQ(Conferma("Command13"), "Lista per Classe");
    auto w = dao::Database::open(Modulo_Cons::UltimoDatabaseLavoro(), dao::OpenOptions{true, false});
    EXPECT_EQ(testsupport::queryRows(w, "SELECT Serie, Numero, Cliente, Agente, Classificazione FROM TR_ListaPerClasse"),
              QStringList{"A|2|Tessuti Vivi|<null>|B"});
    EXPECT_EQ(testsupport::queryRows(w, "SELECT Titolo, Sottotitolo FROM TR_Titolo"),
              QStringList{"Lista Ordini per Classe|Ordini con Classe : B "});
    w.close();
    testsupport::MostraA1280(finestra.get());
    auto giro = testsupport::GiraConTab(finestra.get());
    EXPECT_EQ(giro.difetti.join(" / ").toStdString(), "") << giro.Percorso().toStdString();
    EXPECT_TRUE(testsupport::TestiTagliati(p).isEmpty()) << testsupport::TestiTagliati(p).join('|').toStdString();
    Foto(*finestra, "pannello_classe");
    c<QPushButton>("Command7")->click();
    EXPECT_TRUE(p->isHidden());
}

TEST_F(Pannelli, ClassiInSolaLetturaConLaCopia) {
    // The copies have to be taken before the selected fairs are prepared into one.
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::PreparaManifestazioniSelezionate({attiva, prima}, false);
    voce(9, "PicClasse");
    EXPECT_FALSE(c<QPushButton>("Command8")->isEnabled());
    // This button writes the class to the marked orders, so over a copy it is disabled along with
    // Command8.
    EXPECT_FALSE(c<QPushButton>("Command9")->isEnabled());
    auto* griglia = c<QTableWidget>("DBGrid1");
    EXPECT_EQ(griglia->rowCount(), 6) << "every order of the copy, both fairs";
    for (int r = 0; r < griglia->rowCount(); ++r)
        EXPECT_FALSE(griglia->item(r, 4)->flags() & Qt::ItemIsEditable) << "never typed into a copy deleted on closing";
}

// One earlier fair chosen for consultation: the lines lists hold the company's lines in that fair
// (line 01 only), not in the active one (01 and 02). Every entry that opens a panel ends with the
// window's refresh, which lays the panels out again over the window as it now is.
TEST_F(Pannelli, LineeDellaFieraConsultataERinfrescoDopoLaVoce) {
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::PreparaManifestazioniSelezionate({prima}, false);
    const auto testi = [](QListWidget* l) {
        QStringList v;
        for (int i = 0; i < l->count(); ++i) v << l->item(i)->text();
        return v;
    };
    for (const auto& [indice, pannello, lista, chiudi] :
         {std::tuple{7, "picPresenze", "ListLinee2", "Command11"}, std::tuple{3, "PicArticoliNonScelti", "ListLinee3", "Command14"}}) {
        // A different width for each round, 1180 for entry 7 and 1020 for entry 3. The width check
        // below then holds only if the entry laid the panels out again after the resize.
        finestra->resize(900 + 40 * indice, 700);
        QWidget* p = voce(indice, pannello);
        ASSERT_TRUE(p && p->isVisibleTo(finestra.get())) << pannello;
        EXPECT_EQ(testi(c<QListWidget>(lista)), (QStringList{"Tutte le Linee", "01 Tessuti"})) << pannello;
        EXPECT_EQ(p->width(), finestra->width()) << pannello;
        // Must happen before the next round, as the menu ignores entries while a panel is up.
        c<QPushButton>(chiudi)->click();
    }
}

}  // namespace
