// The report engine over real SQLite files, printed to PDF and read back with pdftotext.

#include "platform/dao/Dao.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"
#include "support/RootedTest.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include "support/CodiciABarre.h"
#include "support/DiscoPiccolo.h"
#include "support/LimiteFile.h"
#include "support/TestoPdf.h"

static void InitResources() {
    Q_INIT_RESOURCE(orvel);
}

namespace {

QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of one page (1-based), or of all pages with page 0.
QString PdfText(const QString& pdf, int page = 0) {
    return testsupport::TestoPdf(pdf, page);
}

// "n / m" as pdftotext gives it back (it may drop the blanks around the slash).
bool HasPageNumber(const QString& text, int n, int m) {
    return text.contains(QRegularExpression(QString("(^|\\s)%1 ?/ ?%2(\\s|$)").arg(n).arg(m)));
}

int PdfPages(const QString& pdf) {
    const QString info = RunTool("pdfinfo", {pdf});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

class ReportTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        InitResources();
        db = root() + "/data.mdb";
        auto d = dao::Database::create(db);
        dao::TableDef h("Testa");
        for (const char* f : {"Titolo", "Cliente", "Totale", "Vuoto"}) h.appendField(dao::FieldInfo(f, dao::dbText, 200).zeroLength());
        d.appendTableDef(h);
        dao::TableDef r("Righe");
        for (const char* f : {"Gruppo", "Testo", "Colore", "Qta"}) r.appendField(dao::FieldInfo(f, dao::dbText, 250).zeroLength());
        d.appendTableDef(r);
        d.execute("INSERT INTO Testa (Titolo, Cliente, Totale, Vuoto) VALUES (?, ?, ?, '')",
                  {"LETTERHEAD SPA", QStringLiteral("Messrs\rROSSI TESSUTI"), "1.234,50"});
        d.close();
    }

    void AddRows(int n, const QString& colour = "BLU", int linesPerRow = 1) {
        auto d = dao::Database::open(db);
        dao::Transaction tx(d);
        for (int i = 1; i <= n; ++i) {
            QStringList lines;
            for (int k = 1; k <= linesPerRow; ++k) lines << QString("ROW%1 LINE%2").arg(i).arg(k);
            d.execute("INSERT INTO Righe (Gruppo, Testo, Colore, Qta) VALUES (?, ?, ?, ?)",
                      {QString("G%1").arg((i - 1) / 10), lines.join('\r'), colour, QString::number(i)});
        }
        tx.commit();
    }

    QString WriteTemplate(const QString& name, const QString& text) {
        const QString p = root() + "/" + name;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return p;
    }

    // A plain list: title and customer on every page, headings, rows, a total, "n / m".
    QString ListTemplate(const QString& where = {}) {
        return WriteTemplate("LIST.RPT", QString(R"(page A4
margins 15 15 10 10
header Testa
band pageheader 20
  field 0 0 120 6 size=12 bold H.Titolo
  field 0 7 120 10 size=9 H.Cliente
band pagefooter 8
  pages 140 1 40 5 right
band reportfooter 10
  text 100 1 30 5 when=H.Totale "TOTAL"
  field 130 1 50 5 right mono H.Totale
  text 0 1 30 5 when=H.Vuoto "NEVER SHOWN"
body Righe
  %1
  group Gruppo
  band columnheader 7
    text 0 0 60 5 bold "ARTICLE HEADING"
    text 120 0 40 5 bold right "QTY HEADING"
  band groupheader 5
    field 0 0 60 4 bold R.Gruppo
  band detail 5
    field 0 0 100 4 grow R.Testo
    field 100 0 20 4 mono R.Colore
    field 120 0 40 4 right R.Qta
)")
                                             .arg(where));
    }

    // The values, one to a row, printed right-aligned through a field with `option`: the lines the
    // PDF gives back, each after its row's number.
    QStringList PrintedValues(const QString& option, const QStringList& values) {
        AddRows(int(values.size()));
        auto d = dao::Database::open(db);
        for (int i = 0; i < values.size(); ++i)
            d.execute("UPDATE Righe SET Testo = ? WHERE Qta = ?", {values[i], QString::number(i + 1)});
        d.close();
        const QString tpl = WriteTemplate("VALUES.RPT", QString(R"(page A4
margins 10 10 10 10
body Righe
  band detail 6
    field 0 0 20 5 R.Qta
    field 20 0 60 5 right %1 R.Testo
)")
                                                            .arg(option));
        const QString pdf = root() + "/values.pdf";
        EXPECT_EQ(Print(tpl, pdf), 1) << lastText.toStdString();
        QStringList righe;
        for (const QString& l : PdfText(pdf).split('\n'))
            if (!l.simplified().isEmpty()) righe << l.simplified();
        return righe;
    }

