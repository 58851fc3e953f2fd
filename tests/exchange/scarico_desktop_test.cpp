// The desktop download from the user's side: the order window's "Scarico Ordine" takes the Palm
// terminal's order of one customer over two companies, builds one order per company on the real
// order builder, waits for the user to save each, and stores them in each company's database.

#include "scarico_ordine_fixture.h"

#include "support/Foto.h"
#include "exchange/FinestreScambio.h"
#include "exchange/scarico/FontiScarico.h"
#include "exchange/scarico/ScaricoDriver.h"
#include "exchange/scarico/ScarichiSospesi.h"
#include "support/Copione.h"
#include "support/Guasto.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <csignal>

namespace {

class ScaricoDesktop : public ScaricoOrdineTest {
protected:
    void SetUp() override {
        ScaricoOrdineTest::SetUp();
        testsupport::ScriviImpostazione("TipoTerm", "3");
        // Company 02 sells yarn to the same customer, known there as C200002.
        testsupport::AggiungiAzienda("02", "FILATURA BIANCHI", 0);
        testsupport::AggiungiVoce(fiera, "02", "  ", "B1");
        seconda = creaAzienda("02");
        auto db = dao::Database::open(seconda);
        db.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('FIL1', 1, 'Filato')");
        db.execute("INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) VALUES ('FIL1', 'ROSSO', 'A', '1')");
        db.execute("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
                   "prezzo, des_costo) VALUES ('B1', 'R1', 'EUR', 'MT', 1, 'A', '1', '7', '')");
        db.execute("INSERT INTO Clienti (cliente, mastro, ragione_sociale1, area_vend, div_abi) VALUES "
                   "('C200002', 'C1', 'ROSSI FILATI', 'R1', 'EUR')");
        db.close();
        area("02", "001", "ITALIA", "B1");
        auto config = testsupport::Configurazione();
        // One offer for the whole fair: the download's customer goes first, the other company's
        // order takes the customer linked to it there.
        config.execute("UPDATE Manifestazioni SET OffertaUnica = 0 WHERE Manifestazione = ?", {fiera});
        config.execute("INSERT INTO CollegamentoAnagrafici (Azienda, Cliente, Raggruppamento, Linea) VALUES "
                       "('01', 'C100001', 7, '  '), ('02', 'C200002', 7, '  ')");
        config.execute("INSERT INTO " + dao::Database::quoteName("MastriPerAzienda/Manifestazione") +
                           " (Manifestazione, Azienda, Linea, Mastro, DescrizioneMastro, Serie, NumeroPartenza) "
                           "VALUES (?, '02', '  ', 'C1', 'Clienti', 'B', 0)",
                       {fiera});
        config.close();
        gApplicazione.Rilascia();
        exchange::RegistraFinestre();
    }
    void TearDown() override {
        frmOrdine::RegistraScarico({});
        scarico::ImpostaArrestoPerTest({});
        ScaricoOrdineTest::TearDown();
    }

    // The Palm's order file as its synchronisation leaves it.
    QString palm(const QByteArray& righe) const {
        const QString percorso = scarico::CartellaPalm() + "/Ordine_OP.txt";
        QDir().mkpath(scarico::CartellaPalm());
        QFile f(percorso);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe);
        return percorso;
    }

    // The user's part at each wait of the builder, once per company, in the order they come.
    void allaAttesa(frmOrdine& f, std::vector<std::pair<QString, std::function<void()>>> passi) {
        auto* t = new QTimer(&f);
        t->setInterval(0);
        auto resto = std::make_shared<decltype(passi)>(std::move(passi));
        QObject::connect(t, &QTimer::timeout, &f, [t, resto] {
            if (QThread::currentThread()->loopLevel() < 1 || resto->empty()) return;
            if (gAziendaCorrente.trimmed() != resto->front().first) return;
            auto passo = std::move(resto->front().second);
            resto->erase(resto->begin());
            if (resto->empty()) t->stop();
            passo();
        });
        t->start();
        // A wait nobody planned for would hang the test: leave that order instead.
        auto* guardia = new QTimer(&f);
        guardia->setInterval(10000);
        QObject::connect(guardia, &QTimer::timeout, &f, [this, &f] {
            if (QThread::currentThread()->loopLevel() < 1) return;
            ADD_FAILURE() << "the download waits for an order of company " << gAziendaCorrente.toStdString();
            ui->answer(platform::vbYes);
            f.lblFunzODL_Click(5);
        });
        guardia->start();
    }

    QStringList righeDi(const QString& percorso) const {
        auto db = dao::Database::open(percorso);
        return testsupport::queryRows(db,
                                      "SELECT t.Serie, t.Numero, t.CodiceCliente, t.CodiceArea, r.Riga, r.Articolo, "
                                      "r.Colore, r.Qta, r.Prezzo FROM TestateOrdiniFiera t JOIN RigheOrdiniFiera r ON "
                                      "r.Serie = t.Serie AND r.Numero = t.Numero ORDER BY t.Numero, r.Riga");
    }

