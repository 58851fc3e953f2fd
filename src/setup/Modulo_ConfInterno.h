#pragma once
// What the archive, re-activation and carry-over of Modulo_Conf share: the paths of the live and
// archived databases, file steps that fail loudly, and the replacement of a set of live files by
// their rebuilt copies with the way back.

#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class Manifestazione;

namespace Modulo_Conf::interno {

inline const QString kModulo = QStringLiteral("Modulo_conf");

// Error numbers of our own file steps, as the system's runtime numbered them.
constexpr int kErrFileNonTrovato = 53;
constexpr int kErrAccessoFile = 75;
constexpr int kErrInUso = 3045;

// The reason of the operation's failure that the fairs window shows (Modulo_Conf::UltimoErrore).
void RegistraErrore(const QString& motivo);

// The sixteen fair tables, in the order they are emptied and dropped.
const QStringList& TabelleFiera();

// Host paths under the data folder.
QString Host(const QString& windows);
QString DatabaseAzienda(const QString& azienda);                       // Azienda{C}\kalmir.mdb
QString CartellaArchivio(const QString& azienda, int manifestazione);  // Azienda{C}\Manif{F}
QString DatabaseTerminale();                                           // terminal.mdb
inline QString CopiaDiLavoro(const QString& percorso) {
    return percorso + QStringLiteral(".tmp");
}

// A database file and the engine's side files beside it, which a killed writer leaves too.
inline QStringList FileDelDatabase(const QString& percorso) {
    return {percorso, percorso + QStringLiteral("-journal"), percorso + QStringLiteral("-wal"),
            percorso + QStringLiteral("-shm")};
}

// The fair with that number, or nullptr; the number is taken as decimal text.
std::shared_ptr<Manifestazione> Fiera(const QString& codice);
// The distinct company codes of the fair's entries, trimmed, in the order of first entry.
QStringList AziendeDellaFiera(Manifestazione& fiera);

// Raises the failure the test hook asks for.
void ProvaGuasto(const QString& operazione, const QString& percorso);

// File steps; each raises dao::Error on failure.
void Copia(const QString& origine, const QString& destinazione);     // database, consistent copy
void Rinomina(const QString& origine, const QString& destinazione);  // atomic, replaces
void Elimina(const QString& percorso);                               // nothing when missing
// The same, a failure only noted in the log.
void EliminaQuieta(const QString& percorso, const QString& procedura);

// True for a file that begins with the database header.
bool EDatabase(const QString& percorso);
// The paths of the list that another connection holds open.
QStringList InUso(const QStringList& percorsi);

// After a failure: working copies left beside a live file are deleted, or become the live file
// again when that is missing, so a leftover is never the only copy that gets deleted.
void RiordinaCopie(const QString& vivo, const QString& procedura);

// Replaces live files by rebuilt ones beside them. Esegui keeps each live file under a second
// name, then renames each rebuilt file over its live one; when one step fails the files already
// replaced get their old content back and the failure goes on to the caller. After Esegui,
// Conferma drops the kept files and Annulla puts them back.
class Sostituzioni {
public:
    explicit Sostituzioni(QString procedura) : procedura_(std::move(procedura)) {}
    Sostituzioni(const Sostituzioni&) = delete;
    Sostituzioni& operator=(const Sostituzioni&) = delete;

    void Aggiungi(const QString& nuovo, const QString& vivo) { coppie_.push_back({nuovo, vivo, false}); }
    void Esegui();
    void Conferma();
    // Answers whether every live file has its old content again.
    bool Annulla();

private:
    struct Coppia {
        QString nuovo;
        QString vivo;
        bool esisteva = false;
    };
    bool Ripristina();

    QString procedura_;
    std::vector<Coppia> coppie_;
    size_t riserve_ = 0;     // live files kept so far
    size_t sostituiti_ = 0;  // live files replaced so far
};

}  // namespace Modulo_Conf::interno
