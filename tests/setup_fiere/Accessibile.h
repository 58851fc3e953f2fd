/*
 * Walks every descendant widget of a window and returns one Italian line per defect, so that a
 * test passes when the returned list is empty.
 */
#pragma once
// Every control a person can act on takes the focus from the keyboard and has a name for screen
// readers.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace fiere {

inline QStringList ControlliSenzaAccesso(const QWidget* finestra) {
    QStringList difetti;
    for (QWidget* w : finestra->findChildren<QWidget*>()) {
        const QString nome = w->objectName();
        // Qt gives names starting with qt_ to the helper parts inside its composite controls.
        if (nome.isEmpty() || nome.startsWith(QLatin1String("qt_"))) continue;
        const bool controllo = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                               qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                               qobject_cast<QAbstractSpinBox*>(w);
        if (!controllo) continue;
        // StrongFocus and WheelFocus contain the TabFocus bit and pass; ClickFocus does not.
        if (!(w->focusPolicy() & Qt::TabFocus))
            difetti << nome + QStringLiteral(": non raggiungibile da tastiera");
        // A button may be named by its caption; the other kinds need an explicit name.
        QString accessibile = w->accessibleName();
        if (accessibile.isEmpty())
            if (auto* b = qobject_cast<QAbstractButton*>(w)) accessibile = b->text();
        if (accessibile.trimmed().isEmpty()) difetti << nome + QStringLiteral(": senza nome accessibile");
    }
    return difetti;
}

}  // namespace fiere
