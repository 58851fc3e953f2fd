// The files a download set aside, as the stations and the disks of a stand meet them: two stations
// on one data folder (each its own drive root), one order's two saves, bytes received again in the
// fair and in another, a folder set aside that cannot be written, and files that cannot be stored.

#include "scarico_desktop_fixture.h"

#include "orders/Ordine.h"
#include "orders/RegistroOrdini.h"
#include "orders/ScrittureCollegate.h"
#include "platform/Clock.h"
#include "platform/ProfileIni.h"
#include "schema/LayoutCampi.h"
#include "support/CartellaSolaLettura.h"
#include "support/Installazione.h"
#include "support/ProgrammaFiglio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>

#include <unistd.h>

namespace {

const char* const kPostazione = "ORVEL_POSTAZIONE";
const char* const kModo = "ORVEL_POSTAZIONE_MODO";

// What a station's program showed, one box after the other.
const QString kSeparatore = QStringLiteral("\n----\n");

QStringList Messaggi(const QString& radice) {
    QFile f(radice + "/messaggi");
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out = QString::fromUtf8(f.readAll()).split(kSeparatore);
    out.removeAll(QString());
    return out;
}

// The order window of another station, a process of its own: its drive root is ORVEL_POSTAZIONE,
// whose settings name the test's data folder. ORVEL_POSTAZIONE_MODO says what its user does:
// "attesa" saves company 01's order and then stays on company 02's (it says so with the file
// "fermo") until it is killed; "ricevuto" is killed once its terminal's choices are received;
// "salva" saves every order. Started by the tests below alone.
FIGLIO(ScaricoPostazioneFiglio, Scarica) {
    const QString radice = qEnvironmentVariable(kPostazione);
    ASSERT_FALSE(radice.isEmpty());
    const QString modo = qEnvironmentVariable(kModo);
    qputenv("ORVELPRO_ROOT", radice.toUtf8());
    platform::Paths::setRoot(radice);
    testsupport::ResetAll();
    platform::ScriptedUi ui;
    exchange::RegistraFinestre();
    scarico::ImpostaArrestoPerTest([modo](const QString& punto) {
        if (punto == modo) std::raise(SIGKILL);
    });
    {
        frmOrdine f;
        f.Form_Load();
        PassiUtente passi = Salva(f, {"01", "02"});
        if (modo == "attesa")
            passi.back().second = [radice] {
                QFile fermo(radice + "/fermo");
                if (fermo.open(QIODevice::WriteOnly)) fermo.close();
                for (;;) ::pause();
            };
        AllaAttesa(f, ui, std::move(passi));
        f.lblFunz_Click(0);
    }
    QStringList testi;
    for (const auto& r : ui.messageBoxes()) testi << r.text;
    QFile messaggi(radice + "/messaggi");
    ASSERT_TRUE(messaggi.open(QIODevice::WriteOnly));
    messaggi.write((testi.join(kSeparatore) + kSeparatore).toUtf8());
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
}

// The test's station and a second one on its data folder: the second has its own drive root
// (its C: drive, with its settings, its record file and its Palm folder) and the data folder as
// Z:\ORVELPRO.
class ScaricoPostazioni : public ScaricoDesktop {
protected:
    void SetUp() override {
        ScaricoDesktop::SetUp();
        ASSERT_TRUE(seconda_.isValid());
        gApplicazione.Rilascia();
        testsupport::ScriviImpostazione("TipoTerm", "0");
        const QString ini = stazione("c/KALMIR/ORVELPRO/Orvel.ini");
        QDir().mkpath(QFileInfo(ini).absolutePath());
        ASSERT_TRUE(QFile::copy(platform::Paths::toHost(testsupport::Dati("Orvel.ini")), ini));
        // The data folder is the test station's, reached as a network drive is: Z: of this station.
        QDir().mkpath(stazione("z"));
        ASSERT_TRUE(
            QFile::link(QFileInfo(platform::Paths::toHost(testsupport::Dati("Orvel.ini"))).absolutePath(),
                        stazione("z/ORVELPRO")));
        impostazione("AppPath", "Z:\\ORVELPRO");
        impostazione("TipoTerm", "3");
        QDir().mkpath(stazione("c/STAMPE"));
    }
    void TearDown() override {
        if (figlio_.state() != QProcess::NotRunning) {
            figlio_.kill();
            figlio_.waitForFinished(10000);
        }
        ScaricoDesktop::TearDown();
    }

