// Carry-over from the previous fair's archive into the current company: the whole database with
// the company's collections, or only the new customers, or only the themes.

#include "base/Traduzione.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "model/CORVEL.h"
#include "model/Manifestazione.h"
#include "platform/Ui.h"
#include "schema/ModuleMainSchema.h"
#include "setup/Modulo_Conf.h"
#include "setup/Modulo_ConfInterno.h"

#include <QFileInfo>

#include <vector>

namespace Modulo_Conf {

using namespace interno;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Database errors are logged with their number and description, other exceptions with what() read
// as UTF-8.
void LogErrore(const QString& procedura, const std::exception& e) {
    if (const auto* d = dynamic_cast<const dao::Error*>(&e))
        frame::Log(kModulo, procedura,
                   QStringLiteral("ERRORE %1 : %2").arg(d->number()).arg(d->description()));
    else
        frame::Log(kModulo, procedura, QStringLiteral("ERRORE : %1").arg(QString::fromUtf8(e.what())));
}

// The global code is read anew at each call and trimmed, so comparisons against it must trim the
// other side too, as DellAzienda does.
QString CodiceAzienda() {
    return gAziendaCorrente.trimmed();
}

// The fair that starts last before the active one; none without an active fair or when the
// active fair is the first.
std::shared_ptr<Manifestazione> Precedente() {
    // The list of fairs counts from 1, and the search starts at 2 because the first has no
    // predecessor. If the active code is found at position 3, item 2 is returned; a code found
    // nowhere gives null, as does a match at position 1. The result is right only while the list
    // is kept in order of start.
    auto attiva = gApplicazione->Manifestazione();
    if (!attiva) return nullptr;
    auto& fiere = gApplicazione->Manifestazioni();
    for (int i = 2; i <= fiere.Count(); ++i)
        if (fiere.Item(i)->codice == attiva->codice) return fiere.Item(i - 1);
    return nullptr;
}

// The company worked on; the application's own company when the code names none.
std::shared_ptr<Azienda> AziendaCorrente() {
    // The fallback can itself be null, so callers must test the result before using it.
    if (auto azienda = gApplicazione->Aziende().Item(CodiceAzienda())) return azienda;
    return gApplicazione->Azienda();
}

bool DellAzienda(const AziendaManifestazione& voce) {
    return voce.codice.trimmed() == CodiceAzienda();
}

// The line's description is added only when the entry names a line, a company is at hand and that
// company knows the line; otherwise the entry shows just collection and description. A null
// azienda is therefore accepted.
QString RigaVoce(const AziendaManifestazione& voce, Azienda* azienda) {
    QString riga = voce.collezione + QLatin1Char(' ') + voce.descrizione;
    if (!voce.linea.trimmed().isEmpty() && azienda)
        if (auto linea = azienda->Linee().Item(voce.linea.trimmed()))
            riga += QStringLiteral(" Linea ") + voce.linea + QLatin1Char(' ') + linea->descrizione;
    return riga + kCrLf;
}

QString ArchivioAzienda(const Manifestazione& fiera) {
    return CartellaArchivio(CodiceAzienda(), fiera.codice) + QStringLiteral("/kalmir.mdb");
}

// Appends the source table's rows to the live table in one statement, matching fields by name;
// a field the target lacks, and the one named escluso, are left out. Rows that break a key or a
// field rule are skipped, as the row-by-row saves that failed were.
void AggiungiRighe(const QString& origine, const QString& tabellaOrigine, const QString& tabellaDestinazione,
                   const QString& filtro, const QString& escluso) {
    // Field names are gathered in a block of their own, so the source is closed again before the
    // same file is attached to the live database. A source without the table ends the work
    // quietly, with nothing added.
    QStringList campi;
    {
        dao::Database sorgente = dao::Database::open(origine, dao::OpenOptions{true, false});
        if (!sorgente.hasTable(tabellaOrigine)) return;
        for (const dao::FieldInfo& f : sorgente.tableDef(tabellaOrigine).fields()) campi << f.name;
        sorgente.close();
    }
    dao::Database db = dao::Database::open(DatabaseAzienda(CodiceAzienda()));
    const dao::TableDef destinazione = db.tableDef(tabellaDestinazione);
    QStringList colonne;
    for (const QString& campo : campi) {
        // The field name is compared without blanks and in lower case, so escluso must be given in
        // that form: "serial" excludes a field called "Serial" or "SERIAL".
        if (QString(campo).remove(QLatin1Char(' ')).toLower() == escluso) continue;
        if (destinazione.hasField(campo)) colonne << dao::Database::quoteName(campo);
    }
    // Without a common field the statement would have empty column lists, which is not valid SQL.
    if (colonne.isEmpty()) return;
    const QString alias = QStringLiteral("precedente");
    // Attaching the archive puts both tables on one connection, which is what lets a single INSERT
    // ... SELECT copy between them; "main" is the live database and the alias is the archive.
    db.attach(alias, origine);
    try {
        const QString elenco = colonne.join(QStringLiteral(", "));
        // The same column list (%2) serves both INSERT and SELECT, so values pair up by name even
        // when the two tables order their fields differently. The filter is glued straight onto
        // the table name, so it must be empty or begin with a blank. All values go through one
        // arg() call, which replaces in a single pass and does not rescan the percent sign inside
        // a filter for placeholders.
        db.execute(QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %2 FROM %3.%4%5")
                       .arg(dao::Database::quoteName(tabellaDestinazione), elenco,
                            dao::Database::quoteName(alias), dao::Database::quoteName(tabellaOrigine),
                            filtro));
    } catch (...) {
        // The archive is released on failure too, before the error goes on to
        // AggiungiDaPrecedente, which logs it.
        db.detach(alias);
        throw;
    }
    db.detach(alias);
    db.close();
}

// Shared path of the two partial imports. It shows no message: a missing previous fair or archive
// file means nothing is done, and an exception ends in the log, so the caller gets no sign of the
// outcome.
void AggiungiDaPrecedente(const QString& procedura, const QString& tabellaOrigine,
                          const QString& tabellaDestinazione, const QString& filtro, const QString& escluso) {
    try {
        auto precedente = Precedente();
        if (!precedente) return;
        const QString origine = ArchivioAzienda(*precedente);
        if (!QFileInfo(origine).isFile()) return;
        AggiungiRighe(origine, tabellaOrigine, tabellaDestinazione, filtro, escluso);
    } catch (const std::exception& e) {
        LogErrore(procedura, e);
    }
}

}  // namespace

