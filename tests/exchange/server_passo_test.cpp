// The server pass over the upload folder: which names are read, where each file goes, the reports
// of failed files, re-uploads, files still being written and files that cannot be moved.

#include "server_fixture.h"

#include "frame/frmMENU.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTcpServer>

namespace {

TEST(ServerNomi, CartellaWebDalDocumentoPubblicato) {
    const std::vector<std::pair<QString, QString>> casi = {
        {"C:\\WEB\\orvel.xml", "C:\\WEB"},
        {"C:\\WEB\\ORVEL.XML", "C:\\WEB"},  // capitals: still the document's folder
        {"  C:\\WEB\\Orvel.Xml  ", "C:\\WEB"},
        {"C:\\WEB", "C:\\WEB"},  // a folder named directly
        {"orvel.xml", ""},
        {" ", ""},
    };
    for (const auto& [impostazione, cartella] : casi) EXPECT_EQ(server::CartellaWeb(impostazione), cartella) << impostazione;
}

TEST(ServerNomi, NomiLettiENomiSospetti) {
    struct Caso {
        QString nome;
        bool upload;
        bool sospetto;
    };
    const std::vector<Caso> casi = {
        {"Ordine_a_b_c_d.xml", true, false},
        {"ORDINE_a_b_c_d.XML", true, false},
        {"ordine.xml", true, false},
        {"Ordine_a_*_c_d.xml", true, false},
        {"Ordine_a_b_c_d.xml.tmp", false, false},
        {"XOrdine_a_b_c_d.xml", false, false},
        {"Ordine_a\\b_c_d_e.xml", true, true},
        {"Ordine_a_.._c_d.xml", true, true},
        {"Ordine_a_b\x01_c_d.xml", true, true},
        {"Ordine_a_b\n_c_d.xml", true, true},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(server::NomeUpload(c.nome), c.upload) << c.nome.toStdString();
        EXPECT_EQ(server::NomeSospetto(c.nome), c.sospetto) << c.nome.toStdString();
    }
}

TEST(ServerNomi, RegolaDeiDuplicati) {
    const QStringList elaborati = {"Ordine_A_B_C_E.xml", "ORDINE_x_y_z_1.XML", "Ordine_[p]_q_r_1.xml",
                                   "Ordine_k_l_m_.txt"};
    struct Caso {
        QString nome;
        bool duplicato;
    };
    const std::vector<Caso> casi = {
        {"Ordine_1_2_3.xml", true},            // four parts
        {"", true},
        {"Ordine_A_B_C_D.xml", true},          // same first four parts
        {"ordine_a_b_c_zz_9.xml", true},       // without regard to case
        {"Ordine_X_Y_Z_2.xml", true},
        {"Ordine_A_B_D_D.xml", false},
        {"Ordine_[p]_q_r_2.xml", true},        // brackets are letters, not a pattern
        {"Ordine_p_q_r_2.xml", false},
        {"Ordine_*_B_C_D.xml", false},         // a star in a name is a letter too
        {"Ordine_k_l_m_n.xml", false},         // only .xml files count
    };
    for (const Caso& c : casi) EXPECT_EQ(server::FileOrdineDuplicato(elaborati, c.nome), c.duplicato) << c.nome;
}

class ServerPasso : public ServerTest {};

TEST_F(ServerPasso, CartellaVuotaCreaLeCartelle) {
    EXPECT_TRUE(server::executeAsServer());
    for (const char* c : {"Uploads", "Elaborati", "Duplicati", "Errati"}) EXPECT_TRUE(QFileInfo(Cartella(c)).isDir()) << c;
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(ServerPasso, ConfigurazioneMancanteFermaIlServer) {
    struct Caso {
        QString chiave, valore, messaggio;
    };
    const std::vector<Caso> casi = {
        {"PathApache", " ", "Parametri insufficenti: specifica directory apache"},
        {"IOSDevice", "False", "Parametri insufficenti: specifica directory apache"},
        {"IOSAziendaMobile", " ", "Verifica configurazione : azienda non significativa (01)"},
    };
    for (const Caso& c : casi) {
        const QString prima = testsupport::LeggiImpostazione(c.chiave);
        testsupport::ScriviImpostazione(c.chiave, c.valore);
        ui->clear();
        EXPECT_FALSE(server::executeAsServer()) << c.chiave;
        EXPECT_EQ(boxTexts(), QStringList{c.messaggio}) << c.chiave;
        testsupport::ScriviImpostazione(c.chiave, prima);
    }
}

TEST_F(ServerPasso, UnCaricamentoVaInElaboratiEIlPassoSiRegistraNelMenu) {
    RegistraConsegne();
    Carica("Ordine_dev_1_2_3.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {RigaX{"000012"}}}}}));
    server::RegistraServer();
    frmMENU menu;
    EXPECT_TRUE(menu.executeAsServer());
    ASSERT_EQ(consegne.size(), 1u);
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_dev_1_2_3.xml"});
    EXPECT_TRUE(In("Uploads").isEmpty());
    EXPECT_TRUE(In("Errati").isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(ServerPasso, DuplicatiEQuattroPartiMessiDaParteSenzaLeggerli) {
    RegistraConsegne();
    QDir().mkpath(Cartella("Elaborati"));
    QFile(QDir(Cartella("Elaborati")).filePath("ORDINE_a_b_c_x.xml")).open(QIODevice::WriteOnly);
    const QByteArray doc = DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {RigaX{"000012"}}}}});
    Carica("Ordine_a_b_c_d.xml", doc);
    Carica("Ordine_1_2_3.xml", doc);
    Carica("Ordine_s_*_t_u.xml", doc);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(In("Duplicati"), (QStringList{"Ordine_1_2_3.xml", "Ordine_a_b_c_d.xml"}));
    EXPECT_EQ(consegne.size(), 1u);  // only the one with "*"
    EXPECT_TRUE(In("Elaborati").contains("Ordine_s_*_t_u.xml"));
    EXPECT_TRUE(In("Uploads").isEmpty());
}

TEST_F(ServerPasso, NomiSospettiVannoInErratiNonLetti) {
    RegistraConsegne();
    const QByteArray doc = DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {RigaX{"000012"}}}}});
    Carica("Ordine_a\\b_c_d_e.xml", doc);
    Carica("Ordine_.._c_d_e.xml", doc);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_TRUE(consegne.empty());
    EXPECT_TRUE(In("Errati").contains("Ordine_a\\b_c_d_e.xml"));
    EXPECT_TRUE(In("Errati").contains("Ordine_.._c_d_e.xml"));
    EXPECT_TRUE(Report("Ordine_a\\b_c_d_e.txt").contains("NOME FILE NON VALIDO"));
    EXPECT_TRUE(Report("Ordine_.._c_d_e.txt").contains("NOME FILE NON VALIDO"));
}