    int Print(const QString& tpl, const QString& pdf, int copies = 1) {
        const int job = report::OpenPrintJob(tpl);
        EXPECT_NE(job, 0) << report::GetErrorText(0).toStdString();
        report::SetDataSource(job, db);
        report::OutputToPdf(job, copies, pdf);
        report::StartPrintJob(job, true);
        lastCode = report::GetErrorCode(job);
        lastText = report::GetErrorText(job);
        const int pages = report::PagesPrinted(job);
        report::ClosePrintJob(job);
        return pages;
    }

    QString db;
    int lastCode = 0;
    QString lastText;
};

TEST_F(ReportTest, HundredRowsRepeatHeaderAndHeadingsAndNumberPages) {
    AddRows(100);
    const QString pdf = root() + "/out.pdf";
    const int pages = Print(ListTemplate(), pdf);
    ASSERT_EQ(lastCode, 0) << lastText.toStdString();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(PdfPages(pdf), pages);
    for (int p = 1; p <= pages; ++p) {
        const QString text = PdfText(pdf, p);
        EXPECT_TRUE(text.contains("LETTERHEAD SPA")) << p;
        EXPECT_TRUE(text.contains("ROSSI TESSUTI")) << p;
        EXPECT_TRUE(text.contains("ARTICLE HEADING")) << p;
        EXPECT_TRUE(HasPageNumber(text, p, pages)) << p;
        EXPECT_EQ(text.contains("TOTAL"), p == pages) << p;
    }
    const QString all = PdfText(pdf);
    EXPECT_TRUE(all.contains("ROW1 LINE1"));
    EXPECT_TRUE(all.contains("ROW100 LINE1"));
    EXPECT_TRUE(all.contains("G9"));
    EXPECT_TRUE(all.contains("1.234,50"));
    EXPECT_FALSE(all.contains("NEVER SHOWN"));
    // Rows come in the order they were written.
    EXPECT_LT(all.indexOf("ROW9 LINE1"), all.indexOf("ROW10 LINE1"));
}

TEST_F(ReportTest, MultiLineRowsGrowAndNeverSplit) {
    AddRows(40, "BLU", 4);
    const QString pdf = root() + "/out.pdf";
    const int pages = Print(ListTemplate(), pdf);
    ASSERT_EQ(lastCode, 0) << lastText.toStdString();
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        const QString text = PdfText(pdf, p);
        for (int i = 1; i <= 40; ++i) {
            const bool first = text.contains(QString("ROW%1 LINE1\n").arg(i)) || text.contains(QString("ROW%1 LINE1 ").arg(i));
            const bool last = text.contains(QString("ROW%1 LINE4").arg(i));
            EXPECT_EQ(first, last) << "row " << i << " split on page " << p;
        }
    }
}

