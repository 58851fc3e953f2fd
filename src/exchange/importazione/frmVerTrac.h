#pragma once
// The small window in which the origin of the exchange files is named before they are checked:
// "Conferma" saves the origin and the zip flag in the settings; "Chiudi" or closing the window
// any other way leaves them as they were and sets the shared cancel flag.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmVerTrac : public QDialog {
    Q_OBJECT
public:
    explicit frmVerTrac(QWidget* parent = nullptr);

    QLabel* Label4 = nullptr;
    QLineEdit* lblOrigine = nullptr;
    QPushButton* Command1 = nullptr;
    QCheckBox* chkZIP = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Command1_Click();
    void cmdOK_Click();
    // Every way of closing but "Conferma" cancels.
    void reject() override;

private:
    void Form_Load();
};

namespace ModuloArchivi {

// The folder browser of the import windows: the chosen folder ending with its separator, as a
// Windows path when it lies in a drive folder, else as the host path; empty when cancelled.
QString ScegliOrigine(const QString& titolo);

}  // namespace ModuloArchivi
