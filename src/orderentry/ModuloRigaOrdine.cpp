/*
 * Turns what is typed or stored for an order line into the forms the line uses. The functions keep
 * no state and depend only on their arguments; reading and writing a quantity is left to
 * ModuloOrdine.
 */
#include "orderentry/ModuloRigaOrdine.h"

#include "orders/ModuloOrdine.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace ModuloRigaOrdine {

namespace {

// Empty text answers false, so a blank colour is not taken for a number.
bool SoloCifre(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

QString NormalizzaColore(const QString& testo, bool articoloScelto, bool numeriComeDigitati) {
    // Trimming comes before the cut, so leading blanks do not use up the 12 places.
    QString valore = testo.trimmed().left(12).leftJustified(12, u' ');
    if (valore.trimmed().isEmpty() && articoloScelto) valore = u"T+CC"_s.leftJustified(12, u' ');
    const QString nudo = valore.trimmed();
    // "123" becomes nine blanks followed by "123"; a number of 12 digits already fills the field.
    if (!numeriComeDigitati && SoloCifre(nudo) && nudo.size() < 12) valore = nudo.rightJustified(12, u' ');
    return valore.toUpper();
}

bool NumeriColoreComeDigitati(const QString& ragioneSociale) {
    return ragioneSociale.trimmed() == u"DUVE"_s;
}

std::optional<QString> QuantitaPiana(const QString& testo) {
    const auto n = ModuloOrdine::LeggiQuantita(testo.trimmed());
    // Zero is refused along with unreadable text, and so are infinity and NaN, which have no plain
    // form.
    if (!n || *n == 0 || !std::isfinite(*n)) return std::nullopt;
    return ModuloOrdine::TestoQuantitaGriglia(*n);
}

int FiltraTastoQuantita(int keyAscii) {
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == ',') return keyAscii;
    // Delete, select all, cut and paste edit the field as in any text box; Backspace stays refused.
    switch (keyAscii) {
        case 1:
        case 3:
        case 22:
        case 24:
        case 26:
        case 127:
            return keyAscii;  // Ctrl+A/C/V/X/Z, Delete
        default:
            break;
    }
    if (keyAscii == '.') return ',';
    return 0;
}

QStringList UnitaRiga(const QString& colore, int tipologia, const QString& tipoAzienda,
                      const QStringList& taglie) {
    // The colour arrives padded to 12 characters, hence the trim. It is tested first, so a colour
    // card takes "N." even when tipologia is 3.
    const QString c = colore.trimmed();
    if (c == u"T+CC"_s || c == u"CC"_s) return {u"N."_s};
    if (tipologia == 3) return taglie;
    if (tipoAzienda.trimmed() == u"FILATURA"_s) return {u"KG"_s, u"PRKG"_s, u"N."_s, u"PK"_s, u"FC"_s};
    return {u"MT"_s, u"YD"_s, u"PRMT"_s, u"PRYD"_s, u"MQ"_s, u"N."_s, u"PK"_s, u"TIR"_s};
}

QString NumeroRiga(int riga) {
    // Row 7 gives "07" and row 123 stays "123", as padding does not shorten.
    return QString::number(riga).rightJustified(2, u'0');
}

}  // namespace ModuloRigaOrdine
