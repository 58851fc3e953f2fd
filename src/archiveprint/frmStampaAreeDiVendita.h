#pragma once
// The print of the working company's sales areas: every area listed and selected; "Stampa" copies
// the selected ones into the run's work table TR_Aree and previews "AreeDiVendita.rpt".

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class frmStampaAreeDiVendita : public QDialog {
    Q_OBJECT
public:
    explicit frmStampaAreeDiVendita(QWidget* parent = nullptr);

    QLabel* Label7 = nullptr;
    QListWidget* cmbArea = nullptr;
    QPushButton* cmdStampa = nullptr;
    QPushButton* cmdUscita = nullptr;

    void cmdStampa_Click();
    void cmdUscita_Click();
    // Host path of the work database of the last print (empty before the first).
    QString DatabaseLavoro() const;

private:
    void Carica();
    struct Stato;
    std::shared_ptr<Stato> d;
};
