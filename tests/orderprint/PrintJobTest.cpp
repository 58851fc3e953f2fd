// Whole confirmations printed to PDF through the folder setting, read back with pdftotext and
// compared with golden text files; the printed mark after a real page only.

#include "OrderPrintFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include "support/TestoGolden.h"
#include "support/TestoPdf.h"

namespace {

using testsupport::Pulito;

// __FILE__ is expanded here so that the helper receives the path of this test source and not its
// own.
void Confronta(const QString& nome, const QString& testo) {
    testsupport::ConfrontaGolden(__FILE__, nome, testo);
}

class PrintJobTest : public OrderPrintTest {
protected:
    // Two metre lines around one whole colour card, with an apostrophe in the last colour to try
    // the quoting. Pieces add nothing to the total, so it is 120 x 12,50 + 35,5 x 18,00 =
    // 2.139,00.
    void OrdineTessuto(const QString& serie, int numero) {
        Ordine(serie, numero);
        Riga(serie, numero, 1, "FLANELLA", "101", "MT", 120, "12,50", "7");
        Riga(serie, numero, 2, "FLANELLA", "T+CC", "N.", 1, "");
        Riga(serie, numero, 3, "CREPE", "B'22", "MT", 35.5, "18,00");
    }
    // Reads the folder anew at each call and sorts by name, which fixes what an index means:
    // "_OFFQAX_1" comes before "_OFFQAX_M_2" because a digit sorts before a letter.
    QStringList Pdf() const { return QDir(stampe).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
};

TEST_F(PrintJobTest, ItalianFabricOrderOnTheStandardTemplate) {
    OrdineTessuto("A", 12);
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 12, 1, true));
    ASSERT_EQ(Pdf().size(), 1);
    // The file name starts with fair, series, number and the template without its extension; for
    // fair 1 that is "1_A_12_OFFSTD_".
    EXPECT_TRUE(Pdf()[0].startsWith(QString("%1_A_12_OFFSTD_").arg(fiera)));
    Confronta("offstd_it.txt", Pulito(PdfText(stampe + "/" + Pdf()[0])));
    // A successful print writes N into DaStampare, which was null before.
    EXPECT_EQ(Stampato("A", 12), "N");
}

// Price rows as the imports write them: colour type, cost code and a blank cost text. The lines
// print the cost text with each price, and the total shows with its two decimals.
TEST_F(PrintJobTest, PricesWithCostTextAndTotal) {
    Esegui("INSERT INTO CodiciCosto (Codice, Costo_Ita, Costo_Ing) VALUES ('1', 'Lavato', 'Washed')");
    // These rows join the two without colour type that the set-up stored. The lines of this order
    // carry T and 1, and that pair selects the new rows.
    Prezzo(1, "12,50", "T", "1", " ");
    Prezzo(2, "18,90", "T", "1", QString(10, ' '));
    Ordine("A", 18);
    Riga("A", 18, 1, "FLANELLA", "101", "MT", 60, "12,50");
    Riga("A", 18, 2, "CREPE", "B'22", "MT", 30, "18,90");
    // Riga stores both columns empty, so they are filled here before printing. No WHERE is needed,
    // as order 18 is the only one stored.
    Esegui("UPDATE RigheOrdiniFiera SET TipoColore = 'T', CodiceCosto = '1'");
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 18, 1, true));
    ASSERT_EQ(Pdf().size(), 1);
    const QString testo = Pulito(PdfText(stampe + "/" + Pdf()[0]));
    EXPECT_TRUE(testo.contains("12,50")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("18,90")) << testo.toStdString();
    // 60 x 12,50 = 750 and 30 x 18,90 = 567, together 1.317,00.
    EXPECT_TRUE(testo.contains("1.317,00")) << testo.toStdString();
    Confronta("offstd_costo_it.txt", testo);
}

TEST_F(PrintJobTest, TwinTemplateInEnglish) {
    // Goes through Parametri and not just the global, so the stored parameters name the template
    // too.
    Parametri([](ParametriStampa& p) { p.ReportStampa = "OFFQAX.RPT"; });
    Esegui("UPDATE Clienti SET Lingua = '2'");
    OrdineTessuto("A", 13);
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 13, 1, true));
    // A metric line: the base template, then its twin.
    ASSERT_EQ(Pdf().size(), 2) << Pdf().join(",").toStdString();
    EXPECT_TRUE(Pdf()[0].contains("_OFFQAX_1"));
    EXPECT_TRUE(Pdf()[1].contains("_OFFQAX_M_2"));
    Confronta("offqax_en.txt", Pulito(PdfText(stampe + "/" + Pdf()[0])));
    Confronta("offqax_m_en.txt", Pulito(PdfText(stampe + "/" + Pdf()[1])));
}

