/*
 * Turns r5 records into fixed-width bytes and back, and resets the state of a download. The file
 * form and the serial form share their first 41 bytes, written by ScriviTesta and read by
 * LeggiTesta, and differ only in the tail. Nothing in the bytes marks where a field starts, so
 * writer and reader must keep the same order and widths.
 */
#include "orders/Scarico.h"

#include "platform/Codec1252.h"

#include <QtEndian>

// Both lists start with one element because rows count from 1.
std::vector<RigaScarico> gRigheScarico(1);
std::vector<RecordR5> gScelteServer(1);

QString Campo(const QString& testo, int larghezza) {
    if (testo.size() >= larghezza) return testo.left(larghezza);
    return testo + QString(larghezza - testo.size(), QLatin1Char(' '));
}

namespace {

void ScriviTesto(QByteArray& out, const QString& testo, int larghezza) {
    // One byte per character, so the field keeps its width whatever it holds.
    out += platform::Codec1252::encode(Campo(testo, larghezza));
}

void ScriviIntero(QByteArray& out, qint32 valore) {
    char b[4];
    // Fixes the byte order whatever the machine: 1 is written as 01 00 00 00.
    qToLittleEndian<qint32>(valore, b);
    out.append(b, 4);
}

// Reads the fields in record order from a block that may be short: missing bytes read as blanks
// (text) and zeros (integers).
class Lettore {
public:
    // Only a view is kept, so the caller's bytes must outlive the reader.
    explicit Lettore(QByteArrayView byte) : byte_(byte) {}
    QString Testo(int larghezza) {
        QByteArray campo(larghezza, ' ');
        for (int i = 0; i < larghezza && pos_ + i < byte_.size(); ++i) campo[i] = byte_[pos_ + i];
        // Moves on by the full width even past the end, so each later field of a short block also
        // reads as missing.
        pos_ += larghezza;
        return platform::Codec1252::decode(campo);
    }
    qint32 Intero() {
        unsigned char b[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4 && pos_ + i < byte_.size(); ++i) b[i] = static_cast<unsigned char>(byte_[pos_ + i]);
        pos_ += 4;
        return qFromLittleEndian<qint32>(b);
    }

private:
    QByteArrayView byte_;
    qsizetype pos_ = 0;
};

// 2+3+2+9+4+1+1+12+7 = 41 bytes. The file form adds 2+5+4+2 to reach 54, the serial form 1+5+4 to
// reach 51; a changed width must also change Lunghezza and LunghezzaSeriale.
void ScriviTesta(QByteArray& out, const RecordR5& r) {
    ScriviTesto(out, r.Azienda, 2);
    ScriviTesto(out, r.CodiceArea, 3);
    ScriviTesto(out, r.AziendaCli, 2);
    ScriviTesto(out, r.Cliente, 9);
    ScriviIntero(out, r.SerialArticolo);
    ScriviTesto(out, r.TipoColore, 1);
    ScriviTesto(out, r.CodiceCosto, 1);
    ScriviTesto(out, r.Colore, 12);
    ScriviTesto(out, r.Serie, 7);
}

void LeggiTesta(Lettore& l, RecordR5& r) {
    r.Azienda = l.Testo(2);
    r.CodiceArea = l.Testo(3);
    r.AziendaCli = l.Testo(2);
    r.Cliente = l.Testo(9);
    r.SerialArticolo = l.Intero();
    r.TipoColore = l.Testo(1);
    r.CodiceCosto = l.Testo(1);
    r.Colore = l.Testo(12);
    r.Serie = l.Testo(7);
}

}  // namespace

void RecordR5::Normalizza() {
    Azienda = Campo(Azienda, 2);
    CodiceArea = Campo(CodiceArea, 3);
    AziendaCli = Campo(AziendaCli, 2);
    Cliente = Campo(Cliente, 9);
    TipoColore = Campo(TipoColore, 1);
    CodiceCosto = Campo(CodiceCosto, 1);
    Colore = Campo(Colore, 12);
    Serie = Campo(Serie, 7);
    TipoQta = Campo(TipoQta, 2);
    Qta = Campo(Qta, 5);
    CodiceOperatore = Campo(CodiceOperatore, 2);
}

QByteArray RecordR5::Codifica() const {
    QByteArray out;
    out.reserve(Lunghezza);
    ScriviTesta(out, *this);
    ScriviTesto(out, TipoQta, 2);
    ScriviTesto(out, Qta, 5);
    ScriviIntero(out, Prezzo);
    ScriviTesto(out, CodiceOperatore, 2);
    return out;
}

bool RecordR5::Decodifica(QByteArrayView byte) {
    Lettore l(byte);
    LeggiTesta(l, *this);
    TipoQta = l.Testo(2);
    Qta = l.Testo(5);
    Prezzo = l.Intero();
    CodiceOperatore = l.Testo(2);
    // The fields have been overwritten even when this answers false; bytes beyond the record's
    // length are ignored.
    return byte.size() >= Lunghezza;
}

QByteArray RecordR5::CodificaSeriale() const {
    QByteArray out;
    out.reserve(LunghezzaSeriale);
    ScriviTesta(out, *this);
    // Only the first character of TipoQta travels; a second one is lost.
    ScriviTesto(out, TipoQta, 1);
    ScriviTesto(out, Qta, 5);
    ScriviIntero(out, Prezzo);
    return out;
}

bool RecordR5::DecodificaSeriale(QByteArrayView byte) {
    Lettore l(byte);
    LeggiTesta(l, *this);
    // The blank brings the field back to the two characters the file form uses.
    TipoQta = l.Testo(1) + QLatin1Char(' ');
    Qta = l.Testo(5);
    Prezzo = l.Intero();
    CodiceOperatore = QStringLiteral("  ");
    return byte.size() >= LunghezzaSeriale;
}

void StatoScarico::AggiungiClienteScarico(const QString& chiave) {
    // The comparison is exact, so keys must be built with the same padding and case to count as
    // one.
    if (!ClientiScarico.contains(chiave)) ClientiScarico.append(chiave);
}

void StatoScarico::Azzera(bool modalitaServer) {
    // Copied first, because the next assignment resets every member, this one included.
    const RecordR5 scelta = SceltaScarico;
    *this = StatoScarico();
    SceltaScarico = scelta;
    // Outside server mode the count stays at its start value, 0.
    if (modalitaServer) NumeroAziendeScarico = 1;
}

namespace orders {

void ResetScarico() {
    // Size 1, not 0: element 0 must exist for the rows to be counted from 1.
    gRigheScarico.assign(1, RigaScarico());
    gScelteServer.assign(1, RecordR5());
}

}  // namespace orders
