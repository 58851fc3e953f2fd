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
// First empties what killed runs left in the temporary folders. From the archive only the entries
// `voci` names are extracted (bare-name wildcards, any case; empty: all), and none when together
// they exceed the limit of the settings (key ZipImportazioneMassima in bytes, 2 GiB when missing)
// or the free space of the folder: a box says so.
bool PrelevaFile(const QString& Origine, bool Zippato, const QStringList& voci = {});

// The entries of "trasf.zip" that a fixed-record import reads.
const QStringList& VociTracciati();

// The first value of "ditta" in the temporary folder (up to the first comma or line end).
QString LeggiDitta();

}  // namespace ModuloArchivi