TEST_F(ServerPasso, FileIlleggibiliVannoInErratiConIlMotivo) {
    RegistraConsegne();
    struct Caso {
        QString nome;
        QByteArray contenuto;
        QString motivo;
    };
    const std::vector<Caso> casi = {
        {"Ordine_n_1_1_1.xml", "questo non e' xml", "FILE NON LEGGIBILE"},
        {"Ordine_n_2_2_2.xml", "<?xml version=\"1.0\"?><CordalisMobile><udid>X</udid><Azienda></Ordine>",
         "FILE NON LEGGIBILE"},
        {"Ordine_n_3_3_3.xml", DocumentoOrdini(" ", {{OrdineX{"05n0001", {RigaX{"000012"}}}}}), "DOCUMENTO SENZA UDID"},
        {"Ordine_n_4_4_4.xml", DocumentoOrdini("DEV", {}), "DOCUMENTO SENZA ORDINI"},
    };
    for (const Caso& c : casi) Carica(c.nome, c.contenuto);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_TRUE(consegne.empty());
    for (const Caso& c : casi) {
        EXPECT_TRUE(In("Errati").contains(c.nome)) << c.nome;
        const QString report = Report(QString(c.nome).replace(".xml", ".txt"));
        EXPECT_TRUE(report.startsWith("FILE " + c.nome)) << report;
        EXPECT_TRUE(report.contains(c.motivo)) << report;
    }
    EXPECT_TRUE(In("Elaborati").isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());
}

