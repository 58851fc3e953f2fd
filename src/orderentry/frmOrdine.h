#pragma once
// The order window: the mode bar on the left chooses what it does (download, new order, change,
// delete, customer card, close), the order panel Manuale holds the order being worked on with its
// own command bar (customer search and card, save, save and print, delete, exit, order search),
// its header fields and the grid of its lines. The server program keeps one hidden and saves the
// downloaded orders through it.

#include "base/KeyPreviewHandler.h"
#include "base/PulsantiAccesi.h"
#include "orders/Griglia.h"
#include "orders/Ordine.h"
#include "orders/Scarico.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QWidget;

class frmOrdine : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmOrdine(QWidget* parent = nullptr);
    ~frmOrdine() override;

    // The main menu's "Ordini" opens a fresh window each time.
    static void Apri(QWidget* proprietario);
    static void Registra();
    // The server's window, made hidden at the server's start and kept until the program ends.
    static frmOrdine* FinestraServer();
    static void RilasciaFinestraServer();
    // The mode bar's "Scarico Ordine" runs the download the exchange registers; iosXml is the
    // "IOs" box. Nothing registered: the option is not available.
    static void RegistraScarico(std::function<void(frmOrdine&, bool iosXml)> scarico);

    // ---------------------------------------------------------------- shell
    void Form_Initialize();
    void Form_Load();
    void ShowDocument();
    void ResizeOrdine();
    void Form_QueryUnload();
    // Moves the light to the button under the pointer, or puts it out (no button).
    void EvidenziaPulsante(QToolButton* pulsante = nullptr);
    void chkStampaPrezzi_Click();
    void UpDown1_Change();

    // ---------------------------------------------------------------- bars
    void lblFunz_Click(int indice);
    void lblFunzODL_Click(int indice);
    void DisableButton();
    // Puts out the order command bar's buttons (a downloaded order starts with none lit).
    void SpegniComandi();

    // ---------------------------------------------------------------- header and lines
    void CaricaComboOrdine();
    void UscitaOrdine();
    void cmbArea_Click();
    void cmbOrdini_Click();
    void cmbOrdini_LostFocus();
    void cmdRiga_Click(int indice);
    void CommandTagli_Click();
    void cmdNumero_Click();
    void cmdDuplica_Click();
    void Griglia_Click();
    void ShowNewOrdine();
    void ShowCurrenteOrdineAsNew();

    // ---------------------------------------------------------------- stored orders and customer
    // Saves what the window shows. The server passes the device's udid and version; it gets no box
    // and finds why an order was not saved in gErroreServer. True only when the order was stored.
    bool RegistraOrdine(const QString& udid = QString(), const QString& version = QString());
    void ShowOrdine();
    void ShowNewGriglia();
    void PropongoDatiCliente();
    void CercaListinoCliente();
    bool CNTListinoCliente(const QString& codiceArea);

    // The grid of lines the line dialog and the download fill; the view follows it through
    // AggiornaGriglia.
    ::Griglia& Righe() { return righe_; }
    void AggiornaGriglia();
    // The area chosen in cmbArea, empty when none.
    QString CodiceAreaScelta() const;
    bool PannelloVisibile() const;
    // A stored order chosen in cmbOrdini by its key: false when it is not listed.
    bool SelezionaOrdine(const QString& serie, int numero);

    void keyPress(int& keyAscii) override;

    // What the download hands the order builder, group by group.
    StatoScarico Scarico;

    // Window state.
    bool FlagUscita = false;        // the order panel was left unsaved with "exit"
    bool PropongoRicerca = false;   // the download asks the user to pick the order's customer
    QString ClienteScaricoNome;     // left by the last download
    QString ClienteScaricoCodice;
    QString CodiceAreaScarico;      // the downloaded order's sales area
    QString OperatoreOrdine = QStringLiteral("  ");
    QStringList CodiciAgente, CodiciPagamento, CodiciSpedizioniere;
    int IndiceOrdineMostrato = -1;
    int LarghezzaPannello = 12000, AltezzaPannello = 6900;  // twips
    QToolButton* Acceso = nullptr;                          // the lit button

    // Controls.
    QLabel* lblTop = nullptr;
    QLabel* lblTop1 = nullptr;
    QLabel* lblLeft = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblManifestazioneAttiva = nullptr;
    QLabel* LblFunzDSP = nullptr;
    QCheckBox* CheckIos = nullptr;
    std::array<QToolButton*, 8> lblFunz{};  // no button 6
    QWidget* Home = nullptr;
    QWidget* Manuale = nullptr;
    std::array<QToolButton*, 7> lblFunzODL{};
    std::array<QLabel*, 4> lblPanel{};
    QLabel* lblCliente = nullptr;
    QComboBox* cmbOrdini = nullptr;
    QGroupBox* frameAgenteAreaVendita = nullptr;
    QComboBox* cmbAgente = nullptr;
    QComboBox* cmbArea = nullptr;
    QLabel* lblDest = nullptr;
    QComboBox* cmbDest = nullptr;
    QGroupBox* frameRiferimentoCliente = nullptr;
    QLineEdit* txtRiferimentoCliente = nullptr;
    QGroupBox* frameDataConsegna = nullptr;
    QDateEdit* txtDataConsegna = nullptr;
    std::array<QLineEdit*, 3> txtAttenzione{};  // 1 and 2
    QLineEdit* txtNote = nullptr;
    QGroupBox* Frame1 = nullptr;
    QComboBox* cmbPagamento = nullptr;
    QComboBox* cmbSpedizioniere = nullptr;
    QCheckBox* ChkDaRettificare = nullptr;
    QCheckBox* chkGratuito = nullptr;
    QCheckBox* chkProduzione = nullptr;
    QPushButton* CommandTagli = nullptr;
    QPushButton* cmdNumero = nullptr;
    QPushButton* cmdDuplica = nullptr;
    QLineEdit* txtCopie = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QCheckBox* chkStampaPrezzi = nullptr;
    QTableWidget* Griglia = nullptr;
    std::array<QPushButton*, 3> cmdRiga{};
    QListWidget* ListRighe = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    // The window's surfaces whose mouse movement puts the lit button out.
    QList<QWidget*> Superfici() const;

