/*
 * Takes the terminal's order records from file bytes to database rows and on to the in-memory
 * download array. Bytes are cut into fixed-length records, the serial form being rewritten in the
 * longer layout. StagingRecord turns a decoded record into a row of Scarico and notes the
 * customers met in the shared download state. LeggiStaging reads the rows back in grouping order,
 * AggiornaStaging saves later changes by row id, and AggiungiRigaScarico appends to gRigheScarico,
 * which SvuotaRigheScarico resets beforehand.
 */
#include "exchange/scarico/Staging.h"

#include "orders/Letture.h"
#include "platform/Vb.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"

#include <QFile>

#include <algorithm>

namespace scarico {

namespace {

constexpr int kLarghezzaPrezzo = 8;

QString Colonna(const dao::Recordset& rs, const char* nome) {
    return orders::Testo(rs.value(QString::fromLatin1(nome)));
}

}  // namespace

qint64 RecordInteri(qint64 lunghezzaFile, int lunghezzaRecord) {
    if (lunghezzaFile <= 0 || lunghezzaRecord <= 0) return 0;
    return lunghezzaFile / lunghezzaRecord;
}

// Both outputs are reset before the file is opened, so a failed read leaves no records or byte
// count from an earlier call.
bool LeggiFileR5(const QString& percorso, std::vector<RecordR5>& record, QString& errore, qint64* scartati) {
    record.clear();
    if (scartati) *scartati = 0;
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) {
        errore = file.errorString();
        return false;
    }
    const QByteArray byte = file.readAll();
    // readAll has no way to report a failure in its result, so the file's error state is tested
    // before the bytes are decoded.
    if (file.error() != QFileDevice::NoError) {
        errore = file.errorString();
        return false;
    }
    DecodificaR5(byte, record, scartati);
    return true;
}

void DecodificaR5(const QByteArray& byte, std::vector<RecordR5>& record, qint64* scartati) {
    record.clear();
    // With 54-byte records, 120 bytes give n = 2 and leave 120 - 108 = 12 for scartati. The count
    // also keeps the slices inside the array.
    const qint64 n = RecordInteri(byte.size(), RecordR5::Lunghezza);
    record.reserve(std::size_t(n));
    for (qint64 i = 0; i < n; ++i) {
        RecordR5 r;
        r.Decodifica(QByteArrayView(byte).sliced(i * RecordR5::Lunghezza, RecordR5::Lunghezza));
        record.push_back(std::move(r));
    }
    if (scartati) *scartati = byte.size() - n * RecordR5::Lunghezza;
}

// Each record is decoded from the serial layout and encoded again: 110 bytes hold two 51-byte
// records, so 108 bytes come out and the last 8 are dropped.
QByteArray DaSeriale(const QByteArray& byte) {
    const qint64 n = RecordInteri(byte.size(), RecordR5::LunghezzaSeriale);
    QByteArray nuovo;
    nuovo.reserve(n * RecordR5::Lunghezza);
    for (qint64 i = 0; i < n; ++i) {
        RecordR5 r;
        r.DecodificaSeriale(QByteArrayView(byte).sliced(i * RecordR5::LunghezzaSeriale, RecordR5::LunghezzaSeriale));
        nuovo += r.Codifica();
    }
    return nuovo;
}

bool ConvertiFileSeriale(const QString& percorso, QString& errore) {
    QFile origine(percorso);
    if (!origine.open(QIODevice::ReadOnly)) {
        errore = origine.errorString();
        return false;
    }
    const QByteArray nuovo = DaSeriale(origine.readAll());
    origine.close();
    // Written beside the old file and renamed over it: a failure never leaves half a file, and
    // the old one stays until the new one is whole.
    return platform::WriteWholeFile(percorso, nuovo, &errore);
}

QString CodiceClienteNuovo(const QString& cliente) {
    // p is the 1-based position of the first capital N: 0 means none, 1 means nothing stands
    // before it. For "12N345" p is 3, the parts are "12" and "345", and the result is "12n345";
    // "ABN12" fails the numeric test and is returned unchanged.
    const int p = int(cliente.indexOf(QLatin1Char('N'))) + 1;
    if (p <= 1) return cliente;
    const QString prima = cliente.left(p - 1).trimmed();
    const QString dopo = cliente.mid(p).trimmed();
    if (vb::IsNumeric(prima) && vb::IsNumeric(dopo)) return cliente.toLower();
    return cliente;
}

bool SceltaAnnullata(const RecordR5& r) {
    return r.Cliente.trimmed().startsWith(QStringLiteral("#CANC"));
}

