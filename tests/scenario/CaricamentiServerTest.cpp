// The server's road on the sample master data as the import writes it: orders of the mobile app for
// the sample customers and articles stored by the server pass, with a printer that fails and with
// the database held by another connection.

#include "exchange/server_fixture.h"

#include "exchange/mobile/ModuloCaricaMobile.h"
#include "exchange/terminali/TerminalMdb.h"

#include "orders/RegistroOrdini.h"
#include "support/DiscoPiccolo.h"
#include "support/PrimoGiorno.h"
#include "support/ProgrammaFiglio.h"
#include "support/TestoPdf.h"

#include <QLabel>
#include <QToolButton>

#include <optional>

namespace {

// The desk's side of a road: the test program started again on this test alone, as a program of
// its own on the data folder the starting test names; started by the tests below alone.
constexpr const char* kBanco = "ORVEL_BANCO_RADICE";
constexpr const char* kAzioneBanco = "ORVEL_BANCO_AZIONE";

FIGLIO(BancoFiglio, Azione) {
    const QString radice = qEnvironmentVariable(kBanco);
    ASSERT_FALSE(radice.isEmpty());
    platform::Paths::setRoot(radice);
    testsupport::ResetAll();
    platform::ScriptedUi ui;
    gAziendaCorrente = "01";
    gApplicazione.get();
    frmOrdine f;
    f.Form_Load();
    const QString azione = qEnvironmentVariable(kAzioneBanco);
    if (azione == "variazione") {
        // "Variazione Ordine": A 1 changed, then A 2 chosen (which writes A 1 back), then "Salva".
        f.lblFunz_Click(2);
        ASSERT_TRUE(f.SelezionaOrdine("A", 1));
        f.Righe().SetTextMatrix(1, Griglia::colQta, "80");
        f.AggiornaGriglia();
        ASSERT_TRUE(f.SelezionaOrdine("A", 2));
        f.lblFunzODL[3]->click();
    } else if (azione == "cancellazione") {
        // A 2 deleted, then A 1 duplicated into a desk order, which takes the freed number 2.
        f.lblFunz_Click(3);
        ASSERT_TRUE(f.SelezionaOrdine("A", 2));
        ui.answer(platform::vbYes);
        f.lblFunzODL_Click(4);
        f.lblFunzODL_Click(5);
        f.lblFunz_Click(2);
        ASSERT_TRUE(f.SelezionaOrdine("A", 1));
        f.cmdDuplica_Click();
        f.lblFunzODL[3]->click();
    } else {
        FAIL() << "azione sconosciuta: " << azione.toStdString();
    }
    QStringList box;
    for (const auto& r : ui.messageBoxes()) box << r.text;
    EXPECT_TRUE(box.isEmpty() || azione == "cancellazione") << box.join('|').toStdString();
    QFile fatto(radice + "/banco.fatto");
    ASSERT_TRUE(fatto.open(QIODevice::WriteOnly));
}

// The newcomer's installation with the sample data imported, made the server's: company 01 is
// the mobile company, uploads arrive in "C:\WEB\Uploads".
class CaricamentiServer : public PrimoGiornoTest, protected CartelleWeb {
protected:
    void SetUp() override {
        PrimoGiornoTest::SetUp();
        MastroDegliEsempi();
        ImportaEsempi();
        // The lengths the mobile load needs besides the article's.
        testsupport::ScriviImpostazione("IOSLungBarcodeColore", "6");
        testsupport::ScriviImpostazione("IOSLungBarcodeCliente", "9");
        testsupport::ScriviImpostazione("IOSLungBarcodeListino", "3");
        testsupport::ScriviImpostazione("IOSLungBarcodeSerie", "7");
        AvviaComeServer();
    }
    void TearDown() override {
        server::ImpostaAttesaBlocco(4, 1000);
        RegistroOrdini::ImpostaAttesaPredefinita({});
        frmOrdine::RilasciaFinestraServer();
        gModalitaServer = false;
        PrimoGiornoTest::TearDown();
    }

