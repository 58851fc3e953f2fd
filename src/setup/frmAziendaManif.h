#pragma once
// One participant of a fair: a company, one of its lines and a collection (the price list) with
// its description. The caller presets the public values, shows the dialog and reads them back;
// MyCmbAziendaListIndex -1 means that nothing was chosen. It reads and writes no database.

#include "base/KeyPreviewHandler.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmAziendaManif : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmAziendaManif(QWidget* parent = nullptr);

    // Preset by the caller (codes to choose, texts to show), left by Conferma (the chosen entries
    // as shown, the texts as typed); Chiudi sets the company position to -1 only.
    int MyCmbAziendaListIndex = 0;
    int MyCmbLineaListIndex = 0;
    QString MyCmbAzienda;
    QString MyCmbLinea;
    QString MytxtCollezione;
    QString MytxtDescrColl;

    // Company, line and collection fixed: only the description can change.
    void BloccaChiave(bool bloccata);

    // Fills the lists from the companies of the installation and the preset values. Without any
    // company it says so, closes and answers false.
    bool Form_Load();

    // Enter moves to the next field; Backspace in a list clears its choice.
    void keyPress(int& keyAscii) override;
    // Escape and the window's close box are Chiudi.
    void reject() override;

    QLabel* lblTitolo = nullptr;
    QLabel* lblAzienda = nullptr;
    QComboBox* cmbAzienda = nullptr;
    QLabel* lblLinee = nullptr;
    QComboBox* cmbLinea = nullptr;
    QLabel* lblCollezione = nullptr;
    QLineEdit* txtCollezione = nullptr;
    QLabel* lblDescrColl = nullptr;
    QLineEdit* txtDescrColl = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmbAzienda_Click();
    void RiempiLinee();
    void MostraLinee();
    void cmdOK_Click();

    bool caricamento_ = false;
};
