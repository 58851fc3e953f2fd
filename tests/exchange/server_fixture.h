#pragma once
// The server program's set-up over the mobile fixture: company 01 is the mobile company, the
// published document is "C:\WEB\orvel.xml" (so uploads arrive in "C:\WEB\Uploads"), server mode,
// and a writer of mobile order documents.

#include "MobileLoadFixture.h"

#include "exchange/server/OrdineMobile.h"
#include "exchange/server/PassoServer.h"
#include "exchange/xml/CDMCordalismobile.h"
#include "model/ModuleMainParametri.h"
#include "orderentry/frmOrdine.h"
#include "orders/Globals.h"
#include "orders/Ordine.h"
#include "orders/ScrittureCollegate.h"
#include "orders/Scarico.h"
#include "schema/ModuleMainSchema.h"
#include "support/Installazione.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <functional>

#include <sys/types.h>
#include <csignal>

// Texts in a failing assertion's message.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

struct RigaX {
    RigaX(const QString& b = {}, const QString& a = {}) : barcode(b), articolo(a) {}  // NOLINT
    QString barcode;
    QString articolo;
    QString um = QStringLiteral("MT");
    QString quantita = QStringLiteral("10");
    QString prezzo = QStringLiteral("12,50");
    QString listino = QStringLiteral("001");
    QString colore = QStringLiteral("ROSSO");
    QString variante = QStringLiteral("t5");
    QString quantita2;
    QString serialColore;
    QString serialAlfa;
};

struct OrdineX {
    OrdineX(const QString& c = QStringLiteral("05n0001"), const QList<RigaX>& r = {}) : cliente(c), righe(r) {}
    QString cliente;
    QList<RigaX> righe;
    QString listino = QStringLiteral("001");
    QString mastro = QStringLiteral("05");
    QString ragioneSociale = QStringLiteral("Nuovo Cliente Srl");
};

