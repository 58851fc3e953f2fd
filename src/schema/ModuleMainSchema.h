#pragma once
// Schema changes at start-up: the field primitives, the upgrades of the shared and company
// databases, and the copy of a table from one database into another.

#include "platform/dao/Dao.h"
#include "schema/Layout.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace ModuleMain {

// A null table definition stands for a table that was not found: the call does nothing.
void ModificaCampo(dao::TableDef* tabella, const QString& azione, const QString& nomeCampo,
                   const QVariant& tipo = QVariant(), const QVariant& dimensione = QVariant());
void ImpostaProprietaCampo(dao::TableDef* tabella, const QString& nomeCampo, const QString& proprieta,
                           const QVariant& valore);
void CreaIndice(dao::TableDef* tabella, const QString& nomeIndice, const QString& campo, bool primario,
                bool univoco, bool ignoraNull);
void RidimensionaCampo(dao::Database& db, dao::TableDef* tabella, const QString& nomeCampo,
                       const QVariant& dimensione);

// Terminal, configuration and report work databases, in this order.
void AggiornaStrutturaDatabase();
void AggiornaDatabaseTerminale(const QString& percorso);
void AggiornaDatabaseConfigurazione(const QString& percorso);
void AggiornaDatabaseLavoro(const QString& percorso);

// Every company database, by company code; and one database of the company layout. Without
// codes, the companies of the application object.
void AggiornaDatabaseAziende(const QStringList& codiciAziende);
void AggiornaDatabaseAziende();
void AggiornaDatabaseAzienda(const QString& percorso);

// The server's record of the uploaded orders it stored, one row per order of an upload (the
// upload's content hash and the order's position in it, the key the order got, the copies of the
// confirmation asks for, 0 for none, whether with prices, and StampaDovuta while it is owed and
// not printed), made in a company database when missing, columns of later added. Throws dao::Error when it
// cannot be made.
bool AssicuraOrdiniCaricati(dao::Database& db);
// The confirmation owed to the uploaded order of that key (column StampaDovuta of OrdiniCaricati)
// is no longer owed: printed, or the order deleted. Runs in the caller's transaction; a database
// without the record is left alone.
void SaldaConfermaDovuta(dao::Database& db, int fiera, const QString& serie, int numero);

// Windows paths of the system's fixed databases.
QString PercorsoDatabaseTerminale();                            // data folder + "\terminal.mdb"
QString PercorsoDatabaseConfigurazione();                       // data folder + "\configurazione.mdb"
QString PercorsoDatabaseLavoro();                               // "c:\kalmir\orvelpro\report\workdb.mdb"
QString PercorsoDatabaseAzienda(const QString& codiceAzienda);  // data folder + "\Azienda01\kalmir.mdb"

// The tables every database of the kind has held since its first layout that the file at the
// host path lacks. A sound database with tables of its own but not these is another program's:
// the start neither upgrades nor uses it. A database with no table at all is a new one (empty).
QStringList TabelleDelTipoMancanti(const QString& host, schema::DbKind tipo);

// The company's database made from the company template and brought to the current layout when
// it is missing; an existing file is left alone. True when it was made; dao::Error when it can't be.
bool CreaDatabaseAziendaSeManca(const QString& codiceAzienda);

// Copies a table with its rows and indexes from the company database at percorsoOrigine into
// destinazione. The strict form shows every failure in a box and answers whether it worked.
// Neither shows a wait cursor: a window that calls them shows its own (frame::CursoreOccupato).
bool ImportaTabella(dao::Database& destinazione, const QString& percorsoOrigine, const QString& nomeTabella);
void ImportaTabellaClienti(dao::Database& destinazione, const QString& percorsoOrigine,
                           const QString& nomeTabella);

}  // namespace ModuleMain

namespace schema {

// Path of the template of a kind in the Windows folder ("c:\windows\kalmir.mdb", ...), and the
// template made there from the base layout when it is missing. Answers the host path.
QString TemplatePath(DbKind kind);
QString EnsureTemplate(DbKind kind);
// The report work database comes with the installation: made from its layout when missing.
QString EnsureWorkDb();

}  // namespace schema
