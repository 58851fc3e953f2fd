/*
 * Prints a tree as an outline by walking it depth first and drawing one row for each node it
 * reaches. The surface overload of Stampa does the work: it sets up the page, settles one picture
 * size for the whole print and calls StampaNodo along the walk. The surface's cursor and font
 * carry over from node to node, so the nodes' font must be back in place before the next text is
 * measured. The count and the failure list restart with each run on a surface.
 */
#include "reports/CPrintTreeView.h"

#include "base/Globals.h"
#include "base/ImageList.h"
#include "reports/MPrintFunctions.h"
#include "reports/Stampante.h"
#include "reports/SuperficieStampa.h"

#include <QPixmap>
#include <QPagedPaintDevice>
#include <QStyle>
#include <QTreeWidget>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace MPrintFunctions;

namespace {

// The next sibling, or null after the last one. Roots have no parent item, so their position is
// looked up in the tree itself. The casts are there only because Qt's index functions take
// non-const pointers.
const QTreeWidgetItem* Successivo(const QTreeWidgetItem& nodo) {
    const QTreeWidgetItem* padre = nodo.parent();
    if (padre) {
        const int i = padre->indexOfChild(const_cast<QTreeWidgetItem*>(&nodo));
        return i + 1 < padre->childCount() ? padre->child(i + 1) : nullptr;
    }
    const QTreeWidget* albero = nodo.treeWidget();
    const int i = albero->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(&nodo));
    return i + 1 < albero->topLevelItemCount() ? albero->topLevelItem(i + 1) : nullptr;
}

}  // namespace

// A null tree leaves the nodes' font as it was.
void CPrintTreeView::setControl(QTreeWidget* albero) {
    albero_ = albero;
    if (albero) fontNodi_ = albero->font();
}

bool CPrintTreeView::Stampa(bool) {
    const bool stampato = reports::Stampa(title_.Text.isEmpty() ? u"Albero"_s : title_.Text, u"CPrintTreeView"_s,
                                          [this](QPagedPaintDevice& printer) { return Stampa(printer); });
    for (const QString& f : falliti_) frame::Log(u"CPrintTreeView"_s, u"Stampa"_s, f);
    return stampato;
}

bool CPrintTreeView::Stampa(QPagedPaintDevice& printer) {
    SuperficieStampante s(printer);
    return Stampa(s);
}

bool CPrintTreeView::Stampa(SuperficieStampa& s) {
    stampati_ = 0;
    falliti_.clear();
    if (!albero_) return false;
    ImpostaPagina(s, page_);
    const double L = Twips(page_.LeftMargin), R = Twips(page_.RightMargin);
    const double T = Twips(page_.TopMargin), B = Twips(page_.BottomMargin);

    // The opening line of the document: the first page's header stands one line lower.
    s.CurrentY = s.TextHeight(u" "_s);
    StampaTesto(s, page_.Header(), L, R);
    s.CurrentX = L;
    s.CurrentY = T;
    StampaTesto(s, title_, L, R);
    s.CurrentY += 283.5;
    // StampaNodo measures its text before it sets a font, so the nodes' font must be current
    // before the first call.
    ImpostaFontStampante(s, fontNodi_);

    // The pictures' size: the image list's, else the tree's icons when any node has one.
    double altezza = 0, larghezza = 0;
    if (ImageList) {
        for (const QString& k : ImageList->keys()) {
            altezza = std::max<double>(altezza, ImageList->picture(k).height());
            larghezza = std::max<double>(larghezza, ImageList->picture(k).width());
        }
    }
    // Also reached when the image list is there but gives no picture with a height.
    if (altezza <= 0) {
        for (QTreeWidgetItemIterator it(albero_); *it; ++it)
            if (!(*it)->icon(0).isNull()) {
                // A tree that sets no icon size draws its icons at the style's small size.
                QSize dimensione = albero_->iconSize();
                if (!dimensione.isValid()) {
                    const int lato = albero_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, albero_);
                    dimensione = QSize(lato, lato);
                }
                altezza = dimensione.height();
                larghezza = dimensione.width();
                // One icon is enough: the size belongs to the tree, not to the node.
                break;
            }
    }

    // Depth first: a node, its subtree, then its next sibling; a node that is not shown because
    // its parent is collapsed ends its branch, as its siblings share that parent.
    std::function<void(const QTreeWidgetItem*)> ramo = [&](const QTreeWidgetItem* nodo) {
        for (; nodo; nodo = Successivo(*nodo)) {
            // Skipping a hidden node skips its subtree too, since the recursive call below is not
            // reached; its siblings still print.
            if (nodo->isHidden()) continue;
            if (nodo->parent() && PrintOnlyExpandedNodes && !nodo->parent()->isExpanded()) return;
            StampaNodo(s, *nodo, altezza, larghezza);
            if (nodo->childCount() > 0) ramo(nodo->child(0));
        }
    };
    if (albero_->topLevelItemCount() > 0) ramo(albero_->topLevelItem(0));

    // The last page gets its footer here; CambiaPagina prints those of the pages before it.
    s.CurrentY = s.ScaleHeight() - B;
    StampaTesto(s, page_.Footer(), L, R);
    // EndDoc stands first so that the document is closed even when some node failed.
    return s.EndDoc() && falliti_.isEmpty();
}

