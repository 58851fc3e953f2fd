#pragma once
// The receive side of the serial transfer from the order terminals: the terminal sends its serial
// order-line records (51 bytes each) in one frame; the receiver checks the frame whole, writes the
// records into a file whole, and only then answers.
//
// Frame, sender to receiver (bytes before STX are line noise and are skipped):
//   STX (0x02)
//   record count: 6 ASCII digits, zero-filled ("000012")
//   the records: count x 51 bytes, binary (they may hold any byte value, hence the count)
//   checksum: CRC-16/X-25 (ISO 3309) of the count digits and the records, 4 upper-case hex digits
//   ETX (0x03)
// Receiver to sender: ACK (0x06) when count, records, checksum and ETX are right and the records
// are in the file; NAK (0x15) otherwise, or when the line falls silent inside a frame; after NAK
// the sender repeats the frame. The records are written beside the target and renamed onto it
// (WholeFile) before the ACK: a file that cannot be written whole (a full disk) gets NAK and ends
// the reception, so the terminal keeps its orders; a frame refused every time, or none at all,
// leaves no file.

#include <QString>

#include <functional>

namespace scarico {

// The device of a ComPort setting: "0".."3" are COM1..COM4, each the link $ORVELPRO_ROOT/dev/COMn
// when present (made to point at the real device, a USB adapter or a test's pseudo-terminal),
// else /dev/ttyS0..3; a setting that begins with "/" is a device path taken as it is.
QString PercorsoPortaCom(const QString& comPort);

struct ImpostazioniSeriale {
    QString porta;            // device path
    qint32 velocita = 115200;
    int attesaMs = 120000;    // for the first frame to begin
    int pausaMs = 5000;       // longest silence inside a frame, and wait for a repeated frame
    int tentativi = 3;        // frames refused before giving up
    // Asked between looks at the line: true ends the reception at once (the user's "Interrompi").
    std::function<bool()> interrotto;

    // ComPort and ComSpeed of the settings; the waits from the settings file's keys
    // "ComAttesa" and "ComPausa" (seconds).
    static ImpostazioniSeriale DalleImpostazioni();
};

struct EsitoSeriale {
    bool ricevuto = false;
    bool interrotto = false;  // ended by the user: nothing to tell
    int record = 0;
    QString errore;     // for the user, in their language, no machine detail
    QString dettaglio;  // for the session log: the device, the line's own error, the frame's fault
};

// Receives one frame into the file (host path), replacing it only when the frame is whole.
EsitoSeriale RiceviSeriale(const ImpostazioniSeriale& impostazioni, const QString& destinazione);

}  // namespace scarico