// The one line is a whole colour card in pieces, so the base template would have no rows and is
// left out; the single PDF comes from the twin.
TEST_F(PrintJobTest, TwinOnlyWithoutMetricLines) {
    Parametri([](ParametriStampa& p) { p.ReportStampa = "OFFQAX.RPT"; });
    Ordine("A", 14);
    Riga("A", 14, 1, "FLANELLA", "T+CC", "N.", 1, "");
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 14, 1, true));
    ASSERT_EQ(Pdf().size(), 1);
    EXPECT_TRUE(Pdf()[0].contains("_OFFQAX_M_"));
}

TEST_F(PrintJobTest, GarmentOrderInGerman) {
    // Type 3 makes the company a garment company, whose lines are grouped by article and colour
    // with one quantity for each size.
    Ditta("CONFEZIONI MODA", 3);
    Esegui("UPDATE Clienti SET Lingua = '3'");
    Esegui("INSERT INTO Taglie (Codice, Taglia1, Taglia2, Taglia3) VALUES ('T1', '44', '46', '48')");
    Esegui("UPDATE Articoli SET CodiceTaglia = 'T1'");
    // Replaces the 12,50 and 18,00 of the set-up by serial: 1 is FLANELLA, 2 is CREPE.
    Esegui("UPDATE Articoli_in_listino SET prezzo = CASE serial WHEN 1 THEN '100,00' ELSE '80,00' END");
    Ordine("A", 15);
    // In a garment order the unit argument carries the size, here 44, which is looked up in the
    // grid T1. The three lines come to 7 x 100,00 + 4 x 80,00 = 1.020,00.
    Riga("A", 15, 1, "FLANELLA", "NERO", "44", 2, "100,00");
    Riga("A", 15, 2, "FLANELLA", "NERO", "48", 5, "100,00");
    Riga("A", 15, 3, "CREPE", "ROSSO", "46", 4, "80,00");
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 15, 1, true));
    ASSERT_EQ(Pdf().size(), 1);
    Confronta("garment_de.txt", Pulito(PdfText(stampe + "/" + Pdf()[0])));
}

TEST_F(PrintJobTest, CopyMarkersOneJobPerCopy) {
    Parametri([](ParametriStampa& p) { p.ReportStampa = "OFFQAG.RPT"; });
    OrdineTessuto("A", 16);
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 16, 3, true));
    // Three copies give three files, not one file with three parts: the first is marked for the
    // customer, the others as internal.
    ASSERT_EQ(Pdf().size(), 3);
    QStringList testi;
    for (const QString& f : Pdf()) testi << Pulito(PdfText(stampe + "/" + f));
    EXPECT_TRUE(testi[0].contains("COPIA CLIENTE"));
    EXPECT_TRUE(testi[1].contains("COPIA INTERNA"));
    EXPECT_TRUE(testi[2].contains("COPIA INTERNA"));
    Confronta("offqag_copy1.txt", testi[0]);
}

