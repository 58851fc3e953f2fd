// The serial receiver over a pseudo-terminal pair: a sender written here plays the terminal on
// one end, the receiver reads the other end as its COM port. Beside it, on a full disk, every
// writer of the received choices and the settings.

#include "scarico_fonti_fixture.h"

#include "base/FileINI.h"
#include "exchange/scarico/RicevitoreSeriale.h"
#include "exchange/scarico/ScarichiSospesi.h"
#include "orderentry/frmOrdine.h"
#include "platform/ProfileIni.h"
#include "support/DiscoPiccolo.h"
#include "support/Installazione.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The terminal's side of the frame: STX, count, records, checksum, ETX.
QByteArray trama(const QByteArray& record, int conteggio, bool controlloErrato = false) {
    const QByteArray cifre = QByteArray::number(conteggio).rightJustified(6, '0');
    quint16 crc = qChecksum(QByteArray(cifre + record));
    if (controlloErrato) crc ^= 0x0101;
    return "\x02" + cifre + record + QByteArray::number(crc, 16).toUpper().rightJustified(4, '0') + "\x03";
}

RecordR5 scelta(qint32 serial, qint32 prezzo, const QString& tipoQta) {
    RecordR5 r;
    r.Azienda = u"01"_s;
    r.CodiceArea = u"001"_s;
    r.AziendaCli = u"01"_s;
    r.Cliente = u"C100001"_s;
    r.SerialArticolo = serial;
    r.Colore = u"ROSSO"_s;
    r.TipoQta = tipoQta;
    r.Qta = u"12"_s;
    r.Prezzo = prezzo;
    r.Normalizza();
    return r;
}

}  // namespace

class SerialeTest : public FontiTest {
protected:
    void SetUp() override {
        FontiTest::SetUp();
        QDir().mkpath(root() + u"/dev"_s);
    }
    void TearDown() override {
        fine_ = true;
        if (mittente_.joinable()) mittente_.join();
        if (socat_) {
            socat_->terminate();
            if (!socat_->waitForFinished(3000)) socat_->kill();
            socat_->waitForFinished(3000);
        }
        FontiTest::TearDown();
    }

    // A pair of pseudo-terminals: the receiver's end at `porta`, the terminal's end beside it.
    void coppia(const QString& porta) {
        porta_ = porta;
        terminale_ = root() + u"/terminale"_s;
        socat_ = std::make_unique<QProcess>();
        socat_->start(u"socat"_s, {u"-d"_s, u"-d"_s, u"pty,raw,echo=0,link="_s + porta,
                                   u"pty,raw,echo=0,link="_s + terminale_});
        ASSERT_TRUE(socat_->waitForStarted(5000));
        QElapsedTimer t;
        t.start();
        while (!(QFileInfo::exists(porta) && QFileInfo::exists(terminale_)) && t.elapsed() < 5000) QThread::msleep(20);
        ASSERT_TRUE(QFileInfo::exists(porta) && QFileInfo::exists(terminale_));
    }

    // Until this process holds the device behind `porta` open (the receiver's end), or `fine`.
    static bool PortaAperta(const QString& porta, const std::atomic<bool>& fine) {
        const QByteArray dispositivo = QFile::encodeName(QFileInfo(porta).canonicalFilePath());
        QDeadlineTimer limite(30000);
        while (!limite.hasExpired() && !fine) {
            const QDir fds(u"/proc/self/fd"_s);
            for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                char collegato[4096];
                const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), collegato, sizeof collegato);
                if (n > 0 && QByteArray(collegato, int(n)) == dispositivo) return true;
            }
            QThread::msleep(5);
        }
        return false;
    }

    // The terminal: sends each frame in turn (a frame may be cut short), reading the answer after
    // each; the answers are kept.
    void terminale(std::vector<QByteArray> trame, bool attendiRisposta = true) {
        mittente_ = std::thread([this, trame = std::move(trame), attendiRisposta] {
            const int fd = ::open(terminale_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
            if (fd < 0) return;
            // Nothing goes out before the receiver has its end open.
            if (!PortaAperta(porta_, fine_)) {
                ::close(fd);
                return;
            }
            for (const QByteArray& t : trame) {
                // In two halves, a pause between: the receiver must wait for the rest.
                const qsizetype meta = t.size() / 2;
                (void)!::write(fd, t.constData(), meta);
                ::usleep(50 * 1000);
                (void)!::write(fd, t.constData() + meta, t.size() - meta);
                if (!attendiRisposta) break;
                pollfd p{fd, POLLIN, 0};
                char risposta = 0;
                if (::poll(&p, 1, 10000) > 0 && ::read(fd, &risposta, 1) == 1) risposte_.push_back(risposta);
                else break;
            }
            // Held open until the receiver is done: a closed end may end socat and the line.
            while (!fine_) ::usleep(10 * 1000);
            ::close(fd);
        });
    }

    scarico::ImpostazioniSeriale impostazioni() const {
        scarico::ImpostazioniSeriale i;
        i.porta = porta_;
        i.attesaMs = 5000;
        i.pausaMs = 1000;
        return i;
    }
    std::vector<char> risposte() {
        fine_ = true;
        if (mittente_.joinable()) mittente_.join();
        fine_ = false;
        return risposte_;
    }

    QString porta_, terminale_;
    std::unique_ptr<QProcess> socat_;
    std::thread mittente_;
    std::vector<char> risposte_;
    std::atomic<bool> fine_{false};
};

