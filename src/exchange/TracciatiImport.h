#pragma once
// Loaders of the fixed-record exchange files: each replaces (or, in a partial collection import,
// merges into) one table of the company database open in `db`. The driver runs them all in one
// transaction of that connection. A row the table refuses (its key already stored) is left out
// and logged with file, record and key; a value a numeric column cannot take is logged and left
// out of its row; any other failure raises and the driver rolls the whole run back.

#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace TracciatiImport {

// Registry data.
bool ImportaA101(dao::Database& db);  // false: line codes the company lacks; nothing changed
void ImportaA050(dao::Database& db);
void ImportaA051(dao::Database& db);
void ImportaA052(dao::Database& db);
void ImportaA053(dao::Database& db);
void ImportaCSCA(dao::Database& db);
void ImportaCINF(dao::Database& db);
void ImportaA017(dao::Database& db);
void ImportaA058(dao::Database& db);
void ImportaA064(dao::Database& db);

// Collections. The filter (chosen price lists joined by ";") is given in a partial import.
using Filtro = std::optional<QString>;
bool ControllaA063();
void ImportaF314(dao::Database& db, const Filtro& filtro = std::nullopt);
void ImportaA060(dao::Database& db);
void ImportaA061(dao::Database& db);
void ImportaA062(dao::Database& db, const Filtro& filtro = std::nullopt);
void ImportaA063(dao::Database& db);
void ImportaA300(dao::Database& db, const Filtro& filtro = std::nullopt);
void ImportaF315(dao::Database& db, const Filtro& filtro = std::nullopt);
void ImportaF304(dao::Database& db);
void ImportaA065(dao::Database& db);
void ImportaF316(dao::Database& db);
// True when the size grids can be loaded: "a066" holds at least one whole record.
bool TaglieDisponibili();
bool ImportaA066(dao::Database& db);

// "_PROCEDI_" (full import), "_ERRORE_" (none) or the chosen lists joined by ";".
QString VerificaListiniF314();

// The Italian language code of a one-character code of the files ("D" -> "3", ...).
QString CodiceLingua(const QString& campo);

}  // namespace TracciatiImport
