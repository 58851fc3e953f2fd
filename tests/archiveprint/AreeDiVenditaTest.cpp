// The sales-area print and the sales-area choice: the working company's areas listed and
// printed through the report runner (read back as PDF text), and the choice among candidates.

#include "archiveprint/frmSceltaSetAreeVendita.h"
#include "archiveprint/frmStampaAreeDiVendita.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"
#include "schema/ModuleMainSchema.h"
#include "support/Anteprima.h"
#include "support/Copione.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"
#include "support/TestoPdf.h"

#include <QComboBox>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include <functional>

namespace {

// Gives two companies that share area code 001, with 01 as the working company, so that a lookup
// by code alone would find the wrong row. The helpers open the terminal database, read the list
// box as text and run a print through its preview.
class Aree : public RootedTest {
protected:
    // The order matters: the shared databases are prepared before companies and a fair are added
    // to them, and the fair is made active from the number that AggiungiFiera returns.
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Tessitura Uno", 0, {{"01", "Tessuti"}});
        testsupport::AggiungiAzienda("02", "GRELDANO SPA", 0, {{"01", "Tessuti"}});
        testsupport::ImpostaFieraAttiva(testsupport::AggiungiFiera("Fiera di Milano", "20260210"));
        gAziendaCorrente = "01";
        gApplicazione.get();
        dao::Database t = Terminale();
        // Company 02 has area 001 too, ahead of company 01's row in the code index.
        const char* righe[][7] = {
            {"02", "001", "Altrove", "PE26", "R9", "GBP", "MT"}, {"01", "001", "Italia", "PE26", "R1", "EUR", "MT"},
            {"01", "002", "Estero", "PE26", "R2", "USD", "YD"},  {"01", "003", "Zona'X", "PE26", "R3", "EUR", "MT"},
        };
        // The seven texts fill the first seven columns in order. Scelta_Coll is built from the
        // description, so "Italia" gets "Italia coll", the text the GRELDANO case of the choice
        // test expects at the end of its entry.
        for (auto& r : righe)
            t.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM, "
                      "Scelta_Coll) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {r[0], r[1], r[2], r[3], r[4], r[5], r[6], QString(r[2]) + " coll"});
    }
    // Opens a new connection at each call. The program's path is turned into a host path first,
    // since that is what the database is opened with here.
    static dao::Database Terminale() {
        return dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()));
    }
    // Marks a selected entry with a trailing "*", so one comparison checks text, order and
    // selection together.
    static QStringList Voci(const QListWidget& l) {
        QStringList out;
        for (int i = 0; i < l.count(); ++i) out << l.item(i)->text() + (l.item(i)->isSelected() ? "*" : "");
        return out;
    }
    // "Stampa": the preview printed to a PDF and read back.
    QString Stampa(frmStampaAreeDiVendita& f) {
        // The click blocks while the preview is open, so the step that handles it must be queued
        // first. That step fills testo through its reference and rejects the preview, which lets
        // the click return. If no preview opens, testo stays empty.
        QString testo;
        Copione copione;
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Stampa Aree Di Vendita");
            testo = testsupport::PdfAnteprima(d, QDir(root()).filePath("aree.pdf"));
            d.reject();
        });
        f.cmdStampa->click();
        return testo;
    }
};

