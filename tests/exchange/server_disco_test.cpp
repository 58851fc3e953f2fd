// The server over a data folder on a small file system that fills up (or, for any user, in a
// process whose files cannot grow): what the machine could not write leaves the uploads in
// "Uploads" (nothing refused, nothing in "Errati"), with what was stored recorded; once there is
// room again every order is stored once and the upload filed. Only what is wrong with an order
// itself is refused.

#include "server_fixture.h"

#include "model/Globals.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "reports/ModuloReport.h"
#include "support/CartellaSolaLettura.h"
#include "support/DiscoPiccolo.h"
#include "support/LimiteFile.h"

#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <memory>

namespace {

// The data folder moved whole onto a small file system, its subfolders too; Riempi() takes every
// byte left, Libera() gives them back.
class DatiSuDiscoPiccolo {
public:
    explicit DatiSuDiscoPiccolo(const QString& cartella) : cartella_(cartella) {
        qint64 sotto = 0;
        QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString percorso = it.next();
            const QString relativo = QDir(cartella).relativeFilePath(percorso);
            if (!relativo.contains(u'/')) continue;  // the small disk copies its own folder's files
            QFile f(percorso);
            if (!f.open(QIODevice::ReadOnly)) return;
            file_.emplace_back(relativo, f.readAll());
            sotto += (file_.back().second.size() + 4095) / 4096 * 4096 + 4096;
        }
        disco_ = std::make_unique<testsupport::DiscoPiccolo>(cartella, sotto + 4 * 1024 * 1024, false);
        if (!disco_->montato()) return;
        for (const auto& [relativo, dati] : file_) {
            const QString percorso = QDir(cartella).filePath(relativo);
            QDir().mkpath(QFileInfo(percorso).absolutePath());
            QFile f(percorso);
            if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size()) return;
        }
        pronto_ = true;
    }
    bool negato() const { return disco_ && disco_->negato(); }
    bool pronto() const { return pronto_; }
    QString perche() const { return disco_ ? disco_->perche() : QStringLiteral("cartella dei dati non leggibile"); }

    void Riempi() {
        const int fd = ::open(QFile::encodeName(Riempitivo()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                              0600);
        if (fd < 0) return;
        const QByteArray blocco(4096, 'z');
        while (::write(fd, blocco.constData(), size_t(blocco.size())) > 0) {
        }
        while (::write(fd, "z", 1) > 0) {
        }
        ::close(fd);
    }
    void Libera() { QFile::remove(Riempitivo()); }

private:
    QString Riempitivo() const { return QDir(cartella_).filePath(QStringLiteral(".pieno")); }

    QString cartella_;
    std::vector<std::pair<QString, QByteArray>> file_;
    std::unique_ptr<testsupport::DiscoPiccolo> disco_;
    bool pronto_ = false;
};

