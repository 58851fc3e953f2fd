#pragma once
// The customer search dialog: by ledger account, code, search key, name and line, in the current
// company or in every company of the fair; it can change the current company and create a
// customer. The chosen customer comes back through its public variables.

#include "base/KeyPreviewHandler.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSearchClient : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT
public:
    explicit frmSearchClient(QWidget* parent = nullptr);

    qint32 ClienteSerial = 0;
    QString Cliente;  // in: the name to propose; out: two blanks and the chosen name
    QString ClienteMastro;
    QString ClienteCodice;
    bool PropongoClienteLinea = false;

    // Loads, runs the proposed search when asked, and shows the dialog unless that search
    // already ended with a choice. Answers the dialog's result.
    int Mostra();
    void Form_Load();
    void cmdOK_Click();
    void CmdDitta_Click();
    void Command1_Click();
    void cmdCancel_Click();
    void txtKeyRag_LostFocus();
    void keyPress(int& keyAscii) override;

    QLabel* Label7 = nullptr;
    QComboBox* txtMastro = nullptr;
    QLineEdit* txtConto = nullptr;
    QLineEdit* txtKeyRag = nullptr;
    QLineEdit* txtRagioneSociale = nullptr;
    QCheckBox* chkInitial = nullptr;
    QGroupBox* FrameLinea = nullptr;
    QLabel* lblLinea = nullptr;
    QComboBox* cmbLinea = nullptr;
    QCheckBox* chkTutteAziende = nullptr;
    QPushButton* CmdDitta = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void CaricaMastri();
    void CaricaLinee(bool conImpostazione);
    bool chiuso_ = false;
    bool tutteVisibile_ = false;
};
