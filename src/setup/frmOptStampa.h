#pragma once
// The print parameters of the company chosen in the fairs window, in the chosen fair and, where
// the fair takes offers per line, for one product line: report template, letterhead, margins,
// the switches of what the order confirmation prints and the delivery notes. One confirmation
// writes one row of ParametriPerAzienda/ManifestazioneLinea through the shared gParametriStampa,
// which the footer dialog edits too.
//
// Context, set before it opens: ManifestazioneSelezionata, CodiceManifestazioneSelezionata
// (setup/Globals.h), gAziendaSelezionata and gRagioneSocialeSelezionata (frame/Globals.h).

#include "base/KeyPreviewHandler.h"

#include <QDialog>
#include <QString>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class frmOptStampa : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmOptStampa(QWidget* owner = nullptr);

    // Loads and shows the dialog modally; without a fair and a company chosen it says so and
    // shows nothing. True when a row was written.
    static bool Mostra(QWidget* owner);

    // A margin as typed, read in the user's locale; nullopt when it is no number.
    static std::optional<double> LeggiMargine(const QString& testo);
    // Whether a typed character may go into a margin box: a digit or the decimal separator.
    static bool CarattereMargine(QChar c);

    void Form_Load();
    void cmbLinea_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void Command1_Click();
    void keyPress(int& keyAscii) override;

    // The line whose parameters are shown: two blanks in the single-set mode, empty before any
    // line is chosen.
    const QString& LineaCorrente() const { return lineaCorrente_; }

    QLabel* lblLinea = nullptr;
    QComboBox* cmbLinea = nullptr;
    QWidget* Frame3 = nullptr;
    QLineEdit* txtReportStampa = nullptr;
    QLineEdit* txtIntestazione = nullptr;
    std::array<QLineEdit*, 8> txtIndirizzo1{};
    std::array<QLineEdit*, 8> txtIndirizzo2{};
    QLineEdit* txtTop = nullptr;
    QLineEdit* txtBottom = nullptr;
    QCheckBox* chkPagamento = nullptr;
    QCheckBox* chkResa = nullptr;
    QCheckBox* chkSpedizioniere = nullptr;
    QCheckBox* chkPagamentoCamp = nullptr;
    QCheckBox* chkSpedizioniereCamp = nullptr;
    QCheckBox* chkAgente = nullptr;
    QCheckBox* chkDesArticolo = nullptr;
    QCheckBox* chkTotImporto = nullptr;
    std::array<QLineEdit*, 2> txtConsIta{};
    std::array<QLineEdit*, 2> txtConsIng{};
    std::array<QLineEdit*, 2> txtConsTed{};
    std::array<QLineEdit*, 2> txtConsFra{};
    std::array<QLineEdit*, 2> txtConsSpa{};
    QPushButton* Command1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CaricaEMostra();
    void MostraValori();
    void MostraArea(bool visibile);

    QString lineaCorrente_;
    bool lineePresenti_ = false;
};
