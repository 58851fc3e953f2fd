#pragma once
// The archives window: a function menu down the left edge opens one panel at a time (imports,
// articles, prints, customers, agents, colours and series), each on the company chosen when it
// opened; "Chiudi" on a panel brings the menu back with its enabling computed again. The windows
// of other folders it opens (sales areas, warehouse, terminals, prints) are registered by the
// programs; an entry left unregistered says the function is not available yet.

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

class frmArchivi : public QDialog {
    Q_OBJECT
public:
    explicit frmArchivi(QWidget* parent = nullptr);

    // Opens the window modally over its owner.
    static void Apri(QWidget* proprietario);
    // The main menu's archives entry opens this window.
    static void Registra();
    // The archives window that lives (the last one made), or none: the windows the imports open
    // from it, as the zip window, belong to it.
    static frmArchivi* Aperta();

    // A window of another folder, shown with this window as owner (or none).
    using Finestra = std::function<void(QWidget* proprietario)>;
    enum class Funzione {
        AreeDiVendita,          // menu entry 2: the sales-area definition window
        SchedaCliente,          // "Stampa Scheda Cliente"
        ListaAgenti,            // "Stampa Lista Agenti"
        EtichetteArticoli,      // "Stampa Etichette Articoli"
        EtichetteArticoloSerie, // "Stampa Etichette Articolo/Serie"
        EtichetteColore,        // "Stampa Etichette Colore"
        EtichetteClienti,       // "Stampa Etichette Clienti"
        StampaAreeDiVendita,    // "Stampa Aree di Vendita"
        StampaListini,          // "Stampa Listini"
        StampaNuoviClienti,     // "Stampa Nuovi Clienti"
        ListaClienti,           // "Lista Clienti"
    };
    static constexpr int kFunzioni = 11;
    static void RegistraFunzione(Funzione funzione, Finestra finestra);
    // The caption the function is known by.
    static QString NomeFunzione(Funzione funzione);

    void Form_Load();
    // Settings read again and the menu's enabling computed: the ending of every entry and panel.
    void ShowDocument();
    void Form_Resize();
    // The company's parameters and lookup lists loaded again.
    void SetObjAzienda();

    // The function menu: 0 closes, 1 imports, 2 sales areas, 3 devices, 4 articles, 5 prints,
    // 6 customers, 7 agents, 8 colours and series.
    void lblFunz_Click(int indice);
    // The pointer over an entry (or over the background: nullptr) lights it or puts it out.
    void EvidenziaPulsante(QToolButton* voce = nullptr);
    void AccendiPulsante(QToolButton* voce);
    QToolButton* PulsanteAcceso() const { return acceso_; }
    // The panel on show, nullptr on the menu.
    QWidget* PannelloAperto() const;
    // A panel's "Chiudi": the menu back, its enabling recomputed.
    void ChiudiPannello();

    std::array<QToolButton*, 9> lblFunz{};
    QWidget* menu = nullptr;
    QLabel* lblTop1 = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblManifestazioneAttiva = nullptr;

    // Customers: 0 "Variazione Cliente", 1 "Nuovo Cliente", 2 "Stampa Scheda Cliente".
    void ImageCli_Click(int indice);
    QWidget* picClienti = nullptr;
    std::array<QPushButton*, 3> ImageCli{};
    QPushButton* command333 = nullptr;

    // Agents.
    void CaricaAgenti(bool allineati);
    void Command4_Click();  // Nuovo Agente
    void Command5_Click();  // Modifica Agente
    void Command14_Click(); // Stampa Lista Agenti
    QWidget* picAgenti = nullptr;
    QListWidget* cmbAgente = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command14 = nullptr;
    QPushButton* Command10 = nullptr;
    const std::vector<QString>& CodiciAgenti() const { return agenti_; }

    // Prints: each entry runs its registered window.
    void StampaFunzione(Funzione funzione);
    QWidget* picStampe = nullptr;
    QPushButton* Label16 = nullptr;  // "Lista Clienti", for one firm only
    QPushButton* Command3 = nullptr;

