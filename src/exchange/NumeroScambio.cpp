/*
 * Turns text into numbers by hand-written scanning, so no locale takes part. Leggi tells blank
 * text from text that is no number, while NumeroIniziale takes the leading digits and ignores what
 * follows them.
 */
#include "exchange/NumeroScambio.h"

namespace NumeroScambio {

// "12,50-" is collected as "12.50" and gives -12.5; "1.234,5" is refused at its second mark.
Lettura Leggi(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return {};
    int i = 0;
    const int n = t.size();
    bool negativo = false;
    if (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')) {
        negativo = t[i] == QLatin1Char('-');
        ++i;
        while (i < n && t[i] == QLatin1Char(' ')) ++i;
    }
    int fine = n;
    // After a leading minus a trailing one is not removed, so "-5-" fails in the digit loop.
    if (!negativo && fine > i && t[fine - 1] == QLatin1Char('-')) {
        negativo = true;
        --fine;
        while (fine > i && t[fine - 1] == QLatin1Char(' ')) --fine;
    }
    QString cifre;
    bool virgola = false;
    int numeroCifre = 0;
    for (; i < fine; ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            cifre += c;
            ++numeroCifre;
        } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !virgola) {
            virgola = true;
            cifre += QLatin1Char('.');
        } else {
            return {Esito::NonNumero, 0};
        }
    }
    if (numeroCifre == 0) return {Esito::NonNumero, 0};
    bool ok = false;
    double v = cifre.toDouble(&ok);
    if (!ok) return {Esito::NonNumero, 0};
    return {Esito::Numero, negativo ? -v : v};
}

qint64 NumeroIniziale(const QString& testo) {
    qint64 v = 0;
    int i = 0;
    while (i < testo.size() && testo[i] == QLatin1Char(' ')) ++i;
    for (; i < testo.size() && testo[i].isDigit() && testo[i].unicode() < 128; ++i) {
        // Stopping above 2^50 keeps the next multiplication by ten within 64 bits; the remaining
        // digits are ignored.
        if (v > (Q_INT64_C(1) << 50)) break;
        v = v * 10 + (testo[i].unicode() - '0');
    }
    return v;
}

}  // namespace NumeroScambio
