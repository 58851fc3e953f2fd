#pragma once
// The orders a search found, newest first; a double click (or Enter) on a row chooses that order.

#include "base/KeyPreviewHandler.h"
#include "orders/RicercaOrdini.h"

#include <QDialog>
#include <QString>

#include <vector>

class QPushButton;
class QTableWidget;

class frmODLTrovati : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    frmODLTrovati(const std::vector<RicercaOrdini::OrdineTrovato>& T, QWidget* parent = nullptr);

    QString SerieODL;
    qint32 NumeroODL = 0;  // 0: nothing chosen

    void CaricaGriglia(const std::vector<RicercaOrdini::OrdineTrovato>& T);
    // Row of the grid's data (0 = the first order); -1 stands for the heading row.
    void Griglia_DblClick(int riga);
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;

    QTableWidget* Griglia = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};
