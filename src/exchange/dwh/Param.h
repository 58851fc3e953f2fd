#pragma once
// The transfer parameters window: the company's parameters, the seasons the host lists, the kind
// of run. Its outcome is DwhNT's state (ParamAnnullato, the run flags, ParametriDwh).

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Param : public QDialog {
    Q_OBJECT
public:
    explicit Param(QWidget* parent = nullptr);

    // Reads the parameters, asks the host for the seasons; false when the window must close.
    bool Form_Load();
    void Command1_Click();
    void Command3_Click();

    QLineEdit *IndirizzoIP, *Ditta, *Stagione, *c_clienteda, *c_clientea, *C_Da, *esercizio;
    QLineEdit *C_A, *f_clienteda, *f_clientea, *f_a;
    QLabel* DbName;
    QComboBox* Combo1;
    QCheckBox *chkListini, *AZZERADWH, *Default;
    QLabel* lblAvviso;  // why "Reinizializzazione DATAWAREHOUSE" is ticked
    QPushButton *Command1, *Command2, *Command3;

protected:
    // A key a field does not take is dropped with a beep.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool marcatore_ = false;  // the warehouse asked for a reload when the window loaded
    // The field's keys, and whether the focus moves on when it is full.
    QLineEdit* Campo(const QString& nome, const QString& caratteri, int lunghezza, bool avanza);
};

namespace DwhNT {

// The entry from the archives window: parameter file, regional rules, window, run, log window.
void AvviaAggiornamentoDwh();

}  // namespace DwhNT
