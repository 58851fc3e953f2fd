#pragma once
// The packed price file of the Denso terminals: each 20-character price line of an R2 file
// shrinks to 13 characters (two decimal digits to one character), sixteen to a CR LF line.

#include <QByteArray>
#include <QString>

#include <optional>

namespace ModuleIt3cw32 {

// Turns every blank of the text into "0" and packs it pair by pair ((a-48)*16 | (b-48)) + 33, an
// odd last character as it is. Nothing when a pair gives a code outside 0-255 (a letter or a
// sign first in a pair).
std::optional<QByteArray> ImpaccaCifre(QByteArray& testo);

struct EsitoImpacca {
    QString percorso;  // the packed file; empty when the packing failed
    QString errore;    // why, naming the line
};

// Writes cartella/"CR2" + codice + ".DAT" from the R2 file (host paths). Lines other than 20
// characters are skipped. A price that is not wholly a number (decimal comma or point), negative,
// or of 100,000,000 or more, or a code that cannot be packed stops the packing: the partial
// packed file is removed and the error names the line.
EsitoImpacca ImpaccaListino(const QString& sorgente, const QString& cartella, const QString& codice);

}  // namespace ModuleIt3cw32
