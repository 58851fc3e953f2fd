#pragma once
// The export window: the user picks the delivery (a folder, an e-mail, the order XML document),
// the company and which orders go out; confirming runs the checks, the export and the delivery.
// With the commercial export switched on it opens straight on the e-mail panel and mails the
// back office's text files instead. Rows are marked transferred only once the delivery is done.

#include "exchange/esportazione/FileINI_Email.h"
#include "exchange/esportazione/Modulo_Export.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class frmExportazione : public QDialog {
    Q_OBJECT
public:
    explicit frmExportazione(QWidget* owner = nullptr);

    // The main menu's entry: creates the window, shows it modally and releases it.
    static void Apri(QWidget* proprietario);
    // The order XML export, when the mobile edition has one: answers its files like the fixed
    // export. Empty: the XML delivery reports that it is not available.
    using EsportazioneXml = std::function<Modulo_Export::Esportazione(const QString&, const Modulo_Export::Selezione&)>;
    static void RegistraEsportazioneXml(EsportazioneXml esporta);

    // True when the commercial set-up closed the window before it was shown.
    bool ChiusaAllApertura() const { return chiusa_; }
    bool Commerciale() const { return commerciale_; }
    int ModoConsegna() const { return modo_; }

    void lblFunz_Click(int indice);
    void Command1_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void ShowDocument();
    static QString BrowseForFolder(QWidget* proprietario, const QString& prompt);
    // The menu picture under the pointer, lit while the panel is hidden; nullptr when none is.
    QToolButton* PulsanteAcceso() const { return acceso_; }

    std::array<QToolButton*, 6> lblFunz{};
    QLabel* imgLogo = nullptr;
    QLabel* lblTop = nullptr;
    QLabel* lblTop1 = nullptr;
    QLabel* lblLeft = nullptr;
    QWidget* menu = nullptr;
    QWidget* picDSK = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 4> optElab{};
    QGroupBox* frmDest = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblDest = nullptr;
    QPushButton* Command1 = nullptr;
    QCheckBox* chkZIP = nullptr;
    QGroupBox* fEmail = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtServerMail = nullptr;
    QLineEdit* txtDestinatario = nullptr;
    QPlainTextEdit* txtTesto = nullptr;
    // The connection: sender address, port, security, user and password. The password box is
    // never filled back: left empty it keeps the stored password.
    QLineEdit* txtMittente = nullptr;
    QLineEdit* txtPorta = nullptr;
    QComboBox* cmbSicurezza = nullptr;
    QLineEdit* txtUtente = nullptr;
    QLineEdit* txtPassword = nullptr;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    enum class Esito { Fine, Riprova };
    enum class Consegna { Fatta, Abbandonata, DaRifare };
    void Form_Initialize();
    void Form_Load();
    void MostraPannello(bool si);
    Esito Conferma();
    bool ConsegnaCartella(const Modulo_Export::Esportazione& e, const QString& destinazione);
    Consegna ConsegnaXml(const Modulo_Export::Esportazione& e, const QString& destinazione);
    bool ConsegnaEmail(const Modulo_Export::Esportazione& e);
    bool Zip(const QString& archivio, const QString& cartella);
    void MostraImpostazioniPosta();
    bool SalvaImpostazioniPosta();
    void Concludi(const Modulo_Export::Esportazione& e, const QString& fine);

    void EvidenziaPulsante(QToolButton* pulsante);

    FileINI_Email posta_;
    QToolButton* acceso_ = nullptr;
    int modo_ = 0;
    bool commerciale_ = false;
    bool chiusa_ = false;
};
