/*
 * Receives one frame of order records from a terminal over a serial port and leaves the raw
 * records in a file. RiceviSeriale opens the port, hands it to a Linea that buffers the incoming
 * bytes, and takes count, records, checksum and closing byte from that buffer in order. A fault in
 * the frame is noted in difetto and falls to the bottom of the attempt loop, where the line is
 * drained and NAK asks for a repeat. User interruption, a failed port and a failed write end the
 * reception instead. The ACK goes out only after the file is written.
 */
#include "exchange/scarico/RicevitoreSeriale.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "exchange/scarico/ImpostazioniTerminale.h"
#include "exchange/scarico/LineaSeriale.h"
#include "orders/Scarico.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSerialPort>

using namespace Qt::StringLiterals;

namespace scarico {

namespace {

constexpr int kCifreConteggio = 6;
constexpr int kCifreControllo = 4;
constexpr int kPasso = 50;    // ms between looks at the window's events while waiting
constexpr int kQuiete = 200;  // ms of silence that end a refused frame

// Bytes that arrive beyond what was asked stay in buffer_ for the next call. Attendi and
// CercaInizio answer false for silence, a failed line and a user stop alike, so the caller tells
// them apart with Guasto and Fermata. Port and callback are held by reference and must outlive the
// object.
class Linea {
public:
    Linea(QSerialPort& porta, const std::function<bool()>& interrotto) : porta_(porta), interrotto_(interrotto) {}

