#pragma once
// The Denso terminals' loading (types 2 in the cradle and 4 on a cable): the terminal database
// rebuilt, the R0 to R8 text records written into a work folder of their own, each company's
// price file packed, and everything sent through the transfer window; and the type-3 loading,
// the terminal database alone.

#include <QString>
#include <QStringList>

namespace ModuloArchivi {

// The work folder of the Denso loading, as the data folder names it (Windows form).
QString CartellaTerminalinoDenso();

// Writes the Denso files of the companies of the active fair from terminal.mdb into the work
// folder, emptied first, and packs each company's prices; answers the list of files in sending
// order (names inside the folder). A value that does not fit its field (a serial above 999999 in
// R2, R3, R6 or R7, a price text longer than 9, a price that cannot be packed) throws
// std::runtime_error naming company and row and leaves no file behind.
QStringList ScriviFileDenso();

// Hands the list to the transfer window; its answer (0 when every file went through) is passed
// on, with the reason in `errore` when it is not 0.
int DownloadSuTerminalino(const QString& cartella, const QStringList& archivi, QString* errore = nullptr);

// Type 3: the terminal database rebuilt, then "Trasferimento Terminato."; true when rebuilt.
bool PreparaSoloTerminalMdb();

// tipo is the number of the terminal type (2 cradle, 4 cable). The files are written once and
// sent after the prompt of the type; "Trasferimento Terminato." and the offer to load another
// terminal come only when every file went through. A failure is reported naming the file and
// stops the loading. True when everything asked was done.
bool CaricaTerminalinoDenso(int tipo);

}  // namespace ModuloArchivi
