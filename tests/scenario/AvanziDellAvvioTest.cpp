// Both programs started, each twice, over an installation where a user keeps files of every kind
// of name in every folder the start cleans, beside what killed runs of the programs left: every
// file of the user's is there after, byte for byte, and every leftover of the programs is gone.

#include "exchange/server_fixture.h"

#include "backup/GiornaleRipristino.h"
#include "platform/WholeFile.h"
#include "support/AltroFileSystem.h"
#include "support/Figlio.h"
#include "support/PrimoGiorno.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <map>

namespace {

class AvanziDellAvvio : public PrimoGiornoTest {
protected:
    static QString Host(const QString& windows) { return platform::Paths::toHost(windows); }

    static bool Scrivi(const QString& percorso, const QByteArray& byte) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile f(percorso);
        if (!f.open(QIODevice::WriteOnly) || f.write(byte) != byte.size()) return false;
        f.close();
        // Long before the start, as a kill leaves it.
        return f.open(QIODevice::ReadWrite) &&
               f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    static QByteArray Impronta(const QString& percorso) {
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly)) return "mancante";
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    }
    static QStringList Presenti(const QStringList& file) {
        QStringList out;
        for (const QString& f : file)
            if (QFileInfo::exists(f)) out << f;
        return out;
    }

    // The desktop program started offscreen, left until `fatto` answers true (a minute at most),
    // then ended: it waits for its user from then on.
    static bool DesktopAvviato(const QString& radice, const std::function<bool()>& fatto) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVELPRO_ROOT", radice);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationDirPath() + "/orvelpro", {});
        if (!p.waitForStarted(10000)) return false;
        QElapsedTimer t;
        t.start();
        bool vero = false;
        while (!(vero = fatto()) && t.elapsed() < 60000 && p.state() == QProcess::Running) QThread::msleep(5);
        p.kill();
        p.waitForFinished(10000);
        return vero;
    }
};

TEST_F(AvanziDellAvvio, OgniFileDellUtenteRestaOgniAvanzoDeiProgrammiVa) {
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    gDbCondiviso.close();
    const QString dati = QFileInfo(Host(testsupport::Dati("Orvel.ini"))).absolutePath();
    testsupport::ScriviImpostazione("SalvaRipristinaPath", "D:\\Salvataggi\\");
    testsupport::ScriviImpostazione("ArchiviazionePath", "D:\\Fiere\\");
    testsupport::ScriviImpostazione("ExportPath", "C:\\ESPORTA");
    // The web folder of the mobile documents, as a station that serves them has it.
    testsupport::ScriviImpostazione("IOSDevice", "True");
    testsupport::ScriviImpostazione("PathApache", "C:\\WEB\\orvel.xml");
    // A warehouse folder, whose interrupted reload the start removes too.
    ASSERT_TRUE(Scrivi(Host("C:\\kalmir\\system.net\\01dwhnt.ini"),
                       QByteArray(20, ' ') + QByteArray("C:\\DWH").leftJustified(31, ' ')));
    QDir().mkpath(Host("C:\\DWH"));

    const QString giornali = QFileInfo(Modulo_GestDB::PercorsoGiornale()).absolutePath();
    const QStringList cartelleSemplici = {dati,
                                          dati + "/Azienda01",
                                          platform::Paths::windowsDir(),
                                          platform::Paths::programDir(),
                                          platform::Paths::root(),
                                          Host("C:\\ESPORTA"),
                                          Host("C:\\WEB"),
                                          Host("C:\\WEB\\Elaborati"),
                                          Host("C:\\WEB\\Errati"),
                                          Host("C:\\WEB\\Duplicati")};
    // The user's: names of the forms the programs give their own files, with other parts.
    QStringList utente;
    for (const QString& c : cartelleSemplici)
        for (const char* n : {"Appunti.giugno.scrittura", "Lettera.bozza1.scrittura", "Orvel.ini.a1B2c3.scrittura",
                              "Nota~orvel.txt", ".~orvel.Nota.txt.Ab12Cd.scrittura", "orvel.Nota.txt.Ab12Cd.scrittura"})
            utente << QDir(c).filePath(n);
    utente << giornali + "/ripristino.giornale.copia" << giornali + "/importazione.giornale.vecchio"
           << giornali + "/archiviazione.giornale.txt" << giornali + "/ripristino.giornale.aB3dE9"
           << dati + "/Orvel.ini.backup" << dati + "/rirpistinoMio.mdb.tmp-copy"
           << dati + "/rirpistino01.mdb.copia" << dati + "/SCARICHI/ordini.nuovo"
           << dati + "/SCARICHI/0a1b2c.1.5f3e9a.nuovo";
    for (const QString& c : {Host("C:\\SALVA"), Host("C:\\ARC")})
        for (const char* n : {"mio.tmp-copy", "note.mdb-wal", "note.mdb-journal", "note.mdb-shm", "lista.part~",
                              "conf.mdb.vecchio", "elenco.mdb.tmp-copy-journal", "1.mdb-wal"})
            utente << QDir(c).filePath(n);
    for (const char* n : {"D:\\Salvataggi\\elenco.zip.giugno", "D:\\Salvataggi\\03030905.zip.Xy12Ab.scrittura",
                          "D:\\Fiere\\manif2.zip.Qw12Er.scrittura", "D:\\Fiere\\Appunti.giugno.scrittura"})
        utente << Host(n);
    std::map<QString, QByteArray> impronte;
    for (const QString& f : utente) {
        ASSERT_TRUE(Scrivi(f, "il file dell'utente: " + f.toUtf8())) << f.toStdString();
        impronte[f] = Impronta(f);
    }

    // The programs' own, as killed runs leave them; made again before every start.
    QStringList propri;
    for (const QString& c : cartelleSemplici) propri << QDir(c).filePath("~orvel.Orvel.ini.a1B2c3.scrittura");
    propri << QDir(giornali).filePath("~orvel.ripristino.giornale.Xy12Ab.scrittura")
           << QDir(giornali).filePath("~orvel.importazione.giornale.Xy12Ab.scrittura")
           << QDir(giornali).filePath("~orvel.archiviazione.giornale.Xy12Ab.scrittura")
           << dati + "/rirpistino01.mdb.tmp-copy" << dati + "/rirpistino01.mdb.tmp-copy-journal"
           << dati + "/SCARICHI/" + QString(64, 'a') + ".1.5f3e9a.nuovo"
           << Host("C:\\SALVA\\conf.mdb.tmp-copy") << Host("C:\\SALVA\\conf.mdb.tmp-copy-journal")
           << Host("C:\\SALVA\\01.mdb-journal") << Host("C:\\ARC\\Azienda01.mdb.tmp-copy")
           << Host("C:\\ARC\\terminal01.mdb-wal") << Host("D:\\Salvataggi\\~orvel.03030905.zip.Xy12Ab.scrittura")
           << Host("D:\\Fiere\\~orvel.manif2.zip.Qw12Er.scrittura")
           // The warehouse's reload goes last of all the start removes.
           << Host("C:\\DWH\\kalmir.mdb.nuovo.tmp-copy-journal");

    const auto tuttiUguali = [&] {
        QStringList cambiati;
        for (const auto& [f, impronta] : impronte)
            if (Impronta(f) != impronta) cambiati << f;
        return cambiati.join(", ").toStdString();
    };
    for (int volta = 1; volta <= 2; ++volta) {
        for (const bool server : {false, true}) {
            SCOPED_TRACE(std::string(server ? "srvorvelpro" : "orvelpro") + ", volta " + std::to_string(volta));
            for (const QString& f : propri) ASSERT_TRUE(Scrivi(f, "avanzo")) << f.toStdString();
            if (server)
                EXPECT_TRUE(ServerAvviatoEFinito(root()));
            else
                EXPECT_TRUE(DesktopAvviato(root(), [&] { return Presenti(propri).isEmpty(); }));
            EXPECT_EQ(Presenti(propri).join(", ").toStdString(), "");
            EXPECT_EQ(tuttiUguali(), "");
        }
    }
}

