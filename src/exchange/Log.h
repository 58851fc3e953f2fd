#pragma once
// The log window: the end of a log text in a read-only box, shown after a failed import.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class Log : public QDialog {
    Q_OBJECT
public:
    // Shows the last 1000 characters of the text.
    explicit Log(const QString& testo, QWidget* parent = nullptr);

    QPlainTextEdit* Text1;
    QPushButton* cmdChiudi;
};
