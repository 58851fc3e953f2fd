// The entry of the warehouse update: parameter file, the window with the seasons the host lists,
// the run it confirms and the log window after it.

#include "HostDwhFinto.h"
#include "HostDwhProcesso.h"
#include "base/ModuloFinestre.h"
#include "exchange/Log.h"
#include "exchange/dwh/Attesa.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/dwh/Param.h"
#include "exchange/dwh/ProgrammiDwh.h"
#include "base/Traduzione.h"
#include "model/Globals.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"
#include "support/DbDump.h"
#include "support/CatenaTab.h"
#include "support/Dialoghi.h"
#include "support/Foto.h"
#include "support/RootedTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <stdexcept>

namespace {

QByteArray Record(const QByteArray& valore) {
    return QByteArray(20, ' ') + valore.leftJustified(30, ' ') + ' ';
}

class DwhParamTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        gAziendaCorrente = "01";
        QFile f(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
        f.open(QIODevice::WriteOnly);
        for (const char* v : {"C:\\DWH", "1", "127.0.0.1", "PE25", "1", "9999", "010126", "26"})
            f.write(Record(v));
        f.close();
        percorsoDwh = host("C:\\DWH\\kalmir.mdb");
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Dwh), percorsoDwh);
        h.query = {"OK", "PE26|Primavera 2026|20260101|", "AI25|Autunno 2025|20250701|"};
        h.avvia();
        DwhNT::ImpostaLineaPerTest({2000, 2000, 5000, 20000}, h.porta());
        ModuloFinestre::ImpostaEsecutore([this](QDialog& d) { return dialoghi.esegui(d); });
    }

    // The wait window as a person meets it: on screen with its caption and its timer running; the
    // update, the log window and its own closing follow from the timer alone.
    void attendi() {
        dialoghi.poi<Attesa>([](Attesa& a) {
            EXPECT_TRUE(a.isVisible());
            EXPECT_EQ(a.label1->text(), "Attendere Prego .....\nCaricamento DataWareHouse in corso !!");
            EXPECT_TRUE(a.Timer1->isActive());
            EXPECT_EQ(a.Timer1->interval(), 1000);
            QEventLoop ciclo;
            QObject::connect(&a, &QDialog::finished, &ciclo, &QEventLoop::quit);
            QTimer::singleShot(20000, &ciclo, &QEventLoop::quit);
            ciclo.exec();
            EXPECT_FALSE(a.Timer1->isActive());
        });
    }
    // The log window read and closed.
    void leggiLog(QString& log) {
        dialoghi.poi<Log>([&log](Log& l) {
            log = l.Text1->toPlainText();
            l.cmdChiudi->click();
        });
    }
    // A host that takes the connection and never answers the season query.
    static void HostMuto(HostDwhProcesso& muto, int ricezioneMs) {
        muto.guasto = HostDwhProcesso::Guasto::Silenzio;
        muto.guastoProgramma = "QUERY";
        muto.guastoPasso = "comando";
        ASSERT_NE(muto.avvia(), 0);
        DwhNT::ImpostaLineaPerTest({2000, 2000, ricezioneMs, 60000}, muto.porta());
    }
    static QWidget* AttesaAperta() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "Attesa" && w->isVisible()) return w;
        return nullptr;
    }

    // The wait window as a person meets it while the host keeps it waiting: seen live for a few
    // ticks (which come only while events are handled), then "Interrompi" clicked.
    struct Sonda {
        QTimer timer;
        int battiti = 0, battitiConAttesa = 0;
        QString testo;
        bool premuto = false;
        QElapsedTimer dalClic;
        QObject* filtro = nullptr;  // installed on the window when first seen
        Sonda() {
            QObject::connect(&timer, &QTimer::timeout, [this] {
                ++battiti;
                auto* a = qobject_cast<Attesa*>(AttesaAperta());
                if (!a || premuto) return;
                if (battitiConAttesa++ == 0) {
                    testo = a->label1->text();
                    if (filtro) a->installEventFilter(filtro);
                }
                if (battitiConAttesa < 5 || !a->cmdInterrompi->isEnabled() || !a->cmdInterrompi->isVisible()) return;
                premuto = true;
                dalClic.start();
                a->cmdInterrompi->click();
            });
            timer.start(20);
        }
    };

    // The update started while the probe watches: the click ends the wait at once, and the
    // parameters window opens with the box of the season list not received.
    void InterrompiEApri(Sonda& sonda) {
        qint64 attesaDopoIlClic = -1;
        QStringList boxAllApertura;
        bool attesaAncoraAperta = true;
        dialoghi.poi<Param>([&](Param& p) {
            attesaDopoIlClic = sonda.dalClic.isValid() ? sonda.dalClic.elapsed() : -1;
            attesaAncoraAperta = AttesaAperta() != nullptr;
            boxAllApertura = boxTexts();
            EXPECT_EQ(p.Combo1->count(), 0);
            EXPECT_EQ(p.Stagione->text(), "PE25");
            p.Command2->click();
        });
        DwhNT::AvviaAggiornamentoDwh();
        sonda.timer.stop();
        ASSERT_TRUE(sonda.premuto) << "nessuna finestra d'attesa durante l'attesa (" << sonda.battiti << " battiti)";
        EXPECT_EQ(sonda.testo, "Attendere Prego .....\nRichiesta delle Stagioni al host in corso !!");
        EXPECT_GE(attesaDopoIlClic, 0);
        EXPECT_LT(attesaDopoIlClic, 1500);
        EXPECT_FALSE(attesaAncoraAperta);
        EXPECT_EQ(boxAllApertura,
                  QStringList{"Elenco delle Stagioni non ricevuto dal host: indicare la Stagione."});
        EXPECT_EQ(dialoghi.aperti, QStringList{"Param"});
    }

    HostDwhFinto h;
    testsupport::Dialoghi dialoghi;
    QString percorsoDwh;
};

}  // namespace

