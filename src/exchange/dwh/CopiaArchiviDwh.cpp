/*
 * Refills the master tables of the current company's database from its warehouse database.
 * CopiaArchiviDwhInAzienda checks the files, creates the company database from a template if it is
 * absent, and opens both; Copia then checks, attaches and copies inside one transaction. Only
 * after that are the sales areas rebuilt, as a separate step with its own failure message.
 * Failures reach the user through two exception types, TabellaMancante and dao::Error.
 */
#include "exchange/dwh/CopiaArchiviDwh.h"

#include "archives/ModuloArchivi.h"
#include "base/Globals.h"
#include "base/Motivo.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/dwh/ParametriDwh.h"
#include "exchange/dwh/ProgrammiDwh.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

namespace Funzioni {

namespace {

// The same list drives the check and the copy, and each name must be valid in both databases.
const char* const kTabelle[] = {
    "agenti",          "Note",       "anticipi", "articoli",           "articoli_in_listino",
    "CodiciCosto",     "Collezioni", "Colori",   "ColoriAlfanumerici", "Composizioni",
    "Esposizione",     "Pagamenti",  "Rese",     "Scadenziario",       "Spedizionieri",
    "Testata_Listini", "Zone",       "Giacenze"};

QStringList Colonne(const dao::Database& db, const QString& tabella) {
    QStringList nomi;
    for (const dao::FieldInfo& f : db.tableDef(tabella).fields()) nomi << f.name;
    return nomi;
}

// A table the warehouse lacks: the copy does not start.
struct TabellaMancante {
    // Not a dao::Error, so the caller's first catch can name the missing table in its own message.
    QString tabella;
};

// Needs dwh open for its table definitions, while the rows themselves travel through the
// attachment of percorsoDwh to the company's connection.
void Copia(dao::Database& azienda, const dao::Database& dwh, const QString& percorsoDwh) {
    // Every source table is there before anything is written.
    for (const char* t : kTabelle)
        if (!dwh.hasTable(QString::fromLatin1(t))) {
            frame::Log(QStringLiteral("Funzioni"), QStringLiteral("CopiaArchiviDwhInAzienda"),
                       QStringLiteral("Tabella '%1' non trovata nel DataWareHouse %2").arg(t, percorsoDwh));
            throw TabellaMancante{QString::fromLatin1(t)};
        }
    azienda.attach(QStringLiteral("dwh"), percorsoDwh);
    // The transaction object lives inside this block, so it is already destroyed when either
    // detach below runs, on success as on failure.
    try {
        dao::Transaction tx(azienda);
        for (const char* t : kTabelle) {
            const QString tabella = QString::fromLatin1(t);
            if (!azienda.hasTable(tabella)) {
                // A table the company lacks is created from the company schema; the warehouse
                // schema is tried only when that did not produce it.
                schema::CreateTableIfMissing(azienda, schema::DbKind::Kalmir, tabella);
                if (!azienda.hasTable(tabella))
                    schema::CreateTableIfMissing(azienda, schema::DbKind::Dwh, tabella);
            }
            const QStringList sorgente = Colonne(dwh, tabella);
            QStringList comuni;
            // Only columns present on both sides are copied, matched without regard to case. With
            // Codice and Nota here and codice and Extra in the warehouse, the list is just Codice,
            // and Nota is left out of the insert.
            for (const QString& c : Colonne(azienda, tabella))
                if (sorgente.contains(c, Qt::CaseInsensitive)) comuni << dao::Database::quoteName(c);
            const QString nome = dao::Database::quoteName(tabella);
            azienda.execute(QStringLiteral("DELETE FROM ") + nome);
            // The old rows are already deleted at this point, so a table with no column in common
            // ends up empty.
            if (comuni.isEmpty()) continue;
            const QString elenco = comuni.join(QStringLiteral(", "));
            // One list serves both the insert and the select, which keeps each value under its own
            // column name whatever the column order of the two tables.
            azienda.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM dwh.%1").arg(nome, elenco));
        }
        tx.commit();
    } catch (...) {
        azienda.detach(QStringLiteral("dwh"));
        throw;
    }
    azienda.detach(QStringLiteral("dwh"));
}

}  // namespace

// Stops with a message at the first thing that prevents the copy; the elapsed time is shown only
// when the copy and the rebuilding of the areas both went through.
void CopiaArchiviDwhInAzienda() {
    if (!QFileInfo::exists(DwhNT::PercorsoParametriDwh())) {
        Msg::Messaggio(QStringLiteral("Attenzione File di Parametri per DataWareHouse non Trovato !!"), 4096);
        return;
    }
    DwhNT::LeggiParametriDwh();
    QElapsedTimer cronometro;
    cronometro.start();
    const QString percorsoAzienda =
        platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente));
    QDir().mkpath(QFileInfo(percorsoAzienda).absolutePath());
    // A company without a database starts from a copy of the template, whose folder was made just
    // above.
    if (!QFileInfo::exists(percorsoAzienda)) {
        try {
            dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), percorsoAzienda);
        } catch (const dao::Error& e) {
            frame::Log(QStringLiteral("Funzioni"), QStringLiteral("CopiaArchiviDwhInAzienda"),
                       e.description());
            Msg::Messaggio(QStringLiteral("Errore Copia DataBase !!"), 4096);
            return;
        }
    }
    // Becomes true once Copia has returned, hence after its commit. The dao::Error handler reads
    // it to tell a copy that did not happen from areas that were not rebuilt after a good copy.
    bool copiati = false;
    try {
        const QString percorsoDwh = DwhNT::PercorsoDatabaseDwh();
        if (!QFileInfo::exists(percorsoDwh))
            throw dao::Error(dao::errCantFindFile,
                             QStringLiteral("Impossibile trovare il file '%1'.").arg(percorsoDwh));
        dao::Database dwh = dao::Database::open(percorsoDwh, dao::OpenOptions{.readOnly = true});
        // An update that did not finish changed none of the warehouse's data: they are those of
        // the last one that did, and the user is told so before they are copied.
        if (dwh.hasTable(QStringLiteral("errori")) &&
            dwh.scalar(QStringLiteral("SELECT COUNT(*) FROM errori WHERE tipo = 'L' AND errore = ?"),
                       {QString::fromLatin1(DwhNT::kAggiornamentoNonConcluso)})
                    .toInt() > 0)
            Msg::Messaggio(QStringLiteral("L'ultimo aggiornamento del DataWareHouse non si e' concluso: vengono "
                                          "copiati i dati dell'ultimo aggiornamento completo."),
                           48);
        dao::Database azienda = dao::Database::open(percorsoAzienda);
        Copia(azienda, dwh, percorsoDwh);
        copiati = true;
        // The warehouse is no longer needed: the rebuilding of the areas works on the company
        // database alone.
        dwh.close();
        ModuloArchivi::CreaAreeDiVendita(azienda);
        azienda.close();
    } catch (const TabellaMancante& m) {
        Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Copia dei dati del DataWareHouse non eseguita: la "
                                                               "tabella %1 manca nel DataWareHouse. L'archivio "
                                                               "dell'azienda non e' stato modificato."))
                           .arg(m.tabella),
                       16);
        return;
    } catch (const dao::Error& e) {
        const QString motivo =
            frame::Motivo(QStringLiteral("Funzioni"), QStringLiteral("CopiaArchiviDwhInAzienda"), e);
        const QString testo =
            copiati ? ModuleMain::TraduciTesto(
                          QStringLiteral("Aree di vendita non ricostruite dopo la copia dei dati del DataWareHouse: %1."))
                    : ModuleMain::TraduciTesto(QStringLiteral(
                          "Copia dei dati del DataWareHouse non eseguita: %1. L'archivio dell'azienda non e' stato "
                          "modificato."));
        Msg::Messaggio(testo.arg(motivo), 16);
        return;
    }
    // Milliseconds to seconds with the Italian comma: 2500 ms is shown as 2,5.
    const double secondi = cronometro.elapsed() / 1000.0;
    platform::Ui::messageBox(QLocale(QLocale::Italian).toString(secondi), 4096);
}

}  // namespace Funzioni
