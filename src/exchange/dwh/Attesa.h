#pragma once
// The wait window of a warehouse update: it paints itself, and one second later its timer runs
// the update once, shows the log window and closes, whatever the run's outcome. Its one button
// stops the run. The same window stands over the other waits of the host (the season list).

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class Attesa : public QDialog {
    Q_OBJECT
public:
    explicit Attesa(QWidget* parent = nullptr);

    // Caption set, window shown and painted, timer started.
    void Form_Load();
    void Timer1_Timer();

    // Over a wait of the host that is not the run: shown, modal and painted with the text, with no
    // timer; "Interrompi" ends the wait, which asks Interrotta(). Chiudi() takes it away.
    void MostraAttesa(const QString& testo);
    bool Interrotta() const { return interrotta_; }
    void Chiudi();
    // Called by the line while it waits: the window is drawn and its events (its button's too)
    // are handled; being modal, nothing else is reached.
    void Vivi();

    QLabel* label1;
    QPushButton* cmdInterrompi;  // stops the run under way
    QTimer* Timer1;

public slots:
    // Neither Esc nor the title bar closes it: only the end of its run does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Disegna(const QString& testo);

    bool finito_ = false;
    bool perCorsa_ = true;     // the button stops the update run, not a wait of its own
    bool interrotta_ = false;  // "Interrompi" was pressed
};
