// The full and the two-level master-data documents from one small database: byte for byte against
// their golden files, read back as well-formed UTF-8, published whole or not at all.

#include "MobileLoadFixture.h"

#include <sys/stat.h>

using namespace ModuloArchivi;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class MobileDocumentsTest : public MobileLoadTest {};

TEST_F(MobileDocumentsTest, FullDocumentPublishedWholeAndTheWorkFilesGone) {
    ASSERT_TRUE(CaricaDispositivoMobile(etichetta));
    const QByteArray xml = Leggi(Web("orvel.xml"));
    Confronta(xml, "mobile_full.xml");
    BenFormato(xml);
    EXPECT_FALSE(QFileInfo::exists(Web("orvel.xml.err")));
    EXPECT_FALSE(QFileInfo::exists(Lavoro("orvel.xml")));
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost(testsupport::Dati("Azienda01\\source.mdb"))));
    // The whole folder listing is compared, so a stray temporary or marked file left beside the
    // document would fail the test too.
    EXPECT_EQ(QDir(platform::Paths::toHost("C:\\WEB")).entryList(QDir::Files), QStringList{"orvel.xml"});
    Confronta(etichetta.text().toUtf8(), "mobile_full_label.txt");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
}

TEST_F(MobileDocumentsTest, TwoLevelDocumentsBesideTheFullOne) {
    ContatoreColori = 100;  // a second document of the run goes on numbering its colours
    ASSERT_TRUE(CaricaModAppFuoriFiera(etichetta));
    // Both names start with K01, the Kalmir code of company 01, not with the company code itself.
    const QByteArray lev1 = Leggi(Web("K01.LEV1.xml"));
    const QByteArray lev3 = Leggi(Web("K01.LEV3.xml"));
    Confronta(lev1, "mobile_lev1.xml");
    Confronta(lev3, "mobile_lev3.xml");
    BenFormato(lev1);
    BenFormato(lev3);
    // Both work documents must have left the TMP folder once published.
    EXPECT_EQ(QDir(platform::Paths::toHost(testsupport::Dati("TMP"))).entryList(QDir::Files), QStringList{});
    EXPECT_TRUE(etichetta.text().endsWith("\nFINE CARICAMENTO DISPOSITIVO"));
}

TEST_F(MobileDocumentsTest, AFailedSectionPublishesOnlyTheMarkedFormAndEveryElementIsClosed) {
    // An earlier published document is put in place so that its removal can be seen: after a
    // failed section, readers must not find old data under the plain name.
    QFile vecchio(Web("orvel.xml"));
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("vecchio");
    vecchio.close();
    gLungBarcodeSerie = QStringLiteral(" ");  // the series section fails at its first row
    gLungBarcodeListino = QStringLiteral("x");  // and so does the price-list section
    // A failed section does not make the load return false. The result says that a document was
    // published, and the .err name says that it is incomplete.
    ASSERT_TRUE(CaricaDispositivoMobile(etichetta));
    EXPECT_FALSE(QFileInfo::exists(Web("orvel.xml")));
    const QByteArray xml = Leggi(Web("orvel.xml.err"));
    BenFormato(xml);
    // The failed section keeps its opening tag, timestamp and closing tag with no records between
    // them, which is what keeps the marked document well formed.
    EXPECT_TRUE(xml.contains("<SerieAlfanumeriche>\r\n<Timestamp>20240115090000</Timestamp>\r\n</SerieAlfanumeriche>"));
    EXPECT_TRUE(xml.contains("<Listini>\r\n<Timestamp>20240115090000</Timestamp>\r\n</Listini>"));
    // The label keeps the number of rows to process and adds the error text, so the operator sees
    // which section failed.
    EXPECT_TRUE(etichetta.text().contains("\nSERIE ALFANUM : 1 DA ELABORARE - Tipo non corrispondente"));
    EXPECT_TRUE(etichetta.text().contains(" - 0 ELABORATI"));

    // The next sound load replaces the marked form with the plain one.
    gLungBarcodeSerie = QStringLiteral("7");
    gLungBarcodeListino = QStringLiteral("3");
    // This runs in the same process as the failed load, so it also proves that the earlier section
    // failure does not carry over and mark a sound document.
    ASSERT_TRUE(CaricaDispositivoMobile(etichetta));
    EXPECT_TRUE(QFileInfo::exists(Web("orvel.xml")));
    EXPECT_FALSE(QFileInfo::exists(Web("orvel.xml.err")));
}