TEST_F(PrintJobTest, HundredLinesRepeatLetterheadAndHeadingsWithTotalOnLastPage) {
    Ordine("A", 17);
    // One price for both articles keeps the total round: 100 lines x 10 metres x 10,00 =
    // 10.000,00.
    Esegui("UPDATE Articoli_in_listino SET prezzo = '10,00'");
    for (int i = 1; i <= 100; ++i)
        Riga("A", 17, i, i % 2 ? "FLANELLA" : "CREPE", QString::number(100 + i), "MT", 10, "10,00", "7");
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 17, 1, true));
    ASSERT_EQ(Pdf().size(), 1);
    const QString pdf = stampe + "/" + Pdf()[0];
    QProcess info;
    info.start("pdfinfo", {pdf});
    info.waitForFinished();
    // Takes what follows "Pages:" up to the line end, so "Pages:   4" gives 4. If pdfinfo cannot
    // run the text is empty, the count becomes 0 and the next check stops the test.
    const int pagine = QString::fromUtf8(info.readAllStandardOutput()).section("Pages:", 1).section('\n', 0, 0).trimmed().toInt();
    ASSERT_GE(pagine, 3);
    for (int p = 1; p <= pagine; ++p) {
        const QString testo = testsupport::TestoPdf(pdf, p);
        EXPECT_TRUE(testo.contains("TESSITURA ESEMPIO SPA")) << p;
        EXPECT_TRUE(testo.contains("N.Ord. A 17")) << p;
        EXPECT_TRUE(testo.contains("Articolo")) << p;
        EXPECT_TRUE(testo.contains("Quantita'")) << p;
        // The blanks or text ends around the pair keep page 1 of 4 from being found inside "11/4";
        // spaces beside the slash are optional.
        EXPECT_TRUE(testo.contains(QRegularExpression(QString("(^|\\s)%1 ?/ ?%2(\\s|$)").arg(p).arg(pagine)))) << p;
        // Compares two truths, so the total must be on the last page and must also be absent from
        // the pages before it.
        EXPECT_EQ(testo.contains("10.000"), p == pagine) << p;
    }
    QProcess fonti;
    fonti.start("pdffonts", {pdf});
    fonti.waitForFinished();
    const QString f = QString::fromUtf8(fonti.readAllStandardOutput());
    EXPECT_TRUE(f.contains("DejaVuSans-Bold")) << f.toStdString();
    EXPECT_TRUE(f.contains("DejaVuSansMono")) << f.toStdString();
    // pdffonts prints two heading lines before the fonts.
    for (const QString& riga : f.split('\n').mid(2)) {
        // Columns are counted from the end because the font type may contain blanks. The last five
        // words are embedded, subset, unicode and the two numbers of the object id, so size - 5 is
        // the embedded column; in a row of nine words that is index 4. Short rows, such as the
        // empty one at the end, are skipped.
        const QStringList c = riga.split(' ', Qt::SkipEmptyParts);
        if (c.size() >= 6) {
            EXPECT_EQ(c[c.size() - 5], "yes") << riga.toStdString();
        }
    }
}

TEST_F(PrintJobTest, PrintedMarkOnlyAfterARealPage) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        int copie;
        QString box;  // part of the box shown, empty for none
    };
    // Each case spoils one thing and must leave the order unmarked and the folder empty. A
    // template name that climbs out of the report folder gets the same message as a missing one,
    // and zero copies fails without a box.
    const Caso casi[] = {
        {"unknown printer", [] { testsupport::ScriviImpostazione("Stampante", "no-such-printer-here"); }, 1,
         "no-such-printer-here"},
        {"missing template", [this] { Parametri([](ParametriStampa& p) { p.ReportStampa = "OFFZZZ"; }); }, 1,
         "REPORT NON TROVATO"},
        {"template outside the folder",
         [this] { Parametri([](ParametriStampa& p) { p.ReportStampa = "..\\..\\OFFSTD.RPT"; }); }, 1,
         "REPORT NON TROVATO"},
        {"zero copies", [this] { Parametri([](ParametriStampa& p) { p.ReportStampa = "OFFQAG.RPT"; }); }, 0, ""},
        {"broken template",
         [this] {
             // The templates are installed first so that the folder exists, then one is
             // overwritten. The file object closes when the function ends, so the bad text is on
             // disk before the print starts.
             ModuloOrdine::InstallaReport();
             QFile f(ModuloOrdine::CartellaReport() + "/OFFSTD.RPT");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("band nowhere 5\n");
         },
         1, "OFFSTD.RPT"},
    };
    int numero = 30;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own order, 31 to 35, so a mark read afterwards can only belong to
        // that case.
        ++numero;
        OrdineTessuto("A", numero);
        c.prepara();
        // Lets go of an application object made before the case changed the settings.
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        // Boxes of earlier cases stay in the list, so only growth beyond this count is judged.
        const int prima = ui->messageBoxes().size();
        EXPECT_FALSE(ModuloOrdine::StampaOrdine(fiera, "A", numero, c.copie, true));
        EXPECT_EQ(Stampato("A", numero), "<null>");
        const auto boxes = ui->messageBoxes();
        if (c.box.isEmpty()) {
            EXPECT_EQ(boxes.size(), prima);
        } else {
            ASSERT_GT(boxes.size(), prima);
            EXPECT_TRUE(boxes.last().text.contains(c.box)) << boxes.last().text.toStdString();
        }
        EXPECT_TRUE(Pdf().isEmpty());
        // Back to a sound set-up for the next case.
        testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
        Parametri([](ParametriStampa&) {});
        // Removes the broken text so that it cannot serve another case, whatever their order.
        QFile::remove(ModuloOrdine::CartellaReport() + "/OFFSTD.RPT");
    }
    // A missing order: a clear message, nothing else.
    EXPECT_FALSE(ModuloOrdine::StampaOrdine(fiera, "Z", 999, 1, true));
    EXPECT_TRUE(ui->messageBoxes().last().text.contains("999"));
}

