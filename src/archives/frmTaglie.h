#pragma once
// The size grids of a garment maker (frmTaglie) and the dialog of one grid (frmTaglia).

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmTaglia : public QDialog {
    Q_OBJECT

public:
    explicit frmTaglia(QWidget* parent = nullptr);

    // Show the grid's text (code locked) or an empty dialog; answer the new text after
    // "Conferma", the empty text after "Chiudi", the text given otherwise.
    QString updateTaglia(const QString& testo);
    QString newTaglia(const QString& testo);

    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit* txtCodiceTaglia = nullptr;
    std::array<QLineEdit*, 15> txtTaglia{};
    std::array<QLabel*, 15> lblDescr{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    QString RigaTaglia;
};

class frmTaglie : public QDialog {
    Q_OBJECT

public:
    explicit frmTaglie(QWidget* parent = nullptr);

    void CaricaGriglia();
    QString LeggiRigaCorrente() const;
    void cmdAggiungi_Click();
    void cmdModifica_Click();
    void cmdElimina_Click();
    void cmdCancel_Click();

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* cmdModifica = nullptr;
    QPushButton* cmdAggiungi = nullptr;
    QPushButton* cmdElimina = nullptr;
    QPushButton* cmdCancel = nullptr;
};
