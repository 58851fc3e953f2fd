#pragma once
// Conversions and small fillers the customer and article cards, their prints and the loaders
// share. Numbers given as text are read as the runtime's Val reads them: blanks anywhere are
// ignored, '.' is the decimal point whatever the locale, the leading numeric part counts, and a
// text that doesn't begin with a number reads as 0 ("12kg" is 12, "abc" is 0).

#include <QString>

class QTreeWidget;

namespace Funzioni {

// The data role of column 0 that holds an item's key ("a1", "a2", "a3").
constexpr int kRuoloChiave = Qt::UserRole;

// Up to three previous-season entries of 20 characters each (season 4, then numbers of 4, 6
// and 6 digits) as items of a four-column list; a blank text empties the list. The list isn't
// cleared otherwise, and an entry whose key is already there is skipped.
void CaricaStagioniPrecedenti(const QString& testo, QTreeWidget* lista);

// The number rounded to a whole one (halves to even) in decimal; one blank for a blank text,
// for 0 and for a value outside the 32-bit range.
QString NumeroOSpazio(const QString& testo);

// Windows gave the 8.3 form of a path for a transfer program's command line. Here a path has
// only one form, and programs get their arguments one by one: the host path of the file (a
// Windows path mapped onto the drive root, a host path as it is), whatever its length; empty
// when it doesn't exist.
QString NomeFileCorto(const QString& percorso);

// Two centimetre values as inches: "59/60 \"", one value alone as "59 \"", empty when both
// are 0.
QString CmInPollici(const QString& primo, const QString& secondo);

// Two weights in grams per metre as ounces per yard: "OZ.9" or, with tenths, "OZ.9/10" (the
// whole ounces around the value). A second weight follows after a blank only when it has tenths,
// "OZ.6/7 8/9"; a blank first weight and a whole second one leave "OZ.". Empty when both are 0.
QString GrammiInOnce(const QString& primo, const QString& secondo);

}  // namespace Funzioni