    // The article, colour, series and link panels (frmArchiviArticoli.cpp).
    void CostruisciPannelliArticoli();
    void ArchivioArticoli();
    void CaricaColoriSerie();
    // 0 "Crea Nuovo Articolo", 1 "Modifica Articolo", 2 "Cancella Articolo".
    void Command2_Click(int indice);
    void cmdRicerca_Click();
    void Command7_Click();   // Nuovo Colore
    void Command8_Click();   // Modifica Colore
    void Command9_Click();   // Nuova Serie
    void Command11_Click();  // Modifica Serie
    void Command13_Click();  // Nuovo Colore of the links
    void Command12_Click();  // Modifica Colore of the links
    void Commandtemi_Click();
    void cmdArchivioTaglie_Click();

    QWidget* picArchivi = nullptr;
    QLabel* lblIntestazione = nullptr;
    QListWidget* lstArticoli = nullptr;
    QPushButton* Command2[3] = {};
    QPushButton* cmdRicerca = nullptr;
    QPushButton* Commandtemi = nullptr;
    QPushButton* cmdArchivioTaglie = nullptr;
    QPushButton* Command1 = nullptr;
    QWidget* picColori = nullptr;
    QListWidget* ListColori = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QWidget* PicSerie = nullptr;
    QListWidget* ListSerie = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command11 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command13 = nullptr;
    QPushButton* Command12 = nullptr;
    QPushButton* Command6 = nullptr;

    // The loadings of the devices and of the mobile app (frmArchiviCaricamenti.cpp). The mobile
    // loads live in a folder above this one, which hands them over at start-up.
    using CaricamentoMobile = std::function<void(QLabel&)>;
    static void RegistraCaricamentiMobili(CaricamentoMobile dispositivo, CaricamentoMobile fuoriFiera);
    // The terminals: the check of articles priced twice (false when the user cancelled its
    // clean-up, and nothing more loads), and the loading of a terminal type (1 with soloMdb for
    // the database alone, 2 and 4, 3).
    using ControlloTerminali = std::function<bool(QWidget* proprietario)>;
    using CaricamentoTerminali = std::function<void(int tipo, bool soloMdb)>;
    static void RegistraTerminali(ControlloTerminali controllo, CaricamentoTerminali carica);
    void CostruisciCaricamenti();
    // Function-menu entry 3: the handheld terminals, then the mobile device in the mobile edition.
    void CaricaDispositivi();
    // The mobile app for use away from the fair.
    void LabelXml_Click();

    QLabel* lblDisplay = nullptr;
    QPushButton* LabelXml = nullptr;
    // The import panel (frmArchiviImportazione.cpp): 0 "Aggiornamento DataWareHouse",
    // 1 "Verifica Tracciati di Importazione", 2 "Importazione Dati", 3 "Controlli di congruita'
    // sui dati Importati". The windows behind the entries live above this folder and are
    // registered by the program; the warehouse copy is what "Importazione Dati" runs with the
    // warehouse import type.
    using VoceImportazione = std::function<void(QWidget* proprietario)>;
    static void RegistraImportazione(int indice, VoceImportazione voce);
    static void RegistraCopiaDataWareHouse(VoceImportazione copia);
    void CostruisciPannelloImportazione();
    void ApriImportazione();
    void cmdImportazione_Click(int indice);
    QWidget* PicImportazione = nullptr;
    QPushButton* cmdImportazione[4] = {};
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void CostruisciMenu();
    void CostruisciPannelliAnagrafiche();
    void DisponiMenu();
    void Pannello(QWidget* pannello);
    void MostraPannello(QWidget* pannello);
    // Runs the registered window, or says the function is not available yet.
    void Esegui(Funzione funzione, QWidget* proprietario);
    // frmSceltaAzienda: false when the user cancelled (the flag is put back).
    bool ScegliAzienda();

    QStackedWidget* pile_ = nullptr;
    class QVBoxLayout* colonnaDestra_ = nullptr;
    QToolButton* acceso_ = nullptr;
    std::vector<QString> agenti_;
    struct LegameLetto {
        QString articolo, colore, tipo, costo;
    };
    std::vector<LegameLetto> legami_;
};

namespace archivi {
// The box that says a function of the archives is not available yet in this installation.
void FunzioneNonDisponibile(const QString& funzione);
}  // namespace archivi
