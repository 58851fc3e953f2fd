#pragma once
// The line dialog: the code and description of one product line of a company. It writes nothing;
// the caller sets linea and descrizione, optionally locks txtLinea, shows it modally and reads
// the two variables back ("Chiudi" leaves them as the caller wrote them).

#include "base/KeyPreviewHandler.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLinea : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmLinea(QWidget* parent = nullptr);
    ~frmLinea() override;

    // The hand-over, empty when the dialog is created.
    QString linea;
    QString descrizione;

    // Copies the two variables into the fields; runs when the dialog is first shown.
    void Form_Load();
    // Leaving the code field: a number gets two digits (7 becomes 07), other text stays.
    void txtLinea_Validate();
    void cmdOK_Click();
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;

    QLabel* lblTitolo = nullptr;
    QLabel* lblLinea = nullptr;
    QLineEdit* txtLinea = nullptr;
    QLabel* lblDescr = nullptr;
    QLineEdit* txtDescr = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool caricato_ = false;
};
