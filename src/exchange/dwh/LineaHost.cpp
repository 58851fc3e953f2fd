#include "exchange/dwh/LineaHost.h"

#include "base/Globals.h"
#include "platform/Codec1252.h"

#include <QTcpSocket>

namespace DwhNT {

LineaHost::LineaHost(TempiLinea tempi) : tempi_(tempi) {}

LineaHost::~LineaHost() = default;

int LineaHost::codice() const {
    if (!socket_) return -1;
    const int e = int(socket_->error());
    return e == int(QAbstractSocket::SocketTimeoutError) ? kTempoScaduto : -1 - qMax(0, e);
}

int LineaHost::attesa(int ms) const {
    const qint64 resto = fine_.remainingTime();
    return resto < 0 ? ms : int(qMin<qint64>(ms, resto));
}

int LineaHost::connetti(const QString& host, quint16 porta) {
    socket_ = std::make_unique<QTcpSocket>();
    righe_.clear();
    parziale_.clear();
    tagliata_ = dopoCR_ = false;
    fine_ = QDeadlineTimer(tempi_.conversazioneMs);
    socket_->connectToHost(host, porta);
    if (!socket_->waitForConnected(attesa(tempi_.connessioneMs))) {
        const int c = codice();
        socket_.reset();
        return c;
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
    while (socket_->bytesToWrite() > 0)
        if (!socket_->waitForBytesWritten(attesa(tempi_.invioMs))) return codice();
    return 0;
}

void LineaHost::leggi() {
    const QByteArray dati = socket_->readAll();
    for (const char c : dati) {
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
    socket_.reset();
    return 0;
}

}  // namespace DwhNT
