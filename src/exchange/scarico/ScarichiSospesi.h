#pragma once
// Order choices received from a terminal are kept until every order of them is stored. The record
// file a source leaves is set aside, whole, in the data folder's "SCARICHI" under the hash of its
// bytes before anything is staged, and goes only when each of its orders is stored or was left by
// the user. The stored orders are recorded in their company's database in the order's own
// transaction (table ScarichiRegistrati: the file's hash, the fair, which storing of those bytes
// and the order's place in the file), so a download that dies anywhere stores each order once when
// the next one takes the file up again, and two stations never store one order twice.
//
// Several stations may share the data folder. A station works on a file set aside only while it
// holds the file's system lock (released by a crash too); the note of a reception is the station's
// own, beside its record file. A file whose bytes do not match its name, or that no company can
// store, is moved to "SCARICHI\SCARTATI" and no longer taken up.

#include "platform/FileLock.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class Ordine;

namespace dao {
class Database;
}

namespace scarico {

// ------------------------------------------------------------------ the station's reception
// The form of the record file a source is about to write.
enum class FormaRecord { Seriale, Intera };

// Before a source runs: notes, beside the station's record file, the form of the file it will
// leave, so a file that a run killed or unable to set it aside leaves behind is taken as received
// by this station's next download. False, with the reason, when the note cannot be written:
// nothing may then be received.
bool SegnaRicezione(FormaRecord forma, QString& errore);
void TogliSegnoRicezione();
// This station noted a reception that is not set aside yet.
bool RicezioneSegnata();

enum class Ricezione { Nessuna, Lasciata, Illeggibile };
// The record file this station received and did not set aside (its note there), as 54-byte
// records in record. Without the note a record file is no received file of this system.
Ricezione RicezioneLasciata(QByteArray& record, QString& errore);
// The station's received files and their note, once what they hold is set aside.
void TogliRicezione();

// ------------------------------------------------------------------ the files set aside
struct Sospeso {
    QString impronta;  // SHA-256 of the 54-byte records, hex
    int volta = 1;     // which storing of these bytes in the fair: 2 and on when the user chose again
    QString percorso;  // host path of the file set aside
    QDateTime ricevuto;
};

// A file set aside that this station works on, and the lock it holds on it.
struct SospesoInUso {
    Sospeso sospeso;
    platform::FileLock blocco;
};

// The folders of the files set aside and of those put apart (host paths, made when missing).
QString CartellaSospesi();
QString CartellaScartati();
QString Impronta(const QByteArray& record);

enum class Presa { Presa, Occupata, Sparita, SenzaBlocco };
// Takes the file for this station. Occupata: another station works on it. Sparita: it went
// meanwhile (its orders stored). SenzaBlocco: the file system gives no lock (logged); the file is
// then worked on all the same, the save's own check keeping each order single.
Presa Prendi(const Sospeso& s, SospesoInUso& uso);

// Sets 54-byte records aside and takes the file. The same bytes already waiting are that file
// (taken, or Occupata); otherwise a new file of the storing volta(impronta) answers. Nothing, with
// the reason, when they could not be written whole.
std::optional<Presa> Accantona(const QByteArray& record, const std::function<int(const QString&)>& volta,
                               SospesoInUso& uso, QString& errore);
// The files set aside and not yet wholly stored, oldest first.
std::vector<Sospeso> Sospesi();
// At start-up: the files being set aside ("<name>.<n>.nuovo") that a station killed while setting
// them aside left in the folder (host path) and nobody holds. Answers the paths removed.
QStringList TogliAccantonamentiInterrotti(const QString& cartella);
// The orders of the file (by place) that the user left, and one more.
QSet<QString> Lasciati(const Sospeso& s);
bool SegnaLasciato(const Sospeso& s, const QString& posizione);
// Every order of the file is stored or was left: the file and its notes go.
void Chiudi(const Sospeso& s);
// Moves the file and its notes into the folder of those put apart; false, with the reason, when
// it could not be moved.
bool MettiDaParte(const Sospeso& s, QString& errore);

// ------------------------------------------------------------------ the record of stored orders
struct Registrazione {
    int volta = 1;
    QString posizione;
    QString serie;
    qint32 numero = 0;
    QString cliente;
    QDateTime registrato;
};

// The record of the stored orders in a company database, made or brought to its current layout.
void AssicuraRegistro(dao::Database& db);
// The order stored from that place of the file in the fair; nothing when there is none.
std::optional<Registrazione> Registrato(dao::Database& db, const Sospeso& s, int fiera,
                                        const QString& posizione);
// Every order stored from these bytes in the fair, by any storing.
std::vector<Registrazione> Registrazioni(dao::Database& db, const QString& impronta, int fiera);

// The save refused because the order of that place is already stored under another key.
class GiaRegistrato : public std::runtime_error {
public:
    GiaRegistrato(const QString& testo, Registrazione r)
        : std::runtime_error(testo.toStdString()), registrazione(std::move(r)) {}
    Registrazione registrazione;
};
// Records, in the order's transaction, the order stored from that place. The check that it is not
// stored yet is part of the same transaction: an order of that place stored under another key
// (another station's save) throws GiaRegistrato, which refuses the save; the same order stored
// again under its own key keeps its one record.
void ScriviRegistro(dao::Database& db, const Sospeso& s, const QString& posizione, const Ordine& ordine);

}  // namespace scarico
