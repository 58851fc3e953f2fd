#pragma once
// The choice of the fairs to consult: several fairs at once, the active one preselected.

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

class FrmSceltaManif : public QDialog {
    Q_OBJECT
public:
    explicit FrmSceltaManif(QWidget* parent = nullptr);

    void Form_Load();
    // Every fair, the one that starts last first; each entry carries the fair's number.
    void CaricaListaManifestazioni();
    // An archived fair in the selection refuses the whole choice; otherwise the old copies go,
    // the new ones are built and the dialog closes confirmed.
    void cmdOK_Click();
    void cmdCancel_Click();

    // The chosen-fairs text after a confirmation.
    QString Titolo() const { return titolo_; }

    QLabel* Label7 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    QString titolo_;
};
