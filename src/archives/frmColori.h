#pragma once
// The dialogs of an alphanumeric colour (frmColori) and of a series (frmSerie): a new entry, or
// a new serial for the entry whose serial the caller puts in Colore with MODIFICA set.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class frmColoreBase : public QDialog {
    Q_OBJECT

public:
    QString Colore;
    bool MODIFICA = false;

    void Form_Load();
    void txtColore_LostFocus();
    void Command1_Click();
    void cmdRegistra_Click();
    void cmdUscita_Click();

    QLineEdit* txtColore = nullptr;
    QLineEdit* txtDescrizione = nullptr;  // colours only
    QLineEdit* txtSerial = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdRegistra = nullptr;
    QPushButton* cmdUscita = nullptr;

protected:
    frmColoreBase(bool serie, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool serie_;
    bool caricato_ = false;
};

class frmColori : public frmColoreBase {
    Q_OBJECT
public:
    explicit frmColori(QWidget* parent = nullptr) : frmColoreBase(false, parent) {}
};

class frmSerie : public frmColoreBase {
    Q_OBJECT
public:
    explicit frmSerie(QWidget* parent = nullptr) : frmColoreBase(true, parent) {}
};
