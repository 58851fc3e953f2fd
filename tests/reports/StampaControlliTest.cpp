// The check result lists: the rows of the query handed over, one column per field with widths
// from the font, "Correggi" handing one column back, and the print with the caller's heading.

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/Clock.h"
#include "platform/dao/Dao.h"
#include "reports/CPrintListView.h"
#include "reports/frmStampaControlli.h"
#include "support/Copione.h"
#include "support/DiscoPiccolo.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"
#include "support/TestoPdf.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// Builds a small temporary table in a company database, opens the check-list windows on it and
// looks at what they show, hand back and print. The fixture prepares the table, the current
// company, the active fair and a fixed clock before each test, and these supply the fair name and
// date expected in the printed heading. The tests then construct a window from a query, press its
// buttons from code, and read the result from the list widget, the returned column, the recorded
// message boxes or the text of the PDF.
class Controlli : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Tessitura Uno", 0, {{"01", "Tessuti"}});
        testsupport::ImpostaFieraAttiva(testsupport::AggiungiFiera("Fiera di Milano", "20260210"));
        gAziendaCorrente = "01";
        gApplicazione.get();
        dao::Database db = dao::Database::open(testsupport::CreaDatabaseAzienda("01"));
        dao::TableDef t("TMP_Prova");
        // The field sizes matter to the width checks: Articolo has 5 and Nota 10, and the expected
        // column widths are worked out from them.
        t.appendField(dao::FieldInfo("Articolo", dao::dbText, 5));
        t.appendField(dao::FieldInfo("Prezzo", dao::dbCurrency));
        t.appendField(dao::FieldInfo("Giorno", dao::dbDate));
        t.appendField(dao::FieldInfo("Nota", dao::dbText, 10));
        db.appendTableDef(t);
        // Both rows carry Nulls, in different fields: the first has no Nota, the second neither
        // Articolo nor Giorno, so the conversion of Null to empty text is tested at either end of
        // a row.
        db.execute("INSERT INTO TMP_Prova VALUES ('GAB', 12.5, '2024-03-05', NULL), (NULL, 3, NULL, 'seconda')");
    }
    // The descending price fixes the row order, 12.5 before 3. The tests rely on it when they
    // expect GAB in row 0 and the column values in a set sequence.
    const QString query = "SELECT Articolo, Prezzo, Giorno, Nota FROM TMP_Prova ORDER BY Prezzo DESC";
    // Declared before the scope that takes its address, so it is constructed first and destroyed
    // last. Its date is the 05/03/2024 looked for in the printed heading.
    platform::ManualClock orologio{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
    platform::ClockScope scope{&orologio};
};

TEST_F(Controlli, ColonneERigheDallaQuery) {
    frmStampaControlli f(query);
    ASSERT_EQ(f.LV->columnCount(), 4);
    EXPECT_EQ(f.LV->headerItem()->text(0), "Articolo");
    EXPECT_EQ(f.LV->headerItem()->text(3), "Nota");
    // Widths from the list's font: a text of size 5 is seven "Q" wide.
    const QFontMetrics fm(f.LV->font());
    EXPECT_EQ(f.LV->header()->sectionSize(0), fm.horizontalAdvance(QString(7, 'Q')));
    // Same rule as the first column, two characters more than the field size: 10 + 2 = 12.
    EXPECT_EQ(f.LV->header()->sectionSize(3), fm.horizontalAdvance(QString(12, 'Q')));
    EXPECT_TRUE(f.LV->headerItem()->textAlignment(1) & Qt::AlignRight);
    EXPECT_TRUE(f.LV->headerItem()->textAlignment(2) & Qt::AlignHCenter);
    ASSERT_EQ(f.LV->topLevelItemCount(), 2);
    EXPECT_EQ(f.LV->topLevelItem(0)->text(0), "GAB");
    EXPECT_EQ(f.LV->topLevelItem(0)->text(3), "");  // Null
    EXPECT_EQ(f.LV->topLevelItem(1)->text(0), "");
    EXPECT_EQ(f.LV->topLevelItem(1)->text(3), "seconda");
    EXPECT_FALSE(f.cmdRepair->isVisible());

    // A currency field first stays left-aligned.
    frmStampaControlli primo("SELECT Prezzo, Articolo FROM TMP_Prova");
    EXPECT_FALSE(primo.LV->headerItem()->textAlignment(0) & Qt::AlignRight);
    // No rows: the headings alone. A query that fails: an empty list, in the log.
    frmStampaControlli vuota("SELECT * FROM TMP_Prova WHERE 0 = 1");
    // The four columns come from the fields of the query, not from its rows, so they exist even
    // when no row is returned.
    EXPECT_EQ(vuota.LV->columnCount(), 4);
    EXPECT_EQ(vuota.LV->topLevelItemCount(), 0);
    frmStampaControlli rotta("SELECT * FROM Nessuna");
    EXPECT_EQ(rotta.LV->topLevelItemCount(), 0);
    EXPECT_FALSE(logLines.isEmpty());
}

