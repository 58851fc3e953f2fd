#pragma once
// The article labels: one article's sheet of 54 identical labels ("Etiart1.rpt"), or with
// "Tutti gli Articoli" one label per article of an optional serial range ("Etiart.rpt"), each
// filled into the run's own work table TR_Etichette and previewed.

#include "archiveprint/EtichetteLavoro.h"
#include "base/KeyPreviewHandler.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmEtiArticoli : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT
public:
    explicit frmEtiArticoli(QWidget* parent = nullptr);
    ~frmEtiArticoli() override;

    QLabel* Label7 = nullptr;
    QWidget* frameArticolo = nullptr;
    QLineEdit* txtCodiceArticolo = nullptr;
    QPushButton* cmdRicerca = nullptr;
    QLineEdit* txtSerial = nullptr;
    QCheckBox* chkTutti = nullptr;
    QWidget* frameArticoloTutti = nullptr;
    QLineEdit* txtSerialDa = nullptr;
    QLineEdit* txtSerialA = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void chkTutti_Click();
    // The code looked up as the focus leaves it: a known code fills the serial and locks it.
    void txtCodiceArticolo_Validate();
    void cmdRicerca_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;
    // Host path of the work database of the last print (empty before the first).
    QString DatabaseLavoro() const;

private:
    void StampaArticolo();
    void StampaTutti();

    etichette::LavoroEtichette lavoro_;
};
