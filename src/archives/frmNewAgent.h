#pragma once
// The agent card of the working company: a new agent, or the change of the agent named by
// `agente` when MODIFICA is set before Mostra. The rows are written by ModuloAgenti.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmNewAgent : public QDialog {
public:
    explicit frmNewAgent(QWidget* parent = nullptr);
    ~frmNewAgent() override;

    QString agente;
    bool MODIFICA = false;

    // Form_Load, then the card shown modally.
    int Mostra();
    void Form_Load();
    void cmdRegistra_Click();

    QLabel* Label7 = nullptr;
    QLineEdit* txtAgente = nullptr;
    QLineEdit* txtRagSoc1 = nullptr;
    QLineEdit* txtIndirizzo = nullptr;
    QLineEdit* txtCap = nullptr;
    QLineEdit* txtLocalita = nullptr;
    QLineEdit* txtProvincia = nullptr;
    QComboBox* cmbNazione = nullptr;
    QLineEdit* txtTelefono = nullptr;
    QLineEdit* txtFax = nullptr;
    QLabel* lblLinea = nullptr;
    QComboBox* cmbLinea = nullptr;
    QPushButton* cmdRegistra = nullptr;
    QPushButton* cmdUscita = nullptr;
};
