// The type-1 loading over a pseudo-terminal pair: a fake terminal on the far end reads the file
// frames, checks each file whole, and can refuse the n-th file or fall silent.

#include "TerminaliFixture.h"

#include "exchange/scarico/InvioSeriale.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

using namespace ModuloArchivi;

// Runs CaricaTerminalino against a fake terminal joined to it by a pseudo-terminal pair that socat
// creates: the loader writes to one end, a reader thread serves the other. Each test calls
// Terminale() before the loading, since the thread must be there to answer, and Ferma() after it,
// since the names the thread collected sit in plain containers that may be read only once it has
// ended. Answers to the message boxes are queued beforehand, and the box texts then tell how the
// transfer ended.
class TerminaliSerialeTest : public TerminaliTest {
protected:
    // RifiutaSempre answers every sending of the chosen file with a refusal byte; Silenzio takes
    // the frame and answers nothing.
    enum class Guasto { Nessuno, RifiutaSempre, Silenzio };

    void SetUp() override {
        TerminaliTest::SetUp();
        porta_ = root() + "/COM1";
        const QString terminale = root() + "/terminale";
        socat_ = std::make_unique<QProcess>();
        socat_->start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + porta_, "pty,raw,echo=0,link=" + terminale});
        ASSERT_TRUE(socat_->waitForStarted(5000));
        // socat makes the two links some time after it has started, so the open below must wait
        // until both exist, 5 seconds at the longest.
        QElapsedTimer t;
        t.start();
        while (!(QFileInfo::exists(porta_) && QFileInfo::exists(terminale)) && t.elapsed() < 5000) QThread::msleep(20);
        fd_ = ::open(terminale.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override {
        // The thread is joined before its descriptor is closed, otherwise it could poll a closed
        // or reused number. The descriptor stays -1 when SetUp stopped early.
        fine_ = true;
        if (terminale_.joinable()) terminale_.join();
        if (fd_ >= 0) ::close(fd_);
        socat_->terminate();
        if (!socat_->waitForFinished(3000)) socat_->kill();
        socat_->waitForFinished(3000);
        TerminaliTest::TearDown();
    }

    // Reads frames until told to stop; the file numbered `numero` (from 1) meets the fault.
    void Terminale(Guasto guasto = Guasto::Nessuno, int numero = 0) {
        terminale_ = std::thread([this, guasto, numero] {
            QByteArray buffer;
            int n = 0;
            while (!fine_) {
                // The 20 ms limit lets the loop see fine_ soon even when no byte arrives.
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    char b[4096];
                    const ssize_t letti = ::read(fd_, b, sizeof b);
                    if (letti > 0) buffer.append(b, letti);
                }
                // A whole frame: STX, 12 name bytes, 8 length digits, bytes, 4 hex digits, ETX.
                if (buffer.size() < 21 || buffer[0] != '\x02') {
                    const qsizetype stx = buffer.indexOf('\x02');
                    buffer = stx < 0 ? QByteArray() : buffer.mid(stx);
                    continue;
                }
                // The 21 bytes before the content are STX, name and length; 5 more follow it. A
                // 10-byte file therefore makes a frame of 36 bytes, and a shorter buffer waits for
                // the next read.
                const qsizetype lunghezza = buffer.mid(13, 8).toLongLong();
                if (buffer.size() < 21 + lunghezza + 5) continue;
                const QByteArray corpo = buffer.mid(1, 20 + lunghezza);
                const QByteArray controllo = buffer.mid(21 + lunghezza, 4);
                const bool intero = buffer[21 + lunghezza + 4] == '\x03' &&
                                    controllo == QByteArray::number(qChecksum(corpo), 16).toUpper().rightJustified(4, '0');
                buffer.remove(0, 21 + lunghezza + 5);
                // n counts accepted files only, so a file sent again keeps its number: with numero
                // 3, every sending after the second acceptance meets the fault.
                const bool questo = guasto != Guasto::Nessuno && n + 1 == numero;
                if (questo && guasto == Guasto::Silenzio) {
                    ++tentativi_;
                    continue;
                }
                // A damaged frame is refused and counted like a chosen one, so an exact count of
                // attempts also shows that no frame arrived damaged.
                if (!intero || questo) {
                    ++tentativi_;
                    (void)!::write(fd_, "\x15", 1);
                    continue;
                }
                ++n;
                ++accettati_;
                ricevuti_[QString::fromLatin1(corpo.left(12)).trimmed()] = corpo.mid(20);
                ordine_ << QString::fromLatin1(corpo.left(12)).trimmed();
                (void)!::write(fd_, "\x06", 1);
            }
        });
    }
    TrasferimentoSeriale Seriale() const {
        TrasferimentoSeriale t;
        t.seriale.porta = porta_;
        t.seriale.pausaMs = 500;
        t.seriale.attesaMs = 2000;
        return t;
    }
    // May be followed by TearDown, which finds the thread no longer joinable and skips the join.
    void Ferma() {
        fine_ = true;
        if (terminale_.joinable()) terminale_.join();
    }

    QString porta_;
    int fd_ = -1;
    std::unique_ptr<QProcess> socat_;
    std::thread terminale_;
    // Nothing sets this back to false, so a Terminale() started after Ferma() would end at once.
    std::atomic<bool> fine_{false};
    std::atomic<int> tentativi_{0};
    std::atomic<int> accettati_{0};
    std::map<QString, QByteArray> ricevuti_;
    QStringList ordine_;
};