// Each refused document arrives while a listener on loopback waits for the fetch an entity would
// make: the file is refused at once and no connection is ever made.
TEST_F(ServerPasso, DoctypeEntitaEsterneEBombeRifiutate) {
    RegistraConsegne();
    QTcpServer ascolto;
    ASSERT_TRUE(ascolto.listen(QHostAddress::LocalHost));
    const QString url = QString("http://127.0.0.1:%1/x.dtd").arg(ascolto.serverPort());
    const QByteArray corpo = "<CordalisMobile><udid>&e;</udid><Azienda><Ordine><ClienteFornitore><Codice>05n0001"
                             "</Codice></ClienteFornitore></Ordine></Azienda></CordalisMobile>";
    QByteArray bomba = "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a \"aaaaaaaaaa\">";
    for (int i = 1; i < 12; ++i)
        bomba += QString("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">")
                     .arg(QChar('a' + i))
                     .arg(QChar('a' + i - 1))
                     .toUtf8();
    bomba += "]><CordalisMobile><udid>&l;</udid></CordalisMobile>";
    Carica("Ordine_x_1_1_1.xml", "<?xml version=\"1.0\"?><!DOCTYPE CordalisMobile SYSTEM \"" + url.toUtf8() + "\">" + corpo);
    Carica("Ordine_x_2_2_2.xml",
           "<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY e SYSTEM \"" + url.toUtf8() + "\">]>" + corpo);
    Carica("Ordine_x_3_3_3.xml", bomba);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(ascolto.waitForNewConnection(200));
    EXPECT_TRUE(consegne.empty());
    for (const char* n : {"Ordine_x_1_1_1", "Ordine_x_2_2_2", "Ordine_x_3_3_3"}) {
        EXPECT_TRUE(In("Errati").contains(QString(n) + ".xml")) << n;
        EXPECT_TRUE(Report(QString(n) + ".txt").contains("FILE NON LEGGIBILE")) << n;
    }
}

TEST_F(ServerPasso, FileTroppoGrandeRifiutato) {
    RegistraConsegne();
    testsupport::ScriviImpostazione("IOSLimiteUploadMB", "1");
    QByteArray doc = DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {RigaX{"000012"}}}}});
    doc.insert(doc.indexOf("<Version>"), "<Note>" + QByteArray(1100 * 1024, 'x') + "</Note>\n");
    Carica("Ordine_g_1_1_1.xml", doc);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_TRUE(consegne.empty());
    EXPECT_TRUE(In("Errati").contains("Ordine_g_1_1_1.xml"));
}

// The second of three orders names a customer that is not in the archive: the other two are
// handed over, the file goes to Errati with a report naming each order, no box is shown, and the
// log has the text the box used to show.
TEST_F(ServerPasso, OrdineFallitoNonArchiviatoComeFattoEReinvioCorretto) {
    RegistraConsegne();
    const RigaX riga{"000012"};
    Carica("Ordine_dev_7_8_1.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {riga}}, OrdineX{"05n9999", {riga}},
                                                              OrdineX{"05n0002", {riga}}}}));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(consegne.size(), 2u);
    EXPECT_EQ(consegne[0].cliente, "05n0001");
    EXPECT_EQ(consegne[1].cliente, "05n0002");
    EXPECT_TRUE(In("Elaborati").isEmpty());
    EXPECT_EQ(In("Errati"), (QStringList{"Ordine_dev_7_8_1.txt", "Ordine_dev_7_8_1.xml"}));
    const QString report = Report("Ordine_dev_7_8_1.txt");
    EXPECT_TRUE(report.contains("ORDINE 1.1 | CLIENTE 05n0001 | REGISTRATO | SERIE A | NUMERO 1")) << report;
    EXPECT_TRUE(report.contains("ORDINE 1.2 | CLIENTE 05n9999 | NON REGISTRATO | CLIENTE NON PRESENTE IN ARCHIVIO "
                                "05n9999"))
        << report;
    EXPECT_TRUE(report.contains("ORDINE 1.3 | CLIENTE 05n0002 | REGISTRATO | SERIE A | NUMERO 2")) << report;
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_TRUE(logLines.join('\n').contains("FILE Ordine_dev_7_8_1.xml")) << logLines.join('\n').toStdString();
    EXPECT_TRUE(logLines.join('\n').contains("ORDINE NON INSERITO"));

    // The corrected upload (same first four parts) is read; only the order not stored is stored.
    Carica("Ordine_dev_7_8_2.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {riga}}, OrdineX{"05n0002", {riga}},
                                                              OrdineX{"05n0002", {riga}}}}));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(consegne.size(), 3u);
    EXPECT_EQ(consegne[2].cliente, "05n0002");
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_dev_7_8_2.xml"});
    // A third upload of the same order is a duplicate now.
    Carica("Ordine_dev_7_8_3.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {riga}}}}));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(consegne.size(), 3u);
    EXPECT_EQ(In("Duplicati"), QStringList{"Ordine_dev_7_8_3.xml"});
}