TEST_F(Controlli, CorreggiRestituisceLaColonna) {
    // The column number counts from 1: with four fields, 4 is Nota and 1 is Articolo, while 0 and
    // 5 fall outside and must give an empty list. A Null still takes its place as an empty string,
    // so column 4 yields two entries, one per row.
    struct Caso {
        const char* nome;
        int colonna;
        int chiamante;
        const char* pulsante;
        QStringList attesi;
    };
    const Caso casi[] = {
        {"colonna 4 con Correggi", 4, 6, "cmdRepair", {"", "seconda"}},
        {"colonna 1", 1, 6, "cmdRepair", {"GAB", ""}},
        {"Chiudi", 4, 6, "cmdCancel", {}},
        {"colonna 0", 0, 6, "cmdRepair", {}},
        {"oltre le colonne", 5, 6, "cmdRepair", {}},
    };
    for (const Caso& c : casi) {
        frmStampaControlli f(query);
        bool visibile = false;
        Copione copione;
        // The step is queued before the call that opens the window, and runs while it is open.
        // Visibility has to be read there, because Qt reports a child of a window that is not
        // shown as not visible.
        copione.poi<frmStampaControlli>([&](frmStampaControlli& d) {
            visibile = d.cmdRepair->isVisible();
            EXPECT_EQ(d.Label7->text(), "Controllo articoli non associati a listini");
            d.findChild<QPushButton*>(c.pulsante)->click();
        });
        EXPECT_EQ(f.getColumnValues("Controllo articoli non associati a listini", c.colonna, c.chiamante), c.attesi)
            << c.nome;
        // Holds for the out-of-range columns too: with caller 6 the button is offered whatever the
        // column, and only the returned list is empty.
        EXPECT_TRUE(visibile) << c.nome;
    }
    // Another caller gets no "Correggi".
    frmStampaControlli f(query);
    Copione copione;
    // Starts true, the opposite of the expected value, so the test fails if the queued step never
    // runs.
    bool visibile = true;
    copione.poi<frmStampaControlli>([&](frmStampaControlli& d) { visibile = d.cmdRepair->isVisible(); });
    EXPECT_TRUE(f.getColumnValues("T", 1, 1).isEmpty());
    EXPECT_FALSE(visibile);
}

TEST_F(Controlli, StampaConLaTestataDelChiamante) {
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    // The final x is only a placeholder file name: absolutePath drops it and leaves the host
    // folder that stands for C:\STAMPE.
    const QString cartella = QFileInfo(host("C:\\STAMPE\\x")).absolutePath();
    frmStampaControlli f(query);
    f.setWindowTitle("Risultato");
    f.Label7->setText("Controllo 5 - Prezzi");
    f.cmdOK->click();
    f.cmdOK->click();  // prints again: the window stays
    const QStringList pdf = QDir(cartella).entryList({"*.pdf"});
    // Both clicks happen with the clock standing still, yet two files must remain: the second
    // print may not overwrite the first.
    ASSERT_EQ(pdf.size(), 2);
    const QString t = testsupport::TestoPdf(QDir(cartella).filePath(pdf[0]));
    EXPECT_TRUE(t.contains(QRegularExpression("Controllo 5 - Prezzi - Fiera di Milano +05/03/2024"))) << t.toStdString();
    EXPECT_FALSE(t.contains("Scelta Azienda"));
    EXPECT_TRUE(t.contains("Risultato"));
    EXPECT_TRUE(t.contains("Pag. 1"));
    // Either decimal separator is accepted, and the run of spaces allows for the gap between
    // columns in the extracted text.
    EXPECT_TRUE(t.contains(QRegularExpression("GAB +12[.,]5"))) << t.toStdString();
    EXPECT_TRUE(t.contains("seconda"));
    EXPECT_EQ(f.Stampante()->Page().LeftMargin, 2);
}

