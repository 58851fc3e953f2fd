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

    // The company-code box takes backspace and digits always, any other character only while it
    // holds fewer than two: "T-" can open a code but no letter can follow it.
    static bool TastoCodiceDittaAccettato(const QString& testo, QChar tasto);

    // Two settings of the installation beside the three values (section GENERAL of Orvel.ini),
    // written by "Conferma": the back office's mail domain, and the recipient of the test mails.
    static constexpr const char* kChiaveDominioCommerciale = "EmailDominioCommerciale";
    static constexpr const char* kChiaveDestinatarioTest = "EmailDestinatarioTest";
    QLineEdit* txtDominioCommerciale = nullptr;
    QLineEdit* txtDestinatarioTest = nullptr;

    QString paramCodiceWorkstation;
    QString paramEmailMittenteCordalis;
    QString paramCodiceDittaKalmir;

    QLineEdit* txtCodiceWorkstation = nullptr;
    QLineEdit* txtEmailMittenteCordalis = nullptr;
    QLineEdit* txtCodiceKalmir = nullptr;
    QLabel* label1_3 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};
