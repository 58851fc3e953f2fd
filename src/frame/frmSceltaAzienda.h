#pragma once
// The company choice: the companies of the active fair, and on request the product line. The
// choice is handed back through the globals gAziendaCorrente, gLineaCorrente, gTipoAzienda and
// gSceltaAnnullata.

#include "base/KeyPreviewHandler.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frmSceltaAzienda : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmSceltaAzienda(QWidget* parent = nullptr);

    // Loads the choice and shows it modally; a fair with one company is chosen without showing
    // anything unless a line is to be chosen.
    void Mostra();

    // Answers whether the dialog is to be shown.
    bool Form_Load();
    void cmbAziende_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Enter moves to the next field as in every window with fields.
    void keyPress(int& keyAscii) override;

    QLabel* lblTitolo = nullptr;
    QLabel* lblAzienda = nullptr;
    QComboBox* cmbAziende = nullptr;
    QLabel* lblLinea = nullptr;
    QComboBox* cmbLinea = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    bool LineaOfferta() const;
};
