#pragma once
// The choice of one sales area out of several that fit a customer: each candidate row listed as
// "code description currency/unit" (for GRELDANO with its collection choice after it); the text
// of the entry chosen is the answer.

#include "base/KeyPreviewHandler.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace dao {
class Recordset;
}

class frmSceltaSetAreeVendita : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT
public:
    explicit frmSceltaSetAreeVendita(QWidget* parent = nullptr);

    // Lists the rows from the set's current one to its end and answers the entry chosen; empty
    // when the user cancels or confirms without a choice, or when fewer than two rows were
    // listed (the window is then not shown). Every candidate row is counted.
    QString SceltaSetAreaVendita(dao::Recordset& righe);

    QLabel* Label7 = nullptr;
    QComboBox* cmbSetAreeVendita = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    void cmdOK_Click();
    void cmdAnnulla_Click();
    void keyPress(int& keyAscii) override;

private:
    QString risposta_;
};