TEST_F(PrintJobTest, ServerPrintErrorsGoToTheLog) {
    // This global outlives the test, so it has to be put back at the end. The checks in between
    // are EXPECT, which carry on after a failure, and the reset is reached.
    gModalitaServer = true;
    Parametri([](ParametriStampa& p) { p.ReportStampa = "OFFZZZ.RPT"; });
    OrdineTessuto("A", 40);
    const int prima = ui->messageBoxes().size();
    EXPECT_FALSE(ModuloOrdine::StampaOrdine(fiera, "A", 40, 1, true));
    EXPECT_EQ(ui->messageBoxes().size(), prima);
    EXPECT_TRUE(gErroreServer.contains("REPORT NON TROVATO"));
    gModalitaServer = false;
}

TEST_F(PrintJobTest, EachPrintHasItsOwnWorkDatabase) {
    OrdineTessuto("A", 41);
    Ordine("A", 42);
    Riga("A", 42, 1, "CREPE", "9", "MT", 1, "1,00");
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 41, 1, true));
    // Must be kept before the second print, because the function then returns the newer path.
    const QString primo = ModuloOrdine::DatabaseLavoroStampa();
    EXPECT_EQ(Righe("Articolo").size(), 3);
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 42, 1, true));
    EXPECT_NE(ModuloOrdine::DatabaseLavoroStampa(), primo);
    EXPECT_EQ(Righe("Articolo").size(), 1);
    // Never the one fixed work database of the installation.
    EXPECT_NE(QFileInfo(ModuloOrdine::DatabaseLavoroStampa()).absoluteFilePath(),
              QFileInfo(platform::Paths::toHost("c:\\kalmir\\orvelpro\\report\\workdb.mdb")).absoluteFilePath());
}

TEST_F(PrintJobTest, EmptyVariantTest) {
    ModuloOrdine::NuovoDatabaseLavoroStampa();
    auto db = dao::Database::open(ModuloOrdine::DatabaseLavoroStampa());
    // A row with a blank colour and a whole colour card as quantity: it counts for the twins and
    // for OFFSTD, but not for the base templates of OFFQAX, OFFQAR and OFFQAV.
    db.execute("INSERT INTO TR_RigheOfferte (Articolo, Colore, Quantita) VALUES ('A', ' ', 'T+CC')");
    const std::pair<const char*, bool> casi[] = {
        {"OFFQAX.RPT", true},  {"offqax_m.rpt", false}, {"OFFQAR.RPT", true}, {"OFFQAV.RPT", true},
        {"OFFQAV_M.RPT", false}, {"OFFSTD.RPT", false}, {" OFFQAX.RPT", false},
    };
    // The leading blank in " OFFQAX.RPT" matters: the name is not trimmed, so the base filter does
    // not apply and the row counts.
    for (const auto& [nome, vuoto] : casi) EXPECT_EQ(ModuloOrdine::ReportSenzaRighe(nome), vuoto) << nome;
    db.execute("DELETE FROM TR_RigheOfferte");
    EXPECT_TRUE(ModuloOrdine::ReportSenzaRighe("OFFSTD.RPT"));
    // A garment company counts its own rows; a filter on a column they lack prints.
    Ditta("CONFEZIONI MODA", 3);
    EXPECT_TRUE(ModuloOrdine::ReportSenzaRighe("OFFSTD.RPT"));
    EXPECT_FALSE(ModuloOrdine::ReportSenzaRighe("OFFQAV.RPT"));
}

TEST_F(PrintJobTest, NullTextsOfOlderOrdersPrint) {
    OrdineTessuto("A", 43);
    Esegui("UPDATE TestateOrdiniFiera SET Attenzione1 = NULL, Note = NULL, Classificazione = NULL WHERE Numero = 43");
    // With this setting on, the null CodiceOperatore stored by Ordine is put to the test as well.
    testsupport::ScriviImpostazione("GestioneCodiceOperatore", "1");
    EXPECT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 43, 1, true));
    EXPECT_EQ(Stampato("A", 43), "N");
}

}  // namespace