class ServerDiscoPieno : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        testsupport::ScriviImpostazione("IOSRegistraNoStampa", "True");
        testsupport::ScriviImpostazione("IOSIntervalloUploadMs", "50");
        dati = platform::Paths::toHost(gPercorsoDati);
    }
    void TearDown() override {
        ModuloOrdine::ImpostaPrimaDellaStampa({});
        server::DimenticaFileTrattenuti();
        disco.reset();
        ServerTest::TearDown();
    }
    // The data folder on its small disk, every connection of the test let go first.
    bool SuDiscoPiccolo() {
        frmOrdine::RilasciaFinestraServer();
        gDbCondiviso.close();
        gApplicazione.Rilascia();
        disco = std::make_unique<DatiSuDiscoPiccolo>(dati);
        if (!disco->pronto()) return false;
        // What the server start keeps open, opened again on the small disk.
        AvviaComeServer();
        return true;
    }
    int Testate(const QString& where = "1 = 1") {
        return dao::Database::open(percorsoDb, {.readOnly = true})
            .scalar("SELECT count(*) FROM TestateOrdiniFiera WHERE " + where)
            .toInt();
    }
    int Registrati() {
        return dao::Database::open(percorsoDb, {.readOnly = true}).scalar("SELECT count(*) FROM OrdiniCaricati").toInt();
    }
    int ClientiDelDispositivo(const QString& udid) {
        return dao::Database::open(percorsoDb, {.readOnly = true})
            .scalar("SELECT count(*) FROM Clienti WHERE CodiceIPOD LIKE ?", {udid + "-%"})
            .toInt();
    }
    static QString LogServer(const QString& radice) {
        QFile f(radice + "/program/OrvelproSRV.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Orders of one device: new customers (made by the server) and customers of the archive.
    static QByteArray Ordini(const QString& udid, int quanti) {
        QList<OrdineX> ordini;
        for (int i = 0; i < quanti; ++i)
            ordini << OrdineX{i % 3 == 0 ? QString("NEW%1").arg(i, 4, 10, QChar('0')) : i % 3 == 1 ? "05n0001" : "05n0002",
                              {RigaX{"000012", "FL100"}}};
        return DocumentoOrdini(udid, {ordini});
    }

    // Printing into C:\STAMPE, and an upload of three orders of the device: a customer of the
    // archive, a new one, one not in the archive (the only order at fault). No connection of the
    // test left open.
    void TreOrdiniConStampa(const QString& nome, const QString& udid) {
        testsupport::ScriviImpostazione("IOSRegistraNoStampa", "False");
        testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
        QDir().mkpath(root() + "/c/STAMPE");
        const RigaX riga{"000012", "FL100"};
        Carica(nome, DocumentoOrdini(udid, {{OrdineX{"05n0001", {riga}}, OrdineX{"NEW0001", {riga}},
                                             OrdineX{"05n9999", {riga}}}}));
        gDbCondiviso.close();
    }
    // After the first order alone was stored and the machine kept the second: a pass with room
    // stores the second, not the first again, and refuses the third alone.
    void ConLoSpazioSoloIlTerzoRifiutato(const QString& nome, const QString& udid) {
        server::Riavvio();
        EXPECT_TRUE(server::executeAsServer());
        EXPECT_EQ(Testate(), 2);
        EXPECT_EQ(Testate("CodiceCliente = '05n0001'"), 1);
        EXPECT_EQ(ClientiDelDispositivo(udid), 1);
        EXPECT_TRUE(In("Uploads").isEmpty());
        const QString report = QString(nome).replace(".xml", ".txt");
        EXPECT_EQ(In("Errati"), (QStringList{report, nome}));
        const QString testo = Report(report);
        EXPECT_TRUE(testo.contains("ORDINE 1.2 | CLIENTE NEW0001 | REGISTRATO | SERIE A | NUMERO 2")) << testo;
        EXPECT_EQ(testo.count("NON REGISTRATO"), 1) << testo;
    }

    QString dati;
    std::unique_ptr<DatiSuDiscoPiccolo> disco;
};

// The real server program running when its data disk fills up: the uploads that arrive wait in
// Uploads, one log line says the disk is full, nothing is stored or refused; the space freed while
// it runs, it stores every order once, makes each new customer once and files the uploads in
// Elaborati.
TEST_F(ServerDiscoPieno, DatiPieniCaricamentiAttendonoERegistratiQuandoTornaLoSpazio) {
    if (!SuDiscoPiccolo()) {
        if (disco->negato()) GTEST_SKIP() << disco->perche().toStdString();
        FAIL() << disco->perche().toStdString();
    }
    ServerInEsecuzione srv(root());
    ASSERT_TRUE(srv.Attendi([] { return QFileInfo(Cartella("Errati")).isDir(); }));
    disco->Riempi();
    Carica("Ordine_p_1_1_1.xml", Ordini("DEVP1", 6));
    Carica("Ordine_p_2_2_2.xml", Ordini("DEVP2", 3));
    ASSERT_TRUE(srv.Attendi([&] { return LogServer(root()).contains("DISCO DEI DATI PIENO"); })) << LogServer(root());
    EXPECT_EQ(In("Uploads"), (QStringList{"Ordine_p_1_1_1.xml", "Ordine_p_2_2_2.xml"}));
    EXPECT_TRUE(In("Errati").isEmpty()) << In("Errati").join(", ");
    EXPECT_TRUE(In("Elaborati").isEmpty()) << In("Elaborati").join(", ");

    disco->Libera();
    ASSERT_TRUE(srv.Attendi([] { return In("Uploads").isEmpty(); })) << LogServer(root());
    EXPECT_TRUE(srv.Ferma());
    EXPECT_EQ(Testate(), 9);
    EXPECT_EQ(Registrati(), 9);
    EXPECT_EQ(ClientiDelDispositivo("DEVP1"), 2);
    EXPECT_EQ(ClientiDelDispositivo("DEVP2"), 1);
    EXPECT_EQ(In("Elaborati"), (QStringList{"Ordine_p_1_1_1.xml", "Ordine_p_2_2_2.xml"}));
    EXPECT_TRUE(In("Errati").isEmpty()) << In("Errati").join(", ");
    const QString log = LogServer(root());
    EXPECT_EQ(log.count("DISCO DEI DATI PIENO"), 1) << log.toStdString();
    EXPECT_FALSE(log.contains("ORDINE NON INSERITO")) << log.toStdString();
}

// The disk fills between two orders of one upload (as the first one's confirmation begins): the
// first stays stored, the second waits with the file in Uploads; with room again the second is
// stored, the first not again, and the third, whose customer is not in the archive, is the only one
// refused: the upload goes to Errati naming it alone.
TEST_F(ServerDiscoPieno, DiscoPienoTraDueOrdiniPoiSoloLOrdineErratoRifiutato) {
    testsupport::ScriviImpostazione("IOSRegistraNoStampa", "False");
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    QDir().mkpath(root() + "/c/STAMPE");
    const RigaX riga{"000012", "FL100"};
    Carica("Ordine_q_1_1_1.xml", DocumentoOrdini("DEVQ", {{OrdineX{"05n0001", {riga}}, OrdineX{"NEW0001", {riga}},
                                                          OrdineX{"05n9999", {riga}}}}));
    if (!SuDiscoPiccolo()) {
        if (disco->negato()) GTEST_SKIP() << disco->perche().toStdString();
        FAIL() << disco->perche().toStdString();
    }
    bool riempito = false;
    ModuloOrdine::ImpostaPrimaDellaStampa([&] {
        if (!std::exchange(riempito, true)) disco->Riempi();
    });
    server::Riavvio();
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_TRUE(riempito);
    EXPECT_EQ(Testate(), 1);
    EXPECT_EQ(ClientiDelDispositivo("DEVQ"), 0);
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_q_1_1_1.xml"});
    EXPECT_TRUE(In("Errati").isEmpty()) << Report("Ordine_q_1_1_1.txt");
    EXPECT_EQ(logLines.filter("LASCIATO IN Uploads: DISCO DEI DATI PIENO, ORDINE 1.2 DEL FILE Ordine_q_1_1_1.xml").size(),
              1)
        << logLines.join('\n');
    // A pass while the disk is still full says nothing more.
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(logLines.filter("DISCO DEI DATI PIENO").size(), 1) << logLines.join('\n');
    EXPECT_TRUE(In("Errati").isEmpty());

    disco->Libera();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate(), 2);
    EXPECT_EQ(Testate("CodiceCliente = '05n0001'"), 1);
    EXPECT_EQ(ClientiDelDispositivo("DEVQ"), 1);
    EXPECT_TRUE(In("Uploads").isEmpty());
    EXPECT_EQ(In("Errati"), (QStringList{"Ordine_q_1_1_1.txt", "Ordine_q_1_1_1.xml"}));
    const QString report = Report("Ordine_q_1_1_1.txt");
    EXPECT_TRUE(report.contains("ORDINE 1.1 | CLIENTE 05n0001 | REGISTRATO | SERIE A | NUMERO 1")) << report;
    EXPECT_TRUE(report.contains("ORDINE 1.2 | CLIENTE NEW0001 | REGISTRATO | SERIE A | NUMERO 2")) << report;
    EXPECT_TRUE(report.contains("ORDINE 1.3 | CLIENTE 05n9999 | NON REGISTRATO | CLIENTE NON PRESENTE IN ARCHIVIO"))
        << report;
    EXPECT_EQ(report.count("NON REGISTRATO"), 1) << report;
}

