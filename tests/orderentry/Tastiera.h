#pragma once
// The order window worked from the keyboard as staff do it: Tab to a control, Space on a button,
// a line typed in the line dialog field by field.

#include "OrderEntryFixture.h"

#include "orderentry/frmRigaOrdine.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace testsupport {

// The control a person works in; an editable combo's own text box stands for the combo.
inline QWidget* Fuoco(QWidget* finestra) {
    QWidget* w = finestra->focusWidget();
    if (w && qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
    return w;
}

// Tab, as often as it takes, until the focus is on the control; false when the focus never gets there.
inline bool TabFino(QWidget* finestra, const QWidget* meta) {
    for (int i = 0; i < 80 && Fuoco(finestra) != meta; ++i) Digita(finestra, Qt::Key_Tab);
    return Fuoco(finestra) == meta;
}

// A focused button pressed with the space bar.
inline void Premi(QWidget* finestra, const QWidget* pulsante) {
    ASSERT_TRUE(TabFino(finestra, pulsante)) << pulsante->objectName().toStdString();
    Digita(finestra, Qt::Key_Space, " ");
}

// One line typed in the line dialog: the article through its list, the colour, the quantity and
// the unit, each closed with Enter, then "Conferma".
inline void RigaDigitata(frmRigaOrdine& d, const QString& articolo, const QString& colore, const QString& quantita,
                         const QString& unita = QStringLiteral("MT")) {
    Attiva(&d);
    ASSERT_EQ(Fuoco(&d), d.cmbArticolo);
    DigitaTesto(&d, articolo);
    // The list the first key opened closes; the window system gives the dialog back its activation.
    if (d.cmbArticolo->completer()) d.cmbArticolo->completer()->popup()->hide();
    Attiva(&d);
    Digita(&d, Qt::Key_Return);
    ASSERT_EQ(Fuoco(&d), d.txtSerie) << "the article is taken";
    Digita(&d, Qt::Key_Return);
    ASSERT_EQ(Fuoco(&d), d.txtColore);
    DigitaTesto(&d, colore);
    Digita(&d, Qt::Key_Return);
    ASSERT_EQ(Fuoco(&d), d.txtQta) << "the colour is taken";
    DigitaTesto(&d, quantita);
    Digita(&d, Qt::Key_Return);
    ASSERT_EQ(Fuoco(&d), d.cmbUM);
    EXPECT_EQ(d.cmbUM->currentText(), unita) << "the price list's unit is proposed";
    Premi(&d, d.cmdConferma);
}

}  // namespace testsupport
