/*
 * Opens a TCP connection to the host, sends it lines and hands back the replies one by one.
 * connetti comes first: it drops what an earlier conversation left and starts fine_, the deadline
 * that attesa sets against the waits that follow. Bytes from the socket pass through leggi, which
 * cuts them into the queue righe_ and keeps an unfinished tail in parziale_; ricevi takes from the
 * front of that queue. The waits for the connection and for a reply run in slices of at most 250
 * ms, with the caller's two callbacks called in between.
 */
#include "exchange/dwh/LineaHost.h"

#include "base/Globals.h"
#include "platform/Codec1252.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace DwhNT {

LineaHost::LineaHost(TempiLinea tempi) : tempi_(tempi) {}

// Defined here because the header only declares QTcpSocket, and unique_ptr needs the full type to
// delete it.
LineaHost::~LineaHost() = default;

int LineaHost::codice() const {
    if (!socket_) return -1;
    // Qt's error number is shifted below zero: RemoteHostClosedError is 1 and becomes -2. Qt's
    // unknown error is -1, which would come out as 0, the answer for success; qMax makes it -1
    // instead.
    const int e = int(socket_->error());
    return e == int(QAbstractSocket::SocketTimeoutError) ? kTempoScaduto : -1 - qMax(0, e);
}

int LineaHost::attesa(int ms) const {
    const qint64 resto = fine_.remainingTime();
    // A negative remainder means a deadline that never ends, so ms stands alone. With 3000 ms of
    // the conversation left, a wait of 10000 becomes 3000; past the end it becomes 0.
    return resto < 0 ? ms : int(qMin<qint64>(ms, resto));
}

namespace {

// The line's code of a system error of the connection.
int CodiceConnessione(int e) {
    // Same scale as codice, so the caller reads one set of codes: a refusal gives -1, a denied
    // access -4, a network error -8.
    switch (e) {
        case ECONNREFUSED:
            return LineaHost::kRifiutata;
        case ETIMEDOUT:
            return LineaHost::kTempoScaduto;
        case EACCES:
        case EPERM:
            return -1 - int(QAbstractSocket::SocketAccessError);
        default:
            return -1 - int(QAbstractSocket::NetworkError);
    }
}

}  // namespace

int LineaHost::connetti(const QString& host, quint16 porta) {
    socket_.reset();
    righe_.clear();
    parziale_.clear();
    tagliata_ = dopoCR_ = false;
    fine_ = QDeadlineTimer(tempi_.conversazioneMs);
    // Made after fine_ is set, because attesa measures against it.
    const QDeadlineTimer scadenza(attesa(tempi_.connessioneMs));
    QHostAddress indirizzo(host);
    // Text that is no numeric address is looked up as a name, and the first address found is the
    // one tried.
    if (indirizzo.isNull()) {
        const QList<QHostAddress> trovati = QHostInfo::fromName(host).addresses();
        if (trovati.isEmpty()) return -1 - int(QAbstractSocket::HostNotFoundError);
        indirizzo = trovati.front();
    }
    sockaddr_storage sa{};
    socklen_t lunghezza = 0;
    if (indirizzo.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* a6 = reinterpret_cast<sockaddr_in6*>(&sa);
        a6->sin6_family = AF_INET6;
        a6->sin6_port = htons(porta);
        const Q_IPV6ADDR b = indirizzo.toIPv6Address();
        std::memcpy(&a6->sin6_addr, &b, sizeof b);
        lunghezza = sizeof *a6;
    } else {
        auto* a4 = reinterpret_cast<sockaddr_in*>(&sa);
        a4->sin_family = AF_INET;
        a4->sin_port = htons(porta);
        a4->sin_addr.s_addr = htonl(indirizzo.toIPv4Address());
        lunghezza = sizeof *a4;
    }
    // Connected without blocking, in slices: a host that never takes the connection keeps the
    // caller heard from (its window drawn, its "Interrompi" read) until the time limit.
    const int fd = ::socket(sa.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return CodiceConnessione(errno);
    // Until the QTcpSocket takes fd over, every failure has to close it here. The code is worked
    // out as the argument, before close can change errno.
    auto fallisce = [fd](int codice) {
        ::close(fd);
        return codice;
    };
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), lunghezza) != 0) {
        if (errno != EINPROGRESS) return fallisce(CodiceConnessione(errno));
        for (;;) {
            pollfd p{fd, POLLOUT, 0};
            const qint64 resto = scadenza.remainingTime();
            const int n = ::poll(&p, 1, resto < 0 || resto > 250 ? 250 : int(resto));
            if (n > 0) {
                int errore = 0;
                socklen_t l = sizeof errore;
                // Writable only means that the attempt has ended; SO_ERROR tells whether it
                // succeeded.
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &errore, &l) != 0) errore = errno;
                if (errore != 0) return fallisce(CodiceConnessione(errore));
                break;
            }
            // n is 0 when the slice ran out. A wait cut short by a signal (EINTR) is treated the
            // same way and goes round again.
            if (n < 0 && errno != EINTR) return fallisce(CodiceConnessione(errno));
            if (scadenza.hasExpired()) return fallisce(kTempoScaduto);
            if (interrotta_ && interrotta_()) return fallisce(kInterrotta);
            if (inAttesa_) inAttesa_();
        }
    }
    socket_ = std::make_unique<QTcpSocket>();
    // Once this succeeds the socket owns fd and closes it; on failure fd is still ours to close.
    if (!socket_->setSocketDescriptor(fd, QAbstractSocket::ConnectedState)) {
        socket_.reset();
        return fallisce(-1 - int(QAbstractSocket::NetworkError));
    }
    // One short line each way per exchange: nothing is gained by holding a line back.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return 0;
}

