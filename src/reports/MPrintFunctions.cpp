/*
 * Measures and draws the pieces that the list and tree printers share: page set-up, aligned texts,
 * column headings, list rows and page changes. Positions are in twips, with margins converted from
 * centimetres and widget sizes from pixels. The functions work through the surface's cursor and
 * current font, so a font must be set before anything is measured or printed, and they leave the
 * cursor where the next piece goes on.
 */
#include "reports/MPrintFunctions.h"

#include "reports/SuperficieStampa.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace MPrintFunctions {

namespace {

// 0 left, 1 right, 2 centred, as a column's heading is aligned.
int Allineamento(const QTreeWidget& lista, int colonna) {
    const int a = lista.headerItem()->textAlignment(colonna);
    if (a & Qt::AlignRight) return 1;
    // A bit test, so Qt::AlignCenter, which includes AlignHCenter, counts as centred too.
    if (a & Qt::AlignHCenter) return 2;
    return 0;
}

// In a column 1500 wide at x 850, a text of 600 starts at 1300 when centred and at 1750 when
// right-aligned. A text wider than the column then starts left of it.
double XColonna(const SuperficieStampa& s, int allineamento, double x, double larghezza, const QString& testo) {
    if (allineamento == 2) return x + (larghezza - s.TextWidth(testo)) / 2;
    if (allineamento == 1) return x + larghezza - s.TextWidth(testo);
    return x;
}

}  // namespace

// An inch is 1440 twips and 2.54 cm, so about 567 to the centimetre; 1.5 cm gives 850.5.
double Twips(double centimetri) {
    return centimetri * 567;
}

// The orientation is not tried when the surface refuses the paper.
bool ImpostaPagina(SuperficieStampa& s, const CPage& pagina) {
    if (!s.ImpostaCarta(pagina.PaperSize)) return false;
    return s.ImpostaOrientamento(pagina.Orientation);
}

void StampaTesto(SuperficieStampa& s, const CText& testo, double sinistra, double destra) {
    // Returns before touching the font or the cursor.
    if (testo.Text.isEmpty()) return;
    ImpostaFontStampante(s, testo.Font);
    QString t = testo.Text;
    // The number goes in before the width is measured, or right-aligned and centred texts would be
    // placed by the marker's width.
    SostituisciNumeroPagina(s, t);
    switch (testo.Alignment) {
        case 0: s.CurrentX = sinistra; break;
        case 1: s.CurrentX = s.ScaleWidth() - destra - s.TextWidth(t); break;
        // Centred on the whole ScaleWidth, so unequal margins do not shift it.
        case 2: s.CurrentX = (s.ScaleWidth() - s.TextWidth(t)) / 2; break;
        default: break;
    }
    s.Print(t);
}

void StampaIntestazioneColonne(SuperficieStampa& s, const QTreeWidget& lista, double sinistra) {
    const double y0 = std::round(s.CurrentY);
    const double h = s.TextHeight(u"A"_s);
    double scarto = 0;
    for (int c = 0; c < lista.columnCount(); ++c) {
        const double larghezza = LarghezzaColonna(lista, c);
        // Hidden columns have width 0 and take no space.
        if (larghezza <= 0) continue;
        const double x = sinistra + scarto;
        s.Line(x, y0 + h, x + larghezza, y0 + h);
        const QString titolo = lista.headerItem()->text(c);
        s.CurrentX = XColonna(s, Allineamento(lista, c), x, larghezza, titolo);
        s.CurrentY = y0;
        s.Print(titolo);
        // StampaRigaListView adds up the same rounded widths; both must round alike or the cells
        // drift away from their headings.
        scarto += std::round(larghezza);
    }
    s.CurrentY += 2 * SuperficieStampa::TwipsPerPixelY();
}

void StampaRigaListView(SuperficieStampa& s, const QTreeWidgetItem& riga, const QTreeWidget& lista, double sinistra) {
    const double th = std::round(s.TextHeight(riga.text(0)));
    // Rounded as the list printer rounds it for its space check, so the height checked is the
    // height used.
    const double rh = std::round(AltezzaRiga(riga, lista));
    const double y0 = std::round(s.CurrentY);
    double scarto = 0;
    for (int c = 0; c < lista.columnCount(); ++c) {
        const double larghezza = LarghezzaColonna(lista, c);
        if (larghezza <= 0) continue;
        const QString testo = riga.text(c);
        s.CurrentX = XColonna(s, Allineamento(lista, c), sinistra + scarto, larghezza, testo);
        // Set again for each cell, because printing moves the cursor. A text 230 high in a row of
        // 300 starts 35 below the top.
        s.CurrentY = y0 + (rh - th) / 2;
        s.Print(testo);
        scarto += std::round(larghezza);
    }
    s.CurrentY = y0 + rh;
}

bool SpazioSufficiente(const SuperficieStampa& s, double altezza, double fondo) {
    // The comparison is strict: a row that would end exactly on the bottom margin goes to the next
    // page.
    return s.ScaleHeight() - fondo > s.CurrentY + altezza;
}

bool SpazioSufficienteTesto(const SuperficieStampa& s, const QString& testo, double minima, double fondo) {
    return SpazioSufficiente(s, Massimo(minima, std::round(s.TextHeight(testo))), fondo);
}

void ImpostaFontStampante(SuperficieStampa& s, const QFont& font) {
    s.ImpostaFont(font);
}

void SostituisciNumeroPagina(const SuperficieStampa& s, QString& testo) {
    const qsizetype i = testo.indexOf(u"<pag>"_s);
    // 5 is the length of the marker.
    if (i >= 0) testo.replace(i, 5, QString::number(s.Page()));
}

double Massimo(double a, double b) {
    return a > b ? a : b;
}

// Counts the parents: 0 for a root, 1 for its children.
int LivelloNodo(const QTreeWidgetItem& nodo) {
    int livello = 0;
    for (const QTreeWidgetItem* p = nodo.parent(); p; p = p->parent()) ++livello;
    return livello;
}

// Closes the full page and opens the next, leaving the cursor at the top margin. The footer comes
// before NewPage so that it gets the old page's number. Footer and header set their own fonts, so
// the caller must set its own again.
void CambiaPagina(SuperficieStampa& s, const CPage& pagina, double altezzaRiga, const std::function<void()>& prima) {
    const double L = Twips(pagina.LeftMargin), R = Twips(pagina.RightMargin);
    if (prima) prima();
    // The row did not fit, so this moves the footer to the bottom margin or below it.
    s.CurrentY += altezzaRiga;
    StampaTesto(s, pagina.Footer(), L, R);
    s.NewPage();
    StampaTesto(s, pagina.Header(), L, R);
    s.CurrentY = Twips(pagina.TopMargin);
}

double LarghezzaColonna(const QTreeWidget& lista, int colonna) {
    const QHeaderView* testata = lista.header();
    if (testata->isSectionHidden(colonna)) return 0;
    return testata->sectionSize(colonna) * SuperficieStampa::TwipsPerPixelX();
}

double AltezzaRiga(const QTreeWidgetItem& riga, const QTreeWidget& lista) {
    // Without a size hint the height is -1, so the row's height on screen is tried, then the
    // font's height plus 2 pixels for a row that has no place on screen.
    int pixel = riga.sizeHint(0).height();
    if (pixel <= 0) pixel = lista.visualItemRect(&riga).height();
    if (pixel <= 0) pixel = QFontMetrics(lista.font()).height() + 2;
    return pixel * SuperficieStampa::TwipsPerPixelY();
}

}  // namespace MPrintFunctions
