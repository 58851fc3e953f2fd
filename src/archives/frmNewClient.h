#pragma once
// The customer card: a new customer of the current company, or a change of a stored one. The
// server program loads it hidden and creates the customers of mobile orders through it.

#include "archives/CDMClienteFornitore.h"
#include "archives/ModuloClienti.h"
#include "base/KeyPreviewHandler.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmNewClient : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT
public:
    explicit frmNewClient(QWidget* parent = nullptr);

    // The dialog's protocol.
    bool MODIFICA = false;
    qint32 ClienteSerial = 0;
    QString Cliente;
    QString ClienteCodice;
    QString ClienteMastro;

    // Codes of the entries of the agent, payment and carrier lists, by the entries' item data.
    std::vector<QString> CodiciAgente, CodiciPagamento, CodiciSpedizioniere;
    int IndiceAgenteProposto = 0;

    // Fills the lists and, in change mode, the stored customer; also what the server relies on.
    void Form_Load();
    // Loads the card (when it has not loaded yet) and shows it through the modal-window runner.
    int Mostra();

    void cmdRegistra_Click();
    void cmdUscita_Click();
    void cmbAgente_GotFocus();
    void keyPress(int& keyAscii) override;

    // The unattended creation of a mobile order's customer; the card must be loaded in new mode.
    // True when the customer is stored with the unique id (or was already, under that id).
    bool createClienteAsServer(const CDMClienteFornitore& clienteXML, const QString& uniqueID);

    // The card's values as the save reads them.
    ModuloClienti::SchedaCliente Scheda() const;

    QLabel* Label7 = nullptr;
    QComboBox* cmbMastro = nullptr;
    QLineEdit* txtAttivita = nullptr;
    QLineEdit* txtRagSoc1 = nullptr;
    QLineEdit* txtRagSoc2 = nullptr;
    QLineEdit* txtLineaCliente = nullptr;
    QLineEdit* txtIndirizzo = nullptr;
    QFrame* frameBanca = nullptr;
    QLineEdit* txtBanca1 = nullptr;
    QLineEdit* txtBanca2 = nullptr;
    QTreeWidget* lstStagioniPrecedenti = nullptr;
    QLineEdit* txtCap = nullptr;
    QLineEdit* txtLocalita = nullptr;
    QLineEdit* txtProvincia = nullptr;
    QComboBox* cmbNazione = nullptr;
    QLineEdit* txtNazione = nullptr;
    QComboBox* cmbPagamento = nullptr;
    QLineEdit* txtTelefono = nullptr;
    QLineEdit* txtFax = nullptr;
    QComboBox* cmbAgente = nullptr;
    QLineEdit* txtCodFiscale = nullptr;
    QLineEdit* txtP_Iva = nullptr;
    QComboBox* cmbSpedizioniere = nullptr;
    QLineEdit* txtClasse = nullptr;
    QLineEdit* txtRappr = nullptr;
    QComboBox* cmbLingua = nullptr;
    QLineEdit* txtAbbonamento = nullptr;
    QLabel* lblLinea = nullptr;
    QComboBox* cmbLinea = nullptr;
    QLineEdit* txtAreaVend = nullptr;
    QLineEdit* txtDivisa = nullptr;
    QPushButton* cmdRegistra = nullptr;
    QPushButton* cmdUscita = nullptr;
    // The field labels by their old index (0 to 21); missing indexes are nullptr.
    std::vector<QLabel*> label1;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void RiempiDaRiga(const QHash<QString, QVariant>& riga, bool scarico);
    // The control that shows a column of Clienti; nullptr for none.
    QWidget* CampoDellaColonna(const QString& colonna) const;
    // The field a refusal of ModuloClienti::Controlla names.
    QWidget* CampoDelControllo(int controllo) const;
    // Only a field a person can reach takes the focus.
    static void MettiFuoco(QWidget* campo);
    ModuloClienti::Contesto ContestoSalvataggio() const;
    bool caricato_ = false;
    QString codiceIPOD_;
};
