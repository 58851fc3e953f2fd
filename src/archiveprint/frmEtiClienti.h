#pragma once
// The customer labels: one address label per order header of a range of the company's orders,
// the attention line in the customer's language, filled into the run's own TR_Etichette and
// previewed with "Eticli.rpt".

#include "archiveprint/EtichetteLavoro.h"
#include "base/KeyPreviewHandler.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace dao {
class Recordset;
}

class frmEtiClienti : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT
public:
    explicit frmEtiClienti(QWidget* parent = nullptr);
    ~frmEtiClienti() override;

    QLabel* Label7 = nullptr;
    QComboBox* cmbOrdiniDa = nullptr;
    QComboBox* cmbOrdiniA = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Both lists filled with the company's orders ("AB 12"), of the current line when one is set.
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;
    QString DatabaseLavoro() const;

    // The range key of an order entry: series, a blank, the number in nine digits.
    static QString ChiaveOrdine(const QString& voce);
    // The label of one row of the selection (customer fields, Attenzione1, Attenzione2): lines
    // parted by a carriage return alone.
    static QString TestoEtichetta(const dao::Recordset& riga);

private:
    etichette::LavoroEtichette lavoro_;
};
