/*
 * Stores one order, header first, then its lines and linked records, and reports the outcome.
 * Registra opens the database, runs RegistraIn in a transaction and starts over when a lock error
 * comes back; RegistraIn can also run inside a transaction the caller holds. The header goes first
 * because a duplicate key shows there and may change Numero, which the lines and linked records
 * then use. The header also takes two values from the first line, so an order without lines is
 * refused before anything is written.
 */
#include "orders/Ordine.h"

#include "base/Globals.h"
#include "model/Ditta.h"
#include "orders/Letture.h"
#include "orders/ModuloOrdine.h"
#include "orders/ScrittureCollegate.h"
#include "platform/Paths.h"

#include <QTime>

#include <stdexcept>

namespace {

const QString kModulo = QStringLiteral("Ordine");

// Blank text is stored as a single space, while other text passes unchanged with its own blanks.
QString UnBlancoSeVuoto(const QString& s) {
    return s.trimmed().isEmpty() ? QStringLiteral(" ") : s;
}

}  // namespace

// Decides who gets another try: Registra and ScriviAttendendo repeat a save only for these numbers
// and give up at once on any other engine error.
bool ErroreDiBlocco(int numeroErrore) {
    return numeroErrore == dao::errLockedByUser || numeroErrore == dao::errLocked || numeroErrore == 3045 ||
           numeroErrore == 3008;
}

// Zero is the value of an order that was never numbered, so zero and below are refused; the text
// is empty for a usable key.
QString Ordine::ChiaveNonValida() const {
    if (Numero > 0) return QString();
    return QStringLiteral("numero d'ordine %1 non valido (serie %2): nessun numero assegnato")
        .arg(Numero)
        .arg(Serie.trimmed());
}

Ordine::Ordine() {
    const QDateTime adesso = QDateTime::currentDateTime();
    // Seconds are dropped: 10:42:37 is kept as 10:42:00.
    DataCreazione = QDateTime(adesso.date(), QTime(adesso.time().hour(), adesso.time().minute()));
}

::RigheOrdine& Ordine::RigheOrdine() {
    // The list is made at first use, so the reference is valid even when SetRigheOrdine was never
    // called or was given a null pointer.
    if (!righe_) righe_ = std::make_shared<::RigheOrdine>();
    return *righe_;
}

void Ordine::ScriviTestata(dao::Database& db, int manifestazione, bool nuova) {
    // Item counts from 1. The caller must have made sure that a line exists; its price-list
    // currency and unit become AreaDivisa and AreaUM.
    const auto& prima = *RigheOrdine().Item(1);
    const QString dataConsegna = model::DittaCorrente(QStringLiteral("DRAVIN")) ? DataConsegna : QString();
    QStringList campi{"Manifestazione", "Serie", "Numero", "Data", "CodiceCliente", "CodiceAgente", "CodiceArea",
                      "CodicePagamento", "CodiceSpedizioniere", "Classificazione", "Attenzione1", "Attenzione2",
                      "Note", "DaRettificare", "Gratuito", "Produzione", "Linea", "datacreazione",
                      "CodiceDestinazione", "Filler", "CodiceOperatore", "RiferimentoCliente", "DataConsegna",
                      "AreaDescr", "AreaDivisa", "AreaUM"};
    // Values pair with campi by position, so a column added to one list needs its value at the
    // same place in the other.
    QVariantList valori{manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, codiceArea,
                        CodicePagamento, CodiceSpedizioniere, Classificazione, Attenzione1, Attenzione2,
                        note + QLatin1Char(' '), DaRettificare, Gratuito, Produzione, linea, DataCreazione,
                        CodiceDestinazione, Filler, codiceOperatore, RiferimentoCliente, dataConsegna, AreaDescr,
                        prima.L_Divisa, prima.L_Um};
    // A blank udid or version is left out of the statement, so an UPDATE keeps the stored one.
    if (!udid.trimmed().isEmpty()) {
        campi << "udid";
        valori << udid.trimmed();
    }
    if (!version.trimmed().isEmpty()) {
        campi << "version";
        valori << version.trimmed();
    }
    // Columns the upgrades added without the empty text take an empty value as no value, so a
    // blank area description never stops a save.
    const dao::TableDef def = db.tableDef(QStringLiteral("TestateOrdiniFiera"));
    for (qsizetype i = 0; i < campi.size(); ++i)
        if (valori[i].typeId() == QMetaType::QString && valori[i].toString().isEmpty()) {
            // Only a column that is found and refuses empty text gets null; elsewhere the empty
            // text is stored as it is.
            const auto f = def.field(campi[i]);
            if (f && !f->allowZeroLength) valori[i] = dao::Null();
        }
    if (nuova) {
        db.execute(QStringLiteral("INSERT INTO TestateOrdiniFiera (%1) VALUES (%2)")
                       .arg(campi.join(QLatin1Char(',')), orders::Segnaposti(valori.size())),
                   valori);
    } else {
        QStringList assegna;
        for (const QString& c : campi) assegna << c + QStringLiteral(" = ?");
        // The key is bound a second time, after the column values, because the question marks of
        // the WHERE clause come last.
        valori << manifestazione << Serie << Numero;
        db.execute(QStringLiteral("UPDATE TestateOrdiniFiera SET %1 WHERE Manifestazione = ? AND Serie = ? AND "
                                  "Numero = ?")
                       .arg(assegna.join(QLatin1Char(','))),
                   valori);
    }
}

