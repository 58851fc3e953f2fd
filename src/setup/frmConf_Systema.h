#pragma once
// The system configuration window: a bar of three picture buttons (companies, settings, exit)
// and two panels, at most one open at a time: the companies and their lines, and the
// workstation's settings. The main menu opens it modally through frmConf_Systema::Apri.

#include "base/KeyPreviewHandler.h"
#include "base/PulsantiAccesi.h"
#include "setup/ModuloSistema.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmConf_Systema : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    // Opens the window modally with the given owner (the main menu's system-configuration entry).
    static void Apri(QWidget* proprietario);

    // The terminal operators' window ("Operatori") belongs to a section above this one, which
    // registers it; without one the button is disabled. An empty function removes it.
    using Apertura = std::function<void(QWidget* proprietario)>;
    static void RegistraOperatori(Apertura apertura);
    // Runs after a confirmed save: the main menu shows its pictures in the new language.
    static void RegistraAggiornamentoMenu(std::function<void()> aggiornamento);

    // Builds the window and loads it (logo, set-up, settings reloaded).
    explicit frmConf_Systema(QWidget* parent = nullptr);

    void Form_Initialize();
    void Form_Load();
    // Reloads the settings and the working copies and refreshes the window frame.
    void ShowDocument();
    // Asks for the web-server document path in a save-file dialog; unchanged when cancelled.
    QString CercaCartellaPC();

    // Whether one of the two panels is open.
    bool PannelloAperto() const;

    // The button bar: 0 companies, 1 settings, 2 closes the window; nothing while a panel is open.
    void lblFunz_Click(int indice);
    // The picture-button highlight: with no button, the lit one goes off.
    void EvidenziaPulsante(QToolButton* pulsante = nullptr);
    QToolButton* PulsanteAcceso() const { return acceso_; }

    // Settings panel.
    void CaricaPannelloSistema();
    void OptImportazione_Click(int indice);
    void OptTipoTerm_Click(int indice);
    void CheckIOSDevice_Click();
    bool ChiediPercorsoXML();
    void cmdIOSPath_Click();
    void cmdIOSParam_Click();
    void cmdOperatori_Click();
    void Command5_Click();  // Scegli (data folder)
    void cmdOK_Click();
    void cmdCancel_Click();
    // The panel's choices as they stand.
    ModuloSistema::SceltePannello Scelte() const;

    // Companies panel.
    void CaricaTreeViewAziende();
    void TreeViewAziende_Click();
    void Command1_Click();  // Aggiungi
    void Command3_Click();  // Modifica
    void Command2_Click();  // Elimina
    void Command4_Click();  // Chiudi

    void keyPress(int& keyAscii) override;

    // Frame.
    QLabel* lblTop = nullptr;
    QLabel* lblTop1 = nullptr;
    QLabel* lblLeft = nullptr;
    QLabel* imgLogo = nullptr;
    QWidget* Home = nullptr;  // the button bar and the logo, hidden while a panel is open
    std::array<QToolButton*, 3> lblFunz{};
    std::array<QWidget*, 2> PicFunz{};

    // Settings panel.
    std::array<QRadioButton*, 7> OptLingua{};  // indexes 1..6
    std::array<QRadioButton*, 3> OptImportazione{};
    QFrame* Shape1 = nullptr;
    QLabel* lblAddressXML = nullptr;
    QLineEdit* txtAddressXML = nullptr;
    QLabel* lblNomeXMLListini = nullptr;
    QLineEdit* txtNomeXMLListini = nullptr;
    QLabel* lblNomeXMLAnagrafici = nullptr;
    QLineEdit* txtNomeXMLAnagrafici = nullptr;
    QLineEdit* txtPathDB = nullptr;
    QPushButton* Command5 = nullptr;
    std::array<QRadioButton*, 4> OptTipoTerm{};
    QGroupBox* port = nullptr;
    std::array<QRadioButton*, 4> optPort{};
    QComboBox* cmbComSpeed = nullptr;
    QPushButton* cmdOperatori = nullptr;
    QCheckBox* CheckIOSDevice = nullptr;
    QPushButton* cmdIOSPath = nullptr;
    QPushButton* cmdIOSParam = nullptr;
    QLineEdit* txtCopie = nullptr;
    QToolButton* UpDown1Su = nullptr;
    QToolButton* UpDown1Giu = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Companies panel.
    QLabel* lblAziende = nullptr;
    QTreeWidget* TreeViewAziende = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command4 = nullptr;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void CostruisciCornice();
    QWidget* CostruisciPannelloAziende();
    QWidget* CostruisciPannelloSistema();
    void MostraPannello(int indice);
    void NascondiPannello(int indice);
    void MostraCampiXML(bool visibili);
    void ImpostaTitolo();
    void AggiornaSuggerimentiIOS();
    void PassaCopie(int passo);
    QTreeWidgetItem* NodoAzienda() const;
    frame::ImmaginePulsante Immagine();

    QToolButton* acceso_ = nullptr;
    ModuloSistema::CopiaCaratteri copia_;
};
