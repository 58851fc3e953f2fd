/*
 * Sends a list of files over a serial line, each wrapped in a checksummed frame that must be
 * acknowledged before the next one goes. InviaFileSeriale builds every frame in memory, then opens
 * the port and, for each frame, alternates Scrivi and Attendi until an ACK arrives or the attempts
 * run out. The count in EsitoInvio grows with each acknowledged file, so after a failure it still
 * tells how many went through.
 */
#include "exchange/scarico/InvioSeriale.h"

#include "exchange/scarico/LineaSeriale.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

using namespace Qt::StringLiterals;

namespace scarico {

namespace {

constexpr int kNome = 12;
constexpr int kCifreLunghezza = 8;
constexpr int kPasso = 50;

enum class Risposta { Ack, Nak, Silenzio, Interrotto, Guasto };

// The port may take only part of the buffer, so each pass goes on from the offset reached. The
// wait limits one pass, not the whole write.
bool Scrivi(QSerialPort& porta, const QByteArray& b, int attesaMs) {
    qsizetype scritti = 0;
    while (scritti < b.size()) {
        const qint64 n = porta.write(b.constData() + scritti, b.size() - scritti);
        if (n < 0) return false;
        scritti += n;
        if (!porta.waitForBytesWritten(attesaMs) && porta.bytesToWrite() > 0) return false;
    }
    return true;
}

Risposta Attendi(QSerialPort& porta, int attesaMs, const std::function<bool()>& interrompi) {
    QDeadlineTimer scadenza(attesaMs);
    for (;;) {
        // Bytes already buffered are checked first, because waitForReadyRead waits for new ones.
        // The short step lets the interruption and the deadline be looked at about every 50 ms.
        if (porta.bytesAvailable() > 0 || porta.waitForReadyRead(kPasso)) {
            const QByteArray arrivati = porta.readAll();
            // Anything else on the line (noise) is passed over.
            for (const char c : arrivati) {
                if (c == kACK) return Risposta::Ack;
                if (c == kNAK) return Risposta::Nak;
            }
        } else if (porta.error() != QSerialPort::NoError && porta.error() != QSerialPort::TimeoutError) {
            return Risposta::Guasto;
        }
        porta.clearError();
        QCoreApplication::processEvents();
        if (interrompi && interrompi()) return Risposta::Interrotto;
        if (scadenza.hasExpired()) return Risposta::Silenzio;
    }
}

}  // namespace

QByteArray TramaFile(const QString& nome, const QByteArray& contenuto) {
    // Name and length have fixed widths, so the contents start at a known offset and may
    // themselves hold the control bytes. "R0bis.dat" with 5 bytes gives 1+12+8+5+4+1 = 31 bytes.
    QByteArray corpo = nome.toLatin1().leftJustified(kNome, ' ', true);
    corpo += QByteArray::number(contenuto.size()).rightJustified(kCifreLunghezza, '0');
    corpo += contenuto;
    const quint16 crc = qChecksum(corpo);
    return QByteArray(1, kSTX) + corpo + QByteArray::number(crc, 16).toUpper().rightJustified(4, '0') +
           QByteArray(1, kETX);
}

EsitoInvio InviaFileSeriale(const ImpostazioniSeriale& imp, const QStringList& file,
                            const std::function<bool()>& interrompi) {
    EsitoInvio esito;
    // Every file read and checked before the first byte goes.
    std::vector<QByteArray> trame;
    for (const QString& f : file) {
        const QString nome = QFileInfo(f).fileName();
        QFile in(f);
        if (!in.open(QIODevice::ReadOnly)) {
            esito.errore = u"File %1 non leggibile: %2"_s.arg(nome, in.errorString());
            return esito;
        }
        const QByteArray contenuto = in.readAll();
        // Past these limits TramaFile would cut the name or write a ninth length digit, shifting
        // the fields after it.
        if (nome.size() > kNome || contenuto.size() > 99999999) {
            esito.errore = u"File %1 non trasmissibile: nome o dimensione oltre il tracciato"_s.arg(nome);
            return esito;
        }
        trame.push_back(TramaFile(nome, contenuto));
    }
    QSerialPort porta;
    if (!ApriPortaSeriale(porta, imp, esito.errore)) return esito;
    // Drops bytes left in the buffers, so an old ACK is not taken as the answer to the first
    // frame.
    porta.clear();

    for (size_t i = 0; i < trame.size(); ++i) {
        const QString nome = QFileInfo(file[int(i)]).fileName();
        // The time the bytes need on the line at its speed, and the pause for the answer.
        const int attesa = imp.pausaMs + int(qint64(trame[i].size()) * 10 * 1000 / std::max(imp.velocita, 1));
        QString difetto;
        bool accettato = false;
        for (int tentativo = 1; tentativo <= imp.tentativi && !accettato; ++tentativo) {
            if (!Scrivi(porta, trame[i], attesa)) {
                esito.errore = u"File %1 non trasmesso: %2"_s.arg(nome, porta.errorString());
                return esito;
            }
            // NAK and silence lead to another attempt with the same frame; an interruption or a
            // port fault ends the transfer at once. At 9600 baud a 960-byte frame adds 1000 ms to
            // the pause, at ten bits a byte.
            switch (Attendi(porta, tentativo == 1 ? std::max(attesa, imp.pausaMs) : attesa, interrompi)) {
                case Risposta::Ack:
                    accettato = true;
                    break;
                case Risposta::Nak:
                    difetto = u"rifiutato dal terminale"_s;
                    break;
                case Risposta::Silenzio:
                    difetto = u"nessuna risposta dal terminale"_s;
                    break;
                case Risposta::Interrotto:
                    esito.errore = u"Trasferimento interrotto durante il file %1"_s.arg(nome);
                    return esito;
                case Risposta::Guasto:
                    esito.errore = u"File %1 non trasmesso: %2"_s.arg(nome, porta.errorString());
                    return esito;
            }
        }
        if (!accettato) {
            esito.errore = u"File %1 non trasmesso (%2) dopo %3 tentativi"_s.arg(nome, difetto).arg(imp.tentativi);
            return esito;
        }
        ++esito.file;
    }
    // Reached only when no file failed; an empty list also ends here, with a count of 0.
    esito.inviato = true;
    return esito;
}

}  // namespace scarico
