#pragma once
// The name, currency and unit of a new sales-area group; the result is "NAME # CUR/UM".

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmNewGruppo : public QDialog {
public:
    explicit frmNewGruppo(QWidget* parent = nullptr);
    ~frmNewGruppo() override;

    // Shows the dialog modally. gSceltaAnnullata is true when "Chiudi" was pressed; NomeGruppo
    // stays empty unless "Conferma" closed it.
    void Mostra();

    void cmdOK_Click();
    void cmdCancel_Click();

    QString NomeGruppo;

    QLineEdit* txtGruppo = nullptr;
    QLineEdit* txtDivisa = nullptr;
    QLineEdit* txtUM = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
