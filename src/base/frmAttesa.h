#pragma once
// The wait window: a small modeless window with an animated picture that a long operation shows
// while it works. It animates only while the caller lets pending events run between its steps.

#include <QDialog>

class QFrame;
class QLabel;
class QMovie;

class frmAttesa : public QDialog {
    Q_OBJECT
public:
    explicit frmAttesa(QWidget* parent = nullptr);

    // Shows the window without waiting and paints it at once, before the caller's work starts.
    void Mostra();

    QFrame* Frame1 = nullptr;
    QLabel* Image1 = nullptr;      // still picture of the design
    QLabel* GifTest = nullptr;     // the animation "attendere.gif" of the program folder
    QLabel* lblProg = nullptr;     // no code fills it
    QMovie* Animazione = nullptr;  // null when the animation file is missing

protected:
    void closeEvent(QCloseEvent* event) override;
};
