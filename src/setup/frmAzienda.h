#pragma once
// The company dialog: code, name, KALMIR code, type and product lines of one selling company.
// It writes nothing: "Conferma" hands every value back through the public variables and the
// two read-only properties, which the companies panel reads after the dialog has closed.
//
// Adding: leave txtAzienda enabled and show. Changing: fill txtAzienda, txtKalmir and
// txtDescrAzienda, disable txtAzienda, check the type's button and add the lines with
// AggiungiVoce before showing.

#include "base/KeyPreviewHandler.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

class frmAzienda : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmAzienda(QWidget* parent = nullptr);
    ~frmAzienda() override;

    // The hand-over: "Conferma" fills it, "Chiudi" empties the texts; all start empty.
    QString MyTxtAzienda;
    QString MyTxtCodice;
    QString MyTxtDescrAzienda;
    QString MyLblPathDWH;
    qint16 MyOptTipologia = 0;
    // The lines handed back: their number, and item i (from 1) in list order; "" outside.
    int LineeCount() const { return int(voci_.size()); }
    QString Linee(int i) const { return voci_.value(i - 1); }

    // Puts a line item into ListLinee at its place in the order of the item texts.
    void AggiungiVoce(const QString& voce);

    // Each time the dialog becomes active: an empty KALMIR code becomes "000".
    void Form_Activate();
    // Leaving the code field: two digits (5 becomes 05).
    void txtAzienda_Validate();
    void ListLinee_Click();
    void Command2_Click();  // Aggiungi
    void Command3_Click();  // Modifica
    void Command4_Click();  // Elimina
    void cmdOK_Click();
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;

    QLabel* lblTitolo = nullptr;
    QLabel* lblAzienda = nullptr;
    QLineEdit* txtAzienda = nullptr;
    QLabel* lblDescrAzienda = nullptr;
    QLineEdit* txtDescrAzienda = nullptr;
    QLabel* lblKalmir = nullptr;
    QLineEdit* txtKalmir = nullptr;
    QGroupBox* fraTipologia = nullptr;
    std::array<QRadioButton*, 4> optTipologia{};
    QLabel* lblLinee = nullptr;
    QListWidget* ListLinee = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QListWidgetItem* Selezionata() const;
    void FineModificaLinee();

    QStringList voci_;
};
