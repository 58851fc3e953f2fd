#pragma once
// The general parameters of the company chosen in the fairs window, in the chosen fair: the
// switches of order entry and of the handheld terminals, the ledger accounts that number the
// orders (grid "Mastri Gestiti"), a handful of installation-wide switches of Orvel.ini and the
// commercial-export settings with the working company's management-system code.
//
// Context, set before it opens: ManifestazioneSelezionata, CodiceManifestazioneSelezionata
// (setup/Globals.h), gAziendaSelezionata, gRagioneSocialeSelezionata and gAziendaCorrente
// (frame/Globals.h); gParametriGenerali loaded for that company and fair (Mostra does it).

#include "base/KeyPreviewHandler.h"
#include "model/mastro.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

class frmParametri : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    // Cells of a grid row: line, account code, description, series, starting number.
    enum Colonna { ColLinea = 0, ColCodice, ColDescrizione, ColSerie, ColNumero, kColonne };
    using RigaMastro = std::array<QString, kColonne>;

    explicit frmParametri(QWidget* owner = nullptr);

    // Loads gParametriGenerali for the chosen company and fair, then shows the window modally.
    // True when it saved.
    static bool Mostra(QWidget* owner);

    // --- Rules without controls ------------------------------------------------------------
    // A cell's value once its editing ends, and the message to show ("" for none).
    struct EsitoCella {
        QString valore;
        QString messaggio;
    };
    static EsitoCella RegolaCella(int colonna, const QString& testo);
    // False when a row has some but not all of its code, description, series and number.
    static bool MastriCompleti(const QList<RigaMastro>& righe);
    // The accounts to store, first to last; rows without any of the four cells are left out, and
    // a row repeating an earlier row's code and line too (the earlier one wins).
    static std::vector<mastro> MastriDaRighe(const QList<RigaMastro>& righe);
    // The answer of the commercial-export dialog applied to the fields; nullopt when it changes
    // nothing, a field set with annullato true when the dialog was cancelled.
    struct CampiCommerciali {
        QString codiceWorkstation;
        QString emailMittente;
        QString codiceDitta;
        QString prefisso;
        bool annullato = false;
    };
    static std::optional<CampiCommerciali> LeggiRispostaCommerciale(const QString& risposta);
    // The warning shown when the series switch is turned on, in the user's language.
    static QString AvvisoSerie(int lingua);

    // --- The window --------------------------------------------------------------------------
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The mouse released over the commercial-export box (or "Modifica" pressed) while checked.
    void Par_EsportazioneCordalis_MouseUp();
    void cmdEliminaRiga_Click();
    void keyPress(int& keyAscii) override;

    // The grid's rows, the row for a new account left out.
    QList<RigaMastro> RigheMastri() const;
    bool ColonnaLinea() const { return colonnaLinea_; }

    QLabel* meCaption = nullptr;
    QCheckBox* Par_AreaVendita = nullptr;
    QCheckBox* Par_TCC = nullptr;
    QCheckBox* Par_CntSerie = nullptr;
    QCheckBox* Par_GestioneCC = nullptr;
    QCheckBox* Par_GestioneSerieAlfanumeriche = nullptr;
    QCheckBox* Par_GestioneColoriAlfanumerici = nullptr;
    QCheckBox* Par_DescrArticoloSuTerminalino = nullptr;
    QCheckBox* Obb_Agente = nullptr;
    QCheckBox* Obb_Nazione = nullptr;
    QCheckBox* Obb_codfis = nullptr;
    QCheckBox* Par_EsportazionePerAgente = nullptr;
    QLineEdit* txtSegnalazioneScelte = nullptr;
    QLineEdit* txtLungMaxTaglio = nullptr;
    QLabel* label1_0 = nullptr;
    std::array<QRadioButton*, 3> optStampa{};
    std::array<QRadioButton*, 3> Par_ArtCol{};
    std::array<QLineEdit*, 2> txtMilioni{};
    std::array<QLineEdit*, 3> txtRappr{};
    QCheckBox* Par_GestioneTirFC = nullptr;
    QGroupBox* frameTir = nullptr;
    std::array<QRadioButton*, 2> optTir{};
    QWidget* frameQtaStd = nullptr;
    QLineEdit* qtaStd = nullptr;
    QCheckBox* chkCodiceOperatore = nullptr;
    QCheckBox* Par_StampaSchClienteInfoStagPrec = nullptr;
    QGroupBox* FrameLinee = nullptr;
    QComboBox* cmbLinea = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* cmdEliminaRiga = nullptr;
    QCheckBox* Par_EsportazioneCordalis = nullptr;
    QPushButton* cmdModificaCordalis = nullptr;
    QGroupBox* framCordalis = nullptr;
    QLineEdit* txtCodiceWorkstation = nullptr;
    QLineEdit* txtEmailMittenteCordalis = nullptr;
    QLineEdit* txtCodiceDittaKalmir = nullptr;  // its dynamic property "Tag" holds the test prefix
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    class Delegato;

    void CostruisciGriglia();
    void AggiungiRigaNuova();
    void CellaCambiata(QTableWidgetItem* item);
    void ConfermaModificaGriglia();
    void CellaSuccessiva();
    void CaricaCommerciale();
    bool SalvaMastri();
    bool SalvaParametri();
    void SalvaImpostazioni();
    bool SalvaCodiceDitta();

    bool caricamento_ = false;
    bool colonnaLinea_ = false;
    bool inModifica_ = false;  // the grid is being filled or a cell rewritten by the rules
    Delegato* delegato_ = nullptr;
};
