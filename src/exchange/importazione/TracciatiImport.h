#pragma once
// Loaders of the fixed-record exchange files: each replaces (or, in a partial collection import,
// merges into) one table of the company database open in `db`. The driver runs them all in one
// transaction of that connection. A row the table refuses (its key already stored) is left out
// and logged with file, record and key; a record whose numeric field does not read as a number
// its column can take is left out and named; any other failure raises and the driver rolls the
// whole run back.

#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace TracciatiImport {

// What one file gave in the run: records read, rows stored, records refused (a record not of the
// file's layout, one whose numeric field is no number, or a row its table refused). The loaders
// add one entry per file they read. nominati: the first records refused for their content, each
// as "File f315 record 4 rifiutato: ...", for the summary the user reads.
struct Conteggio {
    QString file;
    int letti = 0;
    int scritti = 0;
    int rifiutati = 0;
    QStringList nominati;
    int nonNominati = 0;
};
// How many refused records of one file the summary names; the others are in the session log.
constexpr int kNominatiPerFile = 50;

// The numeric fields of the records. Blank is no value (the column stays empty, or a price text
// as given); otherwise the rule of NumeroScambio (sign before or after, digits, at most one comma
// or point, no exponent, no grouping). A whole number is also whole and within a 32-bit column.
enum class Numerico { Decimale, Intero };
// Why the field cannot go into its column, in the user's words; empty when it can.
QString NumeroNonValido(const QString& campo, const QString& valore, Numerico tipo);
std::vector<Conteggio>& Riepilogo();

// Why a record is not of its file's layout (control characters, a price row whose serial is no
// number); empty when it is. Such a record is logged and left out.
QString RecordNonValido(const QString& file, const QString& rec);

// One file a run is about to load: its name, record length and whether loading it replaces rows
// (a merging file may hold nothing).
struct FileDaCaricare {
    QString nome;
    int lunghezza;
    bool sostituisce = true;
};
// Checked before anything is deleted: a present file must be whole records only, one that replaces
// rows must hold at least one, and no present file may have more than half of its records not of
// its layout.
// Answers the reason naming the file, empty when every file may be loaded.
QString ControllaFile(const std::vector<FileDaCaricare>& files);
// True when more than half of the records read were refused.
bool TroppiRifiutati(int letti, int rifiutati);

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
