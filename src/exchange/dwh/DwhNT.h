#pragma once
// The data-warehouse link: one company's warehouse database kept up to date from the host's
// reply lines. The module keeps its state under the names the system gives it; tests put it back
// with ResetGlobals().

#include "platform/dao/Dao.h"

#include <QString>

class QFile;

namespace DwhNT {

// The transfer parameters of the current company (its parameter file). The fixed-width fields
// are held at their widths, blank-padded.
struct ParametriDwhT {
    QString CartellaDwh;
    QString Ditta;  // 3
    QString IndirizzoIP;
    QString Stagione;     // 4
    QString c_clienteda;  // 7
    QString c_clientea;   // 7
    QString C_Da;         // 6
    QString esercizio;    // 3
};

extern bool RicaricaTutto;
extern bool SoloListini;
extern bool ParamAnnullato;
extern bool ErroreDWX010;
extern QString DatabaseDwh;
extern QString TestoLogDwh;
extern QString RigaDaInviare;
extern ParametriDwhT ParametriDwh;
// The last reply line, always 1024 characters, blank-padded.
extern QString RigaDwh;
// The table the dispatch made current for the applier it calls; null between lines.
extern dao::Recordset* TabellaCorrenteDwh;

constexpr int kLunghezzaRigaDwh = 1024;

void ResetGlobals();

// RigaDwh set to the text, cut or blank-padded to 1024 characters.
void ImpostaRigaDwh(const QString& riga);

// Fixed paths of the link, as the host sees them.
QString PercorsoLogDwh();    // c:\kalmir\orvelpro\dwh.log
QString PercorsoCobolLog();  // c:\kalmir\orvelpro\cobol.log

// Appends one line (CR LF) to "dwh.log"; a failure is ignored.
void ScriviLogDwh(const QString& testo);

// "cobol.log" for this run: created empty; lines of unknown types go there until it is closed.
void ApriCobolLog();
void ChiudiCobolLog();

// Empties the tables every full run reloads (not in a lists-only run) and opens one table per
// record type on the warehouse database held in gDbCondiviso.
void PreparaTabelleDwh();
void ChiudiTabelleDwh();

// Applies RigaDwh to its table, or writes it to "cobol.log" when its type is not a known one.
void ElaboraRecordDwh();

// One "C" row of errori: the message of the error being handled and the whole of RigaDwh.
void RegistraErroreRecord(const QString& messaggio);

// The stored update queries of the warehouse database, in their order, each under the
// authorizer; start, error and end lines into "dwh.log".
void EseguiQueryDwh();
// Empty totals of the statistics tables become 0; the first failure ends it.
void AzzeraNulliStatistiche();

}  // namespace DwhNT