// A re-upload under the very same name replaces the file and its report in Errati; the report
// keeps the orders stored before, so a third try stores nothing twice either.
TEST_F(ServerPasso, ReinvioConLoStessoNomeConservaIRegistrati) {
    RegistraConsegne();
    const RigaX riga{"000012"};
    const QByteArray doc =
        DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {riga}}}, {OrdineX{"05n9999", {riga}}}});
    Carica("Ordine_s_1_1_1.xml", doc);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(consegne.size(), 1u);
    Carica("Ordine_s_1_1_1.xml", doc);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(consegne.size(), 1u);
    const QString report = Report("Ordine_s_1_1_1.txt");
    EXPECT_TRUE(report.contains("ORDINE 1.1 | CLIENTE 05n0001 | REGISTRATO | SERIE A | NUMERO 1 | GIA' REGISTRATO"))
        << report;
    EXPECT_TRUE(report.contains("ORDINE 2.1 | CLIENTE 05n9999 | NON REGISTRATO")) << report;
    Carica("Ordine_s_1_1_1.xml", doc);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(consegne.size(), 1u);
}

// A different customer at the same position is a different order: it is stored.
TEST_F(ServerPasso, StessaPosizioneAltroClienteVieneRegistrato) {
    RegistraConsegne();
    const RigaX riga{"000012"};
    Carica("Ordine_p_1_1_1.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {riga}}, OrdineX{"05n9999", {riga}}}}));
    EXPECT_TRUE(server::executeAsServer());
    Carica("Ordine_p_1_1_2.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0002", {riga}}, OrdineX{"05n0001", {riga}}}}));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(consegne.size(), 3u);
    EXPECT_EQ(consegne[1].cliente, "05n0002");
    EXPECT_EQ(consegne[2].cliente, "05n0001");
}

// The wait of the pass: a writer adds to the file while the server waits.
class OrologioConScrittore : public platform::ManualClock {
public:
    QString file;
    int scritture = 0;
    void sleep(int ms) override {
        platform::ManualClock::sleep(ms);
        if (scritture-- <= 0) return;
        QFile f(file);
        if (f.open(QIODevice::Append)) f.write("<!-- ancora -->\n");
    }
};

