#pragma once
// What a screen reader meets in a window: the names of the accessibility tree, walked as an
// assistive technology walks it (hidden nodes included, since the tree carries them).

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace testsupport {

struct NodoAccessibile {
    QString nome;
    bool invisibile = false;
};

inline void VisitaAccessibile(QAccessibleInterface* nodo, QList<NodoAccessibile>& nodi, int profondita = 0) {
    if (!nodo || profondita > 64) return;
    nodi.append({nodo->text(QAccessible::Name), nodo->state().invisible != 0});
    for (int i = 0; i < nodo->childCount(); ++i) VisitaAccessibile(nodo->child(i), nodi, profondita + 1);
}

inline QList<NodoAccessibile> AlberoAccessibile(QWidget* finestra) {
    QList<NodoAccessibile> nodi;
    VisitaAccessibile(QAccessible::queryAccessibleInterface(finestra), nodi);
    return nodi;
}

// The name a screen reader announces for the control.
inline QString NomeAnnunciato(QWidget* controllo) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(controllo);
    return i ? i->text(QAccessible::Name) : QString();
}

}  // namespace testsupport
