/*
 * Turns text, lines and pictures placed in twips into painter calls on a paged device. The base
 * class keeps the print position, font and page count and splits text into rows, while the device
 * class measures the rows and draws them. The painter opens with the first thing drawn, so paper
 * and orientation must be chosen before that and are refused afterwards. EndDoc closes the painter
 * and tells whether there was a document to close.
 */
#include "reports/SuperficieStampa.h"

#include "reports/CartaStampante.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace {

QStringList Righe(const QString& testo) {
    // The CR LF pair stands first so that it counts as one break: "a\r\n\r\nb" gives three rows,
    // the middle one empty.
    static const QRegularExpression a_capo(QStringLiteral("\r\n|\r|\n"));
    return testo.split(a_capo);
}

double TwipsPerPixel(bool orizzontale) {
    const QScreen* schermo = QGuiApplication::primaryScreen();
    // Without a screen, or with a resolution of zero, 96 dpi is taken: 1440 / 96 = 15 twips per
    // pixel.
    const double dpi = schermo ? (orizzontale ? schermo->logicalDotsPerInchX() : schermo->logicalDotsPerInchY()) : 96;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

}  // namespace

SuperficieStampa::SuperficieStampa() : font_(QStringLiteral("Arial"), 10) {}
SuperficieStampa::~SuperficieStampa() = default;

double SuperficieStampa::TwipsPerPixelX() {
    return TwipsPerPixel(true);
}

double SuperficieStampa::TwipsPerPixelY() {
    return TwipsPerPixel(false);
}

double SuperficieStampa::TextWidth(const QString& testo) const {
    double w = 0;
    for (const QString& r : Righe(testo)) w = std::max(w, LarghezzaRiga(r));
    return w;
}

double SuperficieStampa::TextHeight(const QString& testo) const {
    // Splitting an empty text still gives one empty row, so its height is one row, not zero.
    return AltezzaRiga() * Righe(testo).size();
}

void SuperficieStampa::Print(const QString& testo) {
    double y = CurrentY;
    for (const QString& r : Righe(testo)) {
        // An empty row moves y down but draws nothing, so it does not open the painter and the
        // paper can still be set after it.
        if (!r.isEmpty()) Scrivi(r, CurrentX, y);
        y += AltezzaRiga();
    }
    CurrentX = 0;
    CurrentY = y;
}

void SuperficieStampa::NewPage() {
    NuovaPagina();
    ++pagina_;
    CurrentX = 0;
    CurrentY = 0;
}

// ------------------------------------------------------------------ the printer

struct SuperficieStampante::Stato {
    QPagedPaintDevice& printer;
    QPainter painter;
    // It turns true even when begin fails: begin is not tried again, later drawing is skipped, and
    // paper and orientation stay locked.
    bool iniziato = false;  // begin tried
    explicit Stato(QPagedPaintDevice& p) : printer(p) {}
    // Device dots per twip: at 1200 dpi, x = 1440 twips becomes 1200 dots. The horizontal
    // resolution serves both axes.
    double Scala() const { return printer.logicalDpiX() / 1440.0; }
    double Risoluzione() const { return printer.logicalDpiX(); }
    // The painter opens with the first thing drawn, once the paper and orientation are set.
    QPainter* Pittore() {
        if (!iniziato) {
            iniziato = true;
            painter.begin(&printer);
        }
        return painter.isActive() ? &painter : nullptr;
    }
};

// Only a reference to the device is kept, so the device must outlive this surface.
SuperficieStampante::SuperficieStampante(QPagedPaintDevice& printer) : d(std::make_unique<Stato>(printer)) {
    // The printable area stands inside the edge a printer cannot reach (a PDF writer paints there
    // too).
    if (auto* p = dynamic_cast<QPrinter*>(&printer)) p->setFullPage(false);
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

SuperficieStampante::~SuperficieStampante() {
    if (d->painter.isActive()) d->painter.end();
}

double SuperficieStampante::ScaleWidth() const {
    // The printable width in dots, divided by dots per twip: A4 with 5 mm margins leaves 200 mm,
    // about 11,339 twips.
    return d->printer.pageLayout().paintRectPixels(int(d->Risoluzione())).width() / d->Scala();
}

double SuperficieStampante::ScaleHeight() const {
    return d->printer.pageLayout().paintRectPixels(int(d->Risoluzione())).height() / d->Scala();
}

bool SuperficieStampante::ImpostaCarta(int codice) {
    const QPageSize::PageSizeId id = reports::IdCarta(codice);
    // A code that maps to Custom, a document already begun or a refusal by the device ends here,
    // so only a paper really in use is remembered.
    if (id == QPageSize::Custom || d->iniziato || !d->printer.setPageSize(QPageSize(id))) return false;
    reports::RicordaCarta(codice);
    return true;
}

bool SuperficieStampante::ImpostaOrientamento(int codice) {
    // 1 is portrait and 2 landscape; another code is refused before it reaches the device.
    if (d->iniziato || (codice != 1 && codice != 2)) return false;
    if (!d->printer.setPageOrientation(codice == 2 ? QPageLayout::Landscape : QPageLayout::Portrait)) return false;
    reports::RicordaOrientamento(codice);
    return true;
}

double SuperficieStampante::LarghezzaRiga(const QString& riga) const {
    return QFontMetricsF(Font(), &d->printer).horizontalAdvance(riga) / d->Scala();
}

double SuperficieStampante::AltezzaRiga() const {
    return QFontMetricsF(Font(), &d->printer).height() / d->Scala();
}

void SuperficieStampante::Scrivi(const QString& riga, double x, double y) {
    QPainter* p = d->Pittore();
    if (!p) return;
    p->setFont(Font());
    const double s = d->Scala();
    // drawText takes the baseline, while y is the top of the row, so the font's ascent is added.
    p->drawText(QPointF(x * s, y * s + QFontMetricsF(Font(), &d->printer).ascent()), riga);
}

void SuperficieStampante::Line(double x1, double y1, double x2, double y2) {
    QPainter* p = d->Pittore();
    if (!p) return;
    const double s = d->Scala();
    // The pen is 1/150 inch wide but at least one dot: 4 dots at 600 dpi, 1 at 100 dpi.
    p->setPen(QPen(Qt::black, std::max(1.0, d->Risoluzione() / 150.0)));
    p->drawLine(QPointF(x1 * s, y1 * s), QPointF(x2 * s, y2 * s));
}

void SuperficieStampante::PaintPicture(const QPixmap& figura, double x, double y) {
    QPainter* p = d->Pittore();
    if (!p || figura.isNull()) return;
    const double s = d->Scala();
    // Screen pixels go to twips, then to dots: 100 pixels on a 96 dpi screen are 1500 twips, or
    // 1250 dots at 1200 dpi.
    const QRectF dove(x * s, y * s, figura.width() * TwipsPerPixelX() * s, figura.height() * TwipsPerPixelY() * s);
    p->drawPixmap(dove, figura, QRectF(figura.rect()));
}

void SuperficieStampante::NuovaPagina() {
    // The painter must be open before newPage, so a document that starts with NewPage keeps a
    // blank first page.
    if (d->Pittore()) d->printer.newPage();
}

bool SuperficieStampante::EndDoc() {
    // With nothing drawn yet this opens the painter, so an untouched document ends as one blank
    // page. A second call finds the painter closed and answers false.
    if (!d->Pittore()) return false;
    return d->painter.end();
}
