// The desktop download from the user's side: the order window's "Scarico Ordine" takes the Palm
// terminal's order of one customer over two companies, builds one order per company on the real
// order builder, waits for the user to save each, and stores them in each company's database.

#include "scarico_desktop_fixture.h"

#include "exchange/scarico/Scarico.h"
#include "support/Copione.h"
#include "support/Foto.h"
#include "support/Guasto.h"
#include "support/ProgrammaFiglio.h"
#include "platform/WholeFile.h"
#include "platform/FileLock.h"

#include <QLabel>

#include <csignal>
#include <memory>

#include <signal.h>

namespace {

TEST_F(ScaricoDesktop, OrdinePalmDiDueAziendeRegistratoInEntrambe) {
    // Customer "C100001" written with its length as last digit; cost code and colour type "1A".
    const QString file = palm(kPalm);
    frmOrdine& f = apri();
    QStringList clienti;
    allaAttesa(f, {{"01",
                    [&] {
                        clienti << f.lblCliente->text().trimmed();
                        EXPECT_EQ(griglia(f).size(), 2);
                        Foto(f, "frmOrdine_scarico");
                        f.lblFunzODL_Click(3);
                    }},
                   {"02", [&] {
                        clienti << f.lblCliente->text().trimmed();
                        EXPECT_EQ(griglia(f).size(), 1);
                        f.lblFunzODL_Click(3);
                    }}});
    Copione copione;  // one Palm file: no chooser
    f.lblFunz_Click(0);

    EXPECT_EQ(clienti, (QStringList{"ROSSI SPA", "ROSSI FILATI"}));
    EXPECT_TRUE(copione.aperte.isEmpty()) << copione.aperte.join(',').toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
    // The terminal's file and the record file are gone, and nothing is kept for a later download.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(scarico::PercorsoR5()));
    EXPECT_TRUE(scarico::Sospesi().empty());
    // The customers of the two orders stay linked as one group.
    auto config = testsupport::Configurazione();
    EXPECT_EQ(testsupport::queryRows(config,
                                     "SELECT Azienda, trim(Cliente) FROM CollegamentoAnagrafici WHERE "
                                     "Raggruppamento = (SELECT Raggruppamento FROM CollegamentoAnagrafici WHERE "
                                     "Azienda = '02') ORDER BY Azienda"),
              (QStringList{"01|C100001", "02|C200002"}));
}

// The same choices received again in the fair (the same bytes): the user is told which orders they
// stored and when, and without a choice nothing is stored twice.
TEST_F(ScaricoDesktop, LeStesseScelteRiceviteDueVolteRegistrateUnaVolta) {
    frmOrdine& f = apri();
    palm(kPalm);
    allaAttesa(f, salva(f, {"01", "02"}));
    f.lblFunz_Click(0);
    ASSERT_EQ(righeDi(aziendaPath), ordine01);

    ui->clear();
    palm(kPalm);
    allaAttesa(f, {});
    f.lblFunz_Click(0);
    EXPECT_EQ(boxTexts(), QStringList{domandaDiNuovo("A 1, B 1")});
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
    EXPECT_TRUE(scarico::Sospesi().empty());
}

// An order whose save failed and that the user then left comes back at the next download; the
// order stored beside it is not stored again, and the one the user leaves without saving is gone.
TEST_F(ScaricoDesktop, OrdineNonRegistratoELasciatoTornaAlloScaricoSeguente) {
    testsupport::Guasto(seconda, "CREATE TRIGGER rifiuta BEFORE INSERT ON TestateOrdiniFiera "
                                 "BEGIN SELECT RAISE(ABORT, 'archivio guasto'); END");
    frmOrdine& f = apri();
    palm(kPalm);
    allaAttesa(f, {{"01", [&f] { f.lblFunzODL_Click(3); }},
                   {"02", [&f, this] {
                        f.lblFunzODL_Click(3);
                        ui->answer(platform::vbYes);
                        f.lblFunzODL_Click(5);
                    }}});
    f.lblFunz_Click(0);
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_TRUE(righeDi(seconda).isEmpty());
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_EQ(boxTexts().last(), "Ordini ricevuti non registrati.\n"
                                 "Le scelte ricevute restano e saranno riprese al prossimo Scarico Ordine.");
    EXPECT_EQ(scarico::Sospesi().size(), 1u);

    testsupport::Guasto(seconda, "DROP TRIGGER rifiuta");
    ui->clear();
    QStringList clienti;
    allaAttesa(f, {{"02", [&] {
                        clienti << f.lblCliente->text().trimmed();
                        f.lblFunzODL_Click(3);
                    }}});
    f.lblFunz_Click(0);
    ASSERT_EQ(boxTexts().size(), 2) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(boxTexts()[0].contains("gli ordini vengono ripresi ora")) << boxTexts()[0].toStdString();
    EXPECT_EQ(boxTexts()[1], "1 ordini ricevuti erano gia' registrati: non sono registrati di nuovo.");
    // The customer of the order stored before still leads to the one linked to it.
    EXPECT_EQ(clienti, QStringList{"ROSSI FILATI"});
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
    EXPECT_TRUE(scarico::Sospesi().empty());

    // Left without a save: the user's choice, it does not come back.
    ui->clear();
    palm("01,001,01,C1000017,2,3C,BLU,,0,7,,OP\r\n");
    allaAttesa(f, {{"01", [&f, this] {
                        ui->answer(platform::vbYes);
                        f.lblFunzODL_Click(5);
                    }}});
    f.lblFunz_Click(0);
    EXPECT_TRUE(scarico::Sospesi().empty());
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
}

// ==================================================================== the file's lock

// The file set aside is read through the lock that holds it (a share that locks byte ranges
// refuses every other reader): what its path names meanwhile is not what is stored.
TEST_F(ScaricoDesktop, IlFileMessoDaParteSiLeggeDalSuoBlocco) {
    palm(kPalm);
    struct Via {
        ~Via() { scarico::ImpostaArrestoPerTest({}); }
    } via;
    scarico::ImpostaArrestoPerTest([](const QString& punto) {
        if (punto != "accantonato") return;
        const std::vector<scarico::Sospeso> sospesi = scarico::Sospesi();
        ASSERT_EQ(sospesi.size(), 1u);
        const QString altro = sospesi[0].percorso + ".altro";
        QFile f(altro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(54, ' '));
        f.close();
        ASSERT_EQ(::rename(QFile::encodeName(altro).constData(), QFile::encodeName(sospesi[0].percorso).constData()), 0);
    });
    frmOrdine& f = apri();
    allaAttesa(f, salva(f, {"01", "02"}));
    f.lblFunz_Click(0);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
}

// A data folder that gives no lock: the orders are stored all the same, and the user is told that
// the file could not be kept to this station.
TEST_F(ScaricoDesktop, UnBloccoCheLaCartellaNonDaSiDiceAllUtente) {
    struct SenzaBlocchi {
        SenzaBlocchi() { platform::FileLock::setRefusedForTest(true); }
        ~SenzaBlocchi() { platform::FileLock::setRefusedForTest(false); }
    } senzaBlocchi;
    palm(kPalm);
    frmOrdine& f = apri();
    allaAttesa(f, salva(f, {"01", "02"}));
    f.lblFunz_Click(0);
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(boxTexts()[0].startsWith("Le scelte ricevute il ")) << boxTexts()[0].toStdString();
    EXPECT_TRUE(boxTexts()[0].contains("la cartella dei dati non permette di bloccare i file"))
        << boxTexts()[0].toStdString();
    EXPECT_TRUE(scarico::Sospesi().empty());
}

// ==================================================================== killed downloads

// Where the download is killed: after the terminal's frame was acknowledged and written, after
// the file was set aside, or while the second order waits for the user (the first one saved).
class ScaricoUcciso : public ScaricoSeriale, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScaricoUcciso, LoScaricoSeguenteRegistraOgniOrdineUnaVolta) {
    const QString punto = QString::fromLatin1(GetParam());
    AvviaTerminale();
    gDbCondiviso.close();
    // The download in a process of its own, killed at the point: no destructor, no clean-up runs.
    EXPECT_EXIT(
        {
            scarico::ImpostaArrestoPerTest([punto](const QString& p) {
                if (p == punto) std::raise(SIGKILL);
            });
            frmOrdine& f = apri();
            allaAttesa(f, {{"01", [&f] { f.lblFunzODL_Click(3); }}, {"02", [] { std::raise(SIGKILL); }}});
            f.lblFunz_Click(0);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // The terminal was told its orders arrived: from here they are the system's to keep.
    EXPECT_EQ(Risposta(), QByteArray(1, '\x06'));
    const bool primoSalvato = punto == "attesa";
    EXPECT_EQ(righeDi(aziendaPath), primoSalvato ? ordine01 : QStringList());
    EXPECT_TRUE(righeDi(seconda).isEmpty());

    // The next download, whatever its source brings (here nothing), first stores what was left.
    gApplicazione.Rilascia();
    testsupport::ScriviImpostazione("TipoTerm", "0");
    ui->clear();
    frmOrdine& f = apri();
    allaAttesa(f, salva(f, primoSalvato ? QStringList{"02"} : QStringList{"01", "02"}));
    f.lblFunz_Click(0);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(boxTexts()[0].contains("gli ordini vengono ripresi ora")) << boxTexts()[0].toStdString();
    EXPECT_EQ(boxTexts().contains("1 ordini ricevuti erano gia' registrati: non sono registrati di nuovo."),
              primoSalvato)
        << boxTexts().join('\n').toStdString();
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
    EXPECT_TRUE(scarico::Sospesi().empty());
    EXPECT_FALSE(QFile::exists(scarico::PercorsoR5()));

    // And once only: a further download finds nothing left.
    ui->clear();
    allaAttesa(f, {});
    f.lblFunz_Click(0);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
}

INSTANTIATE_TEST_SUITE_P(Punti, ScaricoUcciso, ::testing::Values("ricevuto", "accantonato", "attesa"));

// A Denso terminal on COM1, its transfer program a script of the test.
class ScaricoDenso : public ScaricoDesktop {
protected:
    void SetUp() override {
        ScaricoDesktop::SetUp();
        gApplicazione.Rilascia();
        testsupport::ScriviImpostazione("TipoTerm", "2");
        testsupport::ScriviImpostazione("ComPort", "0");
        testsupport::ScriviImpostazione("TempoDenso", "20");
        gComPort = "0";
    }
    void programma(const QByteArray& corpo) {
        const QString programma = root() + "/densotrasf.sh";
        QFile f(programma);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + corpo);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        testsupport::ScriviImpostazione("ProgrammaDenso", programma);
    }
    // The terminal's orders as its fixed columns hold them: the Palm file's three choices.
    void Terminale() {
        auto riga = [](const char* azienda, const char* serial, const char* variante, const char* colore,
                       const char* qta) {
            return QByteArray(azienda) + "001" + "01" + QByteArray("C100001").leftJustified(9) + serial + variante +
                   QByteArray(colore).leftJustified(12) + QByteArray(7, ' ') + "0 " + QByteArray(qta).leftJustified(5) +
                   "000000000" + "OP\r\n";
        };
        QFile f(root() + "/terminale.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(riga("01", "000001", "A1", "ROSSO", "5") + riga("01", "000002", "C3", "BLU", "3") +
                riga("02", "000001", "A1", "ROSSO", "4"));
    }
    static bool Stesso(const QString& a, const QString& b) {
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    }
};

// The Denso terminal: its transfer program hands the terminal's file over once (the terminal
// clears what it sent). Wherever the download is killed after the hand-over (the program itself
// killing it, the received file being put in place, the record file written, received, the file
// set aside, set aside, the second order waiting), the next download stores every order once.
class ScaricoDensoUcciso : public ScaricoDenso, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ScaricoDenso::SetUp();
        programma("t=\"$ORVELPRO_ROOT/terminale.txt\"\n"
                  "[ -f \"$t\" ] || exit 0\n"
                  "cat \"$t\" > \"$2\" && rm \"$t\"\n"
                  "[ -f \"$ORVELPRO_ROOT/uccidi\" ] && kill -KILL $PPID\n"
                  "exit 0\n");
    }
};

