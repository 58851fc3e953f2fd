#pragma once
// The fairs window: every fair of the installation with the active one marked; from here a fair
// is added (the switch to the next fair), changed or activated, and a fair and one of its
// companies are chosen for the parameter windows. At start-up without an active fair it opens in
// restricted mode, where only activating a fair or closing is possible.

#include <QDialog>

#include <array>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

class frmConfigurazione : public QDialog {
    Q_OBJECT

public:
    explicit frmConfigurazione(QWidget* parent = nullptr);
    ~frmConfigurazione() override;

    // Restricted mode: shows the fairs modally with only the activation and Chiudi enabled; a
    // successful activation closes the window. With no fair at all nothing is shown. Always
    // answers an empty text; the caller then asks the application object whether a fair is active.
    QString RipristinaManifestazioneAttiva();
    // Reloads the settings into the working globals and refreshes the side buttons.
    void ShowDocument();
    // Carries the parameters of each company of the active fair over from its latest earlier fair.
    void CopioParametri();

    bool Ristretta() const { return ristretta_; }
    // The fair an entry of the list or of the fair combo stands for: its number, kept as item data.
    static constexpr int RuoloCodice = Qt::UserRole;
    // The picture of a list entry: 3 for the active fair, 1 for the others.
    static constexpr int RuoloImmagine = Qt::UserRole + 1;

    QLabel* lblTop1 = nullptr;  // banner
    QFrame* lblTop = nullptr;
    QFrame* lblLeft = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblManifestazioneAttiva = nullptr;
    std::array<QToolButton*, 3> lblFunz{};  // fairs panel, parameters panel, close
    std::array<QWidget*, 2> PicFunz{};      // fairs panel, parameters panel

    // Fairs panel.
    QLabel* lblElenco = nullptr;
    QListWidget* ListView1 = nullptr;
    QPushButton* Command5 = nullptr;   // Modifica
    QPushButton* Command7 = nullptr;   // Aggiungi
    QPushButton* Command1 = nullptr;   // Attivazione Manifestazione
    QPushButton* Command11 = nullptr;  // Chiudi
    QPushButton* Command10 = nullptr;  // Elimina (not shown)
    QPushButton* Command2 = nullptr;   // Archiviazione (not shown)
    QPushButton* Command3 = nullptr;   // Ripristino (not shown)

    // Parameters panel.
    QLabel* lblManifestazione = nullptr;
    QComboBox* cmbManifestazione = nullptr;
    QLabel* lblAzienda = nullptr;
    QComboBox* cmbAziende = nullptr;
    QToolButton* Picture1 = nullptr;   // general parameters
    QToolButton* Picture2 = nullptr;   // print parameters
    QPushButton* Command12 = nullptr;  // Chiudi

private:
    void Form_Initialize();
    void Form_Load();
    void CaricaListaManifestazioni();
    void CaricaComboManifestazioni();
    void cmbManifestazione_Click();
    void cmbAziende_Click();
    void ListView1_Click();
    void lblFunz_Click(int indice);
    void Command1_Click();
    void Command5_Click();
    void Command7_Click();
    void Command10_Click();
    void Command11_Click();
    void Command12_Click();
    void Picture1_Click();
    void Picture2_Click();
    void AggiornaPulsantiLaterali();
    void AggiornaRiquadri();
    bool PannelloAperto() const;
    std::optional<int> CodiceSelezionato() const;

    bool ristretta_ = false;
    bool caricamento_ = false;
};

namespace setup {
// Puts the fairs window into the main menu: its fairs entry, and the restricted start when no fair
// is active.
void RegistraFinestraManifestazioni();
}  // namespace setup