inline QString Esc(QString s) {
    return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

// A mobile order document: one company element per list of orders.
inline QByteArray DocumentoOrdini(const QString& udid, const QList<QList<OrdineX>>& aziende) {
    QString x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CordalisMobile>\n<udid>" + Esc(udid) +
                "</udid>\n<Version>19.0.1</Version>\n";
    for (const auto& ordini : aziende) {
        x += "<Azienda Codice=\"99\">\n<Username>u</Username>\n";
        int progressivo = 0;
        for (const OrdineX& o : ordini) {
            x += QString("<Ordine Progressivo=\"%1\">\n").arg(++progressivo);
            x += "<ClienteFornitore Barcode=\"1\">\n<Codice>" + Esc(o.cliente) + "</Codice>\n<Mastro>" + o.mastro +
                 "</Mastro>\n<RagioneSociale1>" + Esc(o.ragioneSociale) +
                 "</RagioneSociale1>\n<Indirizzo1>Via Roma 1</Indirizzo1>\n<Citta>Milano</Citta>\n"
                 "<NazioneIsoA3>ITA</NazioneIsoA3>\n<CodiceFiscale>RSSMRA80A01F205X</CodiceFiscale>\n"
                 "<PartitaIvaItalia>01234567890</PartitaIvaItalia>\n<Agente>01001</Agente>\n<Lingua>1</Lingua>\n"
                 "</ClienteFornitore>\n";
            x += "<Listino>" + o.listino + "</Listino>\n<Agente>01001</Agente>\n";
            int n = 0;
            for (const RigaX& r : o.righe) {
                x += QString("<DettaglioOrdine Riga=\"%1\">\n").arg(++n);
                x += "<BarcodeArticolo>" + Esc(r.barcode) + "</BarcodeArticolo>\n<Articolo>" + Esc(r.articolo) +
                     "</Articolo>\n<Colore>" + Esc(r.colore) + "</Colore>\n<UM>" + Esc(r.um) + "</UM>\n<Quantita>" +
                     Esc(r.quantita) + "</Quantita>\n<Quantita2>" + Esc(r.quantita2) + "</Quantita2>\n<Prezzo>" +
                     Esc(r.prezzo) + "</Prezzo>\n<VarianteCommerciale>" + Esc(r.variante) +
                     "</VarianteCommerciale>\n<BarcodeColore>" + Esc(r.serialColore) +
                     "</BarcodeColore>\n<BarcodeColoreAlfanumerico>" + Esc(r.serialAlfa) +
                     "</BarcodeColoreAlfanumerico>\n<ListinoApplicatoRiga BarCode=\"" + Esc(r.listino) +
                     "\"></ListinoApplicatoRiga>\n</DettaglioOrdine>\n";
            }
            x += "</Ordine>\n";
        }
        x += "</Azienda>\n";
    }
    x += "</CordalisMobile>\n";
    return x.toUtf8();
}

// The server's start over company 01 as the mobile company: the settings the pass reads, server
// mode, and what the server start keeps loaded (the hidden order window and its company lists).
inline void AvviaComeServer() {
    testsupport::ScriviImpostazione("IOSDevice", "True");
    testsupport::ScriviImpostazione("PathApache", "C:\\WEB\\orvel.xml");
    testsupport::ScriviImpostazione("IOSAziendaMobile", "01");
    testsupport::ScriviImpostazione("IOSLungBarcodeArticolo", "6");
    gApplicazione->FileINI().Load();
    gModalitaServer = true;
    gAziendaCorrente = QStringLiteral("01");
    ModuleMain::CaricaParametri();
    frmOrdine::FinestraServer();
    gScelteServer.assign(1, RecordR5{});
}

// The folders of the published document "C:\WEB\orvel.xml", where uploads arrive.
struct CartelleWeb {
    static QString Cartella(const QString& nome) {
        return platform::Paths::toHost(QStringLiteral("C:\\WEB\\") + nome);
    }
    static void Carica(const QString& nome, const QByteArray& contenuto) {
        QDir().mkpath(Cartella("Uploads"));
        QFile f(QDir(Cartella("Uploads")).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }
    static QStringList In(const QString& cartella) {
        return QDir(Cartella(cartella)).entryList(QDir::Files, QDir::Name);
    }
};

// The order headers of a database file, read while another process may be writing it.
inline int TestateIn(const QString& percorso) {
    try {
        return dao::Database::open(percorso, {.readOnly = true}).scalar("SELECT count(*) FROM TestateOrdiniFiera").toInt();
    } catch (const dao::Error&) {
        return 0;
    }
}

// The server program started on the drive root; true once it runs.
inline bool AvviaServer(QProcess& srv, const QString& radice) {
    const QString programma = QCoreApplication::applicationDirPath() + "/srvorvelpro";
    EXPECT_TRUE(QFileInfo(programma).isExecutable()) << programma.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVELPRO_ROOT", radice);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    srv.setProcessEnvironment(env);
    srv.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    srv.start(programma, {});
    return srv.waitForStarted(10000);
}

// The server program started on the drive root and killed (SIGKILL) once `fatto` answers true,
// or after two minutes, or when it ends by itself; answers whether `fatto` came true.
inline bool ServerUccisoQuando(const QString& radice, const std::function<bool()>& fatto) {
    QProcess srv;
    EXPECT_TRUE(AvviaServer(srv, radice));
    QElapsedTimer t;
    t.start();
    bool vero = false;
    while (!(vero = fatto()) && t.elapsed() < 120000 && srv.state() == QProcess::Running) QThread::msleep(2);
    srv.kill();
    EXPECT_TRUE(srv.waitForFinished(10000));
    return vero || fatto();
}

// The server program started on the drive root and left to end by itself (as it does without the
// mobile settings, after its start); true when it ended within a minute.
inline bool ServerAvviatoEFinito(const QString& radice) {
    QProcess srv;
    if (!AvviaServer(srv, radice)) return false;
    if (srv.waitForFinished(60000)) return true;
    srv.kill();
    srv.waitForFinished(10000);
    return false;
}

// The same, killed once it has stored its first order; the order headers of the database by then.
inline int ServerUccisoDopoIlPrimoOrdine(const QString& radice, const QString& database) {
    ServerUccisoQuando(radice, [&database] { return TestateIn(database) > 0; });
    return TestateIn(database);
}

// The server program running on the drive root, stopped as a service manager stops it (SIGTERM).
class ServerInEsecuzione {
public:
    explicit ServerInEsecuzione(const QString& radice) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVELPRO_ROOT", radice);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        srv_.setProcessEnvironment(env);
        srv_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        srv_.start(QCoreApplication::applicationDirPath() + "/srvorvelpro", {});
        EXPECT_TRUE(srv_.waitForStarted(10000));
    }
    ~ServerInEsecuzione() {
        if (srv_.state() != QProcess::NotRunning) {
            srv_.kill();
            srv_.waitForFinished(10000);
        }
    }
    // Waits (two minutes at most) until `fatto` answers true while the program runs.
    bool Attendi(const std::function<bool()>& fatto) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 120000 && srv_.state() == QProcess::Running) {
            if (fatto()) return true;
            QThread::msleep(2);
        }
        return fatto();
    }
    // SIGTERM; true when the program then ended by itself, with exit code 0, within entroMs.
    bool Ferma(int entroMs = 60000) {
        srv_.terminate();
        if (!srv_.waitForFinished(entroMs)) return false;
        return srv_.exitStatus() == QProcess::NormalExit && srv_.exitCode() == 0;
    }
    void Segnale(int segnale) { ::kill(pid_t(srv_.processId()), segnale); }
    QProcess& Processo() { return srv_; }