TEST_F(MobileDocumentsTest, AFailedPublishIsReportedAndLeavesNothingHalfPublished) {
    // The published name taken by a folder: the new document cannot replace it.
    QDir().mkpath(Web("orvel.xml"));
    // A marked document from an earlier load must survive a publish that fails.
    QFile vecchio(Web("orvel.xml.err"));
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("precedente");
    vecchio.close();
    // Here the load does return false, unlike with a failed section: no new document reached the
    // web folder.
    EXPECT_FALSE(CaricaDispositivoMobile(etichetta));
    EXPECT_FALSE(etichetta.text().contains("FINE CARICAMENTO DISPOSITIVO"));
    EXPECT_TRUE(etichetta.text().contains("ERRORE PUBBLICAZIONE DOCUMENTO C:\\WEB\\orvel.xml"));
    // One box only, although the same error also appears in the label.
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().front().startsWith("ERRORE PUBBLICAZIONE DOCUMENTO"));
    // AllEntries lists folders as well as files, so the blocking folder appears in the result and
    // any third entry would show.
    EXPECT_EQ(QDir(platform::Paths::toHost("C:\\WEB")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"orvel.xml", "orvel.xml.err"}));
    EXPECT_EQ(Leggi(Web("orvel.xml.err")), QByteArray("precedente"));
    // The work document is removed even when it could not be published.
    EXPECT_FALSE(QFileInfo::exists(Lavoro("orvel.xml")));

    // A folder that is not there: the same, nothing written anywhere.
    gPathExportApache = QStringLiteral("C:\\MANCA\\orvel.xml");
    EXPECT_FALSE(CaricaModAppFuoriFiera(etichetta));
    // The load reports the missing folder and does not create it.
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost("C:\\MANCA")));
    EXPECT_EQ(QDir(platform::Paths::toHost(testsupport::Dati("TMP"))).entryList(QDir::Files), QStringList{});
}

// Two refusals that come before anything is published: a company that is not in the Aziende table,
// and a publishing path without a folder. Each ends with exactly one box and no file in TMP.
TEST_F(MobileDocumentsTest, AMissingCompanyOrAPathWithoutFolderPublishesNothing) {
    LeggiDittaKalmir("01");  // an earlier load of the run left its code
    Configurazione().execute("DELETE FROM Aziende WHERE Azienda = '01'");
    // The load has to look the company up again. Relying on the K01 still held in DittaDocumento
    // would publish a document for a deleted company.
    EXPECT_FALSE(CaricaModAppFuoriFiera(etichetta));
    EXPECT_EQ(boxTexts(), QStringList{"Errore, azienda mobile 01 non presente tra le aziende!"});
    EXPECT_EQ(QDir(platform::Paths::toHost("C:\\WEB")).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(QDir(platform::Paths::toHost(testsupport::Dati("TMP"))).entryList(QDir::Files), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost(testsupport::Dati("Azienda01\\source.mdb"))));

    // The next check compares the whole list of boxes, so the first message has to go.
    ui->clear();
    // CartellaDelPercorso gives empty text for a bare file name, so there is no folder to publish
    // into.
    gPathExportApache = QStringLiteral("orvel.xml");
    EXPECT_FALSE(CaricaDispositivoMobile(etichetta));
    EXPECT_EQ(boxTexts(), QStringList{"Errore, percorso di pubblicazione del documento non valido: \"orvel.xml\""});
    EXPECT_EQ(QDir(platform::Paths::toHost(testsupport::Dati("TMP"))).entryList(QDir::Files), QStringList{});
}

