#pragma once
// The staging side of the order download: the record file read whole records at a time, the
// serial receiver's file turned into a record file, one record turned into one row of Scarico by
// the customer rules, the rows read back in the order of their grouping index, and the download
// row array filled from them.

#include "orders/Scarico.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace dao {
class Database;
}

namespace scarico {

// Whole records in a file of that length: a partial last record is never read, so a cut transfer
// cannot stage a padded choice.
qint64 RecordInteri(qint64 lunghezzaFile, int lunghezzaRecord);

// The whole records of the record file, in file order. False, with the reason, when the file
// cannot be read; the bytes of a partial last record are counted in scartati.
bool LeggiFileR5(const QString& percorso, std::vector<RecordR5>& record, QString& errore,
                 qint64* scartati = nullptr);
// The same, of the file's bytes already read.
void DecodificaR5(const QByteArray& byte, std::vector<RecordR5>& record, qint64* scartati = nullptr);

// The serial receiver's records (51 bytes each) as 54-byte records; a partial last one is left out.
QByteArray DaSeriale(const QByteArray& byte);

// Rewrites the serial receiver's file (51-byte records) as 54-byte records, through "r5new.dat"
// beside it; the file is replaced only when the new one was written whole. False, with the
// reason, when it could not be converted (the old file then stays as it was).
bool ConvertiFileSeriale(const QString& percorso, QString& errore);

// A new fair customer's code such as "12N345" is kept in lower case; any other code stays as it is.
QString CodiceClienteNuovo(const QString& cliente);

// One row of Scarico as the driver reads it back. Id is the row's identity for later changes.
struct RigaStaging {
    qint64 Id = 0;
    QString Azienda, Linea, CodiceArea, Cliente, AziendaCli, SerialArticolo, CodiceCosto, TipoColore, Colore,
        TipoQta, Qta, CodiceOperatore, Serie, Collezione, Prezzo, Raggruppamento;
};

// A cancelled choice: its customer begins with "#CANC" (exact case); it is never staged.
bool SceltaAnnullata(const RecordR5& record);

// Stages one record into Scarico of the open staging database, applying the customer rules to
// the download state. False when the record is a cancelled choice (nothing staged). Throws the
// database's error when the row cannot be written.
bool StagingRecord(dao::Database& db, StatoScarico& stato, RecordR5 record);

// The staged rows in the order of the index Azienda/Linea/Raggruppamento (ties in staging order).
std::vector<RigaStaging> LeggiStaging(dao::Database& db);

// Writes back what the driver changes on a staged row: Linea, Cliente, AziendaCli, Collezione and
// Raggruppamento.
void AggiornaStaging(dao::Database& db, const RigaStaging& riga);

// Empties the download row array / adds one staged row to it.
void SvuotaRigheScarico();
void AggiungiRigaScarico(const RigaStaging& riga);

}  // namespace scarico
