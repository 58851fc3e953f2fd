#pragma once
// What a screen reader meets in a window: the names of the accessibility tree, walked as an
// assistive technology walks it (hidden nodes included, since the tree carries them).

#include <QAccessible>
#include <QStringList>
#include <QWidget>

#include <functional>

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

// The controls of a window that a screen reader would announce by nothing or by their value
// alone, as "objectName (role): name" each. Rows of lists and cells are values by nature and are
// left out; so is the text field inside a combo or spin box, which belongs to its box.
inline QStringList NomiMancantiOValori(QWidget* finestra) {
    static const QList<QAccessible::Role> controlli = {
        QAccessible::PushButton, QAccessible::CheckBox,   QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::SpinBox,  QAccessible::Slider,      QAccessible::List,
        QAccessible::Table,      QAccessible::Tree,       QAccessible::ButtonMenu,  QAccessible::ButtonDropDown};
    QStringList difetti;
    std::function<void(QAccessibleInterface*, int)> visita = [&](QAccessibleInterface* nodo, int profondita) {
        if (!nodo || profondita > 64) return;
        for (int i = 0; i < nodo->childCount(); ++i) visita(nodo->child(i), profondita + 1);
        if (!controlli.contains(nodo->role())) return;
        auto* w = qobject_cast<QWidget*>(nodo->object());
        if (w && (w->objectName().startsWith(QLatin1String("qt_")) ||
                  (w->parentWidget() && w->parentWidget()->focusProxy() == w)))
            return;
        const QString nome = nodo->text(QAccessible::Name).trimmed();
        // Only boxes and fields hold a value; a grid answers its name for every text.
        static const QList<QAccessible::Role> conValore = {QAccessible::ComboBox, QAccessible::EditableText,
                                                          QAccessible::SpinBox, QAccessible::Slider};
        const QString valore =
            conValore.contains(nodo->role()) ? nodo->text(QAccessible::Value).trimmed() : QString();
        if (nome.isEmpty() || (!valore.isEmpty() && nome == valore))
            difetti << QStringLiteral("%1 (%2): '%3'")
                           .arg(w ? w->objectName() : QStringLiteral("?"))
                           .arg(int(nodo->role()))
                           .arg(nome);
    };
    visita(QAccessible::queryAccessibleInterface(finestra), 0);
    return difetti;
}

}  // namespace testsupport
