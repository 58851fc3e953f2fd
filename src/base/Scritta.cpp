/*
 * Paints a vertical two-colour band with an optional caption, and tells beforehand whether that
 * caption fits. Both functions take font and text area from the same two helpers, so a change to
 * either helper alters measure and drawing together.
 */
#include "base/Scritta.h"

#include <QLinearGradient>
#include <QPainter>

namespace frame {

namespace {

QFont Carattere(const QFont& base, int punti) {
    QFont f = base;
    f.setBold(true);
    f.setPointSize(punti);
    return f;
}

// The caption's area: a margin at either side, the text wrapped at its words.
QRect Riquadro(QSize dimensione) {
    // A picture 100 wide leaves 84 for the text; the height is untouched.
    return QRect(QPoint(0, 0), dimensione).adjusted(8, 0, -8, 0);
}

}  // namespace

bool ScrittaEntra(QSize dimensione, const QString& testo, int punti) {
    if (testo.isEmpty()) return true;
    QPixmap p(1, 1);
    QPainter pittore(&p);
    const QFontMetrics fm(Carattere(pittore.font(), punti));
    const QRect area = Riquadro(dimensione);
    // The 10000 height lets wrapped text grow freely. A single word wider than the area cannot
    // wrap, so the width is checked too.
    const QRect serve = fm.boundingRect(QRect(0, 0, area.width(), 10000), Qt::AlignCenter | Qt::TextWordWrap, testo);
    return serve.width() <= area.width() && serve.height() <= area.height();
}

QPixmap Scritta(QSize dimensione, const QColor& sopra, const QColor& sotto, const QString& testo, int punti) {
    QPixmap p(dimensione);
    QPainter pittore(&p);
    QLinearGradient g(0, 0, 0, dimensione.height());
    g.setColorAt(0, sopra);
    g.setColorAt(1, sotto);
    pittore.fillRect(p.rect(), g);
    if (!testo.isEmpty()) {
        pittore.setPen(Qt::white);
        pittore.setFont(Carattere(pittore.font(), punti));
        pittore.drawText(Riquadro(dimensione), Qt::AlignCenter | Qt::TextWordWrap, testo);
    }
    return p;
}

}  // namespace frame
