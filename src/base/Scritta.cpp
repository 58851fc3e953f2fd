#include "base/Scritta.h"

#include <QLinearGradient>
#include <QPainter>

namespace frame {

QPixmap Scritta(QSize dimensione, const QColor& sopra, const QColor& sotto, const QString& testo, int punti) {
    QPixmap p(dimensione);
    QPainter pittore(&p);
    QLinearGradient g(0, 0, 0, dimensione.height());
    g.setColorAt(0, sopra);
    g.setColorAt(1, sotto);
    pittore.fillRect(p.rect(), g);
    if (!testo.isEmpty()) {
        pittore.setPen(Qt::white);
        QFont f = pittore.font();
        f.setBold(true);
        f.setPointSize(punti);
        pittore.setFont(f);
        pittore.drawText(p.rect().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, testo);
    }
    return p;
}

}  // namespace frame