TEST_F(DwhParamTest, StagioneDalHostELaCorsaCheConferma) {
    QStringList voci;
    dialoghi.poi<Param>([&](Param& p) {
        for (int i = 0; i < p.Combo1->count(); ++i) voci << p.Combo1->itemText(i);
        EXPECT_FALSE(p.AZZERADWH->isChecked());
        EXPECT_EQ(p.Stagione->text(), "PE25");
        p.Combo1->setCurrentIndex(1);
        emit p.Combo1->activated(1);
        EXPECT_EQ(p.Stagione->text(), "AI25");
        p.Command3->click();
    });
    attendi();
    QString log;
    leggiLog(log);
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_EQ(voci, (QStringList{" PE26 Primavera 2026", " AI25 Autunno 2025"}));
    const QStringList r = h.ricevute();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_TRUE(QRegularExpression("^echo \"unload to '/usr/tmp/pcsql_[0-9a-f]{16}' select r051_cod")
                    .match(r[0])
                    .hasMatch())
        << r[0].toStdString();
    EXPECT_TRUE(r.contains("comando cobrun /usr/menu/DWX010 1  ,AI25,010126,0000001,0009999,N"));
    EXPECT_TRUE(log.contains("INIZIO ELABORAZIONE")) << log.toStdString();
    EXPECT_TRUE(log.contains("BENCHMARK TIME")) << log.toStdString();
    EXPECT_TRUE(dialoghi.vuota());
}

TEST_F(DwhParamTest, MarcatoreSpuntaLaReinizializzazione) {
    {
        dao::Database d = dao::Database::open(percorsoDwh);
        d.execute("INSERT INTO errori (tipo, errore, note) VALUES ('L', 'ERRORE DWX010', 'ERRORE DWX010')");
    }
    dialoghi.poi<Param>([&](Param& p) {
        EXPECT_TRUE(p.AZZERADWH->isChecked());
        EXPECT_FALSE(p.lblAvviso->text().isEmpty());
        // The two kinds exclude each other; lists-only leaves the marker standing.
        p.chkListini->click();
        EXPECT_FALSE(p.AZZERADWH->isChecked());
        p.Command3->click();
    });
    attendi();
    dialoghi.poi<Log>([&](Log& l) { l.cmdChiudi->click(); });
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_TRUE(h.ricevute().contains("comando cobrun /usr/menu/DWX010 1  ,PE25,010126,0000001,0009999,L"));
    dao::Database d = dao::Database::open(percorsoDwh);
    EXPECT_EQ(testsupport::queryRows(d, "SELECT tipo FROM errori"), QStringList{"L"});
}

