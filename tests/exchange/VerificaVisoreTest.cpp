// The viewer of the exchange files: readers, work table, grid, sort, find, layout text, print.

#include "ScambioFixture.h"

#include "support/Foto.h"

#include "exchange/importazione/VerificaTracciati.h"
#include "exchange/importazione/frmVerifica.h"
#include "schema/ModuleMainSchema.h"
#include "support/Installazione.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <numeric>
#include "support/TestoPdf.h"

namespace {

// Drives the exchange file viewer from a file in the temporary folder to its grid, work table,
// layout text and printed PDF. Choosing an entry loads the records, cut into columns with blanks
// turned into "@". A click on a column heading must come before a sort or a search, since both
// work on the chosen column. Printing starts again from file order, whatever the grid shows. Other
// tests call the readers and the layout lookup directly, and the last one reaches the viewer
// through VerificaArchivi.
class VisoreTest : public ScambioTest {
protected:
    // The viewer with one entry, chosen as a click would.
    std::unique_ptr<frmVerifica> Apri(const QString& voce) {
        auto f = std::make_unique<frmVerifica>();
        f->CmbFile->addItem(voce);
        f->CmbFile->setCurrentIndex(0);
        f->CmbFile_Click();
        return f;
    }
    // Reads through the grid's model, so after a sort it returns the values in the order shown.
    static QStringList Colonna(const frmVerifica& f, int c) {
        QStringList out;
        const auto* m = f.DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, c)).toString();
        return out;
    }
    // Opens the work database afresh on each call, so it sees what the viewer has really stored
    // there. Each row becomes one string with its fields joined by "|"; a null field reads as
    // empty text.
    QStringList Lavoro(const QString& sql) const {
        QStringList out;
        dao::Database w = dao::Database::open(schema::EnsureWorkDb());
        dao::Recordset rs = w.openRecordset(sql, {}, dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList v;
            for (int i = 0; i < rs.fieldCount(); ++i) v << rs.value(i).toString();
            out << v.join('|');
        }
        return out;
    }
    QString TestoPdf() {
        const QString dir = QFileInfo(host("C:\\STAMPE\\x")).absolutePath();
        const QStringList pdf = QDir(dir).entryList({"*.pdf"});
        // Exactly one PDF must be there. Otherwise the names found are returned as the text, and
        // the failing expectation prints them.
        if (pdf.size() != 1) return "pdf: " + pdf.join(",");
        if (const QString foto = qEnvironmentVariable("ORVEL_FOTO_DIR"); !foto.isEmpty())
            QFile::copy(QDir(dir).filePath(pdf[0]), QDir(foto).filePath(pdf[0]));
        // The output of pdfinfo goes in front of the page text, so one string serves for checks on
        // both paper size and contents. Without the tool on the machine the page size checks fail.
        QProcess i;
        i.start("pdfinfo", {QDir(dir).filePath(pdf[0])});
        i.waitForFinished(20000);
        return QString::fromUtf8(i.readAllStandardOutput()) + "\n----\n" +
               testsupport::TestoPdf(QDir(dir).filePath(pdf[0]));
    }
};

// Every reader cuts its record whole, into the columns the viewer lists for its code.
TEST_F(VisoreTest, LettoriCopronoIlRecord) {
    // Each entry gives the code, the record length in bytes and the number of columns.
    const std::tuple<const char*, int, int> casi[] = {
        {"A017", 205, 7}, {"A050", 69, 2},  {"A051", 34, 2},   {"A052", 172, 12}, {"A053", 34, 2},
        {"A058", 32, 2},  {"A060", 152, 6}, {"A061", 41, 5},   {"A062", 32, 4},   {"A063", 21, 2},
        {"A064", 117, 8}, {"A065", 18, 2},  {"A066", 77, 16},  {"A101", 454, 40}, {"A300", 325, 31},
        {"CINF", 40, 5},  {"CSCA", 217, 25}, {"F304", 91, 9},  {"F314", 129, 9},  {"F315", 49, 10}};
    for (const auto& [codice, lunghezza, colonne] : casi) {
        const verifica::Lettore* l = verifica::LettoreDi(codice);
        ASSERT_NE(l, nullptr) << codice;
        EXPECT_EQ(l->lunghezza, lunghezza) << codice;
        EXPECT_EQ(int(l->larghezze.size()), colonne) << codice;
        // The widths must add up to the record length: a smaller sum would leave bytes at the end
        // unread, a larger one would run into the next record.
        EXPECT_EQ(std::accumulate(l->larghezze.begin(), l->larghezze.end(), 0), lunghezza) << codice;
    }
    // The lookup ignores case: the table above uses capitals, these calls small letters.
    EXPECT_STREQ(verifica::LettoreDi("f304")->nome, "Importa_f304");
    EXPECT_STREQ(verifica::LettoreDi("a050")->nome, "Importa_D050");
    // The folder check accepts these two codes, but they have no reader, so callers must be ready
    // for a null pointer.
    EXPECT_EQ(verifica::LettoreDi("A050L"), nullptr);
    EXPECT_EQ(verifica::LettoreDi("F316"), nullptr);
}

