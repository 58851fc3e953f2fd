// What an upload's document says, taken as the app meant it: an order of the app is stored once
// however often the document repeats it; a report echoes what it must name, not a field of any
// length; a filing folder that leads out of the installation is not used; a database the order can
// do without, that does not open, does not make the order's own fault the machine's; a
// confirmation printed after its upload was filed is told in the upload's report.

#include "server_fixture.h"

#include "model/Globals.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "support/BloccoScrittura.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString TestoDi(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class ServerDocumento : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        testsupport::ScriviImpostazione("IOSRegistraNoStampa", "True");
        testsupport::ScriviImpostazione("IOSIntervalloUploadMs", "50");
    }
    void TearDown() override {
        server::ImpostaAttesaBlocco(4, 1000);
        server::DimenticaFileTrattenuti();
        ServerTest::TearDown();
    }
    // The orders stored for a device, by number.
    QStringList Numeri(const QString& udid) const {
        QStringList numeri;
        auto d = dao::Database::open(percorsoDb, {.readOnly = true});
        auto rs = d.openRecordset("SELECT Serie, Numero FROM TestateOrdiniFiera WHERE udid = ? ORDER BY Numero", {udid},
                                  dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext()) numeri << rs.value(0).toString().trimmed() + " " + rs.value(1).toString();
        return numeri;
    }
    static QString ReportIn(const QString& cartella, const QString& nome) {
        return TestoDi(QDir(Cartella(cartella)).filePath(nome));
    }
    QString Log() const { return logLines.join('\n'); }
};

const RigaX kRiga{"000012", "FL100"};

// The real server over documents that repeat an order of the app (the same "Progressivo" and
// customer, in one company section or in a repeated section): each order is stored once, its
// repetition named in a report beside the upload in Elaborati and in the log, with the number it
// was stored under. Orders without "Progressivo" stay one order per element, and the same number
// with another customer is another order.
TEST_F(ServerDocumento, OrdineRipetutoNelDocumentoRegistratoUnaVolta) {
    const OrdineX primo{"05n0001", {kRiga}};
    const OrdineX secondo{"05n0002", {kRiga}};
    // Progressivo 1, 2, 1 in one section.
    QByteArray stessaSezione = DocumentoOrdini("DEVA", {{primo, secondo, primo}});
    stessaSezione.replace("<Ordine Progressivo=\"3\">", "<Ordine Progressivo=\"1\">");
    // The section again, with the same orders: 1, 2 then 1, 2.
    const QByteArray sezioneRipetuta = DocumentoOrdini("DEVB", {{primo, secondo}, {primo, secondo}});
    // No Progressivo: nothing tells the two elements are one order.
    const QByteArray senzaProgressivo = QString::fromUtf8(DocumentoOrdini("DEVC", {{primo, primo}}))
                                            .remove(QRegularExpression(" Progressivo=\"\\d+\""))
                                            .toUtf8();
    ASSERT_FALSE(senzaProgressivo.contains("Progressivo"));
    struct Caso {
        QString nome, udid;
        QByteArray documento;
        int registrati;
        struct Ripetuto {
            QString posizione, progressivo, originale;  // the repetition, its Progressivo, what it repeats
        };
        QList<Ripetuto> ripetuti;
    };
    const QList<Caso> casi = {
        {"Ordine_ra_1_1_1.xml", "DEVA", stessaSezione, 2, {{"1.3", "1", "1.1"}}},
        {"Ordine_rb_1_1_1.xml", "DEVB", sezioneRipetuta, 2, {{"2.1", "1", "1.1"}, {"2.2", "2", "1.2"}}},
        {"Ordine_rc_1_1_1.xml", "DEVC", senzaProgressivo, 2, {}},
        {"Ordine_rd_1_1_1.xml", "DEVD", DocumentoOrdini("DEVD", {{primo}, {secondo}}), 2, {}},
    };
    for (const Caso& c : casi) Carica(c.nome, c.documento);
    {
        ServerInEsecuzione srv(root());
        ASSERT_TRUE(srv.Attendi([&] {
            const QStringList elaborati = In("Elaborati");
            for (const Caso& c : casi)
                if (!elaborati.contains(c.nome)) return false;
            return true;
        })) << TestoDi(root() + "/program/OrvelproSRV.log");
        EXPECT_TRUE(srv.Ferma());
    }
    const QString log = TestoDi(root() + "/program/OrvelproSRV.log");
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome.toStdString());
        const QStringList numeri = Numeri(c.udid);
        ASSERT_EQ(numeri.size(), c.registrati) << numeri.join(", ");
        const QString report = ReportIn("Elaborati", QString(c.nome).replace(".xml", ".txt"));
        EXPECT_FALSE(log.contains("ORDINE NON INSERITO")) << log;
        if (c.ripetuti.isEmpty()) {
            EXPECT_TRUE(report.isEmpty()) << report;
            continue;
        }
        EXPECT_TRUE(report.startsWith("FILE " + c.nome + "\r\nORDINI REGISTRATI, ORDINE RIPETUTO NEL DOCUMENTO\r\n"))
            << report;
        for (const auto& [ripetuto, progressivo, originale] : c.ripetuti) {
            // The number of the original: its own line in the report.
            const QRegularExpressionMatch m =
                QRegularExpression("ORDINE " + QRegularExpression::escape(originale) +
                                   " \\| CLIENTE \\S+ \\| REGISTRATO \\| SERIE A \\| NUMERO (\\d+)\r\n")
                    .match(report);
            ASSERT_TRUE(m.hasMatch()) << report;
            const QString numero = m.captured(1);
            EXPECT_TRUE(numeri.contains("A " + numero)) << numeri.join(", ");
            EXPECT_TRUE(report.contains(" | REGISTRATO | SERIE A | NUMERO " + numero +
                                        " | ordine ripetuto nel documento: registrato una volta (ORDINE " + originale +
                                        ")\r\n"))
                << report;
            EXPECT_EQ(log.count("ORDINE " + ripetuto + " DEL FILE " + c.nome + " (PROGRESSIVO"), 1) << log;
            EXPECT_TRUE(log.contains("ORDINE " + ripetuto + " DEL FILE " + c.nome + " (PROGRESSIVO " + progressivo +
                                     ", COME L'ORDINE " + originale +
                                     "): ordine ripetuto nel documento: registrato una volta (SERIE A NUMERO " +
                                     numero + ")"))
                << log;
        }
    }
}

