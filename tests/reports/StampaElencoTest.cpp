// The list printer: header, title, headings and rows page by page, into PDF files read back
// with pdftotext.

#include "reports/CPrintListView.h"
#include "support/RootedTest.h"
#include "support/Installazione.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QProcess>
#include <QTreeWidget>
#include "support/TestoPdf.h"

namespace {

// Each test fills a three-column list, prints it through CPrintListView and reads the PDF back
// from the print folder. SetUp points the printer setting at that folder; then Righe adds rows,
// Prepara binds the list and sets the page texts, and Stampa prints. Testo and InfoPdf read the
// result and accept exactly one PDF, so a test that prints twice must clear the folder in between.
class StampaElenco : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        // The "x" is only a last path part for absolutePath() to drop on the next line, which
        // leaves the folder itself.
        cartella = host("C:\\STAMPE\\x");
        cartella = QFileInfo(cartella).absolutePath();
        testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
        lista.setColumnCount(3);
        lista.setHeaderLabels({"1", "2", "3"});
        lista.setFont(QFont("DejaVu Sans", 10));
    }
    void Righe(int n) {
        // Codes are padded to three digits (7 gives COD007), so no code is the beginning of
        // another and each can be counted in the text. The list owns the items.
        for (int i = 0; i < n; ++i)
            new QTreeWidgetItem(&lista, {QString("COD%1").arg(i, 3, 10, QChar('0')), QString("Descrizione@%1").arg(i),
                                         "X"});
        for (int c = 0; c < 3; ++c) lista.header()->resizeSection(c, 140);
    }
    QString Testo() {
        const QStringList pdf = QDir(cartella).entryList({"*.pdf"});
        // Returning the names instead of text makes the caller's checks fail with the folder's
        // content in the message.
        if (pdf.size() != 1) return QString("files: %1").arg(pdf.join(","));
        return testsupport::TestoPdf(QDir(cartella).filePath(pdf[0]));
    }
    // What pdfinfo says of the one PDF the print left; the file names when there is not one.
    QString InfoPdf() {
        const QStringList pdf = QDir(cartella).entryList({"*.pdf"});
        if (pdf.size() != 1) return QString("files: %1").arg(pdf.join(","));
        QProcess p;
        p.start("pdfinfo", {QDir(cartella).filePath(pdf[0])});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Must run before Stampa, which returns false without a list. The "<pag>" mark is replaced by
    // the page number, hence the tests look for "Pag. 1".
    void Prepara(CPrintListView& s) {
        s.setControl(&lista);
        s.Page().Header().Text = "Fiera di prova   15/01/2024";
        s.Page().Header().Alignment = 1;
        s.Page().Footer().Text = "Pag. <pag>";
        s.Page().Footer().Alignment = 2;
        s.Title().Text = "Verifica: A050 - Pagamenti";
        s.Title().Alignment = 2;
    }

    // A fixture member, so it outlives the views local to each test that hold its address.
    QTreeWidget lista;
    QString cartella;
};

