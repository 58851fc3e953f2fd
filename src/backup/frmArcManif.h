#pragma once
// "Archiviazione Manifestazioni" and "Ripristino Manifestazioni Archiviate": the two windows the
// fairs window opens for a closed fair. They share their folder choice and layout.

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

// The folder row and the two buttons both windows have.
class FinestraManifArchivio : public QDialog {
    Q_OBJECT
public:
    QString BrowseForFolder(QWidget* owner, const QString& prompt);
    void Command1_Click();
    virtual void cmdOK_Click() = 0;
    void cmdCancel_Click() { reject(); }

    QLabel* Label7 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblDest = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    FinestraManifArchivio(QWidget* owner, const QString& nome, const QString& titolo, const QString& etichetta);
    // Rows above the folder row go here.
    class QGridLayout* griglia_ = nullptr;
};

class frmArcManif : public FinestraManifArchivio {
    Q_OBJECT
public:
    explicit frmArcManif(QWidget* owner = nullptr);
    // Shows a fresh window, unless no fair can be archived (the message says so).
    static void Apri(QWidget* proprietario);

    void cmdOK_Click() override;
    bool Vuota() const { return vuota_; }

    QLabel* Label1 = nullptr;
    QComboBox* cmbManif = nullptr;

private:
    bool vuota_ = false;
};

class frmRipManif : public FinestraManifArchivio {
    Q_OBJECT
public:
    explicit frmRipManif(QWidget* owner = nullptr);
    static void Apri(QWidget* proprietario);
    void cmdOK_Click() override;
};
