#pragma once
// The mobile-edition settings: barcode lengths, the mobile company and whether orders from the
// app are stored without printing. The dialog works on working values held by its caller (the
// system configuration window) and writes nothing to disk; "Ok" with valid values changes them,
// any other way of closing leaves them as they were. Its checks speak plain Italian boxes.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QLineEdit;
class QRadioButton;

// The working values the dialog reads and returns. A length or company that is blank (or 0)
// means not set.
struct ImpostazioniMobile {
    QString LungBarcodeArticolo;
    QString LungBarcodeColore;
    QString LungBarcodeCliente;
    QString LungBarcodeListino;
    QString LungBarcodeSerie;
    QString AziendaMobile;
    bool RegistraNoStampa = false;
};

class frmIosParametri : public QDialog {
    Q_OBJECT

public:
    // The values are read on loading and written by a valid "Ok"; they must outlive the dialog.
    explicit frmIosParametri(ImpostazioniMobile& valori, QWidget* owner = nullptr);

    // Loads and shows the dialog modally; true when "Ok" took new values.
    static bool Mostra(QWidget* owner, ImpostazioniMobile& valori);
    // The same on the program's working copies: gLungBarcode* (frame/Globals.h), gAziendaMobile
    // and gIOSRegistraNoStampa (setup/ModuloSistema.h).
    static bool Mostra(QWidget* owner);

    // The texts the fields start with (article, colour, customer, price list, series, company),
    // the defaults the system configuration window uses when the mobile device is switched on.
    static ImpostazioniMobile ValoriIniziali();

    // The outcome of the checks of "Ok" on the texts as typed.
    struct Esito {
        QString errore;                  // the refusal's message; empty when the values are taken
        QString avviso;                  // a warning shown before the values are taken
        std::array<int, 5> lunghezze{};  // article, colour, customer, price list, series
        QString azienda;                 // trimmed
    };
    // partecipanti: the company codes of the entries of the active fair; nullopt without an
    // active fair.
    static Esito Controlla(const QStringList& testiLunghezze, const QString& testoAzienda,
                           const std::optional<QStringList>& partecipanti);
    // The number at the start of a text, to the nearest whole number (a half to the even one);
    // 0 when the text does not start with a number, nullopt when it does not fit.
    static std::optional<int> Lunghezza(const QString& testo);

    void Form_Load();
    void CommandOk_Click();

    QLineEdit* TextLunghezzaArt = nullptr;
    QLineEdit* TextLunghezzaCol = nullptr;
    QLineEdit* TextLunghezzaCliente = nullptr;
    QLineEdit* TextLunghezzaListino = nullptr;
    QLineEdit* TextLunghezzaSerie = nullptr;
    QLineEdit* TextAZ = nullptr;
    QRadioButton* OptRegistrazioneIOS_0 = nullptr;  // "Con stampa"
    QRadioButton* OptRegistrazioneIOS_1 = nullptr;  // "Senza stampa"
    class QPushButton* CommandOk = nullptr;

private:
    std::array<QLineEdit*, 5> campiLunghezza() const;

    ImpostazioniMobile& valori_;
};
