/*
 * Keeps the order grid as a vector of rows of kColonne texts, for the window, line dialog and
 * download to share.
 */
#include "orders/Griglia.h"

void Griglia::SetRows(int righe) {
    // At least one row, the headings, stays whatever is asked; rows kept keep their texts.
    celle_.resize(static_cast<size_t>(std::max(righe, 1)), std::vector<QString>(kColonne));
}

QString Griglia::TextMatrix(int riga, int colonna) const {
    if (riga < 0 || riga >= Rows() || colonna < 0 || colonna >= kColonne) return QString();
    return celle_[static_cast<size_t>(riga)][static_cast<size_t>(colonna)];
}

void Griglia::SetTextMatrix(int riga, int colonna, const QString& testo) {
    if (riga < 0 || colonna < 0 || colonna >= kColonne) return;
    if (riga >= Rows()) SetRows(riga + 1);
    celle_[static_cast<size_t>(riga)][static_cast<size_t>(colonna)] = testo;
}

void Griglia::Clear() {
    for (auto& r : celle_)
        for (auto& c : r) c.clear();
}
