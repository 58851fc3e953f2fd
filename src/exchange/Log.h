#pragma once
// The log window: the end of a log text in a read-only box, shown after an import or a warehouse
// update; while the last update left a severe load error it warns when it opens.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class Log : public QDialog {
    Q_OBJECT
public:
    // Shows the last 1000 characters of the text.
    explicit Log(const QString& testo, QWidget* parent = nullptr);

    // The warning of a severe load error, once per showing.
    void Form_Activate();

    QPlainTextEdit* Text1;
    QPushButton* cmdChiudi;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool avvisato_ = false;
};