// Opening the form lists the areas of company 01 already selected. The expected order is
// alphabetical by description (Estero, Italia, Zona'X), not by code. The apostrophe in the third
// one would end an SQL literal put together by hand, so its presence in the result also checks the
// quoting.
TEST_F(Aree, TutteLeAreeDellAziendaSelezionateEStampate) {
    gApplicazione->FileINI().Lingua = 2;
    frmStampaAreeDiVendita f;
    EXPECT_EQ(Voci(*f.cmbArea), QStringList({"002 Estero USD/YD*", "001 Italia EUR/MT*", "003 Zona'X EUR/MT*"}));
    const QString t = Stampa(f);
    EXPECT_TRUE(t.contains("Sales Areas")) << t.toStdString();  // the user's language folder
    EXPECT_TRUE(t.contains("Italia"));
    EXPECT_FALSE(t.contains("Altrove"));  // never another company's row of that code
    dao::Database w = dao::Database::open(f.DatabaseLavoro());
    // Raggr shows which row was taken: 001 must come with R1, while R9 would mean company 02's
    // row.
    EXPECT_EQ(w.scalar("SELECT group_concat(Codice || ':' || Azienda || ':' || Raggr, ',') FROM TR_Aree").toString(),
              "002:01:R2,001:01:R1,003:01:R3");
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Starts from the full selection and turns off 002 and 003, leaving 001. The print runs twice on
// purpose: if the work table were not emptied in between, the query would give "001,001".
TEST_F(Aree, SoloLeSelezionateEOgniStampaDaCapo) {
    frmStampaAreeDiVendita f;
    f.cmbArea->item(0)->setSelected(false);
    f.cmbArea->item(2)->setSelected(false);
    Stampa(f);
    Stampa(f);
    dao::Database w = dao::Database::open(f.DatabaseLavoro());
    EXPECT_EQ(w.scalar("SELECT group_concat(Codice, ',') FROM TR_Aree").toString(), "001");
    // Nothing selected: an empty report.
    for (int i = 0; i < f.cmbArea->count(); ++i) f.cmbArea->item(i)->setSelected(false);
    Stampa(f);
    EXPECT_EQ(dao::Database::open(f.DatabaseLavoro()).scalar("SELECT count(*) FROM TR_Aree").toInt(), 0);
}

// An area whose rows differ in currency and unit is listed once per kind; each entry prints the
// first row of its code, so the report holds that area twice.
TEST_F(Aree, StessaAreaDueVolte) {
    // Both rows go in before the form is built, because the list is already filled when its
    // constructor returns. They differ in Raggr, currency and unit, so the output can show which
    // of the two was read.
    Terminale().execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) "
                        "VALUES ('01', '004', 'Nord', 'PE26', 'R4', 'EUR', 'MT'), "
                        "('01', '004', 'Nord', 'PE26', 'R5', 'USD', 'YD')");
    frmStampaAreeDiVendita f;
    // Sets the state of every entry and not just those of 004, since the form opens with
    // everything selected.
    for (int i = 0; i < f.cmbArea->count(); ++i) f.cmbArea->item(i)->setSelected(f.cmbArea->item(i)->text().startsWith("004"));
    EXPECT_EQ(f.cmbArea->selectedItems().size(), 2);
    const QString t = Stampa(f);
    dao::Database w = dao::Database::open(f.DatabaseLavoro());
    // R4 appears twice and R5 not at all: the USD/YD entry is printed from the EUR/MT row as well.
    EXPECT_EQ(w.scalar("SELECT group_concat(Codice || ':' || Raggr || ':' || Divisa || '/' || UM, ',') FROM TR_Aree")
                  .toString(),
              "004:R4:EUR/MT,004:R4:EUR/MT");
    EXPECT_EQ(t.count("Nord"), 2) << t.toStdString();
    EXPECT_FALSE(t.contains("USD")) << t.toStdString();
}

// A print that cannot gather its rows says so in a box, with no preview; the log keeps the rest.
TEST_F(Aree, StampaNonRiuscitaLoDice) {
    // The form is built while the database is still in place, so the faults below strike the print
    // and not the filling of the list.
    frmStampaAreeDiVendita f;
    const QString terminale = platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale());
    // guasto breaks one thing and rimedio restores it, so the same form can serve the next case.
    // motivo is the second line expected in the box, after the title of the print.
    struct Caso {
        const char* nome;
        std::function<void()> guasto, rimedio;
        QString motivo;
    };
    // A null array means the variable was not set; the remedy then removes it again instead of
    // leaving it set to an empty text. The fault points it at /proc, where Linux lets no ordinary
    // file be created.
    const QByteArray tmp = qgetenv("TMPDIR");
    const Caso casi[] = {
        {"terminal.mdb sparito", [&] { QFile::rename(terminale, terminale + ".via"); },
         [&] { QFile::rename(terminale + ".via", terminale); },
         "I dati della stampa non si possono leggere o scrivere."},
        {"nessuna cartella temporanea", [&] { qputenv("TMPDIR", "/proc"); },
         [&] { tmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp); },
         "Il database di lavoro della stampa non si puo' creare: spazio o permessi della cartella temporanea."},
    };
    for (const Caso& c : casi) {
        ui->clear();
        c.guasto();
        {
            // No window is scripted, as none should open. The block ends the script before the
            // remedy and the checks.
            Copione nessuna;
            f.cmdStampa->click();
        }
        c.rimedio();
        EXPECT_EQ(boxTexts(), QStringList{"Stampa non riuscita: Stampa Aree Di Vendita\n" + c.motivo})
            << c.nome << ": " << boxTexts().join("|").toStdString();
        // A slash would mean that a file path had slipped into the message shown to the user.
        EXPECT_FALSE(boxTexts().join("").contains('/')) << c.nome;
    }
}