bool LineaHost::connessa() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

int LineaHost::invia(const QString& riga) {
    if (!connessa()) return -1 - int(QAbstractSocket::RemoteHostClosedError);
    if (fine_.hasExpired()) return kTempoScaduto;
    if (interrotta_ && interrotta_()) return kInterrotta;
    QByteArray dati = platform::Codec1252::encode(riga);
    dati.append('\n');
    if (socket_->write(dati) != dati.size()) return codice();
    // Most lines leave at once; only a full send buffer is waited for.
    socket_->flush();
    // Each round returns when some bytes have left, so invioMs bounds a round without progress
    // rather than the whole line.
    while (socket_->bytesToWrite() > 0)
        if (!socket_->waitForBytesWritten(attesa(tempi_.invioMs))) return codice();
    return 0;
}

void LineaHost::leggi() {
    const QByteArray dati = socket_->readAll();
    for (const char c : dati) {
        // dopoCR_ outlives the call because a CR LF pair may be split between two reads: "A\r" and
        // then "\nB\n" give the lines A and B, with no empty line between them.
        if (dopoCR_) {
            dopoCR_ = false;
            if (c == '\n') continue;
        }
        if (c == '\n' || c == '\r') {
            dopoCR_ = c == '\r';
            if (tagliata_)
                frame::Log(QStringLiteral("DwhNT"), QStringLiteral("ricevi"),
                           QStringLiteral("Riga del host oltre %1 byte, troncata").arg(kMassimoByte));
            righe_.push_back(std::move(parziale_));
            parziale_.clear();
            tagliata_ = false;
            continue;
        }
        // Exactly 1024 bytes fit uncut. From the 1025th on they are dropped, but the line end is
        // still looked for, so the next line starts in the right place.
        if (parziale_.size() < kMassimoByte)
            parziale_.append(c);
        else
            tagliata_ = true;
    }
}

bool LineaHost::rigaPronta() {
    if (righe_.empty() && socket_ && socket_->bytesAvailable() > 0) leggi();
    return !righe_.empty();
}

int LineaHost::ricevi(QString* riga) {
    riga->clear();
    if (!socket_) return -1 - int(QAbstractSocket::RemoteHostClosedError);
    const QDeadlineTimer scadenza(attesa(tempi_.ricezioneMs));
    // A queued line goes out before the deadlines, the interruption and the connection are looked
    // at, so lines that arrived before the host closed are still delivered, one per call.
    while (!rigaPronta()) {
        if (fine_.hasExpired()) return kTempoScaduto;
        if (interrotta_ && interrotta_()) return kInterrotta;
        if (socket_->state() != QAbstractSocket::ConnectedState) return codice();
        // In slices, so the caller is heard from while a slow host thinks.
        if (socket_->waitForReadyRead(int(qMin<qint64>(250, scadenza.remainingTime())))) continue;
        if (socket_->error() != QAbstractSocket::SocketTimeoutError) {
            // What came with the closing is read before the closing is told.
            if (rigaPronta()) break;
            return codice();
        }
        if (scadenza.hasExpired()) return kTempoScaduto;
        if (inAttesa_) inAttesa_();
    }
    *riga = platform::Codec1252::decode(righe_.front());
    righe_.pop_front();
    return int(riga->size());
}

int LineaHost::disconnetti() {
    if (!socket_) return -1;
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->waitForDisconnected(attesa(tempi_.invioMs));
    // With the socket gone, a second call answers -1 and connessa stays false until connetti
    // succeeds again.
    socket_.reset();
    return 0;
}

}  // namespace DwhNT