// The window takes the customers and the reference date from the file as they are: a value the
// run would refuse stops the update before the season query, with a box naming the field as the
// window captions it, in the user's language; the host hears nothing.
TEST_F(DwhParamTest, ParametriDelFileNonValidiDettiPrimaDiChiedereAlHost) {
    struct Caso {
        int lingua;
        const char* da;
        const char* a;
        const char* data;
        const char* ditta;
        QString box;
    };
    const QString it = "Parametri del DataWareHouse non validi: %1\rNulla e' stato inviato al host.";
    const Caso casi[] = {
        {1, "9999", "1", "010126", "1",
         it.arg("in \"Clienti da aggiornare\" il primo cliente (9999) viene dopo l'ultimo (1).")},
        {1, "1", "9999", "999999", "1",
         it.arg("il campo \"Data di riferimento (GGMMAA)\" non e' una data di sei cifre, giorno, mese e anno "
                "(\"999999\").")},
        {1, "1", "9999", "300226", "1",
         it.arg("il campo \"Data di riferimento (GGMMAA)\" non e' una data di sei cifre, giorno, mese e anno "
                "(\"300226\").")},
        {1, "12a", "9999", "010126", "1", it.arg("il campo \"Clienti da aggiornare : Da\" non ha un valore valido (\"12a\").")},
        {1, "1", "", "010126", "1", it.arg("il campo \"Clienti da aggiornare : A\" non ha un valore valido (\"\").")},
        {1, "1", "9999", "010126", "x1", it.arg("il campo \"Ditta\" non ha un valore valido (\"x1\").")},
        {2, "1", "9999", "999999", "1",
         "DataWareHouse parameters not valid: the field \"Reference date (DDMMYY)\" is not a date of six digits, day, "
         "month and year (\"999999\").\rNothing was sent to the host."},
        {2, "9999", "1", "010126", "1",
         "DataWareHouse parameters not valid: in \"Customers to update\" the first customer (9999) comes after the "
         "last (1).\rNothing was sent to the host."},
    };
    const int lingua = gLinguaUtente;
    ModuleMain::CaricaDizionario();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.box.toStdString());
        ui->clear();
        QFile f(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const char* v : {"C:\\DWH", c.ditta, "127.0.0.1", "PE25", c.da, c.a, c.data, "26"}) f.write(Record(v));
        f.close();
        gLinguaUtente = c.lingua;
        DwhNT::AvviaAggiornamentoDwh();
        gLinguaUtente = lingua;
        EXPECT_EQ(boxTexts(), QStringList{c.box});
        EXPECT_EQ(h.connessioni(), 0);
        EXPECT_TRUE(dialoghi.aperti.isEmpty()) << dialoghi.aperti.join(",").toStdString();
    }
}