// The same without a small disk (any user): the pass runs in a child process whose files cannot
// grow (a file-size limit, set as the first confirmation begins); the parent, without the limit, is
// the server once there is room again.
TEST_F(ServerDiscoPieno, LimiteDiScritturaTraDueOrdiniPoiOgniOrdineUnaVolta) {
    TreOrdiniConStampa("Ordine_f_1_1_1.xml", "DEVF");
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        bool limitato = false;
        ModuloOrdine::ImpostaPrimaDellaStampa([&] {
            const struct rlimit zero{0, RLIM_INFINITY};
            limitato = ::setrlimit(RLIMIT_FSIZE, &zero) == 0;
        });
        server::Riavvio();
        const bool passato = server::executeAsServer();
        ::_exit(limitato && passato ? 0 : 3);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
    EXPECT_EQ(Testate(), 1);
    EXPECT_EQ(ClientiDelDispositivo("DEVF"), 0);
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_f_1_1_1.xml"});
    EXPECT_TRUE(In("Errati").isEmpty()) << Report("Ordine_f_1_1_1.txt");
    ConLoSpazioSoloIlTerzoRifiutato("Ordine_f_1_1_1.xml", "DEVF");
}

// The real server while its data disk stays full: after the line that says why the uploads wait,
// pass after pass adds nothing to the log (neither the engine's lines of the steps that fail
// again, nor the orders already stored). The passes are counted by a folder of the uploads taken
// away, which each pass makes again before it looks at the data.
TEST_F(ServerDiscoPieno, DatiPieniIlLogDelServerNonCresceConIPassaggi) {
    if (!SuDiscoPiccolo()) {
        if (disco->negato()) GTEST_SKIP() << disco->perche().toStdString();
        FAIL() << disco->perche().toStdString();
    }
    ServerInEsecuzione srv(root());
    ASSERT_TRUE(srv.Attendi([] { return QFileInfo(Cartella("Errati")).isDir(); }));
    disco->Riempi();
    Carica("Ordine_v_1_1_1.xml", Ordini("DEVV", 3));
    ASSERT_TRUE(srv.Attendi([&] { return LogServer(root()).contains("RIPROVATO A OGNI PASSAGGIO"); }))
        << LogServer(root());
    auto passaggio = [&] {
        QDir(Cartella("Duplicati")).removeRecursively();
        return srv.Attendi([] { return QFileInfo(Cartella("Duplicati")).isDir(); });
    };
    ASSERT_TRUE(passaggio());
    const QString dopoIlPrimo = LogServer(root());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(passaggio());
    EXPECT_EQ(LogServer(root()).mid(dopoIlPrimo.size()), QString());
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_v_1_1_1.xml"});
    EXPECT_TRUE(srv.Ferma());
    EXPECT_EQ(LogServer(root()).count("RIPROVATO A OGNI PASSAGGIO"), 1) << LogServer(root());
}

