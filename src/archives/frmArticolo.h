#pragma once
// The article card: a new article (gModalitaArticolo "ADD") or the article of
// gSerialArticoloCorrente ("VAR"), with its compositions, technical data or size grid.

#include "archives/ModuloArticolo.h"
#include "base/KeyPreviewHandler.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class frmArticolo : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmArticolo(QWidget* parent = nullptr);
    ~frmArticolo() override;

    // False when the card could not be used (a garment maker without size grids).
    bool Form_Load();
    void cmdOK_Click();
    void Command1_Click();
    void cmdCancel_Click();
    void CreaPrezzi();
    void keyPress(int& keyAscii) override;

    bool ArticoloRegistrato = false;

    QLineEdit* txtCodiceArticolo = nullptr;
    QCheckBox* Check1 = nullptr;
    QLineEdit* txtDescr1 = nullptr;
    QLineEdit* txtDescr2 = nullptr;
    QLineEdit* txtUM = nullptr;
    std::array<QLineEdit*, 6> txtPerc{};
    std::array<QComboBox*, 6> cmbComp{};
    QWidget* PicDatiTecnici = nullptr;
    std::array<QLineEdit*, 2> txtPeso{};
    QLineEdit* txtPesoOZ = nullptr;
    std::array<QLineEdit*, 3> txtAlt{};
    QLineEdit* txtAltYD = nullptr;
    QLabel* lblSerialEsteso = nullptr;
    QLineEdit* txtSerialEsteso = nullptr;
    QWidget* picTaglia = nullptr;
    QComboBox* cmbTaglie = nullptr;
    QLineEdit* txtSerial = nullptr;
    QLabel* lblazi = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    ModuloArticolo::SchedaArticolo Leggi() const;
    void Mostra(const ModuloArticolo::SchedaArticolo& s);
    bool Controlla(bool controllaBarcode);
    bool Salva();
    void Fuoco(const QString& campo);
    bool CampoNumerico(const QWidget* w) const;
    int tipologia_ = 0;
};