    // The user saves the order of each company named, in turn.
    std::vector<std::pair<QString, std::function<void()>>> salva(frmOrdine& f, const QStringList& aziende) {
        std::vector<std::pair<QString, std::function<void()>>> passi;
        for (const QString& a : aziende) passi.push_back({a, [&f] { f.lblFunzODL_Click(3); }});
        return passi;
    }

    static constexpr const char* kPalm = "01,001,01,C1000017,1,1A,ROSSO,,0,5,,OP\r\n"
                                         "01,001,01,C1000017,2,3C,BLU,,0,3,,OP\r\n"
                                         "02,001,01,C1000017,1,1A,ROSSO,,0,4,,OP\r\n";
    const QStringList ordine01{"A|1|C100001|001|1|ART1|ROSSO|5|10,00", "A|1|C100001|001|2|ART2|BLU|3|20,00"};
    const QStringList ordine02{"B|1|C200002|001|1|FIL1|ROSSO|4|7,00"};

    QString seconda;
};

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

// The same choices received again (the same bytes): nothing is stored twice, and the user is told.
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
    EXPECT_EQ(boxTexts(), QStringList{"Gli ordini ricevuti sono gia' registrati: nessun ordine registrato di nuovo."});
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

// ==================================================================== killed downloads

namespace {

// The terminal's choices as the serial line carries them (51-byte records in one frame).
QByteArray TramaSeriale() {
    auto scelta = [](const char* azienda, int serial, const char* colore, const char* qta) {
        RecordR5 r;
        r.Azienda = azienda;
        r.CodiceArea = "001";
        r.AziendaCli = "01";
        r.Cliente = "C100001";
        r.SerialArticolo = serial;
        r.TipoColore = "1";
        r.Colore = colore;
        r.TipoQta = "0";
        r.Qta = qta;
        r.Normalizza();
        return r.CodificaSeriale();
    };
    const QByteArray record = scelta("01", 1, "ROSSO", "5") + scelta("01", 2, "BLU", "3") + scelta("02", 1, "ROSSO", "4");
    const QByteArray cifre = QByteArray::number(3).rightJustified(6, '0');
    const quint16 crc = qChecksum(QByteArray(cifre + record));
    return "\x02" + cifre + record + QByteArray::number(crc, 16).toUpper().rightJustified(4, '0') + "\x03";
}

}  // namespace

// Where the download is killed: after the terminal's frame was acknowledged and written, after
// the file was set aside, or while the second order waits for the user (the first one saved).
class ScaricoUcciso : public ScaricoDesktop, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ScaricoDesktop::SetUp();
        // The settings are written back when the application object goes: released first.
        gApplicazione.Rilascia();
        testsupport::ScriviImpostazione("TipoTerm", "1");
        testsupport::ScriviImpostazione("ComPort", "0");
        testsupport::ScriviImpostazione("ComAttesa", "10");
        testsupport::ScriviImpostazione("ComPausa", "2");
        gComPort = "0";
        // COM1 is a pseudo-terminal; the terminal's program holds the other end.
        QDir().mkpath(root() + "/dev");
        socat.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + root() + "/dev/COM1",
                              "pty,raw,echo=0,link=" + root() + "/terminale"});
        ASSERT_TRUE(socat.waitForStarted(5000));
        QElapsedTimer t;
        t.start();
        while (!(QFileInfo::exists(root() + "/dev/COM1") && QFileInfo::exists(root() + "/terminale")) &&
               t.elapsed() < 5000)
            QThread::msleep(20);
        ASSERT_TRUE(QFileInfo::exists(root() + "/terminale"));
    }
    void TearDown() override {
        terminale.kill();
        terminale.waitForFinished(3000);
        socat.terminate();
        if (!socat.waitForFinished(3000)) socat.kill();
        socat.waitForFinished(3000);
        ScaricoDesktop::TearDown();
    }

    // The terminal's program, a process of its own: sends the frame once the receiver listens,
    // and keeps the receiver's answer.
    void AvviaTerminale() {
        QFile trama(root() + "/trama");
        ASSERT_TRUE(trama.open(QIODevice::WriteOnly));
        trama.write(TramaSeriale());
        trama.close();
        terminale.start("sh", {"-c", "exec 3<>\"$1\"; sleep 0.5; cat \"$2\" >&3; head -c 1 <&3 > \"$3\"", "sh",
                               root() + "/terminale", root() + "/trama", root() + "/risposta"});
        ASSERT_TRUE(terminale.waitForStarted(5000));
    }
    QByteArray Risposta() {
        terminale.waitForFinished(15000);
        QFile f(root() + "/risposta");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QProcess socat, terminale;
};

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

}  // namespace
