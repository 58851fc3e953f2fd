#pragma once
// The dialog of one article-colour link: a new link, or the type and cost code of the link the
// caller names (articolo, Colore as stored, TipoColore, CodiceCosto) with MODIFICA set.

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmArtColori : public QDialog {
    Q_OBJECT

public:
    explicit frmArtColori(QWidget* parent = nullptr);

    QString articolo;
    QString Colore;
    QString TipoColore;
    QString CodiceCosto;
    bool MODIFICA = false;

    void Form_Load();
    void cmdRegistra_Click();
    void cmdUscita_Click();

    QComboBox* cmbArticolo = nullptr;
    QLineEdit* txtColore = nullptr;
    QLineEdit* txtTipoColore = nullptr;
    QLineEdit* txtCodiceCosto = nullptr;
    QPushButton* cmdRegistra = nullptr;
    QPushButton* cmdUscita = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool caricato_ = false;
};