TEST_F(ServerPasso, FileInScritturaLasciatoAlProssimoPassaggio) {
    RegistraConsegne();
    Carica("Ordine_w_1_1_1.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {RigaX{"000012"}}}}}));
    OrologioConScrittore orologioScrittore;
    orologioScrittore.file = QDir(Cartella("Uploads")).filePath("Ordine_w_1_1_1.xml");
    orologioScrittore.scritture = 1;
    {
        platform::ClockScope scope(&orologioScrittore);
        EXPECT_TRUE(server::executeAsServer());
        EXPECT_EQ(In("Uploads"), QStringList{"Ordine_w_1_1_1.xml"});
        EXPECT_TRUE(consegne.empty());
        EXPECT_EQ(orologioScrittore.totalSlept(), 1000);
        // The writer is done: the next pass takes it.
        EXPECT_TRUE(server::executeAsServer());
    }
    EXPECT_EQ(consegne.size(), 1u);
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_w_1_1_1.xml"});
}

TEST_F(ServerPasso, PathApacheInMaiuscole) {
    RegistraConsegne();
    testsupport::ScriviImpostazione("PathApache", "C:\\WEB\\ORVEL.XML");
    Carica("Ordine_m_1_1_1.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {RigaX{"000012"}}}}}));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(consegne.size(), 1u);
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_m_1_1_1.xml"});
}

// "Elaborati" is a file, not a folder: the upload cannot be moved. It is handled once, logged,
// and left; the next pass does not store its orders again.
TEST_F(ServerPasso, FileNonSpostabileGestitoUnaVolta) {
    RegistraConsegne();
    QDir().mkpath(Cartella(""));
    QFile blocco(Cartella("Elaborati"));
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    Carica("Ordine_u_1_1_1.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {RigaX{"000012"}}}}}));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(consegne.size(), 1u);
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_u_1_1_1.xml"});
    EXPECT_TRUE(logLines.join('\n').contains("Ordine_u_1_1_1.xml NON SPOSTATO")) << logLines.join('\n').toStdString();
    logLines.clear();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(consegne.size(), 1u);
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_u_1_1_1.xml"});
}

// The pass with the real download (printing off unless a test turns it on): what the pass reports
// and records is what the save stored, each order of an upload once.
class ServerRegistrazione : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        testsupport::ScriviImpostazione("IOSRegistraNoStampa", "True");
    }
    void TearDown() override {
        server::ImpostaAttesaBlocco(4, 1000);
        server::DimenticaFileTrattenuti();
        ServerTest::TearDown();
    }
    int Testate(const QString& where = "1 = 1", const QVariantList& v = {}) {
        return db().scalar("SELECT count(*) FROM TestateOrdiniFiera WHERE " + where, v).toInt();
    }
    // Each stored header once, and each record naming a stored header.
    void OgniOrdineUnaVolta(int attesi) {
        EXPECT_EQ(Testate(), attesi);
        EXPECT_EQ(db().scalar("SELECT count(*) FROM OrdiniCaricati").toInt(), attesi);
        EXPECT_EQ(db().scalar("SELECT count(*) FROM OrdiniCaricati c JOIN TestateOrdiniFiera t ON "
                              "t.Serie = c.Serie AND t.Numero = c.Numero AND t.Manifestazione = c.Manifestazione")
                      .toInt(),
                  attesi);
    }
    static QString Testo(const QString& cartella, const QString& nome) {
        QFile f(QDir(Cartella(cartella)).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString Log() const { return logLines.join('\n'); }
    static QByteArray Due() {
        const RigaX riga{"000012", "FL100"};
        return DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {riga}}, OrdineX{"05n0002", {riga}}}});
    }
};

// The confirmation cannot be printed (no such printer): the orders are stored, reported stored with
// the print failure beside them, and the file goes to Elaborati; sent again, nothing more is stored.
TEST_F(ServerRegistrazione, StampaNonRiuscitaDopoLaRegistrazioneRiportaLOrdineRegistrato) {
    testsupport::ScriviImpostazione("IOSRegistraNoStampa", "False");
    testsupport::ScriviImpostazione("Stampante", "StampanteCheNonEsiste");
    Carica("Ordine_st_1_1_1.xml", Due());
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineUnaVolta(2);
    EXPECT_EQ(In("Elaborati"), (QStringList{"Ordine_st_1_1_1.txt", "Ordine_st_1_1_1.xml"}));
    EXPECT_TRUE(In("Errati").isEmpty()) << Report("Ordine_st_1_1_1.txt");
    const QString report = Testo("Elaborati", "Ordine_st_1_1_1.txt");
    for (const char* riga : {"ORDINE 1.1 | CLIENTE 05n0001 | REGISTRATO | SERIE A | NUMERO 1 | STAMPA NON RIUSCITA: ",
                             "ORDINE 1.2 | CLIENTE 05n0002 | REGISTRATO | SERIE A | NUMERO 2 | STAMPA NON RIUSCITA: "})
        EXPECT_TRUE(report.contains(riga)) << report;
    EXPECT_TRUE(report.contains("StampanteCheNonEsiste")) << report;
    EXPECT_FALSE(report.contains("NON REGISTRATO")) << report;
    EXPECT_FALSE(Log().contains("ORDINE NON INSERITO")) << Log();
    EXPECT_TRUE(Log().contains("ORDINE 1.1 DEL FILE Ordine_st_1_1_1.xml REGISTRATO: SERIE A NUMERO 1 | STAMPA NON "
                               "RIUSCITA"))
        << Log();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n');

    Carica("Ordine_st_2_2_2.xml", Due());
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineUnaVolta(2);
}

