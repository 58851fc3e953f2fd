#pragma once
// The lines of a downloaded order: the quantity-type codes every source writes, the colour check
// against the company's colours and the grid lines built from the rows of a download group.

#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class frmOrdine;

namespace scarico {

// ------------------------------------------------------------------ quantity-type codes
// A quantity as the sources deliver it: the whole trimmed text is a number, with a point or a
// comma before the decimals. Blank or anything else is no number (never 0, never a previous value).
std::optional<double> NumeroScarico(const QString& testo);

// A quantity written into the grid: decimal comma, as the order's save reads it.
QString TestoQuantita(double quantita);

struct QuantitaRiga {
    bool valida = false;
    double quantita = 0;
    QString unita;
    QString errore;  // why the row cannot be read, when not valida
};

// Quantity and unit of a row by its quantity-type code (trimmed, letters exactly). taglia(n) is
// label n (1..15) of the article's size grid, or "??" when the article has none.
QuantitaRiga QuantitaDaTipoQta(const QString& tipoQta, const QString& qta, bool modalitaServer,
                               const std::function<QString(int)>& taglia);

// The other way, for the mobile orders: the code of a unit compared upper-cased ("NR" and "N." are
// "0", "FC" "9", "Fc" "A", anything not in the table "UM"). A unit that reads "FC" only once
// upper-cased ("fc", "fC") has no code: nothing.
std::optional<QString> TipoQtaDaUnita(const QString& unita);

// ------------------------------------------------------------------ colours
// The current company keeps numeric colours as written (its name is exactly "DUVE").
bool DittaDuve();

// True for the whole colour card, however written ("T+CC", "t + cc").
bool ColoreIntero(const QString& colore);

// Colour type and cost code of the article's colour in Colori of db, or two blanks (whole colour
// card, not found, lookup failed). A missing colour is appended, after a carriage return, to
// coloriInesistenti: always with check 1, with check 2 only when the article has colours.
// duve: numeric colours are sought as written instead of right-aligned in 12 characters.
QString ControllaColore(dao::Database& db, const QString& articolo, const QString& colore, int controllo, bool duve,
                        QString& coloriInesistenti);

// ------------------------------------------------------------------ grid lines
// Fills the window's grid with the rows of gRigheScarico of the current company (priced in the
// sales area finestra.Scarico.AreaOrdineScarico). Rows that cannot become a line are left out;
// the answer names each, "RIGA n: why".
QStringList RigheScarico(frmOrdine& finestra, dao::Database& dbAzienda, dao::Database& dbTerminale);

}  // namespace scarico
