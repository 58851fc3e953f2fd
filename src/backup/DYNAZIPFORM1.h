#pragma once
// The small modal window through which every zip and unzip runs. It reads ModuleZip's three
// settings, starts once 200 ms after loading, shows the progress in two status displays, lets the
// user stop, reports a failure in its own box and closes itself; Response then holds 0 or the
// error code.

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// A status display: a text and a progress value, each written only when it changes.
class StatoZip : public QWidget {
    Q_OBJECT
public:
    explicit StatoZip(const QString& nome, QWidget* parent = nullptr);
    QString Testo() const;
    int Valore() const;
    void Imposta(const QString& testo, int valore);
    int Scritture() const { return scritture_; }

private:
    QLabel* testo_ = nullptr;
    QProgressBar* barra_ = nullptr;
    int scritture_ = 0;
};

class DYNAZIPFORM1 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCodici = 52;
    static constexpr int kAttesaMs = 200;

    explicit DYNAZIPFORM1(QWidget* owner = nullptr);

    qint32 Response = 0;
    void InitErrorStrings();
    void ZIPfiles();
    void UnZIPfiles();

    // The timer's tick: runs the action once the 200 ms since loading have passed on the clock.
    void Timer1_Timer();
    void IDC_CANCEL_Click() { annulla_ = true; }

    // The two status events; the answer is the cancel flag.
    bool StatoGenerale(const QString& testo, int valore);
    bool StatoVoce(const QString& testo, int valore);

    const QString& TestoZip(int codice) const { return erroriZip_.at(static_cast<size_t>(codice)); }
    const QString& TestoUnzip(int codice) const { return erroriUnzip_.at(static_cast<size_t>(codice)); }
    bool Avviato() const { return avviato_; }

    QTimer* Timer1 = nullptr;
    QPushButton* IDC_CANCEL = nullptr;
    StatoZip* MajorStatusCtrl = nullptr;
    StatoZip* MinorStatusCtrl = nullptr;

private:
    void Esito(int codice, const std::array<QString, kCodici>& tabella, const QString& dettaglio);
    void EventiInSospeso();

    std::array<QString, kCodici> erroriZip_;
    std::array<QString, kCodici> erroriUnzip_;
    bool annulla_ = false;
    bool avviato_ = false;
    qint64 caricato_ = 0;
    qint64 ultimiEventi_ = 0;
};