// The same bytes under another name, at once or in a later pass: every order is skipped, each skip
// logged with the key it was stored under.
TEST_F(ServerRegistrazione, StessiByteRicaricatiNonRegistratiDiNuovo) {
    Carica("Ordine_b_1_1_1.xml", Due());
    Carica("Ordine_b_2_2_2.xml", Due());
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineUnaVolta(2);
    Carica("Ordine_b_3_3_3.xml", Due());
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineUnaVolta(2);
    EXPECT_EQ(In("Elaborati"), (QStringList{"Ordine_b_1_1_1.xml", "Ordine_b_2_2_2.xml", "Ordine_b_3_3_3.xml"}));
    EXPECT_TRUE(In("Errati").isEmpty());
    for (const char* file : {"Ordine_b_1_1_1.xml", "Ordine_b_2_2_2.xml", "Ordine_b_3_3_3.xml"})
        EXPECT_EQ(Log().count(QString(file) + " GIA' REGISTRATO") + Log().count(QString(file) + " REGISTRATO:"), 2)
            << file << "\n" << Log();
    EXPECT_TRUE(Log().contains("ORDINE 1.2 DEL FILE Ordine_b_3_3_3.xml GIA' REGISTRATO (SERIE A NUMERO 2): NON "
                               "REGISTRATO DI NUOVO"))
        << Log();
}

// "Elaborati" cannot take the file: it stays in Uploads, and a restart reads it again without
// storing its orders a second time.
TEST_F(ServerRegistrazione, FileNonSpostabileNonRiregistratoDopoUnRiavvio) {
    QDir().mkpath(Cartella(""));
    QFile blocco(Cartella("Elaborati"));
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    Carica("Ordine_r_1_1_1.xml", Due());
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineUnaVolta(2);
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_r_1_1_1.xml"});
    for (int riavvio = 0; riavvio < 2; ++riavvio) {
        server::DimenticaFileTrattenuti();
        EXPECT_TRUE(server::executeAsServer());
        OgniOrdineUnaVolta(2);
        EXPECT_EQ(In("Uploads"), QStringList{"Ordine_r_1_1_1.xml"});
    }
}

// A desktop order stored while the server stores its own (a trigger stands in for it, right after
// each server header): the report and the record name the order the pass stored.
TEST_F(ServerRegistrazione, RiportoNominaLOrdineRegistratoDalPassoNonLUltimo) {
    QProcess sql;
    sql.start("sqlite3", {percorsoDb, "CREATE TRIGGER scrivania AFTER INSERT ON TestateOrdiniFiera WHEN "
                                      "NEW.CodiceCliente <> 'DESK' BEGIN INSERT INTO TestateOrdiniFiera (Manifestazione, "
                                      "Serie, Numero, CodiceCliente) VALUES (NEW.Manifestazione, NEW.Serie, NEW.Numero "
                                      "+ 100, 'DESK'); END;"});
    ASSERT_TRUE(sql.waitForFinished(10000));
    ASSERT_EQ(sql.exitCode(), 0) << sql.readAllStandardError().toStdString();
    const RigaX riga{"000012", "FL100"};
    Carica("Ordine_d_1_1_1.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {riga}}, OrdineX{"05n9999", {riga}},
                                                          OrdineX{"05n0002", {riga}}}}));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate("CodiceCliente = 'DESK'"), 2);
    const QString report = Report("Ordine_d_1_1_1.txt");
    EXPECT_TRUE(report.contains("ORDINE 1.1 | CLIENTE 05n0001 | REGISTRATO | SERIE A | NUMERO 1\r\n")) << report;
    EXPECT_TRUE(report.contains("ORDINE 1.3 | CLIENTE 05n0002 | REGISTRATO | SERIE A | NUMERO 102\r\n")) << report;
    EXPECT_EQ(Testate("CodiceCliente = '05n0002' AND Numero = 102"), 1);
    EXPECT_EQ(db().scalar("SELECT Numero FROM OrdiniCaricati WHERE Posizione = '1.3'").toInt(), 102);
    EXPECT_TRUE(Log().contains("ORDINE 1.3 DEL FILE Ordine_d_1_1_1.xml REGISTRATO: SERIE A NUMERO 102")) << Log();
}

