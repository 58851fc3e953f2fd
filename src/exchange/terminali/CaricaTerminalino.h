#pragma once
// The serial terminals' loading: the terminal database rebuilt, the type-1 terminal files written
// byte for byte into a work folder of their own, then sent one by one by the transfer program.

#include "exchange/scarico/RicevitoreSeriale.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ModuloArchivi {

// The work folder of this loading (inside the data folder's TMP), as a host path.
QString CartellaTerminalino();

// Writes the type-1 files of the companies of the active fair from terminal.mdb into the work
// folder, emptied first; the files in sending order (host paths). A value that does not fit its
// field (an area above 255, a price beyond 32 bits in hundredths, a signal count outside 16 bits)
// throws std::runtime_error naming company and row, leaving no file behind.
QStringList ScriviFileTerminalino();

struct TrasferimentoSeriale {
    // Absolute host path of a program that sends one file ("program -T file"); empty: the file
    // frame of InvioSeriale.h on the port of `seriale`.
    QString programma;
    scarico::ImpostazioniSeriale seriale;
    int attesaMs = 300000;             // per run of the program
    std::function<bool()> interrompi;  // asked while a file is sent; true ends the transfer

    // The key "ProgrammaTerminalino" of section GENERAL of Orvel.ini (a Windows or host path)
    // names the program; without it the port ComPort at ComSpeed, with the waits ComAttesa/ComPausa.
    static TrasferimentoSeriale DalleImpostazioni();
};

// With soloMdb only the terminal database is rebuilt. Otherwise the files are written and sent,
// file by file, after the cradle notice; a file that fails stops the transfer
// with a message naming it, and "Trasferimento Terminato." comes only after every file went
// through, with the offer to load another terminal. True when everything asked was done.
bool CaricaTerminalino(bool soloMdb, const TrasferimentoSeriale& trasferimento);
// The same with the transfer of the settings.
bool CaricaTerminalino(bool soloMdb);

}  // namespace ModuloArchivi
