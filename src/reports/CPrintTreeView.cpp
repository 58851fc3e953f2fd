#include "reports/CPrintTreeView.h"

#include "base/Globals.h"
#include "reports/Stampante.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

int Cm(double cm, const QPrinter& printer) {
    return static_cast<int>(cm * printer.resolution() / 2.54);
}

}  // namespace

void CPrintTreeView::setControl(QTreeWidget* albero) {
    albero_ = albero;
    if (albero) fontNodi_ = albero->font();
}

bool CPrintTreeView::Stampa(bool) {
    return reports::Stampa(title_.Text.isEmpty() ? u"Albero"_s : title_.Text, u"CPrintTreeView"_s,
                           [this](QPrinter& printer) { return Stampa(printer); });
}

void CPrintTreeView::Testo(QPainter& p, const CText& t, int y, int pagina, const QRect& area) const {
    if (t.Text.isEmpty()) return;
    QString testo = t.Text;
    const int segnaposto = testo.indexOf(u"<pag>"_s);
    if (segnaposto >= 0) testo.replace(segnaposto, 5, QString::number(pagina));
    p.setFont(t.Font);
    const int h = p.fontMetrics().height();
    const Qt::Alignment a = t.Alignment == 1 ? Qt::AlignRight : t.Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    p.drawText(QRect(area.left(), y, area.width(), h), a | Qt::AlignVCenter, testo);
}

bool CPrintTreeView::Stampa(QPrinter& printer) {
    if (!albero_) return false;
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(page_.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer)) return false;
    const QRect pagina = printer.pageLayout().fullRectPixels(printer.resolution());
    const QRect area(Cm(page_.LeftMargin, printer), Cm(page_.TopMargin, printer),
                     pagina.width() - Cm(page_.LeftMargin, printer) - Cm(page_.RightMargin, printer),
                     pagina.height() - Cm(page_.TopMargin, printer) - Cm(page_.BottomMargin, printer));
    const int fondo = pagina.height() - Cm(page_.BottomMargin, printer);
    int numero = 1;
    auto intestazione = [&] {
        // The header sits in the top margin, the footer in the bottom one.
        QFontMetrics fm(page_.Header().Font, &printer);
        Testo(p, page_.Header(), area.top() - fm.height() - Cm(0.2, printer), numero, area);
    };
    auto piede = [&] { Testo(p, page_.Footer(), fondo + Cm(0.2, printer), numero, area); };

    intestazione();
    int y = area.top();
    if (!title_.Text.isEmpty()) {
        Testo(p, title_, y, numero, area);
        y += QFontMetrics(title_.Font, &printer).height();
    }
    y += Cm(0.5, printer);  // 283.5 twips

    p.setFont(fontNodi_);
    const int riga = QFontMetrics(fontNodi_, &printer).height() * 5 / 4;
    const int rientro = Cm(0.7, printer);
    std::function<void(QTreeWidgetItem*, int)> nodo = [&](QTreeWidgetItem* item, int livello) {
        if (item->isHidden()) return;
        if (y + riga > fondo) {
            if (BeforeNewPage) BeforeNewPage();
            piede();
            printer.newPage();
            ++numero;
            intestazione();
            y = area.top();
            p.setFont(fontNodi_);
        }
        const int x = area.left() + livello * rientro;
        p.setPen(Qt::gray);
        if (livello > 0) {
            p.drawLine(x - rientro / 2, y, x - rientro / 2, y + riga / 2);
            p.drawLine(x - rientro / 2, y + riga / 2, x, y + riga / 2);
        }
        p.setPen(Qt::black);
        int testoX = x;
        const QIcon icona = item->icon(0);
        if (!icona.isNull()) {
            icona.paint(&p, QRect(x, y, riga * 4 / 5, riga * 4 / 5));
            testoX += riga;
        }
        p.drawText(QRect(testoX, y, area.right() - testoX, riga), Qt::AlignLeft | Qt::AlignVCenter, item->text(0));
        y += riga;
        if (PrintOnlyExpandedNodes && !item->isExpanded()) return;
        for (int i = 0; i < item->childCount(); ++i) nodo(item->child(i), livello + 1);
    };
    for (int i = 0; i < albero_->topLevelItemCount(); ++i) nodo(albero_->topLevelItem(i), 0);
    piede();
    return p.end();
}