TEST_F(VisoreTest, DieciRecordDiPagamenti) {
    std::vector<Rec> r;
    // The code fills offsets 0 to 3 and the description the 65 characters from offset 4, which
    // makes up the 69 bytes.
    for (int i = 0; i < 10; ++i) r.push_back(Rec(69).at(0, QString("P%1").arg(i)).at(4, QString("RIMESSA %1 GG").arg(i)));
    Tmp("a050", r);
    auto f = Apri("A050 - Pagamenti");
    ASSERT_EQ(f->NumeroRecord(), 10);
    ASSERT_EQ(f->Valori().size(), 10u);
    for (const QStringList& v : f->Valori()) {
        ASSERT_EQ(v.size(), 2);
        EXPECT_EQ(v[0].size(), 4);
        EXPECT_EQ(v[1].size(), 65);
    }
    EXPECT_EQ(f->Valori()[3][0], "P3@@");
    EXPECT_EQ(f->LabelRecord->text(), "Numero Record Importati: 10");
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 10);
    // Model columns count from 0 but headings and work table fields from 1, so column 1 is headed
    // "2".
    EXPECT_EQ(f->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), "2");
    // "RIMESSA 2 GG" has 12 characters, and 53 more fill the field of 65. Blanks inside the text
    // become "@" just like those at the end.
    EXPECT_EQ(Colonna(*f, 1)[2], "RIMESSA@2@GG" + QString(53, '@'));
    // The work table: one column per field, as wide as the field, blanks stored as "@".
    const auto def = dao::Database::open(schema::EnsureWorkDb()).tableDef("verifica");
    ASSERT_EQ(def.fields().size(), 2u);
    EXPECT_EQ(def.fields()[0].name, "1");
    EXPECT_EQ(def.fields()[1].size, 65);
    EXPECT_EQ(Lavoro("SELECT count(*) FROM verifica"), QStringList{"10"});
    // The double quotes make "1" and "2" column names; without them SQL would take them as
    // numbers. The pattern needs "@" where the file has a blank.
    EXPECT_EQ(Lavoro("SELECT \"1\" FROM verifica WHERE \"2\" LIKE 'RIMESSA@9%'"), QStringList{"P9@@"});
    // The layout text of the code, from the layout file installed in the Windows folder.
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::toHost("c:\\windows\\Orvel98.trc")));
    const QString tracciato = f->txtTracciati->toPlainText();
    EXPECT_TRUE(tracciato.startsWith("TRACCIATO RECORD A050")) << tracciato.toStdString();
    EXPECT_TRUE(tracciato.contains("Pagamento")) << tracciato.toStdString();
    EXPECT_FALSE(tracciato.contains("A051"));
    // Sort and search stay disabled until a column heading has been clicked.
    EXPECT_FALSE(f->Command2->isEnabled());
    EXPECT_FALSE(f->Command3->isEnabled());
    Foto(*f, "frmVerifica_a050");
}

