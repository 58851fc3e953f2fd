#pragma once
// Size grids: the text form a grid travels in between the list and its dialog ("code|s1|...|
// s15|", sixteen fields each closed by "|") and the grid's writes.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace ModuloTaglie {

constexpr int kTaglie = 15;

struct Taglia {
    QString codice;
    std::array<QString, kTaglie> taglie;
};

// Every field trimmed.
QString TestoTaglia(const Taglia& t);
// nullopt unless the text splits into exactly 17 parts at "|".
std::optional<Taglia> LeggiTestoTaglia(const QString& testo);
// A code and at least one size.
bool DatiSufficienti(const Taglia& t);

// Adds the grid (modifica false) or rewrites the sizes of the grid with its code; false with
// the database's text when the table refuses it (a code already there) or the text is broken.
bool SalvaTaglia(const QString& testo, bool modifica, QString* errore = nullptr);
bool EliminaTaglia(const QString& codice, QString* errore = nullptr);
// The grids in code order.
std::vector<Taglia> CaricaTaglie();

}  // namespace ModuloTaglie