// Draws one node at the cursor, on a new page if it does not fit. The row is as tall as the
// picture space or the text, whichever is greater, plus one pixel. With no pictures in the print,
// ih is 0 and the text alone decides.
void CPrintTreeView::StampaNodo(SuperficieStampa& s, const QTreeWidgetItem& nodo, double altezzaFigura,
                                double larghezzaFigura) {
    const double L = Twips(page_.LeftMargin), B = Twips(page_.BottomMargin);
    const double px = SuperficieStampa::TwipsPerPixelX(), py = SuperficieStampa::TwipsPerPixelY();
    const bool figure = altezzaFigura > 0;
    const QString testo = nodo.text(0);
    // The picture's height in twips plus 450: at 15 twips to the pixel, 16 pixels give 240 + 450 =
    // 690.
    const double ih = figure ? std::round(altezzaFigura * py + 450) : 0;
    const double th = std::round(s.TextHeight(testo));
    const double rh = std::round(py + Massimo(ih, th));
    const double rientro = std::round(albero_->indentation() * px);
    const int d = LivelloNodo(nodo);

    if (!SpazioSufficienteTesto(s, testo, ih, B)) {
        CambiaPagina(s, page_, rh, BeforeNewPage);
        // The footer and header just printed may have set their own fonts.
        ImpostaFontStampante(s, fontNodi_);
    }
    const double y0 = std::round(s.CurrentY);
    // The guide line stands half an indent left of the node. With an indent of 300, depth 2 and a
    // left margin of 850.5, that is 600 + 850.5 - 150 = 1300.5.
    const double c = d * rientro + L - rientro / 2;
    if (nodo.parent()) {
        s.Line(c, y0 + rh / 2, d * rientro + L - 2 * px, y0 + rh / 2);
        // The line runs the full height when a sibling follows, to continue into it, and stops
        // halfway at the last child.
        s.Line(c, y0, c, Successivo(nodo) ? y0 + rh : y0 + rh / 2);
        int k = d - 1;
        // Carries the guide lines of ancestors that still have siblings to come through this row.
        // For a node at depth 3 it looks at its ancestors at depths 2 and 1; roots have no guide
        // line.
        for (const QTreeWidgetItem* a = nodo.parent(); a && k >= 1; a = a->parent(), --k) {
            if (!Successivo(*a)) continue;
            const double xa = k * rientro + L - rientro / 2;
            s.Line(xa, y0, xa, y0 + rh);
        }
    }
    double x = d * rientro + L;
    if (figure) {
        QPixmap figura;
        const QString chiave = nodo.data(0, RuoloImmagine).toString();
        // A node that names a picture does not fall back to its own icon when the picture is not
        // found.
        if (ImageList && !chiave.isEmpty()) {
            figura = ImageList->picture(chiave);
            if (figura.isNull())
                falliti_ << u"Nodo \"%1\": immagine \"%2\" non trovata"_s.arg(testo, chiave);
        } else if (!nodo.icon(0).isNull()) {
            figura = nodo.icon(0).pixmap(QSize(int(larghezzaFigura), int(altezzaFigura)));
        }
        if (!figura.isNull()) s.PaintPicture(figura, x, y0 + (rh - ih) / 2);
        // The space is taken even without a picture, so that texts at the same depth line up.
        x += larghezzaFigura * px + 2 * px;
    }
    // Centres the text on the row's height, level with the horizontal connector.
    s.CurrentY = y0 + (rh - th) / 2;
    s.CurrentX = x + 250;
    ImpostaFontStampante(s, fontNodi_);
    s.Print(testo);
    ++stampati_;
}
