#pragma once
// The checks of the data an import loaded into the current company's database: the user picks one
// of seven checks; its findings go into the work table TMP_AC of the company database and are
// shown in the result list (or "Nessun errore riscontrato !!"). The check of articles without any
// price can give them a zero price in every price list of the company's collections in the fair.

#include <QDialog>
#include <QStringList>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

class frmControlli : public QDialog {
    Q_OBJECT
public:
    explicit frmControlli(QWidget* parent = nullptr);
    ~frmControlli() override;

    QLabel* Label7 = nullptr;
    std::array<QRadioButton*, 7> OptControlli{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

    void ControlloAreeDiVendita();
    void ControlloPrezziMancanti();
    void ControlloArticoloCollezione();
    void ControlloArticoliMancanti();
    void ControlloRigheMancanti();
    void ControlloListiniMancanti();
    void ControlloArticoliNonAssociatiAListini();

    // The company's collections in the active fair, trimmed, each once, in the fair's order.
    static QStringList CollezioniAzienda();

    void done(int r) override;

private:
    void AssegnaPrezzoFittizio(const QStringList& colSerial);
    void EliminaTmp();
};
