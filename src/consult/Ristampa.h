#pragma once
// The reprint panel of the consultation window: stored orders of the active fair printed again,
// narrowed by a range of numbers, a customer, an agent and a date.

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class frmConsultazioni;

namespace consult {

class PannelloRistampa : public QWidget {
    Q_OBJECT
public:
    // Built inside the window's panel `picRistampa`; menu entry 2 prepares and shows it.
    PannelloRistampa(frmConsultazioni& finestra, QWidget* pannello);

    // The lists from the source of the consultations (the customers, agents and dates of the
    // fair consulted, the order numbers of every fair).
    void PreparaRistampa();
    void Mostra();
    void Command3_Click();
    void Command4_Click();

    QComboBox* cmbOrdiniDa = nullptr;
    QComboBox* cmbOrdiniA = nullptr;
    QComboBox* cmbAgente = nullptr;
    QComboBox* cmbCliente = nullptr;
    QComboBox* cmbData = nullptr;
    QCheckBox* chkStampaPrezzi = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    frmConsultazioni& finestra_;
    QWidget* pannello_;
    QStringList clienti_, agenti_;
};

}  // namespace consult