TEST_F(ReportTest, RowsSideBySideFillASheetLineByLine) {
    AddRows(11);
    const QString tpl = WriteTemplate("SHEET.RPT", R"(page A4
margins 0 0 10 10
body Righe
  across 3 70
  band detail 90
    field 5 5 60 5 R.Testo
)");
    const QString pdf = root() + "/out.pdf";
    // Three to a line, three lines to a page: a second page takes the last two rows.
    ASSERT_EQ(Print(tpl, pdf), 2) << lastText.toStdString();
    const QString first = PdfText(pdf, 1);
    EXPECT_TRUE(first.contains(QRegularExpression("ROW1 LINE1 +ROW2 LINE1 +ROW3 LINE1\n"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QRegularExpression("ROW4 LINE1 +ROW5 LINE1 +ROW6 LINE1\n"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QRegularExpression("ROW7 LINE1 +ROW8 LINE1 +ROW9 LINE1\n"))) << first.toStdString();
    EXPECT_FALSE(first.contains("ROW10"));
    EXPECT_TRUE(PdfText(pdf, 2).contains(QRegularExpression("ROW10 LINE1 +ROW11 LINE1\n")));
}

// The bars of one scan line read back as Code 39: runs of dark and light, each wide or narrow.
QString ReadCode39(const QImage& img, int y) {
    std::vector<std::pair<bool, int>> runs;
    for (int x = 0; x < img.width(); ++x) {
        const bool dark = qGray(img.pixel(x, y)) < 128;
        if (!runs.empty() && runs.back().first == dark) ++runs.back().second;
        else runs.push_back({dark, 1});
    }
    while (!runs.empty() && !runs.front().first) runs.erase(runs.begin());
    while (!runs.empty() && !runs.back().first) runs.pop_back();
    if (runs.empty()) return {};
    int lo = runs.front().second, hi = lo;
    for (const auto& r : runs) lo = std::min(lo, r.second), hi = std::max(hi, r.second);
    const double split = (lo + hi) / 2.0;
    const QHash<QString, QChar> table = {{"000110100", '0'}, {"100100001", '1'}, {"001100001", '2'},
                                         {"101100000", '3'}, {"000110001", '4'}, {"100110000", '5'},
                                         {"001110000", '6'}, {"000100101", '7'}, {"100100100", '8'},
                                         {"001100100", '9'}, {"010010100", '*'}};
    QString out;
    for (size_t i = 0; i + 9 <= runs.size(); i += 10) {
        QString pattern;
        for (size_t k = i; k < i + 9; ++k) pattern += runs[k].second > split ? '1' : '0';
        out += table.value(pattern, '?');
    }
    return out;
}

TEST_F(ReportTest, BarcodesReadBackAsCode39) {
    AddRows(3);
    auto d = dao::Database::open(db);
    d.execute("UPDATE Righe SET Qta = '00012301' WHERE Qta = '1'");
    d.execute("UPDATE Righe SET Qta = '12_A' WHERE Qta = '2'");
    // Between the start and stop asterisks, as a Code 39 font prints them; letters as capitals.
    d.execute("UPDATE Righe SET Qta = '*01n0007-A.1*' WHERE Qta = '3'");
    d.close();
    const QString tpl = WriteTemplate("BARS.RPT", R"(page A4
margins 0 0 10 10
body Righe
  band detail 30
    barcode 10 5 80 15 R.Qta
)");
    const QString pdf = root() + "/bars.pdf";
    ASSERT_EQ(Print(tpl, pdf), 1) << lastText.toStdString();
    RunTool("pdftoppm", {"-r", "300", "-gray", "-png", "-singlefile", pdf, root() + "/bars"});
    const QImage page(root() + "/bars.png");
    ASSERT_FALSE(page.isNull());
    const double dotsPerMm = 300 / 25.4;
    // The first row's box is 10 to 25 mm down; the second row (a character Code 39 lacks) draws
    // nothing.
    EXPECT_EQ(ReadCode39(page, int(22 * dotsPerMm)), "*00012301*");
    EXPECT_EQ(ReadCode39(page, int(52 * dotsPerMm)), "");
    // What a scanner reads.
    EXPECT_EQ(testsupport::CodiciABarre(pdf), QStringList({"CODE-39:00012301", "CODE-39:01N0007-A.1"}));
}

// A fitted field shows its whole text, each line unbroken, in a smaller font where it must; a
// value that reads as the field's blank text prints nothing.
TEST_F(ReportTest, FittedFieldsKeepEveryLineWhole) {
    AddRows(2);
    const QString lunga = QString("Ufficio acquisti e logistica ").repeated(2).left(50);
    auto d = dao::Database::open(db);
    d.execute("UPDATE Righe SET Testo = ? WHERE Qta = '1'",
              {"Confezioni\rDupont SA\r\rVia Roma 1\r20100 Milano MI \rItalia\rTel. 0140\rAl'attention de " +
                   lunga + "\r" + QString(16, ' ') + lunga});
    d.execute("UPDATE Righe SET Testo = '\u00a3' WHERE Qta = '2'");
    d.close();
    const QString tpl = WriteTemplate("FIT.RPT", R"(page A4
margins 0 0 10 10
body Righe
  band detail 45
    field 6 2 93 35 size=7.5 mono fit blank=£ R.Testo
)");
    const QString pdf = root() + "/fit.pdf";
    ASSERT_EQ(Print(tpl, pdf), 1) << lastText.toStdString();
    const QString text = PdfText(pdf);
    const QStringList lines = text.split('\n');
    int first = -1, second = -1;
    for (const QString& l : lines) {
        if (l.contains("Al'attention de " + lunga.trimmed())) first = l.indexOf(lunga.trimmed());
        else if (l.contains(lunga.trimmed())) second = l.indexOf(lunga.trimmed());
    }
    EXPECT_GE(first, 0) << text.toStdString();
    EXPECT_EQ(second, first) << text.toStdString();
    EXPECT_TRUE(text.contains("Tel. 0140"));
    EXPECT_FALSE(text.contains(QString::fromUtf8("\u00a3"))) << text.toStdString();
}

// Money columns: a number shows with its cents the Italian way, whatever the machine's locale;
// text that is no number, or nothing, shows as it is.
TEST_F(ReportTest, DecimalsShowNumbersAsMoney) {
    EXPECT_EQ(PrintedValues("decimals=2", {"1096", "1096.4", "1234567.25", "-2.5", "n.d.", ""}),
              (QStringList{"1 1.096,00", "2 1.096,40", "3 1.234.567,25", "4 -2,50", "5 n.d.", "6"}));
}

// Quantities: the comma before the decimals the number has, no thousands marks, whatever the
// machine's locale (a sum the engine made reads 22.400000000000002: it shows as 22,4); any
// other text, or nothing, shows as it is.
TEST_F(ReportTest, NumberShowsQuantitiesWithTheirOwnDecimals) {
    EXPECT_EQ(PrintedValues("number", {"27.5", "80.25", "1234", "22.400000000000002", "-3.5", "1234567.125",
                                       "0.05", "n.d.", ""}),
              (QStringList{"1 27,5", "2 80,25", "3 1234", "4 22,4", "5 -3,5", "6 1234567,125", "7 0,05",
                           "8 n.d.", "9"}));
}

// The boxes a print drew, as the engine laid them out: where each text stands and the room it
// takes, cut when it does not stand whole in its box (a heading that wraps under its rule, a
// fitted block whose last line the painter would clip). Blanks that pad a left-aligned code take
// no room; the second copy is not told again.
TEST_F(ReportTest, TextBoxesTellWhereEachTextStandsAndWhatIsCut) {
    AddRows(1);
    QStringList righe;
    for (int i = 1; i <= 16; ++i) righe << QString("INDIRIZZO %1").arg(i);
    auto d = dao::Database::open(db);
    d.execute("UPDATE Righe SET Testo = ?, Colore = ?", {righe.join('\r'), "BLU" + QString(40, ' ')});
    d.close();
    const QString tpl = WriteTemplate("BOX.RPT", R"(page A4
margins 10 10 10 10
body Righe
  band detail 40
    text 0 0 25 5 size=9 bold "Telefono / Fax Telex"
    text 30 0 25 5 size=9 bold "Telefono"
    field 0 6 100 30 size=7 fit R.Testo
    field 120 6 10 5 size=9 mono fit R.Colore
)");
    std::vector<report::TextBox> boxes;
    report::RecordTextBoxes(&boxes);
    const QString pdf = root() + "/box.pdf";
    const int pages = Print(tpl, pdf, 2);
    report::RecordTextBoxes(nullptr);
    ASSERT_EQ(pages, 1) << lastText.toStdString();
    ASSERT_EQ(boxes.size(), 4u);
    const auto& lungo = boxes[0];
    EXPECT_EQ(lungo.templateFile, "BOX.RPT");
    EXPECT_EQ(lungo.page, 1);
    EXPECT_EQ(lungo.line, 5);
    EXPECT_EQ(lungo.text, "Telefono / Fax Telex");
    EXPECT_NEAR(lungo.box.x(), 10, 0.01);
    EXPECT_NEAR(lungo.box.y(), 10, 0.01);
    EXPECT_NEAR(lungo.box.width(), 25, 0.01);
    EXPECT_GT(lungo.used.height(), lungo.box.height());  // a second line, under the box
    EXPECT_TRUE(lungo.cut);
    const auto& corto = boxes[1];
    EXPECT_FALSE(corto.cut);
    EXPECT_LT(corto.used.width(), 25);
    EXPECT_NEAR(corto.used.left(), 40, 0.01);
    const auto& blocco = boxes[2];
    EXPECT_FALSE(blocco.cut) << blocco.used.height() << " in " << blocco.box.height();
    EXPECT_LT(blocco.size, 7);
    EXPECT_LE(blocco.used.height(), blocco.box.height());
    EXPECT_EQ(blocco.text.count('\n'), 15);
    const auto& codice = boxes[3];
    EXPECT_FALSE(codice.cut) << codice.used.width();
    EXPECT_LT(codice.used.width(), 10);
    EXPECT_EQ(codice.size, 9);  // not made smaller for its blanks
}

TEST_F(ReportTest, RecordSelectionAndEmptyBody) {
    AddRows(3, "BLU");
    AddRows(2, " ");
    const QString pdf = root() + "/out.pdf";
    struct Case {
        QString where;
        int rows;
    };
    for (const Case& c : {Case{"where Colore notblank", 3}, Case{"where Colore blank", 2},
                          Case{"where Colore is \"BLU\"", 3}, Case{"where Colore isnot \"BLU\"", 2}, Case{"", 5}}) {
        Print(ListTemplate(c.where), pdf);
        ASSERT_EQ(lastCode, 0) << lastText.toStdString();
        const QString text = PdfText(pdf);
        EXPECT_EQ(text.count("LINE1"), c.rows) << c.where.toStdString();
    }
    // No rows: the body's headings are not printed, the rest is.
    Print(ListTemplate("where Colore is \"NONE\""), pdf);
    const QString text = PdfText(pdf);
    EXPECT_FALSE(text.contains("ARTICLE HEADING"));
    EXPECT_TRUE(text.contains("LETTERHEAD SPA"));
    EXPECT_TRUE(HasPageNumber(text, 1, 1));
}

TEST_F(ReportTest, BrokenTemplatesAreRefusedNamingTheFile) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"page B9\n", "unknown paper"},
        {"margins 10 10 x 10\n", "line 1"},
        {"band detail 5\n", "outside a body"},
        {"band pageheader 5\n  field 0 0 10 5 R.Testo\n", "outside a body"},
        {"header Testa\nband pageheader 5\n  text 0 0 10 5 \"open\n", "unclosed quote"},
        {"header Testa\nband pageheader 5\n  field 0 0 10 5 size=2 H.Titolo\n", "bad size"},
        {"header Testa\nband pageheader 5\n  field 0 0 10 5 decimals=x H.Titolo\n", "bad decimals"},
        {"header Testa\nband pageheader 5\n  field 0 0 10 5 number decimals=2 H.Titolo\n", "together"},
        {"header Testa\nband pageheader 5\n  field 0 0 10 5 H.Titolo\nfrobnicate\n", "line 4"},
        {"body Righe\n  where Colore maybe\n", "unknown selection"},
        {"body Righe\n  band detail 5\n    field 0 0 10 5 X.Testo\n", "unknown source"},
        {"body Righe\n  across 0 60\n", "not a count"},
        {"", "holds nothing to print"},  // an empty file would preview blank pages without a word
        {"page A4\nmargins 10 10 10 10\nbody Righe\n  band detail 5\n", "holds nothing to print"},
    };
    for (const Case& c : cases) {
        const QString p = WriteTemplate("BROKEN.RPT", c.text);
        EXPECT_EQ(report::OpenPrintJob(p), 0) << c.text;
        EXPECT_EQ(report::GetErrorCode(0), report::errTemplateSyntax) << c.text;
        EXPECT_TRUE(report::GetErrorText(0).contains("BROKEN.RPT")) << report::GetErrorText(0).toStdString();
        EXPECT_TRUE(report::GetErrorText(0).contains(c.says)) << report::GetErrorText(0).toStdString();
    }
    EXPECT_EQ(report::OpenPrintJob(root() + "/MISSING.RPT"), 0);
    EXPECT_EQ(report::GetErrorCode(0), report::errTemplateMissing);
    EXPECT_TRUE(report::GetErrorText(0).contains("MISSING.RPT"));
}

