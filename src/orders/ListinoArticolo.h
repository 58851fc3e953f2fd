#pragma once
// The price list of an article in a sales area: company, collection, grouping, currency and unit,
// each kept left-aligned in its fixed width (3, 5, 7, 5, 2), as the terminals' records hold them.

#include <QString>

template <int N>
class TestoFisso {
public:
    TestoFisso() : v_(N, QLatin1Char(' ')) {}
    TestoFisso(const QString& s) { *this = s; }  // NOLINT: assigned like a text
    TestoFisso& operator=(const QString& s) {
        v_ = s.left(N).leftJustified(N, QLatin1Char(' '));
        return *this;
    }
    operator QString() const { return v_; }
    const QString& testo() const { return v_; }
    QString trimmed() const { return v_.trimmed(); }
    bool operator==(const TestoFisso& o) const { return v_ == o.v_; }

private:
    QString v_;
};

struct ListinoArticolo {
    TestoFisso<3> Azienda;
    TestoFisso<5> Collezione;
    TestoFisso<7> Raggr;
    TestoFisso<5> Divisa;
    TestoFisso<2> UM;

    bool Vuoto() const { return Collezione.trimmed().isEmpty() && Azienda.trimmed().isEmpty(); }
    bool operator==(const ListinoArticolo& o) const = default;
};
