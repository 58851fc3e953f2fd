#pragma once
// One terminal operator: a new one or the change of one, answered as the text code + "|" + name
// (empty when cancelled with "Chiudi", the text given when the window is closed otherwise).

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmOperatore : public QDialog {
public:
    explicit frmOperatore(QWidget* parent = nullptr);
    ~frmOperatore() override;

    QString updateOperatore(const QString& testo);
    QString newOperatore(const QString& testo);

    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit* txtCodiceOperatore = nullptr;
    QLineEdit* txtNominativoOperatore = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    QString Mostra(const QString& testo, bool modifica);
    QString risultato_;
};
