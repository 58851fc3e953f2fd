#pragma once
// The viewer of the exchange files fetched by the check: one file at a time as a grid of its
// fixed-width columns (blanks shown as "@"), its record count and layout description; a column
// can be sorted or searched and the list printed.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class CPrintListView;

namespace verifica {

// What a reader knows of one exchange file: its record length and the widths of the columns
// it shows, in record order (two fields shown as one, or one as two, are widths like any other).
struct Lettore {
    const char* nome;    // "Importa_D050"
    const char* file;    // "a050"
    int lunghezza;
    std::vector<int> larghezze;
};
const std::vector<Lettore>& Lettori();
// The reader of a file code: "Importa_" and the code, a leading "A" read as "D"; found without
// regard to case. Null when there is none.
const Lettore* LettoreDi(const QString& codice);
// The layout file "c:\windows\Orvel98.trc", installed from the program's resources when missing.
QString PercorsoTracciati();
// The section of the layout file for a code, one item a line (the heading followed by a blank
// line); empty when the file or the section is missing.
QString SezioneTracciato(const QString& percorso, const QString& codice);

}  // namespace verifica

class frmVerifica : public QDialog {
    Q_OBJECT
public:
    explicit frmVerifica(QWidget* parent = nullptr);
    ~frmVerifica() override;

    QLabel* Label1 = nullptr;
    QComboBox* CmbFile = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPlainTextEdit* txtTracciati = nullptr;
    QLabel* LabelRecord = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label7 = nullptr;
    QTreeWidget* LV = nullptr;  // never shown: the print is made from it
    QPushButton* Command1 = nullptr;  // Stampa
    QPushButton* Command2 = nullptr;  // Ordina
    QPushButton* Command3 = nullptr;  // Trova
    QPushButton* cmdCancel = nullptr;

    // The records of the chosen file, in file order, as read (blanks as "@" once the work table
    // is built).
    const std::vector<QStringList>& Valori() const { return valori_; }
    int NumeroRecord() const { return numeroRecord_; }
    int ColonnaScelta() const { return colonnaScelta_; }
    // The query the grid shows.
    QString Data1RecordSource;

    void CmbFile_Click();
    void DBGrid1_HeadClick(int colonna);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    // Runs the reader of the file code on the company's temporary folder; false when there is
    // no reader of that name.
    bool EseguiLettore(const QString& codice);
    void PopulateListView();
    void CaricaTracciato();
    void creoTabella();

private:
    void Form_Load();
    void CaricaArchivio(const QString& codice);
    void ImpostaStampa();
    void CaricaGriglia();
    void LarghezzeColonne();
    QString CodiceScelto() const;

    std::vector<QStringList> valori_;
    int numeroRecord_ = 0;
    int ultimaColonna_ = 0;
    int colonnaScelta_ = -1;
    CPrintListView* oSLV = nullptr;
};
