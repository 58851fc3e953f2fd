#pragma once
// The consultations' shared logic: the consultation copies of the chosen fairs, the source of
// every consultation report and the unit conversion of their totals.

#include <QList>
#include <QString>
#include <QStringList>

#include <QVariantList>

class Manifestazione;
namespace dao {
class Database;
}

namespace Modulo_Cons {

// Runs one statement on an open database as the reports' statement runner: an error of the
// statement as a whole (syntax, a missing table, a make-table whose output exists) reaches the
// caller and writes nothing; rows of an append or update that break a key or a required field
// are skipped, the others written. Answers the rows written.
int EseguiSQL(dao::Database& db, const QString& sql, const QVariantList& params = {});
// The same with another database file attached under `alias` (by a bound path) for this
// statement alone: how a report fills a work table of its own from a source database.
int EseguiSQL(dao::Database& db, const QString& alias, const QString& sorgente, const QString& sql,
              const QVariantList& params = {});

// A quantity in yards written as whole yards and eighths (2.5 = 2 yards 5 eighths), in metres
// (0.914 a yard) rounded to one decimal, halves away from zero. Worked in exact decimals.
double ConvertiYardeInMetri(double yarde);

// An empty database at the path (Windows or host), replacing a closed file there. Nothing is
// said: a file that cannot be replaced stays, a missing folder gets no file.
void CreaDatabaseVuoto(const QString& percorso);

// Host paths: the data folder's "\cons" and a company's consultation copy in it.
QString CartellaConsultazione();
QString DatabaseConsultazione(const QString& azienda);

// This program takes the consultation copies of the data folder for itself; false when another
// program on the same folder holds them, or when the folder gives no lock (motivo says which, in
// the user's words; the log has the system's). Taking them twice is no error.
bool PrendiCopie(QString* motivo = nullptr);
void LasciaCopie();
// Deletes every consultation copy and its folder (a folder holding other files stays). Only the
// program holding the copies deletes them: false, and nothing deleted, for any other.
bool EliminaDatabaseConsultazione();

// The chosen fairs, by number in the list's order: rebuilds gManifestazioniSelezionate and
// gCollezioniSelezionate, builds the consultation copies unless soloAttiva, and answers the
// chosen-fairs text. `esclusi` receives one message per fair and company left out.
QString PreparaManifestazioniSelezionate(const QList<int>& scelte, bool soloAttiva, QStringList* esclusi = nullptr);

// Builds or extends the consultation copy of every company of the fair. A company whose source
// database is missing is left out: its message is appended to `esclusi`, nothing is created
// where the source should be.
void CreaDatabaseConsultazione(Manifestazione& fiera, QStringList* esclusi = nullptr);

// The database a consultation report reads for a company: its consultation copy when one exists
// (every order in it belongs to a chosen fair, fiera 0), else the live company database with the
// active fair's number as the order condition.
struct Sorgente {
    QString percorso;  // host path
    bool consultazione = false;
    int fiera = 0;
};
Sorgente SorgenteDati(const QString& azienda);

// The fourteen tables a consultation copy holds, in the order they are copied.
const QStringList& TabelleConsultazione();

}  // namespace Modulo_Cons
