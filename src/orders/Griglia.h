#pragma once
// The order grid without a widget: 12 text columns, row 0 the headings, one order line per row
// from row 1. The order window shows it, the order-line dialog and the order download fill it.

#include <QString>

#include <vector>

class Griglia {
public:
    static constexpr int kColonne = 12;
    enum Colonna {
        colRiga = 0,
        colArticolo = 1,
        colDescrizione = 2,
        colSerie = 3,
        colColore = 4,
        colTipo = 5,
        colCosto = 6,
        colQta = 7,
        colUm = 8,
        colPrezzo = 9,
        colNascosta = 10,
        colSerialColore = 11,
    };

    explicit Griglia(int righe = 16) { SetRows(righe); }

    int Rows() const { return static_cast<int>(celle_.size()); }
    int Cols() const { return kColonne; }
    // Rows added are empty; rows removed lose their cells.
    void SetRows(int righe);
    // Empty text outside the grid; writing outside it adds rows up to the one written.
    QString TextMatrix(int riga, int colonna) const;
    void SetTextMatrix(int riga, int colonna, const QString& testo);
    void Clear();

private:
    std::vector<std::vector<QString>> celle_;
};
