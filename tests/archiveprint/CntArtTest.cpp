// The articles priced in several collections of the fair: the rows of every company listed by
// price group, "Aggiorna" from the collections kept, the two refusals of "Conferma", a deletion
// by each row's own key, and a failing company that leaves every database as it was.

#include "archiveprint/frmCntArt.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/dao/Dao.h"
#include "support/Foto.h"
#include "support/Guasto.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Holds two companies with one database each, both taking part in the fair: 01 with collections A
// and C, 02 with A and D. uno and due are the paths of the two databases, reopened whenever a test
// checks what was really written.
class CntArt : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Tessitura Uno", 0, {{"01", "Tessuti"}});
        testsupport::AggiungiAzienda("02", "Tessitura Due", 0, {{"01", "Tessuti"}});
        const int fiera = testsupport::AggiungiFiera("Fiera di Milano", "20260210");
        testsupport::AggiungiVoce(fiera, "01", "01", "A");
        testsupport::AggiungiVoce(fiera, "01", "01", "C");
        testsupport::AggiungiVoce(fiera, "02", "01", "A");
        testsupport::AggiungiVoce(fiera, "02", "01", "D");
        testsupport::ImpostaFieraAttiva(fiera);
        gAziendaCorrente = "01";
        gApplicazione.get();
        uno = testsupport::CreaDatabaseAzienda("01");
        due = testsupport::CreaDatabaseAzienda("02");
        // One statement serves both companies: the four placeholders are collection, currency,
        // serial and price. Prices are texts with a decimal comma, as they later appear in the
        // list.
        const QString prezzo =
            "INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
            "codi_costo, "
            "prezzo, des_costo) VALUES ('1', ?, 'L1', ?, 'MT', ?, 't', '1', ?, ' ')";
        {
            dao::Database d = dao::Database::open(uno);
            d.execute("INSERT INTO Articoli (Articolo, Serial) VALUES ('ART1', 1), ('ART2', 2), ('ART3', 3)");
            // A group is one article in one currency, and it is listed when the fair's collections
            // price it at least twice. Serial 1 in EUR qualifies through A and C, but in USD it
            // has A alone. Serial 3 has A and B, and without B a single price is left. Equal
            // prices qualify too, and so does serial 7, with an empty article name.
            const struct {
                const char* lista;
                const char* divisa;
                int serial;
                const char* prezzo;
            } righe[] = {
                {"A", "EUR", 1, "10,00"}, {"C", "EUR", 1, "12,00"},
                {"A", "USD", 1, "9,00"},                            // USD priced once
                {"A", "EUR", 2, "5,00"},  {"C", "EUR", 2, "5,00"},  // equal prices
                {"A", "EUR", 7, "3,00"},  {"C", "EUR", 7, "4,00"},  // no article 7
                {"A", "EUR", 3, "8,00"},  {"B", "EUR", 3, "8,50"},  // B is not in the fair
            };
            for (const auto& r : righe) d.execute(prezzo, {r.lista, r.divisa, r.serial, r.prezzo});
        }
        dao::Database d = dao::Database::open(due);
        d.execute("INSERT INTO Articoli (Articolo, Serial) VALUES ('X1', 1)");
        d.execute(prezzo, {"A", "EUR", 1, "7,00"});
        d.execute(prezzo, {"D", "EUR", 1, "8,00"});
    }
    // Turns each row into its nine cells joined by "|", after "x " if ticked or two blanks if not.
    // The cells are trimmed, so padding in the list does not affect the comparison.
    static QStringList Righe(const frmCntArt& f) {
        QStringList out;
        for (int i = 0; i < f.LV->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = f.LV->topLevelItem(i);
            QStringList celle;
            for (int c = 0; c < 9; ++c) celle << r->text(c).trimmed();
            out << (r->checkState(0) == Qt::Checked ? "x " : "  ") + celle.join('|');
        }
        return out;
    }
    static QStringList Collezioni(const frmCntArt& f) {
        QStringList out;
        for (int i = 0; i < f.LV_Collezioni->count(); ++i) out << f.LV_Collezioni->item(i)->text();
        return out;
    }
    // Ticks exactly the given collections and unticks the rest, so the result does not depend on
    // an earlier call, then presses the update button as a user would.
    static void Tieni(frmCntArt& f, const QStringList& collezioni) {
        for (int i = 0; i < f.LV_Collezioni->count(); ++i) {
            QListWidgetItem* v = f.LV_Collezioni->item(i);
            v->setCheckState(collezioni.contains(v->text()) ? Qt::Checked : Qt::Unchecked);
        }
        f.cmdAggionaListaPrezzi->click();
    }
    // Writes each price row as collection, currency and serial run together, for example "AEUR1".
    // The inner query sorts the rows first, so the text can be compared whole.
    static QString Prezzi(const QString& percorso) {
        return dao::Database::open(percorso)
            .scalar(
                "SELECT group_concat(x, ',') FROM (SELECT Cod_list || divisa || serial AS x "
                "FROM Articoli_in_listino ORDER BY serial, Cod_list, divisa)")
            .toString();
    }
    QString uno, due;
};

