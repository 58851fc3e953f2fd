#pragma once
// What the master-record classes share to reach their tables in the configuration database:
// opening it (into a handle of their own or into gDbCondiviso), a table positioned by its
// PrimaryKey, the seek-then-add-or-edit write, and reading a column by itself.

#include "platform/dao/Dao.h"

#include <QString>
#include <QVariantList>

#include <exception>

namespace DbConfigurazione {

// Host path of the configuration database of the data folder.
QString Percorso();

// A handle of the caller's own.
dao::Database Apri();
// Opens it into gDbCondiviso (replacing what the handle held) and answers the handle.
dao::Database& ApriCondiviso();
// Closes gDbCondiviso and leaves it empty.
void ChiudiCondiviso();

// gDbCondiviso open on the configuration database for as long as the guard lives, closed however
// the work ends. Declare it before the recordsets that use it, so they go first.
class Condiviso {
public:
    Condiviso() : db_(ApriCondiviso()) {}
    ~Condiviso() { ChiudiCondiviso(); }
    Condiviso(const Condiviso&) = delete;
    Condiviso& operator=(const Condiviso&) = delete;
    dao::Database& db() { return db_; }

private:
    dao::Database& db_;
};

// The table as a table-type recordset with its index PrimaryKey.
dao::Recordset Tabella(dao::Database& db, const QString& nome);

// Seeks "=" the key and edits the row found, or starts a new row. Answers true for a new row.
bool AggiungiOModifica(dao::Recordset& rs, const QVariantList& chiave);
// Seeks "=" the key and deletes the row found. Answers whether there was one.
bool Cancella(dao::Recordset& rs, const QVariantList& chiave);

// Deletes the row of the key through gDbCondiviso, closing it after; a failure goes to the log
// with the caller's module and procedure and the answer is false.
bool CancellaRiga(const QString& tabella, const QVariantList& chiave, const QString& modulo,
                  const QString& procedura);

// A column read by itself: a missing column, Null or a value of the wrong kind leaves the target
// as it was. Answers whether the target was set.
bool Leggi(const dao::Recordset& rs, const QString& campo, QString& valore);
bool Leggi(const dao::Recordset& rs, const QString& campo, int& valore);
bool Leggi(const dao::Recordset& rs, const QString& campo, qint16& valore);
bool Leggi(const dao::Recordset& rs, const QString& campo, bool& valore);
bool Leggi(const dao::Recordset& rs, const QString& campo, double& valore);

// The column's value, Null when it cannot be read.
QVariant Valore(const dao::Recordset& rs, const QString& campo);

// "ERRORE n : description" into the session log, with module and procedure.
void LogErrore(const QString& modulo, const QString& procedura, const std::exception& e);

// The folder of a company: data folder + "\Azienda" + the trimmed code formatted "00".
QString CartellaAzienda(const QString& codice);

}  // namespace DbConfigurazione
