#pragma once
// The send side of the serial transfer to the terminals in their cradle: each terminal file goes
// in one frame of its own, on the port, speed and waits of the receive side (RicevitoreSeriale.h).
//
// File frame, sender to terminal:
//   STX (0x02)
//   file name: 12 bytes, ASCII, blank-filled on the right ("R0bis.dat   ")
//   length: 8 ASCII digits, zero-filled, the number of file bytes
//   the file's bytes, binary
//   checksum: CRC-16/X-25 (ISO 3309) of name, length digits and bytes, 4 upper-case hex digits
//   ETX (0x03)
// Terminal to sender: ACK (0x06) when the file arrived whole, NAK (0x15) otherwise; after NAK the
// frame is sent again, up to the attempts of the settings. No answer within the pause counts as
// a refusal; the transfer stops at the first file refused every time, and sends nothing more.

#include "exchange/scarico/RicevitoreSeriale.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace scarico {

// The frame of one file (name as it goes, bytes).
QByteArray TramaFile(const QString& nome, const QByteArray& contenuto);

struct EsitoInvio {
    bool inviato = false;  // every file acknowledged
    int file = 0;          // files acknowledged
    QString errore;        // names the file and why
};

// Sends the files (host paths) in order; `interrompi`, asked while waiting, ends the transfer.
EsitoInvio InviaFileSeriale(const ImpostazioniSeriale& impostazioni, const QStringList& file,
                            const std::function<bool()>& interrompi = {});

}  // namespace scarico
