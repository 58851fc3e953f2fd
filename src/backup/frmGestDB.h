#pragma once
// The database management window of the main menu: backup, restore and close as three function
// pictures; backup and restore show a panel with the archives' folder and "Conferma".

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

class frmGestDB : public QDialog {
    Q_OBJECT
public:
    explicit frmGestDB(QWidget* owner = nullptr);

    // Opens a fresh window modally with the menu as owner.
    static void Apri(QWidget* proprietario);

    QString BrowseForFolder(QWidget* owner, const QString& prompt);
    void ShowDocument();

    void lblFunz_Click(int indice);
    void Command1_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void EvidenziaPulsante(QToolButton* p = nullptr);

    int Scelta() const { return scelta_; }

    QLabel* imgLogo = nullptr;
    QLabel* lblTop1 = nullptr;
    std::array<QToolButton*, 6> lblFunz{};  // 0 backup, 1 restore, 5 close
    QWidget* picDSK = nullptr;
    QGroupBox* frmDest = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblDest = nullptr;
    QPushButton* Command1 = nullptr;
    QCheckBox* chkZIP = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void Accendi(QToolButton* p);
    void Spegni(QToolButton* p);
    int scelta_ = 0;
    QToolButton* acceso_ = nullptr;
};
