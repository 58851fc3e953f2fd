#pragma once

// A click as a quick hand gives it: the press and the release reach the window system together,
// so both wait in its queue before the press is delivered. A handler that lets events run while
// the press is delivered (a focus leaving a field, say) meets the release before the button does.

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace testsupport {

inline void ClicVeloce(QWidget* controllo) {
    QWidget* finestra = controllo->window();
    QWindow* nativa = finestra->windowHandle();
    if (!nativa) return;
    const QPoint locale = controllo->mapTo(finestra, controllo->rect().center());
    const QPoint globale = controllo->mapToGlobal(controllo->rect().center());
    using Asincrono = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Asincrono>(nativa, locale, globale, Qt::NoButton, Qt::NoButton,
                                                         QEvent::MouseMove);
    QWindowSystemInterface::handleMouseEvent<Asincrono>(nativa, locale, globale, Qt::LeftButton, Qt::LeftButton,
                                                         QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Asincrono>(nativa, locale, globale, Qt::NoButton, Qt::LeftButton,
                                                         QEvent::MouseButtonRelease);
    QApplication::processEvents();
    QApplication::processEvents();
}

}  // namespace testsupport
