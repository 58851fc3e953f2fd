/*
 * Saves, replaces and deletes orders, changing the customer's order counter in the same
 * transaction for the firms that keep one. SalvaOrdine and SostituisciOrdine both go through
 * Salva, which hands Scrivi to ScriviAttendendo; that opens the database anew for each try and
 * pauses longer and longer while another user holds it. CancellaOrdine works on the order named by
 * the global series and number and has no such retry loop. The waiting times come from the caller
 * or from one shared default.
 */
#include "orders/RegistroOrdini.h"

#include "base/Globals.h"
#include "base/Msg.h"
#include "model/CORVEL.h"
#include "model/Ditta.h"
#include "orders/Globals.h"
#include "orders/Letture.h"
#include "orders/ModuloOrdine.h"
#include "platform/Arresto.h"
#include "platform/Paths.h"
#include "schema/ModuleMainSchema.h"

#include <QElapsedTimer>

#include <algorithm>
#include <stdexcept>

namespace RegistroOrdini {

namespace {

const QString kModulo = QStringLiteral("frmOrdine");
constexpr int kCritico = 16;

// The counter change on a database the caller holds.
void AggiornaContatoreIn(dao::Database& db, const QString& manifestazione, const QString& azienda,
                         const QString& linea, const QString& cliente, bool aggiungi) {
    // Adding treats a null counter as 0 and gives 1. Subtracting turns 3 into 2, while 0 or null
    // gives 0, so the counter never goes negative here. A customer without a row is not added.
    db.execute(QStringLiteral("UPDATE clientiSchedati SET cntOrdini = CASE WHEN ? THEN coalesce(cntOrdini, 0) + 1 "
                              "WHEN cntOrdini > 0 THEN cntOrdini - 1 ELSE 0 END WHERE Manifestazione = ? AND "
                              "Azienda = ? AND Linea = ? AND Cliente = ?"),
               {aggiungi, manifestazione, azienda, linea, cliente});
}

// Gives 0 when no fair is active.
int FieraAttiva() {
    const auto m = gApplicazione->Manifestazione();
    return m ? m->codice : 0;
}

// What must outlive the deleted header: fair and customer to lower the right counter, udid and
// version to hand on to the replacing order.
struct Vecchio {
    QString fiera;
    QString cliente;
    QString udid, version;
};

// Deletes header and lines of one key; answers the old header's fair and customer, nothing when
// there is no header.
std::optional<Vecchio> CancellaIn(dao::Database& db, int fiera, const QString& serie, int numero) {
    auto rs = db.openRecordset(
        QStringLiteral("SELECT Manifestazione, CodiceCliente, udid, version FROM "
                       "TestateOrdiniFiera WHERE Manifestazione = ? AND Serie = ? AND Numero = ?"),
        {fiera, serie, numero}, dao::RecordsetType::Snapshot);
    // Without a header the function leaves here, so lines stored under that key are not deleted
    // either.
    if (rs.eof()) return std::nullopt;
    Vecchio v{orders::Testo(rs.value(0)), orders::Testo(rs.value(1)), orders::Testo(rs.value(2)),
              orders::Testo(rs.value(3))};
    // The values are copied out and the recordset is closed before the deletes remove the row it
    // was read from.
    rs.close();
    db.execute(QStringLiteral("DELETE FROM TestateOrdiniFiera WHERE Manifestazione = ? AND Serie = ? AND Numero = ?"),
               {fiera, serie, numero});
    db.execute(QStringLiteral("DELETE FROM RigheOrdiniFiera WHERE Manifestazione = ? AND Serie = ? AND Numero = ?"),
               {fiera, serie, numero});
    return v;
}

EsitoOrdine Fallito(const QString& proc, const QString& motivo) {
    frame::Log(kModulo, proc, motivo);
    return EsitoOrdine{false, motivo};
}

}  // namespace

bool ContaOrdiniCliente() {
    return model::DittaCorrente(QStringLiteral("GRELDANO")) || model::DittaCorrente(QStringLiteral("DUVE"));
}

// Counters are kept per line only when the fair has separate customers for each line; otherwise,
// or with no active fair, they share the key "NOLINE".
QString LineaContatore() {
    const auto m = gApplicazione->Manifestazione();
    return (m && m->ClientiDiversiPerLinea) ? gClienteLineaOrdine : QStringLiteral("NOLINE");
}

EsitoOrdine CancellaOrdine() {
    const QString proc = QStringLiteral("CancellaOrdine");
    const QString testoMancante = QStringLiteral("ERRORE SU ODL (TESTATA). AVVERTIRE VORANDEL !!!");
    dao::Database db;
    QString errore;
    if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), false, kModulo, proc, db,
                              &errore)) {
        Msg::Messaggio(testoMancante, kCritico);
        return EsitoOrdine{false, errore};
    }
    try {
        dao::Transaction t(db);
        const auto vecchio = CancellaIn(db, FieraAttiva(), gSerieOrdine, gNumeroOrdine);
        // Returning here skips the commit, and the counter has not been touched yet.
        if (!vecchio) {
            Msg::Messaggio(testoMancante, kCritico);
            return Fallito(proc, QStringLiteral("nessuna testata %1/%2").arg(gSerieOrdine).arg(gNumeroOrdine));
        }
        // Uses the customer of the stored header, which is the one that was counted when the order
        // was saved.
        if (ContaOrdiniCliente())
            AggiornaContatoreIn(db, vecchio->fiera, gAziendaCorrente, LineaContatore(), vecchio->cliente, false);
        // A deleted order is owed no confirmation, and an order that takes its number later
        // inherits none.
        ModuleMain::SaldaConfermaDovuta(db, FieraAttiva(), gSerieOrdine, gNumeroOrdine);
        t.commit();
    } catch (const dao::Error& e) {
        return Fallito(proc, QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
    }
    return EsitoOrdine{true, QString()};
}

