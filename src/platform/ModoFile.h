#pragma once
// The permissions of the files the program writes (databases, archives, copies, settings,
// exports). A file written over another keeps the mode of the file it replaces. A new file is
// readable and writable by its owner alone (0600); in a folder that a group shares (writable by
// its group, not by others) by that group too (0660); never by others. The umask only takes bits
// away from a new file.

#include <QString>

#include <sys/types.h>

class QFileDevice;

namespace platform::ModoFile {

// The mode a file written at `destinazione` gets.
mode_t Per(const QString& destinazione);

// Gives `file` the mode of Per(destinazione), creating it empty when it is missing: the file about
// to be filled at `destinazione` itself, or one written beside it to be renamed over it. False
// when the file cannot be made or changed.
bool Applica(const QString& file, const QString& destinazione);
// The same for a file already open (a QFile just created, a log), with the mode
// Per gave for its destination before it was opened (opening may have created it).
bool Applica(QFileDevice& file, mode_t modo);

}  // namespace platform::ModoFile
