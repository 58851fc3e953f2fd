#pragma once
// A look at a window as a user sees it: with ORVEL_FOTO_DIR set and a display (Xvfb), the window
// is shown and the whole screen saved as <name>.png there, the window alone as <name>_finestra.png. Without it nothing happens.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QWidget>

inline void Foto(QWidget& finestra, const QString& nome) {
    const QString cartella = qEnvironmentVariable("ORVEL_FOTO_DIR");
    if (cartella.isEmpty()) return;
    finestra.show();
    finestra.raise();
    for (int i = 0; i < 25; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QProcess::execute("import", {"-window", "root", QDir(cartella).filePath(nome + ".png")});
    finestra.grab().save(QDir(cartella).filePath(nome + "_finestra.png"));
    finestra.hide();
}