// A field of 100,000 characters that the report must name (a customer code not in the archive) is
// echoed cut, each time it is named: the report stays a few lines long and still says which order
// and why.
TEST_F(ServerDocumento, CampoLunghissimoEcheggiatoTagliatoNelReport) {
    const QString codice = "05" + QString(100000 - 2, 'x');
    Carica("Ordine_e_1_1_1.xml", DocumentoOrdini("DEVE", {{OrdineX{codice, {kRiga}}}}));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_TRUE(In("Errati").contains("Ordine_e_1_1_1.xml"));
    const QString report = Report("Ordine_e_1_1_1.txt");
    // The head line, one line for the failure, one for the order, each under 500 characters of
    // echo plus its own words.
    EXPECT_LT(report.size(), 2000) << report.left(2000);
    EXPECT_TRUE(report.contains("ORDINE 1.1 CLIENTE 05" + QString(35, 'x') + "...: CLIENTE NON PRESENTE IN ARCHIVIO 05" +
                                QString(35, 'x') + "..."))
        << report;
    EXPECT_TRUE(report.contains("ORDINE 1.1 | CLIENTE 05" + QString(35, 'x') + "... | NON REGISTRATO | CLIENTE NON "
                                "PRESENTE IN ARCHIVIO 05" +
                                QString(35, 'x') + "..."))
        << report;
}