TEST_F(MobileDocumentsTest, AWrongMobileCompanyWritesNothingButClearsALeftOverWorkDocument) {
    // Zero in one and two digits, a letter with a digit, and three digits: each is refused with
    // the same message.
    for (const char* codice : {"0", "00", "A1", "123"}) {
        ui->clear();
        QDir().mkpath(platform::Paths::toHost(testsupport::Dati("TMP")));
        // An empty work document stands for one left behind by an interrupted load.
        QFile resto(Lavoro("orvel.xml"));
        ASSERT_TRUE(resto.open(QIODevice::WriteOnly));
        resto.close();
        // A second file in the same folder that does not belong to this load. The clean-up must
        // remove its own document by name, not empty the folder.
        QFile altro(Lavoro("Ordine.xml"));
        ASSERT_TRUE(altro.open(QIODevice::WriteOnly));
        altro.close();
        // Set through the settings object in memory, so the code is in force for the load on the
        // next line.
        gApplicazione->FileINI().AppAziendaMobile = QString::fromLatin1(codice);
        EXPECT_FALSE(CaricaDispositivoMobile(etichetta)) << codice;
        EXPECT_EQ(boxTexts(), QStringList{"Errore, azienda mobile errata!"}) << codice;
        EXPECT_EQ(QDir(platform::Paths::toHost(testsupport::Dati("TMP"))).entryList(QDir::Files),
                  QStringList{"Ordine.xml"});
        EXPECT_FALSE(QFileInfo::exists(Web("orvel.xml")));
    }
}

TEST_F(MobileDocumentsTest, CollectionCodesAreValuesNotStatementText) {
    // A collection code with an apostrophe would break a statement spliced together.
    Configurazione().execute("UPDATE AziendePerManifestazione SET Collezione = 'A''1' WHERE Collezione = 'A1'");
    // The list rows take the same code as the fair's collection. In SQL the doubled apostrophe is
    // one character, so the stored value is A'1, as passed to the writer below.
    Esegui([](dao::Database& d) { d.execute("UPDATE Articoli_in_listino SET Cod_list = 'A''1' WHERE Cod_list = 'A1'"); });
    gApplicazione.Rilascia();
    gApplicazione->FileINI().AppAziendaMobile = QStringLiteral("01");
    QDir().mkpath(platform::Paths::toHost("C:\\WEB"));
    const QString tmp = QDir(root()).filePath("art.xml");
    const int n = ApriFileXML(tmp);
    dao::Database sorgente = db();
    // The section writer is called directly on an open file, without the rest of the load;
    // ApriFileXML and ChiudiFileXML must enclose it.
    ScriviArticoliXML(n, sorgente, {"A'1"}, "01", false, etichetta);
    ChiudiFileXML(n);
    // Two articles found and two written show that the code matched its rows; a failed query would
    // leave an error text here instead.
    EXPECT_EQ(etichetta.text(), "ESITO\nARTICOLI : 2 DA ELABORARE - 2 ELABORATI");
    EXPECT_FALSE(ErroreSezione);
}

TEST_F(MobileDocumentsTest, ColourNumberingGoesPastSixteenBits) {
    // Already above 32767, the largest signed 16-bit number, so a narrower counter or conversion
    // would show as a negative or wrong barcode.
    ContatoreColori = 40000;
    const QString tmp = QDir(root()).filePath("col.xml");
    const int n = ApriFileXML(tmp);
    dao::Database sorgente = db();
    ScriviArticoliXML(n, sorgente, {"B2"}, "01", true, etichetta);
    ChiudiFileXML(n);
    const QString xml = QString::fromUtf8(Leggi(tmp));
    // The multi-company argument is true, so the company code follows the serial: 1234567 and 01
    // give 123456701.
    EXPECT_TRUE(xml.contains("<Articolo BarCode=\"123456701\">")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<Colore BarCode=\"B40001\" Codice='GRIGIO'")) << xml.toStdString();
    // The counter goes up once for the one generated barcode, from 40000 to 40001, and the same
    // number stands in B40001.
    EXPECT_EQ(ContatoreColori, 40001);
}

