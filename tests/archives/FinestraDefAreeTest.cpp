// The sales-area definition window and its new-group dialog offscreen, worked from the keyboard
// and the buttons, on an active fair with real databases.

#include "Digitazione.h"

#include "support/Copione.h"
#include "support/DbDump.h"
#include "support/Foto.h"
#include "support/Guasto.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"
#include "support/ImmaginiPdf.h"
#include "support/TestoPdf.h"

#include "archives/frmDefAree.h"
#include "archives/frmNewGruppo.h"
#include "base/Globals.h"
#include "platform/dao/Dao.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>

namespace {

using testsupport::Digita;

// Sends a key press alone, with modifiers and without text, as needed for shortcuts; Digita is for
// typing. sendEvent returns after the widget has handled the key, so the result can be checked on
// the next line.
void Tasto(QWidget* w, int tasto, Qt::KeyboardModifiers mod) {
    QKeyEvent giu(QEvent::KeyPress, tasto, mod);
    QApplication::sendEvent(w, &giu);
}

// Fixture with one company, one active fair and two price lists of collection C1. Estero is
// already in area 001, "Vecchia", while Italia is in none, so the tests have one list to place and
// one to free.
class FinestraDefAree : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        // The order follows the references: company, fair, the entry that ties the two together,
        // and only then the fair made active.
        testsupport::AggiungiAzienda("01", "Tessitura Alfa", 0);
        const int fiera = testsupport::AggiungiFiera("Fiera", "20240110");
        testsupport::AggiungiVoce(fiera, "01", "  ", "C1");
        testsupport::ImpostaFieraAttiva(fiera);
        dao::Database a = dao::Database::open(testsupport::CreaDatabaseAzienda("01"));
        a.execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) VALUES "
                  "('0001', 'C1', 'ITA', 'EUR', 'MT', 'Italia'), ('0002', 'C1', 'EXP', 'USD', 'YD', 'Estero')");
        // The area matches the second price list in collection, grouping, currency and unit, and
        // this is what ties Estero to it.
        Terminale().execute("INSERT INTO AreeDiVendita (Codice, Descrizione, Azienda, Collezione, Raggr, Divisa, UM) "
                            "VALUES ('001', 'Vecchia', '01', 'C1', 'EXP', 'USD', 'YD')");
        Terminale().execute("UPDATE AreeDiVendita SET Descr_Raggr = 'Estero'");
        // Set by hand because no company choice runs in these tests.
        gAziendaCorrente = "01";
        // Called last, when the databases already hold the data above.
        gApplicazione.get();
    }
    // Opens the database anew at each call, so the tests read what was really saved and not what
    // the window holds.
    static dao::Database Terminale() {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
    }
    // One string for each row, such as "001|Vecchia|C1|EXP". The trailing blanks are cut off and
    // the order is fixed, so whole lists can be compared.
    static QStringList Aree() {
        dao::Database t = Terminale();
        return testsupport::queryRows(t, "SELECT Codice, rtrim(Descrizione), rtrim(Collezione), rtrim(Raggr) FROM "
                                         "AreeDiVendita ORDER BY Codice, Raggr");
    }
    // Finds an item at any depth by its exact text, or gives null. With equal texts it takes the
    // first.
    static QTreeWidgetItem* Cerca(QTreeWidget* t, const QString& testo) {
        const auto trovati = t->findItems(testo, Qt::MatchExactly | Qt::MatchRecursive);
        return trovati.isEmpty() ? nullptr : trovati.first();
    }
    // A new group typed into the dialog, which the next window to open must be.
    static void NuovoGruppo(Copione& copione, const QString& nome, const QString& divisa, const QString& um) {
        // Captured by value: the step runs later, when the dialog opens, and the strings passed to
        // this function may be gone by then.
        copione.poi<frmNewGruppo>([=](frmNewGruppo& g) {
            Digita(g.txtGruppo, nome);
            Digita(g.txtDivisa, divisa);
            Digita(g.txtUM, um);
            g.cmdOK->click();
        });
    }
};

}  // namespace