// A child whose files stop growing as the first confirmation begins (the soft file-size limit set
// to `byte`), running `passaggi` passes over what Uploads holds; answers the log of each pass.
QStringList PassaggiConLimite(rlim_t byte, int passaggi, const QStringList& log) {
    const std::optional<QByteArray> risposta = testsupport::ConLimiteFile(RLIM_INFINITY, [&] {
        ModuloOrdine::ImpostaPrimaDellaStampa([byte] {
            const struct rlimit limite{byte, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limite);
        });
        server::Riavvio();
        QStringList righe;
        for (int i = 0; i < passaggi; ++i) {
            const qsizetype prima = log.size();
            if (!server::executeAsServer()) return QByteArray("PASSAGGIO FALLITO");
            righe << log.mid(prima).join('\n');
        }
        return righe.join(u'\x1e').toUtf8();  // a character no log line holds
    });
    if (!risposta) return {};
    return QString::fromUtf8(*risposta).split(u'\x1e');
}

// A file-size limit that still lets a report be written, not a database page: the second order's
// new customer cannot be stored for the machine, and only that keeps the upload in Uploads (were it
// taken for the order's fault, the report would go to Errati with the upload). With room again the
// second order is stored, the first not again, the third alone refused.
TEST_F(ServerDiscoPieno, LimiteCheLasciaScrivereIlReportLOrdineDellaMacchinaAttende) {
    TreOrdiniConStampa("Ordine_k_1_1_1.xml", "DEVK");
    // Far more than the report of three orders, less than one page of a database and its journal.
    constexpr rlim_t kReportSi = 4096;
    const QStringList passaggi = PassaggiConLimite(kReportSi, 1, logLines);
    ASSERT_EQ(passaggi.size(), 1);
    EXPECT_EQ(Testate(), 1);
    EXPECT_EQ(ClientiDelDispositivo("DEVK"), 0);
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_k_1_1_1.xml"}) << passaggi.join('\n');
    EXPECT_TRUE(In("Errati").isEmpty()) << Report("Ordine_k_1_1_1.txt");
    EXPECT_TRUE(passaggi[0].contains(QRegularExpression("LASCIATO IN Uploads: [^,]+, ORDINE 1\\.2 DEL FILE")))
        << passaggi[0];
    ConLoSpazioSoloIlTerzoRifiutato("Ordine_k_1_1_1.xml", "DEVK");
}

// Pass after pass on a disk that stays full, the log does not grow: the reason once in words, the
// order stored before the disk filled said once, the layers' own lines (the engine's "Could not
// open", the customer counter's) not repeated at every retry.
TEST_F(ServerDiscoPieno, LimiteDiScritturaIPassaggiNonAllunganoIlLog) {
    TreOrdiniConStampa("Ordine_n_1_1_1.xml", "DEVN");
    const QStringList passaggi = PassaggiConLimite(0, 5, logLines);
    ASSERT_EQ(passaggi.size(), 5);
    EXPECT_EQ(Testate(), 1);
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_n_1_1_1.xml"});
    const QString tutto = passaggi.join('\n');
    EXPECT_EQ(tutto.count("LASCIATO IN Uploads"), 1) << tutto;
    EXPECT_LE(tutto.count("ORDINE 1.1 DEL FILE Ordine_n_1_1_1.xml GIA' REGISTRATO"), 1) << tutto;
    // The first retry may say what is new since the first pass (the order already stored); from
    // there on a pass has nothing new to say.
    for (int i = 2; i < passaggi.size(); ++i)
        EXPECT_TRUE(passaggi[i].trimmed().isEmpty()) << "passaggio " << i + 1 << ":\n" << passaggi[i];
}