TEST_F(MobileDocumentsTest, LongArticleBarcodesTakeTheExtendedBarcodeOrTheArticlesOwnSerial) {
    // FL100 (serial 12) has a 13-digit extended barcode, TW200 (serial 1234567) none.
    struct Caso {
        QString lunghezza;
        bool multiAzienda;
        // A QVariant, so that a case can store a database null, empty text or a barcode. Null and
        // empty text must both lead to the article's own serial.
        QVariant estesoTW200;
        QString fl100;
        QString tw200;
    };
    // With length 8 or 13, FL100 takes its extended barcode, while TW200 has none and its serial
    // is filled: 1234567 becomes 01234567 or 0000001234567. In multi-company mode 01 is appended,
    // giving 800123456789001 and 123456701, the latter without the leading zero. With length 7 the
    // serials are used, 0000012 and 1234567, even in the last case, where TW200 does have an
    // extended barcode.
    const Caso casi[] = {
        {"8", false, dao::Null(), "8001234567890", "01234567"},
        {"8", false, QString(), "8001234567890", "01234567"},
        {"13", false, dao::Null(), "8001234567890", "0000001234567"},
        {"8", true, dao::Null(), "800123456789001", "123456701"},
        {"7", false, dao::Null(), "0000012", "1234567"},
        {"7", false, "8009999999999", "0000012", "1234567"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE((c.lunghezza + (c.multiAzienda ? " multi " : " ") + c.estesoTW200.toString()).toStdString());
        // Only TW200 changes from case to case; FL100 keeps its extended barcode throughout. The
        // value is bound as a parameter, so a null is stored as null and not as text.
        Esegui([&](dao::Database& d) {
            d.execute("UPDATE Articoli SET SerialEsteso = ? WHERE Articolo = 'TW200'", {c.estesoTW200});
        });
        gLungBarcodeArticolo = c.lunghezza;
        const QString tmp = QDir(root()).filePath("art.xml");
        const int n = ApriFileXML(tmp);
        dao::Database sorgente = db();
        ScriviArticoliXML(n, sorgente, {"A1"}, "01", c.multiAzienda, etichetta);
        ChiudiFileXML(n);
        const QString xml = QString::fromUtf8(Leggi(tmp));
        // The barcode is searched together with the code on the following line, so the right
        // number on the wrong article does not pass.
        EXPECT_TRUE(xml.contains("<Articolo BarCode=\"" + c.fl100 + "\">\r\n<Codice>FL100</Codice>")) << xml.toStdString();
        EXPECT_TRUE(xml.contains("<Articolo BarCode=\"" + c.tw200 + "\">\r\n<Codice>TW200</Codice>")) << xml.toStdString();
    }
}

// The first half reads the parameters of company 01. The second half deletes them and calls the
// same writer again, which reports through a message box and ErroreSezione instead of throwing.
TEST_F(MobileDocumentsTest, ParametersOfTheMobileCompanyOrAFailureThatStillClosesNothingOpen) {
    const QString tmp = QDir(root()).filePath("par.xml");
    int n = ApriFileXML(tmp);
    ScriviParametriXML(n, "01", etichetta);
    ChiudiFileXML(n);
    const QString xml = QString::fromUtf8(Leggi(tmp));
    EXPECT_TRUE(xml.contains("<Parametro Attributo=\"OBB-NAZIONE\">\r\n<Valore>NO</Valore>")) << xml.toStdString();
    // A parameter without a description still gets its element, in the empty form.
    EXPECT_TRUE(xml.contains("<Parametro Attributo=\"SWI-COLORIALFANUMERICIENABLED\">\r\n<Descrizione/>\r\n<Valore>NO"));
    EXPECT_FALSE(ErroreSezione);

    // The brackets are needed because the table name contains a slash.
    Configurazione().execute("DELETE FROM [ParametriPerAzienda/Manifestazione] WHERE Azienda = '01'");
    n = ApriFileXML(tmp);
    ScriviParametriXML(n, "01", etichetta);
    ChiudiFileXML(n);
    // The path already held the first document, so empty content shows two things: opening the
    // file starts it anew, and the failing writer leaves no half-open element behind.
    EXPECT_EQ(Leggi(tmp), QByteArray());
    EXPECT_TRUE(ErroreSezione);
    ASSERT_EQ(ui->messageBoxes().size(), 1);
    EXPECT_TRUE(ui->messageBoxes().front().text.startsWith(" IOSDeviceXmlConfigurazioneParametri: 3021"));
    EXPECT_EQ(ui->messageBoxes().front().title, "error");
}

TEST_F(MobileDocumentsTest, SeveralColoursAndDestinationsPerRecordKeepTheirOrderAndMatching) {
    // Related rows in every form the database matches: another letter case, trailing blanks,
    // rows of records that are not written, a colour whose description is missing (left out and
    // named, the document marked failed), and customers sharing or not their grouping and currency.
    Esegui([](dao::Database& d) {
        // fl100 and "FL100  " have to match FL100, and XX999 belongs to no written article. The
        // serials include a number, zero and null, so both stored and generated colour barcodes
        // occur. MARRONE has no description and is the one row that must be skipped.
        for (const auto& [articolo, colore, tipo, costo, descr, serial] :
             std::vector<std::tuple<QString, QString, QString, QString, QVariant, QVariant>>{
                 {"fl100", "AZZURRO", "t", "5", "Azzurro & cielo", 61},
                 {"FL100  ", "CIOCCOLATO", "c", "1", "Cioccolato", dao::Null()},
                 {"FL100", "S2/VERDE", "t", "5", "Verde", 0},
                 {"TW200", "NERO", "c", "1", "Nero", 75},
                 {"TW200", "MARRONE", "c", "1", dao::Null(), 76},
                 {"TW200", "A/BEIGE", "t", "5", "Beige", dao::Null()},
                 {"XX999", "ROSA", "t", "5", "Rosa", 90}})
            d.execute("INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo, des_colore, serial) VALUES "
                      "(?, ?, ?, ?, ?, ?)",
                      {articolo, colore, tipo, costo, descr, serial});
        // The destinations of 05N0001 are inserted as 3, 2, 0 under three spellings of the key, so
        // the golden file fixes both their order and the matching. Names with angle brackets and
        // an ampersand pass through the escaping as well.
        for (const auto& [cliente, codice, ragione] : std::vector<std::tuple<QString, QString, QString>>{
                 {"05n0001", "3", "Deposito <Nord>"},
                 {"05N0001", "2", "Filiale"},
                 {"05n0001  ", "0", "Sede"},
                 {"05n0002", "1", "Lager & Co"},
                 {"05n0002", "4", "Versand"},
                 {"05n0003", "1", "Ufficio"},
                 {"99z9999", "1", "Nessuno"}})
            d.execute("INSERT INTO Destinazioni (Cliente, destinazione, RagioneSociale, Indirizzo, cap, Provincia, "
                      "Localita, Nazione) VALUES (?, ?, ?, 'Via Po 2', '10100', 'TO', 'Torino', 'ITA')",
                      {cliente, codice, ragione});
        // A third customer whose area_vend is BASE and div_abi is USD, the same pair as Raggr and
        // Divisa of the sales area added below.
        d.execute("INSERT INTO Clienti (cliente, Serial, Mastro, Sotconto, keyrag, Attivita, ragione_sociale1, "
                  "ragione_sociale2, indirizzo, cap, Localita, Provincia, Nazione, Telefono, Fax, Pagamento, "
                  "banca_app1, banca_app2, abi, cab, Agente, Zona, Resa, Spedizioniere, Lingua, sogiva, Cint, cin, "
                  "Codice_Fiscale, Partita_Iva, TipoFido, Importo_Fido, Classe1, Rappr1, Classe2, Rappr2, "
                  "area_vend, div_abi, Conto) VALUES ('05n0003', 8, '05', 'n0003', 'K', ' ', 'Verdi Srl', ' ', "
                  "'Via Po 3', '10100', 'Torino', 'TO', 'ITA', ' ', ' ', ' ', ' ', ' ', '00000', '00000', ' ', "
                  "' ', ' ', ' ', '1', 'S', '01', ' ', ' ', '01234567891', '          ABO', 0, 'A', ' ', 'B', "
                  "' ', 'BASE', 'USD', ' ')");
    });
    Terminale().execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM, "
                        "Descr_Raggr) VALUES ('01', '002', 'Estero', 'A1', 'BASE', 'USD', 'MT', 'ESTERO')");
    ASSERT_TRUE(CaricaDispositivoMobile(etichetta));
    // Read under the .err name, because the colour without a description marks the whole document
    // as failed.
    const QByteArray xml = Leggi(Web("orvel.xml.err"));
    Confronta(xml, "mobile_full_related.xml");
    // The filtered log is compared as a whole: exactly one row is named, so differing letter case,
    // trailing blanks and null serials must not cause a skip.
    EXPECT_EQ(logLines.filter(" non scritto: "),
              QStringList{"ModuloArchivi.ScriviColoriXML: Articolo TW200, colore MARRONE non scritto: Uso non valido "
                          "di Null (Descrizione)"});
    BenFormato(xml);
}

