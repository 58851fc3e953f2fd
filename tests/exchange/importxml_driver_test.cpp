// The whole XML master-data import from an origin folder: the check against the active fair, the
// passes over two files, the batches, and every stop leaving tables and settings as they were.

#include "importxml_fixture.h"

#include "backup/ZipFixture.h"

#include <QPlainTextEdit>

// Old rows and settings are put in first, so the assertions show replacement and not just
// insertion. Customers, agents and nations are in a.xml, articles, surcharges and the priced list
// in b.xml, so loading the second file must not wipe what the first one brought.
TEST_F(ImportaXMLTest, DueFile_SezioniDiviseTraIFile) {
    Precedente();
    DueFile();
    ASSERT_TRUE(Importa()) << TracciatiImport::RigheLogXML().join("\n").toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
    // The earlier customer 010000099 has a code inside the new range 010000001 to 010000250, so
    // 251 rows would mean it was kept beside its namesake. The Agenti check below, where OLD is
    // gone, shows that unmatched old rows go as well.
    EXPECT_EQ(conta("Clienti"), 250);
    EXPECT_EQ(righe("Clienti", "rtrim(Nazione)", "cliente").first(), "ITALIA");
    EXPECT_EQ(righe("Agenti", "Agente", "Agente"), QStringList{"01ABC"});
    EXPECT_EQ(righe("Testata_listini", "Codice, Cod_list", "Codice"), (QStringList{"0001|A1", "0002|B2"}));
    // B2 has two prices for ART1 and gives three rows: the plain 20 is stored twice, under 1|A and
    // m|a, and the surcharged 2 once, under m|b with its 5. No row is expected for list 0001.
    EXPECT_EQ(righe("Articoli_in_listino", "Codice, tipo_colore, codi_costo, rtrim(prezzo), rtrim(percMagg)",
                    "Codice, tipo_colore, codi_costo"),
              (QStringList{"0002|1|A|20|", "0002|m|a|20|<null>", "0002|m|b|2|5"}));
    EXPECT_EQ(righe("codicicosto", "Codice", "Codice"), (QStringList{"[", "A"}));
    EXPECT_EQ(righe("ColoriAlfanumerici", "Serial", "Serial"), QStringList{"800001"});
    // Settings, parameters and the mobile app's settings after the commit.
    EXPECT_EQ(testsupport::LeggiImpostazione("IOSLungBarcodeArticolo"), "6");
    // Precedente sets AppGestioneTirFCnr to 1 and the article barcode length to 8, so the 0 and
    // the 6 are not leftovers.
    EXPECT_EQ(testsupport::LeggiImpostazione("GestioneTirFCnr"), "0");
    EXPECT_EQ(testsupport::LeggiImpostazione("IOSAziendaMobile"), "01");
    // The pair is GestioneSerieAlfanumeriche and Obb_Agente. b.xml holds a series, and a.xml sends
    // obb-agente in lower case with blanks around its value.
    EXPECT_EQ(parametriSerie(), "1|1");
    dao::Database cfg = testsupport::Configurazione();
    // Five barcode lengths and the agent switch make six; a seventh row would be VECCHIO from
    // Precedente.
    EXPECT_EQ(testsupport::queryRows(cfg, "SELECT count(*) FROM configurazioneIOS"), QStringList{"6"});
    dao::Database term = dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
    EXPECT_EQ(testsupport::queryRows(term, "SELECT Collezione FROM AreeDiVendita ORDER BY Collezione"),
              (QStringList{"A1", "B2"}));
    EXPECT_TRUE(fileTemporanei().isEmpty());
    // Each file is read once, for the check and every pass.
    EXPECT_EQ(letture, (QStringList{"a.xml", "b.xml"}));
}

