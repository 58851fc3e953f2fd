#pragma once
// The printing primitives the page printers share: the page set-up, a text on the current line,
// the headings and one row of a list, the fit tests, the page number and a node's depth. All in
// twips on a print surface; margins given in centimetres become twips at 567 a centimetre.

#include "reports/CPage.h"

#include <QString>

#include <functional>

class QFont;
class QTreeWidget;
class QTreeWidgetItem;
class SuperficieStampa;

namespace MPrintFunctions {

// Twips of a margin in centimetres.
double Twips(double centimetri);

// The paper size, then the orientation; a refused paper leaves the orientation undone.
bool ImpostaPagina(SuperficieStampa& s, const CPage& pagina);
// The text on the current line, placed by its alignment: 0 at L, 1 ending R before the printable
// width, 2 centred on the whole printable width. An empty text does nothing at all.
void StampaTesto(SuperficieStampa& s, const CText& testo, double sinistra, double destra);
// The headings of the columns wider than 0, each underlined, from the left margin; the rows then
// start two screen pixels lower.
void StampaIntestazioneColonne(SuperficieStampa& s, const QTreeWidget& lista, double sinistra);
// One row, column by column, each text centred in the row's height; the position ends at the
// row's bottom.
void StampaRigaListView(SuperficieStampa& s, const QTreeWidgetItem& riga, const QTreeWidget& lista, double sinistra);
// A row of that height started at the print position ends strictly above the bottom margin.
bool SpazioSufficiente(const SuperficieStampa& s, double altezza, double fondo);
bool SpazioSufficienteTesto(const SuperficieStampa& s, const QString& testo, double minima, double fondo);
void ImpostaFontStampante(SuperficieStampa& s, const QFont& font);
// The first "<pag>" (in these letters) becomes the current page number.
void SostituisciNumeroPagina(const SuperficieStampa& s, QString& testo);
double Massimo(double a, double b);
int LivelloNodo(const QTreeWidgetItem& nodo);

// Closes a full page and opens the next: `prima` raised, the footer one row (`altezzaRiga`) below
// the print position, a new page with its header on the top line, the position at the top margin.
void CambiaPagina(SuperficieStampa& s, const CPage& pagina, double altezzaRiga, const std::function<void()>& prima);

// A column's width and a row's height in twips, as the list shows them on the screen.
double LarghezzaColonna(const QTreeWidget& lista, int colonna);
double AltezzaRiga(const QTreeWidgetItem& riga, const QTreeWidget& lista);

}  // namespace MPrintFunctions
