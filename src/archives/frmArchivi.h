#pragma once
// The archives window: the working company and the master-data panels. The customer panel
// changes a customer found by the search and creates new customers.

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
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

    void Form_Load();
    // The working company: the entry chosen in cmbAzienda.
    void cmbAzienda_Click();
    // The company's parameters and lookup lists loaded again.
    void SetObjAzienda();
    // 0 "Variazione Cliente", 1 "Nuovo Cliente".
    void ImageCli_Click(int indice);

    QLabel* lblAzienda = nullptr;
    QComboBox* cmbAzienda = nullptr;
    QPushButton* cmdVariazioneCliente = nullptr;
    QPushButton* cmdNuovoCliente = nullptr;
    QPushButton* cmdChiudi = nullptr;

    // The article, colour, series, link, theme and size-grid panels (frmArchiviArticoli.cpp).
    void CostruisciPannelliArticoli();
    void ArchivioArticoli();
    void CaricaColoriSerie();
    // 0 "Crea Nuovo Articolo", 1 "Modifica Articolo", 2 "Cancella Articolo".
    void Command2_Click(int indice);
    void Command7_Click();   // Nuovo Colore
    void Command8_Click();   // Modifica Colore
    void Command9_Click();   // Nuova Serie
    void Command11_Click();  // Modifica Serie
    void Command13_Click();  // Nuovo Colore of the links
    void Command12_Click();  // Modifica Colore of the links
    void Commandtemi_Click();
    void cmdArchivioTaglie_Click();

    QListWidget* lstArticoli = nullptr;
    QPushButton* Command2[3] = {};
    QPushButton* Commandtemi = nullptr;
    QPushButton* cmdArchivioTaglie = nullptr;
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

    // The loadings of the devices and of the mobile app (frmArchiviCaricamenti.cpp). The mobile
    // loads live in a folder above this one, which hands them over at start-up.
    using CaricamentoMobile = std::function<void(QLabel&)>;
    static void RegistraCaricamentiMobili(CaricamentoMobile dispositivo, CaricamentoMobile fuoriFiera);
    void CostruisciCaricamenti();
    // Function-menu entry 3: the handheld terminals, then the mobile device in the mobile edition.
    void CaricaDispositivi();
    // The mobile app for use away from the fair.
    void LabelXml_Click();

    QLabel* lblDisplay = nullptr;
    QPushButton* cmdCaricaDispositivi = nullptr;
    QPushButton* LabelXml = nullptr;
    // The import panel (frmArchiviImportazione.cpp): 1 "Verifica Tracciati di Importazione",
    // 2 "Importazione Dati". The windows behind the entries live above this folder and are
    // registered by the program.
    using VoceImportazione = std::function<void(QWidget* proprietario)>;
    static void RegistraImportazione(int indice, VoceImportazione voce);
    void CostruisciPannelloImportazione();
    void cmdImportazione_Click(int indice);
    QWidget* PicImportazione = nullptr;
    QPushButton* cmdImportazione[4] = {};

private:
    bool caricamento_ = false;
    struct LegameLetto {
        QString articolo, colore, tipo, costo;
    };
    std::vector<LegameLetto> legami_;
};