TEST_F(ReportTest, FieldsTheDataLackAreAnErrorNamingTheFile) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"header Nessuna\nband pageheader 5\n  field 0 0 10 5 H.Titolo\n", "no table 'Nessuna'"},
        {"header Testa\nband pageheader 5\n  field 0 0 10 5 H.Manca\n", "no field 'Manca'"},
        {"body Righe\n  band detail 5\n    field 0 0 10 5 R.Manca\n", "no field 'Manca'"},
        {"body Righe\n  order Manca\n  band detail 5\n    text 0 0 10 5 \"x\"\n", "no field 'Manca'"},
        {"header Testa\nband pageheader 5\n  text 0 0 10 5 when=H.Manca \"x\"\n", "no field 'Manca'"},
    };
    for (const auto& c : cases) {
        const QString pdf = root() + "/never.pdf";
        Print(WriteTemplate("FIELDS.RPT", c.text), pdf);
        EXPECT_EQ(lastCode, report::errTemplateField) << c.text;
        EXPECT_TRUE(lastText.contains("FIELDS.RPT")) << lastText.toStdString();
        EXPECT_TRUE(lastText.contains(c.says)) << lastText.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    EXPECT_TRUE(report::CheckTemplate(WriteTemplate("C.RPT", cases[1].text), db).contains("no field 'Manca'"));
}

