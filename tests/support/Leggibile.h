#pragma once
// Whether a window shows whole what it holds, as a person reads it at 1280x1024 with the default
// font: captions not cut, every option with a caption, every grid column in view with its heading
// whole.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

namespace testsupport {

// Shows the window at the size it takes on a 1280x1024 screen: the whole screen when it opens
// maximized, its own size when it sets one, else its size hint within two thirds of the screen,
// as the toolkit sizes a new window.
inline void MostraA1280(QWidget* finestra) {
    if (finestra->windowState() & Qt::WindowMaximized) {
        // Maximized it fills the screen less the title bar, whatever screen the test runs on.
        finestra->setWindowState(finestra->windowState() & ~Qt::WindowMaximized);
        finestra->resize(1280, 990);
    } else if (!finestra->testAttribute(Qt::WA_Resized)) {
        finestra->ensurePolished();
        const QSize voluto = finestra->sizeHint().expandedTo(finestra->minimumSizeHint());
        finestra->resize(voluto.boundedTo(QSize(1280 * 2 / 3, 1024 * 2 / 3)).expandedTo(finestra->minimumSize()));
    }
    finestra->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Whether the control sits in a scrolled area of the window (a scroll area, a list, a grid).
inline bool DentroUnoScorrimento(const QWidget* w, const QWidget* finestra) {
    for (const QWidget* p = w->parentWidget(); p && p != finestra; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// Every visible caption, option and grid column of the window that cannot be read whole, as
// "objectName: what" each.
inline QStringList TestiTagliati(QWidget* finestra) {
    // A panel just shown is laid out by the events it posted.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QStringList difetti;
    auto nome = [](const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    for (QWidget* w : finestra->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(finestra) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
        // A control parked outside the window is out of sight, not cut.
        const QRect dove(w->mapTo(finestra, QPoint(0, 0)), w->size());
        if (!dove.intersects(finestra->rect())) continue;
        // A caption or a button running over the window's edge is cut there, however wide it is;
        // what a scrolled area holds is read by scrolling.
        const bool testo = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
        if (testo && !finestra->rect().contains(dove) && !DentroUnoScorrimento(w, finestra))
            difetti << nome(w) + QStringLiteral(": oltre il bordo della finestra (%1,%2 %3x%4 in %5x%6)")
                                     .arg(dove.x())
                                     .arg(dove.y())
                                     .arg(dove.width())
                                     .arg(dove.height())
                                     .arg(finestra->width())
                                     .arg(finestra->height());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            const bool opzione = qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b);
            if (opzione && b->text().trimmed().isEmpty()) difetti << nome(b) + QStringLiteral(": senza didascalia");
            auto* attrezzo = qobject_cast<QToolButton*>(b);
            const bool conTesto = !b->text().trimmed().isEmpty() &&
                                  (!attrezzo || attrezzo->toolButtonStyle() != Qt::ToolButtonIconOnly);
            if (conTesto && b->width() < b->sizeHint().width())
                difetti << nome(b) + QStringLiteral(": '%1' tagliato (%2 < %3)")
                                         .arg(b->text())
                                         .arg(b->width())
                                         .arg(b->sizeHint().width());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().trimmed().isEmpty() || l->pixmap().isNull() == false) continue;
            if (l->wordWrap()) {
                // A wrapping caption needs the height its lines take at its width.
                const int serve = l->heightForWidth(l->width());
                if (l->height() < serve)
                    difetti << nome(l) + QStringLiteral(": '%1' tagliata (alta %2 < %3)")
                                             .arg(l->text())
                                             .arg(l->height())
                                             .arg(serve);
                continue;
            }
            const QSize serve = l->sizeHint();
            if (l->width() < serve.width() || l->height() < serve.height())
                difetti << nome(l) + QStringLiteral(": '%1' tagliata (%2x%3 < %4x%5)")
                                         .arg(l->text())
                                         .arg(l->width())
                                         .arg(l->height())
                                         .arg(serve.width())
                                         .arg(serve.height());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            const int serve = g->fontMetrics().horizontalAdvance(g->title()) + 2 * g->fontMetrics().averageCharWidth();
            if (!g->title().isEmpty() && g->width() < serve)
                difetti << nome(g) + QStringLiteral(": titolo '%1' tagliato").arg(g->title());
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            QHeaderView* h = nullptr;
            if (auto* t = qobject_cast<QTableView*>(v)) h = t->horizontalHeader();
            if (auto* t = qobject_cast<QTreeView*>(v)) h = t->header();
            if (!h || h->isHidden()) continue;
            int larghezza = 0;
            for (int c = 0; c < h->count(); ++c) {
                if (h->isSectionHidden(c)) continue;
                larghezza += h->sectionSize(c);
                const QString titolo = v->model()->headerData(c, Qt::Horizontal).toString();
                if (h->sectionSize(c) < h->sectionSizeHint(c))
                    difetti << nome(v) + QStringLiteral(": colonna '%1' tagliata (%2 < %3)")
                                             .arg(titolo)
                                             .arg(h->sectionSize(c))
                                             .arg(h->sectionSizeHint(c));
            }
            if (larghezza > v->viewport()->width())
                difetti << nome(v) + QStringLiteral(": colonne fuori vista (%1 > %2)")
                                         .arg(larghezza)
                                         .arg(v->viewport()->width());
        }
    }
    return difetti;
}

}  // namespace testsupport
