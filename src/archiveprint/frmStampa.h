#pragma once
// The customer card window: the customer is found or created, the working company's sales areas
// are listed with the customer's own chosen, the card code and the previous seasons are shown;
// "Stampa Scheda" prints the card straight to the printer and closes the window.

#include "base/KeyPreviewHandler.h"

#include <QDialog>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class frmStampa : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT
public:
    explicit frmStampa(QWidget* parent = nullptr);
    ~frmStampa() override;

    // Runs the customer search once, at the first showing, then shows the window modally.
    int Mostra();

    QLabel* Label7 = nullptr;
    std::array<QLabel*, 2> Label3{};
    QLabel* lblCliente = nullptr;
    QComboBox* cmbArea = nullptr;
    QLabel* lblatt = nullptr;
    std::array<QLabel*, 2> lblCodiceSchedaCliente{};
    QTreeWidget* lstStagioniPrecedenti = nullptr;
    QPushButton* cmdRicerca = nullptr;
    QPushButton* cmdCliente = nullptr;
    QPushButton* cmdStampa = nullptr;
    QPushButton* cmdUscita = nullptr;

    void Form_Load();
    void cmdRicerca_Click();
    void cmdCliente_Click();
    void cmbArea_Click();
    void cmdStampa_Click();
    void cmdUscita_Click();
    void keyPress(int& keyAscii) override;

    // Host path of the work database of the last card print (empty before the first).
    QString DatabaseLavoro() const;

protected:
    // Every way of closing ends the card-from-order mode.
    void done(int risultato) override;

private:
    // Fills the area list from the terminal database; `conCodice` puts the area code in front.
    void RiempiAree(const QString& raggruppamento, bool conCodice, bool soloRaggruppamento);
    void SelezionaArea(int indice);
    // A customer chosen or saved (serial not 0) becomes the card's and the current one.
    void ClienteScelto(qint32 serial, const QString& nome, const QString& mastro, const QString& codice);
    // The refilled list shown and enabled; a single entry is chosen.
    void MostraAree();
    struct Stato;
    std::unique_ptr<Stato> d;
};