// Fields shown split or joined, and record counts from lengths that are not whole records.
TEST_F(VisoreTest, ColonneERecordContati) {
    struct Caso {
        QString voce, file;
        QByteArray dati;
        int record;
        int colonna;
        QString valore;  // of the first record
    };
    // The nine characters at offset 5 of A052 are shown as 7 and 2, "1234567" and "89". In A101
    // the two stretches of 10 at offsets 322 and 332 are shown as one column of 20, and the next
    // column begins at 342. The count of records is rounded: 172 / 69 is 2.49 and gives 2, 173 /
    // 69 is 2.51 and gives 3.
    const Caso casi[] = {
        {"A052 - Agenti", "a052", Rec(172).at(0, "01AAA").at(5, "123456789").bytes(), 1, 1, "1234567"},
        {"A052 - Agenti", "a052", Rec(172).at(5, "123456789").bytes(), 1, 2, "89"},
        {"A101 - Clienti", "a101", Rec(454).at(322, "FIDO@UNO@@").at(332, "SECONDA").bytes(), 1, 26,
         "FIDO@UNO@@SECONDA@@@"},
        {"A101 - Clienti", "a101", Rec(454).at(342, "X").bytes(), 1, 27, "X" + QString(12, '@')},
        {"A050 - Pagamenti", "a050", QByteArray(69 * 2 + 34, 'Z'), 2, 0, "ZZZZ"},
        {"A050 - Pagamenti", "a050", QByteArray(69 * 2 + 35, 'Z'), 3, 0, "ZZZZ"},
        {"A066 - Taglie", "a066", Rec(77).at(0, "T1").at(72, "XXL").bytes(), 1, 15, "XXL@@"},
        {"A050 - Pagamenti", "a050", QByteArray(), 0, 0, QString()},
    };
    for (const Caso& c : casi) {
        // Files of the previous case are removed first, so each case finds only its own.
        for (const QString& n : fileTemporanei()) QFile::remove(QDir(Tracciati::CartellaTemporanea()).filePath(n));
        Tmp(c.file, {}, c.dati);
        auto f = Apri(c.voce);
        const std::string nome = (c.voce + " " + QString::number(c.dati.size())).toStdString();
        EXPECT_EQ(f->NumeroRecord(), c.record) << nome;
        EXPECT_EQ(f->DBGrid1->model()->rowCount(), c.record) << nome;
        EXPECT_EQ(f->LabelRecord->text(), "Numero Record Importati: " + QString::number(c.record)) << nome;
        // The columns come from the reader and not from the data, so an empty file still shows all
        // of them.
        EXPECT_EQ(f->DBGrid1->model()->columnCount(), int(verifica::LettoreDi(c.file)->larghezze.size())) << nome;
        // An empty file has no first record to index.
        if (c.record > 0) {
            EXPECT_EQ(f->Valori()[0][c.colonna], c.valore) << nome;
        }
    }
    // A cut last record reads as blanks where the file ends.
    Tmp("a050", {}, QByteArray(69 * 2 + 35, 'Z'));
    auto f = Apri("A050 - Pagamenti");
    // The third record has only 35 bytes: 4 go to the first column and 31 to the second, whose
    // other 34 places are filled with "@".
    EXPECT_EQ(f->Valori()[2][1], QString(31, 'Z') + QString(34, '@'));
}