// Another connection holds the company database's write lock while uploads arrive: the pass waits
// a bounded time, leaves the files in Uploads (no report, nothing in Errati), and once the lock is
// let go stores every order once.
TEST_F(ServerRegistrazione, DatabaseOccupatoLasciaIlFileInUploads) {
    server::ImpostaAttesaBlocco(3, 100);
    Carica("Ordine_l_1_1_1.xml", Due());
    // Another connection, as the desktop or an import holds it.
    dao::Database altra = db();
    std::optional<dao::Transaction> presa;
    presa.emplace(altra);
    for (int passo = 0; passo < 2; ++passo) {
        EXPECT_TRUE(server::executeAsServer());
        if (passo == 0) Carica("Ordine_l_2_2_2.xml", DocumentoOrdini("DEV2", {{OrdineX{"05n0001", {RigaX{"000012"}}}}}));
    }
    EXPECT_EQ(Testate(), 0);
    EXPECT_EQ(In("Uploads"), (QStringList{"Ordine_l_1_1_1.xml", "Ordine_l_2_2_2.xml"}));
    EXPECT_TRUE(In("Errati").isEmpty()) << Report("Ordine_l_1_1_1.txt");
    EXPECT_TRUE(Log().contains("DATABASE OCCUPATO")) << Log();
    EXPECT_FALSE(Log().contains("ORDINE NON INSERITO")) << Log();
    presa.reset();
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineUnaVolta(3);
    EXPECT_EQ(In("Elaborati"), (QStringList{"Ordine_l_1_1_1.xml", "Ordine_l_2_2_2.xml"}));
    EXPECT_TRUE(In("Errati").isEmpty());
    EXPECT_TRUE(In("Uploads").isEmpty());
}

// The server program is killed (SIGKILL) while it stores an upload, after some of its orders and
// before the rest; started again, it stores every order of the upload once.
TEST_F(ServerRegistrazione, ServerUccisoTraDueOrdiniRipartitoRegistraOgniOrdineUnaVolta) {
    constexpr int kOrdini = 400;
    QList<OrdineX> ordini;
    for (int i = 0; i < kOrdini; ++i) ordini << OrdineX{i % 2 ? "05n0001" : "05n0002", {RigaX{"000012", "FL100"}}};
    Carica("Ordine_k_1_1_1.xml", DocumentoOrdini("DEV1", {ordini}));
    const int primaDelRiavvio = ServerUccisoDopoIlPrimoOrdine(root(), percorsoDb);
    ASSERT_GT(primaDelRiavvio, 0);
    ASSERT_LT(primaDelRiavvio, kOrdini);
    ASSERT_EQ(In("Uploads"), QStringList{"Ordine_k_1_1_1.xml"});
    // Started again: the pass of the new run.
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineUnaVolta(kOrdini);
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_k_1_1_1.xml"});
    EXPECT_EQ(Log().count("GIA' REGISTRATO (SERIE A"), primaDelRiavvio) << Log().left(2000);
}

