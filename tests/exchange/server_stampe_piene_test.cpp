// The server program printing into a folder on a disk that fills up: no file under a
// confirmation's name (neither cut nor empty), the order stays owed, the log says why in words once,
// and the running server prints each confirmation once when the room comes back. A printed mark
// that cannot be kept on a full data disk keeps the confirmation from being published: a kill then
// never gives a second print.

#include "server_fixture.h"

#include "platform/WholeFile.h"
#include "support/BloccoScrittura.h"
#include "support/DiscoPiccolo.h"
#include "support/TestoPdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/statvfs.h>

namespace {

class ServerStampePiene : public ServerConStampe {
protected:
    int Dovute() { return Conta("SELECT count(*) FROM OrdiniCaricati WHERE StampaDovuta = 1"); }
    // Every file of the print folder, hidden ones too, but a filler of the test's.
    QStringList TuttoInStampe() const {
        QStringList tutti = QDir(stampe).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        tutti.removeAll(".riempimento");
        tutti.removeAll(".occupato");
        return tutti;
    }
    // A file that takes all the room of the folder's disk but `liberi` bytes.
    static bool Occupa(const QString& cartella, qint64 liberi) {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(cartella).constData(), &s) != 0) return false;
        const qint64 disponibili = qint64(s.f_bavail) * qint64(s.f_frsize);
        QFile f(cartella + "/.occupato");
        if (!f.open(QIODevice::WriteOnly)) return false;
        const QByteArray blocco(4096, 'o');
        for (qint64 scritti = 0; scritti + blocco.size() <= disponibili - liberi; scritti += blocco.size())
            if (f.write(blocco) != blocco.size()) return false;
        return f.flush();
    }
    // Each of the `quanti` orders printed once (its own confirmation, read back) and marked.
    void OgniOrdineStampatoUnaVolta(int quanti) {
        EXPECT_EQ(Stampate(), quanti);
        EXPECT_EQ(Dovute(), 0);
        EXPECT_EQ(TuttoInStampe(), Pdf()) << "no temporary file left";
        EXPECT_EQ(Pdf().size(), quanti) << Pdf().join(", ");
        for (int n = 1; n <= quanti; ++n) {
            const QStringList pdf = PdfDellOrdine(n);
            ASSERT_EQ(pdf.size(), 1) << n << ": " << Pdf().join(", ");
            EXPECT_EQ(pdf[0], QString("%1_A_%2_OFFSTD_1.pdf").arg(fiera).arg(n));
            EXPECT_TRUE(testsupport::TestoPdf(QDir(stampe).filePath(pdf[0])).contains(QString("N.Ord. A %1").arg(n)));
        }
    }
};

// The print folder on a small file system with 20 KB left, less than one confirmation takes: the
// two orders of an upload are stored, no file takes a confirmation's name, both stay owed and the
// log says the print folder is full, without repeating it at every pass. Once room is made the
// running server prints each once.
TEST_F(ServerStampePiene, CartellaPienaNessunaConfermaEStampaUnaVoltaAlRitornoDelloSpazio) {
    testsupport::DiscoPiccolo disco(stampe, 4 * 1024 * 1024, false);
    if (disco.negato()) GTEST_SKIP() << disco.perche().toStdString();
    ASSERT_TRUE(disco.montato()) << disco.perche().toStdString();
    ASSERT_TRUE(Occupa(stampe, 20 * 1024));
    Carica("Ordine_d_1_1_1.xml", Ordini(2, "DEV1"));
    gDbCondiviso.close();
    ServerInEsecuzione srv(root());
    ASSERT_TRUE(srv.Attendi([&] { return In("Elaborati").contains("Ordine_d_1_1_1.xml"); })) << LogServer();
    // Two more uploads filed: two more passes have tried the owed confirmations again.
    for (const char* altro : {"Ordine_e_1_1_1.xml", "Ordine_f_1_1_1.xml"}) {
        Carica(altro, Ordini(1, altro));
        ASSERT_TRUE(srv.Attendi([&] { return In("Elaborati").contains(altro); })) << LogServer();
    }
    // The first retry of the first order says so once; wait for it before counting repeats.
    ASSERT_TRUE(srv.Attendi([&] {
        return LogServer().contains(QRegularExpression(
            QString("CONFERMA DELL'ORDINE 1\\.1 DEL FILE Ordine_d_1_1_1\\.xml .*NON STAMPATA: File di stampa "
                    "%1_A_1_OFFSTD_1\\.pdf non scritto").arg(fiera)));
    })) << LogServer();
    EXPECT_EQ(Testate(), 4);
    EXPECT_EQ(Stampate(), 0);
    EXPECT_EQ(Dovute(), 4);
    // Nothing under a confirmation's name; at most the temporary of a try under way.
    EXPECT_TRUE(Pdf().isEmpty()) << Pdf().join(", ");
    for (const QString& f : TuttoInStampe()) EXPECT_TRUE(platform::IsWholeFileTemporary(f)) << f;
    const QString log = LogServer();
    for (int n = 1; n <= 4; ++n) {
        const QString file = QString("%1_A_%2_OFFSTD_1.pdf").arg(fiera).arg(n);
        EXPECT_TRUE(log.contains("File di stampa " + file + " non scritto: cartella delle stampe piena")) << log;
    }
    // Said when it failed and when it failed again for the first time at a pass, never after.
    const qsizetype volte = log.count("cartella delle stampe piena");
    EXPECT_LE(volte, 3 * 4) << log;
    Carica("Ordine_g_1_1_1.xml", Ordini(1, "DEV4"));
    ASSERT_TRUE(srv.Attendi([&] { return In("Elaborati").contains("Ordine_g_1_1_1.xml"); })) << LogServer();
    EXPECT_EQ(LogServer().count(QRegularExpression(QString("%1_A_1_OFFSTD_1\\.pdf non scritto").arg(fiera))),
              log.count(QRegularExpression(QString("%1_A_1_OFFSTD_1\\.pdf non scritto").arg(fiera))))
        << LogServer();

    ASSERT_TRUE(QFile::remove(stampe + "/.occupato"));
    EXPECT_TRUE(srv.Attendi([&] { return Stampate() == 5; })) << LogServer();
    EXPECT_TRUE(srv.Ferma()) << LogServer();
    OgniOrdineStampatoUnaVolta(5);
    EXPECT_EQ(LogServer().count("STAMPATA ORA"), 5) << LogServer();
}

