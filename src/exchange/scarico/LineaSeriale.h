#pragma once
// What the receive and send sides of the serial transfer share: the frame's control bytes and
// the port opened with the settings (8 data bits, no parity, one stop bit, no flow control).

#include "exchange/scarico/RicevitoreSeriale.h"

#include <QString>

class QSerialPort;

namespace scarico {

constexpr char kSTX = 0x02;
constexpr char kETX = 0x03;
constexpr char kACK = 0x06;
constexpr char kNAK = 0x15;

// False with the reason in `errore` when the port cannot be opened.
bool ApriPortaSeriale(QSerialPort& porta, const ImpostazioniSeriale& impostazioni, QString& errore);

}  // namespace scarico