TEST_F(Aree, ModelloMancanteNellaLingua) {
    gApplicazione->FileINI().Lingua = 1;
    // The language folder holds no template file under that name (the shipped one cannot be
    // installed over a folder), while an earlier copy lies in the report folder.
    QDir(ModuloReport::CartellaReport()).mkpath("1/AreeDiVendita.rpt");
    ModuloReport::InstallaReport();
    QFile::copy(":/report/1/AreeDiVendita.rpt", QDir(ModuloReport::CartellaReport()).filePath("AreeDiVendita.rpt"));
    frmStampaAreeDiVendita f;
    Copione nessuna;
    f.cmdStampa->click();
    // The copy in the report folder itself must not stand in for the missing template of the
    // language.
    EXPECT_EQ(boxTexts(), QStringList({"Attenzione: REPORT NON TROVATO "}));
    // The work table holds the three areas although nothing was printed: the rows are gathered
    // before the missing template stops the print.
    EXPECT_EQ(dao::Database::open(f.DatabaseLavoro()).scalar("SELECT count(*) FROM TR_Aree").toInt(), 3);
}

TEST_F(Aree, SceltaTraPiuAree) {
    // scelta is the index put into the combo box before the button is pressed, with -1 for no
    // choice. attesa is the text returned, and mostrata says whether the window should open at
    // all.
    struct Caso {
        const char* nome;
        QString azienda;
        QString where;  // rows of company 01
        const char* pulsante;
        int scelta;
        QString attesa;
        bool mostrata;
    };
    // No row and a single row both give an empty answer without a window, so an empty answer alone
    // does not mean that the user cancelled. From two rows on the window opens, and the answer is
    // the text of the chosen entry.
    const Caso casi[] = {
        {"nessuna riga", "01", "Codice = 'ZZZ'", "cmdOK", 0, "", false},
        {"una riga", "01", "Codice = '001'", "cmdOK", 0, "", false},
        {"due righe, la seconda", "01", "Codice IN ('001', '002')", "cmdOK", 1, "002 Estero USD/YD", true},
        {"Conferma senza scelta", "01", "Codice IN ('001', '002')", "cmdOK", -1, "", true},
        {"Annulla", "01", "Codice IN ('001', '002')", "cmdAnnulla", 0, "", true},
        {"GRELDANO con la collezione", "02", "Codice IN ('001', '002')", "cmdOK", 0,
         "001 Italia EUR/MT   ---- Italia coll", true},
    };
    for (const Caso& c : casi) {
        // Set before the form is built. The query below reads company 01's rows in every case, so
        // the longer entry text of the last case comes from the working company and not from the
        // data.
        gAziendaCorrente = c.azienda;
        dao::Database t = Terminale();
        // The order by code fixes the entries' positions: index 0 is 001 and index 1 is 002, which
        // is what scelta counts on.
        dao::Recordset rs = t.openRecordset("SELECT Codice, Descrizione, Divisa, UM, Scelta_Coll FROM AreeDiVendita "
                                            "WHERE Azienda = '01' AND " + c.where + " ORDER BY Codice",
                                            {}, dao::RecordsetType::Snapshot);
        frmSceltaSetAreeVendita f;
        bool mostrata = false;
        QStringList voci;
        Copione copione;
        // The step is queued only where a window is due; it reads the entries while the window is
        // open, then chooses and clicks.
        if (c.mostrata)
            copione.poi<frmSceltaSetAreeVendita>([&](frmSceltaSetAreeVendita& d) {
                mostrata = true;
                for (int i = 0; i < d.cmbSetAreeVendita->count(); ++i) voci << d.cmbSetAreeVendita->itemText(i);
                d.cmbSetAreeVendita->setCurrentIndex(c.scelta);
                d.findChild<QPushButton*>(c.pulsante)->click();
            });
        EXPECT_EQ(f.SceltaSetAreaVendita(rs), c.attesa) << c.nome;
        EXPECT_EQ(mostrata, c.mostrata) << c.nome;
        // With company 02 the entries carry the collection after the dashes, so this short form is
        // checked for company 01 only.
        if (c.mostrata && c.azienda == "01") {
            EXPECT_EQ(voci, QStringList({"001 Italia EUR/MT", "002 Estero USD/YD"})) << c.nome;
        }
    }
}

}  // namespace