// The index only decides whether to go on: below 1 nothing happens. The source fair is worked out
// by Precedente(), not looked up by this index.
void ImportaDaManifestazionePrecedente(int IndiceManifPrecedente) {
    const QString proc = QStringLiteral("ImportaDaManifestazionePrecedente");
    if (IndiceManifPrecedente < 1) return;
    std::shared_ptr<Manifestazione> attiva;
    std::shared_ptr<Manifestazione> precedente;
    std::shared_ptr<Azienda> azienda;
    // An error here is logged, and whatever was not yet assigned stays null. A missing fair stops
    // the import just below; a missing company only leaves its name and the line descriptions out
    // of the question.
    try {
        attiva = gApplicazione->Manifestazione();
        precedente = Precedente();
        azienda = AziendaCorrente();
    } catch (const std::exception& e) {
        LogErrore(proc, e);
    }
    if (!attiva || !precedente) return;

    const QString codice = CodiceAzienda();
    const QString nome = azienda ? azienda->ragioneSociale.trimmed() : QString();
    const QString relativa = QStringLiteral("relative alla azienda ") + codice + QLatin1Char(' ') + nome;
    QString domanda = QStringLiteral("Collezioni configurate per la manifestazione attiva (") +
                      attiva->descrizione.trimmed() + QStringLiteral(") ") + kCrLf + relativa + kCrLf + kCrLf;
    for (const auto& voce : attiva->AziendeManifestazione())
        if (DellAzienda(*voce)) domanda += RigaVoce(*voce, azienda.get());
    domanda += kCrLf + QStringLiteral("Collezioni configurate per la manifestazione precedente (") +
               precedente->descrizione + QStringLiteral(") ") + kCrLf + relativa + kCrLf + kCrLf;
    // Set when the previous fair has at least one entry of this company. Without one, the user is
    // told so and the question just built is never shown.
    bool conDati = false;
    for (const auto& voce : precedente->AziendeManifestazione()) {
        if (!DellAzienda(*voce)) continue;
        domanda += RigaVoce(*voce, azienda.get());
        conDati = true;
    }
    domanda += kCrLf + QStringLiteral(
                           "Si vuol procedere alla sostituzione dei suddetti dati importandoli dalla "
                           "manifestazione precedente?");
    // Ending shared by two refusals, no entries and no archive file. The text is translated with
    // %1 still in it and the fair's name is put in afterwards, so the translation key does not
    // vary with the fair.
    const QString impossibile = ModuleMain::TraduciTesto(QStringLiteral(
                                    "nella manifestazione precedente %1.\r\nImpossibile effettuare l'importazione richiesta."))
                                    .arg(precedente->descrizione);
    if (!conDati) {
        Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Non esistono dati relativi alla azienda corrente")) +
                       u' ' + impossibile);
        return;
    }
    if (Msg::Messaggio(domanda, platform::vbYesNo) != platform::vbYes) return;

    const QString origine = ArchivioAzienda(*precedente);
    if (!QFileInfo(origine).isFile()) {
        Msg::Messaggio(
            ModuleMain::TraduciTesto(QStringLiteral("Impossibile accedere ai dati relativi alla azienda corrente")) +
            u' ' + impossibile);
        return;
    }
    const QString vivo = DatabaseAzienda(codice);
    // Tested before any copy is made, since the live file is about to be replaced.
    if (dao::Database::isInUse(vivo)) {
        Msg::Messaggio(QStringLiteral(
            "Il database della azienda corrente è in uso.\r\nImpossibile effettuare l'importazione richiesta."));
        return;
    }

    // The previous fair's copy is readied beside the live database and put in its place in one
    // step; the live one is kept until the collections are written too, and comes back when they
    // cannot be.
    const QString lavoro = CopiaDiLavoro(vivo);
    // Declared outside the try block so that the catch can still undo the replacement.
    Sostituzioni sostituzione(proc);
    bool sostituito = false;
    try {
        Copia(origine, lavoro);
        {
            dao::Database db = dao::Database::open(lavoro);
            // The previous fair's orders must not reach the current one, so they are removed from
            // the working copy. Rows and headers go in one transaction, rows first, and the
            // database is closed before the file is updated and moved.
            dao::Transaction tx(db);
            db.execute(QStringLiteral("DELETE FROM RigheOrdiniFiera"));
            db.execute(QStringLiteral("DELETE FROM TestateOrdiniFiera"));
            tx.commit();
            db.close();
        }
        // The update runs on the working copy, so an error here is met while the live database is
        // still in its place.
        ModuleMain::AggiornaDatabaseAzienda(lavoro);
        sostituzione.Aggiungi(lavoro, vivo);
        sostituzione.Esegui();
        sostituito = true;

        // The new list holds the active fair's entries of other companies, then the previous
        // fair's entries of this one. With company 02, active entries 01 and 02 and previous
        // entries 02 and 03, the result is the active 01 and the previous 02. Leaving out the
        // first loop would drop the other companies, because the list is replaced as a whole.
        std::vector<AziendaManifestazione> voci;
        for (const auto& voce : attiva->AziendeManifestazione())
            if (!DellAzienda(*voce)) voci.push_back(*voce);
        for (const auto& voce : precedente->AziendeManifestazione())
            if (DellAzienda(*voce)) voci.push_back(*voce);
        attiva->AziendeManifestazione().Sostituisci(voci);
        sostituzione.Conferma();
    } catch (const std::exception& e) {
        LogErrore(proc, e);
        // Undone only if Esegui had returned; an earlier error, such as a failed copy, has no
        // completed replacement to take back.
        if (sostituito) sostituzione.Annulla();
        RiordinaCopie(vivo, proc);
        Msg::Messaggio(
            QStringLiteral("Si sono verifcati errori imprevisti nello svolgimento della importazione richiesta."));
        return;
    }
    Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
                       "Importazione dati dalla manifestazione %1\r\nè terminata correttamente."))
                       .arg(precedente->descrizione.trimmed()),
                   platform::vbSystemModal);
}

// Takes the customers whose sotconto begins with "n"; LIKE in SQLite ignores the case of plain
// letters by default, so "N" matches too. The serial field is not carried over, so the live table
// fills it by its own rule instead of receiving a number that may already be taken there.
void ImportaNuoviClientiManifPrecedente() {
    AggiungiDaPrecedente(QStringLiteral("ImportaNuoviClientiManifPrecedente"), QStringLiteral("Clienti"),
                         QStringLiteral("Clienti"), QStringLiteral(" WHERE sotconto LIKE 'n%'"),
                         QStringLiteral("serial"));
}

// No row filter and no excluded field: every theme is offered to the live table, and those
// clashing with a key already there are skipped.
void ImportaTemiManifPrecedente() {
    AggiungiDaPrecedente(QStringLiteral("ImportaTemiManifPrecedente"), QStringLiteral("temi"),
                         QStringLiteral("Temi"), QString(), QString());
}

}  // namespace Modulo_Conf
