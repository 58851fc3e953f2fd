#pragma once
// The order search: customer, agent and date of the active fair's orders and the to-be-corrected
// mark; the orders found are listed in frmODLTrovati, newest first.
//
// How the order window uses it: a fresh dialog each time; call Mostra(), then, when NumeroODL is
// not 0, load the order of series SerieODL and number NumeroODL (its key in the active fair).

#include "base/KeyPreviewHandler.h"
#include "orders/RicercaOrdini.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class frmSearchODL : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmSearchODL(QWidget* parent = nullptr);

    QString SerieODL;
    qint32 NumeroODL = 0;  // 0: nothing chosen
    // The orders found by the last "Conferma".
    std::vector<RicercaOrdini::OrdineTrovato> T;

    // Fills the lists and shows the dialog modally; answers its result.
    int Mostra();

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;
    // The filters as chosen now.
    RicercaOrdini::Filtro FiltroScelto() const;

    QLabel* Label7 = nullptr;
    QComboBox* cmbCliente = nullptr;
    QComboBox* cmbAgente = nullptr;
    QComboBox* cmbData = nullptr;
    QCheckBox* ChkDaRettificare = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    QStringList codiciClienti_;
    QStringList codiciAgenti_;
};
