#pragma once
// Where Tab takes a person through a window: the focus chain walked with the Tab key as the
// keyboard does it, checked against the layout. Tab must go row by row, left to right (a panel,
// a group box or a button bar is read as one block where it stands), and stop only at controls a
// person can see and use.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace testsupport {

// The control a person sees with the focus: the text box of an editable combo, a spin box or a
// date field stands for its control.
inline QWidget* ControlloConFuoco(QWidget* finestra) {
    QWidget* w = finestra->focusWidget();
    while (w && w != finestra && w->parentWidget() &&
           (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
        w = w->parentWidget();
    return w;
}

inline QString NomeControllo(const QWidget* w) {
    if (!w) return QStringLiteral("(nessuno)");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Whether a person can see and use the control: shown, enabled and with some of it inside the
// window (a control parked outside the window's area is out of sight).
inline bool VisibileEUsabile(QWidget* w, QWidget* finestra) {
    if (!w->isVisibleTo(finestra) || !w->isEnabled()) return false;
    const QRect posto(w->mapTo(finestra, QPoint(0, 0)), w->size());
    return !w->visibleRegion().isEmpty() && posto.intersects(finestra->rect());
}

// Whether a comes before b reading the window row by row, left to right. Controls in different
// blocks (group boxes, panels) are compared by where their blocks stand in the block that holds
// both. Two blocks are on one row when they overlap vertically by at least half the lower one or
// their tops are within the tolerance.
inline bool PrimaInLettura(const QWidget* a, const QWidget* b, const QWidget* finestra, int tolleranza = 6) {
    std::vector<const QWidget*> su;
    for (const QWidget* p = a; p && p != finestra; p = p->parentWidget()) su.push_back(p);
    const QWidget* bloccoB = b;
    const QWidget* comune = finestra;
    for (const QWidget* p = b; p && p != finestra; p = p->parentWidget()) {
        const QWidget* padre = p->parentWidget();
        if (padre != finestra && std::find(su.begin(), su.end(), padre) != su.end()) {
            comune = padre;
            bloccoB = p;
            break;
        }
        bloccoB = p;
    }
    const QWidget* bloccoA = a;
    for (const QWidget* p : su)
        if (p->parentWidget() == comune) bloccoA = p;
    if (bloccoA == bloccoB) return false;  // one holds the other
    const QRect ra = bloccoA->geometry();
    const QRect rb = bloccoB->geometry();
    const int sovrapposti = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top()) + 1;
    const bool stessaRiga =
        std::abs(ra.top() - rb.top()) <= tolleranza || 2 * sovrapposti >= std::min(ra.height(), rb.height());
    if (stessaRiga) return ra.left() < rb.left();
    return ra.top() < rb.top();
}

// Tab from the first control, walked round the whole chain once; each stop as "name".
struct GiroTab {
    std::vector<QWidget*> fermate;
    QStringList difetti;
    QString Percorso() const {
        QStringList n;
        for (const QWidget* w : fermate) n << NomeControllo(w);
        return n.join(QStringLiteral(" > "));
    }
};

inline void PremiTasto(QWidget* finestra, int tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier) {
    QWidget* w = QApplication::activePopupWidget();
    if (!w) w = finestra->focusWidget() ? finestra->focusWidget() : finestra;
    QKeyEvent giu(QEvent::KeyPress, tasto, modificatori);
    QApplication::sendEvent(w, &giu);
    QKeyEvent su(QEvent::KeyRelease, tasto, modificatori);
    QApplication::sendEvent(w, &su);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The controls Tab should stop at: shown inside the window, enabled, taking the focus from Tab.
inline std::vector<QWidget*> ControlliDaTab(QWidget* finestra) {
    std::vector<QWidget*> controlli;
    for (QWidget* c : finestra->findChildren<QWidget*>()) {
        if (!(c->focusPolicy() & Qt::TabFocus) || !VisibileEUsabile(c, finestra) || c->focusProxy()) continue;
        if (qobject_cast<QComboBox*>(c->parentWidget()) || qobject_cast<QAbstractSpinBox*>(c->parentWidget())) continue;
        if (c->objectName().startsWith(QLatin1String("qt_"))) continue;
        controlli.push_back(c);
    }
    return controlli;
}

// Walks the window's focus chain with Tab from the first control in reading order (or primo)
// until the focus comes back to it, and returns every fault: a stop on a control out of sight or
// disabled, a step back against the reading order, a control a person can use that Tab never
// reaches, Tab stuck on one control.
inline GiroTab GiraConTab(QWidget* finestra, QWidget* primo = nullptr) {
    GiroTab giro;
    finestra->show();
    finestra->activateWindow();
    QApplication::setActiveWindow(finestra);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const std::vector<QWidget*> controlli = ControlliDaTab(finestra);
    if (!primo) {
        for (QWidget* c : controlli)
            if (!primo || PrimaInLettura(c, primo, finestra)) primo = c;
        if (!primo) {
            giro.difetti << QStringLiteral("nessun controllo per Tab");
            return giro;
        }
    }
    primo->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QWidget* w = ControlloConFuoco(finestra);
    if (w != primo) {
        giro.difetti << QStringLiteral("il fuoco non va su %1 ma su %2").arg(NomeControllo(primo), NomeControllo(w));
        return giro;
    }
    giro.fermate.push_back(w);
    for (int passo = 0; passo < 200; ++passo) {
        PremiTasto(finestra, Qt::Key_Tab);
        QWidget* dopo = ControlloConFuoco(finestra);
        if (dopo == giro.fermate.back()) {
            giro.difetti << QStringLiteral("Tab resta su %1").arg(NomeControllo(dopo));
            break;
        }
        if (dopo == primo || !dopo) break;
        if (std::find(giro.fermate.begin(), giro.fermate.end(), dopo) != giro.fermate.end()) {
            giro.difetti << QStringLiteral("Tab gira senza tornare al primo: di nuovo %1").arg(NomeControllo(dopo));
            break;
        }
        giro.fermate.push_back(dopo);
    }
    for (std::size_t i = 0; i < giro.fermate.size(); ++i) {
        QWidget* f = giro.fermate[i];
        if (!VisibileEUsabile(f, finestra))
            giro.difetti << QStringLiteral("%1: fermata su un controllo non visibile o disabilitato").arg(NomeControllo(f));
        if (i > 0 && !PrimaInLettura(giro.fermate[i - 1], f, finestra))
            giro.difetti << QStringLiteral("%1 > %2: contro l'ordine di lettura")
                                .arg(NomeControllo(giro.fermate[i - 1]), NomeControllo(f));
    }
    for (QWidget* c : ControlliDaTab(finestra))
        if (std::find(giro.fermate.begin(), giro.fermate.end(), c) == giro.fermate.end())
            giro.difetti << QStringLiteral("%1: Tab non ci arriva").arg(NomeControllo(c));
    return giro;
}

}  // namespace testsupport
