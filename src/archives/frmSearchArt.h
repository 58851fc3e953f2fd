#pragma once
// The article search dialog: code and description criteria, then the hit list to pick from.
// The caller reads ArticoloCodice (blank: nothing chosen) and ArticoloDescrizione.

#include "base/KeyPreviewHandler.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class CSearchArt;

class frmSearchArt : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmSearchArt(QWidget* parent = nullptr);

    QString ArticoloCodice;
    QString ArticoloDescrizione;

    void cmdOK_Click();
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;

    QLineEdit* txtDescr = nullptr;
    QLineEdit* txtCodice = nullptr;
    QCheckBox* chkInitial = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// The hit list of one search, shown by the search dialog.
class frmArtTrovati : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    frmArtTrovati(CSearchArt& ricerca, QWidget* parent = nullptr);

    QString ArticoloCodice;
    QString ArticoloDescrizione;

    void Griglia_Click(int riga);
    void Griglia_DblClick(int riga);
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;

    QLabel* label1 = nullptr;
    QTableWidget* Griglia = nullptr;
    QPushButton* cmdCancel = nullptr;
};


namespace archivi {
// Letters typed into the field arrive in upper case.
void Maiuscole(QLineEdit* campo);
}  // namespace archivi
