#pragma once
// The article-and-series labels: one sheet of 51 identical labels of one article with one colour
// series (serials 800000 to 900000), filled into the run's own TR_Etichette and previewed with
// "Etiartser.rpt".

#include "archiveprint/EtichetteLavoro.h"
#include "base/KeyPreviewHandler.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class frmEtiArticoliSerie : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT
public:
    explicit frmEtiArticoliSerie(QWidget* parent = nullptr);
    ~frmEtiArticoliSerie() override;

    QLabel* Label7 = nullptr;
    QLineEdit* txtCodiceArticolo = nullptr;
    QPushButton* cmdRicerca = nullptr;
    QLineEdit* txtSerial = nullptr;
    QLineEdit* txtCodiceSerie = nullptr;
    QLineEdit* txtSerialSerie = nullptr;
    // The description the last article search chose; never shown.
    QLineEdit* txtArticoloDescrizione = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void txtCodiceArticolo_Validate();
    void txtCodiceSerie_Validate();
    void cmdRicerca_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;
    QString DatabaseLavoro() const;

private:
    etichette::LavoroEtichette lavoro_;
};