TEST_F(StampaElenco, UnaPagina) {
    Righe(3);
    CPrintListView s;
    Prepara(s);
    EXPECT_EQ(s.FontIntestazione().pointSize(), 10);  // the list's font, copied
    ASSERT_TRUE(s.Stampa(false));
    const QString t = Testo();
    EXPECT_TRUE(t.contains(QRegularExpression("Fiera di prova +15/01/2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains("Verifica: A050 - Pagamenti"));
    EXPECT_TRUE(t.contains("Pag. 1"));
    EXPECT_FALSE(t.contains("Pag. 2"));
    // Rows in list order, each value in its column.
    const int a = t.indexOf("COD000"), b = t.indexOf("COD001"), c = t.indexOf("COD002");
    // indexOf gives -1 for a missing code; with a >= 0, the rising order also proves that the
    // other two were found.
    EXPECT_TRUE(a >= 0 && a < b && b < c) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression("COD001 +Descrizione@1 +X"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression("1 +2 +3")));
}

TEST_F(StampaElenco, PiuPagineRipetonoTestataEIntestazioni) {
    Righe(120);
    CPrintListView s;
    Prepara(s);
    int nuove = 0;
    // Called between pages and not before the first, so three pages give two calls.
    s.BeforeNewPage = [&] { ++nuove; };
    ASSERT_TRUE(s.Stampa(false));
    const QString t = Testo();
    // pdftotext closes a page with a form feed. Text ending in one has as many pages as feeds;
    // otherwise the last page adds one: "a\fb" has one feed and two pages.
    const int pagine = t.count(QChar('\f')) + (t.endsWith('\f') ? 0 : 1);
    ASSERT_GE(pagine, 2) << t.toStdString();
    EXPECT_EQ(nuove, pagine - 1);
    for (int p = 1; p <= pagine; ++p) EXPECT_TRUE(t.contains(QString("Pag. %1").arg(p))) << p;
    EXPECT_EQ(t.count("Fiera di prova"), pagine);
    EXPECT_EQ(t.count("Verifica: A050"), 1);  // the title on the first page only
    EXPECT_EQ(t.count(QRegularExpression("1 +2 +3")), pagine);
    // Exactly one match per code shows that no row is lost or printed twice at a page break.
    for (int i = 0; i < 120; ++i) EXPECT_EQ(t.count(QString("COD%1 ").arg(i, 3, 10, QChar('0'))), 1) << i;
}

TEST_F(StampaElenco, OrizzontaleSenzaMargini) {
    Righe(2);
    CPrintListView s;
    Prepara(s);
    s.Page().Orientation = 2;
    s.Page().LeftMargin = 0;
    s.Page().RightMargin = 0;
    ASSERT_TRUE(s.Stampa(false));
    ASSERT_EQ(QDir(cartella).entryList({"*.pdf"}).size(), 1);
    const QString info = InfoPdf();
    // A4 landscape is about 842 x 595 points; 841 and decimals are accepted because of rounding.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size: +84[12](\\.\\d+)? x 595"))) << info.toStdString();
    EXPECT_TRUE(Testo().contains("COD001"));
}

// A page set-up starts from the printer as it stands: A4 portrait with no printer (a folder of
// PDF files), then what the last print set on it.
TEST_F(StampaElenco, LaPaginaParteDallaStampanteComeSta) {
    Righe(2);
    {
        // The block destroys this view before the next is made, so what the second one reads can't
        // come from the first object.
        CPrintListView s;
        EXPECT_EQ(s.Page().PaperSize, 9);
        EXPECT_EQ(s.Page().Orientation, 1);
        Prepara(s);
        s.Page().PaperSize = 8;
        s.Page().Orientation = 2;
        ASSERT_TRUE(s.Stampa(false));
    }
    const QStringList prima = QDir(cartella).entryList({"*.pdf"});
    ASSERT_EQ(prima.size(), 1);
    // InfoPdf needs a single PDF, so the first print's file goes before the second print.
    for (const QString& f : prima) QFile::remove(QDir(cartella).filePath(f));
    CPrintListView s;
    // Read before Prepara and with nothing assigned, so 8 and 2 come from the previous print.
    EXPECT_EQ(s.Page().PaperSize, 8);
    EXPECT_EQ(s.Page().Orientation, 2);
    Prepara(s);
    ASSERT_TRUE(s.Stampa(false));
    ASSERT_EQ(QDir(cartella).entryList({"*.pdf"}).size(), 1);
    const QString info = InfoPdf();
    // A3 landscape, about 1191 x 842 points: the inherited set-up reaches the paper too.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size: +119[01](\\.\\d+)? x 84[12]"))) << info.toStdString();
}

TEST_F(StampaElenco, SenzaListaNonStampa) {
    CPrintListView s;
    EXPECT_FALSE(s.Stampa(false));
    EXPECT_TRUE(QDir(cartella).entryList({"*.pdf"}).isEmpty());
}

}  // namespace
