#pragma once
// The order-line dialog: one line of the order grid typed or changed, its fields enabled one after
// the other, checked on "Conferma" and written into a grid row. Nothing is stored here.
//
// How the order window uses it: a fresh dialog per line; set FUNZ ("ADD" or "VAR"), codiceArea
// (the sales area chosen in the window), Griglia (the window's grid), Row (the grid's current row,
// the line changed with "VAR") and Button (the button that opened it), then call Mostra(). The
// grid row written is the only result; RigaScritta and AltezzaRiga say which row and how tall it
// wants to be, so the window can show it.

#include "base/KeyPreviewHandler.h"
#include "orders/Griglia.h"
#include "platform/dao/Dao.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class frmRigaOrdine : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmRigaOrdine(QWidget* parent = nullptr);
    ~frmRigaOrdine() override;

    // Set by the caller before Mostra().
    QString FUNZ;                    // "VAR": the line in row Row is changed; anything else adds one
    QString codiceArea;              // the order's sales area: prices are looked up there
    ::Griglia* Griglia = nullptr;    // the order window's grid of lines
    int Row = 0;                     // the grid's current row (a line row, 1 or more, with "VAR")
    QAbstractButton* Button = nullptr;  // only held, dropped on closing

    // Set by "Conferma": the row written (0: nothing written) and the height in pixels the row
    // needs to show every line of the price it received.
    int RigaScritta = 0;
    int AltezzaRiga = 0;

    // Loads (replaying the line with "VAR") and shows the dialog modally; answers its result.
    int Mostra();
    // The price of the line as the grid gets it (several rows joined by carriage returns).
    QString Prezzo() const;
    // The line's article code: the first 18 characters of the article combo, trimmed.
    QString CodiceArticolo() const;

    // The handlers, public so the window's behaviour can be driven the way a person would.
    void Form_Load();
    void AbilitaCampi(int tabIndex);
    void cmdConferma_Click();
    void cmdAnnulla_Click();
    void cmbArticolo_GotFocus();
    void cmbArticolo_Click();
    void cmbArticolo_LostFocus();
    void cmdArticolo_Click();
    void cmbUM_Click();
    void cmbUM_LostFocus();
    void txtQta_LostFocus();
    void txtColore_LostFocus();
    void txtSerie_LostFocus();
    void ListPrezzi_LostFocus();
    void keyPress(int& keyAscii) override;

    // Tab indexes of the fields, as AbilitaCampi counts them.
    enum TabIndice {
        tabArticolo = 0,
        tabSerie = 1,
        tabColore = 2,
        tabTipoColore = 3,
        tabQta = 4,
        tabUM = 5,
        tabPrezzo = 6,
        tabListPrezzi = 7,
        tabCodiceCosto = 8,
        tabInutile = 17,
        tabAnnulla = 21,
        tabConferma = 22,
        tabCercaArticolo = 24,
    };

    QComboBox* cmbArticolo = nullptr;
    QPushButton* cmdArticolo = nullptr;
    QLabel* lblDescrArticolo = nullptr;
    QLabel* Label4 = nullptr;  // "Serie"
    QLineEdit* txtSerie = nullptr;
    QLabel* Label3 = nullptr;  // "Colore"
    QLineEdit* txtColore = nullptr;
    QLineEdit* txtTipoColore = nullptr;
    QLineEdit* txtCodiceCosto = nullptr;
    QLineEdit* txtQta = nullptr;
    QLabel* lblUM = nullptr;  // "UM", "Taglia" for a clothing maker
    QComboBox* cmbUM = nullptr;
    QLabel* lblPrezzo = nullptr;
    QListWidget* ListPrezzi = nullptr;
    QPushButton* cmdInutile = nullptr;
    QPushButton* cmdAnnulla = nullptr;
    QPushButton* cmdConferma = nullptr;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void done(int r) override;

private:
    QWidget* ControlloTab(int tabIndex) const;
    // The selected article's entry; -1 when none is selected or the text was changed after.
    int IndiceArticolo() const;
    void ImpostaPrezzo(const QString& testo);
    void RiempiUM(const QString& colore, bool apertura);
    void SelezionaUM(int indice);
    QStringList TaglieArticolo();
    bool ApriListaAlPrimoTasto(QKeyEvent* tasto);
    bool ControlloRigaArticolo();
    // Return on the article code; false when the focus is elsewhere.
    bool ArticoloConInvio();
    // Selects the entry whose code the article box holds whole (any case), running its click.
    void ScegliArticoloScritto();

    dao::Database db_;
    QString prezzo_;
    bool apriLista_ = false;
    bool caricato_ = false;
    bool inCaricamento_ = false;
    bool inClick_ = false;
    bool chiusura_ = false;
};