TEST_F(TerminaliSerialeTest, EveryFileReachesTheTerminalWhole) {
    Terminale();
    ui->answer(platform::vbOK);
    ui->answer(platform::vbNo);
    EXPECT_TRUE(CaricaTerminalino(false, Seriale())) << boxTexts().join('|').toStdString();
    Ferma();
    EXPECT_EQ(ordine_, (QStringList{"R0.dat", "R0bis.dat", "R1.dat", "R201.dat", "R202.dat", "R3.dat", "R601.dat",
                                    "R4.dat"}));
    for (const auto& [nome, byte] : ricevuti_) EXPECT_EQ(byte, Leggi(CartellaTerminalino() + "/" + nome)) << nome.toStdString();
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[1].startsWith("Trasferimento Terminato."));
}

TEST_F(TerminaliSerialeTest, AFileRefusedEveryTimeStopsTheTransfer) {
    Terminale(Guasto::RifiutaSempre, 3);
    ui->answer(platform::vbOK);
    EXPECT_FALSE(CaricaTerminalino(false, Seriale()));
    Ferma();
    EXPECT_EQ(ordine_, (QStringList{"R0.dat", "R0bis.dat"}));
    // The third file is sent three times in all before the loader gives up, and no later file is
    // tried.
    EXPECT_EQ(tentativi_, 3);
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[1].contains("R1.dat")) << boxTexts()[1].toStdString();
    EXPECT_TRUE(boxTexts()[1].contains("rifiutato")) << boxTexts()[1].toStdString();
}

TEST_F(TerminaliSerialeTest, ASilentTerminalIsReportedWithoutHanging) {
    Terminale(Guasto::Silenzio, 1);
    ui->answer(platform::vbOK);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(CaricaTerminalino(false, Seriale()));
    EXPECT_LT(t.elapsed(), 20000);
    Ferma();
    EXPECT_TRUE(ordine_.isEmpty());
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[1].contains("nessuna risposta")) << boxTexts()[1].toStdString();
}

TEST_F(TerminaliSerialeTest, AbortEndsTheTransfer) {
    Terminale(Guasto::Silenzio, 2);
    ui->answer(platform::vbOK);
    TrasferimentoSeriale s = Seriale();
    // The pause is longer than the 20 seconds allowed below, so the test passes only if the abort
    // is noticed while the loader is still waiting.
    s.seriale.pausaMs = 60000;
    // Abort pressed once the first file is through, while the terminal keeps silent.
    s.interrompi = [&] { return accettati_ >= 1; };
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(CaricaTerminalino(false, s));
    EXPECT_LT(t.elapsed(), 20000);
    Ferma();
    EXPECT_EQ(ordine_, QStringList{"R0.dat"});
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[1].contains("interrotto")) << boxTexts()[1].toStdString();
}