TEST_F(DwhParamTest, SenzaFileDiParametriSoloIlMessaggio) {
    QFile::remove(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione File di Parametri per DataWareHouse non Trovato !!"});
    EXPECT_EQ(h.connessioni(), 0);
}

TEST_F(DwhParamTest, ChiudiNonAvviaLaCorsa) {
    dialoghi.poi<Param>([&](Param& p) { p.Command2->click(); });
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_TRUE(DwhNT::ParamAnnullato);
    EXPECT_EQ(dialoghi.aperti, QStringList{"Param"});
    for (const QString& r : h.ricevute()) EXPECT_FALSE(r.startsWith("comando")) << r.toStdString();
}

// A first extract that leaves its marker: "cobol.log" goes after the log, and the warning comes
// with the log window of that run.
TEST_F(DwhParamTest, MarcatoreAccodaCobolLogEAvvisa) {
    h.marcatore = true;
    h.uscite["DWX010"] = {"a999 riga sconosciuta"};
    dialoghi.poi<Param>([&](Param& p) { p.Command3->click(); });
    attendi();
    QString log, titolo;
    QStringList primaDiAprire, aperta;
    dialoghi.poi<Log>([&](Log& l) {
        log = l.Text1->toPlainText();
        primaDiAprire = boxTexts();
        l.show();
        QApplication::processEvents();
        aperta = boxTexts();
        if (auto* e = l.findChild<QLabel*>("lblTitolo")) titolo = e->text();
        l.cmdChiudi->click();
    });
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_TRUE(log.contains("BENCHMARK TIME")) << log.toStdString();
    EXPECT_GT(log.indexOf("a999 riga sconosciuta"), log.indexOf("BENCHMARK TIME")) << log.toStdString();
    // The warning comes when the log window opens, over it.
    EXPECT_TRUE(primaDiAprire.isEmpty()) << primaDiAprire.join("\n").toStdString();
    ASSERT_EQ(aperta.size(), 1);
    EXPECT_TRUE(aperta[0].contains("REINIZIALIZZAZIONE DATAWAREHOUSE")) << aperta[0].toStdString();
    EXPECT_EQ(titolo.trimmed(), "Risultati");
    EXPECT_EQ(boxTexts().size(), 1);
}

// A standing reload marker reloads even with "Reinizializzazione DATAWAREHOUSE" unticked: a run
// that did not reload would delete the marker and leave what it stands for undone.
TEST_F(DwhParamTest, MarcatoreRicaricaAncheConLaCasellaTolta) {
    {
        dao::Database d = dao::Database::open(percorsoDwh);
        d.execute("INSERT INTO errori (tipo, errore, note) VALUES ('L', 'ERRORE DWX010', 'ERRORE DWX010')");
        d.execute("INSERT INTO agenti (agente, nominativo) VALUES ('00001', 'VECCHIO')");
    }
    dialoghi.poi<Param>([&](Param& p) {
        ASSERT_TRUE(p.AZZERADWH->isChecked());
        p.AZZERADWH->click();
        EXPECT_FALSE(p.AZZERADWH->isChecked());
        p.Command3->click();
    });
    attendi();
    dialoghi.poi<Log>([&](Log& l) { l.cmdChiudi->click(); });
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_TRUE(h.ricevute().contains("comando cobrun /usr/menu/DWX010 1  ,PE25,010126,0000001,0009999,S"))
        << h.ricevute().join("\n").toStdString();
    dao::Database d = dao::Database::open(percorsoDwh);
    EXPECT_TRUE(testsupport::queryRows(d, "SELECT agente FROM agenti").isEmpty());
    EXPECT_TRUE(testsupport::queryRows(d, "SELECT tipo FROM errori").isEmpty());
}

// A host that does not answer the season query: the window still opens, and says so.
TEST_F(DwhParamTest, StagioniNonRicevuteLoDice) {
    HostDwhProcesso muto;
    HostMuto(muto, 300);
    int voci = -1;
    QStringList boxAllApertura;
    dialoghi.poi<Param>([&](Param& p) {
        voci = p.Combo1->count();
        boxAllApertura = boxTexts();
        EXPECT_EQ(p.Stagione->text(), "PE25");
        p.Command2->click();
    });
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_EQ(voci, 0);
    EXPECT_EQ(boxAllApertura, QStringList{"Elenco delle Stagioni non ricevuto dal host: indicare la Stagione."});
}

// A host silent at the season query: while the window waits for it, the wait window is on
// screen with "Interrompi", drawn and live (events keep coming); the button ends the wait at once,
// and the parameters window opens with the box of the season list not received.
TEST_F(DwhParamTest, StagioniDaUnHostMutoAttesaConInterrompi) {
    HostDwhProcesso muto;
    HostMuto(muto, 8000);

    struct ContaPitture : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++n;
            return false;
        }
    } pitture;
    Sonda sonda;
    sonda.filtro = &pitture;
    ASSERT_NO_FATAL_FAILURE(InterrompiEApri(sonda));
    EXPECT_GT(pitture.n, 0);
    // Nothing more went to the host after the query's first line.
    const QStringList r = muto.ricevute();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_TRUE(r[0].startsWith("echo ")) << r.join("\n").toStdString();
    EXPECT_EQ(r.size(), 1) << r.join("\n").toStdString();
}

// "Interrompi" in the wait window stops a run that waits on a silent host, long before the wait
// would end; the data stay as they were.
// A host that never takes the connection: the wait window stands over the connection with
// "Interrompi", drawn and live; the button ends the wait at once and the parameters window opens
// with the box of the season list not received.
TEST_F(DwhParamTest, CollegamentoMaiAccettatoAttesaConInterrompi) {
    HostCheNonAccetta muto;
    ASSERT_NE(muto.porta(), 0);
    DwhNT::ImpostaLineaPerTest({60000, 2000, 5000, 60000}, muto.porta());
    Sonda sonda;
    InterrompiEApri(sonda);
}