// The nine price rows of company 01 before any deletion, in the form Prezzi gives. The two
// adjacent literals join, so the text starts with "AEUR1".
const QString kTutti01 =
    "A"
    "EUR1,AUSD1,CEUR1,AEUR2,CEUR2,AEUR3,BEUR3,AEUR7,CEUR7";

TEST_F(CntArt, ElencaIGruppiDiOgniAziendaEAggiornaDalleCollezioniTenute) {
    frmCntArt f;
    Foto(f, "frmCntArt");
    EXPECT_EQ(Righe(f), QStringList({"  01|ART1|EUR|10,00|A|L1|MT|t|1", "  01|ART1|EUR|12,00|C|L1|MT|t|1",
                                     "  01|ART2|EUR|5,00|A|L1|MT|t|1", "  01|ART2|EUR|5,00|C|L1|MT|t|1",
                                     "  01||EUR|3,00|A|L1|MT|t|1", "  01||EUR|4,00|C|L1|MT|t|1",
                                     "  02|X1|EUR|7,00|A|L1|MT|t|1", "  02|X1|EUR|8,00|D|L1|MT|t|1"}));
    // The collections of both companies are merged: A belongs to both and appears once, and B is
    // absent because it is not in the fair.
    EXPECT_EQ(Collezioni(f), QStringList({"A", "C", "D"}));
    EXPECT_FALSE(gSceltaAnnullata);
    // A kept: one price per group stays, in both companies.
    Tieni(f, {"A"});
    // A tick marks a price to delete. With A kept, the C and D rows are ticked and one unticked
    // price remains in each group.
    EXPECT_EQ(Righe(f), QStringList({"  01|ART1|EUR|10,00|A|L1|MT|t|1", "x 01|ART1|EUR|12,00|C|L1|MT|t|1",
                                     "  01|ART2|EUR|5,00|A|L1|MT|t|1", "x 01|ART2|EUR|5,00|C|L1|MT|t|1",
                                     "  01||EUR|3,00|A|L1|MT|t|1", "x 01||EUR|4,00|C|L1|MT|t|1",
                                     "  02|X1|EUR|7,00|A|L1|MT|t|1", "x 02|X1|EUR|8,00|D|L1|MT|t|1"}));
    // Nothing kept: every row ticked.
    Tieni(f, {});
    for (const QString& r : Righe(f)) EXPECT_TRUE(r.startsWith("x ")) << r.toStdString();
}

TEST_F(CntArt, ConfermaCancellaOgniRigaPerLaSuaChiave) {
    frmCntArt f;
    Tieni(f, {"A"});
    // The selection only lets "Conferma" go ahead; it does not choose what is deleted. Row 0 is
    // the unticked A price of ART1, and AEUR1 is still there afterwards, while the ticked rows go.
    f.LV->topLevelItem(0)->setSelected(true);
    f.cmdOK->click();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(gSceltaAnnullata);
    // Serial 7 has no article: its rows stay.
    EXPECT_EQ(Prezzi(uno), "AEUR1,AUSD1,AEUR2,AEUR3,BEUR3,AEUR7,CEUR7");
    EXPECT_EQ(Prezzi(due), "AEUR1");
    // The skipped rows are reported in the log only: no box appears and the dialog still closes as
    // accepted.
    EXPECT_TRUE(logLines.join('\n').contains("serial 7 non trovato")) << logLines.join('\n').toStdString();
}

