#pragma once
// The desktop download from the user's side: the order window's "Scarico Ordine" over two companies
// (company 02 sells yarn to the same customer), the user's part at each order the builder waits
// for, the Palm terminal's order file, and a serial terminal on a pseudo-terminal pair.

#include "scarico_ordine_fixture.h"

#include "exchange/FinestreScambio.h"
#include "exchange/scarico/FontiScarico.h"
#include "exchange/scarico/ScarichiSospesi.h"
#include "exchange/scarico/ScaricoDriver.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The user's part at each wait of the order builder: the company whose order it is, and what the
// user does with it.
using PassiUtente = std::vector<std::pair<QString, std::function<void()>>>;

// Plays the steps once per order, in the order they come. A wait nobody planned for would hang
// the test: that order is left instead, and the test fails.
inline void AllaAttesa(frmOrdine& f, platform::ScriptedUi& ui, PassiUtente passi) {
    auto* t = new QTimer(&f);
    t->setInterval(0);
    auto resto = std::make_shared<PassiUtente>(std::move(passi));
    QObject::connect(t, &QTimer::timeout, &f, [t, resto] {
        if (QThread::currentThread()->loopLevel() < 1 || resto->empty()) return;
        if (gAziendaCorrente.trimmed() != resto->front().first) return;
        auto passo = std::move(resto->front().second);
        resto->erase(resto->begin());
        if (resto->empty()) t->stop();
        passo();
    });
    t->start();
    auto* guardia = new QTimer(&f);
    guardia->setInterval(10000);
    QObject::connect(guardia, &QTimer::timeout, &f, [&ui, &f] {
        if (QThread::currentThread()->loopLevel() < 1) return;
        ADD_FAILURE() << "the download waits for an order of company " << gAziendaCorrente.toStdString();
        ui.answer(platform::vbYes);
        f.lblFunzODL_Click(5);
    });
    guardia->start();
}

// The user saves the order of each company named, in turn.
inline PassiUtente Salva(frmOrdine& f, const QStringList& aziende) {
    PassiUtente passi;
    for (const QString& a : aziende) passi.push_back({a, [&f] { f.lblFunzODL_Click(3); }});
    return passi;
}