TEST_F(ImportaXMLTest, SerieAlfanumeriche_RestanoGestiteSeUnFileQualsiasiLeHaCaricate) {
    const struct {
        const char* nome;
        bool primo, secondo;
        const char* atteso;
    } casi[] = {
        {"nel primo dei due", true, false, "1|1"},
        {"nel secondo", false, true, "1|1"},
        {"in nessuno", false, false, "0|1"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Gives each case a fresh installation inside one test. gtest has already run SetUp and
        // will run TearDown at the end, so the pair goes in this order: TearDown deletes the
        // labels but leaves their pointers in etichette, and SetUp replaces them.
        TearDown();
        SetUp();
        DueFile();
        // DueFile puts a series in b.xml; it is removed so that the two flags alone decide.
        documenti["b.xml"].serieAlfaNumeriche.clear();
        const ColoreAlfaNumerico serie{"800001", "SERIE1", "Serie"};
        if (c.primo) documenti["a.xml"].serieAlfaNumeriche = {serie};
        if (c.secondo) documenti["b.xml"].serieAlfaNumeriche = {serie};
        ASSERT_TRUE(Importa()) << boxTexts().join("\n").toStdString();
        EXPECT_EQ(parametriSerie(), c.atteso);
    }
}

TEST_F(ImportaXMLTest, Lotti_Di100ClientiEDi50Spedizionieri) {
    DueFile();
    for (int i = 1; i <= 120; ++i)
        documenti["a.xml"].spedizionieri.push_back({QStringLiteral("C%1").arg(i), "Vettore"});
    documenti["a.xml"].spedizionieri.pop_front();
    ASSERT_TRUE(Importa()) << boxTexts().join("\n").toStdString();
    const QStringList log = TracciatiImport::RigheLogXML();
    // 250 customers split as 100, 100 and 50, and 120 shippers (C1 to C120, with S1 removed) as
    // 50, 50 and 20, so both sections start three times. b.xml has neither and adds no start.
    EXPECT_EQ(log.count("INIZIO LOAD CLIENTI"), 3);
    EXPECT_EQ(log.count("INIZIO LOAD SPEDIZIONIERI"), 3);
    EXPECT_EQ(etichette["lblImpRecordCount"]->text(), "di 1");  // the last section: the price list of b.xml
    EXPECT_EQ(conta("spedizionieri"), 120);
    EXPECT_TRUE(etichette["lblImpFileXML"]->text().startsWith("File b.xml")) << etichette["lblImpFileXML"]->text().toStdString();
}

// Each case spoils a valid pair of files or the fair's setup, then expects a refusal with a given
// box text and tables, settings and parameters left unchanged.
TEST_F(ImportaXMLTest, Controlli_FermanoPrimaDiTutto) {
    struct Caso {
        const char* nome;
        // The lambdas capture nothing and reach the fixture through this argument, so the members
        // they use must be public there.
        std::function<void(ImportaXMLTest&)> prepara;
        // For unexpected lists and lines, 1 expects Italian and 2 English. The texts on missing
        // collections and barcode lengths are expected in Italian with 2 as well.
        int lingua;
        QString inizio;  // the box text begins so
    };
    const std::vector<Caso> casi{
        {"listino", [](ImportaXMLTest& t) { t.documenti["b.xml"].listini.push_back(Ls("ZZ", "ITA")); }, 1,
         "Nel dischetto e' presente il Listino \rZZ \r"},
        {"listino en", [](ImportaXMLTest& t) { t.documenti["b.xml"].listini.push_back(Ls("ZZ", "ITA")); }, 2,
         "In the disk is present the list :\rZZ \r"},
        {"listini",
         [](ImportaXMLTest& t) {
             // ZZ is added twice but named once, in order of first appearance: ZZ YY.
             t.documenti["b.xml"].listini.push_back(Ls("ZZ", "ITA"));
             t.documenti["b.xml"].listini.push_back(Ls("YY", "ITA"));
             t.documenti["b.xml"].listini.push_back(Ls("ZZ", "EXP"));
         },
         1, "Nel dischetto sono presenti i Listini :\rZZ YY \r"},
        {"listini en",
         [](ImportaXMLTest& t) {
             t.documenti["b.xml"].listini.push_back(Ls("ZZ", "ITA"));
             t.documenti["b.xml"].listini.push_back(Ls("YY", "ITA"));
         },
         2, "In the disk are present the following lists :\rZZ YY \r"},
        {"collezione", [](ImportaXMLTest& t) { t.documenti["b.xml"].listini.clear(); }, 2,
         "Nel dischetto non e' presente la collezione \rB2 \r configurata"},
        {"collezioni",
         [](ImportaXMLTest& t) {
             // With the lists of b.xml gone, B2 is missing along with the two entries added here;
             // A1 is still in a.xml and is not named. The expected order C3 B2 D4 is not
             // alphabetical, so keep it in mind when changing how the fair's entries are walked.
             testsupport::AggiungiVoce(t.fiera, "01", "01", "C3");
             testsupport::AggiungiVoce(t.fiera, "01", "02", "D4");
             t.documenti["b.xml"].listini.clear();
         },
         2, "Nel dischetto non sono presenti le collezioni :\rC3 B2 D4 \r configurate per la manifestazione !!"},
        {"linea",
         [](ImportaXMLTest& t) {
             t.ClientiPerLinea(true);
             t.documenti["a.xml"].businessUnits = {{"01"}, {"09"}};
         },
         1, "Nel dischetto e' presente la Linea \r09 \rnon configurata per l'Azienda !!"},
        {"linea en",
         [](ImportaXMLTest& t) {
             t.ClientiPerLinea(true);
             t.documenti["a.xml"].businessUnits = {{"09"}};
         },
         2, "In the disk is present line \r09 \rthat is not configured for the exhibition !!"},
        {"linee",
         [](ImportaXMLTest& t) {
             t.ClientiPerLinea(true);
             t.documenti["a.xml"].businessUnits = {{"08"}, {"09"}};
         },
         1, "Nel dischetto sono presenti le Linee :\r08 09 \rnon configurate"},
        {"linee en",
         [](ImportaXMLTest& t) {
             t.ClientiPerLinea(true);
             t.documenti["a.xml"].businessUnits = {{"08"}, {"09"}};
         },
         2, "In the disk are presents following lines :\r08 09 \rthat aren't configured"},
        {"barcode", [](ImportaXMLTest& t) { t.documenti["a.xml"].parametri = Lunghezze("31"); }, 1,
         "NUM-LENBARCODEARTICOLO : Lunghezza barcode articolo non valida!!!!"},
        {"barcode vuoto", [](ImportaXMLTest& t) { t.documenti["a.xml"].parametri = Lunghezze(" "); }, 2,
         "NUM-LENBARCODEARTICOLO : Lunghezza barcode articolo non valida!!!!"},
        // The other lengths were never set: the first of them in order is named.
        {"barcode mancante",
         [](ImportaXMLTest& t) { t.documenti["a.xml"].parametri = {{"OBB-NAZIONE", "SI", ""}}; }, 1,
         "Lunghezza barcode serie non valida o non specificata!!!!"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        Precedente();
        Imposta([&](FileINI& ini) { ini.Lingua = c.lingua; });
        DueFile();
        c.prepara(*this);
        // Taken after prepara, which may itself change the fair's entries or the settings; an
        // earlier picture would count those as changes made by the import.
        const QString prima = stato();
        const QString parametri = parametriSerie();
        EXPECT_FALSE(Importa());
        // The next check calls first(), which needs a non-empty list. A failed ASSERT ends the
        // whole function, and with it the remaining cases.
        ASSERT_FALSE(boxTexts().isEmpty());
        EXPECT_TRUE(boxTexts().first().startsWith(c.inizio)) << boxTexts().first().toStdString();
        StessoStato(prima);
        EXPECT_EQ(parametriSerie(), parametri);
        EXPECT_TRUE(aperti.contains("Log")) << aperti.join(",").toStdString();
        EXPECT_TRUE(fileTemporanei().isEmpty());
        // No file was read twice.
        EXPECT_EQ(letture.size(), QSet<QString>(letture.begin(), letture.end()).size()) << letture.join(",").toStdString();
    }
}

TEST_F(ImportaXMLTest, ListiniDivisiTraDueFile_PassanoIlControlloDelleCollezioni) {
    DueFile();
    // A1 only in the first file, B2 only in the second: each file alone lacks a collection.
    ASSERT_TRUE(Importa()) << boxTexts().join("\n").toStdString();
    EXPECT_EQ(conta("Testata_listini"), 2);
}

// The trigger matches the price 2 exactly, so the 20 of the same list does not set it off; the
// failure falls on the surcharged price of B2.
TEST_F(ImportaXMLTest, GuastoDiUnCaricatore_LasciaTuttoComePrima) {
    Precedente();
    DueFile();
    const QString prima = stato();
    const QString parametri = parametriSerie();
    // The last section of the last file fails, after every other table has been written.
    SqlDiretto("CREATE TRIGGER guasto BEFORE INSERT ON Articoli_in_listino WHEN NEW.Prezzo = '2' BEGIN "
               "SELECT RAISE(ABORT, 'guasto'); END");
    EXPECT_FALSE(Importa());
    // b.xml holds a single list, hence record 1. value(0) gives an empty string if no box came up,
    // so the check fails without a crash.
    EXPECT_EQ(boxTexts().value(0), "Errore elaborazione LISTINI :  Verifica file di log\rFile b.xml, record 1 della sezione");
    StessoStato(prima);
    EXPECT_EQ(parametriSerie(), parametri);
    EXPECT_TRUE(aperti.contains("Log"));
    EXPECT_TRUE(fileTemporanei().isEmpty());
    EXPECT_TRUE(TracciatiImport::RigheLogXML().contains("FINE LOAD LISTINI : ESITO FALSE"));
}

TEST_F(ImportaXMLTest, GuastoDopoLottiRiusciti_IlLogFinisceDicendoCheNullaECambiato) {
    DueFile();
    SqlDiretto("CREATE TRIGGER guasto BEFORE INSERT ON Articoli_in_listino WHEN NEW.Prezzo = '2' BEGIN "
               "SELECT RAISE(ABORT, 'guasto'); END");
    // Declared outside the handler, which runs while Importa is under way. accept() closes the
    // dialog so the import can return. If Text1 is not found the string stays empty and the check
    // on it fails.
    QString finestra;
    dialoghi.push_back([&](QDialog& d) {
        if (auto* log = d.findChild<QPlainTextEdit*>("Text1")) finestra = log->toPlainText();
        d.accept();
    });
    EXPECT_FALSE(Importa());
    const QStringList log = TracciatiImport::RigheLogXML();
    // Batches of the first file were logged done, and then all undone.
    EXPECT_TRUE(log.contains("FINE LOAD CLIENTE : ESITO TRUE"));
    EXPECT_EQ(log.last(), "Importazione annullata: nessuna tabella modificata");
    EXPECT_TRUE(finestra.endsWith("Importazione annullata: nessuna tabella modificata")) << finestra.toStdString();
    // Precedente is not called here, so zero customers means that the ones already loaded from
    // a.xml were rolled back.
    EXPECT_EQ(conta("Clienti"), 0);
}

// A company database that is no database: the box says what failed in the user's words, without
// the engine's English or the database's path (those go to the session log), and that nothing
// changed.
TEST_F(ImportaXMLTest, DatabaseDellAziendaDanneggiato_DettoAParoleSenzaPercorso) {
    DueFile();
    // The shared connection is closed before the file is overwritten, or it could go on holding
    // the old database.
    gDbCondiviso.close();
    const QString db = platform::Paths::toHost(testsupport::Dati("Azienda01\\kalmir.mdb"));
    QDir().mkpath(QFileInfo(db).absolutePath());
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(8192, 'x'));
    f.close();
    EXPECT_FALSE(Importa());
    EXPECT_EQ(boxTexts(), QStringList{"Importazione annullata: nessuna tabella modificata: l'archivio e' danneggiato. "
                                      "Il motivo e' nel registro della sessione."});
    EXPECT_TRUE(logLines.filter("kalmir.mdb").size() >= 1) << logLines.join("\n").toStdString();
    EXPECT_EQ(TracciatiImport::RigheLogXML().last(), "Importazione annullata: nessuna tabella modificata");
    EXPECT_TRUE(fileTemporanei().isEmpty());
}

TEST_F(ImportaXMLTest, FileNonCopiatoDallOrigine_RifiutaLImportazioneNominandolo) {
    Precedente();
    DueFile();
    const QString prima = stato();
    // A folder of that name where the copy must go: the second file cannot be copied.
    QDir().mkpath(QDir(Tracciati::CartellaTemporanea()).filePath("b.xml"));
    EXPECT_FALSE(Importa());
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().startsWith("File b.xml non copiato dalla cartella di origine: "))
        << boxTexts().first().toStdString();
    EXPECT_TRUE(boxTexts().first().endsWith("Importazione annullata: nessuna tabella modificata"));
    StessoStato(prima);
    // The files are copied first, and a failed copy ends the run before the check pass reads
    // anything, a.xml included.
    EXPECT_TRUE(letture.isEmpty());
    EXPECT_TRUE(fileTemporanei().isEmpty());
    // The blocking folder was made by this test and must go, or later copies of b.xml to the same
    // place would fail too.
    QDir(QDir(Tracciati::CartellaTemporanea()).filePath("b.xml")).removeRecursively();
}

