#pragma once
// The choice of the price lists of a partial collection import.

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class frmSelezioneListiniImport : public QDialog {
    Q_OBJECT
public:
    explicit frmSelezioneListiniImport(QWidget* parent = nullptr);

    // Shows the codes, every one selected, and answers the chosen ones (none when cancelled).
    QStringList getListiniSelezionati(const QStringList& listiniDaImportare);

    QLabel* label1;
    QLabel* lblDisplay;
    QListWidget* cmbListini;
    QPushButton* cmdConferma;
    QPushButton* cmdUscita;

private:
    void cmdConferma_Click();
    void cmdUscita_Click();
    QStringList scelti_;
};