// A connection refused, or never taken within its time limit, is told in words, the code in the
// session log; the parameters window opens and the season is typed.
TEST_F(DwhParamTest, CollegamentoRifiutatoOScadutoApreLaFinestra) {
    HostCheNonAccetta muto;
    ASSERT_NE(muto.porta(), 0);
    struct Caso {
        const char* nome;
        quint16 porta;
        const char* box;
    };
    const Caso casi[] = {
        {"rifiutato", HostDwhFinto::PortaChiusa(),
         "Il host rifiuta il collegamento: elenco delle Stagioni non ricevuto, indicare la Stagione."},
        {"mai accettato", muto.porta(),
         "Il host non risponde al collegamento: elenco delle Stagioni non ricevuto, indicare la Stagione."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        logLines.clear();
        DwhNT::ImpostaLineaPerTest({300, 2000, 5000, 60000}, c.porta);
        QStringList boxAllApertura;
        bool aperta = false;
        dialoghi.poi<Param>([&](Param& p) {
            aperta = true;
            boxAllApertura = boxTexts();
            EXPECT_EQ(p.Stagione->text(), "PE25");
            p.Command2->click();
        });
        DwhNT::AvviaAggiornamentoDwh();
        EXPECT_TRUE(aperta);
        EXPECT_EQ(boxAllApertura, QStringList{c.box});
        EXPECT_TRUE(logLines.join('\n').contains("ERRORE SOCKETCONNECT: ")) << logLines.join('\n').toStdString();
        EXPECT_TRUE(dialoghi.vuota());
    }
}

TEST_F(DwhParamTest, InterrompiFermaLaCorsa) {
    {
        dao::Database d = dao::Database::open(percorsoDwh);
        d.execute("INSERT INTO agenti (agente, nominativo) VALUES ('00001', 'VECCHIO')");
    }
    h.uscite["DWX010"] = {"a052V00002"};
    h.guasto = HostDwhFinto::Guasto::Silenzio;
    h.guastoProgramma = "DWX020";
    h.guastoDopo = 0;
    DwhNT::ImpostaLineaPerTest({2000, 2000, 30000, 60000}, h.porta());
    dialoghi.poi<Param>([&](Param& p) { p.Command3->click(); });
    QElapsedTimer t;
    dialoghi.poi<Attesa>([&](Attesa& a) {
        // Pressed once the host has gone silent.
        QTimer premi;
        QObject::connect(&premi, &QTimer::timeout, &a, [&] {
            if (!h.ricevute().contains("comando cobrun /usr/menu/DWX020 1  ,N") || !a.cmdInterrompi->isEnabled())
                return;
            premi.stop();
            t.start();
            a.cmdInterrompi->click();
        });
        premi.start(20);
        QEventLoop ciclo;
        QObject::connect(&a, &QDialog::finished, &ciclo, &QEventLoop::quit);
        QTimer::singleShot(40000, &ciclo, &QEventLoop::quit);
        ciclo.exec();
    });
    dialoghi.poi<Log>([&](Log& l) { l.cmdChiudi->click(); });
    DwhNT::AvviaAggiornamentoDwh();
    ASSERT_TRUE(t.isValid());
    EXPECT_LT(t.elapsed(), 5000);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains("interrotto dall'utente")) << boxTexts()[0].toStdString();
    dao::Database d = dao::Database::open(percorsoDwh);
    EXPECT_EQ(testsupport::queryRows(d, "SELECT agente FROM agenti"), QStringList{"00001"});
}

// The wait window is on screen while the update talks to the host, stays there under the log
// window, and is gone when the entry returns.
TEST_F(DwhParamTest, AttesaVisibileDuranteLaCorsaEChiusaAllaFine) {
    h.uscite["DWX010"] = {"a999 una riga"};
    bool vista = false;
    DwhNT::ImpostaInvioFile([&](DwhNT::LineaHost&, const QString&, const QString&) {
        QWidget* a = AttesaAperta();
        ASSERT_NE(a, nullptr);
        vista = true;
        Foto(*a, "Attesa");
        a->show();
    });
    dialoghi.poi<Param>([&](Param& p) {
        Foto(p, "Param");
        p.Command3->click();
    });
    attendi();
    bool sottoIlLog = false;
    dialoghi.poi<Log>([&](Log& l) {
        sottoIlLog = AttesaAperta() != nullptr;
        Foto(l, "LogDwh");
        l.cmdChiudi->click();
    });
    DwhNT::AvviaAggiornamentoDwh();
    EXPECT_TRUE(vista);
    EXPECT_TRUE(sottoIlLog);
    EXPECT_EQ(AttesaAperta(), nullptr);
    EXPECT_EQ(dialoghi.aperti, (QStringList{"Param", "Attesa", "Log"}));
    EXPECT_TRUE(dialoghi.vuota());
}

