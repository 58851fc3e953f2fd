#pragma once
// Errors of the keyed collections of master records, with the runtime's numbers that callers test.

#include <QString>

#include <stdexcept>

class ErroreCollezione : public std::runtime_error {
public:
    static constexpr int ArgomentoNonValido = 5;     // a key that is not in the collection
    static constexpr int IndiceFuoriIntervallo = 9;  // a position outside 1..Count
    static constexpr int ChiaveDuplicata = 457;      // a key already in the collection

    ErroreCollezione(int numero, const QString& descrizione);
    int number() const { return numero_; }
    QString description() const { return descrizione_; }

    static ErroreCollezione chiaveDuplicata(const QString& chiave);
    static ErroreCollezione chiaveMancante(const QString& chiave);
    static ErroreCollezione posizioneMancante(int posizione);

private:
    int numero_;
    QString descrizione_;
};
