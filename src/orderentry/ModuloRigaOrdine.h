#pragma once
// The rules of one order line that need no window: the colour's 12-character form, the plain
// form of a quantity, the units a line may take, the row number's text.

#include <QString>
#include <QStringList>

#include <optional>

namespace ModuloRigaOrdine {

// The colour as the line holds it, 12 characters, upper-cased: a blank colour of a chosen article
// is the whole colour card "T+CC"; a colour of digits only stands right-aligned, unless the
// company keeps its colours as typed (numeriComeDigitati), then it is left-aligned like any other.
QString NormalizzaColore(const QString& testo, bool articoloScelto, bool numeriComeDigitati);

// The company named exactly "DUVE" keeps numeric colours as typed.
bool NumeriColoreComeDigitati(const QString& ragioneSociale);

// A quantity other than zero in its plain form (no leading zeros, no trailing zero decimals,
// decimal comma); nothing for zero, blank or text that is not a number.
std::optional<QString> QuantitaPiana(const QString& testo);

// The character a key gives in the quantity box: digits and the comma as they are, the point as
// a comma; 0 for every other one (refused).
int FiltraTastoQuantita(int keyAscii);

// The units of a line: "N." alone for the whole colour card and the colour card, the article's
// sizes for a clothing maker (tipologia 3), the yarn units for a spinning mill, else the fabric
// units.
QStringList UnitaRiga(const QString& colore, int tipologia, const QString& tipoAzienda, const QStringList& taglie);

// Row number of the grid: two digits up to 99, then in full.
QString NumeroRiga(int riga);

}  // namespace ModuloRigaOrdine
