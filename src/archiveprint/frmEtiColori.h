#pragma once
// The colour labels: 80 labels of one colour, its serial worked out from the code (900000 plus a
// numeric code, else the alphanumeric colour's serial; DUVE looks every code up), filled into the
// run's own TR_Etichette and previewed with "Eticol.rpt" of the report folder itself.

#include "archiveprint/EtichetteLavoro.h"
#include "base/KeyPreviewHandler.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class frmEtiColori : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT
public:
    explicit frmEtiColori(QWidget* parent = nullptr);
    ~frmEtiColori() override;

    QLabel* Label7 = nullptr;
    QLineEdit* txtCodiceArticolo = nullptr;  // the colour code
    QLineEdit* txtSerial = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void txtCodiceArticolo_Validate();
    void cmdOK_Click();
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;
    QString DatabaseLavoro() const;

private:
    etichette::LavoroEtichette lavoro_;
};