// A machine's failure that each retry meets again at the same step (the customer counter's
// database cannot be opened: a folder stands where it should be): pass after pass the log gets the
// reason once in words, the order stored before it once, and not the layers' lines of the counter
// ("Could not open", "Contatore dei clienti non leggibile") at every retry.
TEST_F(ServerDiscoPieno, ContatoreNonApribileIRitentativiNonRipetonoLeRigheDeiLivelli) {
    const RigaX riga{"000012", "FL100"};
    Carica("Ordine_u_1_1_1.xml", DocumentoOrdini("DEVU", {{OrdineX{"05n0001", {riga}}, OrdineX{"NEW0001", {riga}},
                                                          OrdineX{"05n0002", {riga}}}}));
    gDbCondiviso.close();
    const QString configurazione = platform::Paths::toHost(testsupport::Dati("configurazione.mdb"));
    ASSERT_TRUE(QFile::rename(configurazione, configurazione + ".via"));
    ASSERT_TRUE(QDir().mkpath(configurazione));
    server::Riavvio();
    QStringList passaggi;
    for (int i = 0; i < 4; ++i) {
        const qsizetype prima = logLines.size();
        EXPECT_TRUE(server::executeAsServer());
        passaggi << logLines.mid(prima).join('\n');
    }
    EXPECT_EQ(Testate(), 1);
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_u_1_1_1.xml"});
    const QString tutto = passaggi.join('\n');
    EXPECT_EQ(tutto.count("LASCIATO IN Uploads: "), 1) << tutto;
    EXPECT_EQ(tutto.count("ORDINE 1.1 DEL FILE Ordine_u_1_1_1.xml GIA' REGISTRATO"), 1) << tutto;
    EXPECT_EQ(tutto.count("Contatore dei clienti non leggibile"), 1) << tutto;
    for (int i = 2; i < passaggi.size(); ++i)
        EXPECT_TRUE(passaggi[i].trimmed().isEmpty()) << "passaggio " << i + 1 << ":\n" << passaggi[i];

    ASSERT_TRUE(QDir().rmdir(configurazione));
    ASSERT_TRUE(QFile::rename(configurazione + ".via", configurazione));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate(), 3);
    EXPECT_TRUE(In("Uploads").isEmpty());
}

// The confirmation's template cannot be put in the templates' folder (a folder that takes no file,
// as a full disk): the stored order's print failure names the folder, not a missing template, and
// the order is printed once the folder takes the template again.
TEST_F(ServerDiscoPieno, ModelloNonCopiabileLaStampaNominaLaCartella) {
    testsupport::ScriviImpostazione("IOSRegistraNoStampa", "False");
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    const QString stampe = root() + "/c/STAMPE";
    QDir().mkpath(stampe);
    const QString modelli = ModuloReport::CartellaReport();
    QDir(modelli).removeRecursively();
    QDir().mkpath(modelli);
    testsupport::CartellaSolaLettura chiusa(modelli);
    if (!chiusa.montata()) GTEST_SKIP() << chiusa.motivo().toStdString();
    Carica("Ordine_m_1_1_1.xml", DocumentoOrdini("DEVM", {{OrdineX{"05n0001", {RigaX{"000012", "FL100"}}}}}));
    server::Riavvio();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate(), 1);
    EXPECT_EQ(Testate("DaStampare = 'N'"), 0);
    const QString report = [] {
        QFile f(QDir(Cartella("Elaborati")).filePath("Ordine_m_1_1_1.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    EXPECT_TRUE(report.contains("STAMPA NON RIUSCITA: Il modello di stampa OFFSTD.RPT non si e' potuto copiare nella "
                                "cartella dei modelli: disco pieno o cartella non scrivibile."))
        << report;
    EXPECT_FALSE(report.contains("REPORT NON TROVATO")) << report;
    EXPECT_TRUE(QDir(stampe).entryList({"*.pdf"}, QDir::Files).isEmpty());

    chiusa.Smonta();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(QDir(stampe).entryList({"*.pdf"}, QDir::Files).size(), 1);
    EXPECT_EQ(Testate("DaStampare = 'N'"), 1);
}

}  // namespace
