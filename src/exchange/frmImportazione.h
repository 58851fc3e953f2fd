#pragma once
// The window from which the master data of the current company are imported from the exchange
// files, or taken over from the previous fair.

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmImportazione : public QDialog {
    Q_OBJECT
public:
    explicit frmImportazione(QWidget* parent = nullptr);

    QLabel* Label4;
    QLabel* lblOrigine;
    QPushButton* Command1;
    QCheckBox* chkZIP;
    QGroupBox* frameAnagraficaListini;
    std::array<QRadioButton*, 2> OptTipoImportazione{};
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* chkImportaManifesPrev;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    // Progress of the XML import, seen in place of the kind frame in the XML layout.
    QGroupBox* frameDisplayEsito;
    QLabel* lblImpFileXML;
    QLabel* lblImp;
    QLabel* lblImpRecord;
    QLabel* lblImpRecordCount;
    QLabel* lblImpEsito;

    void cmdOK_Click();
    void Command1_Click();

private:
    void Form_Load();
    void AbilitaControlli();
};