// The user saves every order the builder waits for, whatever its company; a window the builder
// opens for an order it could not make whole is closed, an order not saved after a few tries is
// left: both fail the test.
inline void SalvaOgni(frmOrdine& f, platform::ScriptedUi& ui) {
    auto* t = new QTimer(&f);
    t->setInterval(0);
    auto salvati = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, &f, [&f, &ui, t, salvati] {
        if (QThread::currentThread()->loopLevel() < 1) return;
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the download opened " << d->objectName().toStdString();
            d->reject();
            return;
        }
        if (f.Manuale->isHidden()) return;
        if (++*salvati > 6) {
            ADD_FAILURE() << "an order of company " << gAziendaCorrente.toStdString() << " is not saved";
            t->stop();
            ui.answer(platform::vbYes);
            f.lblFunzODL_Click(5);
            return;
        }
        f.lblFunzODL_Click(3);
    });
    t->start();
}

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
        db.execute(
            "INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) VALUES ('FIL1', 'ROSSO', 'A', "
            "'1')");
        db.execute(
            "INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
            "prezzo, des_costo) VALUES ('B1', 'R1', 'EUR', 'MT', 1, 'A', '1', '7', '')");
        db.execute(
            "INSERT INTO Clienti (cliente, mastro, ragione_sociale1, area_vend, div_abi) VALUES "
            "('C200002', 'C1', 'ROSSI FILATI', 'R1', 'EUR')");
        db.close();
        area("02", "001", "ITALIA", "B1");
        auto config = testsupport::Configurazione();
        // One offer for the whole fair: the download's customer goes first, the other company's
        // order takes the customer linked to it there.
        config.execute("UPDATE Manifestazioni SET OffertaUnica = 0 WHERE Manifestazione = ?", {fiera});
        config.execute(
            "INSERT INTO CollegamentoAnagrafici (Azienda, Cliente, Raggruppamento, Linea) VALUES "
            "('01', 'C100001', 7, '  '), ('02', 'C200002', 7, '  ')");
        config.execute(
            "INSERT INTO " + dao::Database::quoteName("MastriPerAzienda/Manifestazione") +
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
    void allaAttesa(frmOrdine& f, PassiUtente passi) { AllaAttesa(f, *ui, std::move(passi)); }

    QStringList righeDi(const QString& percorso) const {
        auto db = dao::Database::open(percorso);
        return testsupport::queryRows(
            db,
            "SELECT t.Serie, t.Numero, t.CodiceCliente, t.CodiceArea, r.Riga, r.Articolo, "
            "r.Colore, r.Qta, r.Prezzo FROM TestateOrdiniFiera t JOIN RigheOrdiniFiera r ON "
            "r.Serie = t.Serie AND r.Numero = t.Numero ORDER BY t.Numero, r.Riga");
    }

    // The user saves the order of each company named, in turn.
    static PassiUtente salva(frmOrdine& f, const QStringList& aziende) { return Salva(f, aziende); }

    // The question when bytes stored today in the fair arrive again.
    static QString domandaDiNuovo(const QString& ordini) {
        return "Le stesse scelte sono gia' state ricevute e registrate il " +
               platform::Clock::instance().now().toString("dd/MM/yyyy") + " negli ordini " + ordini +
               ".\nRegistrarle di nuovo ?";
    }

    static constexpr const char* kPalm =
        "01,001,01,C1000017,1,1A,ROSSO,,0,5,,OP\r\n"
        "01,001,01,C1000017,2,3C,BLU,,0,3,,OP\r\n"
        "02,001,01,C1000017,1,1A,ROSSO,,0,4,,OP\r\n";
    const QStringList ordine01{"A|1|C100001|001|1|ART1|ROSSO|5|10,00", "A|1|C100001|001|2|ART2|BLU|3|20,00"};
    const QStringList ordine02{"B|1|C200002|001|1|FIL1|ROSSO|4|7,00"};

    QString seconda;
};

// One choice of customer C100001 in area 001, as a terminal gives it.
inline RecordR5 SceltaR5(const char* azienda, int serial, const char* colore, const char* qta) {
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
    return r;
}

// One frame of the serial line around `n` records of 51 bytes.
inline QByteArray TramaSeriale(const QByteArray& record, int n) {
    const QByteArray cifre = QByteArray::number(n).rightJustified(6, '0');
    const quint16 crc = qChecksum(QByteArray(cifre + record));
    return "\x02" + cifre + record + QByteArray::number(crc, 16).toUpper().rightJustified(4, '0') + "\x03";
}

// The terminal's choices as the serial line carries them (51-byte records in one frame).
inline QByteArray TramaSeriale() {
    auto scelta = [](const char* azienda, int serial, const char* colore, const char* qta) {
        return SceltaR5(azienda, serial, colore, qta).CodificaSeriale();
    };
    return TramaSeriale(scelta("01", 1, "ROSSO", "5") + scelta("01", 2, "BLU", "3") + scelta("02", 1, "ROSSO", "4"), 3);
}

// A serial terminal on COM1, the terminal's program a process of its own at the other end of a
// pseudo-terminal pair.
class ScaricoSeriale : public ScaricoDesktop {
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
    void AvviaTerminale(const QByteArray& frame = TramaSeriale()) {
        QFile trama(root() + "/trama");
        ASSERT_TRUE(trama.open(QIODevice::WriteOnly));
        trama.write(frame);
        trama.close();
        terminale.start("sh", {"-c", "exec 3<>\"$1\"; sleep 0.5; cat \"$2\" >&3; head -c 1 <&3 > \"$3\"",
                               "sh", root() + "/terminale", root() + "/trama", root() + "/risposta"});
        ASSERT_TRUE(terminale.waitForStarted(5000));
    }
    QByteArray Risposta() {
        terminale.waitForFinished(15000);
        QFile f(root() + "/risposta");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QProcess socat, terminale;
};