private:
    QProcess srv_;
};

class ServerTest : public MobileLoadTest, protected CartelleWeb {
protected:
    void SetUp() override {
        MobileLoadTest::SetUp();
        AvviaComeServer();
    }
    void TearDown() override {
        server::ImpostaConsegna({});
        frmOrdine::RilasciaFinestraServer();
        MobileLoadTest::TearDown();
    }

    // Stands in for the download where it is not wanted: keeps the records handed over and stores
    // a header with the writes that go with it, as a stored order leaves them.
    void RegistraConsegne() {
        server::ImpostaConsegna([this](const CDMOrdine& o) {
            consegne.push_back({o.cdmCliente.codice, gScelteServer});
            const int numero = int(consegne.size());
            dao::Database d = db();
            dao::Transaction t(d);
            d.execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, CodiceCliente) "
                      "VALUES (?, 'A', ?, ?)",
                      {fiera, numero, o.cdmCliente.codice});
            ::Ordine registrato;
            registrato.Serie = QStringLiteral("A");
            registrato.Numero = numero;
            registrato.CodiceManifestazione = QString::number(fiera);
            orders::ScriviCollegate(d, registrato);
            t.commit();
            gUltimoSalvataggio = EsitoSalvataggio{true, false, QStringLiteral("A"), numero};
        });
    }

    static QString Report(const QString& nome) {
        QFile f(QDir(Cartella("Errati")).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    int Clienti(const QString& where, const QVariantList& valori = {}) {
        return db().scalar("SELECT count(*) FROM Clienti WHERE " + where, valori).toInt();
    }

    struct Consegnato {
        QString cliente;
        std::vector<RecordR5> scelte;
    };
    std::vector<Consegnato> consegne;
};

// The server printing its confirmations into C:\STAMPE: the settings, the folder and what it holds.
class ServerConStampe : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        testsupport::ScriviImpostazione("IOSRegistraNoStampa", "False");
        testsupport::ScriviImpostazione("IOSIntervalloUploadMs", "50");
        testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
        stampe = root() + "/c/STAMPE";
        QDir().mkpath(stampe);
    }
    void TearDown() override {
        server::DimenticaFileTrattenuti();
        ServerTest::TearDown();
    }

    // `quanti` orders of the two known customers in turn, one line each.
    static QByteArray Ordini(int quanti, const QString& udid = QStringLiteral("DEV1")) {
        QList<OrdineX> ordini;
        for (int i = 0; i < quanti; ++i) ordini << OrdineX{i % 2 ? "05n0002" : "05n0001", {RigaX{"000012", "FL100"}}};
        return DocumentoOrdini(udid, {ordini});
    }
    // A count of the company database, -1 while it cannot be read.
    int Conta(const QString& sql) const {
        try {
            return dao::Database::open(percorsoDb, {.readOnly = true}).scalar(sql).toInt();
        } catch (const dao::Error&) {
            return -1;
        }
    }
    int Testate(const QString& where = QStringLiteral("1 = 1")) const {
        return Conta("SELECT count(*) FROM TestateOrdiniFiera WHERE " + where);
    }
    int Stampate() const { return Testate("DaStampare = 'N'"); }
    QStringList Pdf() const { return QDir(stampe).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    // The confirmations of the order, by the number the key of their file names.
    QStringList PdfDellOrdine(int numero) const {
        return Pdf().filter(QRegularExpression(QString("^%1_A_%2_").arg(fiera).arg(numero)));
    }
    QString LogServer() const {
        QFile f(root() + "/program/OrvelproSRV.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString stampe;
};