TEST_F(CntArt, IDueRifiutiLascianoLaFinestraAperta) {
    // Keeping both A and C leaves two prices in each group of company 01, so the choice is refused
    // just as when nothing is ticked. Each refusal must show one box, keep the window open and
    // leave both databases untouched.
    const struct {
        const char* nome;
        QStringList tenute;  // empty: nothing ticked
        bool aggiorna;
        bool seleziona;
        QString messaggio;
    } casi[] = {
        {"nessuna riga selezionata", {"A"}, true, false, "Seleziona i Prezzi da Cancellare"},
        {"nessuna spunta", {}, false, true, "Seleziona i prezzi da cancellare per ogni Articolo!!"},
        {"due collezioni tenute",
         {"A", "C"},
         true,
         true,
         "Seleziona i prezzi da cancellare per ogni Articolo!!"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        // A new form for each case, so that ticks and selection from the previous one do not carry
        // over. It is shown because isVisible below would be false for a window that was never
        // opened.
        frmCntArt f;
        f.show();
        if (c.aggiorna) Tieni(f, c.tenute);
        f.LV->clearSelection();
        // Row 6 is the first row of company 02, after the six of company 01.
        if (c.seleziona) f.LV->topLevelItem(6)->setSelected(true);
        f.cmdOK->click();
        EXPECT_EQ(boxTexts(), QStringList({c.messaggio}));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(Prezzi(uno), kTutti01);
        EXPECT_EQ(Prezzi(due), "AEUR1,DEUR1");
    }
}

TEST_F(CntArt, UnGuastoInUnAziendaNonCancellaNulla) {
    // The trigger refuses deletions in company 02's database alone. Reading the prices does not
    // fire it, so the form fills normally and the fault appears only on "Conferma".
    testsupport::Guasto(due,
                        "CREATE TRIGGER guasto BEFORE DELETE ON Articoli_in_listino "
                        "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    frmCntArt f;
    f.show();
    Tieni(f, {"A"});
    f.LV->topLevelItem(0)->setSelected(true);
    f.cmdOK->click();
    // An ASSERT, because the next line reads element 0, which would not exist if no box had been
    // shown.
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Prezzi non cancellati, azienda 02: "))
        << boxTexts()[0].toStdString();
    EXPECT_TRUE(f.isVisible());
    // Company 01's deletions went back with 02's.
    EXPECT_EQ(Prezzi(uno), kTutti01);
    EXPECT_EQ(Prezzi(due), "AEUR1,DEUR1");
}

// Ticks and selection are set up just as in the successful deletion, so the only difference is the
// button. Closing sets gSceltaAnnullata, which a confirmation leaves false.
TEST_F(CntArt, ChiudiNonCancellaEFermaIlCaricamento) {
    frmCntArt f;
    Tieni(f, {"A"});
    f.LV->topLevelItem(0)->setSelected(true);
    f.cmdCancel->click();
    EXPECT_TRUE(gSceltaAnnullata);
    EXPECT_EQ(Prezzi(uno), kTutti01);
}

TEST_F(CntArt, UnaAziendaIlleggibileNonFermaLeAltre) {
    // Removed before the form is built, since that is when the companies' prices are read. The
    // rows of company 02 must still be listed, and the failure goes to the log.
    QFile::remove(uno);
    frmCntArt f;
    EXPECT_EQ(Righe(f), QStringList({"  02|X1|EUR|7,00|A|L1|MT|t|1", "  02|X1|EUR|8,00|D|L1|MT|t|1"}));
    EXPECT_TRUE(logLines.join('\n').contains("Azienda 01 non letta")) << logLines.join('\n').toStdString();
}

}  // namespace
