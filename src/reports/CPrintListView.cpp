#include "reports/CPrintListView.h"

#include "base/Globals.h"
#include "reports/Stampante.h"

#include <QHeaderView>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTreeWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

int Cm(double cm, const QPrinter& printer) {
    return static_cast<int>(cm * printer.resolution() / 2.54);
}

// The first "<pag>", in any case, becomes the page number.
QString ConPagina(QString testo, int pagina) {
    const int i = testo.indexOf(u"<pag>"_s, 0, Qt::CaseInsensitive);
    if (i >= 0) testo.replace(i, 5, QString::number(pagina));
    return testo;
}

// One line of text across the printable width; answers its height.
int Riga(QPainter& p, const CText& t, int y, int pagina, int sinistra, int larghezza) {
    if (t.Text.isEmpty()) return 0;
    p.setFont(t.Font);
    const int h = p.fontMetrics().height();
    const Qt::Alignment a = t.Alignment == 1 ? Qt::AlignRight : t.Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    p.drawText(QRect(sinistra, y, larghezza, h), a | Qt::AlignVCenter, ConPagina(t.Text, pagina));
    return h;
}

}  // namespace

void CPrintListView::setControl(QTreeWidget* lista) {
    lista_ = lista;
    if (lista) {
        fontIntestazione_ = lista->font();
        fontRighe_ = lista->font();
    }
}

bool CPrintListView::Stampa(bool) {
    return reports::Stampa(title_.Text.isEmpty() ? u"Elenco"_s : title_.Text, u"CPrintListView"_s,
                           [this](QPrinter& printer) { return Stampa(printer); });
}

bool CPrintListView::Stampa(QPrinter& printer) {
    if (!lista_) return false;
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(page_.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer)) return false;
    const QRect foglio = printer.pageLayout().fullRectPixels(printer.resolution());
    const int sinistra = Cm(page_.LeftMargin, printer);
    const int larghezza = foglio.width() - sinistra - Cm(page_.RightMargin, printer);
    const int alto = Cm(page_.TopMargin, printer);
    const int fondo = foglio.height() - Cm(page_.BottomMargin, printer);

    // Column widths as the list shows them, scaled from the screen to the printer.
    const double scala = double(printer.resolution()) / std::max(1, lista_->logicalDpiX());
    const QHeaderView* testata = lista_->header();
    const int colonne = lista_->columnCount();
    std::vector<int> x(colonne + 1, sinistra);
    for (int c = 0; c < colonne; ++c) x[c + 1] = x[c] + int(testata->sectionSize(c) * scala);
    const int margine = Cm(0.1, printer);
    // A column that starts past the right edge of the page is left out, as a wide list is cut.
    auto cella = [&](int c, int y, int h, const QString& testo) {
        if (x[c] >= sinistra + larghezza) return;
        const int fine = std::min(x[c + 1], sinistra + larghezza);
        p.drawText(QRect(x[c] + margine, y, fine - x[c] - margine, h), Qt::AlignLeft | Qt::AlignVCenter, testo);
    };

    int numero = 1;
    int y = alto;
    auto inizioPagina = [&] {
        // The header sits at the top margin, the title (first page) below it, then the headings.
        y = alto + Riga(p, page_.Header(), alto, numero, sinistra, larghezza);
        if (numero == 1) y += Riga(p, title_, y, numero, sinistra, larghezza);
        y += Cm(0.5, printer);  // 283.5 twips
        p.setFont(fontIntestazione_);
        const int h = p.fontMetrics().height();
        for (int c = 0; c < colonne; ++c) cella(c, y, h, lista_->headerItem()->text(c));
        y += h;
        p.drawLine(sinistra, y, sinistra + larghezza, y);
        y += Cm(0.1, printer);
        p.setFont(fontRighe_);
    };
    auto piede = [&] {
        Riga(p, page_.Footer(), fondo, numero, sinistra, larghezza);
    };

    inizioPagina();
    const int riga = QFontMetrics(fontRighe_, &printer).height();
    for (int i = 0; i < lista_->topLevelItemCount(); ++i) {
        if (y + riga > fondo) {
            if (BeforeNewPage) BeforeNewPage();
            piede();
            printer.newPage();
            ++numero;
            inizioPagina();
        }
        const QTreeWidgetItem* item = lista_->topLevelItem(i);
        for (int c = 0; c < colonne; ++c) cella(c, y, riga, item->text(c));
        y += riga;
    }
    piede();
    return p.end();
}