TEST_F(ReportTest, JobsReportTheirErrors) {
    AddRows(2);
    const QString tpl = ListTemplate();
    const int job = report::OpenPrintJob(tpl);
    ASSERT_NE(job, 0);
    EXPECT_FALSE(report::StartPrintJob(job, true));
    EXPECT_EQ(report::GetErrorCode(job), report::errNoOutput);

    report::OutputToPdf(job, 1, root() + "/x.pdf");
    EXPECT_FALSE(report::StartPrintJob(job, true));
    EXPECT_EQ(report::GetErrorCode(job), report::errDataSource);

    report::SetDataSource(job, root() + "/nothere.mdb");
    EXPECT_FALSE(report::StartPrintJob(job, true));
    EXPECT_EQ(report::GetErrorCode(job), report::errDataSource);
    EXPECT_FALSE(QFile::exists(root() + "/nothere.mdb"));

    report::SetDataSource(job, db);
    report::OutputToPdf(job, 1, root() + "/no/such/folder/x.pdf");
    EXPECT_FALSE(report::StartPrintJob(job, true));
    EXPECT_EQ(report::GetErrorCode(job), report::errOutputFile);

    EXPECT_FALSE(report::OutputToPdf(job, 0, root() + "/x.pdf"));
    EXPECT_EQ(report::GetErrorCode(job), report::errBadArgument);

    report::OutputToPrinter(job, 1, "no-such-printer-here");
    EXPECT_FALSE(report::StartPrintJob(job, true));
    EXPECT_EQ(report::GetErrorCode(job), report::errPrinter);
    EXPECT_TRUE(report::GetErrorText(job).contains("no-such-printer-here"));

    report::OutputToPdf(job, 1, root() + "/x.pdf");
    EXPECT_TRUE(report::StartPrintJob(job, true));
    EXPECT_EQ(report::GetErrorCode(job), 0);
    EXPECT_EQ(report::GetErrorText(job), "");
    EXPECT_TRUE(report::ClosePrintJob(job));
    EXPECT_EQ(report::GetErrorCode(job), report::errBadJob);
    EXPECT_FALSE(report::ClosePrintJob(job));
}