// The print folder is made when missing; one that cannot be made is told with how to mend it.
TEST_F(Controlli, StampaInUnaCartellaNuovaONonCreabile) {
    testsupport::ScriviImpostazione("Stampante", "C:\\CONTROLLI\\OGGI");
    frmStampaControlli f(query);
    f.setWindowTitle("Risultato");
    f.cmdOK->click();
    EXPECT_EQ(QDir(host("C:\\CONTROLLI\\OGGI")).entryList({"*.pdf"}).size(), 1);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();

    // The window stays the same while the print folder changes, so the message naming the new
    // folder shows that the setting is read at each print, not when the window is built.
    testsupport::StampeInUnaCartellaNonCreabile();
    f.cmdOK->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Stampa non riuscita: Risultato\nLa cartella delle stampe C:\\BLOCCO\\STAMPE "
                                         "non esiste e non si puo' creare.\nCrearla"))
        << boxTexts()[0].toStdString();
}

// The print folder on a full disk: the box says the print failed and why (the folder full), with
// the file's name and no path; no file is left there, neither cut nor empty.
TEST_F(Controlli, StampaInUnaCartellaPiena) {
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    const QString cartella = QFileInfo(host("C:\\STAMPE\\x")).absolutePath();
    testsupport::DiscoPiccolo disco(cartella, 64 * 1024);
    if (disco.fatto()) return;
    if (disco.negato()) GTEST_SKIP() << disco.perche().toStdString();
    ASSERT_TRUE(disco.montato()) << disco.perche().toStdString();
    // Filled only once the mount is confirmed; without it the print would not meet the small
    // limit.
    disco.Riempi();
    frmStampaControlli f(query);
    f.setWindowTitle("Risultato");
    f.cmdOK->click();
    ASSERT_EQ(boxTexts().size(), 1);
    // Anchored at both ends, so additional text such as a folder path makes the match fail. Only
    // the digits in the file name are left open.
    EXPECT_TRUE(boxTexts()[0].contains(
        QRegularExpression("^Stampa non riuscita: Risultato\\nFile di stampa Risultato_\\d{8}_\\d{6}_\\d{3}\\.pdf non "
                           "scritto: cartella delle stampe piena\\.\\nLiberare spazio nella cartella delle stampe e "
                           "stampare di nuovo\\.$")))
        << boxTexts()[0].toStdString();
    EXPECT_TRUE(disco.File().isEmpty()) << disco.File().join(", ").toStdString();
}

TEST_F(Controlli, ListaDelleAreeConAvviso) {
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    const QString cartella = QFileInfo(host("C:\\STAMPE\\x")).absolutePath();
    frmStampaControlliL f(query);
    EXPECT_EQ(f.findChild<QPushButton*>("cmdRepair")->isVisible(), false);
    EXPECT_TRUE(f.Label1->text().startsWith("A seguito delle modifiche apportate sui Listini"));
    f.Label7->setText("Controllo di congruita' Aree di Vendita a seguito modifica listini");
    f.cmdOK->click();
    // The reference adds a const that the casts below take off again to call Page() and Title().
    const CPrintListView& s = *f.Stampante();
    EXPECT_EQ(const_cast<CPrintListView&>(s).Page().RightMargin, 0);
    // A carriage return is the line break in printed texts, so three of them, each followed by six
    // spaces, mean the title goes on over indented lines.
    EXPECT_EQ(const_cast<CPrintListView&>(s).Title().Text.count("\r      "), 3);
    const QStringList pdf = QDir(cartella).entryList({"*.pdf"});
    ASSERT_EQ(pdf.size(), 1);
    const QString t = testsupport::TestoPdf(QDir(cartella).filePath(pdf[0]));
    EXPECT_TRUE(t.contains("Controllo di congruita' Aree di Vendita a seguito modifica listini - Fiera di Milano"))
        << t.toStdString();
    // Looks for the wording of the notice in the PDF itself, since the check on the title shows
    // only what was handed to the printer object.
    EXPECT_TRUE(t.contains("indicate con le nuove Aree di Vendita."));
}

}  // namespace
