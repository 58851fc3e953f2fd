#pragma once
// Small pieces the windows build their controls from.

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

// A label for a field: it is the field's buddy (Alt+letter jumps there) and gives the field its
// accessible name, so screen readers announce what the field is for, never its value. The "&"
// of a mnemonic is no part of the name.
inline QLabel* Etichetta(QWidget* parent, const QString& nome, const QString& testo, QWidget* compagno) {
    auto* l = new QLabel(testo, parent);
    l->setObjectName(nome);
    if (compagno) {
        l->setBuddy(compagno);
        QString accessibile = testo;
        accessibile.remove(QLatin1Char('&'));
        accessibile = accessibile.simplified();
        if (accessibile.endsWith(QLatin1Char(':'))) accessibile.chop(1);
        compagno->setAccessibleName(accessibile);
    }
    return l;
}

// A value the user reads but does not type (a chosen folder): read-only text, so a screen
// reader announces the field by its label and reads the value, and the keyboard can select it.
inline QLineEdit* ValoreDaLeggere(QWidget* parent, const QString& nome) {
    auto* c = new QLineEdit(parent);
    c->setObjectName(nome);
    c->setReadOnly(true);
    return c;
}

// A push button that never becomes the dialog's default by getting the focus, so Enter keeps the
// meaning the window gives it; its accessible name is its caption without the mnemonic.
inline QPushButton* Pulsante(QWidget* parent, const QString& nome, const QString& testo) {
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    QString accessibile = testo;
    accessibile.remove(QLatin1Char('&'));
    b->setAccessibleName(accessibile.simplified());
    return b;
}

// A control of type T named for tests and automation, with the accessible name given (for a
// control without a label of its own).
template <typename T>
T* Controllo(QWidget* parent, const QString& nome, const QString& accessibile = {}) {
    auto* c = new T(parent);
    c->setObjectName(nome);
    if (!accessibile.isEmpty()) c->setAccessibleName(accessibile);
    return c;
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

// Cuts every connection from the window's controls to the window itself. The first step of the
// destructor of a window that handles its controls' signals: tearing a visible window down moves
// the focus out of its field (editingFinished), after the window's own part is already gone.
inline void StaccaControlli(QWidget* finestra) {
    for (QObject* c : finestra->findChildren<QObject*>()) QObject::disconnect(c, nullptr, finestra, nullptr);
}

}  // namespace frame
