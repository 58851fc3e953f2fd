#pragma once
// The price rows of the current article in the price lists of the company's collections: type,
// cost and price typed per row, written back at once; a row's list copied into a further row.

#include "archives/ModuloArticolo.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;

class frmPrezzi : public QDialog {
    Q_OBJECT

public:
    explicit frmPrezzi(QWidget* parent = nullptr);

    enum Colonna { colDescrizione, colT, colC, colPrezzo, colCodice, colCopia };

    void Carica();
    // A cell typed into: checked, aligned and written; a refusal restores the old value.
    void DBGrid1_BeforeColUpdate(int riga, int colonna);
    void DBGrid1_ButtonClick(int riga);
    void cmdCancel_Click();

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* cmdCopia = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    std::vector<ModuloArticolo::RigaPrezzo> righe_;
    bool caricando_ = false;
};
