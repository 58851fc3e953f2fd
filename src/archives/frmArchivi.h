#pragma once
// The archives window: the working company and the master-data panels. The customer panel
// changes a customer found by the search and creates new customers.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frmArchivi : public QDialog {
    Q_OBJECT
public:
    explicit frmArchivi(QWidget* parent = nullptr);

    // Opens the window modally over its owner.
    static void Apri(QWidget* proprietario);
    // The main menu's archives entry opens this window.
    static void Registra();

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

private:
    bool caricamento_ = false;
};