private:
    void CostruisciFinestra();
    QWidget* CostruisciManuale();
    QToolButton* PulsanteImmagine(QWidget* padre, const QString& barra, int indice, const char* nome,
                                  const std::function<void()>& click);
    void MostraManuale(bool visibile);
    void SpegniPulsante(QToolButton* pulsante);
    frame::ImmaginePulsante Immagine();
    void AbilitaComandi(bool abilitati);
    bool PrimaRigaCompleta() const;
    void ImpostaBandaOrdine();
    void ImpostaDataOrdine();
    void ImmaginiComandi();
    void RiempiCmbOrdini();
    void Rinumera(int daRiga);
    int RigaCorrente() const;
    bool DittaDravin() const;
    void Avviso(const QString& testoBox, const QString& testoServer);
    // The save of an order, waiting for a busy company database as long as the user wants;
    // rinuncia tells that the user stopped waiting.
    EsitoOrdine SalvaAttendendo(Ordine& ordine, bool sostituisci, bool& rinuncia);
    // The panel's order is no longer one stored from it.
    void DimenticaRegistrato();
    // The window is done with the order it saved: its line and its customer's line go.
    void OrdineConcluso();
    // What a save reads from the window, as one text: the same text, the same order.
    QString FotoOrdine() const;
    void ClienteScelto(qint32 serial, const QString& nome, const QString& mastro, const QString& codice);
    void DopoSceltaCliente();

    ::Griglia righe_;
    bool salvataggioInCorso_ = false;
    // A new order stored from the panel that is still shown (its print failed): its key.
    QString serieRegistrata_;
    int numeroRegistrato_ = 0;
    // The window as it was when its order was last stored; empty when it holds none stored.
    QString fotoRegistrata_;
    bool digitazioneOrdini_ = false;
    bool inizializzata_ = false;
};