// Changes the counter alone, on its own connection, and does not ask ContaOrdiniCliente: that
// choice is the caller's. Nothing is returned, so the caller does not learn of a failure.
void AggiornaCntOrdiniCliente(const QString& manifestazione, const QString& azienda, const QString& linea,
                              const QString& cliente, bool aggiungi) {
    const QString proc = QStringLiteral("AggiornaCntOrdiniCliente");
    dao::Database db;
    if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(azienda), false, kModulo, proc, db)) return;
    frame::Prova(kModulo, proc, [&] { AggiornaContatoreIn(db, manifestazione, azienda, linea, cliente, aggiungi); });
}

namespace {

// One object, built at first use and handed out by reference, so ImpostaAttesaPredefinita replaces
// the values that later saves read.
AttesaBlocco& Predefinita() {
    static AttesaBlocco attesa;
    return attesa;
}

// A pause that lets the caller's window live meanwhile; a stop asked ends it.
void Pausa(int ms, const AttesaBlocco& attesa) {
    QElapsedTimer orologio;
    orologio.start();
    // Waits in slices of at most 25 ms and calls inAttesa before each. What remains is measured on
    // the clock, so time spent in the callback counts too: with an instant callback, 60 ms go as
    // about 25, 25 and 10.
    for (qint64 resta = ms; resta > 0 && !platform::Arresto::Richiesto(); resta = ms - orologio.elapsed()) {
        if (attesa.inAttesa) attesa.inAttesa();
        platform::Arresto::Attendi(int(std::min<qint64>(resta, 25)));
    }
}

// One try: the whole save in one transaction, or nothing. Throws what the engine reports.
void Scrivi(Ordine& ordine, bool sostituisci, dao::Database& db) {
    dao::Transaction t(db);
    const bool conta = ContaOrdiniCliente();
    // The old order goes first, which frees its key: even in "ADD" mode the insert then finds no
    // clash with it and the order keeps its number. When there is no old header, the order is
    // simply inserted.
    if (sostituisci) {
        const auto vecchio = CancellaIn(db, ordine.CodiceManifestazione.trimmed().toInt(), ordine.Serie, ordine.Numero);
        if (vecchio && conta)
            AggiornaContatoreIn(db, vecchio->fiera, gAziendaCorrente, LineaContatore(), vecchio->cliente, false);
        // The order changed is still the one the device sent: it keeps the device's id.
        if (vecchio && ordine.udid.trimmed().isEmpty()) ordine.udid = vecchio->udid;
        // RegistraIn writes a new row here, so a blank version would be lost with the old one
        // unless it is carried over first.
        if (vecchio && ordine.version.trimmed().isEmpty()) ordine.version = vecchio->version;
    }
    ordine.RegistraIn(db);
    // Counts the new customer after the old one was lowered: for the same customer the two cancel
    // out, for a changed one the order moves from one counter to the other.
    if (conta)
        AggiornaContatoreIn(db, ordine.CodiceManifestazione.trimmed(), gAziendaCorrente, LineaContatore(),
                            ordine.CodiceCliente, true);
    t.commit();
}

EsitoOrdine Salva(Ordine& ordine, bool sostituisci, const QString& proc, const AttesaBlocco& attesa) {
    // An order that never got its number is not stored as number 0.
    if (const QString motivo = ordine.ChiaveNonValida(); !motivo.isEmpty()) return Fallito(proc, motivo);
    const int numeroIniziale = ordine.Numero;
    EsitoOrdine esito = ScriviAttendendo(
        platform::Paths::toHost(ordine.DbName),
        [&](dao::Database& db) {
            // The write can run several times, and a failed run may have renumbered the order, so
            // each starts from the original number.
            ordine.Numero = numeroIniziale;
            Scrivi(ordine, sostituisci, db);
        },
        proc, attesa);
    if (!esito) {
        ordine.Numero = numeroIniziale;
        return esito;
    }
    // ScriviAttendendo knows nothing of the order, so the key it was finally stored under is
    // filled in here.
    esito.serie = ordine.Serie;
    esito.numero = ordine.Numero;
    return esito;
}

}  // namespace