    // Waits until n bytes are buffered; the wait restarts whenever bytes arrive. False on silence
    // or a line that failed.
    bool Attendi(qsizetype n, int silenzioMs) {
        QDeadlineTimer scadenza(silenzioMs);
        while (buffer_.size() < n) {
            // Bytes may already sit in the port's own buffer, read while events were processed
            // below; waitForReadyRead alone would wait for newer ones.
            if (porta_.bytesAvailable() > 0 || porta_.waitForReadyRead(kPasso)) {
                const QByteArray arrivati = porta_.readAll();
                if (!arrivati.isEmpty()) {
                    buffer_ += arrivati;
                    scadenza.setRemainingTime(silenzioMs);
                }
            } else if (porta_.error() != QSerialPort::NoError && porta_.error() != QSerialPort::TimeoutError) {
                // A timeout only means 50 ms without bytes and the loop goes on; any other error
                // ends the wait and its text is kept for the log.
                guasto_ = porta_.errorString();
                return false;
            }
            // Clears the timeout of this pass, so that the next one judges only its own error.
            porta_.clearError();
            // Keeps the window alive during a long wait and lets the user's stop request arrive
            // before it is asked for below.
            QCoreApplication::processEvents();
            if (interrotto_ && interrotto_()) {
                fermata_ = true;
                return false;
            }
            if (buffer_.size() < n && scadenza.hasExpired()) return false;
        }
        return true;
    }
    // Drops what comes before the next STX and the STX itself.
    bool CercaInizio(int attesaMs) {
        // One deadline for the whole search: noise on the line restarts the silence wait in
        // Attendi but does not extend this one.
        QDeadlineTimer scadenza(attesaMs);
        for (;;) {
            const qsizetype stx = buffer_.indexOf(kSTX);
            if (stx >= 0) {
                buffer_.remove(0, stx + 1);
                return true;
            }
            buffer_.clear();
            if (scadenza.hasExpired()) return false;
            // Waits at least 1 ms, since the remaining time may have dropped to 0 after the check
            // above.
            if (!Attendi(1, static_cast<int>(std::max<qint64>(1, scadenza.remainingTime())))) return false;
        }
    }
    // Call only after Attendi has confirmed n bytes; with fewer buffered the result is simply
    // shorter.
    QByteArray Prendi(qsizetype n) {
        const QByteArray parte = buffer_.left(n);
        buffer_.remove(0, n);
        return parte;
    }
    void Rispondi(char risposta) {
        porta_.write(&risposta, 1);
        // The write is only queued until here; the caller may return right after the answer and
        // close the port with it.
        porta_.waitForBytesWritten(1000);
    }
    // Drops the rest of a refused frame still on its way, so none of its bytes is taken for the
    // start of the repeat; bounded, since a line that never falls quiet must not hold us.
    void Scarta(int limiteMs) {
        buffer_.clear();
        QDeadlineTimer limite(limiteMs);
        while (!limite.hasExpired() && porta_.waitForReadyRead(kQuiete)) porta_.readAll();
        // The silence that ends the draining leaves a timeout error on the port.
        porta_.clearError();
    }
    const QString& Guasto() const { return guasto_; }
    bool Fermata() const { return fermata_; }

private:
    QSerialPort& porta_;
    const std::function<bool()>& interrotto_;
    QByteArray buffer_;
    QString guasto_;
    bool fermata_ = false;
};

// The user reads what happened and what to do; the log keeps the machine's detail.
EsitoSeriale Fallita(EsitoSeriale esito, const QString& perUtente, const QString& dettaglio) {
    esito.errore = ModuleMain::TraduciTesto(perUtente);
    esito.dettaglio = dettaglio;
    return esito;
}

// Stricter than the number conversions, which would also take a sign or leading blanks; lower-case
// hex digits and an empty text are refused.
bool SoloCifre(const QByteArray& testo, int base) {
    for (const char c : testo) {
        const bool cifra = (c >= '0' && c <= '9') || (base == 16 && c >= 'A' && c <= 'F');
        if (!cifra) return false;
    }
    return !testo.isEmpty();
}

}  // namespace

bool ApriPortaSeriale(QSerialPort& porta, const ImpostazioniSeriale& imp, QString& errore) {
    porta.setPortName(imp.porta);
    if (!porta.open(QIODevice::ReadWrite)) {
        errore = u"Porta %1 non apribile: %2"_s.arg(imp.porta, porta.errorString());
        return false;
    }
    porta.setBaudRate(imp.velocita);
    porta.setDataBits(QSerialPort::Data8);
    porta.setParity(QSerialPort::NoParity);
    porta.setStopBits(QSerialPort::OneStop);
    // The records are binary: software flow control would take the byte values 0x11 and 0x13 out
    // of them.
    porta.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

// With "2" the link COM3 under the root's dev folder is tried first, then /dev/ttyS2. A name such
// as "COM3" uses the same link, but without it comes back unchanged. A link whose target is gone
// counts as absent.
QString PercorsoPortaCom(const QString& comPort) {
    const QString impostazione = comPort.trimmed();
    if (impostazione.startsWith(u'/')) return impostazione;
    bool numero = false;
    const int n = impostazione.toInt(&numero);
    const QString nome = numero && n >= 0 ? u"COM%1"_s.arg(n + 1) : impostazione;
    const QString collegamento = platform::Paths::root() + u"/dev/"_s + nome;
    if (QFileInfo::exists(collegamento)) return collegamento;
    return numero && n >= 0 ? u"/dev/ttyS%1"_s.arg(n) : impostazione;
}

// A setting that is no number, or not above zero, leaves the default of the structure in place.
// The stop callback is not set here and stays empty.
ImpostazioniSeriale ImpostazioniSeriale::DalleImpostazioni() {
    ImpostazioniSeriale i;
    i.porta = PercorsoPortaCom(gComPort);
    bool ok = false;
    const qint32 velocita = gComSpeed.trimmed().toInt(&ok);
    if (ok && velocita > 0) i.velocita = velocita;
    const int attesa = ImpostazioneTerminale(u"ComAttesa"_s, u"120"_s).toInt(&ok);
    if (ok && attesa > 0) i.attesaMs = attesa * 1000;
    const int pausa = ImpostazioneTerminale(u"ComPausa"_s, u"5"_s).toInt(&ok);
    if (ok && pausa > 0) i.pausaMs = pausa * 1000;
    return i;
}

EsitoSeriale RiceviSeriale(const ImpostazioniSeriale& imp, const QString& destinazione) {
    EsitoSeriale esito;
    QSerialPort porta;
    QString perche;
    if (!ApriPortaSeriale(porta, imp, perche))
        return Fallita(esito,
                       u"La porta seriale del terminale non si puo' aprire: verificare che il terminale sia "
                       u"collegato e che nessun altro programma la usi. Il motivo e' nel registro della sessione."_s,
                       perche);

    Linea linea(porta, imp.interrotto);
    const auto guasto = [&] {
        return Fallita(esito,
                       u"La linea del terminale si e' interrotta. Il motivo e' nel registro della sessione."_s,
                       u"Linea %1: %2"_s.arg(imp.porta, linea.Guasto()));
    };
    const auto fermata = [&] {
        esito.interrotto = true;
        esito.dettaglio = u"Ricezione interrotta dall'utente"_s;
        return esito;
    };
    QString difetto;
    for (int tentativo = 1; tentativo <= imp.tentativi; ++tentativo) {
        // The first wait covers the time until someone starts the transmission; later ones only
        // the sender's reaction to a NAK.
        if (!linea.CercaInizio(tentativo == 1 ? imp.attesaMs : imp.pausaMs)) {
            if (linea.Fermata()) return fermata();
            if (!linea.Guasto().isEmpty()) return guasto();
            return tentativo == 1 ? Fallita(esito, u"Nessun dato ricevuto dal terminale."_s,
                                            u"Nessun dato ricevuto dal terminale su %1"_s.arg(imp.porta))
                                  : Fallita(esito,
                                            u"Trasmissione non ripetuta dal terminale: il terminale conserva le "
                                            u"scelte, ripetere la trasmissione."_s,
                                            u"Trasmissione non ripetuta dal terminale dopo: %1"_s.arg(difetto));
        }
        if (!linea.Attendi(kCifreConteggio, imp.pausaMs)) {
            difetto = u"trasmissione interrotta"_s;
        } else {
            const QByteArray conteggio = linea.Prendi(kCifreConteggio);
            if (!SoloCifre(conteggio, 10)) {
                difetto = u"numero di record non valido"_s;
            } else {
                // Twelve records ask for 12 x 51 = 612 bytes, and the wait below for 617 with
                // checksum and ETX. A count that is too high ends in silence, not in a short read.
                const qsizetype byteRecord = conteggio.toLongLong() * RecordR5::LunghezzaSeriale;
                if (!linea.Attendi(byteRecord + kCifreControllo + 1, imp.pausaMs)) {
                    difetto = u"trasmissione interrotta"_s;
                } else {
                    const QByteArray record = linea.Prendi(byteRecord);
                    const QByteArray controllo = linea.Prendi(kCifreControllo);
                    const QByteArray fine = linea.Prendi(1);
                    const quint16 crc = qChecksum(QByteArray(conteggio + record));
                    // Padded to four digits: a checksum of 0xAB is compared as "00AB".
                    const QByteArray atteso = QByteArray::number(crc, 16).toUpper().rightJustified(kCifreControllo, '0');
                    if (!SoloCifre(controllo, 16) || controllo != atteso) {
                        difetto = u"controllo errato"_s;
                    } else if (fine != QByteArray(1, kETX)) {
                        difetto = u"fine trasmissione mancante"_s;
                    } else {
                        QDir().mkpath(QFileInfo(destinazione).absolutePath());
                        if (!platform::WriteWholeFile(destinazione, record, &perche)) {
                            // The terminal must not drop orders that were not kept.
                            linea.Rispondi(kNAK);
                            return Fallita(esito,
                                           u"Le scelte ricevute non si sono potute scrivere sul disco: il terminale "
                                           u"le conserva. Liberare spazio e ripetere la trasmissione."_s,
                                           perche);
                        }
                        linea.Rispondi(kACK);
                        esito.ricevuto = true;
                        esito.record = static_cast<int>(conteggio.toInt());
                        return esito;
                    }
                }
            }
        }
        // A stop or a port failure inside the frame has also set difetto; it must be recognised
        // here, before it is treated as a refused frame.
        if (linea.Fermata()) return fermata();
        if (!linea.Guasto().isEmpty()) return guasto();
        // Drained before the NAK: the other way round, the repeat it calls for could be thrown
        // away with the old frame.
        linea.Scarta(imp.pausaMs);
        linea.Rispondi(kNAK);
    }
    esito = Fallita(esito,
                    u"Trasmissione del terminale rifiutata %1 volte: il terminale conserva le scelte, ripetere la "
                    u"trasmissione."_s,
                    u"Trasmissione rifiutata (%1) dopo %2 tentativi"_s.arg(difetto).arg(imp.tentativi));
    // The number goes in after Fallita has translated the text, so the translation is looked up
    // with its %1 still in place.
    esito.errore = esito.errore.arg(imp.tentativi);
    return esito;
}

}  // namespace scarico