// Replaces the stored lines as a whole and numbers them from 1 in list order. The delete comes
// before the inserts, so this must run inside a transaction or a failed insert would leave the
// order short of lines.
void Ordine::ScriviRighe(dao::Database& db, int manifestazione) {
    db.execute(
        QStringLiteral("DELETE FROM RigheOrdiniFiera WHERE Manifestazione = ? AND Serie = ? AND Numero = ?"),
        {manifestazione, Serie, Numero});
    const bool tipo2 = ModuloOrdine::TipologiaAziendaCorrente() == 2;
    int n = 0;
    for (const auto& r : RigheOrdine()) {
        ++n;
        QString articolo = r->articolo;
        // For type 2 only the part before the carriage return is stored: "AB12", return, "XY"
        // becomes "AB12".
        if (tipo2 && articolo.contains(QLatin1Char('\r'))) articolo = articolo.section(QLatin1Char('\r'), 0, 0).trimmed();
        db.execute(QStringLiteral("INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, "
                                  "SerieTipo, CodiceCosto, TipoColore, Um, Qta, Prezzo, L_Collezione, L_Raggr, "
                                  "L_Divisa, L_Um, serialColore) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   {manifestazione, Serie, Numero, n, articolo, r->Colore, r->SerieTipo + QLatin1Char(' '),
                    UnBlancoSeVuoto(r->CodiceCosto), UnBlancoSeVuoto(r->TipoColore), r->UM, r->Qta, r->prezzo,
                    r->L_Collezione, r->L_Raggr, r->L_Divisa, r->L_Um, r->serialColore});
    }
}

// May leave a new Numero in the object even when a later step throws, so callers that try again
// put the first number back.
void Ordine::RegistraIn(dao::Database& db) {
    if (RigheOrdine().Count() == 0) throw std::runtime_error("ordine senza righe");
    if (const QString motivo = ChiaveNonValida(); !motivo.isEmpty()) throw std::runtime_error(motivo.toStdString());
    bool ok = false;
    const int manifestazione = CodiceManifestazione.trimmed().toInt(&ok);
    if (!ok) throw std::runtime_error(("codice manifestazione non valido: " + CodiceManifestazione).toStdString());
    const bool aggiunta = FUNZIONE_ODL == QLatin1String("ADD");
    // In "ADD" mode no lookup is made: the insert itself finds out whether the number is free.
    // Other modes count the header first and choose between update and insert.
    for (int tentativo = 0;; ++tentativo) {
        const bool esiste =
            !aggiunta && orders::Intero(db.scalar(QStringLiteral("SELECT count(*) FROM TestateOrdiniFiera WHERE "
                                                                 "Manifestazione = ? AND Serie = ? AND Numero = ?"),
                                                  {manifestazione, Serie, Numero})) > 0;
        try {
            ScriviTestata(db, manifestazione, !esiste);
            break;
        } catch (const dao::Error& e) {
            if (e.number() != dao::errDuplicateKey || !aggiunta) throw;
            // With a maximum of 20, the twentieth clashing insert throws, so the order is
            // renumbered 19 times at most.
            if (tentativo + 1 >= kMaxRinumerazioni)
                throw std::runtime_error(
                    QStringLiteral("la serie %1 continua a dare numeri gia' registrati").arg(Serie).toStdString());
            QString motivo;
            const QString nuovo = ModuloOrdine::NuovoNumeroOrdine(&motivo);
            if (nuovo.isEmpty()) throw std::runtime_error(("numero ordine gia' usato; " + motivo).toStdString());
            Numero = nuovo.toInt();
        }
    }
    ScriviRighe(db, manifestazione);
    orders::ScriviCollegate(db, *this);
}

EsitoOrdine Ordine::Registra() {
    const QString proc = QStringLiteral("Registra");
    EsitoOrdine esito;
    const int numeroIniziale = Numero;
    for (int tentativo = 1; tentativo <= kMaxTentativiBlocco; ++tentativo) {
        // A try that was rolled back may have moved the number on, so each one starts from the
        // number the caller gave.
        Numero = numeroIniziale;
        dao::Database db;
        if (!orders::ApriDatabase(DbName, false, kModulo, proc, db, &esito.motivo)) return esito;
        try {
            dao::Transaction t(db);
            RegistraIn(db);
            t.commit();
            db.close();
            esito.riuscito = true;
            // Clears the text an earlier locked try may have left.
            esito.motivo.clear();
            esito.serie = Serie;
            esito.numero = Numero;
            return esito;
        } catch (const dao::Error& e) {
            esito.motivo = QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description());
            // Only a lock error before the last try goes round again, with a newly opened
            // database.
            if (!ErroreDiBlocco(e.number()) || tentativo == kMaxTentativiBlocco) break;
        } catch (const std::exception& e) {
            esito.motivo = QString::fromStdString(e.what());
            break;
        }
    }
    Numero = numeroIniziale;
    frame::Log(kModulo, proc, esito.motivo);
    return esito;
}
