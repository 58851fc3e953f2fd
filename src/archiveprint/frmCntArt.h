#pragma once
// Before the handheld terminals are loaded: every price row of an article that one company prices
// in two or more of its collections of the fair with the same grouping, currency, unit, colour
// type and cost code. The user ticks the rows to delete (or names the collections whose prices
// stay, "Aggiorna"); "Conferma" checks that each article keeps at most one price and deletes the
// ticked rows, each company's in one transaction. The outcome goes back through gSceltaAnnullata:
// false after "Conferma", true after "Chiudi".

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

class frmCntArt : public QDialog {
    Q_OBJECT
public:
    explicit frmCntArt(QWidget* parent = nullptr);

    QLabel* Label7 = nullptr;
    QLabel* Label1 = nullptr;
    QTreeWidget* LV = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* LV_Collezioni = nullptr;
    QPushButton* cmdAggionaListaPrezzi = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdAggionaListaPrezzi_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

private:
    void Carica();
    // Deletes the ticked rows; false (the user told, nothing deleted) when a company failed.
    bool Elimina();
};
