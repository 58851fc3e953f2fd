/*
 * Builds the wait window, starts its animation when the picture file is usable, and puts it on
 * screen on demand. The constructor only prepares the window; Mostra shows it and forces the first
 * painting, because a caller busy with its work would not return to the event loop.
 */
#include "base/frmAttesa.h"

#include "platform/Paths.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

frmAttesa::frmAttesa(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAttesa"));
    setWindowTitle(QStringLiteral("Attendere"));
    setModal(false);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    GifTest = new QLabel(Frame1);
    GifTest->setObjectName(QStringLiteral("GifTest"));
    GifTest->setAlignment(Qt::AlignCenter);
    GifTest->setAccessibleName(QStringLiteral("Attendere"));
    lblProg = new QLabel(Frame1);
    lblProg->setObjectName(QStringLiteral("lblProg"));

    auto* riga = new QHBoxLayout;
    riga->addWidget(Image1);
    riga->addWidget(GifTest, 1);
    auto* interno = new QVBoxLayout(Frame1);
    interno->addLayout(riga);
    interno->addWidget(lblProg);
    auto* esterno = new QVBoxLayout(this);
    esterno->addWidget(Frame1);

    // A missing animation leaves the picture empty. The name is matched without regard to case,
    // as Windows did.
    const QString gif =
        platform::Paths::resolveCase(platform::Paths::programDir(), QStringLiteral("attendere.gif"));
    if (QFile::exists(gif)) {
        Animazione = new QMovie(gif, QByteArray(), this);
        // A file that exists but cannot be played is treated like a missing one: the movie is
        // deleted and the pointer cleared, so a non-null Animazione has been started.
        if (Animazione->isValid()) {
            GifTest->setMovie(Animazione);
            Animazione->start();
        } else {
            delete Animazione;
            Animazione = nullptr;
        }
    }
    // Runs pending events, so other handlers of the program may run before the constructor
    // returns.
    QCoreApplication::processEvents();
    update();
    QCoreApplication::processEvents();
}

void frmAttesa::Mostra() {
    show();
    raise();
    // Lets the show request be handled first; repaint then paints immediately instead of queuing
    // an update.
    QCoreApplication::processEvents();
    repaint();
    QCoreApplication::processEvents();
}

// Accepts without calling QDialog's own handler, which would go through reject().
void frmAttesa::closeEvent(QCloseEvent* event) {
    event->accept();
}