TEST_F(VisoreTest, OrdinaETrova) {
    Tmp("a051", {Rec(34).at(0, "R2").at(4, "FRANCO XABCY"), Rec(34).at(0, "R1").at(4, "ASSEGNATO"),
                 Rec(34).at(0, "R3").at(4, "BORDO NAVE")});
    auto f = Apri("A051 - Rese");
    f->DBGrid1_HeadClick(0);
    EXPECT_TRUE(f->Command2->isEnabled());
    f->Command2->click();
    // A bare number in ORDER BY means the position of an output column, here the first, which is
    // also the field named "1".
    EXPECT_EQ(f->Data1RecordSource, "SELECT * FROM VERIFICA ORDER BY 1");
    EXPECT_EQ(Colonna(*f, 0), (QStringList{"R1@@", "R2@@", "R3@@"}));
    EXPECT_FALSE(f->Command2->isEnabled());
    // Sorting uses up the choice of column: -1 means none, and the heading must be clicked again
    // before the next sort or search.
    EXPECT_EQ(f->ColonnaScelta(), -1);

    struct Caso {
        std::optional<QString> risposta;
        int riga;  // -1: no row current
        bool attivi;  // buttons still enabled afterwards
    };
    // The rows are now ASSEGNATO, FRANCO@XABCY, BORDO@NAVE. "abc" is found inside row 1, whatever
    // its case, and found there again the second time. "bordo nave" fails because the stored text
    // has "@" for the blank. A search that is carried out gives up the chosen column, found or
    // not; a blank or cancelled answer keeps it.
    const Caso casi[] = {{"abc", 1, false}, {"abc", 1, false}, {"bordo nave", -1, false},
                         {"bordo@nave", 2, false}, {"zzz", -1, false}, {"  ", -1, true}, {std::nullopt, -1, true}};
    for (const Caso& c : casi) {
        // Clears the current row, so that one left by the previous search cannot pass for a new
        // hit.
        f->DBGrid1->setCurrentIndex({});
        f->DBGrid1_HeadClick(1);
        ui->answerText(c.risposta);
        f->Command3->click();
        const std::string nome = c.risposta.value_or("<annullato>").toStdString();
        EXPECT_EQ(f->DBGrid1->currentIndex().isValid() ? f->DBGrid1->currentIndex().row() : -1, c.riga) << nome;
        EXPECT_EQ(f->Command3->isEnabled(), c.attivi) << nome;
        EXPECT_EQ(f->ColonnaScelta(), c.attivi ? 1 : -1) << nome;
    }
    EXPECT_EQ(ui->shown().last().title, "Inserisci il valore da cercare ");
}

