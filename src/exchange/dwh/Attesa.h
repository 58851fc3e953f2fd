#pragma once
// The wait window of a warehouse update: it paints itself, and one second later its timer runs
// the update once, shows the log window and closes, whatever the run's outcome. Its one button
// stops the run.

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

    QLabel* label1;
    QPushButton* cmdInterrompi;  // stops the run under way
    QTimer* Timer1;

public slots:
    // Neither Esc nor the title bar closes it: only the end of its run does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool finito_ = false;
};
