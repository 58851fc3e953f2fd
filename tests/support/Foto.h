#pragma once
// A look at a window as a user sees it: with ORVEL_FOTO_DIR set, the window is shown and saved
// alone as <name>_finestra.png there (drawn by Qt, so offscreen too); on a display (Xvfb) the
// whole screen as <name>.png as well. Without the variable nothing happens.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QWidget>

inline void Foto(QWidget& finestra, const QString& nome) {
    const QString cartella = qEnvironmentVariable("ORVEL_FOTO_DIR");
    if (cartella.isEmpty()) return;
    // A maximized window fills the 1280x1024 screen the windows are checked on.
    const Qt::WindowStates stato = finestra.windowState();
    if (stato & Qt::WindowMaximized && QGuiApplication::platformName() != QLatin1String("xcb")) {
        finestra.setWindowState(stato & ~Qt::WindowMaximized);
        finestra.resize(1280, 1024);
    }
    finestra.show();
    finestra.raise();
    for (int i = 0; i < 25; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QProcess::execute("import", {"-window", "root", QDir(cartella).filePath(nome + ".png")});
    finestra.grab().save(QDir(cartella).filePath(nome + "_finestra.png"));
    finestra.hide();
    finestra.setWindowState(stato);
}
