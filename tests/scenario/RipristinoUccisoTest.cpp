// The newcomer's data saved, changed, then a restore of the backup killed (SIGKILL, a process of
// its own) between two databases, and the program started again: every database is the
// archive's, or every database is as before, never a mix, and nothing is left beside them.

#include "exchange/server_fixture.h"

#include "backup/DYNAZIPFORM1.h"
#include "backup/GiornaleRipristino.h"
#include "backup/Modulo_ArcManif.h"
#include "backup/Modulo_GestDB.h"
#include "base/ModuloFinestre.h"
#include "platform/Clock.h"
#include "platform/WholeFile.h"
#include "setup/Modulo_Conf.h"
#include "support/DbDump.h"
#include "support/Figlio.h"
#include "support/PrimoGiorno.h"
#include "support/Sosta.h"

#include <QDir>

#include <csignal>
#include <functional>
#include <map>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kCartella = QStringLiteral("c:\\salvataggi\\");

QByteArray Contenuto(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RipristinoUcciso : public PrimoGiornoTest {
protected:
    void SetUp() override {
        PrimoGiornoTest::SetUp();
        MastroDegliEsempi();
        ImportaEsempi();
        orologio_ = std::make_unique<platform::ClockScope>(&clock);
        // The zip window of a backup or restore runs at once; no other window is expected.
        ModuloFinestre::ImpostaEsecutore([this](QDialog& d) {
            auto* z = dynamic_cast<DYNAZIPFORM1*>(&d);
            if (!z) {
                ADD_FAILURE() << "unexpected window " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            clock.advance(DYNAZIPFORM1::kAttesaMs);
            z->Timer1_Timer();
            return z->result();
        });
    }
    void TearDown() override {
        Modulo_Conf::ImpostaGuastoPerTest({});
        ModuloFinestre::ImpostaEsecutore({});
        orologio_.reset();
        PrimoGiornoTest::TearDown();
    }

    static QString Conf() { return platform::Paths::toHost(testsupport::Dati("configurazione.mdb")); }
    static QString Term() { return platform::Paths::toHost(testsupport::Dati("terminal.mdb")); }
    static QString Az() { return platform::Paths::toHost(testsupport::Dati("Azienda01\\kalmir.mdb")); }

    // What each database holds of the day's data: the customers, the fairs, the sales areas.
    static std::map<QString, QStringList> Stato() {
        auto righe = [](const QString& file, const QString& sql) {
            dao::Database db = dao::Database::open(file, dao::OpenOptions{true, false});
            return testsupport::queryRows(db, sql);
        };
        return {{"azienda", righe(Az(), "SELECT cliente, rtrim(ragione_sociale1) FROM Clienti ORDER BY cliente")},
                {"configurazione",
                 righe(Conf(), "SELECT Manifestazione, DescrizioneManifestazione FROM Manifestazioni ORDER BY 1")},
                {"terminale", righe(Term(), "SELECT Azienda, Codice, Descrizione FROM AreeDiVendita ORDER BY 1, 2")}};
    }
    // The day goes on after the backup: a customer, the fair and a sales area renamed.
    static void Cambia() {
        dao::Database::open(Az()).execute(
            "UPDATE Clienti SET ragione_sociale1 = 'NOME CAMBIATO' WHERE cliente = (SELECT min(cliente) FROM Clienti)");
        testsupport::Configurazione().execute("UPDATE Manifestazioni SET DescrizioneManifestazione = 'Fiera cambiata'");
        dao::Database::open(Term()).execute("UPDATE AreeDiVendita SET Descrizione = 'Cambiata'");
    }
    // Files beside the live databases that no database owns, and the journal.
    static QStringList Avanzi() {
        QStringList avanzi;
        for (const QString& db : {Conf(), Term(), Az()}) {
            const QFileInfo fi(db);
            for (const QString& n : QDir(fi.absolutePath()).entryList({fi.fileName() + ".*", "~orvel." + fi.fileName() + ".*"}, QDir::Files))
                avanzi << n;
        }
        if (QFileInfo::exists(Modulo_GestDB::PercorsoGiornale())) avanzi << "giornale";
        return avanzi;
    }

    // The temporaries of the whole-file writes in a folder, and the copies being made there.
    static QStringList Temporanei(const QString& cartella) {
        QStringList out;
        for (const QString& n : QDir(cartella).entryList(QDir::Files | QDir::Hidden))
            if (platform::IsWholeFileTemporary(n) || n.endsWith(".tmp-copy")) out << n;
        return out;
    }

    // `corsa` in a process of its own, which must end by SIGKILL.
    void Uccisa(const std::function<void()>& corsa) {
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        gDbCondiviso.close();
        testsupport::UccisoDa(corsa);
    }

    // The restore run in a process of its own, killed by SIGKILL where `quando` first answers true.
    void RipristinoUccisoDa(const std::function<bool(const QString& op, const QString& percorso)>& quando) {
        ui->clear();
        ui->answer(platform::vbYes);  // the one archive
        ui->answer(platform::vbYes);  // the warning
        Modulo_Conf::ImpostaGuastoPerTest([quando](const QString& op, const QString& percorso) -> bool {
            if (quando(op, percorso)) ::raise(SIGKILL);
            return false;
        });
        Uccisa([] { Modulo_GestDB::Ripristino(kCartella, nullptr); });
        Modulo_Conf::ImpostaGuastoPerTest({});
    }

    // The backup of the day, the program's databases let go.
    void SalvataggioDelGiorno() {
        ASSERT_TRUE(Modulo_GestDB::Salvataggio(kCartella, nullptr));
        ASSERT_EQ(boxTexts().last(), "Salvataggio Terminato");
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        gDbCondiviso.close();
    }
    // The n-th operation of the kind on a path of that ending.
    static std::function<bool(const QString&, const QString&)> nesimo(const QString& operazione,
                                                                      const QString& coda, int n) {
        auto volte = std::make_shared<int>(0);
        return [=](const QString& op, const QString& percorso) {
            return op == operazione && percorso.endsWith(coda) && ++*volte == n;
        };
    }
    // A company large enough that its copy is still being written when a kill comes, and the
    // backup of the day.
    void SalvataggioGrande(int byte) {
        {
            dao::Database db = dao::Database::open(Az());
            db.execute("SELECT zeroblob(?) AS b INTO Zavorra", {byte});
        }
        ASSERT_TRUE(Modulo_GestDB::Salvataggio(kCartella, nullptr));
        ASSERT_EQ(boxTexts().last(), "Salvataggio Terminato");
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        gDbCondiviso.close();
    }
    // The process dies as soon as the database copy to `percorso` has begun.
    static void UccisaQuandoLaCopiaInizia(const QString& percorso) {
        std::thread([inCorso = QFile::encodeName(dao::Database::copyInProgress(percorso))] {
            while (::access(inCorso.constData(), F_OK) != 0) {
            }
            ::raise(SIGKILL);
        }).detach();
    }

    platform::ManualClock clock{QDateTime(QDate(2026, 2, 10), QTime(18, 30))};

private:
    std::unique_ptr<platform::ClockScope> orologio_;
};

TEST_F(RipristinoUcciso, AlRiavvioOgniDatabaseDellArchivioOOgnunoComePrima) {
    ASSERT_NO_FATAL_FAILURE(SalvataggioDelGiorno());
    const auto archivio = Stato();

    struct Caso {
        const char* nome;
        std::function<bool(const QString&, const QString&)> quando;
        bool completato;  // after the restart: the archive's databases, else those of before
    };
    // The archive's databases are put in place in the order 01, conf, term.
    const Caso casi[] = {
        {"tra la prima e la seconda sostituzione", nesimo("SPOSTA", ".mdb", 2), true},
        {"tra la seconda e la terza sostituzione", nesimo("SPOSTA", ".mdb", 3), true},
        {"mentre si scrive il secondo database nuovo", nesimo("COPIA", ".tmp", 2), false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Cambia();
        const auto prima = Stato();
        ASSERT_NE(prima, archivio);

        ASSERT_NO_FATAL_FAILURE(RipristinoUccisoDa(c.quando));
        ASSERT_TRUE(QFileInfo::exists(Modulo_GestDB::PercorsoGiornale())) << "the kill left the journal";
        if (c.completato) {
            const auto misto = Stato();
            EXPECT_EQ(misto.at("azienda"), archivio.at("azienda")) << "the company is the archive's already";
            EXPECT_EQ(misto.at("terminale"), prima.at("terminale")) << "the terminal database is not yet";
        }

        // The program started again finishes or undoes the journal before it opens a database.
        ASSERT_TRUE(ServerUccisoQuando(root(), [] { return !QFileInfo::exists(Modulo_GestDB::PercorsoGiornale()); }));
        EXPECT_EQ(Stato(), c.completato ? archivio : prima);
        EXPECT_EQ(Avanzi(), QStringList{});
    }
}

// A restore paused in another program while it writes its second new database, or between its
// first and second replacement, and the server started meanwhile: the start leaves the running
// restore's journal alone, and the restore then ends with every database the archive's.
TEST_F(RipristinoUcciso, UnAvvioLasciaStareIlRipristinoInCorso) {
    ASSERT_NO_FATAL_FAILURE(SalvataggioDelGiorno());
    const auto archivio = Stato();
    const struct {
        const char* nome;
        std::function<bool(const QString&, const QString&)> quando;
    } casi[] = {{"mentre scrive il secondo database nuovo", nesimo("COPIA", ".tmp", 2)},
                {"tra la prima e la seconda sostituzione", nesimo("SPOSTA", ".mdb", 2)}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Cambia();
        ASSERT_NE(Stato(), archivio);
        ui->clear();
        ui->answer(platform::vbYes);  // the one archive
        ui->answer(platform::vbYes);  // the warning
        testsupport::Sosta sosta;
        Modulo_Conf::ImpostaGuastoPerTest(
            [&sosta, quando = c.quando](const QString& op, const QString& percorso) {
                if (quando(op, percorso)) sosta.Qui();
                return false;
            });
        bool terminato = false;
        testsupport::Figlio ripristino(
            [&] {
                terminato = Modulo_GestDB::Ripristino(kCartella, nullptr) && !boxTexts().isEmpty() &&
                            boxTexts().last() == "Ripristino Terminato";
            },
            [&] { ::_exit(terminato ? 0 : 1); });
        Modulo_Conf::ImpostaGuastoPerTest({});
        ASSERT_TRUE(sosta.Raggiunta()) << "the restore never reached the point";

        EXPECT_TRUE(ServerAvviatoEFinito(root()));
        EXPECT_TRUE(QFileInfo::exists(Modulo_GestDB::PercorsoGiornale())) << "the running restore's journal";

        sosta.Riprendi();
        ASSERT_TRUE(ripristino.Pronto());
        const int stato = ripristino.Continua();
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0)
            << "the restore did not end in \"Ripristino Terminato\"";
        EXPECT_EQ(Stato(), archivio);
        EXPECT_EQ(Avanzi(), QStringList{});
    }
}

// Killed in the middle of a database copy: the copy's own file stands beside the live database,
// and the program started again removes it with the rest.
TEST_F(RipristinoUcciso, UnaCopiaTroncataDaUnaUccisioneNonRestaAlRiavvio) {
    ASSERT_NO_FATAL_FAILURE(SalvataggioGrande(32 * 1024 * 1024));
    Cambia();
    const auto prima = Stato();

    // The company's new database comes first; the kill as soon as its copy has begun.
    ASSERT_NO_FATAL_FAILURE(RipristinoUccisoDa([](const QString& op, const QString& percorso) {
        if (op == "COPIA" && percorso.endsWith("kalmir.mdb.tmp")) UccisaQuandoLaCopiaInizia(percorso);
        return false;
    }));
    ASSERT_TRUE(Avanzi().contains("kalmir.mdb.tmp.tmp-copy")) << Avanzi().join(", ").toStdString();
    ASSERT_TRUE(Avanzi().contains("giornale"));

    ASSERT_TRUE(ServerUccisoQuando(root(), [] { return !QFileInfo::exists(Modulo_GestDB::PercorsoGiornale()); }));
    EXPECT_EQ(Stato(), prima);
    EXPECT_EQ(Avanzi(), QStringList{});
}

// What a kill leaves of each kind, and the program started again: the settings' temporary of a
// restore killed while it writes them, a file half extracted or half copied in the work folder
// c:\salva, the temporary of an archive never renamed (no archive under its name, none offered).
// The start removes each, and the settings, databases and archives are as before.
TEST_F(RipristinoUcciso, CioCheLasciaUnaUccisioneVaViaAlRiavvio) {
    ASSERT_NO_FATAL_FAILURE(SalvataggioGrande(8 * 1024 * 1024));
    const QString ini = platform::Paths::toHost(testsupport::Dati("Orvel.ini"));
    const QString dati = QFileInfo(ini).absolutePath();
    const QString salva = platform::Paths::toHost("c:\\salva");
    const QString salvataggi = platform::Paths::toHost(kCartella);
    const QStringList archivi = Modulo_GestDB::ArchiviSalvataggio(kCartella);
    ASSERT_EQ(archivi.size(), 1);

    const auto allaScrittura = [](std::function<bool(const QString&)> quando) {
        platform::SetWholeFileHookForTest([quando](const QString& target) {
            if (quando(target)) ::raise(SIGKILL);
        });
    };
    struct Caso {
        const char* nome;
        std::function<void()> uccidi;
        QString cartella;  // where the leftover stands
    };
    const Caso casi[] = {
        {"ripristino ucciso mentre scrive le impostazioni",
         [&] {
             ui->clear();
             ui->answer(platform::vbYes);
             ui->answer(platform::vbYes);
             Uccisa([&] {
                 allaScrittura([](const QString& target) { return target.endsWith("/Orvel.ini"); });
                 Modulo_GestDB::Ripristino(kCartella, nullptr);
             });
         },
         dati},
        {"ripristino ucciso mentre estrae",
         [&] {
             ui->clear();
             ui->answer(platform::vbYes);
             ui->answer(platform::vbYes);
             Uccisa([&] {
                 allaScrittura([&](const QString& target) { return target.startsWith(salva + "/"); });
                 Modulo_GestDB::Ripristino(kCartella, nullptr);
             });
         },
         salva},
        {"salvataggio ucciso mentre copia un database",
         [&] {
             Modulo_Conf::ImpostaGuastoPerTest([&](const QString& op, const QString& percorso) {
                 if (op == "COPIA" && percorso == QDir(salva).filePath("01.mdb")) UccisaQuandoLaCopiaInizia(percorso);
                 return false;
             });
             Uccisa([] { Modulo_GestDB::Salvataggio(kCartella, nullptr); });
             Modulo_Conf::ImpostaGuastoPerTest({});
         },
         salva},
        {"salvataggio ucciso prima che l'archivio prenda il suo nome",
         [&] {
             Uccisa([&] {
                 clock.advance(60 * 1000);  // a backup of another minute: an archive of its own
                 allaScrittura([](const QString& target) { return target.endsWith(".zip"); });
                 Modulo_GestDB::Salvataggio(kCartella, nullptr);
             });
         },
         salvataggi},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QByteArray impostazioni = Contenuto(ini);
        const auto prima = Stato();
        ASSERT_NO_FATAL_FAILURE(c.uccidi());
        ASSERT_FALSE(Temporanei(c.cartella).isEmpty()) << "the kill left nothing to remove";
        EXPECT_EQ(Contenuto(ini), impostazioni);
        EXPECT_EQ(Modulo_GestDB::ArchiviSalvataggio(kCartella), archivi) << "only whole archives are offered";

        ASSERT_TRUE(ServerUccisoQuando(root(), [&] { return Temporanei(c.cartella).isEmpty(); }))
            << Temporanei(c.cartella).join(", ").toStdString();
        EXPECT_EQ(Contenuto(ini), impostazioni);
        EXPECT_EQ(Stato(), prima);
        EXPECT_EQ(QDir(salvataggi).entryList(QDir::Files), archivi);
        EXPECT_EQ(Avanzi(), QStringList{});
    }
}

// The start meets a temporary whose writer, another program, is still writing it, and the work
// folder of a backup still running: it leaves both, and the writer then puts its file in place.
TEST_F(RipristinoUcciso, LAvvioLasciaCioCheUnAltroProgrammaStaScrivendo) {
    const QString ini = platform::Paths::toHost(testsupport::Dati("Orvel.ini"));
    const QString dati = QFileInfo(ini).absolutePath();
    const QString salva = platform::Paths::toHost("c:\\salva");
    const QByteArray nuove = Contenuto(ini) + "Scritte=da un altro programma\r\n";
    QDir().mkpath(salva);
    QFile(QDir(salva).filePath("01.mdb.tmp-copy")).open(QIODevice::WriteOnly);  // the copy in progress

    // Another program: a backup under way and the settings being written.
    platform::WholeFile* scrittura = nullptr;
    testsupport::Figlio altro(
        [&] {
            const auto* lavoro = new platform::FolderLock(salva);
            scrittura = new platform::WholeFile(ini);
            if (!lavoro->held() || !scrittura->open() || !scrittura->write(nuove)) ::raise(SIGKILL);
        },
        [&] { ::_exit(scrittura->commit() ? 0 : 1); });
    ASSERT_TRUE(altro.Pronto());
    ASSERT_EQ(Temporanei(dati).size(), 1);

    // The server starts, does its start and ends by itself (no mobile settings): nothing is taken.
    EXPECT_TRUE(ServerAvviatoEFinito(root()));
    EXPECT_EQ(Temporanei(dati).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(salva).filePath("01.mdb.tmp-copy")));

    const int stato = altro.Continua();
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
    EXPECT_EQ(Contenuto(ini), nuove);
    EXPECT_TRUE(Temporanei(dati).isEmpty());

    // Once nobody holds the work folder, the copy that was in progress is a leftover.
    ASSERT_TRUE(ServerUccisoQuando(
        root(), [&] { return !QFileInfo::exists(QDir(salva).filePath("01.mdb.tmp-copy")); }));
}

// Another program holds a work folder, as a running backup, restore, fair archive or fair restore
// does: a second one here refuses with a box saying another station is at it, and changes
// nothing (the other's copies, the settings, the archives and the databases as they were).
TEST_F(RipristinoUcciso, UnaSecondaCorsaSullaStessaCartellaDiLavoroNonCambiaNulla) {
    ASSERT_NO_FATAL_FAILURE(SalvataggioDelGiorno());
    const QString salva = platform::Paths::toHost("c:\\salva");
    const QString arc = platform::Paths::toHost("c:\\arc");
    const QString ini = platform::Paths::toHost(testsupport::Dati("Orvel.ini"));
    const QString salvataggi = platform::Paths::toHost(kCartella);
    const QString salvataggio = "Un salvataggio o un ripristino e' in corso su un'altra postazione.\r";
    const QString fiere =
        "Un'archiviazione o un ripristino di manifestazione e' in corso su un'altra postazione.\r";
    const struct {
        const char* nome;
        QString cartella;
        int risposte;  // the questions answered Yes before the work would begin
        std::function<bool()> corsa;
        QString box;
    } casi[] = {
        {"salvataggio", salva, 0, [] { return Modulo_GestDB::Salvataggio(kCartella, nullptr); }, salvataggio},
        {"ripristino", salva, 2, [] { return Modulo_GestDB::Ripristino(kCartella, nullptr); }, salvataggio},
        {"archiviazione", arc, 1, [] { return Modulo_ArcManif::Archivia(1, kCartella, nullptr); }, fiere},
        {"ripristino di manifestazione", arc, 1,
         [] { return Modulo_ArcManif::Ripristina(kCartella, nullptr); }, fiere},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        QDir().mkpath(c.cartella);
        const QString copia = QDir(c.cartella).filePath("01.mdb");
        {
            QFile f(copia);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("la copia dell'altra postazione");
        }
        testsupport::Figlio altro([&] {
            if (!(new platform::FolderLock(c.cartella))->held()) ::raise(SIGKILL);
        });
        ASSERT_TRUE(altro.Pronto());
        const auto prima = Stato();
        const QByteArray impostazioni = Contenuto(ini);
        const QStringList archivi = QDir(salvataggi).entryList(QDir::Files);
        ui->clear();
        for (int i = 0; i < c.risposte; ++i) ui->answer(platform::vbYes);

        EXPECT_FALSE(c.corsa());
        ASSERT_FALSE(boxTexts().isEmpty());
        EXPECT_TRUE(boxTexts().last().startsWith(c.box)) << boxTexts().join(" | ").toStdString();
        EXPECT_EQ(Contenuto(copia), "la copia dell'altra postazione");
        EXPECT_EQ(Contenuto(ini), impostazioni);
        EXPECT_EQ(QDir(salvataggi).entryList(QDir::Files), archivi);
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        gDbCondiviso.close();
        EXPECT_EQ(Stato(), prima);
        altro.Continua();
    }
}

// The start removes only what the programs left: a technician's copy of the settings, a user's
// files in the folder of the backups and beside it (a label without its closing backslash) stay;
// the temporaries of the whole-file writer nobody holds, the engine's files of a killed copy in
// the work folder, beside the restore's safety copies and beside a warehouse reload, a set-aside
// being written, the temporaries of a backup's and of a fair's archive go.
TEST_F(RipristinoUcciso, LAvvioTogliSoloCioCheIProgrammiHannoLasciato) {
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    gDbCondiviso.close();
    const auto host = [](const QString& windows) { return platform::Paths::toHost(windows); };
    const QString dati = QFileInfo(host(testsupport::Dati("Orvel.ini"))).absolutePath();
    {
        QDir().mkpath(host("C:\\kalmir\\system.net"));
        QFile f(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20, ' ') + QByteArray("C:\\DWH").leftJustified(31, ' '));
    }
    for (const QString& cartella :
         {host("D:\\Salvataggi"), host("C:\\DWH"), host("c:\\salva"), dati + "/SCARICHI"})
        QDir().mkpath(cartella);
    const QStringList propri = {dati + "/Orvel.ini.backup",
                                dati + "/Orvel.ini.bak",
                                QDir(platform::Paths::root()).filePath("registry.ini.qW3eR4"),
                                host("D:\\Salvataggi\\elenco.zip.giugno"),
                                host("D:\\vacanze.zip.luglio"),
                                host("D:\\vacanze.zip.Ab12Cd.scrittura"),
                                host("D:\\Salvataggi\\03030905.zip.bak"),
                                dati + "/Orvel.ini.a1B2c3.scrittura",
                                host("D:\\Salvataggi\\03030905.zip.Xy12Ab.scrittura")};
    const QStringList avanzi = {dati + "/~orvel.Orvel.ini.a1B2c3.scrittura",
                                host("D:\\Salvataggi\\~orvel.03030905.zip.Xy12Ab.scrittura"),
                                host("D:\\Salvataggi\\~orvel.manif2.zip.Qw12Er.scrittura"),
                                host("D:\\~orvel.Archivio03030905.zip.Zx98Cv.scrittura"),
                                host("C:\\DWH\\kalmir.mdb.nuovo.tmp-copy-journal"),
                                host("C:\\DWH\\kalmir.mdb.nuovo.tmp-copy-wal"),
                                host("C:\\DWH\\kalmir.mdb.nuovo.tmp-copy-shm"),
                                dati + "/rirpistino01.mdb.tmp-copy",
                                dati + "/rirpistino01.mdb.tmp-copy-journal",
                                host("c:\\salva\\01.mdb-journal"),
                                host("c:\\salva\\conf.mdb.tmp-copy-journal"),
                                dati + "/SCARICHI/" + QString(64, 'a') + ".1.5f3e9a.nuovo"};
    for (const QString& f : propri + avanzi) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << f.toStdString();
        file.write("contenuto");
        file.flush();
        // Long before the start, as a kill leaves it.
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    const auto presenti = [](const QStringList& file) {
        QStringList out;
        for (const QString& f : file)
            if (QFileInfo::exists(f)) out << f;
        return out;
    };
    // Two starts: the backups' folder named with its closing backslash, then a label that is the
    // start of the archives' names beside it.
    for (const QString& etichetta : {QStringLiteral("D:\\Salvataggi\\"), QStringLiteral("D:\\Archivio")}) {
        SCOPED_TRACE(etichetta.toStdString());
        testsupport::ScriviImpostazione("SalvaRipristinaPath", etichetta);
        EXPECT_TRUE(ServerAvviatoEFinito(root()));
        EXPECT_EQ(presenti(propri).join(", ").toStdString(), propri.join(", ").toStdString());
    }
    EXPECT_EQ(presenti(avanzi).join(", ").toStdString(), "");
}

}  // namespace
