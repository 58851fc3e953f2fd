#pragma once
// The fixed-record import of one kind of exchange files ("ANAGRAFICI" or "COLLEZIONI") for the
// current company, and the rebuilding of the sales areas that follows a collection import.

#include "archives/ModuloArchivi.h"
#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ModuloArchivi {

// Fetches the files of the origin (a folder ending in a backslash; "A:\" is the floppy) or of
// "trasf.zip" there, checks them and loads them in one transaction of the company database.
// Answers true when the import was committed; every stop is shown to the user and changes
// nothing stored.
bool ImportaArchiviDaTracciati(const QString& Tipo, const QString& Origine, bool Zippato);

// The summary of the last committed fixed-record import: per file, the records read, stored and
// refused; empty after a stopped run.
QStringList& Riepilogo();

// Brings the files of the origin (or of "trasf.zip" there, through the zip window) into the
// emptied temporary folder, asking for the floppy and offering retries; false when it ended.
bool PrelevaFile(const QString& Origine, bool Zippato);

// The first value of "ditta" in the temporary folder (up to the first comma or line end).
QString LeggiDitta();

}  // namespace ModuloArchivi