// However the run ends, the log window comes and the wait window closes; a run that breaks off
// leaves no database open in the shared handle and ends its log.
TEST_F(DwhParamTest, AttesaSiChiudeAncheQuandoLaCorsaFallisce) {
    struct Caso {
        const char* nome;
        bool rifiutata;  // the host refuses the run's connection
        bool guasto;     // the run breaks off with an exception at its end
        const char* nellaLog;
    };
    const Caso casi[] = {
        {"connessione rifiutata", true, false, "ERRORE SOCKETCONNECT: "},
        {"corsa interrotta", false, true, "ATTENZIONE : guasto di prova"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        DwhNT::ImpostaInvioFile([&](DwhNT::LineaHost&, const QString&, const QString&) {
            if (c.guasto) throw std::runtime_error("guasto di prova");
        });
        dialoghi.poi<Param>([&](Param& p) {
            if (c.rifiutata) DwhNT::ImpostaLineaPerTest({2000, 2000, 5000, 20000}, HostDwhFinto::PortaChiusa());
            p.Command3->click();
        });
        attendi();
        QString log;
        leggiLog(log);
        DwhNT::AvviaAggiornamentoDwh();
        DwhNT::ImpostaLineaPerTest({2000, 2000, 5000, 20000}, h.porta());
        EXPECT_TRUE(log.contains(c.nellaLog)) << log.toStdString();
        EXPECT_TRUE(log.contains("BENCHMARK TIME")) << log.toStdString();
        EXPECT_EQ(AttesaAperta(), nullptr);
        EXPECT_FALSE(gDbCondiviso.isOpen());
        EXPECT_TRUE(dialoghi.vuota());
    }
}

// A field that takes a fixed number of characters hands the focus on, as Tab does, once it is
// full; the others keep it. A key a field does not take changes nothing.
TEST_F(DwhParamTest, CampoPienoPassaAlSeguente) {
    Param p;
    p.show();
    p.activateWindow();
    QApplication::setActiveWindow(&p);
    QApplication::processEvents();
    auto digita = [&](QWidget* w, const QString& testo) {
        for (QChar ch : testo) {
            QWidget* f = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            const int tasto = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : ch.unicode();
            QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(f, &giu);
            QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(f, &su);
        }
        QApplication::processEvents();
    };
    struct Caso {
        QLineEdit* campo;
        QString pieno;    // typed to the field's length
        QString atteso;   // what the field then holds
        bool avanza;
        QString rifiutato;  // keys the field drops
    };
    const Caso casi[] = {
        {p.Ditta, "123", "123", true, "a."},
        {p.Stagione, "ab12", "AB12", true, ".-"},
        {p.c_clienteda, "1234567", "1234567", true, "x"},
        {p.c_clientea, "7654321", "7654321", true, " "},
        {p.C_Da, "123456", "123456", true, "/"},
        {p.esercizio, "1234", "123", false, "e"},
        {p.IndirizzoIP, "127.0.0.1", "127.0.0.1", false, "a "},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.campo->objectName().toStdString());
        // Where Tab goes from the field.
        c.campo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), c.campo);
        testsupport::PremiTasto(&p, Qt::Key_Tab);
        QWidget* dopoTab = QApplication::focusWidget();
        ASSERT_NE(dopoTab, c.campo);

        c.campo->clear();
        c.campo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        digita(c.campo, c.rifiutato);
        EXPECT_EQ(c.campo->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), c.campo);
        digita(c.campo, c.pieno.left(c.pieno.size() - 1));
        EXPECT_EQ(QApplication::focusWidget(), c.campo) << "not full yet";
        digita(c.campo, c.pieno.right(1));
        EXPECT_EQ(c.campo->text(), c.atteso);
        EXPECT_EQ(QApplication::focusWidget(), c.avanza ? dopoTab : c.campo);
    }
}
