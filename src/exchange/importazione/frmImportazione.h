#pragma once
// The window from which the master data of the current company are imported from the exchange
// files (fixed records or XML), or taken over from the previous fair. It is also the progress
// display of a running import: file and record count in its labels.

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class frmImportazione : public QDialog {
    Q_OBJECT
public:
    explicit frmImportazione(QWidget* parent = nullptr);
    ~frmImportazione() override;

    // The open window, through which a running import shows its progress; null when none is.
    static frmImportazione* Istanza();

    // Replaces the XML import that "Conferma" runs in the XML layout (origin folder and zip flag,
    // answers whether it completed); an empty function puts ImportaArchiviDaXML back.
    using ImportazioneXML = std::function<bool(const QString& origine, bool zip)>;
    static void ImpostaImportazioneXML(ImportazioneXML importazione);

    QLabel* Label4;
    QLineEdit* lblOrigine;
    QPushButton* Command1;
    QCheckBox* chkZIP;
    QPushButton* cmdDownload;
    QGroupBox* frameAnagraficaListini;
    std::array<QRadioButton*, 2> OptTipoImportazione{};
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* chkImportaManifesPrev;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QGroupBox* frameDisplayEsito;
    QLabel* lblImpFileXML;
    QLabel* lblImp;
    QLabel* lblImpRecord;
    QLabel* lblImpRecordCount;
    QLabel* lblImpEsito;
    QPlainTextEdit* txtRiepilogo;

    void cmdOK_Click();
    void Command1_Click();
    void cmdDownload_Click();
    // Closing waits for a running import to end.
    void reject() override;

private:
    void Form_Load();
    void AbilitaControlli();
    void Occupato(bool si);
    bool inCorso_ = false;
};

namespace ModuloArchivi {

// Fetches the two XML documents named in the settings from their address into the import's
// work folder and puts them into the origin folder. Answers the text of the refusal or failure,
// empty when both documents arrived. The download program (setting "ProgrammaDownload",
// default "wget") is started with "-O", the work file and the address, and given at most
// "DownloadTimeout" seconds (default 300).
QString ScaricaDocumentiXML(const QString& origine);

}  // namespace ModuloArchivi