TEST_F(ImportaXMLTest, FileMalformato_FermaPrimaDiCaricareNominandoFileRigaEColonna) {
    Precedente();
    DueFile();
    // Importa writes out each entry of documenti, and would replace the malformed b.xml with a
    // good one.
    documenti.erase("b.xml");
    // The fourth line closes an element that is not the one open.
    Org("b.xml", {},
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CORDALISMOBILE>\r\n<AZIENDA CODICE=\"01\">\r\n"
        "<RESE><RESA CODICE=\"R1\"></RESE>\r\n</AZIENDA></CORDALISMOBILE>\r\n");
    const QString prima = stato();
    EXPECT_FALSE(Importa());
    // The column is the end of the wrong closing tag: the opening RESE tag takes 6 characters, the
    // RESA tag with its code 18 and the closing RESE tag 7, 31 in all.
    EXPECT_EQ(boxTexts().value(0), "File b.xml non leggibile: Opening and ending tag mismatch. (riga 4, colonna 31)");
    StessoStato(prima);
    EXPECT_EQ(letture.size(), 2);  // the check pass stopped at the second file
}

TEST_F(ImportaXMLTest, NessunFileXML) {
    Org("leggimi.txt", {});
    EXPECT_FALSE(Importa());
    EXPECT_EQ(boxTexts().value(0), "Nessun file da elaborare");
    EXPECT_TRUE(fileTemporanei().isEmpty());
}