// A row of an article's colours or of a price list's prices that cannot be written.
struct RigaGuasta {
    // Used as the suffix of the test name, so it has to be unique and made of letters and digits
    // only, as GoogleTest requires.
    const char* nome;
    // Goes into gLungBarcodeColore. A blank makes each colour row fail, while "6" lets the damage
    // come from the SQL alone.
    QString lunghezzaColore;
    // Run on the company's database before the load; empty means that nothing is damaged there.
    QString sqlAzienda;
    // The same for the terminal database, which holds the Prezzi table.
    QString sqlTerminale;
    bool dueLivelli;  // the two-level load, whose ".LEV3.xml" holds the failing list
    // The complete list of skipped rows expected in the log, in writing order.
    QStringList log;
    // The piece of the label from the damaged section up to the start of the next one, so extra
    // text between the two would also fail.
    QString etichetta;
    QStringList scritte;  // what the rest of the section still holds
};

// Joins the mobile load fixture with the parameter interface; GetParam then gives the test body
// its RigaGuasta.
class MobileRowsTest : public MobileLoadTest, public ::testing::WithParamInterface<RigaGuasta> {};

// Damages the data as the case says, runs the matching load and checks the three places where a
// skipped row must show: the .err name, the log and the count in the label.
TEST_P(MobileRowsTest, IsNamedAndMarksTheDocumentWhileTheRestIsWritten) {
    const RigaGuasta& c = GetParam();
    gLungBarcodeColore = c.lunghezzaColore;
    // The damage has to be in place before the load reads the tables. A case with both statements
    // empty relies on the blank barcode length instead.
    if (!c.sqlAzienda.isEmpty()) Esegui([&](dao::Database& d) { d.execute(c.sqlAzienda); });
    if (!c.sqlTerminale.isEmpty()) Terminale().execute(c.sqlTerminale);
    const QString nome = c.dueLivelli ? QStringLiteral("K01.LEV3.xml") : QStringLiteral("orvel.xml");
    // Skipped rows do not make the load fail; it still publishes the document, under its marked
    // name.
    ASSERT_TRUE(c.dueLivelli ? CaricaModAppFuoriFiera(etichetta) : CaricaDispositivoMobile(etichetta));
    EXPECT_FALSE(QFileInfo::exists(Web(nome)));
    const QByteArray xml = Leggi(Web(nome + ".err"));
    BenFormato(xml);
    for (const QString& s : c.scritte) EXPECT_TRUE(xml.contains(s.toUtf8())) << s.toStdString();
    EXPECT_EQ(logLines.filter(" non scritto: "), c.log);
    EXPECT_TRUE(etichetta.text().contains(c.etichetta)) << etichetta.text().toStdString();
    // The last line of the label shows that the sections after the damaged one were run too.
    EXPECT_TRUE(etichetta.text().endsWith("\nFINE CARICAMENTO DISPOSITIVO"));
    // The mark belongs to one document, not to the whole load: LEV1 holds no failing row and keeps
    // its plain name.
    if (c.dueLivelli) EXPECT_TRUE(QFileInfo::exists(Web("K01.LEV1.xml")));
}