    // Two orders of the sample customers as the app sends them: article barcodes are the serials.
    static QByteArray Due(const QString& udid = QStringLiteral("TABLET-1")) {
        RigaX gabardine{"000005", "GABARDINE"};
        gabardine.colore = "060";
        gabardine.variante = "TB";
        gabardine.prezzo = "16,40";
        gabardine.listino = "001";
        gabardine.quantita = "75";
        RigaX popeline{"000001", "POPELINE"};
        popeline.colore = "001";
        popeline.variante = "TA";
        popeline.prezzo = "9,20";
        popeline.listino = "001";
        popeline.quantita = "120";
        OrdineX dupont{"010000202", {gabardine, popeline}};
        dupont.listino = "001";
        dupont.mastro = "01";
        dupont.ragioneSociale = "Textiles Dupont SARL";
        OrdineX northern{"010000203", {popeline}};
        northern.listino = "001";
        northern.mastro = "01";
        northern.ragioneSociale = "Northern Cloth Ltd";
        return DocumentoOrdini(udid, {{dupont, northern}});
    }
    static QString Testo(const QString& cartella, const QString& nome) {
        QFile f(QDir(Cartella(cartella)).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QStringList Ordini() {
        auto db = Azienda();
        return testsupport::queryRows(db, "SELECT Serie, Numero, CodiceCliente FROM TestateOrdiniFiera "
                                          "ORDER BY Serie, Numero");
    }
    static QStringList Righe() {
        auto db = Azienda();
        return testsupport::queryRows(db, "SELECT Numero, Articolo, Colore, Qta, Prezzo FROM "
                                          "RigheOrdiniFiera ORDER BY Numero, Riga");
    }
    QString Log() const { return logLines.join('\n'); }

    // The desk's program on this data folder doing `azione` (BancoFiglio.Azione); true when it
    // ended having done all of it.
    bool Banco(const QString& azione) {
        gDbCondiviso.close();
        QProcess figlio;
        QProcessEnvironment env;
        env.insert(kBanco, root());
        env.insert(kAzioneBanco, azione);
        env.insert("ORVELPRO_ROOT", root());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        testsupport::AvviaFiglio(figlio, "BancoFiglio.Azione", env);
        const bool finito = figlio.waitForStarted(10000) && figlio.waitForFinished(120000);
        return finito && figlio.exitStatus() == QProcess::NormalExit && figlio.exitCode() == 0 &&
               QFile::remove(root() + "/banco.fatto");
    }
    // The server program on this data folder until the sample's two orders are stored and its
    // upload filed, then stopped as a service manager stops it.
    void ServerFinoAllArchivio(const QString& nome) {
        ServerInEsecuzione srv(root());
        EXPECT_TRUE(srv.Attendi([&] { return In("Elaborati").contains(nome); })) << TestoLog();
        EXPECT_TRUE(srv.Ferma()) << TestoLog();
    }
    // The server program started again and stopped once its first pass is done.
    void ServerRiavviatoUnPassaggio() {
        const qsizetype prima = TestoLog().count("Fine Sessione Orvelpro");
        ServerInEsecuzione srv(root());
        // An upload that is no order is filed in Errati after the pass's owed prints.
        Carica("Ordine_fine_1_1_1.xml", "non xml");
        EXPECT_TRUE(srv.Attendi([&] { return In("Errati").contains("Ordine_fine_1_1_1.xml"); }))
            << TestoLog();
        EXPECT_TRUE(srv.Ferma()) << TestoLog();
        EXPECT_EQ(TestoLog().count("Fine Sessione Orvelpro"), prima + 1);
    }
    QString TestoLog() const {
        QFile f(root() + "/program/OrvelproSRV.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void ImpostaServerConStampe(const QString& stampante) {
        for (const auto& [chiave, valore] :
             std::vector<std::pair<const char*, QString>>{{"IOSDevice", "True"},
                                                          {"PathApache", "C:\\WEB\\orvel.xml"},
                                                          {"IOSAziendaMobile", "01"},
                                                          {"IOSLungBarcodeArticolo", "6"},
                                                          {"IOSRegistraNoStampa", "False"},
                                                          {"IOSIntervalloUploadMs", "50"},
                                                          {"Stampante", stampante}})
            testsupport::ScriviImpostazione(chiave, valore);
    }
    QStringList PdfStampe() const {
        return QDir(root() + "/c/STAMPE").entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }
    // The sample upload's two confirmations in C:\STAMPE, each with its customer and the area's prices.
    void ConfermeDelCampione() const {
        const QStringList pdf = PdfStampe();
        ASSERT_EQ(pdf.size(), 2) << pdf.join(", ").toStdString();
        const QString stampe = root() + "/c/STAMPE";
        const QString primo = testsupport::TestoPdf(QDir(stampe).filePath(pdf[0]));
        const QString secondo = testsupport::TestoPdf(QDir(stampe).filePath(pdf[1]));
        for (const char* atteso : {"Textiles Dupont SARL", "24,90", "16,40"})
            EXPECT_TRUE(primo.contains(atteso)) << atteso << "\n" << primo.toStdString();
        for (const char* atteso : {"Northern Cloth Ltd", "9,20"})
            EXPECT_TRUE(secondo.contains(atteso)) << atteso << "\n" << secondo.toStdString();
    }
    QStringList Testate() const {
        auto db = Azienda();
        return testsupport::queryRows(
            db,
            "SELECT Numero, CodiceCliente, coalesce(udid, '') FROM TestateOrdiniFiera "
            "ORDER BY Numero");
    }
};

// Printing on and the printer missing: both orders are stored once and reported stored, the
// upload filed as done; the same bytes sent again store nothing.
TEST_F(CaricamentiServer, StampanteMancanteOrdiniRegistratiUnaVolta) {
    testsupport::ScriviImpostazione("IOSRegistraNoStampa", "False");
    testsupport::ScriviImpostazione("Stampante", "StampanteCheNonEsiste");
    gApplicazione->FileINI().Load();
    Carica("Ordine_t1_1_1_1.xml", Due());
    EXPECT_TRUE(server::executeAsServer()) << Log() << boxTexts().join("|").toStdString();
    EXPECT_EQ(Ordini(), (QStringList{"A|1|010000202", "A|2|010000203"})) << Log();
    EXPECT_EQ(Righe(), (QStringList{"1|GABARDINE|060|75|16,40", "1|POPELINE|001|120|9,20", "2|POPELINE|001|120|9,20"}));
    EXPECT_TRUE(In("Errati").isEmpty()) << Testo("Errati", "Ordine_t1_1_1_1.txt");
    EXPECT_TRUE(In("Elaborati").contains("Ordine_t1_1_1_1.xml"));
    const QString report = Testo("Elaborati", "Ordine_t1_1_1_1.txt");
    EXPECT_TRUE(report.contains("ORDINE 1.1 | CLIENTE 010000202 | REGISTRATO | SERIE A | NUMERO 1")) << report;
    EXPECT_FALSE(report.contains("NON REGISTRATO")) << report;

    Carica("Ordine_t1_2_2_2.xml", Due());
    EXPECT_TRUE(server::executeAsServer()) << Log() << boxTexts().join("|").toStdString();
    EXPECT_EQ(Ordini().size(), 2) << Log();
}

// The database held by another connection (a long save, an import) while uploads arrive: nothing
// is filed as failed, and once it is free every order is stored once.
TEST_F(CaricamentiServer, DatabaseOccupatoNessunOrdinePersoNeDoppio) {
    server::ImpostaAttesaBlocco(2, 50);
    RegistroOrdini::AttesaBlocco breve;
    breve.durataMs = 300;
    breve.attesaTentativoMs = 50;
    RegistroOrdini::ImpostaAttesaPredefinita(breve);
    Carica("Ordine_t2_1_1_1.xml", Due());
    {
        dao::Database altra = Azienda();
        dao::Transaction presa(altra);
        EXPECT_TRUE(server::executeAsServer()) << Log() << boxTexts().join("|").toStdString();
        Carica("Ordine_t2_2_2_2.xml", Due("TABLET-2"));
        EXPECT_TRUE(server::executeAsServer()) << Log() << boxTexts().join("|").toStdString();
        EXPECT_TRUE(In("Errati").isEmpty());
        EXPECT_EQ(In("Uploads"), (QStringList{"Ordine_t2_1_1_1.xml", "Ordine_t2_2_2_2.xml"}));
    }
    EXPECT_TRUE(server::executeAsServer()) << Log() << boxTexts().join("|").toStdString();
    EXPECT_EQ(Ordini().size(), 4) << Log();
    EXPECT_TRUE(In("Errati").isEmpty());
    EXPECT_TRUE(In("Uploads").isEmpty());
    EXPECT_FALSE(Log().contains("ORDINE NON INSERITO")) << Log();
}

// The server program killed while it stores an upload of many orders, then started again: every
// order of the upload is stored once, none lost, none twice.
TEST_F(CaricamentiServer, ServerUccisoERipartitoOgniOrdineUnaVolta) {
    QByteArray doc = Due();
    // Many orders in one upload, so the kill falls between two of them.
    const QByteArray inizio = "<Azienda Codice=\"99\">";
    const int da = doc.indexOf(inizio);
    const int a = doc.lastIndexOf("</Azienda>") + int(qstrlen("</Azienda>\n"));
    const QByteArray azienda = doc.mid(da, a - da);
    // Each copy holds orders of their own numbers (a repeated order would be stored once).
    QByteArray molte;
    for (int i = 0; i < 100; ++i)
        molte += QByteArray(azienda)
                     .replace("<Ordine Progressivo=\"1\">", "<Ordine Progressivo=\"a\">")
                     .replace("<Ordine Progressivo=\"2\">", QString("<Ordine Progressivo=\"%1\">").arg(2 * i + 2).toUtf8())
                     .replace("<Ordine Progressivo=\"a\">", QString("<Ordine Progressivo=\"%1\">").arg(2 * i + 1).toUtf8());
    doc.replace(da, a - da, molte);
    Carica("Ordine_k_1_1_1.xml", doc);
    const QString percorso = platform::Paths::toHost(testsupport::Dati("Azienda01\\kalmir.mdb"));
    const int primaDelRiavvio = ServerUccisoDopoIlPrimoOrdine(root(), percorso);
    ASSERT_GT(primaDelRiavvio, 0);
    ASSERT_LT(primaDelRiavvio, 200);
    ASSERT_EQ(In("Uploads"), QStringList{"Ordine_k_1_1_1.xml"});

    EXPECT_TRUE(server::executeAsServer()) << Log().left(2000).toStdString();
    dao::Database db = Azienda();
    EXPECT_EQ(testsupport::queryRows(db, "SELECT count(*), count(DISTINCT Numero) FROM TestateOrdiniFiera"),
              QStringList{"200|200"});
    EXPECT_EQ(testsupport::queryRows(db, "SELECT count(*) FROM OrdiniCaricati"), QStringList{"200"});
    EXPECT_TRUE(In("Elaborati").contains("Ordine_k_1_1_1.xml"));
    EXPECT_TRUE(In("Errati").isEmpty());
    EXPECT_FALSE(Testo("Elaborati", "Ordine_k_1_1_1.txt").contains("NON REGISTRATO"));
}

// The README's try of the server: its settings, the sample upload of examples/upload put in
// Uploads, the server program started and stopped (SIGTERM): both orders of the sample stored with
// the sample's articles as the order window stores them (the code trimmed), one confirmation each
// in the print folder, the upload in Elaborati.
TEST_F(CaricamentiServer, CaricamentoDegliEsempiColProgrammaServer) {
    for (const auto& [chiave, valore] :
         std::vector<std::pair<const char*, const char*>>{{"IOSDevice", "True"},
                                                          {"PathApache", "C:\\WEB\\orvel.xml"},
                                                          {"IOSAziendaMobile", "01"},
                                                          {"IOSLungBarcodeArticolo", "6"},
                                                          {"IOSRegistraNoStampa", "False"},
                                                          {"Stampante", "C:\\STAMPE"}})
        testsupport::ScriviImpostazione(chiave, valore);
    const QString stampe = root() + "/c/STAMPE";
    QDir().mkpath(stampe);
    const QString nome = "Ordine_TABLET1_20260210_1030_1.xml";
    QFile esempio(Esempi() + "/../upload/" + nome);
    ASSERT_TRUE(esempio.open(QIODevice::ReadOnly)) << esempio.fileName().toStdString();
    Carica(nome, esempio.readAll());

    const QString log = root() + "/program/OrvelproSRV.log";
    auto testoLog = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    {
        ServerInEsecuzione srv(root());
        EXPECT_TRUE(srv.Attendi([&] { return !In("Elaborati").isEmpty() || !In("Errati").isEmpty(); }))
            << testoLog();
        EXPECT_TRUE(srv.Ferma()) << testoLog();
    }
    EXPECT_EQ(In("Elaborati"), QStringList{nome}) << Testo("Errati", "Ordine_TABLET1_20260210_1030_1.txt");
    EXPECT_TRUE(In("Uploads").isEmpty());
    EXPECT_EQ(Ordini(), (QStringList{"A|1|010000202", "A|2|010000203"})) << testoLog();
    EXPECT_EQ(Righe(), (QStringList{"1|FLANELLA|080|45|24,90", "1|GABARDINE|060|75|16,40", "2|POPELINE|001|120|9,20"}));
    ConfermeDelCampione();
    EXPECT_TRUE(testoLog().contains("Fine Sessione Orvelpro")) << testoLog();
}

// The README's try of the server with the print folder on a full disk: the sample's two orders are
// stored and the upload filed, no file takes a confirmation's name and the log says the folder is
// full; once room is made the running server prints each confirmation once, with the sample's
// prices.
TEST_F(CaricamentiServer, CartellaDelleStampePienaPoiLiberataUnaConfermaPerOrdine) {
    ImpostaServerConStampe("C:\\STAMPE");
    const QString stampe = root() + "/c/STAMPE";
    QDir().mkpath(stampe);
    // The server is a program of its own: a file-size limit would hold its databases too.
    SU_DISCO_PIENO(disco, stampe, 256 * 1024, false);
    const QString nome = "Ordine_TABLET1_20260210_1030_1.xml";
    QFile esempio(Esempi() + "/../upload/" + nome);
    ASSERT_TRUE(esempio.open(QIODevice::ReadOnly)) << esempio.fileName().toStdString();
    Carica(nome, esempio.readAll());
    gDbCondiviso.close();
    {
        ServerInEsecuzione srv(root());
        ASSERT_TRUE(srv.Attendi([&] { return In("Elaborati").contains(nome); })) << TestoLog();
        EXPECT_EQ(Ordini(), (QStringList{"A|1|010000202", "A|2|010000203"})) << TestoLog();
        EXPECT_TRUE(PdfStampe().isEmpty()) << PdfStampe().join(", ").toStdString();
        EXPECT_TRUE(TestoLog().contains("non scritto: cartella delle stampe piena")) << TestoLog();
        EXPECT_TRUE(Testo("Elaborati", "Ordine_TABLET1_20260210_1030_1.txt").contains("STAMPA NON RIUSCITA"));

        ASSERT_TRUE(disco.Libera());
        EXPECT_TRUE(srv.Attendi([&] { return PdfStampe().size() == 2; })) << TestoLog();
        EXPECT_TRUE(srv.Ferma()) << TestoLog();
    }
    ConfermeDelCampione();
    auto db = Azienda();
    EXPECT_EQ(testsupport::queryRows(db, "SELECT count(*) FROM OrdiniCaricati WHERE StampaDovuta <> 0"),
              QStringList{"0"});
    EXPECT_EQ(TestoLog().count("STAMPATA ORA"), 2) << TestoLog();
}

// The server's orders changed at the desk with "Variazione Ordine" (one saved with "Salva", one
// written back when the next was chosen), then the server started again: nothing is printed
// again, and both orders keep the device's id.
TEST_F(CaricamentiServer, OrdineDelServerCambiatoAlBancoNonRistampatoAlRiavvio) {
    ImpostaServerConStampe("C:\\STAMPE");
    QDir().mkpath(root() + "/c/STAMPE");
    Carica("Ordine_v_1_1_1.xml", Due());
    ServerFinoAllArchivio("Ordine_v_1_1_1.xml");
    ASSERT_EQ(PdfStampe().size(), 2) << TestoLog();
    ASSERT_EQ(Testate(), (QStringList{"1|010000202|TABLET-1", "2|010000203|TABLET-1"}));

    ASSERT_TRUE(Banco("variazione"));
    auto db = Azienda();
    EXPECT_EQ(testsupport::queryRows(db, "SELECT Qta FROM RigheOrdiniFiera WHERE Numero = 1 AND Riga = 1"),
              QStringList{"80"});
    EXPECT_EQ(Testate(), (QStringList{"1|010000202|TABLET-1", "2|010000203|TABLET-1"}));

    ServerRiavviatoUnPassaggio();
    EXPECT_EQ(PdfStampe().size(), 2) << PdfStampe().join(", ") << TestoLog();
    EXPECT_FALSE(TestoLog().contains("STAMPATA ORA")) << TestoLog();
}

// A server order whose confirmation is still owed (the print folder could not be written) deleted
// at the desk, and a desk order that takes its number: the server started again with the folder
// back prints the other server order, and not the desk's order as the deleted one's confirmation.
TEST_F(CaricamentiServer, OrdineDelServerCancellatoNonPassaAlNuovoOrdineDelBanco) {
    ImpostaServerConStampe("/proc");
    Carica("Ordine_d_1_1_1.xml", Due());
    ServerFinoAllArchivio("Ordine_d_1_1_1.xml");
    ASSERT_EQ(Testate(), (QStringList{"1|010000202|TABLET-1", "2|010000203|TABLET-1"}));

    ASSERT_TRUE(Banco("cancellazione"));
    ASSERT_EQ(Testate(), (QStringList{"1|010000202|TABLET-1", "2|010000202|"}));

    ImpostaServerConStampe("C:\\STAMPE");
    QDir().mkpath(root() + "/c/STAMPE");
    ServerRiavviatoUnPassaggio();
    EXPECT_EQ(PdfStampe(), QStringList{QString("%1_A_1_OFFSTD_1.pdf").arg(fiera)}) << TestoLog();
    auto db = Azienda();
    EXPECT_EQ(testsupport::queryRows(
                  db, "SELECT Posizione, Numero, StampaDovuta FROM OrdiniCaricati ORDER BY Posizione"),
              (QStringList{"1.1|1|false", "1.2|2|false"}));
}

// The master data as the app receives them: the document the mobile load writes from the sample
// data gives the article barcodes and customer codes the uploads above are built with.
TEST_F(CaricamentiServer, DocumentoDelDispositivoDalleAnagraficheImportate) {
    QDir().mkpath(Cartella(""));
    QLabel etichetta;
    // The document's prices come from the terminal database, rebuilt first as the archives window does.
    ASSERT_TRUE(ModuloArchivi::PreparaTerminalMdb());
    ASSERT_TRUE(ModuloArchivi::CaricaDispositivoMobile(etichetta)) << etichetta.text().toStdString();
    QFile f(Cartella("orvel.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << etichetta.text().toStdString();
    const QByteArray xml = f.readAll();
    for (const char* atteso : {"<Articolo BarCode=\"000005\">\r\n<Codice>GABARDINE</Codice>",
                               "<Articolo BarCode=\"000001\">\r\n<Codice>POPELINE</Codice>", "010000202",
                               "010000203"})
        EXPECT_TRUE(xml.contains(atteso)) << atteso << "\n" << etichetta.text().toStdString();
}

}  // namespace