// From "trasf.zip" only the XML documents and "ditta" reach the temporary folder.
TEST_F(ImportaXMLTest, ArchivioZip_EstraeSoloIFileCheLImportazioneLegge) {
    DueFile();
    std::vector<zipfixture::Voce> voci;
    for (const auto& [nome, documento] : documenti) voci.push_back({nome, importxml::Documento(documento)});
    voci.push_back({"ditta", "01\r\n"});
    voci.push_back({"grande.bin", QByteArray(1 << 20, '\0')});
    voci.push_back({"leggimi.txt", "note"});
    documenti.clear();
    QDir().mkpath(platform::Paths::toHost(Origine()));
    zipfixture::ScriviArchivio(platform::Paths::toHost(Origine()) + "trasf.zip", voci);
    QStringList estratti;
    // The temporary folder is empty again by the end of the run, so its contents are noted from a
    // callback during the zip step.
    dialoghiZip = [&] { estratti = fileTemporanei(); };
    ASSERT_TRUE(ImportaArchiviDaXML(Origine(), true)) << boxTexts().join("\n").toStdString();
    EXPECT_EQ(estratti, (QStringList{"a.xml", "b.xml", "ditta"}));
    EXPECT_EQ(conta("Clienti"), 250);
    EXPECT_TRUE(fileTemporanei().isEmpty());
}

