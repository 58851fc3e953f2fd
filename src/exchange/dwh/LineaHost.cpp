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
    QByteArray dati = platform::Codec1252::encode(riga);
    dati.append('\n');
    if (socket_->write(dati) != dati.size()) return codice();
    // Most lines leave at once; only a full send buffer is waited for.
    socket_->flush();
    while (socket_->bytesToWrite() > 0)
        if (!socket_->waitForBytesWritten(attesa(tempi_.invioMs))) return codice();
    return 0;
}

int LineaHost::ricevi(QString* riga) {
    riga->clear();
    if (!socket_) return -1 - int(QAbstractSocket::RemoteHostClosedError);
    QByteArray dati;
    bool tagliata = false;
    for (;;) {
        if (socket_->canReadLine()) {
            QByteArray l = socket_->readLine();
            if (l.endsWith('\n')) l.chop(1);
            if (l.endsWith('\r')) l.chop(1);
            if (!tagliata) dati = l;
            if (dati.size() > kMassimoByte) {
                dati.truncate(kMassimoByte);
                tagliata = true;
            }
            if (tagliata)
                frame::Log(QStringLiteral("DwhNT"), QStringLiteral("ricevi"),
                           QStringLiteral("Riga del host oltre %1 byte, troncata").arg(kMassimoByte));
            *riga = platform::Codec1252::decode(dati);
            return int(riga->size());
        }
        // A line with no end in sight: its first 1024 bytes are kept, the rest up to LF dropped.
        if (socket_->bytesAvailable() > kMassimoByte + 1) {
            if (!tagliata) dati = socket_->read(kMassimoByte);
            tagliata = true;
            socket_->readAll();
            continue;
        }
        if (fine_.hasExpired()) return kTempoScaduto;
        if (socket_->state() != QAbstractSocket::ConnectedState) return codice();
        if (!inAttesa_) {
            if (!socket_->waitForReadyRead(attesa(tempi_.ricezioneMs))) return codice();
            continue;
        }
        // In slices, so the caller is heard from while a slow host thinks.
        const QDeadlineTimer scadenza(attesa(tempi_.ricezioneMs));
        while (!socket_->waitForReadyRead(int(qMin<qint64>(250, scadenza.remainingTime())))) {
            if (socket_->error() != QAbstractSocket::SocketTimeoutError || scadenza.hasExpired())
                return codice();
            inAttesa_();
        }
    }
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
