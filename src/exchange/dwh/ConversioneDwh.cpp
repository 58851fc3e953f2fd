/*
 * Turns the text of one reply field into a value of the column's dao type, or throws a dao::Error
 * that names the column. Leggi parses numbers for both public functions and reports a blank apart
 * from a text that is no number, because the two treat blanks differently: NumeroDwh answers 0,
 * ConvertiCampoDwh answers Null. Nothing is kept between calls.
 */
#include "exchange/dwh/ConversioneDwh.h"

#include "platform/dao/Dao.h"

#include <QDate>

#include <cmath>
#include <limits>

namespace DwhNT {

namespace {

// Digits with points anywhere between them, at most one comma, one sign before or after.
std::optional<double> Leggi(QStringView t, bool* vuoto) {
    t = t.trimmed();
    *vuoto = t.isEmpty();
    if (t.isEmpty()) return std::nullopt;
    bool negativo = false;
    if (t.front() == u'-' || t.front() == u'+') {
        negativo = t.front() == u'-';
        t = t.mid(1).trimmed();
    } else if (t.back() == u'-' || t.back() == u'+') {
        negativo = t.back() == u'-';
        t = t.left(t.size() - 1).trimmed();
    }
    QByteArray numero;
    numero.reserve(t.size() + 1);
    bool virgola = false;
    int cifre = 0;
    for (QChar c : t) {
        if (c >= u'0' && c <= u'9') {
            numero.append(char(c.unicode()));
            ++cifre;
        } else if (c == u'.') {
            // Points are dropped without checking groups of three, but only before the comma:
            // "1.234,50-" collects "1234.50" and gives -1234.5, while "1,234.5" is refused.
            if (virgola) return std::nullopt;
        } else if (c == u',') {
            if (virgola) return std::nullopt;
            virgola = true;
            numero.append('.');
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or a lone comma gets this far without a digit and is no number.
    if (cifre == 0) return std::nullopt;
    bool ok = false;
    const double v = numero.toDouble(&ok);
    if (!ok) return std::nullopt;
    return negativo ? -v : v;
}

[[noreturn]] void NonConverte(const QString& testo, const QString& colonna) {
    throw dao::Error(dao::errTypeMismatch,
                     QStringLiteral("Tipo di dati non corrispondente: il campo '%1' non accetta '%2'")
                         .arg(colonna, QString(testo).replace(QChar(0), QStringLiteral("\\0")).trimmed()));
}

}  // namespace

std::optional<double> NumeroDwh(QStringView testo) {
    bool vuoto = false;
    std::optional<double> v = Leggi(testo, &vuoto);
    if (vuoto) return 0.0;
    return v;
}

QVariant ConvertiCampoDwh(const QString& testo, int tipo, const QString& colonna) {
    // A NUL is no character of a field: a text column would keep it where nothing reads past it.
    if (testo.contains(QChar(0))) NonConverte(testo, colonna);
    switch (tipo) {
        case dao::dbText:
        case dao::dbMemo:
            return testo;
        case dao::dbDate: {
            const QStringView t = QStringView(testo).trimmed();
            if (t.isEmpty() || t == u"00000000") return dao::Null();
            bool ok = t.size() == 8;
            for (QChar c : t) ok = ok && c.isDigit();
            // Eight digits are not yet a date: "20230231" passes the digit test, gives an invalid
            // QDate and throws.
            const QDate d = ok ? QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt()) : QDate();
            if (!d.isValid()) NonConverte(testo, colonna);
            return d;
        }
        case dao::dbByte:
        case dao::dbInteger:
        case dao::dbLong:
        case dao::dbCurrency:
        case dao::dbSingle:
        case dao::dbDouble: {
            bool vuoto = false;
            const std::optional<double> v = Leggi(testo, &vuoto);
            if (vuoto) return dao::Null();
            if (!v) NonConverte(testo, colonna);
            if (tipo == dao::dbDouble || tipo == dao::dbSingle || tipo == dao::dbCurrency) return *v;
            const double limite = tipo == dao::dbByte      ? 255.0
                                  : tipo == dao::dbInteger ? 32767.0
                                                           : double(std::numeric_limits<qint32>::max());
            // Whole numbers only, within 0 to 255 for a byte, -32768 to 32767 for an integer and
            // -2147483648 to 2147483647 for a long. "12,5" in one of these columns throws the
            // overflow error; it is not rounded.
            if (*v != std::floor(*v) || *v > limite || *v < (tipo == dao::dbByte ? 0.0 : -limite - 1))
                throw dao::Error(
                    dao::errOverflow,
                    QStringLiteral("Overflow: il campo '%1' non accetta '%2'").arg(colonna, testo.trimmed()));
            return qint64(*v);
        }
        default:
            return testo;
    }
}

}  // namespace DwhNT