TEST_F(SerialeTest, TramaInteraDallaPortaDelleImpostazioni) {
    // ComPort 3 is COM4: the link under the drive root points at the pseudo-terminal.
    gComPort = u"3"_s;
    gComSpeed = u"9600"_s;
    ASSERT_TRUE(platform::ProfileIni::write(host(gPercorsoDati + u"\\Orvel.ini"_s), u"GENERAL"_s, u"ComAttesa"_s, u"5"_s));
    coppia(root() + u"/dev/COM4"_s);
    EXPECT_EQ(scarico::PercorsoPortaCom(gComPort), root() + u"/dev/COM4"_s);
    // Prices whose bytes are STX and ETX: the count, not a marker, ends the records.
    const QByteArray record = scelta(42, 0x0302, u"4"_s).CodificaSeriale() + scelta(43, 0x0203, u"A"_s).CodificaSeriale();
    terminale({"rumore" + trama(record, 2)});
    frmOrdine finestra;
    EXPECT_TRUE(scarico::RiceviDaTerminale(finestra, u"1"_s));
    EXPECT_EQ(risposte(), std::vector<char>{0x06});
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();
    const auto r = records(r5(), RecordR5::LunghezzaSeriale);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].SerialArticolo, 42);
    EXPECT_EQ(r[0].Prezzo, 0x0302);
    EXPECT_EQ(r[0].TipoQta, u"4 "_s);
    EXPECT_EQ(r[0].Cliente, u"C100001  "_s);
    EXPECT_EQ(r[1].SerialArticolo, 43);
    EXPECT_EQ(r[1].Prezzo, 0x0203);
    EXPECT_EQ(r[1].TipoQta, u"A "_s);
}

TEST_F(SerialeTest, TramaErrataRipetutaPoiAccettata) {
    coppia(root() + u"/dev/ttyRipetuta"_s);
    const QByteArray record = scelta(7, 100, u"0"_s).CodificaSeriale();
    terminale({trama(record, 1, true), trama(record, 1)});
    const auto esito = scarico::RiceviSeriale(impostazioni(), r5());
    EXPECT_TRUE(esito.ricevuto) << esito.errore.toStdString();
    EXPECT_EQ(esito.record, 1);
    EXPECT_EQ(risposte(), (std::vector<char>{0x15, 0x06}));
    const auto r = records(r5(), RecordR5::LunghezzaSeriale);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].SerialArticolo, 7);
}

