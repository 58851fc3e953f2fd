#pragma once
// The terminal operators: the list of table Operatori of terminal.mdb and its commands.

#include "platform/dao/Dao.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

class frmOperatori : public QDialog {
public:
    explicit frmOperatori(QWidget* parent = nullptr);
    ~frmOperatori() override;

    // Opens the window modally (the system configuration's "Operatori").
    static void Apri(QWidget* proprietario);

    void CaricaOperatori();
    // code + "|" + name + "|" of the current row; empty without one.
    QString LeggiOperatoreSelezionato() const;
    // Writes "code|name" as a new operator or as the change of the current row.
    bool RegistraOperatore(const QString& testo, bool modifica);

    void cmdAggiungi_Click();
    void cmdModifica_Click();
    void cmdElimina_Click();

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* cmdAggiungi = nullptr;
    QPushButton* cmdModifica = nullptr;
    QPushButton* cmdElimina = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    dao::Database terminale_;
};