TEST_F(ReportTest, MarginsInTwipsAndCopies) {
    AddRows(60);
    const QString tpl = ListTemplate();
    const int job = report::OpenPrintJob(tpl);
    int l = 0, r = 0, t = 0, b = 0;
    ASSERT_TRUE(report::GetMargins(job, l, r, t, b));
    EXPECT_EQ(l, 851);  // 15 mm
    EXPECT_EQ(r, 851);
    EXPECT_EQ(t, 567);
    EXPECT_EQ(b, 567);
    EXPECT_FALSE(report::SetMargins(job, l, r, -1, b));
    EXPECT_EQ(report::GetErrorCode(job), report::errBadArgument);
    report::SetDataSource(job, db);
    const QString small = root() + "/small.pdf";
    report::OutputToPdf(job, 1, small);
    ASSERT_TRUE(report::StartPrintJob(job, true));
    const int pagesSmall = report::PagesPrinted(job);
    // A top margin of 10 cm leaves less room per page.
    ASSERT_TRUE(report::SetMargins(job, l, r, 5670, b));
    int t2 = 0;
    report::GetMargins(job, l, r, t2, b);
    EXPECT_EQ(t2, 5670);
    const QString big = root() + "/big.pdf";
    report::OutputToPdf(job, 3, big);
    ASSERT_TRUE(report::StartPrintJob(job, true));
    const int pagesBig = report::PagesPrinted(job);
    EXPECT_GT(pagesBig, pagesSmall);
    EXPECT_EQ(PdfPages(big), 3 * pagesBig);
    EXPECT_EQ(PdfText(big).count(QRegularExpression(QString("(^|\\s)1 ?/ ?%1(\\s|$)").arg(pagesBig))), 3);
    report::ClosePrintJob(job);
}