// What could not be read or stored is told in the report in words: the upload by its name alone,
// no folder of the machine, none of the parser's or the engine's English; those go to the log.
TEST_F(ServerRegistrazione, ReportInParoleSenzaPercorsiNeTestoDelMotore) {
    const RigaX riga{"000012", "FL100"};
    QByteArray nul = Due();
    int a33 = 0;
    for (int righe = 1; righe < 33; ++righe) a33 = int(nul.indexOf('\n', a33)) + 1;
    nul.insert(a33, '\0');
    QByteArray oltre = DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {riga}}}});
    oltre.replace("<DettaglioOrdine Riga=\"1\">", "<DettaglioOrdine Riga=\"32768\">");
    QByteArray lungo = DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {riga}}}});
    lungo.replace("<Listino>", "<AttenzioneDi>" + QByteArray(300, 'x') + "</AttenzioneDi>\n<Listino>");
    struct Caso {
        QString nome;
        QByteArray contenuto;
        QString parole;  // in the report
        QString motore;  // in the log
    };
    const std::vector<Caso> casi = {
        {"Ordine_w_1_1_1.xml", nul, "FILE NON LEGGIBILE: CARATTERE NUL (CODICE 0) ALLA RIGA 33", "(riga 33, colonna"},
        {"Ordine_w_2_2_2.xml", oltre, "NUMERO DI RIGA NON VALIDO (UN ORDINE HA AL PIU' 32767 RIGHE)", "32768"},
        {"Ordine_w_3_3_3.xml", lungo,
         "TESTO TROPPO LUNGO: IL CAMPO Attenzione1 NE TIENE MENO CARATTERI",
         "ERRORE 3163 : The field 'Attenzione1' is too small"},
    };
    for (const Caso& c : casi) Carica(c.nome, c.contenuto);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate(), 0);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome.toStdString());
        EXPECT_TRUE(In("Errati").contains(c.nome));
        const QString report = Report(QString(c.nome).replace(".xml", ".txt"));
        EXPECT_TRUE(report.startsWith("FILE " + c.nome + "\r\n")) << report;
        EXPECT_TRUE(report.contains(c.parole)) << report;
        EXPECT_FALSE(report.contains(QRegularExpression("[/\\\\][^ /\\\\]+[/\\\\]"))) << report;
        EXPECT_FALSE(report.contains(root())) << report;
        for (const char* inglese : {"Unexpected", "The field", "too small", "riga 33, colonna"})
            EXPECT_FALSE(report.contains(inglese)) << report;
        EXPECT_TRUE(Log().contains(c.motore)) << Log();
    }
}

// With the article/colour check on for every article, colours the article does not have are stored
// as the desktop's download stores them, and named as it names them: in the upload's report in
// Elaborati and in the log. A colour the article has is not named.
TEST_F(ServerRegistrazione, ColoriInesistentiNominatiNelReportENelLog) {
    testsupport::Configurazione().execute(
        "UPDATE [ParametriPerAzienda/Manifestazione] SET CntArticoloColore = 1 WHERE Azienda = '01'");
    const QString cifre(501, '7');
    RigaX buona{"000012", "FL100"}, iniettata{"000012", "FL100"}, lunga{"000012", "FL100"};
    buona.colore = "BLU";
    iniettata.colore = "001' OR 1=1";
    lunga.colore = cifre;
    Carica("Ordine_c_1_1_1.xml",
           DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {buona, iniettata, lunga}}, OrdineX{"05n0002", {buona}}}}));
    EXPECT_TRUE(server::executeAsServer());
    OgniOrdineUnaVolta(2);
    EXPECT_EQ(In("Elaborati"), (QStringList{"Ordine_c_1_1_1.txt", "Ordine_c_1_1_1.xml"}));
    EXPECT_TRUE(In("Errati").isEmpty());
    const QString report = Testo("Elaborati", "Ordine_c_1_1_1.txt");
    // The long colour as the order keeps it, its first twelve digits.
    const QString elenco = "Elenco Colori Inesistenti: 001' OR 1=1, " + cifre.left(12);
    EXPECT_TRUE(report.contains("ORDINE 1.1 | CLIENTE 05n0001 | REGISTRATO | SERIE A | NUMERO 1 | " + elenco + "\r\n"))
        << report;
    EXPECT_TRUE(report.contains("ORDINE 1.2 | CLIENTE 05n0002 | REGISTRATO | SERIE A | NUMERO 2\r\n")) << report;
    EXPECT_FALSE(report.contains("BLU")) << report;
    EXPECT_TRUE(Log().contains("ORDINE 1.1 DEL FILE Ordine_c_1_1_1.xml REGISTRATO: SERIE A NUMERO 1 | " + elenco))
        << Log();
}

}  // namespace
