#pragma once
// The Denso terminal transfer window. The terminal maker's transfer library is stood in for by
// an external program (settings key "ProgrammaDenso"), run with an argument vector and a time
// limit (key "TempoDenso", seconds); the window shows the file in transfer and a moving arrow,
// and its Abort button (or Esc) ends the program under way.
//
// Send, one run per file:
//   <program> invia <file> <port device> <speed> <field widths> <send string>
// <file> is the host path of the file sent; <field widths> (for example "2,78") split each line,
// less its CR LF, into the terminal's fields; <send string> is the library's parameter string of
// that file as StringaTu3 builds it (without its final NUL), so a program driving the maker's
// library passes it on unchanged. Exit 0: the file went through; any other exit code is the
// transfer's error code, stops the sending and becomes its answer.
//
// Receive: <program> ricevi <file> <port device> <speed> <receive string>. The program writes the
// terminal's order file to <file> and exits 0; any other exit, a time-out, or a file whose last
// line is cut (no line end) is a failed transfer. The file is received beside the target and
// renamed onto it only when whole, so a failed transfer never leaves a file to convert.
//
// One program at a time on the port: each run holds the system lock of PercorsoTrasferimentoDenso,
// and the program inherits it, so the lock stays held while the program or anything it started
// lives (the program itself dies with this one). A run that finds it held starts nothing.
//
// Answers of a sending: 0 every file went through; -1 nothing to send, a file or the program
// missing, the program not started or out of time (as a missing library answers); kInterrotto
// when Abort ended it; otherwise the program's exit code.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class FileLock;
}

class QLabel;
class QPushButton;
class QTimer;

class frmControlloDenso : public QDialog {
    Q_OBJECT

public:
    static constexpr int kInterrotto = -2;

    explicit frmControlloDenso(QWidget* parent = nullptr);

    // Sends the files of the list (names inside the folder, a Windows or host path) in order, by
    // the kind of each entry; a pause of 2 s follows every entry but a failed one. Answers as above;
    // ErroreTrasferimento names the file and why when it is not 0.
    int DownloadArchiviSuTerminalino(const QString& cartella, const QStringList& archivi);

    // Receives the order file into the path (Windows or host). Answers the path, or an empty text
    // when the path is blank or the transfer failed (ErroreTrasferimento then says why).
    QString UploadOrdineDaTerminalino(const QString& percorso);
    // The transfer program's file is whole: readable, and empty or ending with a line end. False
    // with the reason otherwise.
    static bool RicevutoIntero(const QString& file, QString& errore);

    // Whether a transfer program may still run on this station's port (this or another program's).
    enum class Porta { Libera, Occupata, NonVerificabile };
    static Porta StatoPorta();
    // What the user is told when it may: nothing is started, nothing received is taken up.
    static QString AncoraInCorso(Porta stato);

    // What one entry of the list sends: the file (inside the folder) and the field-width option.
    struct FileDenso {
        QString inviato;  // as the send string names it ("R0.DAT ", "CR201.dat", "R601.dat")
        QString campi;    // " +F2,78 "
    };
    // Nothing for an entry of no known kind (its first two letters, upper-cased).
    static std::optional<FileDenso> TipoFile(const QString& voce);

    // The library's parameter string of one transfer, without the final NUL: for a sending the
    // field option and the folder's file, for a receiving (campi empty) the file asked for. Port
    // option only for ports "0" to "3"; a terminal of type 4 (by its number) always 38400.
    static QString StringaTu3(bool ricevi, const QString& comPort, const QString& comSpeed, const QString& tipoTerm,
                              const QString& campi, const QString& file);

    QString ErroreTrasferimento;
    QString Modo;  // "DOWNLOADARCHIVI" or "UPLOADORDINE" while a transfer runs

    QLabel* lblDisplay = nullptr;
    QLabel* lblProgress = nullptr;
    QPushButton* cmdAbort = nullptr;
    QTimer* TimerProgress = nullptr;

    // The program and its time limit as the settings give them.
    static QString Programma();
    static int TempoMs();

protected:
    void reject() override;

private:
    int InviaArchiviDenso(const QString& cartella, const QStringList& archivi);
    int Esegui(const QStringList& argomenti, const platform::FileLock& porta);
    bool PrendiPorta(platform::FileLock& porta);
    void MostraNomeFile(const QString& testo);
    void AvviaProgresso();
    void FermaProgresso();
    void TimerProgress_Timer();
    void Pausa(int ms);
    void cmdAbort_Click();

    bool interrotto_ = false;
};