TEST_F(ImportaXMLTest, ArchivioZipOltreIlLimite_RifiutatoPrimaDiEstrarre) {
    Precedente();
    DueFile();
    std::vector<zipfixture::Voce> voci;
    for (const auto& [nome, documento] : documenti) voci.push_back({nome, importxml::Documento(documento)});
    // Two megabytes of blanks that pack into a few kilobytes.
    voci.push_back({"gonfio.xml", QByteArray(2 << 20, ' ')});
    documenti.clear();
    QDir().mkpath(platform::Paths::toHost(Origine()));
    zipfixture::ScriviArchivio(platform::Paths::toHost(Origine()) + "trasf.zip", voci);
    // The limit 1 << 20 is 1 MB. gonfio.xml alone unpacks to 2 MB and the two documents add less
    // than another, yet the box says 3 MB: the size is rounded up.
    testsupport::ScriviImpostazione("ZipImportazioneMassima", QString::number(1 << 20));
    const QString prima = stato();
    EXPECT_FALSE(ImportaArchiviDaXML(Origine(), true));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().startsWith("L'archivio trasf.zip contiene 3 MB da estrarre, oltre il limite di 1 MB "
                                              "(impostazione ZipImportazioneMassima)."))
        << boxTexts().first().toStdString();
    // The extraction form was never opened, so the refusal comes before any unpacking.
    EXPECT_FALSE(aperti.contains("DYNAZIPFORM1"));
    StessoStato(prima);
    EXPECT_TRUE(fileTemporanei().isEmpty());
}
