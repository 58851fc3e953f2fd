#pragma once
// A window torn down while its field holds typed text the user has not left yet.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

// Shows and activates the window, types the digits into the field, then deletes the window with
// the focus still there. Answers the texts the field took while the window was being destroyed:
// a field check run then would work on a half-destroyed window.
inline QStringList TestiDuranteLaDistruzione(QWidget* finestra, QLineEdit* campo, const QString& cifre) {
    finestra->show();
    finestra->activateWindow();
    QApplication::setActiveWindow(finestra);
    QCoreApplication::processEvents();
    campo->setFocus();
    for (QChar c : cifre) {
        QKeyEvent giu(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(campo, &giu);
    }
    EXPECT_TRUE(campo->hasFocus());
    EXPECT_TRUE(campo->isModified());
    QStringList testi;
    QObject::connect(campo, &QLineEdit::textChanged, [&testi](const QString& t) { testi << t; });
    delete finestra;
    return testi;
}

}  // namespace testsupport
