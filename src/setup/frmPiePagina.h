#pragma once
// The fifteen page-footer texts of the print parameters: a standard set and two alternative sets
// (leather goods, footwear), each in five languages. The dialog edits the shared gParametriStampa
// and never touches the database: the print-parameter dialog writes the texts when it is
// confirmed.

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

class frmPiePagina : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTesti = 15;
    static constexpr int kPagine = 3;

    explicit frmPiePagina(QWidget* owner = nullptr);

    // Loads and shows the dialog modally over the owner; true after "Conferma".
    static bool Mostra(QWidget* owner);

    // Whether a company name shows the alternative sets: "CARVENO" within its first ten letters.
    static bool ConSerieAlternative(const QString& ragioneSociale);

    void Form_Load();
    void lblTab_Click(int indice);
    void cmdOK_Click();
    void cmdCancel_Click();

    // The page shown, 0 to 2.
    int PaginaCorrente() const;

    std::array<QPlainTextEdit*, kTesti> txtPiePagina{};
    std::array<QToolButton*, kPagine> lblTab{};
    std::array<QWidget*, kPagine> picPiePagina{};
    QLabel* lblTitolo = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void ColoraSchede(int attiva);

    QStackedWidget* pagine_ = nullptr;
    std::array<QString, kTesti> caricati_;  // the texts as loaded, handed back when not edited
};