TEST_F(VisoreTest, StampaVerticaleInOrdineDiFile) {
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    host("C:\\STAMPE\\x");
    // The clock is fixed because the page heading prints the date, checked below as 05/03/2024.
    orologio.setNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    Tmp("a051", {Rec(34).at(0, "R2").at(4, "FRANCO FABBRICA"), Rec(34).at(0, "R1").at(4, "ASSEGNATO")});
    auto f = Apri("A051 - Rese");
    // Sorting puts R1 before R2 in the grid, the opposite of the file, so the order on paper shows
    // which of the two was printed.
    f->DBGrid1_HeadClick(0);
    f->Command2->click();
    f->Command1->click();
    const QString t = TestoPdf();
    // A4 measures 595 by 842 points; 841 is accepted too, for a height given with decimals such as
    // 841.89.
    EXPECT_TRUE(t.contains(QRegularExpression("Page size: +595(\\.\\d+)? x 84[12]"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression("Fiera +05/03/2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains("Azienda: Tessitura Uno: A051 - Rese")) << t.toStdString();
    EXPECT_TRUE(t.contains("Pag. 1"));
    // File order, blanks as "@", even after the grid was sorted.
    const int a = t.indexOf("R2@@"), b = t.indexOf("R1@@");
    // indexOf gives -1 for missing text, so a >= 0 together with a < b proves that both codes were
    // printed.
    EXPECT_TRUE(a >= 0 && a < b) << t.toStdString();
    EXPECT_TRUE(t.contains("FRANCO@FABBRICA"));
    EXPECT_TRUE(f->LV->font().bold());
    EXPECT_EQ(f->LV->font().pointSize(), 10);
}

TEST_F(VisoreTest, StampaOrizzontaleDeiClienti) {
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    host("C:\\STAMPE\\x");
    Tmp("a101", {Rec(454).at(0, "010000001").at(9, "ROSSI").at(25, "ROSSI MARIO SPA")});
    auto f = Apri("A101 - Clienti");
    f->Command1->click();
    const QString t = TestoPdf();
    // The 454 byte record is printed across the page in 8 point plain type, where the 34 byte one
    // above stays upright in 10 point bold.
    EXPECT_TRUE(t.contains(QRegularExpression("Page size: +84[12](\\.\\d+)? x 595"))) << t.toStdString();
    EXPECT_TRUE(t.contains("010000001")) << t.toStdString();
    EXPECT_TRUE(t.contains("ROSSI@MARIO@SPA"));
    EXPECT_FALSE(f->LV->font().bold());
    EXPECT_EQ(f->LV->font().pointSize(), 8);
    Foto(*f, "frmVerifica_a101");
}

TEST_F(VisoreTest, SezioniDelFileDeiTracciati) {
    const QString percorso = host("C:\\prova.trc");
    Scrivi(percorso, {},
           "\"TRACCIATO RECORD A050 - pagamenti\"\r\n"
           "Pos. 1-4, codice\r\n"
           "\"Pos. 5-69, descrizione, testo\"\r\n"
           "   \r\n"
           "\"TRACCIATO RECORD A051\"\r\n"
           "ultimo");
    // Lines are read as comma-separated values: the unquoted "Pos. 1-4, codice" becomes two lines,
    // while the quoted one keeps its commas. The title is followed by an empty line, the line of
    // blanks is dropped, and the section ends at the next title.
    EXPECT_EQ(verifica::SezioneTracciato(percorso, "A050 - Pagamenti"),
              "TRACCIATO RECORD A050 - pagamenti\r\n\r\nPos. 1-4\r\ncodice\r\nPos. 5-69, descrizione, testo\r\n");
    // The last line has no line end in the file but gets one in the result.
    EXPECT_EQ(verifica::SezioneTracciato(percorso, "a051"), "TRACCIATO RECORD A051\r\n\r\nultimo\r\n");
    EXPECT_EQ(verifica::SezioneTracciato(percorso, "A101"), "");
    // A layout file that does not exist gives empty text, just like an unknown code.
    EXPECT_EQ(verifica::SezioneTracciato(percorso + "x", "A050"), "");
}

// Every code the viewer reads has its section in the layout file we ship.
TEST_F(VisoreTest, IlFileDeiTracciatiHaOgniCodice) {
    const QString percorso = verifica::PercorsoTracciati();
    for (const verifica::Lettore& l : verifica::Lettori()) {
        const QString codice = QString::fromLatin1(l.file).toUpper();
        const QString sezione = verifica::SezioneTracciato(percorso, codice);
        // The title states the record length, so a change to a reader's length must be made in the
        // layout file as well.
        EXPECT_TRUE(sezione.startsWith("TRACCIATO RECORD " + codice + " - lunghezza " + QString::number(l.lunghezza)))
            << codice.toStdString() << sezione.toStdString();
    }
    // Installed once, never overwritten.
    Scrivi(percorso, {}, "\"TRACCIATO RECORD A050\"\r\nnostro\r\n");
    // PercorsoTracciati is called again after the file was changed by hand, and must leave the
    // changed text in place.
    EXPECT_EQ(verifica::SezioneTracciato(verifica::PercorsoTracciati(), "A050"), "TRACCIATO RECORD A050\r\n\r\nnostro\r\n");
}

// The check ends in the viewer, which lists the files it can show.
TEST_F(VisoreTest, LaVerificaApreIlVisore) {
    gApplicazione->FileINI().AppPathImportazione = Origine();
    gApplicazione->FileINI().AppZipFormat = false;
    Org("a065", {Rec(18).at(0, "000000001").at(9, "000000002")});
    Org("A017", {Rec(205)});
    Org("a050L", {Rec(394)});
    QStringList voci;
    // The handler is queued beforehand because the viewer runs inside VerificaArchivi, which
    // returns only once it is closed. The entries are gathered in voci and compared after the
    // call.
    dialoghi.push_back([&](QDialog& d) {
        auto& v = dynamic_cast<frmVerifica&>(d);
        for (int i = 0; i < v.CmbFile->count(); ++i) voci << v.CmbFile->itemText(i);
        v.CmbFile->setCurrentIndex(v.CmbFile->findText("A065 - Temi"));
        v.CmbFile_Click();
        EXPECT_EQ(v.NumeroRecord(), 1);
        d.reject();
    });
    // Two answers are enough, for the missing registry and collection files: every file here has a
    // whole number of records.
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    ModuloArchivi::VerificaArchivi();
    EXPECT_TRUE(aperti.contains("frmVerifica"));
    voci.sort();
    // A050L passes the check but has no reader, so the viewer leaves it out; its temporary file is
    // still among the three counted below.
    EXPECT_EQ(voci, (QStringList{"A017 - Note", "A065 - Temi"}));
    EXPECT_EQ(fileTemporanei().size(), 3);  // left for the viewer
}

}  // namespace