// The data disk full while a confirmation prints into a folder elsewhere: its names cannot be kept
// in SRVORVELPRO.segni, so the files do not take them and the order stays owed, the log says why.
// The server killed then (its printed mark waiting for a database another program holds, where a
// published confirmation would be caught between its names and its mark) and started again once
// the disk has room prints the confirmation once: never a "-2" copy.
TEST_F(ServerStampePiene, SegniNonScrittiConfermaNonPubblicataEUccisoNessunaSecondaStampa) {
    // Stored with its print owed: the print folder's place is taken by a file.
    ASSERT_TRUE(QDir(stampe).removeRecursively());
    {
        QFile intralcio(stampe);
        ASSERT_TRUE(intralcio.open(QIODevice::WriteOnly));
    }
    Carica("Ordine_s_1_1_1.xml", Ordini(1, "DEV1"));
    EXPECT_TRUE(server::executeAsServer());
    ASSERT_EQ(Testate(), 1);
    ASSERT_EQ(Dovute(), 1);
    gDbCondiviso.close();

    // The whole data folder onto a small file system, then filled.
    const QString dati = platform::Paths::toHost(gPercorsoDati);
    const QString copia = root() + "/dati-prima";
    ASSERT_TRUE(QDir().rename(dati, copia));
    ASSERT_TRUE(QDir().mkpath(dati));
    testsupport::DiscoPiccolo disco(dati, 64 * 1024 * 1024, false);
    if (disco.negato()) GTEST_SKIP() << disco.perche().toStdString();
    ASSERT_TRUE(disco.montato()) << disco.perche().toStdString();
    ASSERT_EQ(QProcess::execute("cp", {"-a", copia + "/.", dati}), 0);

    {
        // Started while the disk has room (a server does not start without its lock file there),
        // past its first try of the owed confirmation.
        ServerInEsecuzione srv(root());
        ASSERT_TRUE(srv.Attendi([&] { return LogServer().contains("(SERIE A NUMERO 1) NON STAMPATA: "); }))
            << LogServer();
        const auto blocco = std::make_unique<testsupport::BloccoScrittura>(
            percorsoDb, testsupport::BloccoScrittura::kPerSempre);
        ASSERT_TRUE(blocco->preso());
        disco.Riempi();
        ASSERT_TRUE(QFile::remove(stampe));
        ASSERT_TRUE(QDir().mkpath(stampe));
        const QString nome = QString("%1_A_1_OFFSTD_1.pdf").arg(fiera);
        EXPECT_TRUE(srv.Attendi([&] {
            return Pdf().contains(nome) || LogServer().contains("Conferma non pubblicata");
        })) << LogServer();
        srv.Segnale(SIGKILL);
        srv.Processo().waitForFinished(10000);
        EXPECT_TRUE(Pdf().isEmpty()) << Pdf().join(", ");
        EXPECT_TRUE(LogServer().contains("(SERIE A NUMERO 1) NON STAMPATA: Conferma non pubblicata: i nomi dei suoi "
                                         "file non si possono registrare in SRVORVELPRO.segni, disco dei dati pieno."))
            << LogServer();
    }
    EXPECT_EQ(Stampate(), 0);
    EXPECT_EQ(Dovute(), 1);

    ASSERT_TRUE(QFile::remove(dati + "/.riempimento"));
    {
        ServerInEsecuzione srv(root());
        EXPECT_TRUE(srv.Attendi([&] { return Stampate() == 1; })) << LogServer();
        EXPECT_TRUE(srv.Ferma()) << LogServer();
    }
    OgniOrdineStampatoUnaVolta(1);
    EXPECT_FALSE(QFileInfo::exists(dati + "/SRVORVELPRO.segni"));
}

}  // namespace