// A filing folder (Elaborati, Errati, Duplicati) that is a symbolic link to a folder outside the
// installation is not used: the upload that would go there stays in Uploads, nothing stored,
// nothing written there, one log line in words over two passes. A link that stays inside the
// installation is used.
TEST_F(ServerDocumento, CartellaCheEsceDallInstallazioneNonUsata) {
    QTemporaryDir fuori;
    ASSERT_TRUE(fuori.isValid());
    struct Caso {
        QString cartella, nome, cliente;
    };
    const Caso casi[] = {
        {"Elaborati", "Ordine_l1_1_1_1.xml", "05n0001"},
        {"Errati", "Ordine_l2_1_1_1.xml", "05n9999"},  // not in the archive
        {"Duplicati", "Ordine_l3_1_1.xml", "05n0001"},   // four parts: set aside unread
    };
    int n = 0;
    for (const auto& [cartella, nome, cliente] : casi) {
        SCOPED_TRACE(cartella.toStdString());
        logLines.clear();
        server::DimenticaFileTrattenuti();
        QDir().mkpath(Cartella("Uploads"));
        QDir(Cartella(cartella)).removeRecursively();
        const QString destinazione = QDir(fuori.path()).filePath(cartella);
        ASSERT_TRUE(QDir().mkpath(destinazione));
        ASSERT_TRUE(QFile::link(destinazione, Cartella(cartella)));
        Carica(nome, DocumentoOrdini("DEVL" + QString::number(++n), {{OrdineX{cliente, {kRiga}}}}));
        const int prima = db().scalar("SELECT count(*) FROM TestateOrdiniFiera").toInt();
        EXPECT_TRUE(server::executeAsServer());
        EXPECT_TRUE(server::executeAsServer());
        EXPECT_TRUE(In("Uploads").contains(nome)) << In("Uploads").join(", ");
        EXPECT_TRUE(QDir(destinazione).isEmpty()) << QDir(destinazione).entryList().join(", ");
        EXPECT_EQ(db().scalar("SELECT count(*) FROM TestateOrdiniFiera").toInt(), prima);
        EXPECT_EQ(logLines.filter("LA CARTELLA " + cartella + " DEI CARICAMENTI E' UN COLLEGAMENTO A UNA CARTELLA "
                                  "FUORI DALL'INSTALLAZIONE: NON USATA, I FILE RESTANO IN Uploads")
                      .size(),
                  1)
            << Log();
        EXPECT_FALSE(Log().contains(fuori.path())) << Log();

        // The same link to a folder of the installation: the upload is filed through it.
        ASSERT_TRUE(QFile::remove(Cartella(cartella)));
        const QString dentro = root() + "/c/ARCHIVIO/" + cartella;
        ASSERT_TRUE(QDir().mkpath(dentro));
        ASSERT_TRUE(QFile::link(dentro, Cartella(cartella)));
        EXPECT_TRUE(server::executeAsServer());
        EXPECT_FALSE(In("Uploads").contains(nome)) << Log();
        EXPECT_TRUE(QDir(dentro).entryList(QDir::Files).contains(nome)) << Log();
    }
}

// A database the order can do without (the terminals' price lists) that does not open, then the
// order's own fault (a text too long for its field): the order is refused for its fault, its
// upload goes to Errati naming it, and the upload behind it is stored in the same pass.
TEST_F(ServerDocumento, DatabaseFacoltativoNonApribilePoiErroreDellOrdine) {
    EXPECT_TRUE(server::executeAsServer());  // the server's own copy of the terminals' database
    const QString terminale = platform::Paths::toHost(testsupport::Dati("terminal.mdb"));
    ASSERT_TRUE(QFile::exists(platform::Paths::toHost(testsupport::Dati("terminalsrv.mdb"))));
    ASSERT_TRUE(QFile::rename(terminale, terminale + ".via"));
    ASSERT_TRUE(QDir().mkpath(terminale));  // a folder where the database should be: it cannot open
    QByteArray lungo = DocumentoOrdini("DEVO", {{OrdineX{"05n0001", {kRiga}}}});
    lungo.replace("<Listino>", "<AttenzioneDi>" + QByteArray(300, 'x') + "</AttenzioneDi>\n<Listino>");
    Carica("Ordine_o_1_1_1.xml", lungo);
    Carica("Ordine_o_2_2_2.xml", DocumentoOrdini("DEVP", {{OrdineX{"05n0002", {kRiga}}}}));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_TRUE(In("Uploads").isEmpty()) << Log();
    EXPECT_EQ(In("Errati"), (QStringList{"Ordine_o_1_1_1.txt", "Ordine_o_1_1_1.xml"})) << Log();
    EXPECT_TRUE(Report("Ordine_o_1_1_1.txt")
                    .contains("ORDINE 1.1 | CLIENTE 05n0001 | NON REGISTRATO | ORDINE NON REGISTRATO: TESTO TROPPO "
                              "LUNGO: IL CAMPO Attenzione1 NE TIENE MENO CARATTERI"))
        << Report("Ordine_o_1_1_1.txt");
    EXPECT_TRUE(In("Elaborati").contains("Ordine_o_2_2_2.xml")) << Log();
    EXPECT_EQ(Numeri("DEVO").size(), 0);
    EXPECT_EQ(Numeri("DEVP").size(), 1);
    EXPECT_FALSE(Log().contains("LASCIATO IN Uploads")) << Log();
}

