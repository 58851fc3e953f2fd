#pragma once
// The report runner: every report fills work tables in a work database of its own run, writes
// its title row, makes the template of the user's language current in the report folder and
// shows it in a modal preview. Also the report folder itself and the making of work databases.

#include <QString>

#include <memory>
#include <optional>

class QTemporaryDir;

namespace dao {
class Database;
class Error;
}

namespace ModuloReport {

// The chosen-fairs text of the consultations: a heading line, then one line per chosen fair,
// lines parted by a carriage return alone. Empty at start-up.
extern QString ManifestazioniSelezionate;

// ------------------------------------------------------------------ the report folder
// The host folder of the templates, "c:\kalmir\orvelpro\report\" (one subfolder per user
// language number); the shipped templates are installed there when missing.
QString CartellaReport();
void InstallaReport();
// A bare template file name found without regard to case in the report folder (or in `cartella`);
// empty for anything else (a path, a name not there).
QString TrovaReport(const QString& nome);
QString TrovaReport(const QString& cartella, const QString& nome);

// ------------------------------------------------------------------ work databases
// A fresh work database made from the work-database layout, in a private folder of its own that
// goes with the object: two runs (or two programs) never share rows. Throws dao::Error when no
// folder can be made.
class DatabaseLavoro {
public:
    DatabaseLavoro();
    ~DatabaseLavoro();
    DatabaseLavoro(const DatabaseLavoro&) = delete;
    DatabaseLavoro& operator=(const DatabaseLavoro&) = delete;
    QString Percorso() const { return percorso_; }

private:
    std::unique_ptr<QTemporaryDir> cartella_;
    QString percorso_;
};
// Removes the work folders that programs ended by a signal left in the temporary folder (those
// of running programs stay); the programs call it as they start.
int RimuoviCartelleLavoroAbbandonate();

// The user's words for a print that failed on its data, never a machine path (the log keeps the
// engine's text): the current company named when its database is missing (a company not in the
// companies archive), else the data that could not be read or written.
QString MotivoDati(const dao::Error& e);
// The user's words for a work database that could not be made.
QString MotivoLavoroNonCreato();

// ------------------------------------------------------------------ the run
// The consultation copy of the current company exists.
bool CopiaConsultazionePresente();
// Host path of the database a report reads: the consultation copy when present, else the live
// company database.
QString DatabaseOrigine();
// The fair text of the title row: the chosen fairs, carriage returns turned into commas, when
// the consultation copy is present; else the active fair's description.
QString TestoManifestazione();

// The two creating statements of the title table: five texts, or six column headings ahead of
// the same five.
extern const QString CreaTitolo;
extern const QString CreaTitoloConIntestazioni;
// The texts of the title row; a text not given keeps the blanks of its field.
struct Titolo {
    std::optional<QString> Titolo, Sottotitolo, Manifestazione, Nota1, Nota2;
};
// Recreates TR_Titolo in the work database with one of the two creating statements and writes
// the texts given into its row. False (logged) for any other statement or a failed write.
bool PreparaTitolo(dao::Database& lavoro, const QString& creazione, const Titolo& testi);

// Makes the template of the user's language current (copied from its language folder when
// `copia`), then shows it over the run's work database in a modal preview titled `titolo`, with
// the company's name as the document's. A template that cannot be made current shows
// "Attenzione: REPORT NON TROVATO " (an older copy is never shown in its place); one that cannot
// be read shows the engine's error, naming the file. True when the preview was shown.
bool MostraReport(const QString& databaseLavoro, const QString& nome, const QString& titolo, bool copia = true);

// Makes the template of the user's language current (copied from its language folder, an older
// copy removed first) and prints it over the run's work database, with no preview, where the
// setting "Stampante" says: a folder gets a PDF file named after `documento`, never over an
// earlier one. The reason of a failed print goes into `errore`, the PDF file into `file`.
enum class EsitoStampa { Stampato, ModelloNonTrovato, NonStampato };
EsitoStampa StampaDiretta(const QString& databaseLavoro, const QString& nome, const QString& documento,
                          QString* errore = nullptr, QString* file = nullptr);

}  // namespace ModuloReport
