#pragma once
// Small pieces the windows build their controls from.

#include <QKeyEvent>
#include <QLabel>

namespace frame {

// The large bold title at the top of a dialog.
inline QLabel* EtichettaTitolo(QWidget* parent, const QString& testo) {
    auto* l = new QLabel(testo, parent);
    l->setObjectName(QStringLiteral("lblTitolo"));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    return l;
}

// Keys that move between fields or close the window: never refused by a field's key filter.
inline bool TastoDiNavigazione(const QKeyEvent* k) {
    switch (k->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

}  // namespace frame
