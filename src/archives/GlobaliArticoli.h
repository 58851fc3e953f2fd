#pragma once
// Globals of the article windows: the article the archives window hands to the card, and the
// company's collections in the active fair that price rows are made for.

#include <QString>
#include <QStringList>

#include <functional>

// "ADD" when the card opens for a new article, "VAR" for a change.
extern QString gModalitaArticolo;
// The card's article: 0 for a new card; the save overwrites it with the card's serial.
extern qint32 gSerialArticoloCorrente;

namespace archivi {

// The collection codes of the current company in the active fair, trimmed, without quotes.
// By default read from the active fair's entries; the company lookup lists may take over.
using FonteCollezioni = std::function<QStringList()>;
FonteCollezioni ImpostaFonteCollezioni(FonteCollezioni fonte);
QStringList CollezioniCorrenti();

// The text form 'A1','B2' as the list A1, B2: quotes and blanks around each code dropped.
QStringList CollezioniDaTesto(const QString& testo);

// Host path of the current company's kalmir.mdb.
QString DatabaseAziendaCorrente();

void ResetGlobaliArticoli();

}  // namespace archivi

namespace archivi {

// The plain box of the search classes, without a title or translation; in the server program
// the text goes to gErroreServer and the session log instead.
void AvvisoServizio(const QString& testo);

}  // namespace archivi
