#pragma once
// The result list of a check: the rows of one query on the current company's database as a table
// (one column per field), printed page by page through the list printer. "Correggi", offered by
// getColumnValues, hands one column's values back to the caller.
//
// frmStampaControlliL is the same list for the sales-area check after a price-list import, with
// the warning on the listed offers and a print of its own set-up.

#include <QDialog>
#include <QStringList>

#include <memory>

class CPrintListView;
class QLabel;
class QPushButton;
class QTreeWidget;

class frmStampaControlli : public QDialog {
    Q_OBJECT
public:
    // Runs `query` on the company database while it loads; a query that fails leaves the list
    // empty (the failure goes to the log).
    explicit frmStampaControlli(const QString& query, QWidget* parent = nullptr);
    ~frmStampaControlli() override;

    void PopulateListView(const QString& stQD);
    // Shows the window modally with `titolo` as heading; answers the values of column
    // `numeroColonna` (1 = the first) of every row when the user pressed "Correggi" (offered only
    // when `chiamante` is 6), else nothing.
    QStringList getColumnValues(const QString& titolo, int numeroColonna, int chiamante);

    QTreeWidget* LV = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdRepair = nullptr;
    // The printer of the last print set-up.
    CPrintListView* Stampante() const { return oSLV.get(); }

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdRepair_Click();

protected:
    frmStampaControlli(const QString& query, bool listini, QWidget* parent);
    void ImpostaStampa();
    void StampaLista();

private:
    void Costruisci();
    const bool listini_;
    std::unique_ptr<CPrintListView> oSLV;
    QStringList valoriColonna_;
    int numeroColonna_ = 0;
};

class frmStampaControlliL : public frmStampaControlli {
    Q_OBJECT
public:
    explicit frmStampaControlliL(const QString& query, QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
};
