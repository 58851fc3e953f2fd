#pragma once
// Globals of the article windows: the article the archives window hands to the card, and the
// company's collections that price rows are made for.

#include <QString>
#include <QStringList>


// "ADD" when the card opens for a new article, "VAR" for a change.
extern QString gModalitaArticolo;
// The card's article: 0 for a new card; the save overwrites it with the card's serial.
extern qint32 gSerialArticoloCorrente;

namespace archivi {

// The collection codes of the current company's lookup lists (gComboAziendaCorrente), trimmed,
// without quotes; none while no company's lists are current.
QStringList CollezioniCorrenti();
// The current company's collections in the active fair, from which its lookup lists are built.
QStringList CollezioniFieraAttiva();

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
