#pragma once
// The price-list print window: a sales area of the working company, optionally one product line,
// and the bar-code layout; "Stampa" prints the area's lists and the window stays open for more.

#include "base/KeyPreviewHandler.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

class frmListini : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT
public:
    explicit frmListini(QWidget* parent = nullptr);

    QLabel* Label7 = nullptr;
    QLabel* LabelArea = nullptr;   // Label3, element 0
    QLabel* LabelLinee = nullptr;  // Label3, element 1
    QComboBox* cmbArea = nullptr;
    QListWidget* ListLinee = nullptr;
    QFrame* ShapeLinee = nullptr;  // the frame around the line list
    QCheckBox* chkBarCode = nullptr;
    QPushButton* cmdStampa = nullptr;
    QPushButton* cmdUscita = nullptr;

    void cmdStampa_Click();
    void cmdUscita_Click();
    void keyPress(int& keyAscii) override;

    // The print "Stampa" runs: area code, line ("" for all) and bar-code layout. Tests put
    // another in its place; by default it is archiveprint::StampaListini.
    using Stampa = std::function<void(const QString& codiceArea, const QString& linea, bool barcode)>;
    void ImpostaStampa(Stampa stampa) { stampa_ = std::move(stampa); }

private:
    void Form_Load();
    Stampa stampa_;
};
