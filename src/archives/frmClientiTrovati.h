#pragma once
// The customers a search found, to choose one, open its card or create a new one. It lists the
// result of the shared customer search.

#include "base/KeyPreviewHandler.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class frmClientiTrovati : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT
public:
    explicit frmClientiTrovati(QWidget* parent = nullptr);

    qint32 ClienteSerial = 0;
    QString Cliente;
    QString ClienteMastro;
    QString ClienteCodice;

    void Form_Load();
    void CaricaGriglia();
    int Mostra();

    // Rows from 1; 0 is the header row, as the grid numbers them.
    void Griglia_Click(int riga);
    void Griglia_DblClick(int riga);
    void Command1_Click();
    void Command2_Click();
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;

    QLabel* Label7 = nullptr;
    QLabel* label1 = nullptr;
    QTableWidget* Griglia = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void PrendiRiga();
    void CambiaAzienda();
    void ApriScheda();
    int riga_ = 0;
    bool caricato_ = false;
};
