/*
 * Drives the article archive windows through their own widgets, then checks both what they show
 * and what reached the database. A test stores its rows, sets the globals a window reads, opens
 * the window and clicks; windows and questions that appear during a click are answered by steps
 * queued beforehand in a Copione or through ui->answer. Message texts stay readable in boxTexts(),
 * so a comparison with a full list also proves that no other message appeared. The theme tests add
 * a fixture with two small trees and follow edits from the tree into the Temi table.
 */
#include "ArticoliFixture.h"
#include "Digitazione.h"

#include "base/CLog.h"
#include "support/ModificaInSospeso.h"

#include "archives/frmArtColori.h"
#include "archives/frmArticolo.h"
#include "archives/frmColori.h"
#include "archives/frmPrezzi.h"
#include "archives/frmSearchArt.h"
#include "archives/frmTaglie.h"
#include "archives/frmTemi.h"
#include "archives/ModuloTaglie.h"
#include "support/ImmaginiPdf.h"
#include "support/TestoPdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

#include <tuple>

namespace {

using testsupport::Digita;

class FinestreArticoli : public ArticoliTest {
protected:
    void SetUp() override {
        ArticoliTest::SetUp();
        // A1 and B2 are the current collections for the tests that don't set their own. Expected
        // counts rest on this: an article in list C3 or A stays out until a test calls Collezioni
        // again.
        Collezioni({"A1", "B2"});
    }
};

TEST_F(FinestreArticoli, RicercaDallaListaAllaScelta) {
    Articolo("AB12", 1, "Lana merino");
    Articolo("AB123", 2, "Lana cotta");
    // The steps are queued before the click because cmdOK opens the results window and returns
    // only after it closes. They run in order, one for each window opened.
    Copione c;
    c.poi<frmArtTrovati>([](frmArtTrovati& l) {
        ASSERT_EQ(l.Griglia->rowCount(), 2);
        EXPECT_EQ(l.label1->text(), "Lanificio Uno");
        l.Griglia_Click(0);
        l.cmdCancel->click();  // a click then "Nuova Ricerca" returns nothing
    });
    c.poi<frmArtTrovati>([](frmArtTrovati& l) {
        // "Lana cotta" sorts before "Lana merino", so row 0 is AB123 although AB12 was stored
        // first and has the lower code.
        EXPECT_EQ(l.Griglia->item(0, 0)->text(), "AB123");  // description order
        l.Griglia_DblClick(0);
    });
    frmSearchArt s;
    s.show();
    EXPECT_TRUE(s.chkInitial->isChecked());
    Digita(s.txtCodice, "ab12");
    EXPECT_EQ(s.txtCodice->text(), "AB12");
    s.cmdOK->click();
    // Leaving the results with cmdCancel must bring the user back to the same open search with
    // nothing chosen, even though a row had been clicked. The next click on cmdOK then searches
    // again with the text still in place.
    EXPECT_TRUE(s.ArticoloCodice.isEmpty());
    EXPECT_TRUE(s.isVisible());
    s.cmdOK->click();
    EXPECT_EQ(s.ArticoloCodice, "AB123");
    EXPECT_EQ(s.ArticoloDescrizione, "Lana cotta");
    EXPECT_EQ(s.result(), QDialog::Accepted);

    // No step is queued here: a search without matches shows a message instead of a results
    // window, and the search stays usable until it is cancelled.
    frmSearchArt vuota;
    vuota.show();
    Digita(vuota.txtCodice, "zz");
    vuota.cmdOK->click();
    EXPECT_EQ(boxTexts(), QStringList{"Nessun Articolo Trovato"});
    vuota.cmdCancel->click();
    EXPECT_TRUE(vuota.ArticoloCodice.isEmpty());
}

// One case of the card's layout: the first two fields are stored as settings, the others are the
// visibility and the unit text expected from them.
struct Tipo {
    int tipologia;
    const char* lunghezza;
    bool tecnici, taglie, esteso;
    const char* um;
};

TEST_F(FinestreArticoli, SchedaSecondoIlTipoDiAzienda) {
    // The first two cases differ only in lunghezza, "7" against "13", so they show that
    // txtSerialEsteso depends on that setting and not on the company type. Type 3 swaps the
    // technical panel for the size panel and leaves the unit empty.
    const Tipo casi[] = {
        {0, "7", true, false, false, "MT"},
        {0, "13", true, false, true, "MT"},
        {1, " ", false, false, false, "KG"},
        {3, "13", false, true, true, ""},
    };
    for (const Tipo& t : casi) {
        testsupport::Configurazione()
            .execute("UPDATE Aziende SET [Tipologia Azienda] = ?", {t.tipologia});
        // Released after the update and before the card is built, so that a company type read in
        // an earlier round is not used again.
        gApplicazione.Rilascia();
        Lunghezza(t.lunghezza);
        db().execute("DELETE FROM Taglie");
        if (t.tipologia == 3) {
            // The record is a code followed by sixteen size fields, split by bars: "01|S|M" holds
            // two bars and fourteen more are added, giving seventeen fields with the last fourteen
            // empty.
            ASSERT_TRUE(ModuloTaglie::SalvaTaglia("01|S|M" + QString(14, '|'), false));
        }
        gModalitaArticolo = "ADD";
        frmArticolo a;
        ASSERT_TRUE(a.Form_Load()) << t.tipologia;
        a.show();
        EXPECT_EQ(a.PicDatiTecnici->isVisible(), t.tecnici) << t.tipologia;
        EXPECT_EQ(a.picTaglia->isVisible(), t.taglie) << t.tipologia;
        EXPECT_EQ(a.txtSerialEsteso->isVisible(), t.esteso) << t.tipologia << t.lunghezza;
        EXPECT_EQ(a.txtUM->text(), t.um);
        if (t.taglie) {
            EXPECT_EQ(a.cmbTaglie->currentText(), "01");
        }
    }
    // A garment maker without grids cannot use the card.
    db().execute("DELETE FROM Taglie");
    // The last round left the company at type 3 and the mode at ADD, so the emptied Taglie table
    // is the one thing that makes Form_Load return false.
    frmArticolo senza;
    EXPECT_FALSE(senza.Form_Load());
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione: Archivio taglie non disponibile."});
}

// Follows one card from a refused confirmation to the stored record, then reopens that record in
// change mode. The two price lists differ in collection: A1 is current and C3 is not, which is why
// a single price row is expected at the end.
TEST_F(FinestreArticoli, NuovoArticoloConfermatoConIPrezzi) {
    Listino("A1");
    Listino("C3", "EUR", "0002");
    db().execute("INSERT INTO Composizioni (Codice, Comp_Ita, Comp_Fra) VALUES ('A', 'LANA', 'LAINE'), ('CO', 'COTONE', 'COTON')");
    gModalitaArticolo = "ADD";
    frmArticolo a;
    ASSERT_TRUE(a.Form_Load());
    a.show();
    ASSERT_EQ(a.cmbComp[0]->count(), 2);
    // The code fills two characters and a space follows, then the description is padded to thirty:
    // "LANA" and 26 spaces.
    EXPECT_EQ(a.cmbComp[0]->itemText(0), "A  LANA" + QString(26, ' '));
    Digita(a.txtCodiceArticolo, "ab-1");
    EXPECT_EQ(a.txtCodiceArticolo->text(), "AB-1");
    // The point is dropped while typing, so "5.5" becomes "55" and not a decimal share.
    Digita(a.txtPerc[0], "5.5");
    EXPECT_EQ(a.txtPerc[0]->text(), "55");
    Digita(a.txtSerial, "12");
    // The signal is emitted by hand so that the padding to six digits, "12" to "000012", does not
    // depend on the focus moving.
    a.txtSerial->editingFinished();
    EXPECT_EQ(a.txtSerial->text(), "000012");
    // The description is still empty, so the card must refuse, stay open and put the focus on the
    // missing field. The same card is then completed and confirmed.
    a.cmdOK->click();
    EXPECT_EQ(boxTexts(), QStringList{"Prima descrizione  Articolo Obbligatoria !!"});
    EXPECT_EQ(a.focusWidget(), a.txtDescr1);
    a.txtDescr1->setText("Flanella");
    a.txtPerc[0]->setText("100");
    a.cmbComp[0]->setCurrentIndex(1);
    a.cmdOK->click();
    EXPECT_EQ(a.result(), QDialog::Accepted);
    // The three columns are joined in one value: the second composition "CO", the typed "100"
    // stored with its percent sign, and the unit "MT" that nobody entered.
    EXPECT_EQ(Valore("SELECT Comp1 || Perc1 || UM FROM Articoli WHERE Articolo = 'AB-1'").toString(), "CO100%MT");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli_in_listino WHERE serial = 12"), 1);

    // The change mode shows the stored values; the serial and code are locked.
    gModalitaArticolo = "VAR";
    // In VAR mode the card finds its record through this global, so both globals must be set
    // before Form_Load.
    gSerialArticoloCorrente = 12;
    frmArticolo b;
    ASSERT_TRUE(b.Form_Load());
    EXPECT_EQ(b.txtCodiceArticolo->text(), "AB-1");
    EXPECT_TRUE(b.txtSerial->isReadOnly());
    EXPECT_EQ(b.txtPerc[0]->text(), "100%");
    EXPECT_EQ(b.cmbComp[0]->currentIndex(), 1);
    // The weight was never entered, and the reopened card shows it as "0" and not as an empty
    // field.
    EXPECT_EQ(b.txtPeso[0]->text(), "0");
}

// A card destroyed while its serial holds a pending edit runs no check on its way out.
TEST_F(FinestreArticoli, DistruttaConUnaModificaInSospesoNonControllaNulla) {
    gModalitaArticolo = "ADD";
    // Made with new because the helper below destroys the card while it watches for messages;
    // nothing else in the test deletes it.
    auto* a = new frmArticolo();
    ASSERT_TRUE(a->Form_Load());
    EXPECT_EQ(testsupport::TestiDuranteLaDistruzione(a, a->txtSerial, "12"), QStringList());
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Command1 confirms the new card and opens its prices in one go, so the step for frmPrezzi is
// queued first. The card ends as accepted, with the article's price rows stored under serial 33.
TEST_F(FinestreArticoli, GestionePrezziDallaScheda) {
    Listino("A1");
    gModalitaArticolo = "ADD";
    frmArticolo a;
    ASSERT_TRUE(a.Form_Load());
    a.txtCodiceArticolo->setText("P1");
    a.txtDescr1->setText("Panno");
    a.txtSerial->setText("000033");
    Copione c;
    c.poi<frmPrezzi>([&](frmPrezzi& p) {
        ASSERT_EQ(p.DBGrid1->rowCount(), 1);
        // This price is refused: a message is recorded and the cell goes back to a single space.
        // The comma is not the reason, since "1250,50" is accepted right after.
        p.DBGrid1->item(0, frmPrezzi::colPrezzo)->setText("0,50");
        EXPECT_EQ(p.DBGrid1->item(0, frmPrezzi::colPrezzo)->text(), " ");
        p.DBGrid1->item(0, frmPrezzi::colPrezzo)->setText("1250,50");
        p.DBGrid1->item(0, frmPrezzi::colT)->setText("a");
        p.DBGrid1->item(0, frmPrezzi::colC)->setText("1");
        // The button adds a second row to the one the price list gave, and both are found in the
        // table at the end.
        p.DBGrid1_ButtonClick(0);
        EXPECT_EQ(p.DBGrid1->rowCount(), 2);
        // Closing with cmdCancel does not take the edits back: the price and the added row are
        // read from the table afterwards.
        p.cmdCancel->click();
    });
    a.Command1->click();
    EXPECT_EQ(boxTexts(), QStringList{"Formato Numerico Prezzo non valido."});
    EXPECT_EQ(a.result(), QDialog::Accepted);
    // The lowercase "a" typed in the grid is found as 'A', and the price is stored with a leading
    // space, eight characters in all.
    EXPECT_EQ(Valore("SELECT prezzo FROM Articoli_in_listino WHERE tipo_colore = 'A'").toString(), " 1250,50");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli_in_listino WHERE serial = 33"), 2);
}

TEST_F(FinestreArticoli, ColoriESerieNelleFinestre) {
    frmColori nuovo;
    nuovo.show();
    Digita(nuovo.txtColore, "rosso");
    EXPECT_EQ(nuovo.txtColore->text(), "ROSSO");
    // The test has stored no colour yet, so the button proposes serial 1.
    nuovo.Command1->click();
    EXPECT_EQ(nuovo.txtSerial->text(), "1");
    nuovo.cmdRegistra->click();
    EXPECT_EQ(nuovo.result(), QDialog::Accepted);

    frmSerie cambio;
    // Colore and MODIFICA are set before show() because the window fills its fields from them when
    // it opens. The value given as Colore appears in the serial field.
    cambio.Colore = "800005";
    cambio.MODIFICA = true;
    cambio.show();
    EXPECT_TRUE(cambio.txtColore->isReadOnly());
    EXPECT_EQ(cambio.txtSerial->text(), "800005");
    // The colour text is empty and read-only, so the confirmation is refused and the window stays
    // open.
    cambio.cmdRegistra->click();
    EXPECT_EQ(boxTexts(), QStringList{"Codice Colore Obbligatorio !!"});
    EXPECT_TRUE(cambio.isVisible());
}

TEST_F(FinestreArticoli, LegamiElencanoGliArticoliDeiListiniCorrenti) {
    // Each article sits in a different list. "A" is the beginning of "A1", so ART4 would slip in
    // if the lists were compared by prefix instead of by the whole code.
    for (const auto& [codice, serial, listino] : {std::tuple{"ART2", 5, "A1"}, {"ART3", 6, "C3"}, {"ART4", 7, "A"}}) {
        db().execute("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES (?, ?, 'Panno')",
                     {QString(codice), serial});
        db().execute("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
                     "prezzo) VALUES (?, 'R', 'EUR', 'MT', ?, ' ', ' ', ' ')",
                     {QString(listino), serial});
    }
    // Builds a new window at each call, so the combo is filled under the collections current at
    // that moment. Trimming removes only the outer padding; the spaces between code and
    // description remain part of the expected text.
    const auto voci = [] {
        frmArtColori d;
        d.Form_Load();
        QStringList out;
        for (int i = 0; i < d.cmbArticolo->count(); ++i) out << d.cmbArticolo->itemText(i).trimmed();
        return out;
    };
    EXPECT_EQ(voci(), QStringList{"ART2               Panno"});  // A1 and B2: never A, never C3
    // The opposite case: with "A" current, ART2 in list A1 must disappear.
    Collezioni({"C3", "A"});
    EXPECT_EQ(voci(), (QStringList{"ART3               Panno", "ART4               Panno"}));
}

TEST_F(FinestreArticoli, LegameDaCambiareLettoComeMemorizzato) {
    db().execute("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('ART2', 5, 'Panno')");
    db().execute("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
                 "prezzo) VALUES ('A1', 'R', 'EUR', 'MT', 5, ' ', ' ', ' ')");
    db().execute("INSERT INTO Colori (Articolo, Colore, tipo_colore, codi_costo) VALUES ('ART2', '7', 'A', '1')");
    frmArtColori d;
    // The keys arrive padded with spaces while the table holds plain 'ART2' and '7'. The window
    // must still find the stored row, select its article and update it.
    d.articolo = QString("ART2").leftJustified(19);
    d.Colore = QString("7").leftJustified(12);
    d.TipoColore = "A";
    d.CodiceCosto = "1";
    d.MODIFICA = true;
    d.show();
    EXPECT_EQ(d.cmbArticolo->currentText(), "ART2               Panno");
    // In change mode the article is fixed; only the other fields of the link can be edited.
    EXPECT_FALSE(d.cmbArticolo->isEnabled());
    d.txtTipoColore->setText("B");
    d.cmdRegistra->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Valore("SELECT tipo_colore FROM Colori WHERE Articolo = 'ART2'").toString(), "B");
}

// Takes one size grid through adding, changing, a refused duplicate and deletion. The three steps
// match the three times the list opens frmTaglia, so their order must follow the clicks further
// down.
TEST_F(FinestreArticoli, GriglieAggiunteDallaLista) {
    Copione c;
    c.poi<frmTaglia>([](frmTaglia& t) {
        // The bar is refused while typing because it separates the fields of a size record; inside
        // a code it would shift every size after it.
        Digita(t.txtCodiceTaglia, "0|1");
        EXPECT_EQ(t.txtCodiceTaglia->text(), "01");
        Digita(t.txtTaglia[0], "s");
        t.txtTaglia[1]->setText("M");
        t.cmdOK->click();
    });
    c.poi<frmTaglia>([](frmTaglia& t) {
        EXPECT_FALSE(t.txtCodiceTaglia->isEnabled());
        EXPECT_EQ(t.txtTaglia[1]->text(), "M");
        // Clears the second size and fills the third, leaving a gap. The stored row must read
        // "S//XL": sizes keep their position, and the cleared one is an empty text, since a NULL
        // would make the whole joined value NULL.
        t.txtTaglia[1]->clear();
        t.txtTaglia[2]->setText("XL");
        t.cmdOK->click();
    });
    c.poi<frmTaglia>([](frmTaglia& t) {
        // The code "01" already exists, so this add must fail with the database message and leave
        // the stored grid alone.
        t.txtCodiceTaglia->setText("01");
        t.txtTaglia[0]->setText("XS");
        t.cmdOK->click();
    });
    frmTaglie lista;
    lista.show();
    lista.cmdAggiungi->click();
    ASSERT_EQ(lista.DBGrid1->rowCount(), 1);
    lista.cmdModifica->click();
    EXPECT_EQ(Valore("SELECT Taglia1 || '/' || Taglia2 || '/' || Taglia3 FROM Taglie").toString(), "S//XL");
    lista.cmdAggiungi->click();
    EXPECT_EQ(boxTexts(), QStringList{"Errore Database: aggiunta nuova taglia."});
    // The answer is queued before the click because the deletion asks for confirmation while it
    // runs.
    ui->answer(platform::vbYes);
    lista.cmdElimina->click();
    EXPECT_EQ(lista.DBGrid1->rowCount(), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Taglie"), 0);
}

// In the size-grid dialog typed letters a to z become capitals; accented letters keep their case
// and digits stay.
TEST_F(FinestreArticoli, TaglieInMaiuscoloSoloDaAaZ) {
    frmTaglia t;
    t.show();
    Digita(t.txtCodiceTaglia, "a9");
    EXPECT_EQ(t.txtCodiceTaglia->text(), "A9");
    Digita(t.txtTaglia[0], QString::fromUtf8("xl\u00e8"));
    EXPECT_EQ(t.txtTaglia[0]->text(), QString::fromUtf8("XL\u00e8"));
    // Only the z changes. Turning the whole text into capitals would also change the two accented
    // letters.
    Digita(t.txtTaglia[1], QString::fromUtf8("\u00e7\u00e0 1z"));
    EXPECT_EQ(t.txtTaglia[1]->text(), QString::fromUtf8("\u00e7\u00e0 1Z"));
}

// Themes and components are both plain articles, joined by their serials in Temi. Every test here
// starts from two themes with one component each: T1 with C1 and T2 with C2.
class TemiFinestra : public FinestreArticoli {
protected:
    void SetUp() override {
        FinestreArticoli::SetUp();
        Articolo("T1", 10, "Tema uno");
        Articolo("T2", 20, "Tema due");
        Articolo("C1", 1, "Comp uno");
        Articolo("C2", 2, "Comp due");
        db().execute("INSERT INTO Temi (Serial, Componente) VALUES (10, 1), (20, 2)");
    }
    // Queues the answer to the next article search: the code is set directly and the window
    // accepted, without searching. The code is captured by value because the step runs after this
    // method has returned.
    void Scegli(Copione& c, const QString& codice) {
        c.poi<frmSearchArt>([codice](frmSearchArt& s) {
            s.ArticoloCodice = codice;
            s.accept();
        });
    }
};

TEST_F(TemiFinestra, AggiunteSpostamentiESalvataggio) {
    frmTemi f;
    f.show();
    ASSERT_EQ(f.TV_TEMI->topLevelItemCount(), 2);
    EXPECT_EQ(f.TV_TEMI->topLevelItem(0)->text(0), "T1 - Tema uno");
    // No Copione exists yet, so a search window opened by mistake would find no step to answer it.
    f.Command3->click();  // nothing selected: no search
    Copione c;
    Scegli(c, "T1");  // already a theme: nothing added
    f.Command2->click();
    EXPECT_EQ(f.TV_TEMI->topLevelItemCount(), 2);
    auto* t1 = f.TV_TEMI->topLevelItem(0);
    auto* t2 = f.TV_TEMI->topLevelItem(1);
    // A component is selected, not its theme; the new article must become its sibling under T1,
    // not its child.
    f.TV_TEMI->setCurrentItem(t1->child(0));
    Scegli(c, "C2");
    f.Command3->click();  // added to the selected component's theme
    EXPECT_EQ(t1->childCount(), 2);
    // The theme T2 dragged into T1 is nested; after saving it is a theme of its own again.
    f.TV_TEMI_DragDrop(t2, t1->child(0));
    EXPECT_EQ(f.TV_TEMI->topLevelItemCount(), 1);
    f.cmdOK->click();
    // The rows are T1 with C1, T1 with C2 and T2 with C2. A fourth would mean that the nested T2
    // had been written as a component of T1.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Temi"), 3);
    // The tree is filled by the constructor, so a new window is enough to read back what was
    // saved.
    frmTemi riaperta;
    EXPECT_EQ(riaperta.TV_TEMI->topLevelItemCount(), 2);
    EXPECT_EQ(riaperta.TV_TEMI->topLevelItem(0)->childCount(), 2);
}

// Keys as a person presses them on the tree.
void Tasto(QWidget* w, int tasto, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent giu(QEvent::KeyPress, tasto, mod);
    // sendEvent delivers the key at once, so its effect can be checked on the next line, and the
    // event can live on the stack because Qt does not take it over.
    QApplication::sendEvent(w, &giu);
}

TEST_F(TemiFinestra, SpostamentoDaTastiera) {
    frmTemi f;
    f.show();
    auto* t1 = f.TV_TEMI->topLevelItem(0);
    auto* t2 = f.TV_TEMI->topLevelItem(1);
    // The pointer stays in use through the whole test: a paste moves this same node to its new
    // parent instead of making a copy.
    QTreeWidgetItem* c2 = t2->child(0);
    // The component C2 cut from T2 and pasted on the theme T1.
    f.TV_TEMI->setFocus();
    f.TV_TEMI->setCurrentItem(c2);
    Tasto(f.TV_TEMI, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(c2->font(0).italic());
    f.TV_TEMI->setCurrentItem(t1);
    Tasto(f.TV_TEMI, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(c2->parent(), t1);
    EXPECT_FALSE(c2->font(0).italic());
    EXPECT_EQ(f.TV_TEMI->currentItem(), c2);
    EXPECT_EQ(t2->childCount(), 0);
    // A paste with nothing cut, and a cut undone by Escape, move nothing.
    f.TV_TEMI->setCurrentItem(t2);
    // The earlier paste used up the cut, so this one has nothing to move. The next keys cut T2 and
    // drop the cut with Escape; were it still pending, the last paste would nest T2 and leave one
    // top-level node.
    Tasto(f.TV_TEMI, Qt::Key_V, Qt::ControlModifier);
    Tasto(f.TV_TEMI, Qt::Key_X, Qt::ControlModifier);
    Tasto(f.TV_TEMI, Qt::Key_Escape);
    f.TV_TEMI->setCurrentItem(c2);
    Tasto(f.TV_TEMI, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.TV_TEMI->topLevelItemCount(), 2);
    // A theme never goes inside its own branch.
    f.TV_TEMI->setCurrentItem(t1);
    // T1 is cut and its own component chosen as the target. Moving it there would detach the whole
    // branch from the tree, so the paste must be ignored.
    Tasto(f.TV_TEMI, Qt::Key_X, Qt::ControlModifier);
    f.TV_TEMI->setCurrentItem(c2);
    Tasto(f.TV_TEMI, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(t1->parent(), nullptr);
    f.cmdOK->click();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Temi WHERE Serial = 10"), 2);
    // T2 lost its only component. A row of Temi joins a theme to a component, so an empty theme
    // leaves no row behind.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Temi WHERE Serial = 20"), 0);
}

TEST_F(TemiFinestra, EliminaEChiudiSenzaSalvare) {
    frmTemi f;
    f.TV_TEMI->setCurrentItem(f.TV_TEMI->topLevelItem(0));
    ui->answer(platform::vbNo);
    // Answering No keeps the theme. Answering Yes removes it from the tree alone: the table still
    // has two rows after cmdCancel, and drops to one only when cmdOK saves.
    f.Command1->click();
    EXPECT_EQ(f.TV_TEMI->topLevelItemCount(), 2);
    ui->answer(platform::vbYes);
    f.Command1->click();
    EXPECT_EQ(f.TV_TEMI->topLevelItemCount(), 1);
    f.cmdCancel->click();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Temi"), 2);
    f.cmdOK->click();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Temi"), 1);
}

// Rows with no theme, as an import can leave them, next to sound ones; their components exist.
TEST_F(TemiFinestra, RigheSenzaTemaIgnorateConUnaRigaNelLog) {
    // Each case gives the faulty rows to insert and the log lines expected from them. The third is
    // inserted out of order: the lines come back by theme and then by component, with Null before
    // 0.
    const struct {
        const char* righe;
        QStringList nelLog;
    } casi[] = {
        {"(0, 1)", {"Serial 0, Componente 1"}},
        {"(NULL, 2)", {"Serial Null, Componente 2"}},
        {"(NULL, 1), (0, 2), (0, 1)",
         {"Serial Null, Componente 1", "Serial 0, Componente 1", "Serial 0, Componente 2"}},
    };
    const QString fileLog = host("C:\\KALMIR\\ORVELPRO\\Orvelpro.log");
    for (const auto& c : casi) {
        SCOPED_TRACE(c.righe);
        // Removes the faulty rows of the previous round and keeps the two sound ones. After the
        // last round the table therefore holds 2 + 3 = 5 rows.
        db().execute("DELETE FROM Temi WHERE Serial IS NULL OR Serial = 0");
        // Straight into the file past the key's check, as files written by other programs hold them.
        Grilletto(QString("PRAGMA ignore_check_constraints = ON; INSERT INTO Temi (Serial, Componente) VALUES ") +
                  c.righe);
        // The file is removed and a new log made before the window is built, because the
        // constructor already reads the table and writes the lines. The file then holds this
        // round's lines only.
        QFile::remove(fileLog);
        gLog = std::make_unique<CLog>();
        gLog->fileName = "C:\\KALMIR\\ORVELPRO\\Orvelpro.log";

        frmTemi f;
        f.show();
        ASSERT_EQ(f.TV_TEMI->topLevelItemCount(), 2);
        EXPECT_EQ(f.TV_TEMI->topLevelItem(0)->text(0), "T1 - Tema uno");
        ASSERT_EQ(f.TV_TEMI->topLevelItem(0)->childCount(), 1);
        EXPECT_EQ(f.TV_TEMI->topLevelItem(0)->child(0)->text(0), "C1 - Comp uno");
        EXPECT_EQ(f.TV_TEMI->topLevelItem(1)->text(0), "T2 - Tema due");
        EXPECT_EQ(f.TV_TEMI->topLevelItem(1)->childCount(), 1);
        EXPECT_TRUE(boxTexts().isEmpty());

        QFile file(fileLog);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList righe = QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
        // The exact count shows that each faulty row is reported once, even though the window is
        // both built and shown.
        ASSERT_EQ(righe.size(), c.nelLog.size()) << righe.join('\n').toStdString();
        for (int i = 0; i < righe.size(); ++i) {
            EXPECT_TRUE(righe[i].contains("ModuloTemi - CaricaTemi - Riga di Temi senza tema (" + c.nelLog[i] +
                                          "): ignorata"))
                << righe[i].toStdString();
        }
        gLog.reset();
    }
    // Nothing stored was changed by reading.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Temi"), 5);
}

TEST_F(TemiFinestra, StampaInPdf) {
    // The last part of the path only serves to be cut off by absolutePath(), which leaves the real
    // folder behind C:\STAMPE.
    const QString cartella = host("C:\\STAMPE\\x");
    const QString dir = QFileInfo(cartella).absolutePath();
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    // Enough themes for a second page.
    for (int i = 0; i < 60; ++i) {
        Articolo(QString("TX%1").arg(i), 100 + i, "Tema lungo");
        db().execute("INSERT INTO Temi (Serial, Componente) VALUES (?, 1)", {100 + i});
    }
    frmTemi f;
    // One branch is open and the others are closed. The print must include the components of all
    // of them and leave this branch closed afterwards.
    f.TV_TEMI->topLevelItem(0)->setExpanded(true);
    f.Command4->click();
    EXPECT_FALSE(f.TV_TEMI->topLevelItem(0)->isExpanded());
    const QStringList pdf = QDir(dir).entryList({"*.pdf"});
    ASSERT_EQ(pdf.size(), 1);
    const QString testo = testsupport::TestoPdf(QDir(dir).filePath(pdf[0]));
    EXPECT_TRUE(testo.contains("Archivio Temi")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Pag. 1"));
    EXPECT_TRUE(testo.contains("T2 - Tema due"));
    EXPECT_TRUE(testo.contains("C1 - Comp uno"));  // every branch printed
    EXPECT_TRUE(testo.contains("Pag. 2"));
    EXPECT_EQ(testo.count("Archivio Temi"), 1);  // the title on the first page only
    // Every node printed with its picture: 62 themes, each with one component.
    const auto figure = testsupport::ImmaginiPdf(QDir(dir).filePath(pdf[0]));
    // The two themes of the fixture and the sixty added here make 62, each with one component: 62
    // x 2 = 124 pictures.
    EXPECT_EQ(figure.size(), 124u);
    for (const auto& f : figure) EXPECT_EQ(f.dimensione, QSize(16, 16));
    // Down to the last page.
    EXPECT_EQ(figure.front().pagina, 1);
    // Each page carries one "Pag. " caption, so their count is the number of the last page, where
    // the last picture must be.
    EXPECT_EQ(figure.back().pagina, testo.count("Pag. "));
}

// A tree print that fails says why, as every other print does.
TEST_F(TemiFinestra, StampaNonRiuscitaNeDiceIlMotivo) {
    // The folder is made impossible to create before the print starts, so the failure comes from
    // the print itself and must reach the user as one message with the title and the reason.
    testsupport::StampeInUnaCartellaNonCreabile();
    frmTemi f;
    f.Command4->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Stampa non riuscita: Archivio Temi\nLa cartella delle stampe "
                                         "C:\\BLOCCO\\STAMPE non esiste e non si puo' creare."))
        << boxTexts()[0].toStdString();
}

}  // namespace

namespace {

TEST_F(FinestreArticoli, ComponentiNellaLinguaDellInterfaccia) {
    db().execute("INSERT INTO Composizioni (Codice, Comp_Ita, Comp_Ing, Comp_Fra, Comp_Ted, Comp_Spa) VALUES "
                 "('LA', 'LANA', 'WOOL', 'LAINE', 'WOLLE', 'LANA ES')");
    // Languages 1 to 5 each take their own column. A number beyond them, 6, falls back to the
    // English text, and 0 to the Italian one.
    const std::pair<int, const char*> casi[] = {{1, "LANA"}, {2, "WOOL"}, {3, "LAINE"}, {4, "WOLLE"},
                                                {5, "LANA ES"}, {6, "WOOL"}, {0, "LANA"}};
    for (const auto& [lingua, testo] : casi) {
        // The language is set before Form_Load, which fills the combos, and each round uses a new
        // card.
        gApplicazione->FileINI().Lingua = lingua;
        gModalitaArticolo = "ADD";
        frmArticolo a;
        ASSERT_TRUE(a.Form_Load());
        // Skips the two-character code and its space: "LA LANA" gives "LANA" once the padding is
        // trimmed. Checking combo 5 shows that the later combos are filled too, not just the
        // first.
        EXPECT_EQ(a.cmbComp[5]->itemText(0).mid(3).trimmed(), testo) << lingua;
    }
}

}  // namespace

#include "archives/frmArchivi.h"

#include <QListWidget>

namespace {

TEST_F(FinestreArticoli, ArchiviApronoLeFinestreDegliArticoli) {
    Articolo("VIA", 5, "Panno");
    Articolo("RESTA", 6, "Flanella");
    // The panel lists the articles of the company's price lists in the active fair.
    for (int serial : {5, 6})
        db().execute("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo) "
                     "VALUES ('C1', 'R1', 'EUR', 'MT', ?, 'A', '1')",
                     {serial});
    const int fiera = testsupport::AggiungiFiera("Fiera", "20240110");
    // The entry ties list C1 to company 01 in this fair. Without it, or without making the fair
    // active, the panel would not list the two articles.
    testsupport::AggiungiVoce(fiera, "01", "  ", "C1");
    testsupport::ImpostaFieraAttiva(fiera);
    db().execute("INSERT INTO ColoriAlfanumerici (Colore, Serial) VALUES ('ROSSO', 7)");
    frmArchivi a;
    a.SetObjAzienda();
    a.ArchivioArticoli();
    a.CaricaColoriSerie();
    ASSERT_EQ(a.lstArticoli->count(), 2);
    EXPECT_FALSE(a.cmdArchivioTaglie->isVisibleTo(&a));  // not a garment maker
    ASSERT_EQ(a.ListColori->count(), 1);
    a.ListColori->setCurrentRow(0);
    Copione c;
    // The colour window must open in change mode with the values of the chosen row; the step only
    // looks at them.
    c.poi<frmColori>([](frmColori& f) {
        EXPECT_TRUE(f.MODIFICA);
        EXPECT_EQ(f.txtSerial->text(), "7");
        EXPECT_EQ(f.txtColore->text(), "ROSSO");
    });
    a.Command8->click();
    c.poi<frmArticolo>([](frmArticolo& f) { EXPECT_EQ(f.txtCodiceArticolo->text(), "VIA"); });
    a.lstArticoli->setCurrentRow(1);  // code order: RESTA, VIA
    a.Command2[1]->click();
    EXPECT_EQ(gModalitaArticolo, "VAR");
    // The card takes its article from these globals, so the panel must translate the chosen row
    // into serial 5 and not pass on a position in the list.
    EXPECT_EQ(gSerialArticoloCorrente, 5);
    a.lstArticoli->setCurrentRow(1);  // the list was read again after the card
    // Deletes the chosen article and reads the list again, which drops from two rows to one.
    a.Command2[2]->click();
    EXPECT_EQ(a.lstArticoli->count(), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli WHERE Articolo = 'VIA'"), 0);
}

// The change buttons wait for a chosen row, also after the lists are read again.
TEST_F(FinestreArticoli, ModificheSoloConUnaRigaScelta) {
    db().execute("INSERT INTO ColoriAlfanumerici (Colore, Serial) VALUES ('ROSSO', 7)");
    frmArchivi a;
    a.CaricaColoriSerie();
    // The list already holds a colour here, so a filled list alone must not enable the buttons; a
    // current row is needed.
    for (QPushButton* b : {a.Command8, a.Command11, a.Command12}) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    a.ListColori->setCurrentRow(0);
    EXPECT_TRUE(a.Command8->isEnabled());
    // Reading the list again drops the choice, and the button must follow; left enabled, it would
    // act with no row chosen.
    a.CaricaColoriSerie();
    EXPECT_FALSE(a.Command8->isEnabled());
}

}  // namespace