    QString stazione(const QString& relativo = QString()) const {
        return QDir::cleanPath(seconda_.path()) + (relativo.isEmpty() ? QString() : "/" + relativo);
    }
    void impostazione(const QString& chiave, const QString& valore) const {
        platform::ProfileIni::write(stazione("c/KALMIR/ORVELPRO/Orvel.ini"), "GENERAL", chiave, valore);
    }
    // The Palm's order file on the second station.
    void palmSeconda(const QByteArray& righe) const {
        const QString cartella = stazione("c/sincro palmare/export");
        QDir().mkpath(cartella);
        QFile f(cartella + "/Ordine_OP.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe);
    }
    void avvia(const QString& modo) {
        QFile::remove(stazione("fermo"));
        QFile::remove(stazione("messaggi"));
        QProcessEnvironment env;
        env.insert(kPostazione, stazione());
        env.insert(kModo, modo);
        env.insert("ORVELPRO_ROOT", stazione());
        testsupport::AvviaFiglio(figlio_, "ScaricoPostazioneFiglio.Scarica", env);
        ASSERT_TRUE(figlio_.waitForStarted(10000));
    }
    bool attendiFermo() {
        QDeadlineTimer limite(60000);
        while (!QFileInfo::exists(stazione("fermo")) && !limite.hasExpired() &&
               figlio_.state() == QProcess::Running)
            QThread::msleep(10);
        return QFileInfo::exists(stazione("fermo"));
    }
    void attendiFine(QProcess::ExitStatus atteso) {
        ASSERT_TRUE(figlio_.waitForFinished(60000));
        EXPECT_EQ(figlio_.exitStatus(), atteso);
        if (atteso == QProcess::NormalExit) {
            EXPECT_EQ(figlio_.exitCode(), 0);
        }
    }
    // This station's "Scarico Ordine", its user saving the orders of the companies named.
    void scarica(const QStringList& aziende) {
        ui->clear();
        frmOrdine& f = apri();
        allaAttesa(f, salva(f, aziende));
        f.lblFunz_Click(0);
    }

    QProcess figlio_;

private:
    QTemporaryDir seconda_;
};

// While the second station has the received file's orders on its screen, this station's download
// leaves them and says so; when the second one dies there, the system lets its lock go, and this
// station stores the order it left, once.
TEST_F(ScaricoPostazioni, UnFileInLavorazioneSuUnaPostazioneNonLoPrendeLAltra) {
    palmSeconda(kPalm);
    avvia("attesa");
    ASSERT_TRUE(attendiFermo());
    ASSERT_EQ(righeDi(aziendaPath), ordine01);
    ASSERT_EQ(scarico::Sospesi().size(), 1u);

    scarica({"02"});
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(
        boxTexts()[0].endsWith("in lavorazione su un'altra postazione: le registra quella postazione."))
        << boxTexts()[0].toStdString();
    EXPECT_TRUE(righeDi(seconda).isEmpty());
    EXPECT_EQ(scarico::Sospesi().size(), 1u);

    ::kill(pid_t(figlio_.processId()), SIGKILL);
    attendiFine(QProcess::CrashExit);
    scarica({"02"});
    ASSERT_EQ(boxTexts().size(), 2) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(boxTexts()[0].contains("gli ordini vengono ripresi ora")) << boxTexts()[0].toStdString();
    EXPECT_EQ(boxTexts()[1], "1 ordini ricevuti erano gia' registrati: non sono registrati di nuovo.");
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
    EXPECT_TRUE(scarico::Sospesi().empty());
}

// A station killed between its reception and the setting aside: the note of the reception is its
// own, so this station's download does not touch it, and the killed station's next download
// stores what it received, though its terminal sends nothing more.
TEST_F(ScaricoPostazioni, LaRicezioneDiUnaPostazioneUccisaRestaSua) {
    palmSeconda(kPalm);
    avvia("ricevuto");
    attendiFine(QProcess::CrashExit);
    ASSERT_TRUE(QFileInfo::exists(stazione("c/WINDOWS/r5.dat")));

    scarica({});
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(righeDi(aziendaPath).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(stazione("c/WINDOWS/r5.dat")));

    impostazione("TipoTerm", "0");
    avvia("salva");
    attendiFine(QProcess::NormalExit);
    const QStringList messaggi = Messaggi(stazione());
    ASSERT_FALSE(messaggi.isEmpty());
    EXPECT_TRUE(messaggi[0].contains("gli ordini vengono ripresi ora")) << messaggi.join('\n').toStdString();
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
    EXPECT_TRUE(scarico::Sospesi().empty());
    EXPECT_FALSE(QFileInfo::exists(stazione("c/WINDOWS/r5.dat")));
}

// The note of a reception as an earlier version kept it, in the shared folder: it speaks for this
// station's record file, which is then stored, and for no other station's.
TEST_F(ScaricoPostazioni, LaNotaDellaRicezioneDiPrimaValeConIlFileDellaPostazione) {
    QFile nota(scarico::CartellaSospesi() + "/ricezione");
    ASSERT_TRUE(nota.open(QIODevice::WriteOnly));
    nota.write("54");
    nota.close();
    scarica({});
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(nota.exists());

    QFile r5(scarico::PercorsoR5());
    QDir().mkpath(QFileInfo(r5).absolutePath());
    ASSERT_TRUE(r5.open(QIODevice::WriteOnly));
    r5.write(SceltaR5("01", 1, "ROSSO", "5").Codifica() + SceltaR5("01", 2, "BLU", "3").Codifica() +
             SceltaR5("02", 1, "ROSSO", "4").Codifica());
    r5.close();
    scarica({"01", "02"});
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(boxTexts()[0].contains("gli ordini vengono ripresi ora")) << boxTexts()[0].toStdString();
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
    EXPECT_FALSE(nota.exists());
    EXPECT_FALSE(r5.exists());
}

// ==================================================================== one order, two saves

class ScaricoRegistro : public ScaricoDesktop {
protected:
    void SetUp() override {
        ScaricoDesktop::SetUp();
        // The program is running, its company databases brought up to date, as when it saves.
        ASSERT_TRUE(gApplicazione->Manifestazione());
    }
    // A save of the order of the file's first place, as the download makes it.
    EsitoOrdine salvaDa(const scarico::Sospeso& s, int numero) const {
        Ordine o = ordineDiUnaRiga(numero, "C100001", "ART1", "ROSSO", 5);
        orders::ScopeScritturaCollegata registra(
            [&](dao::Database& d, const Ordine& salvato) { scarico::ScriviRegistro(d, s, "R1", salvato); });
        return RegistroOrdini::SalvaOrdine(o);
    }
    std::optional<scarico::Registrazione> registrato(const scarico::Sospeso& s, int inFiera) const {
        auto db = dao::Database::open(aziendaPath);
        return scarico::Registrato(db, s, inFiera, "R1");
    }
    QStringList testate() const {
        auto db = azienda();
        return testsupport::queryRows(db, "SELECT Serie, Numero FROM TestateOrdiniFiera ORDER BY Numero");
    }
    const scarico::Sospeso file{QString(64, 'a'), 1, QString(), QDateTime()};
};

// Two stations saw the order as not stored yet and both save it: the check is inside the save's
// transaction, so the later save is refused, told as already stored, and the first one's record
// stays. The same order saved again under its own key (its print failed) keeps its one record.
TEST_F(ScaricoRegistro, DueSalvataggiDiUnOrdineRicevutoNeRegistranoUno) {
    EXPECT_FALSE(registrato(file, fiera));
    ASSERT_TRUE(salvaDa(file, 1));
    const EsitoOrdine secondo = salvaDa(file, 2);
    EXPECT_FALSE(secondo);
    EXPECT_EQ(secondo.motivo, "le scelte di questo ordine sono gia' registrate nell'ordine A 1.");
    EXPECT_EQ(testate(), QStringList{"A|1"});
    ASSERT_TRUE(registrato(file, fiera));
    EXPECT_EQ(registrato(file, fiera)->numero, 1);

    Ordine ancora = ordineDiUnaRiga(1, "C100001", "ART1", "ROSSO", 5);
    ancora.FUNZIONE_ODL = "VAR";
    {
        orders::ScopeScritturaCollegata registra([&](dao::Database& d, const Ordine& salvato) {
            scarico::ScriviRegistro(d, file, "R1", salvato);
        });
        ASSERT_TRUE(RegistroOrdini::SostituisciOrdine(ancora));
    }
    EXPECT_EQ(testate(), QStringList{"A|1"});
    auto db = azienda();
    EXPECT_EQ(testsupport::queryRows(db, "SELECT Numero FROM ScarichiRegistrati"), QStringList{"1"});
}

// The record of an earlier version (one storing of a file, in any fair) is brought to the fair's:
// its rows are the first storing of the fair they name, and the same bytes in another fair are a
// new download.
TEST_F(ScaricoRegistro, IlRegistroDiPrimaValePerLaSuaFiera) {
    {
        using namespace schema::campi;
        auto db = dao::Database::open(aziendaPath);
        dao::TableDef def("ScarichiRegistrati");
        for (const auto& c : {Text("Impronta", 64), Text("Posizione", 20), Long("Manifestazione"),
                              Text("Serie", 2), Long("Numero"), Text("Cliente", 9), Date("Registrato")})
            def.appendField(c);
        def.appendIndex(PrimaryKey("Impronta;Posizione"));
        db.appendTableDef(def);
        db.execute(
            "INSERT INTO ScarichiRegistrati (Impronta, Posizione, Manifestazione, Serie, Numero, Cliente, "
            "Registrato) VALUES (?, 'R1', ?, 'A', 7, 'C100001', ?)",
            {file.impronta, fiera, QDateTime(QDate(2026, 1, 10), QTime(9, 30))});
    }
    const int altraFiera = fiera + 1;
    const scarico::Sospeso seconda{file.impronta, 2, QString(), QDateTime()};
    EXPECT_EQ(registrato(file, fiera).value_or(scarico::Registrazione()).numero, 7);
    EXPECT_FALSE(registrato(file, altraFiera));
    EXPECT_FALSE(registrato(seconda, fiera));

    auto db = dao::Database::open(aziendaPath);
    scarico::AssicuraRegistro(db);
    EXPECT_EQ(testsupport::queryRows(db, "SELECT Volta, Numero FROM ScarichiRegistrati"), QStringList{"1|7"});
    db.close();
    EXPECT_EQ(registrato(file, fiera).value_or(scarico::Registrazione()).numero, 7);
    EXPECT_FALSE(registrato(file, altraFiera));
    // The second storing in the fair is an order of its own.
    ASSERT_TRUE(salvaDa(seconda, 1));
    EXPECT_EQ(registrato(seconda, fiera).value_or(scarico::Registrazione()).numero, 1);
}

// ==================================================================== the same bytes again

// Within the fair, the same bytes chosen by the user to be stored again: stored again, once.
TEST_F(ScaricoDesktop, LeStesseScelteNellaFieraRegistrateDiNuovoSeLUtenteLoSceglie) {
    frmOrdine& f = apri();
    palm(kPalm);
    allaAttesa(f, salva(f, {"01", "02"}));
    f.lblFunz_Click(0);
    ASSERT_EQ(righeDi(seconda), ordine02);

    ui->clear();
    palm(kPalm);
    ui->answer(platform::vbYes);
    allaAttesa(f, salva(f, {"01", "02"}));
    f.lblFunz_Click(0);
    EXPECT_EQ(boxTexts(), QStringList{domandaDiNuovo("A 1, B 1")});
    EXPECT_EQ(righeDi(seconda), (QStringList{ordine02[0], "B|2|C200002|001|1|FIL1|ROSSO|4|7,00"}));
    EXPECT_EQ(righeDi(aziendaPath).size(), 4);
    EXPECT_TRUE(scarico::Sospesi().empty());

    // A third time, both storings are named.
    ui->clear();
    palm(kPalm);
    allaAttesa(f, {});
    f.lblFunz_Click(0);
    EXPECT_EQ(boxTexts(), QStringList{domandaDiNuovo("A 1, B 1, A 2, B 2")});
    EXPECT_EQ(righeDi(aziendaPath).size(), 4);
}

// The same bytes in another fair are simply a new download.
TEST_F(ScaricoDesktop, LeStesseScelteInUnAltraFieraSonoUnoScaricoNuovo) {
    frmOrdine& f = apri();
    palm(kPalm);
    allaAttesa(f, salva(f, {"01", "02"}));
    f.lblFunz_Click(0);
    ASSERT_EQ(righeDi(seconda), ordine02);

    finestra.reset();
    const int nuova = testsupport::AggiungiFiera("FIERA FIRENZE", "20260701");
    testsupport::AggiungiVoce(nuova, "01", "  ", "A1");
    testsupport::AggiungiVoce(nuova, "02", "  ", "B1");
    auto config = testsupport::Configurazione();
    config.execute("UPDATE Manifestazioni SET OffertaUnica = 0 WHERE Manifestazione = ?", {nuova});
    for (const auto& [azienda, serie] : {std::pair{"01", "A"}, std::pair{"02", "B"}})
        config.execute(
            "INSERT INTO " + dao::Database::quoteName("MastriPerAzienda/Manifestazione") +
                " (Manifestazione, Azienda, Linea, Mastro, DescrizioneMastro, Serie, NumeroPartenza) "
                "VALUES (?, ?, '  ', 'C1', 'Clienti', ?, 0)",
            {nuova, azienda, serie});
    config.close();
    testsupport::ImpostaFieraAttiva(nuova);
    gApplicazione.Rilascia();

    ui->clear();
    frmOrdine& g = apri();
    palm(kPalm);
    allaAttesa(g, salva(g, {"01", "02"}));
    g.lblFunz_Click(0);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    auto db = dao::Database::open(seconda);
    EXPECT_EQ(testsupport::queryRows(db, "SELECT Manifestazione, Serie FROM TestateOrdiniFiera ORDER BY 1"),
              (QStringList{QString::number(fiera) + "|B", QString::number(nuova) + "|B"}));
    EXPECT_TRUE(scarico::Sospesi().empty());
}

// ==================================================================== a folder that cannot be written

// The folder of the files set aside read-only: the terminal's choices, acknowledged, stay on the
// station with the note of their reception, the user is told they are kept (no machine path),
// and once the folder can be written the next download stores them, though nothing new arrives.
TEST_F(ScaricoSeriale, SceltaCheNonSiPuoMettereDaParteRestaPerLoScaricoSeguente) {
    testsupport::CartellaSolaLettura solaLettura(scarico::CartellaSospesi());
    if (!solaLettura.montata()) GTEST_SKIP() << solaLettura.motivo().toStdString();
    const QString conservate =
        "Le scelte ricevute non possono essere messe da parte nella cartella dei dati: restano su questa "
        "postazione "
        "e saranno riprese al prossimo Scarico Ordine. Il motivo e' nel registro della sessione.";
    AvviaTerminale();
    frmOrdine& f = apri();
    allaAttesa(f, {});
    f.lblFunz_Click(0);
    EXPECT_EQ(Risposta(), QByteArray(1, '\x06'));
    EXPECT_EQ(boxTexts(), QStringList{conservate});
    EXPECT_TRUE(QFileInfo::exists(scarico::PercorsoR5()));
    EXPECT_TRUE(logLines.join('\n').contains(QDir::toNativeSeparators(scarico::CartellaSospesi())))
        << "the reason, with its path, is in the log";

    // Still read-only: kept again, nothing received over them.
    finestra.reset();
    gApplicazione.Rilascia();
    testsupport::ScriviImpostazione("TipoTerm", "0");
    ui->clear();
    frmOrdine& g = apri();
    allaAttesa(g, {});
    g.lblFunz_Click(0);
    EXPECT_EQ(boxTexts(), QStringList{conservate});
    EXPECT_TRUE(QFileInfo::exists(scarico::PercorsoR5()));

    solaLettura.Smonta();
    ui->clear();
    allaAttesa(g, salva(g, {"01", "02"}));
    g.lblFunz_Click(0);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(boxTexts()[0].contains("gli ordini vengono ripresi ora"))
        << boxTexts().join('\n').toStdString();
    EXPECT_EQ(righeDi(aziendaPath), ordine01);
    EXPECT_EQ(righeDi(seconda), ordine02);
    EXPECT_FALSE(QFileInfo::exists(scarico::PercorsoR5()));
    EXPECT_TRUE(scarico::Sospesi().empty());
}

// ==================================================================== files that cannot be stored

QByteArray Scelta(const char* azienda, int serial, const char* colore, const char* qta) {
    return SceltaR5(azienda, serial, colore, qta).Codifica();
}

// A file set aside whose bytes are not those of its name (cut short after it was written), or
// with a choice of a company that has no database: put apart, named once in one box
// in the user's words, nothing stored from it, and never taken up again.
TEST_F(ScaricoDesktop, UnFileMessoDaParteCheNonSiPuoRegistrareVaDaParteUnaVolta) {
    const QByteArray tre =
        Scelta("01", 1, "ROSSO", "5") + Scelta("01", 2, "BLU", "3") + Scelta("02", 1, "ROSSO", "4");
    const struct {
        const char* nome;
        QByteArray contenuto;
        QByteArray nelFile;
        const char* motivo;
    } casi[] = {
        {"troncato", tre, tre.left(74), "il file e' danneggiato."},
        {"senza archivio",
         Scelta("01", 1, "ROSSO", "5") + Scelta("03", 1, "ROSSO", "2"),
         {},
         "l'azienda 03 non ha archivio."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString nome = scarico::Impronta(c.contenuto) + ".r5";
        QFile file(scarico::CartellaSospesi() + "/" + nome);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.nelFile.isNull() ? c.contenuto : c.nelFile);
        file.close();
        const QString ricevute = QFileInfo(file).lastModified().toString("dd/MM/yyyy hh:mm");

        ui->clear();
        frmOrdine& f = apri();
        allaAttesa(f, {});
        f.lblFunz_Click(0);
        EXPECT_EQ(boxTexts(),
                  QStringList{"Scelte ricevute il " + ricevute + ": " + c.motivo +
                              "\nLe scelte non registrabili sono conservate a parte in "
                              "SCARICHI\\SCARTATI della cartella dei dati e non vengono piu' riprese."});
        EXPECT_TRUE(righeDi(aziendaPath).isEmpty());
        EXPECT_TRUE(scarico::Sospesi().empty());
        EXPECT_TRUE(QFileInfo::exists(scarico::CartellaScartati() + "/" + nome));

        ui->clear();
        allaAttesa(f, {});
        f.lblFunz_Click(0);
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    }
}

// The notes of the orders a user left go with their file: put apart, they follow it into
// SCARTATI; left behind by a kill after the file itself went, they are no notes of the same choices
// received again, whose orders are all offered.
TEST_F(ScaricoDesktop, LeNoteDegliOrdiniLasciatiVannoColLoroFile) {
    const QByteArray due = Scelta("01", 1, "ROSSO", "5") + Scelta("02", 1, "ROSSO", "4");
    QString errore;
    {
        scarico::SospesoInUso uso;
        ASSERT_TRUE(scarico::Accantona(due, [](const QString&) { return 1; }, uso, errore)) << errore.toStdString();
        ASSERT_TRUE(scarico::SegnaLasciato(uso.sospeso, "1"));
        uso.blocco.unlock();
        ASSERT_TRUE(scarico::MettiDaParte(uso.sospeso, errore)) << errore.toStdString();
        const QString messo = scarico::CartellaScartati() + "/" + QFileInfo(uso.sospeso.percorso).fileName();
        EXPECT_TRUE(QFileInfo::exists(messo));
        EXPECT_TRUE(QFileInfo::exists(messo + ".lasciati"));
        EXPECT_TRUE(QDir(scarico::CartellaSospesi()).entryList(QDir::Files).isEmpty())
            << QDir(scarico::CartellaSospesi()).entryList(QDir::Files).join(", ").toStdString();
    }
    // A kill between the removal of a file wholly taken up and the removal of its notes.
    QFile nota(scarico::CartellaSospesi() + "/" + scarico::Impronta(due) + ".lasciati");
    ASSERT_TRUE(nota.open(QIODevice::WriteOnly));
    nota.write("1\n");
    nota.close();
    scarico::SospesoInUso uso;
    ASSERT_TRUE(scarico::Accantona(due, [](const QString&) { return 1; }, uso, errore)) << errore.toStdString();
    EXPECT_TRUE(scarico::Lasciati(uso.sospeso).isEmpty());
}

}  // namespace
