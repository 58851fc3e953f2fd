#pragma once
// Text typed into a field as a person would, so the window's key handling runs.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testsupport {

inline void Digita(QWidget* campo, const QString& testo) {
    campo->setFocus();
    for (QChar c : testo) {
        const int tasto = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier, QString(c));
        QApplication::sendEvent(campo, &giu);
        QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier, QString(c));
        QApplication::sendEvent(campo, &su);
    }
}

}  // namespace testsupport
