#pragma once
// The fair editor: description, start and expiry dates, acronym, the two per-line options and the
// participants (company, line, collection). The caller sets the hand-over values, calls Form_Load,
// fills the grid when it changes a fair, shows the dialog and reads the values back. An empty
// ManifDescrizione afterwards means that nothing was confirmed. It writes nothing itself.

#include "base/KeyPreviewHandler.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmManifestazione : public QDialog, public frame::KeyPreviewHandler {
    Q_OBJECT

public:
    explicit frmManifestazione(QWidget* parent = nullptr);

    // Hand-over values. Dates come in as ddmmyyyy (a change) and go out as yyyymmdd.
    bool ManifNuova = false;
    QString ManifDescrizione;
    QString ManifDataInizio;
    QString ManifScadenza;
    QString ManifSigla;
    bool ManifOffertaPerLinea = true;
    bool ManifClientiDiversi = false;

    // -1 until a confirmation; then the number of participant rows.
    int UserDataCount = -1;
    // Row i (1..UserDataCount) of the participants as confirmed; empty outside that range.
    QString AziendaManifestazioneCollezione(int i) const;
    QString AziendaManifestazioneCodice(int i) const;
    QString AziendaManifestazioneLinea(int i) const;
    QString AziendaManifestazioneDescrizione(int i) const;

    // Today and today plus two days, an empty grid, and in change mode the fields from the
    // hand-over values.
    void Form_Load();
    // Appends one participant row: company code and name, line code and description, collection
    // code and description.
    void AggiungiRiga(const QString& azienda, const QString& ragioneSociale, const QString& linea,
                      const QString& descrizioneLinea, const QString& collezione, const QString& descrizione);

    // What a date field holds when it holds no date.
    static QDate DataVuota();

    // Enter moves to the next field.
    void keyPress(int& keyAscii) override;
    // Escape and the window's close box are Chiudi.
    void reject() override;

    // Columns of the grid.
    enum Colonna {
        ColAzienda,
        ColRagioneSociale,
        ColLinea,
        ColDescrizioneLinea,
        ColCollezione,
        ColDescrizione
    };

    QLabel* lblTitolo = nullptr;
    QLabel* lblManifestazione = nullptr;
    QLineEdit* txtManifestazione = nullptr;
    QLabel* lblSigla = nullptr;
    QLineEdit* txtSigla = nullptr;
    QLabel* lblData = nullptr;
    QDateEdit* txtData = nullptr;
    QLabel* lblScadenza = nullptr;
    QDateEdit* txtScadenza = nullptr;
    QCheckBox* chkOffertaPerLinea = nullptr;
    QCheckBox* chkClientiDiversi = nullptr;
    QLabel* lblGriglia = nullptr;
    QTableWidget* Griglia = nullptr;
    std::array<QPushButton*, 3> Command1{};  // Aggiungi, Modifica, Elimina
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void Command1_Click(int indice);
    void cmdOK_Click();
    void cmdCancel_Click();
    QString Cella(int riga, int colonna) const;
    QString Voce(int i, int colonna) const;

    std::vector<std::array<QString, 6>> tabella_;
};