// An upload that the machine keeps waiting (its new customer's counter held by another program)
// ends the pass that meets it; the next pass takes the upload behind it first and stores it, and
// the waiting one is stored once the counter is free.
TEST_F(ServerDocumento, UnCaricamentoCheAttendeNonTrattieneQuelliDopoOltreUnPassaggio) {
    server::ImpostaAttesaBlocco(1, 0);
    Carica("Ordine_h_1_1_1.xml", DocumentoOrdini("DEVH", {{OrdineX{"NEW0001", {kRiga}}}}));
    Carica("Ordine_h_2_2_2.xml", DocumentoOrdini("DEVI", {{OrdineX{"05n0001", {kRiga}}}}));
    auto contatore = std::make_unique<testsupport::BloccoScrittura>(
        platform::Paths::toHost(testsupport::Dati("configurazione.mdb")), testsupport::BloccoScrittura::kPerSempre);
    ASSERT_TRUE(contatore->preso());
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(In("Uploads"), (QStringList{"Ordine_h_1_1_1.xml", "Ordine_h_2_2_2.xml"})) << Log();
    EXPECT_TRUE(Numeri("DEVI").isEmpty());
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_h_1_1_1.xml"}) << Log();
    EXPECT_EQ(Numeri("DEVI").size(), 1);
    EXPECT_TRUE(Numeri("DEVH").isEmpty());
    contatore.reset();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_TRUE(In("Uploads").isEmpty()) << Log();
    EXPECT_EQ(Numeri("DEVH").size(), 1);
    EXPECT_TRUE(In("Errati").isEmpty()) << In("Errati").join(", ");
}

class ServerDocumentoStampe : public ServerConStampe {};

// An order whose confirmation did not print when its upload was filed: the report beside the
// upload said so; once it prints, the report says it printed later and no longer that it did not.
TEST_F(ServerDocumentoStampe, StampaVenutaDopoDettaNelReportDelCaricamento) {
    ASSERT_TRUE(QDir(stampe).removeRecursively());
    {
        QFile intralcio(stampe);  // a file where the print folder should be: nothing prints
        ASSERT_TRUE(intralcio.open(QIODevice::WriteOnly));
    }
    server::Riavvio();
    Carica("Ordine_d_1_1_1.xml", Ordini(2));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Testate(), 2);
    ASSERT_TRUE(In("Elaborati").contains("Ordine_d_1_1_1.xml"));
    const QString percorso = QDir(Cartella("Elaborati")).filePath("Ordine_d_1_1_1.txt");
    const QString prima = TestoDi(percorso);
    ASSERT_TRUE(prima.startsWith("FILE Ordine_d_1_1_1.xml\r\nORDINI REGISTRATI, STAMPA NON RIUSCITA\r\n")) << prima;
    ASSERT_EQ(prima.count(" | STAMPA NON RIUSCITA: "), 2) << prima;

    ASSERT_TRUE(QFile::remove(stampe));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Stampate(), 2);
    const QString dopo = TestoDi(percorso);
    EXPECT_FALSE(dopo.contains("STAMPA NON RIUSCITA")) << dopo;
    EXPECT_TRUE(dopo.startsWith("FILE Ordine_d_1_1_1.xml\r\nORDINI REGISTRATI\r\n")) << dopo;
    EXPECT_TRUE(dopo.contains("ORDINE 1.1 | CLIENTE 05n0001 | REGISTRATO | SERIE A | NUMERO 1 | conferma stampata "
                              "in seguito\r\n"))
        << dopo;
    EXPECT_TRUE(dopo.contains("ORDINE 1.2 | CLIENTE 05n0002 | REGISTRATO | SERIE A | NUMERO 2 | conferma stampata "
                              "in seguito\r\n"))
        << dopo;
}

// A template the print engine cannot read: the upload's report names it in words, not the
// engine's "caused an error" and English text.
TEST_F(ServerDocumentoStampe, ModelloIlleggibileDettoAParoleNelReport) {
    ModuloOrdine::InstallaReport();
    {
        QFile f(ModuloOrdine::TrovaReport("OFFSTD.RPT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("questo non e' un modello\n");
    }
    server::Riavvio();
    Carica("Ordine_t_1_1_1.xml", Ordini(1));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Testate(), 1);
    const QString report = TestoDi(QDir(Cartella("Elaborati")).filePath("Ordine_t_1_1_1.txt"));
    EXPECT_TRUE(report.contains("| STAMPA NON RIUSCITA: Il modello di stampa OFFSTD.RPT non e' leggibile.")) << report;
    EXPECT_FALSE(report.contains("caused an error")) << report;
}

}  // namespace