// Runs scrittura until it succeeds, fails for a reason other than a lock, or the time is used up.
// The callback may be called more than once, so it must hold its own transaction and be fit to
// start again from the beginning.
EsitoOrdine ScriviAttendendo(const QString& percorso, const std::function<void(dao::Database&)>& scrittura,
                             const QString& proc, const AttesaBlocco& attesa) {
    QElapsedTimer orologio;
    orologio.start();
    // At least 1 ms, because a pause of 0 would stay 0 when doubled.
    int pausa = std::max(attesa.pausaMinimaMs, 1);
    for (int tentativo = 1;; ++tentativo) {
        try {
            dao::OpenOptions opzioni;
            opzioni.busyTimeoutMs = attesa.attesaTentativoMs;
            // Local to the try block, so the database object is gone before the pause begins and
            // this program does not hold it while waiting.
            dao::Database db = dao::Database::open(percorso, opzioni);
            scrittura(db);
            return EsitoOrdine{true, QString()};
        } catch (const dao::Error& e) {
            const QString motivo = QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description());
            if (!ErroreDiBlocco(e.number())) return Fallito(proc, motivo);
            // A program that stops does not wait for the lock: nothing is stored, as at a kill.
            if (orologio.elapsed() + pausa > attesa.durataMs || platform::Arresto::Richiesto()) {
                frame::Log(kModulo, proc,
                           QStringLiteral("%1 (archivio occupato, %2 tentativi in %3 ms)")
                               .arg(motivo)
                               .arg(tentativo)
                               .arg(orologio.elapsed()));
                EsitoOrdine esito{false, motivo};
                // Tells the caller that the archive was busy and the same save can be tried again,
                // unlike the other failures.
                esito.bloccato = true;
                return esito;
            }
            Pausa(pausa, attesa);
            // Doubles up to the maximum: from 50 with a maximum of 300 the pauses are 50, 100,
            // 200, 300, 300. The inner max keeps the pause from shrinking when the maximum is set
            // below the minimum.
            pausa = std::min(pausa * 2, std::max(attesa.pausaMassimaMs, pausa));
        } catch (const std::exception& e) {
            return Fallito(proc, QString::fromStdString(e.what()));
        }
    }
}

const AttesaBlocco& AttesaPredefinita() {
    return Predefinita();
}

void ImpostaAttesaPredefinita(const AttesaBlocco& attesa) {
    Predefinita() = attesa;
}

EsitoOrdine SostituisciOrdine(Ordine& ordine) {
    return SostituisciOrdine(ordine, AttesaPredefinita());
}

EsitoOrdine SostituisciOrdine(Ordine& ordine, const AttesaBlocco& attesa) {
    return Salva(ordine, true, QStringLiteral("SostituisciOrdine"), attesa);
}

EsitoOrdine SalvaOrdine(Ordine& ordine) {
    return SalvaOrdine(ordine, AttesaPredefinita());
}

// Deletes nothing first, so in "ADD" mode a number already taken moves the order to the next one,
// while in other modes a header with the same key is updated.
EsitoOrdine SalvaOrdine(Ordine& ordine, const AttesaBlocco& attesa) {
    return Salva(ordine, false, QStringLiteral("SalvaOrdine"), attesa);
}

}  // namespace RegistroOrdini
