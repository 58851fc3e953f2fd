#pragma once
// The zip settings every caller of the zip window fills in before each use, and the one call
// that runs a zip or an unzip in a fresh window.

#include "backup/ArchivioZip.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace ModuleZip {

// The archive (trailing blanks are no part of the name), the files or the target folder, and
// "ADD" or "EXT". The window never clears them.
extern QString ZipFileName;
extern QString ZipItemList;
extern QString ZipAction;
// The entries an extraction takes (bare-name wildcards, any case; empty: all) and the most bytes
// it writes in all (0: no limit). The caller that sets them clears them after its use.
extern QStringList ZipVoci;
extern qint64 ZipTotaleMassimo;
// Whether an extraction leaves the entries inside a folder of the archive where they are.
extern bool ZipSoloRadice;

// Deflate level ("ZipLivello", default 1: fast) and the largest entry extracted in bytes
// ("ZipDimensioneMassima", default 4 GB), from section GENERAL of the settings file.
backup::OpzioniZip Opzioni();

// Loads a new zip window owned by `proprietario`, shows it modally and answers its Response
// (0 only when the archive was written or extracted).
int Esegui(QWidget* proprietario);

// What a failed zip (`scrittura`) or unzip met, in the user's words (the table's Italian, to be
// translated), and whether trying the same again can end otherwise: a damaged archive or one
// without the files asked for stays so.
QString Motivo(bool scrittura, int codice);
bool Riprovabile(bool scrittura, int codice);

// Puts the settings back to empty (tests).
void Azzera();

}  // namespace ModuleZip