// A group made through the dialog, a red list copied into it from the keyboard, "Conferma" saves
// and closes.
TEST_F(FinestraDefAree, GruppoDaTastieraESalva) {
    Copione copione;
    copione.poi<frmDefAree>([&](frmDefAree& f) {
        EXPECT_EQ(f.TV_AC->topLevelItem(0)->text(0), "Tessitura Alfa");
        EXPECT_TRUE(f.TV_AC->topLevelItem(0)->isExpanded());
        QTreeWidgetItem* italia = Cerca(f.TV_AC, "Italia EUR/MT");
        ASSERT_NE(italia, nullptr);
        // Red marks a price list that is in no area yet.
        EXPECT_EQ(italia->foreground(0).color(), QColor(255, 0, 0));
        EXPECT_FALSE(italia->parent()->isExpanded());
        EXPECT_EQ(f.TV_NEWAC->topLevelItem(0)->text(0), "Vecchia # USD/YD");
        EXPECT_EQ(f.TV_NEWAC->currentItem(), nullptr);
        for (QPushButton* b : {f.Command1, f.Command2, f.Command3, f.Command4, f.Command5, f.cmdOK, f.cmdCancel})
            EXPECT_FALSE(b->accessibleName().isEmpty());
        EXPECT_FALSE(f.TV_AC->toolTip().isEmpty());

        // Opens the group dialog, answered by the step queued further down, before this click
        // returns. The typed "estero", "eur" and "mt" come back in capitals as "ESTERO # EUR/MT".
        f.Command1->click();
        QTreeWidgetItem* gruppo = Cerca(f.TV_NEWAC, "ESTERO # EUR/MT");
        ASSERT_NE(gruppo, nullptr);
        f.TV_AC->setCurrentItem(Cerca(f.TV_AC, "Italia EUR/MT"));
        // Copy on the left tree and paste on the group chosen in the right one, the keyboard's way
        // to do what dragging does.
        Tasto(f.TV_AC, Qt::Key_C, Qt::ControlModifier);
        f.TV_NEWAC->setCurrentItem(Cerca(f.TV_NEWAC, "ESTERO # EUR/MT"));
        Tasto(f.TV_NEWAC, Qt::Key_V, Qt::ControlModifier);
        Foto(f, "frmDefAree");
        // Looked up again, so the checks do not rest on an item from before the paste.
        gruppo = Cerca(f.TV_NEWAC, "ESTERO # EUR/MT");
        ASSERT_EQ(gruppo->childCount(), 1);
        // The text of a list under a group starts with its collection and ends with a blank, which
        // the comparison must keep.
        EXPECT_EQ(gruppo->child(0)->text(0), "C1 Italia EUR/MT ");
        EXPECT_NE(Cerca(f.TV_AC, "Italia EUR/MT")->foreground(0).color(), QColor(255, 0, 0));
        // The keyboard goes on from the group the list went to.
        EXPECT_EQ(f.TV_NEWAC->currentItem(), gruppo);
        f.cmdOK->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    });
    // Queued second because it opens second: the window's own step is already running when its
    // click brings up the dialog.
    NuovoGruppo(copione, "estero", "eur", "mt");
    frmDefAree::Mostra(nullptr);
    // The old area keeps 001 and the new one gets the next code, 002, with the grouping of the
    // list pasted into it.
    EXPECT_EQ(Aree(), (QStringList{"001|Vecchia|C1|EXP", "002|ESTERO|C1|ITA"}));
}

