#pragma once
// A fair order for one save: the header, its lines, and the writing of both into the company
// database (TestateOrdiniFiera, RigheOrdiniFiera).

#include "orders/RigheOrdine.h"
#include "platform/dao/Dao.h"

#include <QDateTime>
#include <QString>

#include <memory>

// What a save or a deletion did: stored (or deleted) or not, and why not.
struct EsitoOrdine {
    bool riuscito = false;
    QString motivo;
    bool bloccato = false;  // another user held the database: nothing changed, worth trying again
    QString serie{};        // a stored order: the key it was stored under
    int numero = 0;
    explicit operator bool() const { return riuscito; }
};

// The engine's errors that mean another user holds the database (locked row or file, file in use).
bool ErroreDiBlocco(int numeroErrore);

class Ordine {
public:
    Ordine();

    QString FUNZIONE_ODL;  // "ADD" inserts; any other mode updates the stored order or inserts it
    QString DbName;        // Windows path of the company database
    QString Serie;
    int Numero = 0;  // updated when a clash makes the save take the next number
    QString Data;    // "yyyymmdd"
    QString CodiceCliente;
    QString CodiceAgente;
    QString CodicePagamento;
    QString CodiceSpedizioniere;
    QString codiceArea;
    QString Classificazione;
    QString Attenzione1;
    QString Attenzione2;
    QString note;
    bool DaRettificare = false;
    bool Gratuito = false;
    bool Produzione = false;
    QString linea;
    QDateTime DataCreazione;
    QString CodiceDestinazione;
    QString Filler;
    QString AreaDescr;
    QString CodiceManifestazione;  // the fair code as digits
    QString DataConsegna;          // "yyyymmdd"; stored for one firm only
    QString codiceOperatore;
    QString RiferimentoCliente;
    QString udid;     // kept as stored when blank
    QString version;  // kept as stored when blank

    ::RigheOrdine& RigheOrdine();
    void SetRigheOrdine(std::shared_ptr<::RigheOrdine> righe) { righe_ = std::move(righe); }

    // Writes the header and replaces the lines in one transaction. A duplicate key in mode "ADD"
    // takes the next number of the series, a few times at most; a database held by another user
    // is waited for a bounded number of times. On failure nothing is changed and the reason is in
    // the answer (and the session log); no box is shown.
    EsitoOrdine Registra();

    // The same writes on a database the caller holds inside its own transaction; throws dao::Error
    // or std::runtime_error on failure, leaving the rollback to the caller.
    void RegistraIn(dao::Database& db);

    // Why the order's key cannot be stored (a number that was never assigned), empty when it can.
    QString ChiaveNonValida() const;

    static constexpr int kMaxRinumerazioni = 20;
    static constexpr int kMaxTentativiBlocco = 3;

private:
    void ScriviTestata(dao::Database& db, int manifestazione, bool nuova);
    void ScriviRighe(dao::Database& db, int manifestazione);
    std::shared_ptr<::RigheOrdine> righe_;
};