bool StagingRecord(dao::Database& db, StatoScarico& stato, RecordR5 r) {
    r.Normalizza();
    // Tested before the state is touched, so a cancelled choice adds neither its company nor its
    // customer.
    if (SceltaAnnullata(r)) return false;
    stato.AggiungiClienteScarico(r.Azienda);
    r.Cliente = CodiceClienteNuovo(r.Cliente);
    // Taken before the blanking below, so this customer may belong to another company, while
    // ClienteScarico further down accepts only one of the record's own company. With Azienda "01"
    // and AziendaCli "02" only this first pair can be filled.
    if (!r.Cliente.trimmed().isEmpty() && stato.PrimoClienteScarico.isEmpty()) {
        stato.PrimoClienteScarico = r.Cliente;
        stato.AziendaPrimoClienteScarico = r.AziendaCli;
    }
    // A customer coded under another company is found later through the customer links.
    if (r.AziendaCli.trimmed() != r.Azienda.trimmed()) {
        r.Cliente = QStringLiteral(" ");
        r.AziendaCli = QStringLiteral(" ");
    }
    if (!r.Cliente.trimmed().isEmpty() && stato.ClienteScarico.isEmpty()) {
        stato.ClienteScarico = r.Cliente;
        stato.AziendaClienteScarico = r.AziendaCli;
    }
    const QString operatore = r.CodiceOperatore.trimmed().isEmpty() ? QStringLiteral("  ") : r.CodiceOperatore;
    // A price wider than its column is left out of the row, as the column cannot hold it.
    const QString prezzo = vb::Format(QString::number(r.Prezzo), QStringLiteral("@@@@@@@@"));
    // The eight @ signs pad on the left, so "1250" gets four blanks before it. A longer text is
    // not cut by the format, comes out wider than 8 and is stored as Null.
    const QVariant valorePrezzo = prezzo.size() <= kLarghezzaPrezzo ? QVariant(prezzo) : dao::Null();
    // Linea and Collezione go in as blanks and Raggruppamento is not set here; AggiornaStaging can
    // write all three later. The serial is zero-filled to six digits, 42 becoming "000042".
    db.execute(QStringLiteral("INSERT INTO Scarico (Azienda, Linea, CodiceArea, Cliente, AziendaCli, "
                              "SerialArticolo, CodiceCosto, TipoColore, Colore, TipoQta, Qta, CodiceOperatore, "
                              "Serie, Collezione, Prezzo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.Azienda, QStringLiteral(" "), r.CodiceArea, r.Cliente, r.AziendaCli,
                vb::Format(r.SerialArticolo, QStringLiteral("000000")), r.CodiceCosto, r.TipoColore, r.Colore,
                r.TipoQta, r.Qta, operatore, r.Serie, QString(5, QLatin1Char(' ')), valorePrezzo});
    return true;
}

std::vector<RigaStaging> LeggiStaging(dao::Database& db) {
    std::vector<RigaStaging> righe;
    // The grouping index's order, with the columns' own comparison; ties keep the staging order.
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT rowid AS Id, Azienda, Linea, CodiceArea, Cliente, AziendaCli, SerialArticolo, "
                       "CodiceCosto, TipoColore, Colore, TipoQta, Qta, CodiceOperatore, Serie, Collezione, Prezzo, "
                       "Raggruppamento FROM Scarico ORDER BY Azienda, Linea, Raggruppamento, rowid"),
        {}, dao::RecordsetType::ForwardOnly);
    for (; !rs.eof(); rs.moveNext()) {
        RigaStaging r;
        r.Id = rs.value(0).toLongLong();
        r.Azienda = Colonna(rs, "Azienda");
        r.Linea = Colonna(rs, "Linea");
        r.CodiceArea = Colonna(rs, "CodiceArea");
        r.Cliente = Colonna(rs, "Cliente");
        r.AziendaCli = Colonna(rs, "AziendaCli");
        r.SerialArticolo = Colonna(rs, "SerialArticolo");
        r.CodiceCosto = Colonna(rs, "CodiceCosto");
        r.TipoColore = Colonna(rs, "TipoColore");
        r.Colore = Colonna(rs, "Colore");
        r.TipoQta = Colonna(rs, "TipoQta");
        r.Qta = Colonna(rs, "Qta");
        r.CodiceOperatore = Colonna(rs, "CodiceOperatore");
        r.Serie = Colonna(rs, "Serie");
        r.Collezione = Colonna(rs, "Collezione");
        r.Prezzo = Colonna(rs, "Prezzo");
        r.Raggruppamento = Colonna(rs, "Raggruppamento");
        righe.push_back(std::move(r));
    }
    return righe;
}

// Changes to other fields of riga are not saved. Linea and Raggruppamento are sort keys of
// LeggiStaging, so rows already read keep their old order until they are read again.
void AggiornaStaging(dao::Database& db, const RigaStaging& riga) {
    db.execute(QStringLiteral("UPDATE Scarico SET Linea = ?, Cliente = ?, AziendaCli = ?, Collezione = ?, "
                              "Raggruppamento = ? WHERE rowid = ?"),
               {riga.Linea, riga.Cliente, riga.AziendaCli, riga.Collezione, riga.Raggruppamento, riga.Id});
}

void SvuotaRigheScarico() {
    // One default row stays at index 0, so the rows added afterwards start at index 1.
    gRigheScarico.assign(1, RigaScarico());
}

void AggiungiRigaScarico(const RigaStaging& riga) {
    RigaScarico r;
    // Val drops the leading zeros put in at staging: "000042" becomes 42.
    r.SerialArticolo = qint32(vb::Val(riga.SerialArticolo));
    r.CodiceCosto = Campo(riga.CodiceCosto, 1);
    r.TipoColore = Campo(riga.TipoColore, 1);
    r.Colore = Campo(riga.Colore, 12);
    r.TipoQta = Campo(riga.TipoQta, 2);
    r.Qta = riga.Qta;
    r.Serie = Campo(riga.Serie, 7);
    gRigheScarico.push_back(std::move(r));
}

}  // namespace scarico