TEST_F(ReportTest, FontsAreEmbedded) {
    AddRows(2);
    const QString pdf = root() + "/out.pdf";
    Print(ListTemplate(), pdf);
    const QString fonts = RunTool("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains("DejaVuSans")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("DejaVuSansMono")) << fonts.toStdString();
    for (const QString& line : fonts.split('\n').mid(2)) {
        if (line.trimmed().isEmpty()) continue;
        const QStringList cols = line.split(' ', Qt::SkipEmptyParts);
        // name type [encoding] emb sub uni object ID: "yes" in the emb column.
        ASSERT_GE(cols.size(), 6);
        EXPECT_EQ(cols[cols.size() - 5], "yes") << line.toStdString();
    }
}

TEST_F(ReportTest, EngineStartsOnceAndPreviewRendersThePages) {
    EXPECT_TRUE(report::OpenEngine());
    EXPECT_TRUE(report::OpenEngine());
    EXPECT_TRUE(report::EngineOpen());
    AddRows(70);
    const int job = report::OpenPrintJob(ListTemplate());
    report::SetDataSource(job, db);
    auto dlg = report::CreatePreview(job);
    ASSERT_TRUE(dlg);
    dlg->show();
    QApplication::processEvents();
    EXPECT_GE(report::PagesPrinted(job), 2);
    dlg->close();
    report::ClosePrintJob(job);
}

TEST_F(ReportTest, TemplatesAreInstalledWhenMissingAndNeverOverwritten) {
    const QString folder = root() + "/rep";
    QDir().mkpath(folder);
    {
        QFile f(folder + "/offstd.rpt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    const int first = report::InstallTemplates(":/report", folder);
    EXPECT_EQ(first, QDir(":/report").entryList(QDir::Files).size() - 1);
    EXPECT_FALSE(QFile::exists(folder + "/OFFSTD.RPT") && QFileInfo(folder + "/OFFSTD.RPT").size() > 4);
    QFile mine(folder + "/offstd.rpt");
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");
    EXPECT_EQ(report::InstallTemplates(":/report", folder), 0);
    // An installed template can be changed by its owner.
    EXPECT_TRUE(QFileInfo(folder + "/OFFQAX.RPT").isWritable());
}

TEST_F(ReportTest, EveryShippedTemplateLoadsOnTheWorkDatabase) {
    const QString work = schema::EnsureTemplate(schema::DbKind::WorkDb);
    const QStringList names = QDir(":/report").entryList(QDir::Files);
    for (const char* n : {"OFFSTD", "OFFSTD_KG", "OFFQAB", "OFFQAC", "OFFQAD", "OFFQAD_M", "OFFQAE", "OFFQAF",
                          "OFFQAG", "OFFQAH", "OFFQAJ", "OFFQAK", "OFFQAL", "OFFQAM", "OFFQAN", "OFFQAP", "OFFQAQ",
                          "OFFQAR", "OFFQAR_M", "OFFQAS", "OFFQAT", "OFFQAU", "OFFQAV", "OFFQAV_M", "OFFQAW",
                          "OFFQAX", "OFFQAX_M"})
        EXPECT_TRUE(names.contains(QString(n) + ".RPT")) << n;
    for (const QString& n : names) {
        const QString path = ":/report/" + n;
        EXPECT_EQ(report::CheckTemplate(path, work), "") << n.toStdString();
    }
}

// A scanner needs ten narrow bars of blank paper on each side of a Code 39 bar code: nothing else
// printed beside one, in its own label or the next one across. The narrow bar is taken for the
// value the column holds at its stored width.
TEST(ReportTemplateTest, EveryBarCodeKeepsItsQuietZone) {
    const QHash<QString, int> caratteri = {
        {"Serial", 6}, {"SerialSerie", 6}, {"barcode", 6}, {"Codice_Cliente", 15}};
    int codici = 0;
    QDirIterator it(":/report", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const report::Template t = report::ParseTemplate(path);
        auto verifica = [&](const report::Band& band, int across, double pitch) {
            for (const report::Element& b : band.elements) {
                if (!b.barcode) continue;
                ++codici;
                const QString colonna = b.refs.empty() ? QString() : b.refs.front().second;
                ASSERT_TRUE(caratteri.contains(colonna)) << path.toStdString() << " " << colonna.toStdString();
                const double quiete = 10 * b.w / ((caratteri[colonna] + 2) * 16.0 - 1);
                for (int copia = across > 1 ? -1 : 0; copia <= (across > 1 ? 1 : 0); ++copia)
                    for (const report::Element& e : band.elements) {
                        if (&e == &b && copia == 0) continue;
                        if (e.kind == report::Element::Rule) continue;
                        const double x = e.x + copia * pitch;
                        if (e.y >= b.y + b.h || e.y + e.h <= b.y) continue;  // above or below it
                        const bool lontano = x >= b.x + b.w + quiete || x + e.w <= b.x - quiete;
                        EXPECT_TRUE(lontano) << path.toStdString() << " line " << e.line << " within "
                                             << quiete << " mm of the bar code of line " << b.line;
                    }
            }
        };
        for (const report::Band& band : t.bands) verifica(band, 1, 0);
        for (const report::Body& body : t.bodies)
            for (const report::Band& band : body.bands) verifica(band, body.across, body.pitch);
    }
    EXPECT_GT(codici, 0);
}

// A PDF is written under a temporary name of its own in the folder and takes its name only whole:
// the first free one, never over a file that is there; one never published goes; what a killed
// writer left is removed, what a living one writes stays.
TEST(PdfFileTest, NomeSoloAFileInteroMaiSopraUnAltroEAvanziDiUnoScrittoreMortoRimossi) {
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QDir dir(cartella.path());
    auto tutti = [&] { return dir.entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    auto scrivi = [](const QString& percorso, const QByteArray& dati) {
        QFile f(percorso);
        return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
    };
    auto leggi = [&](const QString& nome) {
        QFile f(dir.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        report::PdfFile pdf(cartella.path(), "1_A_1_OFFSTD_1");
        ASSERT_TRUE(pdf.isValid());
        EXPECT_TRUE(QFileInfo(pdf.temporaryPath()).fileName().startsWith("~orvel.1_A_1_OFFSTD_1.pdf."));
        EXPECT_TRUE(pdf.temporaryPath().endsWith(".scrittura"));
        ASSERT_EQ(pdf.device()->write("%PDF uno"), 8);
        EXPECT_EQ(tutti(), QStringList{QFileInfo(pdf.temporaryPath()).fileName()})
            << "no file under its name yet";
        EXPECT_EQ(pdf.publish(), dir.filePath("1_A_1_OFFSTD_1.pdf"));
    }
    EXPECT_EQ(tutti(), QStringList{"1_A_1_OFFSTD_1.pdf"});
    EXPECT_EQ(leggi("1_A_1_OFFSTD_1.pdf"), "%PDF uno");
    {
        // The name it wanted taken meanwhile: the next one, the other file untouched.
        report::PdfFile pdf(cartella.path(), "1_A_1_OFFSTD_1");
        const QString voluto = pdf.freeName();
        EXPECT_EQ(voluto, dir.filePath("1_A_1_OFFSTD_1-2.pdf"));
        pdf.device()->write("%PDF tre");
        ASSERT_TRUE(scrivi(voluto, "altro"));
        EXPECT_EQ(pdf.publish(voluto), dir.filePath("1_A_1_OFFSTD_1-3.pdf"));
    }
    {
        report::PdfFile nonStampato(cartella.path(), "1_A_2_OFFSTD_1");
        ASSERT_TRUE(nonStampato.isValid());
    }
    EXPECT_EQ(tutti(), (QStringList{"1_A_1_OFFSTD_1-2.pdf", "1_A_1_OFFSTD_1-3.pdf", "1_A_1_OFFSTD_1.pdf"}));
    EXPECT_EQ(leggi("1_A_1_OFFSTD_1-2.pdf"), "altro");
    EXPECT_EQ(leggi("1_A_1_OFFSTD_1-3.pdf"), "%PDF tre");

    // A writer killed half way, and one still writing; and a file named as an earlier version's
    // writer named its temporaries, which a user's file may be too: it stays.
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        report::PdfFile morto(cartella.path(), "1_A_3_OFFSTD_1");
        morto.device()->write("%PDF morto");
        ::raise(SIGKILL);
        ::_exit(3);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFSIGNALED(stato));
    ASSERT_EQ(tutti().filter("1_A_3_OFFSTD_1.pdf.").size(), 1);
    ASSERT_TRUE(scrivi(dir.filePath(".1_A_5_OFFSTD_1.pdf-Ab12Cd.part"), "%PDF vecchio"));
    ASSERT_TRUE(scrivi(dir.filePath("1_A_6_OFFSTD_1.pdf.Ab12Cd.scrittura"), "%PDF dell'utente"));
    report::PdfFile vivo(cartella.path(), "1_A_4_OFFSTD_1");
    EXPECT_EQ(report::RemoveTemporaryPdfFiles(cartella.path()), 1);
    EXPECT_TRUE(tutti().filter("1_A_3_OFFSTD_1.pdf.").isEmpty());
    EXPECT_EQ(leggi(".1_A_5_OFFSTD_1.pdf-Ab12Cd.part"), "%PDF vecchio");
    EXPECT_EQ(leggi("1_A_6_OFFSTD_1.pdf.Ab12Cd.scrittura"), "%PDF dell'utente");
    EXPECT_TRUE(QFileInfo::exists(vivo.temporaryPath()));

    EXPECT_FALSE(report::PdfFile("/proc", "x").isValid());
}

// A print whose PDF does not fit on the disk fails: the job says the file cannot be written, no
// file stands under the print's name (neither cut nor empty) and none beside it, the file says it
// failed for lack of room; a print over a named file leaves that file as it was. On a small file
// system with 20 KB free, and under a file-size limit where the test may not mount one.
TEST_F(ReportTest, PdfCheNonStaSulDiscoNessunFileSottoIlSuoNome) {
    AddRows(400);
    const QString tpl = ListTemplate();
    // The whole print is well over 20 KB.
    const int pagine = Print(tpl, root() + "/intero.pdf", 3);
    ASSERT_EQ(lastCode, 0) << lastText.toStdString();
    ASSERT_EQ(PdfPages(root() + "/intero.pdf"), 3 * pagine) << RunTool("pdfinfo", {root() + "/intero.pdf"}).toStdString();
    // A limit that lets the engine's database work (its shared-memory file takes 32 KB).
    constexpr qint64 kLimite = 40 * 1024;
    ASSERT_GT(QFileInfo(root() + "/intero.pdf").size(), 2 * kLimite) << QFileInfo(root() + "/intero.pdf").size();
    // 0: as it must be; else the number of the first check that failed.
    const auto stampa = [&](const QString& cartella) {
        int esito = 0;
        const auto controlla = [&](bool ok, int n) {
            if (!ok && esito == 0) esito = n;
        };
        {
            report::PdfFile pdf(cartella, "1_A_4712_OFFSTD_1");
            controlla(pdf.isValid(), 1);
            const int job = report::OpenPrintJob(tpl);
            report::SetDataSource(job, db);
            report::OutputToPdf(job, 3, pdf);
            controlla(!report::StartPrintJob(job, true), 2);
            controlla(report::GetErrorCode(job) == report::errOutputFile, 3);
            controlla(report::GetErrorText(job).contains("1_A_4712_OFFSTD_1.pdf"), 4);
            report::ClosePrintJob(job);
            controlla(pdf.publish().isEmpty(), 5);
            controlla(pdf.full(), 6);
        }
        const int job = report::OpenPrintJob(tpl);
        report::SetDataSource(job, db);
        report::OutputToPdf(job, 3, cartella + "/vecchio.pdf");
        controlla(!report::StartPrintJob(job, true), 7);
        controlla(report::GetErrorCode(job) == report::errOutputFile, 8);
        report::ClosePrintJob(job);
        return esito;
    };
    const auto rimasti = [](const QString& cartella) {
        QStringList tutti = QDir(cartella).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        tutti.removeAll(".riempimento");
        return tutti;
    };
    const auto vecchio = [](const QString& cartella) {
        QFile f(cartella + "/vecchio.pdf");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A folder holding an earlier print under the name the second print writes over.
    const auto cartellaConVecchio = [](const QString& cartella) {
        QDir().mkpath(cartella);
        QFile f(cartella + "/vecchio.pdf");
        return f.open(QIODevice::WriteOnly) && f.write("%PDF vecchio") == 12;
    };
    const auto comePrima = [&](const QString& cartella) {
        EXPECT_EQ(rimasti(cartella), QStringList{"vecchio.pdf"});
        EXPECT_EQ(vecchio(cartella), "%PDF vecchio");
    };
    {
        SCOPED_TRACE("disco piccolo");
        const QString cartella = root() + "/piccolo";
        ASSERT_TRUE(cartellaConVecchio(cartella));
        testsupport::DiscoPiccolo disco(cartella, 20 * 1024, false);
        if (disco.montato()) {
            EXPECT_EQ(stampa(cartella), 0);
            comePrima(cartella);
        } else {
            EXPECT_TRUE(disco.negato()) << disco.perche().toStdString();
        }
    }
    {
        SCOPED_TRACE("limite alla dimensione dei file");
        const QString cartella = root() + "/limitato";
        ASSERT_TRUE(cartellaConVecchio(cartella));
        EXPECT_EQ(testsupport::CodiceConLimiteFile(kLimite, [&] { return stampa(cartella); }), 0);
        comePrima(cartella);
    }
}

}  // namespace
