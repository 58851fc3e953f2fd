#pragma once
// What the consultation reports of the sales analyses share: the run's work database, the
// source database with its fair condition, the current company's switches, the exact unit
// conversion written as SQL and the last run kept for a second look.

#include <QString>
#include <QVariantList>

#include <memory>

namespace ModuloReport {
class DatabaseLavoro;
}
namespace dao {
class Database;
}

namespace Modulo_Cons {

// The current company as the reports read it.
struct AziendaReport {
    int tipologia = 0;
    QString ragioneSociale;
    bool premanta = false;  // rows in "N." keep their quantity
    bool baskilt = false;   // square metres titled "CM"
    // The trimmed description of one of its lines, empty for a line it does not have.
    QString DescrizioneLinea(const QString& linea) const;
    QString codice;
};
AziendaReport AziendaCorrenteReport();

// The same value as ConvertiYardeInMetri, worked in exact integers by the database on the
// column or expression given.
QString YardeInMetriSql(const QString& colonna);
// A sum of quantities in exact millionths, handed back as the nearest double once.
QString SommaEsattaSql(const QString& colonna);

// The work database of the last consultation report run, kept until the next run (empty before).
QString UltimoDatabaseLavoro();
// A fresh work database for a run, replacing the last one.
ModuloReport::DatabaseLavoro& NuovoDatabaseLavoro();

// The source of the current company's reports exists; else a message names the company and
// nothing runs.
bool SorgenteLeggibile();

// The fair text of a title row, followed by " - " and the line's description when the company has
// the line, then " - " and the collection when one is given.
QString TestoManifestazioneReport(const AziendaReport& azienda, const QString& linea, const QString& collezione);

}  // namespace Modulo_Cons