// A save that fails keeps the old rows and the window open with its groups.
TEST_F(FinestraDefAree, SalvataggioFallitoLasciaLaFinestraAperta) {
    // The trigger lets deletions pass and makes each insertion fail, so a save that had already
    // cleared the table must bring the old rows back.
    testsupport::Guasto(platform::Paths::toHost(testsupport::Dati("terminal.mdb")),
                        "CREATE TRIGGER guasto BEFORE INSERT ON AreeDiVendita BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    const QStringList prima = Aree();
    Copione copione;
    copione.poi<frmDefAree>([&](frmDefAree& f) {
        f.cmdOK->click();
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(boxTexts().size(), 1);
        EXPECT_TRUE(boxTexts()[0].startsWith("Aree di vendita non registrate: ")) << boxTexts()[0].toStdString();
        // The groups are still in the tree, so the work is not lost and the save can be tried
        // again.
        EXPECT_EQ(f.TV_NEWAC->topLevelItemCount(), 1);
    });
    frmDefAree::Mostra(nullptr);
    EXPECT_EQ(Aree(), prima);
}

// Deletes the selected group, first refused and then confirmed, and finally leaves without saving.
TEST_F(FinestraDefAree, EliminazioniConfermateORifiutate) {
    Copione copione;
    copione.poi<frmDefAree>([&](frmDefAree& f) {
        f.TV_NEWAC->setCurrentItem(f.TV_NEWAC->topLevelItem(0));
        // The answer has to be set before the click, because the question is asked and answered
        // inside it.
        ui->answer(platform::vbNo);
        f.Command2->click();
        EXPECT_EQ(f.TV_NEWAC->topLevelItemCount(), 1);
        ui->answer(platform::vbYes);
        f.Command2->click();
        EXPECT_EQ(f.TV_NEWAC->topLevelItemCount(), 0);
        // Its area gone, the list is free again and turns red.
        EXPECT_EQ(Cerca(f.TV_AC, "Estero USD/YD")->foreground(0).color(), QColor(255, 0, 0));
        EXPECT_EQ(boxTexts(), (QStringList{"Confermi Eliminazione ?", "Confermi Eliminazione ?"}));
        // Nothing left: no question.
        f.Command5->click();
        // Still the two questions from before: emptying a tree without groups asks nothing.
        EXPECT_EQ(boxTexts().size(), 2);
        f.cmdCancel->click();
    });
    frmDefAree::Mostra(nullptr);
    // The deletion was made in the window only, and closing with cmdCancel leaves the table alone.
    EXPECT_EQ(Aree(), QStringList{"001|Vecchia|C1|EXP"});
}

// With no group the proposal rewrites the table at once; closing afterwards keeps it.
TEST_F(FinestraDefAree, PropostaConAlberoVuotoRegistraSubito) {
    Copione copione;
    copione.poi<frmDefAree>([&](frmDefAree& f) {
        // Confirms the removal of all groups, which leaves the tree empty for the proposal that
        // follows.
        ui->answer(platform::vbYes);
        f.Command5->click();
        f.Command3->click();
        // One group for each of the two price lists, named after its description, currency and
        // unit.
        EXPECT_EQ(f.TV_NEWAC->topLevelItemCount(), 2);
        EXPECT_NE(Cerca(f.TV_NEWAC, "Estero # USD/YD"), nullptr);
        f.cmdCancel->click();
    });
    frmDefAree::Mostra(nullptr);
    // "Vecchia" is gone although the window was closed with cmdCancel, and the codes start again
    // from 001.
    EXPECT_EQ(Aree(), (QStringList{"001|Estero|C1|EXP", "002|Italia|C1|ITA"}));
}

// The print expands every group, prints the tree and leaves it collapsed.
TEST_F(FinestraDefAree, StampaDelleAree) {
    // The file name x is there only so that absolutePath gives the folder as the host sees it.
    const QString cartella = QFileInfo(host("C:\\STAMPE\\x")).absolutePath();
    // The setting holds the folder in which the print leaves its PDF.
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    Copione copione;
    // Kept outside the step, because the count is compared with the PDF after the window has
    // closed.
    size_t nodi = 0;
    copione.poi<frmDefAree>([&](frmDefAree& f) {
        // Counted before the print and through the whole tree, collapsed or not: the group and the
        // list under it make two.
        for (QTreeWidgetItemIterator it(f.TV_NEWAC); *it; ++it) ++nodi;
        f.Command4->click();
        EXPECT_FALSE(f.TV_NEWAC->topLevelItem(0)->isExpanded());
        f.cmdCancel->click();
    });
    frmDefAree::Mostra(nullptr);
    const QStringList pdf = QDir(cartella).entryList({"*.pdf"});
    ASSERT_EQ(pdf.size(), 1);
    const QString testo = testsupport::TestoPdf(QDir(cartella).filePath(pdf[0]));
    EXPECT_TRUE(testo.contains("Definizione Aree di Vendita")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Vecchia # USD/YD")) << testo.toStdString();
    // The list's own line shows that the collapsed group was expanded for the print.
    EXPECT_TRUE(testo.contains("C1 Estero USD/YD")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Pag. 1")) << testo.toStdString();
    // Each node with its picture, as many as the printed nodes.
    const auto figure = testsupport::ImmaginiPdf(QDir(cartella).filePath(pdf[0]));
    EXPECT_GE(nodi, 2u);
    // One picture for each node and no other picture in the PDF.
    EXPECT_EQ(figure.size(), nodi);
    for (const auto& f : figure) EXPECT_EQ(f.dimensione, QSize(16, 16));
}

// The print folder cannot be made here. The box must name the print and, on a new line, the folder
// as the program knows it, and the window must still close normally afterwards.
TEST_F(FinestraDefAree, StampaNonRiuscitaNeDiceIlMotivo) {
    testsupport::StampeInUnaCartellaNonCreabile();
    Copione copione;
    copione.poi<frmDefAree>([&](frmDefAree& f) {
        f.Command4->click();
        f.cmdCancel->click();
    });
    frmDefAree::Mostra(nullptr);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Stampa non riuscita: Definizione Aree di Vendita\nLa cartella delle "
                                         "stampe C:\\BLOCCO\\STAMPE non esiste"))
        << boxTexts()[0].toStdString();
}

// Works on the dialog alone, without the area window: each case types the three fields, confirms
// and reads the outcome from the dialog's members.
TEST_F(FinestraDefAree, NuovoGruppoDialogo) {
    struct Caso {
        const char* nome;
        QString gruppo, divisa, um;
        QString risultato;  // empty: refused with the message
    };
    // Names are trimmed and put in capitals. The fields stop at 10, 5 and 2 characters, so
    // "ABCDEFGHIJKL", "EUROPA" and "MTR" give "ABCDEFGHIJ # EUROP/MT". A currency of blanks counts
    // as missing.
    const std::vector<Caso> casi{
        {"maiuscole", "estero", "usd", "yd", "ESTERO # USD/YD"},
        {"spazi attorno", "  ITA SUD ", "EUR", "MT", "ITA SUD # EUR/MT"},
        // Past the lengths nothing more is taken.
        {"troppo lunghi", "ABCDEFGHIJKL", "EUROPA", "MTR", "ABCDEFGHIJ # EUROP/MT"},
        {"divisa di spazi", "ESTERO", "   ", "YD", {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        // Raised on purpose, so the check below shows that building the dialog lowers it.
        gSceltaAnnullata = true;
        frmNewGruppo g;
        EXPECT_FALSE(gSceltaAnnullata);
        Digita(g.txtGruppo, c.gruppo);
        Digita(g.txtDivisa, c.divisa);
        Digita(g.txtUM, c.um);
        // The dialog is never shown, so the click acts directly and result() tells whether it was
        // accepted.
        g.cmdOK->click();
        EXPECT_EQ(g.NomeGruppo, c.risultato);
        EXPECT_FALSE(gSceltaAnnullata);
        if (c.risultato.isEmpty()) {
            EXPECT_EQ(boxTexts(), QStringList{"Inserire tutti i dati della nuova Area di Vendita"});
            EXPECT_NE(g.result(), QDialog::Accepted);
            // A refusal leaves the typed text in place, to be completed.
            EXPECT_EQ(g.txtGruppo->text(), c.gruppo);
        } else {
            EXPECT_TRUE(boxTexts().isEmpty());
            EXPECT_EQ(g.result(), QDialog::Accepted);
        }
    }
    // "Chiudi" after typing: cancelled, no name.
    frmNewGruppo g;
    Digita(g.txtGruppo, "ESTERO");
    g.cmdCancel->click();
    EXPECT_TRUE(gSceltaAnnullata);
    EXPECT_TRUE(g.NomeGruppo.isEmpty());
}

// A cancelled dialog, or one closed by its window, adds no group.
TEST_F(FinestraDefAree, NuovoGruppoAnnullatoNonAggiunge) {
    // The two clicks meet the two dialog steps in the order they are queued: the first is
    // cancelled after typing, the second has nothing done to it.
    Copione copione;
    copione.poi<frmDefAree>([&](frmDefAree& f) {
        f.Command1->click();
        f.Command1->click();
        // Only the group from the database is left after both dialogs.
        EXPECT_EQ(f.TV_NEWAC->topLevelItemCount(), 1);
        f.cmdCancel->click();
    });
    copione.poi<frmNewGruppo>([](frmNewGruppo& g) {
        Digita(g.txtGruppo, "ESTERO");
        g.cmdCancel->click();
    });
    copione.poi<frmNewGruppo>([](frmNewGruppo&) {});
    frmDefAree::Mostra(nullptr);
}

// The mouse: a list pressed on the left and dropped on a group of the right tree; a group of
// another currency refuses it.
TEST_F(FinestraDefAree, TrascinamentoColMouse) {
    Copione copione;
    copione.poi<frmDefAree>([&](frmDefAree& f) {
        // The group is put straight into the window's data, without the dialog, so the tree has to
        // be drawn again before it can be found there.
        ASSERT_TRUE(f.aree.NuovoGruppo("NUOVO # EUR/MT"));
        f.Disegna();
        // An item under a collapsed parent has no rectangle to press on.
        f.TV_AC->expandAll();
        // Plays one whole drag, from the press on a list to the drop on a group. The events go to
        // the viewports, since item rectangles are in viewport coordinates.
        const auto trascina = [&](const QString& listino, const QString& gruppo) {
            QTreeWidgetItem* l = Cerca(f.TV_AC, listino);
            const QPoint da = f.TV_AC->visualItemRect(l).center();
            QMouseEvent premi(QEvent::MouseButtonPress, da, f.TV_AC->viewport()->mapToGlobal(da), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.TV_AC->viewport(), &premi);
            // The press has noted which node is being dragged.
            EXPECT_GE(f.aree.NodoTrascinato, 0);
            // Started on the data directly, without a mouse move, so no drag loop of Qt has to
            // run.
            f.aree.IniziaTrascinamento();
            const QPoint a = f.TV_NEWAC->visualItemRect(Cerca(f.TV_NEWAC, gruppo)).center();
            // Left empty: the drop takes the list from the node noted at the press, not from the
            // data carried along.
            QMimeData dati;
            QDragEnterEvent entra(a, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.TV_NEWAC->viewport(), &entra);
            QDragMoveEvent passa(a, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.TV_NEWAC->viewport(), &passa);
            QDropEvent rilascia(QPointF(a), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.TV_NEWAC->viewport(), &rilascia);
            // The drop ends the drag whether the group took the list or refused it.
            EXPECT_FALSE(f.aree.InTrascinamento);
        };
        // Italia is EUR/MT and the group USD/YD: the drop is refused with a message and the group
        // keeps its single list.
        trascina("Italia EUR/MT", "Vecchia # USD/YD");
        EXPECT_EQ(boxTexts(), QStringList{"I listini di un Area di Vendita devono avere la stessa Divisa/UM !!!"});
        EXPECT_EQ(Cerca(f.TV_NEWAC, "Vecchia # USD/YD")->childCount(), 1);
        trascina("Italia EUR/MT", "NUOVO # EUR/MT");
        // The same list goes into the group with equal currency and unit, so the refusal before
        // has not blocked it.
        ASSERT_EQ(Cerca(f.TV_NEWAC, "NUOVO # EUR/MT")->childCount(), 1);
        EXPECT_EQ(Cerca(f.TV_NEWAC, "NUOVO # EUR/MT")->child(0)->text(0), "C1 Italia EUR/MT ");
        EXPECT_FALSE(f.aree.InTrascinamento);
        f.cmdCancel->click();
    });
    frmDefAree::Mostra(nullptr);
    // Closed without saving: the table as it was.
    EXPECT_EQ(Aree(), QStringList{"001|Vecchia|C1|EXP"});
}