TEST_P(ScaricoDensoUcciso, LoScaricoSeguenteRegistraOgniOrdineUnaVolta) {
    const QString punto = QString::fromLatin1(GetParam());
    Terminale();
    if (punto == "programma") {
        QFile uccidi(root() + "/uccidi");
        ASSERT_TRUE(uccidi.open(QIODevice::WriteOnly));
    }
    gDbCondiviso.close();
    EXPECT_EXIT(
        {
            scarico::ImpostaArrestoPerTest([punto](const QString& p) {
                if (p == punto) std::raise(SIGKILL);
            });
            platform::SetWholeFileHookForTest([punto](const QString& t) {
                if ((punto == "spostato" && Stesso(t, scarico::PercorsoDenso())) ||
                    (punto == "record" && Stesso(t, scarico::PercorsoR5())) ||
                    (punto == "messo da parte" && t.endsWith(".r5")))
                    std::raise(SIGKILL);
            });
            frmOrdine& f = apri();
            allaAttesa(f, {{"01", [&f] { f.lblFunzODL_Click(3); }}, {"02", [] { std::raise(SIGKILL); }}});
            f.lblFunz_Click(0);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Handed over: the terminal has nothing more to give.
    ASSERT_FALSE(QFile::exists(root() + "/terminale.txt"));
    QFile::remove(root() + "/uccidi");
    const bool primoSalvato = punto == "attesa";
    EXPECT_EQ(righeDi(aziendaPath), primoSalvato ? ordine01 : QStringList());

    gApplicazione.Rilascia();
    ui->clear();
    frmOrdine& f = apri();
    allaAttesa(f, salva(f, primoSalvato ? QStringList{"02"} : QStringList{"01", "02"}));
    f.lblFunz_Click(0);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(boxTexts()[0].contains("gli ordini vengono ripresi ora")) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
    EXPECT_TRUE(scarico::Sospesi().empty());
    EXPECT_FALSE(QFile::exists(scarico::PercorsoDenso()));
    EXPECT_FALSE(QFile::exists(scarico::PercorsoDenso() + ".part"));

    // And once only: a further download finds nothing left, and the terminal nothing to give.
    ui->clear();
    allaAttesa(f, {});
    f.lblFunz_Click(0);
    EXPECT_FALSE(boxTexts().join('\n').contains("ripresi")) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
}

INSTANTIATE_TEST_SUITE_P(Punti, ScaricoDensoUcciso,
                         ::testing::Values("programma", "spostato", "record", "ricevuto", "messo da parte",
                                           "accantonato", "attesa"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return QString::fromLatin1(i.param).replace(' ', '_').toStdString();
                         });

// The download of this station in a process of its own, killed by the test while its transfer
// program writes: it gets as far as the program and waits for it.
FIGLIO(ScaricoDensoFiglio, Scarica) {
    const QString radice = qEnvironmentVariable("ORVELPRO_ROOT");
    ASSERT_FALSE(radice.isEmpty());
    platform::Paths::setRoot(radice);
    testsupport::ResetAll();
    platform::ScriptedUi ui;
    exchange::RegistraFinestre();
    frmOrdine f;
    f.lblFunz_Click(0);
}

// The terminal hands each line over once, as the line goes to the program's file; with the file
// "attendi" the writer waits after each line. Each start of the program notes its pid. The writer
// is the program itself, or a process the program starts and waits for.
class ScaricoDensoRigaPerRiga : public ScaricoDenso {
protected:
    void SetUp() override {
        ScaricoDenso::SetUp();
        testsupport::ScriviImpostazione("TempoDenso", "10");
    }
    void TearDown() override {
        // A program a faulty download left waiting is let go, and any still running killed.
        QFile::remove(root() + "/attendi");
        for (const qint64 pid : avvii()) ::kill(pid_t(pid), SIGKILL);
        if (figlio.state() != QProcess::NotRunning) {
            figlio.kill();
            figlio.waitForFinished(10000);
        }
        ScaricoDenso::TearDown();
    }
    void programmaRigaPerRiga(bool sottoprocesso) {
        const QByteArray scrittore =
            "while [ -s \"$t\" ]; do\n"
            "  head -n 1 \"$t\" >> \"$2\"\n"
            "  tail -n +2 \"$t\" > \"$t.resto\" && mv \"$t.resto\" \"$t\"\n"
            "  while [ -f \"$ORVELPRO_ROOT/attendi\" ]; do sleep 0.05; done\n"
            "done\n"
            "rm -f \"$t\"\n";
        programma("t=\"$ORVELPRO_ROOT/terminale.txt\"\n"
                  "echo $$ >> \"$ORVELPRO_ROOT/avvii\"\n"
                  "[ -f \"$t\" ] || exit 0\n"
                  ": > \"$2\"\n" +
                  (sottoprocesso ? "(\n" + scrittore + ") &\nwait\n" : scrittore) + "exit 0\n");
    }
    // This station's download, a process of its own, once its program handed one line over.
    void avviaScarico() {
        Terminale();
        QFile(root() + "/attendi").open(QIODevice::WriteOnly);
        gDbCondiviso.close();
        QProcessEnvironment env;
        env.insert("ORVELPRO_ROOT", root());
        testsupport::AvviaFiglio(figlio, "ScaricoDensoFiglio.Scarica", env);
        ASSERT_TRUE(figlio.waitForStarted(10000));
        ASSERT_TRUE(attendi([&] { return righe(parziale()) == 1 && righe(terminale()) == 2; }, 30000))
            << righe(parziale()) << " " << righe(terminale());
        ASSERT_EQ(avvii().size(), 1);
    }
    // Killed, the download takes its program with it, though the program was still at work.
    void uccidiScarico() {
        figlio.kill();
        ASSERT_TRUE(figlio.waitForFinished(10000));
        EXPECT_TRUE(attendi([&] { return finito(avvii().value(0)); }, 10000))
            << "the transfer program outlived its download";
    }
    static QString parziale() { return scarico::PercorsoDenso() + ".part"; }
    QString terminale() const { return root() + "/terminale.txt"; }
    static int righe(const QString& percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : -1;
    }
    QList<qint64> avvii() const {
        QList<qint64> out;
        QFile f(root() + "/avvii");
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& r : f.readAll().split('\n'))
                if (!r.trimmed().isEmpty()) out << r.trimmed().toLongLong();
        return out;
    }
    // Ended: gone, or a zombie nobody reaped.
    static bool finito(qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray riga = stat.readAll();
        const qsizetype dopo = riga.lastIndexOf(')');
        return dopo < 0 || riga.mid(dopo + 2, 1) == "Z";
    }
    static bool portaLibera() {
        platform::FileLock porta;
        return porta.tryLock(scarico::PercorsoTrasferimentoDenso()) != platform::FileLock::Result::HeldElsewhere;
    }
    static bool attendi(const std::function<bool()>& fatto, int ms) {
        QElapsedTimer t;
        t.start();
        while (!fatto()) {
            if (t.elapsed() > ms) return false;
            QThread::msleep(10);
        }
        return true;
    }
    void salvaOgni(frmOrdine& f) { SalvaOgni(f, *ui); }
    // The lines stored in both companies, as "company|article|colour|quantity", sorted.
    QStringList scelte() const {
        QStringList out;
        for (const auto& [azienda, percorso] :
             {std::pair{QString("01"), aziendaPath}, std::pair{QString("02"), seconda}}) {
            auto db = dao::Database::open(percorso);
            for (const QString& r : testsupport::queryRows(db, "SELECT Articolo, Colore, Qta FROM RigheOrdiniFiera"))
                out << azienda + "|" + r;
        }
        out.sort();
        return out;
    }
    // The download after: the line handed over is taken from the file, the others from the
    // terminal, each once; and a further download finds nothing more.
    void ogniSceltaUnaVolta(frmOrdine& f) {
        ASSERT_TRUE(attendi(portaLibera, 10000));
        ui->clear();
        f.lblFunz_Click(0);
        const QStringList tutte{"01|ART1|ROSSO|5", "01|ART2|BLU|3", "02|FIL1|ROSSO|4"};
        EXPECT_EQ(scelte(), tutte);
        EXPECT_FALSE(QFile::exists(terminale()));
        EXPECT_FALSE(QFile::exists(parziale()));
        EXPECT_FALSE(QFile::exists(scarico::PercorsoDenso()));
        EXPECT_TRUE(scarico::Sospesi().empty());
        ui->clear();
        f.lblFunz_Click(0);
        EXPECT_EQ(scelte(), tutte);
    }

    const QString inCorso =
        "Ricezione dal terminale non riuscita:\n"
        "Un trasferimento con il terminale e' ancora in corso su questa postazione: riprovare quando e' finito.";
    QProcess figlio;
};

// The download killed while its transfer program writes line by line: the program dies with it,
// its file is taken up only once the program is gone, and no second program is started on the
// port while the first may still write; the terminal's every choice is stored once.
TEST_F(ScaricoDensoRigaPerRiga, LoScaricoUccisoNonLasciaIlProgrammaEOgniSceltaRegistrataUnaVolta) {
    programmaRigaPerRiga(false);
    avviaScarico();

    // Meanwhile this station's "Scarico Ordine" starts no second program and takes up nothing.
    frmOrdine& f = apri();
    salvaOgni(f);
    f.lblFunz_Click(0);
    EXPECT_EQ(boxTexts(), QStringList{inCorso});
    EXPECT_EQ(avvii().size(), 1);
    EXPECT_EQ(righe(parziale()), 1);
    EXPECT_TRUE(scelte().isEmpty()) << scelte().join(' ').toStdString();

    uccidiScarico();
    QFile::remove(root() + "/attendi");
    // "Scarico Ordine" at once: what the program left may still be held by what it started.
    ui->clear();
    f.lblFunz_Click(0);
    if (boxTexts().contains(inCorso)) EXPECT_TRUE(scelte().isEmpty()) << scelte().join(' ').toStdString();
    ogniSceltaUnaVolta(f);
}

// A program that leaves the writing to a process of its own: its file is not finished while that
// process lives, though the program died with the download.
TEST_F(ScaricoDensoRigaPerRiga, CioCheIlProgrammaAvviaTieneLaPortaFinCheScrive) {
    programmaRigaPerRiga(true);
    avviaScarico();
    uccidiScarico();

    frmOrdine& f = apri();
    salvaOgni(f);
    f.lblFunz_Click(0);
    EXPECT_EQ(boxTexts(), QStringList{inCorso});
    EXPECT_EQ(avvii().size(), 1);
    EXPECT_EQ(righe(parziale()), 1);
    EXPECT_TRUE(scelte().isEmpty()) << scelte().join(' ').toStdString();

    // The writer goes on, hands the rest over and ends.
    QFile::remove(root() + "/attendi");
    ogniSceltaUnaVolta(f);
}

// A company whose archive is damaged: the download says so in words, without the archive's path
// or the engine's text, which go to the log; the other company's order is stored.
TEST_F(ScaricoDesktop, ArchivioDellAziendaDanneggiatoDettoInParole) {
    palm(kPalm);
    {
        QFile guasto(seconda);
        QFile::remove(seconda + "-wal");
        QFile::remove(seconda + "-shm");
        ASSERT_TRUE(guasto.open(QIODevice::WriteOnly | QIODevice::Truncate));
        guasto.write(QByteArray(8192, 'x'));
    }
    frmOrdine& f = apri();
    allaAttesa(f, salva(f, {"01"}));
    f.lblFunz_Click(0);
    const QStringList box = boxTexts().filter("Archivio dell'azienda non disponibile");
    ASSERT_EQ(box.size(), 1) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(box[0], "Archivio dell'azienda non disponibile: l'archivio e' danneggiato");
    EXPECT_TRUE(logLines.join('\n').contains(QFileInfo(seconda).fileName())) << logLines.join('\n').toStdString();
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
}

}  // namespace