TEST_F(SerialeTest, TramaNonInteraNonScriveNulla) {
    const QByteArray record = scelta(7, 100, u"0"_s).CodificaSeriale() + scelta(8, 100, u"0"_s).CodificaSeriale();
    struct Caso {
        const char* nome;
        std::vector<QByteArray> trame;
        std::vector<char> risposte;
        const char* errore;
    };
    const Caso casi[] = {
        // The line falls silent halfway through the records.
        {"interrotta", {trama(record, 2).left(60)}, {0x15}, "non ripetuta"},
        // Fewer records than the count says: the checksum is read from the wrong place.
        {"conteggio", {trama(record, 3), trama(record, 3), trama(record, 3)}, {0x15, 0x15, 0x15}, "dopo 3 tentativi"},
        {"controllo", {trama(record, 2, true), trama(record, 2, true), trama(record, 2, true)}, {0x15, 0x15, 0x15},
         "controllo errato"},
        {"fine mancante", {trama(record, 2).chopped(1) + "X"}, {0x15}, "non ripetuta"},
        {"nessun dato", {}, {}, "Nessun dato ricevuto"},
    };
    int n = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        coppia(root() + u"/dev/ttyNonIntera%1"_s.arg(n++));
        terminale(c.trame);
        auto imp = impostazioni();
        imp.attesaMs = 1500;
        const auto esito = scarico::RiceviSeriale(imp, r5());
        EXPECT_FALSE(esito.ricevuto);
        EXPECT_TRUE(esito.dettaglio.contains(QString::fromUtf8(c.errore))) << esito.dettaglio.toStdString();
        // The user's text says what to do, with no device path.
        EXPECT_FALSE(esito.errore.isEmpty());
        EXPECT_FALSE(esito.errore.contains(root())) << esito.errore.toStdString();
        EXPECT_EQ(risposte(), c.risposte);
        EXPECT_FALSE(QFile::exists(r5()));
        EXPECT_TRUE(QDir(QFileInfo(r5()).absolutePath()).entryList(QDir::Files).isEmpty());
        risposte_.clear();
        socat_->terminate();
        socat_->waitForFinished(3000);
    }
}

TEST_F(SerialeTest, PortaAssenteDettaAllUtente) {
    gComPort = u"/nessuna/porta"_s;
    frmOrdine finestra;
    EXPECT_TRUE(scarico::RiceviDaTerminale(finestra, u"1"_s));  // the driver then finds no records
    EXPECT_FALSE(QFile::exists(r5()));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains(u"La porta seriale del terminale non si puo' aprire"_s))
        << boxTexts()[0].toStdString();
    // The device and the line's own (English) text go to the log, not to the box.
    EXPECT_FALSE(boxTexts()[0].contains(u"/nessuna/porta"_s)) << boxTexts()[0].toStdString();
    EXPECT_EQ(logLines.filter(u"Porta /nessuna/porta non apribile"_s).size(), 1) << logLines.join(u'\n').toStdString();
}

// While the receiver waits for the terminal's frame a modal wait window stands over the program,
// so no second download starts on the same line; its "Interrompi" ends the wait at once, with no
// box.
TEST_F(SerialeTest, AttesaDelTerminaleConInterrompi) {
    coppia(root() + u"/dev/ttyAttesa"_s);
    gComPort = porta_;
    testsupport::ScriviImpostazione(u"ComAttesa"_s, u"30"_s);
    frmOrdine finestra;
    QString modale;
    bool premuto = false;
    // "Interrompi" clicked once the wait window is up and its button can be pressed.
    QTimer sonda;
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        auto* b = w ? w->findChild<QPushButton*>(u"cmdInterrompi"_s) : nullptr;
        if (premuto || !b || !b->isVisible() || !b->isEnabled()) return;
        modale = w->objectName();
        b->click();
        premuto = true;
    });
    sonda.start(10);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(scarico::RiceviDaTerminale(finestra, u"1"_s));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(modale, u"AttesaTerminale"_s);
    EXPECT_TRUE(premuto);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(r5()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FontiTest, PortaComDalleImpostazioni) {
    QDir().mkpath(root() + u"/dev"_s);
    QFile(root() + u"/dev/COM2"_s).open(QIODevice::WriteOnly);
    struct Caso {
        QString impostazione, atteso;
    };
    const Caso casi[] = {
        {u"0"_s, u"/dev/ttyS0"_s},
        {u"1"_s, root() + u"/dev/COM2"_s},  // the link under the drive root wins
        {u"3"_s, u"/dev/ttyS3"_s},
        {u"/dev/ttyUSB0"_s, u"/dev/ttyUSB0"_s},
    };
    for (const Caso& c : casi) EXPECT_EQ(scarico::PercorsoPortaCom(c.impostazione), c.atteso) << c.impostazione.toStdString();
}

