#pragma once
// The two small dialogs that narrow an export: the orders, or the agents, of the active fair that
// still have rows to transfer, one check box per row. The ticked rows come back as a keyed
// selection; an empty one means nothing was chosen.

#include "exchange/esportazione/Modulo_Export.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class SceltaDaTrasferire : public QDialog {
    Q_OBJECT
public:
    QLabel* Label7 = nullptr;
    QTreeWidget* LV = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();
    // Ticks the row with this key (what a person does with the mouse).
    bool Spunta(const QString& chiave, bool si = true);

protected:
    SceltaDaTrasferire(QWidget* owner, const QString& nome, const QString& titolo);
    // Fills the list, shows the dialog when there is something to choose and answers the choice.
    Modulo_Export::Selezione Scegli();
    virtual void Carica() = 0;
    // The item a ticked row gives.
    virtual QString Voce(int riga) const = 0;
    virtual QString ChiaveRisultato(int riga) const = 0;
    void Aggiungi(const QString& chiave, const QStringList& colonne);
    QString Chiave(int riga) const;

private:
    Modulo_Export::Selezione risultato_;
};

class frmSceltaOrdiniDaTrasf : public SceltaDaTrasferire {
    Q_OBJECT
public:
    explicit frmSceltaOrdiniDaTrasf(QWidget* owner = nullptr);
    // Items "series|number" keyed "KEY_" + series + number in five digits.
    Modulo_Export::Selezione selectOrdiniDaTrasferire() { return Scegli(); }

protected:
    void Carica() override;
    QString Voce(int riga) const override;
    QString ChiaveRisultato(int riga) const override { return Chiave(riga); }
};

class frmSceltaOrdiniDaTrasfPerAgente : public SceltaDaTrasferire {
    Q_OBJECT
public:
    explicit frmSceltaOrdiniDaTrasfPerAgente(QWidget* owner = nullptr);
    // Agent codes keyed by themselves.
    Modulo_Export::Selezione selectAgenti() { return Scegli(); }

protected:
    void Carica() override;
    QString Voce(int riga) const override;
    QString ChiaveRisultato(int riga) const override { return Voce(riga); }
};