// Uploads moved into each filing folder of the web folder from another file system, each move
// killed once its copy is whole beside the name: the upload is where it was, the copy is left under
// the programs' own mark, and the next start takes it away and nothing else.
TEST_F(AvanziDellAvvio, UnaCopiaUccisaInUnaCartellaDegliUploadVaAllAvvio) {
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    gDbCondiviso.close();
    // The web folder of the mobile documents, as a station that serves them has it.
    testsupport::ScriviImpostazione("IOSDevice", "True");
    testsupport::ScriviImpostazione("PathApache", "C:\\WEB\\orvel.xml");
    QDir().mkpath(Host("C:\\WEB"));
    const testsupport::AltroFileSystem altro(Host("C:\\WEB"), root() + "/altro");
    if (altro.cartella().isEmpty()) GTEST_SKIP() << altro.perche().toStdString();
    const auto temporanei = [](const QString& cartella) {
        QStringList out;
        for (const QString& n : QDir(cartella).entryList(QDir::Files | QDir::Hidden))
            if (platform::IsWholeFileTemporary(n)) out << n;
        return out;
    };
    QStringList cartelle, uploads;
    for (const char* nome : {"Elaborati", "Errati", "Duplicati"}) {
        SCOPED_TRACE(nome);
        const QString cartella = Host(QStringLiteral("C:\\WEB\\") + nome);
        QDir().mkpath(cartella);
        const QString upload = altro.cartella() + "/Ordine_TABLET1_20260210_1030_" + nome + ".xml";
        ASSERT_TRUE(Scrivi(upload, "<CordalisMobile/>"));
        ASSERT_TRUE(Scrivi(cartella + "/Appunti.giugno.scrittura", "dell'utente"));
        testsupport::UccisoDa([&] {
            // Killed at the rename of the whole copy, not at the move's first try.
            platform::SetWholeFileHookForTest([&](const QString&) {
                if (!temporanei(cartella).isEmpty()) ::raise(SIGKILL);
            });
            platform::MoveWholeFile(upload, cartella + "/" + QFileInfo(upload).fileName(),
                                    platform::MoveMode::NoReplace);
        });
        ASSERT_EQ(temporanei(cartella).size(), 1);
        cartelle << cartella;
        uploads << upload;
    }
    EXPECT_TRUE(ServerAvviatoEFinito(root()));
    for (const QString& cartella : cartelle) {
        SCOPED_TRACE(cartella.toStdString());
        EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden).join(", "), "Appunti.giugno.scrittura");
    }
    for (const QString& upload : uploads) EXPECT_TRUE(QFileInfo::exists(upload)) << upload.toStdString();
}

}  // namespace
