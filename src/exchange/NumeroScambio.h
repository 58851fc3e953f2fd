#pragma once
// The one rule by which numbers of the exchange files and documents are read, whatever the
// machine's locale: blanks around, a sign before or after, digits and at most one decimal mark,
// comma or point; no grouping.

#include <QString>

#include <optional>

namespace NumeroScambio {

enum class Esito { Vuoto, Numero, NonNumero };

struct Lettura {
    Esito esito = Esito::Vuoto;
    double valore = 0;
};

Lettura Leggi(const QString& testo);

// The whole number the text begins with, blanks before it ignored; 0 when there is none.
qint64 NumeroIniziale(const QString& testo);

}  // namespace NumeroScambio
