/*
 * Reads a price file of 20-byte text lines and rewrites it as 13-byte records, two digits to a
 * byte, sixteen records to a row. ImpaccaListino cuts each line into its fields, has
 * DecimiDiMillesimo turn the price into an integer and ImpaccaCifre pack the digits. A line that
 * cannot be converted stops the work, removes the output and returns the reason in the result,
 * with the path left empty.
 */
#include "exchange/terminali/ImpaccaListino.h"

#include "platform/Clock.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ModuleIt3cw32 {

namespace {

constexpr int kPerRiga = 16;
// Area and serial take 5 bytes, the two codes 2, the whole part of the price 4 and its decimals 2.
constexpr int kRecord = 13;

// The price in ten-thousandths, the decimal comma or point; nothing when it is not a number
// this record can hold.
std::optional<qint64> DecimiDiMillesimo(const QByteArray& campo, QString& motivo) {
    QByteArray t = campo.trimmed();
    if (t.isEmpty()) return 0;
    const int virgola = t.indexOf(',');
    // Only the first comma becomes a point, so a price with a thousands separator such as 1.234,5
    // ends up with two points and is refused.
    if (virgola >= 0) t[virgola] = '.';
    static const QRegularExpression numero(u"^([+-]?)(\\d*)(?:\\.(\\d*))?$"_s);
    const auto m = numero.match(QString::fromLatin1(t));
    // The pattern alone would accept a lone sign or point, hence the test for at least one digit.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
        motivo = u"il prezzo '%1' non e' un numero"_s.arg(QString::fromLatin1(campo.trimmed()));
        return std::nullopt;
    }
    QString intero = m.captured(2);
    while (intero.size() > 1 && intero.startsWith(u'0')) intero.remove(0, 1);
    const QString decimali = m.captured(3);
    if (intero.size() > 8) {
        motivo = u"il prezzo %1 supera le 8 cifre intere"_s.arg(QString::fromLatin1(campo.trimmed()));
        return std::nullopt;
    }
    // Decimals are cut or filled to four: 12,5 gives 120000 + 5000 = 125000, and 12.34567 gives
    // 123456, then 123457 by the rounding.
    qint64 v = intero.toLongLong() * 10000 + decimali.left(4).leftJustified(4, u'0').toLongLong();
    if (decimali.size() > 4 && decimali[4] >= u'5') ++v;  // rounded half up to four decimals
    if (m.captured(1) == u"-"_s && v != 0) {
        motivo = u"il prezzo %1 e' negativo"_s.arg(QString::fromLatin1(campo.trimmed()));
        return std::nullopt;
    }
    // Rounding can carry past the limit already checked: 99999999.99995 becomes 100000000.0000,
    // which needs nine digits.
    if (v >= qint64(100000000) * 10000) {
        motivo = u"il prezzo %1 supera le 8 cifre intere"_s.arg(QString::fromLatin1(campo.trimmed()));
        return std::nullopt;
    }
    return v;
}

}  // namespace

// Each pair becomes first * 16 + second + 33, so "12" gives 18 + 33 = 51 and "99" gives 186. With
// an odd length the last character is copied unpacked. The argument itself is changed: its blanks
// become zeros.
std::optional<QByteArray> ImpaccaCifre(QByteArray& testo) {
    testo.replace(' ', '0');
    const qsizetype n = testo.size() & ~qsizetype(1);
    QByteArray out;
    out.reserve(n / 2 + 1);
    for (qsizetype i = 0; i < n; i += 2) {
        const qint16 a = qint16(quint8(testo[i]) - 48);
        const qint16 b = qint16(quint8(testo[i + 1]) - 48);
        const int codice = qint16(qint16(a * 16) | b) + 33;
        if (codice < 0 || codice > 255) return std::nullopt;
        out += char(quint8(codice));
    }
    if (testo.size() % 2) out += testo.back();
    return out;
}

EsitoImpacca ImpaccaListino(const QString& sorgente, const QString& cartella, const QString& codice) {
    EsitoImpacca esito;
    const QString uscita = QDir(cartella).filePath(u"CR2"_s + codice + u".DAT"_s);
    // Removing the output also clears an older file of the same name.
    const auto fallisce = [&](const QString& errore) {
        QFile::remove(uscita);
        esito.errore = errore;
        return esito;
    };
    QFile in(sorgente);
    if (!in.open(QIODevice::ReadOnly))
        return fallisce(u"File dei prezzi %1 non leggibile: %2"_s.arg(QDir::toNativeSeparators(sorgente), in.errorString()));
    // There whole at the end, or not at all.
    platform::WholeFile out(uscita);
    if (!out.open())
        return fallisce(u"Impossibile scrivere il file %1: %2"_s.arg(QDir::toNativeSeparators(uscita), out.errorString()));
    const QString nome = QFileInfo(sorgente).fileName();
    // A write that fails is kept by the file, so its commit fails: only the records' writes stop early.
    int conta = 0;
    int numero = 0;
    while (!in.atEnd()) {
        QByteArray riga = in.readLine();
        ++numero;
        if (numero % 1000 == 0) platform::Clock::instance().processEvents();
        while (riga.endsWith('\n') || riga.endsWith('\r')) riga.chop(1);
        // Skipped lines still count in numero, so an error names the real line of the file.
        if (riga.size() != 20) continue;
        // The line end is written only when a seventeenth record arrives, so a full last row does
        // not get an empty one after it.
        if (++conta > kPerRiga) {
            out.write("\r\n");
            conta = 1;
        }
        QString motivo;
        const std::optional<qint64> prezzo = DecimiDiMillesimo(riga.mid(11, 9), motivo);
        QByteArray testa = riga.left(9);
        QByteArray interi = QByteArray::number(prezzo.value_or(0) / 10000).rightJustified(8, '0');
        QByteArray decimi = QByteArray::number(prezzo.value_or(0) % 10000).rightJustified(4, '0');
        const auto a = ImpaccaCifre(testa);
        const auto b = ImpaccaCifre(interi);
        const auto c = ImpaccaCifre(decimi);
        // A bad price has already set its own reason; an empty one means the area or serial
        // failed.
        if (!prezzo || !a || !b || !c) {
            if (motivo.isEmpty()) motivo = u"area o serial '%1' non numerici"_s.arg(QString::fromLatin1(riga.left(9)));
            return fallisce(u"File %1, riga %2: %3; listino non impaccato."_s.arg(nome).arg(numero).arg(motivo));
        }
        if (!out.write(*a + riga.mid(9, 2) + *b + *c))
            return fallisce(u"Errore di scrittura del file %1: %2"_s.arg(QDir::toNativeSeparators(uscita),
                                                                         out.errorString()));
    }
    // The last row is filled with blank records to 16 * 13 = 208 bytes; without any valid line,
    // the file is one row of blanks.
    while (conta < kPerRiga) {
        ++conta;
        out.write(QByteArray(kRecord, ' '));
    }
    if (!out.write("\r\n") || !out.commit())
        return fallisce(u"Errore di scrittura del file %1: %2"_s.arg(QDir::toNativeSeparators(uscita),
                                                                     out.errorString()));
    esito.percorso = uscita;
    return esito;
}

}  // namespace ModuleIt3cw32