namespace {
// The end of the log text shared by the three colours of the first case; the quoted blank is the
// length setting itself.
const QString kLunghezza = QStringLiteral("Tipo non corrispondente: lunghezza del codice a barre \" \"");
}

// The first two cases damage colours, the last two prices. With a blank length, three colours are
// skipped, yet both articles count as processed and keep an empty Colori element. Without the
// description of BLU, only that colour is missing and S1/ROSSO is still written. The full load
// takes its prices from Prezzi in the terminal database and the two-level load from
// Articoli_in_listino, so each needs its own statement. A skipped price leaves the list counted as
// processed.
INSTANTIATE_TEST_SUITE_P(
    MobileDocuments, MobileRowsTest,
    ::testing::Values(
        RigaGuasta{"BlankColourBarcodeLength",
                   " ",
                   "",
                   "",
                   false,
                   {"ModuloArchivi.ScriviColoriXML: Articolo FL100, colore BLU non scritto: " + kLunghezza,
                    "ModuloArchivi.ScriviColoriXML: Articolo FL100, colore S1/ROSSO non scritto: " + kLunghezza,
                    "ModuloArchivi.ScriviColoriXML: Articolo TW200, colore GRIGIO non scritto: " + kLunghezza},
                   "\nARTICOLI : 2 DA ELABORARE - 2 ELABORATI - RIGHE NON SCRITTE: 3 (VEDI LOG)\nLISTINI : ",
                   {"<MinProd>0</MinProd>\r\n<Colori>\r\n</Colori>\r\n</Articolo>\r\n<Articolo BarCode=\"1234567\">",
                    "<Titolo>2&#47;28</Titolo>\r\n<Colori>\r\n</Colori>\r\n</Articolo>\r\n</Articoli>"}},
        RigaGuasta{"ColourWithoutDescription",
                   "6",
                   "UPDATE Colori SET des_colore = NULL WHERE Colore = 'BLU'",
                   "",
                   false,
                   {"ModuloArchivi.ScriviColoriXML: Articolo FL100, colore BLU non scritto: Uso non valido di "
                    "Null (Descrizione)"},
                   "\nARTICOLI : 2 DA ELABORARE - 2 ELABORATI - RIGHE NON SCRITTE: 1 (VEDI LOG)\nLISTINI : ",
                   {"<Colori>\r\n<Colore BarCode=\"000057\" Codice='S1/ROSSO' Descrizione='Rosso vivo' "
                    "VarComm='T5' Serie='S1'/>\r\n</Colori>",
                    "<Colore BarCode=\"B00003\" Codice='GRIGIO'"}},
        RigaGuasta{"SalesAreaPriceWithoutValue",
                   "6",
                   "",
                   "UPDATE Prezzi SET prezzo = NULL WHERE TipoColore = 'm'",
                   false,
                   {"ModuloArchivi.ScriviPrezziXML: Listino 001, prezzo dell'articolo FL100 (serial 12) non "
                    "scritto: Uso non valido di Null (Prezzo)"},
                   "\nLISTINI : 1 DA ELABORARE - 1 ELABORATI - RIGHE NON SCRITTE: 1 (VEDI LOG)\nCLIENTIFORNITORI : ",
                   {"<Prezzi>\r\n<Prezzo Articolo=\"FL100\" VarComm=\"T5\" Valore=\"12,50\" />\r\n<Prezzo "
                    "Articolo=\"TW200\" VarComm=\"C1\" Valore=\"20,00\" />\r\n</Prezzi>"}},
        RigaGuasta{"PriceListPriceWithoutValue",
                   "6",
                   "UPDATE Articoli_in_listino SET prezzo = NULL WHERE tipo_colore = 't'",
                   "",
                   true,
                   {"ModuloArchivi.ScriviPrezziXML: Listino 1001, prezzo dell'articolo FL100 (serial 12) non "
                    "scritto: Uso non valido di Null (Prezzo)"},
                   "\nLISTINI : 2 DA ELABORARE - 2 ELABORATI - RIGHE NON SCRITTE: 1 (VEDI LOG)\nMAGGIORAZIONI : ",
                   {"<Prezzo Articolo=\"FL100\" VarComm=\"T5\" Magg=\"M10\" Valore=\"13,70\"",
                    "<Prezzo Articolo=\"TW200\" VarComm=\"C1\" Valore=\"20,00\" />\r\n</Prezzi>"}}),
    [](const auto& info) { return std::string(info.param.nome); });
