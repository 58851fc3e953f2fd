#pragma once
// Themes: an article standing for a set of component articles, one Temi row per pair.

#include <QString>

#include <vector>

namespace ModuloTemi {

struct ArticoloTema {
    qint32 serial = 0;
    QString testo;  // code " - " description, for display
};

struct Tema {
    ArticoloTema tema;
    std::vector<ArticoloTema> componenti;
};

// The themes in ascending serial order, each with its components in ascending order; rows whose
// theme or component article is gone are left out, and so, with a log line, rows with no theme.
std::vector<Tema> CaricaTemi();
// The article of a code (exact), or serial 0 when there is none.
ArticoloTema ArticoloDaCodice(const QString& codice);
QString TestoArticolo(const QString& codice, const QString& descrizione);

// Replaces every row of Temi by the pairs given, in one transaction: a failure keeps the old
// rows and answers false with the database's text. A pair given twice is written once.
struct Coppia {
    qint32 serial;
    qint32 componente;
};
bool SalvaTemi(const std::vector<Coppia>& coppie, QString* errore = nullptr);

}  // namespace ModuloTemi
