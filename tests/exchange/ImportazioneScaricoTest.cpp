// The download of the two XML documents through a stand-in download program: the address and
// names it accepts, the argument vector, a time-out, a failing program, other documents in the
// origin; the origin replaced only once both documents arrived.

#include "ScambioFixture.h"

#include "exchange/importazione/frmImportazione.h"
#include "support/Installazione.h"

#include <QLineEdit>
#include <QLabel>
#include <QPushButton>

namespace {

// The tests call ModuloArchivi::ScaricaDocumentiXML or click the form's download button, with the
// settings written by SetUp and a shell script in place of the download program. The script leaves
// two traces: its arguments, appended to a log, and a document whose text holds the address it was
// given. A test reads the log to learn what was run and the origin folder to learn what was put in
// place. The log exists only once the script has run, so "<assente>" read from it means that
// nothing was started.
class ScaricoTest : public ScambioTest {
protected:
    void SetUp() override {
        ScambioTest::SetUp();
        auto& ini = gApplicazione->FileINI();
        ini.AppTipoImportazione = 2;
        // The script only echoes the address and never opens it, so nothing has to listen on this
        // port.
        ini.AppAddressXML = "http://127.0.0.1:9/xml";
        ini.AppNomeXMLAnagr = "anagrafica";
        ini.AppNomeXMLListini = "listini";
        // True at the start so that a change shows: ImportZipFormat reads false after a successful
        // download and still true after refusals.
        ini.AppZipFormat = true;
        ini.Save();
        // Set before Programma, which writes this path into the script.
        argomenti = QDir(root()).filePath("argomenti.txt");
        Programma("");
    }
    // A stand-in that writes the address into the file after "-O", and its arguments into a log.
    void Programma(const QString& extra) {
        const QString script = QDir(root()).filePath("scarica.sh");
        // $1 is "-O", $2 the target file and $3 the address. The text in extra runs after the
        // arguments are logged and before the document is written, so an "exit" in it leaves a log
        // entry but no document. The log is appended to, so successive runs add up in it.
        Scrivi(script, {},
               ("#!/bin/sh\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + argomenti + "'; done\n" + extra +
                "printf 'documento %s' \"$3\" > \"$2\"\n")
                   .toUtf8());
        // setPermissions replaces the whole set: execute lets the script start, read lets sh load
        // it, and write lets a later call of Programma rewrite it.
        QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        testsupport::ScriviImpostazione("ProgrammaDownload", script);
    }
    QString origine() const { return platform::Paths::toHost("C:\\XML\\"); }
    // A missing file gives "<assente>" and an empty one gives "", so the two cannot be confused.
    QString leggi(const QString& percorso) const {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<assente>");
    }
    QString argomenti;
};

TEST_F(ScaricoTest, ScaricaEMetteNellOrigine) {
    host("C:\\XML\\x");
    // The name differs in case from the downloaded anagrafica.xml. The old file must be replaced
    // under its own spelling, not joined by a second one, as the folder listing below checks.
    Scrivi(QDir(origine()).filePath("ANAGRAFICA.xml"), {}, "vecchio");
    Scrivi(QDir(origine()).filePath("leggimi.txt"), {}, "resta");
    // Without a closing backslash the origin is still joined as a folder.
    EXPECT_EQ(ModuloArchivi::ScaricaDocumentiXML("C:\\XML"), "");
    const QString lavoro = platform::Paths::toHost(gPercorsoDati + "\\TMP");
    EXPECT_EQ(leggi(argomenti), "-O\n" + QDir(lavoro).filePath("anagrafica.xml") + "\nhttp://127.0.0.1:9/xml/anagrafica.xml\n" +
                                    "-O\n" + QDir(lavoro).filePath("listini.xml") + "\nhttp://127.0.0.1:9/xml/listini.xml\n");
    EXPECT_EQ(leggi(QDir(origine()).filePath("ANAGRAFICA.xml")), "documento http://127.0.0.1:9/xml/anagrafica.xml");
    EXPECT_EQ(leggi(QDir(origine()).filePath("listini.xml")), "documento http://127.0.0.1:9/xml/listini.xml");
    EXPECT_EQ(leggi(QDir(origine()).filePath("leggimi.txt")), "resta");  // nothing else touched
    EXPECT_EQ(QDir(origine()).entryList(QDir::Files), (QStringList{"ANAGRAFICA.xml", "leggimi.txt", "listini.xml"}));
    EXPECT_TRUE(QDir(lavoro).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(testsupport::LeggiImpostazione("ImportPath"), "C:\\XML");
    EXPECT_EQ(testsupport::LeggiImpostazione("ImportZipFormat").toLower(), "false");
}

TEST_F(ScaricoTest, StesseNomeUnSoloScarico) {
    gApplicazione->FileINI().AppNomeXMLListini = "anagrafica";
    EXPECT_EQ(ModuloArchivi::ScaricaDocumentiXML("C:\\XML\\"), "");
    // Whole lines: the folder's random name may hold "-O" too.
    EXPECT_EQ(leggi(argomenti).split('\n').count("-O"), 1);
    EXPECT_EQ(QDir(origine()).entryList(QDir::Files), QStringList{"anagrafica.xml"});
}

TEST_F(ScaricoTest, Rifiuti) {
    const QString impostazioni = "Verificare le impostazioni di sistema\r\n";
    struct Caso {
        QString indirizzo, anagrafici, origine, atteso;
    };
    // The expected text tells the checks apart: an empty address or an unusable file name gives
    // the first message, a malformed address the second, and an origin of blanks alone the third.
    const Caso casi[] = {
        {"", "anagrafica", "C:\\XML\\", impostazioni + "indirizzo host e nome dei files xml."},
        {"http://host/xml", "../../etc/passwd", "C:\\XML\\", impostazioni + "indirizzo host e nome dei files xml."},
        {"http://host/xml", "ana grafica", "C:\\XML\\", impostazioni + "indirizzo host e nome dei files xml."},
        {"HTTP://host/xml", "anagrafica", "C:\\XML\\", impostazioni + "indirizzo host non valido."},
        {" http://host/xml", "anagrafica", "C:\\XML\\", impostazioni + "indirizzo host non valido."},
        {"http://host/xml -O /tmp/x", "anagrafica", "C:\\XML\\", impostazioni + "indirizzo host non valido."},
        {"http:///xml", "anagrafica", "C:\\XML\\", impostazioni + "indirizzo host non valido."},
        {"ftp://host/xml", "anagrafica", "C:\\XML\\", impostazioni + "indirizzo host non valido."},
        {"--output-document=/tmp/x", "anagrafica", "C:\\XML\\", impostazioni + "indirizzo host non valido."},
        {"http://host/xml", "anagrafica", "  ",
         "Specificare la directory (origine) in cui\r\nsalvare i files da scaricare."},
    };
    for (const Caso& c : casi) {
        auto& ini = gApplicazione->FileINI();
        ini.AppAddressXML = c.indirizzo;
        ini.AppNomeXMLAnagr = c.anagrafici;
        EXPECT_EQ(ModuloArchivi::ScaricaDocumentiXML(c.origine), c.atteso) << c.indirizzo.toStdString();
    }
    EXPECT_EQ(leggi(argomenti), "<assente>");  // the program never ran
    EXPECT_EQ(testsupport::LeggiImpostazione("ImportZipFormat").toLower(), "true");
}

TEST_F(ScaricoTest, AltriDocumentiNellOrigine) {
    host("C:\\XML\\x");
    // The extension in capitals still counts as xml. listini.xml is not named in the message,
    // being one of the documents the download would replace.
    Scrivi(QDir(origine()).filePath("vecchio.XML"), {}, "x");
    Scrivi(QDir(origine()).filePath("listini.xml"), {}, "prima");
    EXPECT_EQ(ModuloArchivi::ScaricaDocumentiXML("C:\\XML\\"),
              "Nella cartella di origine sono presenti altri file xml:\r\nvecchio.XML\r\nToglierli prima di scaricare.");
    EXPECT_EQ(leggi(argomenti), "<assente>");
    EXPECT_EQ(leggi(QDir(origine()).filePath("listini.xml")), "prima");
}

// A program that fails, writes nothing or runs past its time leaves the origin as it was.
TEST_F(ScaricoTest, ProgrammaCheNonRiesce) {
    host("C:\\XML\\x");
    Scrivi(QDir(origine()).filePath("listini.xml"), {}, "prima");
    testsupport::ScriviImpostazione("DownloadTimeout", "1");
    struct Caso {
        const char* nome;
        QString extra;
    };
    // The second program exits with 0 but leaves an empty file, so the exit code alone does not
    // decide. The third would write a good document if it were left to finish its sleep, so the
    // failure comes from the time limit.
    const Caso casi[] = {{"codice di uscita", "exit 8\n"},
                         {"file vuoto", ": > \"$2\"; exit 0\n"},
                         {"tempo scaduto", "sleep 10\n"}};
    for (const Caso& c : casi) {
        Programma(c.extra);
        EXPECT_EQ(ModuloArchivi::ScaricaDocumentiXML("C:\\XML\\"), "File anagrafica.xml non scaricato") << c.nome;
        EXPECT_EQ(leggi(QDir(origine()).filePath("listini.xml")), "prima") << c.nome;
        EXPECT_FALSE(QFileInfo::exists(QDir(origine()).filePath("anagrafica.xml"))) << c.nome;
    }
    // No script exists under this name, so here the program cannot even start; the message is the
    // same.
    testsupport::ScriviImpostazione("ProgrammaDownload", QDir(root()).filePath("manca.sh"));
    EXPECT_EQ(ModuloArchivi::ScaricaDocumentiXML("C:\\XML\\"), "File anagrafica.xml non scaricato");
}

TEST_F(ScaricoTest, IlPulsanteMostraIlRifiuto) {
    gApplicazione->FileINI().AppAddressXML = "http://host/a b";
    frmImportazione f;
    ASSERT_TRUE(f.cmdDownload->isVisibleTo(&f));
    // With an origin filled in, the address is the only reason left for a refusal.
    f.lblOrigine->setText("C:\\XML\\");
    f.cmdDownload->click();
    ASSERT_EQ(ui->messageBoxes().size(), 1);
    EXPECT_EQ(ui->messageBoxes()[0].title, "ATTENZIONE!!!");
    EXPECT_EQ(ui->messageBoxes()[0].text, "Verificare le impostazioni di sistema\r\nindirizzo host non valido.");
    // After a refusal the button must be usable for another try.
    EXPECT_TRUE(f.cmdDownload->isEnabled());
}

}  // namespace