// On a full disk nothing passes for kept that was not: the terminal hears NAK and keeps its
// orders, the set-aside keeps no file, the record file is not there, and the user is told; the
// settings file keeps every key as it was.
TEST_F(SerialeTest, SuDiscoPienoNienteSembraConservatoSenzaEsserlo) {
    const QByteArray seriali =
        scelta(7, 100, u"0"_s).CodificaSeriale() + scelta(8, 100, u"0"_s).CodificaSeriale();
    const QByteArray interi = scelta(7, 100, u"0"_s).Codifica() + scelta(8, 100, u"0"_s).Codifica();
    const QByteArray impostazioni =
        "[GENERAL]\r\nLingua= "
        "1\r\nAzienda=001\r\nTipoTerm=1\r\nComPort=0\r\nComSpeed=115200\r\nStampante=C:\\STAMPE\r\n";
    const QString ini = host(gPercorsoDati + u"\\Orvel.ini"_s);
    struct Caso {
        const char* nome;
        QString cartella;             // where the full disk is mounted
        std::function<void()> prima;  // what is there before it fills
        std::function<void(testsupport::DiscoPiccolo&)> prova;
    };
    const Caso casi[] = {
        {"ricevitore",
         platform::Paths::windowsDir(),
         {},
         [&](testsupport::DiscoPiccolo& disco) {
             gComPort = root() + u"/dev/ttyPieno"_s;
             coppia(gComPort);
             terminale({trama(seriali, 2)});
             frmOrdine finestra;
             EXPECT_TRUE(scarico::RiceviDaTerminale(finestra, u"1"_s));
             EXPECT_EQ(risposte(), std::vector<char>{0x15}) << "the terminal keeps what it sent";
             EXPECT_FALSE(QFile::exists(r5()));
             EXPECT_EQ(disco.File(), QStringList{});
             ASSERT_EQ(boxTexts().size(), 1);
             EXPECT_TRUE(boxTexts()[0].contains(u"il terminale le conserva"_s))
                 << boxTexts()[0].toStdString();
             EXPECT_FALSE(boxTexts()[0].contains(root())) << "no machine path";
             socat_->terminate();
             socat_->waitForFinished(3000);
         }},
        {"accantonamento",
         scarico::CartellaSospesi(),
         {},
         [&](testsupport::DiscoPiccolo& disco) {
             QString errore;
             scarico::SospesoInUso uso;
             EXPECT_FALSE(scarico::Accantona(interi, [](const QString&) { return 1; }, uso, errore).has_value());
             EXPECT_FALSE(errore.isEmpty());
             EXPECT_EQ(disco.File(), QStringList{});
         }},
        {"file dei record", platform::Paths::windowsDir(),
         [&] {
             metti(u"c:\\scelta.xml"_s,
                   "<ORDINE>\n<CODICE>01</CODICE>\n<SCELTE>\n<SCELTA>\n<CLIENTE>C100001</CLIENTE>\n"
                   "<ARTICOLO>42</ARTICOLO>\n<QUANTITA>3</QUANTITA>\n</SCELTA>\n</SCELTE>\n</ORDINE>\n");
         },
         [&](testsupport::DiscoPiccolo& disco) {
             frmOrdine finestra;
             scarico::ScriviXmlR5(finestra);
             EXPECT_FALSE(QFile::exists(r5()));
             EXPECT_EQ(disco.File(), QStringList{});
             EXPECT_TRUE(QFile::exists(host(u"c:\\scelta.xml"_s))) << "the choices stay where they came";
             ASSERT_EQ(boxTexts().size(), 1);
             EXPECT_TRUE(boxTexts()[0].contains(u"c:\\scelta.xml non si sono potute scrivere sul disco"_s))
                 << boxTexts()[0].toStdString();
         }},
        {"impostazioni", QFileInfo(ini).absolutePath(),
         [&] {
             QFile f(ini);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(impostazioni);
         },
         [&](testsupport::DiscoPiccolo& disco) {
             EXPECT_FALSE(platform::ProfileIni::write(ini, u"GENERAL"_s, u"Lingua"_s, u"2"_s));
             FileINI impostate;
             impostate.Load();
             impostate.Lingua = 3;
             impostate.Save();
             QFile f(ini);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             EXPECT_EQ(f.readAll(), impostazioni);
             EXPECT_EQ(disco.File(), QStringList{u"Orvel.ini"_s});
             EXPECT_TRUE(logLines.filter(u"ERRORE scrittura impostazioni rifiutata"_s).size() == 1)
                 << logLines.join(u'\n').toStdString();
         }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        logLines.clear();
        // The terminal's line does not survive the child of the size limit: root only.
        if (c.prima) c.prima();
        SU_DISCO_PIENO(disco, c.cartella, 16 * 1024, false);
        c.prova(disco);
    }
}
