#pragma once
// What the cost text (des_costo) of a price row says. One reading for every place that looks at it:
// the imports and the article card store one blank, or ten, for "no text", and a blank text must
// never pass for a quantity step anywhere.

#include <QString>

namespace orders {

enum class FormaCosto {
    Vuoto,    // null, empty or only blanks: the cost text comes from the row's cost code
    Rimando,  // "#" and a key: the cost text comes from that key
    Unione,   // "@" and a key: Italian and English texts of that key joined (surcharges)
    Passo,    // any other text: the row's upper quantity bound
};

struct TestoCosto {
    FormaCosto forma = FormaCosto::Vuoto;
    QString testo;   // trimmed
    QString chiave;  // the cost-code key after "#" or "@"; empty for the other forms

    bool vuoto() const { return forma == FormaCosto::Vuoto; }
    bool passo() const { return forma == FormaCosto::Passo; }
    bool simbolo() const { return forma == FormaCosto::Rimando || forma == FormaCosto::Unione; }
};

inline TestoCosto LeggiTestoCosto(const QString& desCosto) {
    TestoCosto t;
    t.testo = desCosto.trimmed();
    if (t.testo.isEmpty()) return t;
    const QChar primo = t.testo.at(0);
    if (primo == QLatin1Char('#') || primo == QLatin1Char('@')) {
        t.forma = primo == QLatin1Char('#') ? FormaCosto::Rimando : FormaCosto::Unione;
        t.chiave = t.testo.mid(1, 1);
    } else {
        t.forma = FormaCosto::Passo;
    }
    return t;
}

}  // namespace orders
