#pragma once
// The count of types and colour folders of the order's whole-colour-card ("T+CC") lines.
//
// How the order window uses it: a fresh dialog each time; preset Numero, call Mostra(), then read
// Numero: the confirmed count (above 0), or -1 when the dialog was left any other way than by
// "Conferma" ("Chiudi", the close box, Escape).

#include "base/KeyPreviewHandler.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmNtipi : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmNtipi(QWidget* parent = nullptr);

    qint32 Numero = 0;

    // Shows the preset count and the dialog modally; answers its result.
    int Mostra();

    void Form_Load();
    void cmdRegistra_Click();
    void cmdUscita_Click();
    void keyPress(int& keyAscii) override;

    QLabel* Label7 = nullptr;
    QLabel* label1 = nullptr;
    QLineEdit* txtNumero = nullptr;
    QPushButton* cmdRegistra = nullptr;
    QPushButton* cmdUscita = nullptr;

protected:
    void done(int r) override;

private:
    bool confermato_ = false;
};
