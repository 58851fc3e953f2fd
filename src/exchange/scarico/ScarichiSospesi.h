#pragma once
// Order choices received from a terminal are kept until every order of them is stored. The record
// file a source leaves is set aside, whole, in the data folder's "SCARICHI" under the hash of its
// bytes before anything is staged, and goes only when each of its orders is stored or was left by
// the user. The stored orders are recorded in their company's database in the order's own
// transaction (table ScarichiRegistrati: the file's hash and the order's place in it), so a
// download that dies anywhere stores each order once when the next one takes the file up again,
// and the same choices received twice are stored once.

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class Ordine;

namespace dao {
class Database;
}

namespace scarico {

// The form of the record file a source is about to write.
enum class FormaRecord { Seriale, Intera };

// Before a source runs: notes the form of the record file it will leave, so a file that a run
// killed before setting it aside leaves behind is read right by the next download.
void SegnaRicezione(FormaRecord forma);
void TogliSegnoRicezione();
// A record file left by a killed run (its note still there) is set aside; false, with the reason,
// when it could not be. Without the note a record file is no received file of this system.
bool RiprendiRicezioneInterrotta(QString& errore);

struct Sospeso {
    QString impronta;  // SHA-256 of the 54-byte records, hex
    QString percorso;  // host path of the file set aside
    QDateTime ricevuto;
};

// The folder of the files set aside (host path, made when missing).
QString CartellaSospesi();
// Sets 54-byte records aside, once per content; nothing, with the reason, when they could not be
// written whole.
std::optional<Sospeso> Accantona(const QByteArray& record, QString& errore);
// The files set aside and not yet wholly stored, oldest first.
std::vector<Sospeso> Sospesi();
// The orders of the file (by place) that the user left, and one more.
QSet<QString> Lasciati(const Sospeso& s);
bool SegnaLasciato(const Sospeso& s, const QString& posizione);
// Every order of the file is stored or was left: the file and its notes go.
void Chiudi(const Sospeso& s);

// The record of the stored orders in a company database.
void AssicuraRegistro(dao::Database& db);
// The customer code of the order when it is recorded as stored; nothing when it is not.
std::optional<QString> Registrato(dao::Database& db, const QString& impronta, const QString& posizione);
void ScriviRegistro(dao::Database& db, const QString& impronta, const QString& posizione, const Ordine& ordine);

}  // namespace scarico
