#pragma once
// The dialog that checks the identifiers of the commercial export: the workstation's user code,
// the sender address of the export mails and the management-system company code with its
// optional test prefix. It saves nothing; the caller reads the answer.

#include "base/KeyPreviewHandler.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class frmParametriCommerciale : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmParametriCommerciale(QWidget* owner = nullptr);

    // Shows the values (the company code after its prefix) modally and answers the trimmed user
    // code, sender address and company code joined by "|"; "ANNULLA|ANNULLA|ANNULLA" after
    // "Annulla"; the values received when the window is closed any other way.
    QString AggiornaConfigurazione(const QString& parCodiceWorkstation,
                                   const QString& parEmailMittenteCordalis,
                                   const QString& parCodiceDittaKalmir, const QString& parPrefissoTestDitta);

    // The first refusal of "Conferma" for these texts, empty when they are accepted.
    static QString Controlla(const QString& codiceWorkstation, const QString& emailMittente,
                             const QString& codiceDitta);

    void cmdOK_Click();
    void cmdCancel_Click();
    void keyPress(int& keyAscii) override;

    QString paramCodiceWorkstation;
    QString paramEmailMittenteCordalis;
    QString paramCodiceDittaKalmir;

    QLineEdit* txtCodiceWorkstation = nullptr;
    QLineEdit* txtEmailMittenteCordalis = nullptr;
    QLineEdit* txtCodiceKalmir = nullptr;
    QLabel* label1_3 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
