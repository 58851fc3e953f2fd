#pragma once
// The Denso terminal transfer window. The terminal maker's transfer library is stood in for by
// an external program (settings key "ProgrammaDenso"), run with an argument vector and a time
// limit (key "TempoDenso", seconds); the window shows what is going on while it runs.
//
// Receive: <program> ricevi <file> <port device> <speed>. The program writes the terminal's
// order file to <file> and exits 0; any other exit, a time-out, or a file whose last line is cut
// (no line end) is a failed transfer. The file is received beside the target and renamed onto it
// only when whole, so a failed transfer never leaves a file to convert.

#include <QDialog>
#include <QString>

class QLabel;

class frmControlloDenso : public QDialog {
    Q_OBJECT

public:
    explicit frmControlloDenso(QWidget* parent = nullptr);

    // Receives the order file into the path (Windows or host). Answers the path, or an empty text
    // when the path is blank or the transfer failed (ErroreTrasferimento then says why).
    QString UploadOrdineDaTerminalino(const QString& percorso);

    QString ErroreTrasferimento;

    QLabel* lblStato = nullptr;

    // The program and its time limit as the settings give them.
    static QString Programma();
    static int TempoMs();
};
