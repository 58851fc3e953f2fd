// Re-activation of an archived fair: each company database and the terminal database are rebuilt
// beside the live ones with the archived fair tables and sales areas, and put in place together.

#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "model/Manifestazione.h"
#include "schema/ModuleMainSchema.h"
#include "setup/Modulo_Conf.h"
#include "setup/Modulo_ConfInterno.h"

#include <QDir>
#include <QFileInfo>

namespace Modulo_Conf {

using namespace interno;

namespace {

const QString kProc = QStringLiteral("AttivaManifestazioneStoricizzata");

struct Importazione {
    const char* tabella;
    const char* testo;
};

// The copies in their order, with the log text written after each.
constexpr Importazione kImportazioni[] = {
    {"Agenti", "Importazione tabella Agenti              <"},
    {"Articoli", "Importazione tabella Articoli            <"},
    {"Articoli_in_listino", "Importazione tabella Articoli_in_listino <"},
    {"Clienti", "Importazione tabella Clienti             <"},
    {"codicicosto", "Importazione tabella codicicosto         <"},
    {"colori", "Importazione tabella colori              <"},
    {"colorialfanumerici", "Importazione tabella colorialfanumerici  <"},
    {"composizioni", "Importazione tabella composizioni        <"},
    {"pagamenti", "Importazione tabella pagamenti           <"},
    {"rese", "Importazione tabella rese                <"},
    {"spedizionieri", "Importazione tabella spedizionieri       <"},
    {"testata_listini", "Importazione tabella testata_listini     <"},
    {"AreeVenditaAgenteZona", "Importazione tabella AreeVenditaAgenteZona <"},
    {"temi", "Importazione tabella temi                <"},
    {"TestateOrdiniFiera", "Importazione tabella TestateOrdiniFiera  <"},
    {"RigheOrdiniFiera", "Importazione tabella RigheOrdiniFiera    <"},
};

const QString kAree = QStringLiteral("AreeDiVendita");

void Log(const QString& testo) {
    frame::Log(kModulo, kProc, testo);
}

void LogErrore(const dao::Error& e) {
    Log(QStringLiteral("ERRORE %1:%2").arg(e.number()).arg(e.description()));
    RegistraErrore(e.description());
}

QStringList DaSostituire(const QStringList& aziende) {
    QStringList percorsi;
    for (const QString& azienda : aziende) percorsi << DatabaseAzienda(azienda);
    percorsi << DatabaseTerminale();
    return percorsi;
}

// The working copy of a company database with the archived fair tables in place of its own.
bool RicostruisciAzienda(const QString& azienda, int fiera, const QString& lavoro) {
    frame::CursoreOccupato cursore;
    const QString archivio = CartellaArchivio(azienda, fiera) + QStringLiteral("/kalmir.mdb");
    // A company without its database yet starts from the empty company template.
    const QString vivo = DatabaseAzienda(azienda);
    Copia(QFileInfo::exists(vivo) ? vivo : schema::EnsureTemplate(schema::DbKind::Kalmir), lavoro);
    // Every table of the current layout is there, so each drop below finds its table.
    ModuleMain::AggiornaDatabaseAzienda(lavoro);
    dao::Database db = dao::Database::open(lavoro);
    Log(QStringLiteral("Drop Table"));
    for (const QString& tabella : TabelleFiera())
        db.execute(QStringLiteral("DROP TABLE ") + dao::Database::quoteName(tabella));
    Log(QStringLiteral("Aggiorno Database Storicizzato"));
    bool riuscito = true;
    for (const Importazione& i : kImportazioni) {
        // Each failed copy shows its own box; the others are still tried.
        riuscito = ModuleMain::ImportaTabella(db, archivio, QString::fromLatin1(i.tabella)) && riuscito;
        Log(QString::fromLatin1(i.testo) + (riuscito ? QStringLiteral("True") : QStringLiteral("False")) +
            QStringLiteral(">"));
    }
    db.close();
    return riuscito;
}

// The working copy of the terminal database with the archived sales areas in place of its own.
// Columns are matched by name; one the live table lacks is a failure.
void RicostruisciTerminale(const QString& archivio, const QString& lavoro) {
    Copia(DatabaseTerminale(), lavoro);
    QStringList campi;
    {
        dao::Database origine = dao::Database::open(archivio, dao::OpenOptions{true, false});
        for (const dao::FieldInfo& f : origine.tableDef(kAree).fields()) campi << f.name;
        origine.close();
    }
    dao::Database db = dao::Database::open(lavoro);
    const dao::TableDef destinazione = db.tableDef(kAree);
    QStringList colonne;
    for (const QString& campo : campi) {
        if (!destinazione.hasField(campo))
            throw dao::Error(
                dao::errItemNotFound,
                QStringLiteral("Campo %1 di %2 assente nel database terminale.").arg(campo, kAree));
        colonne << dao::Database::quoteName(campo);
    }
    Log(QStringLiteral("Delete tabella AreeDiVendita"));
    const QString alias = QStringLiteral("archivio");
    db.attach(alias, archivio);
    try {
        dao::Transaction tx(db);
        db.execute(QStringLiteral("DELETE FROM main.") + dao::Database::quoteName(kAree));
        Log(QStringLiteral("Insert in tabella AreeDiVendita"));
        const QString elenco = colonne.join(QStringLiteral(", "));
        db.execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1")
                       .arg(dao::Database::quoteName(kAree), elenco, dao::Database::quoteName(alias)));
        tx.commit();
    } catch (...) {
        db.detach(alias);
        throw;
    }
    db.detach(alias);
    db.close();
}

// The archived terminal database the sales areas come from: the first company's.
QString TerminaleArchiviato(const QStringList& aziende, int fiera) {
    return CartellaArchivio(aziende.first(), fiera) + QStringLiteral("/terminal.mdb");
}

QStringList Impedimenti(const QStringList& aziende, int fiera) {
    QStringList motivi;
    for (const QString& azienda : aziende) {
        const QString cartella = CartellaArchivio(azienda, fiera);
        if (!QFileInfo(cartella).isDir())
            motivi << QStringLiteral("Archivio mancante: %2 (Azienda %1)")
                          .arg(azienda, QDir::toNativeSeparators(cartella));
    }
    if (motivi.isEmpty() && !aziende.isEmpty() && !QFileInfo(TerminaleArchiviato(aziende, fiera)).isFile())
        motivi << QStringLiteral("Archivio mancante: %2 (Azienda %1)")
                      .arg(aziende.first(), QDir::toNativeSeparators(TerminaleArchiviato(aziende, fiera)));
    return motivi;
}

}  // namespace

QStringList ImpedimentiAttivazione(const QString& CodiceManifestazione) {
    try {
        auto f = Fiera(CodiceManifestazione);
        if (!f) return {QStringLiteral("Manifestazione %1 non trovata.").arg(CodiceManifestazione.trimmed())};
        return Impedimenti(AziendeDellaFiera(*f), f->codice);
    } catch (const std::exception& e) {
        return {QString::fromUtf8(e.what())};
    }
}

QStringList DatabaseInUsoAttivazione(const QString& CodiceManifestazione) {
    try {
        if (auto fiera = Fiera(CodiceManifestazione)) return InUso(DaSostituire(AziendeDellaFiera(*fiera)));
    } catch (const std::exception&) {
        // A fair that cannot be read replaces no database.
    }
    return {};
}

QString AttivaManifestazioneStoricizzata(const QString& CodiceManifestazione) {
    const QString errore = QStringLiteral("ERRORE_ATTIVAZIONE");
    RegistraErrore({});
    int fiera = 0;
    QStringList aziende;
    try {
        auto f = Fiera(CodiceManifestazione);
        if (!f)
            throw dao::Error(
                dao::errItemNotFound,
                QStringLiteral("Manifestazione %1 non trovata.").arg(CodiceManifestazione.trimmed()));
        fiera = f->codice;
        aziende = AziendeDellaFiera(*f);
    } catch (const dao::Error& e) {
        LogErrore(e);
        return errore;
    }
    const QString numero = QString::number(fiera);
    if (aziende.isEmpty()) {
        // No company takes part: there is nothing to bring back.
        Log(QStringLiteral("Manifestazione Attivata"));
        return QStringLiteral("OK");
    }

    // Nothing is touched while a database to be replaced is open elsewhere or an archive is
    // missing: an empty table in place of an archived one would lose the fair's data.
    const QStringList occupati = InUso(DaSostituire(aziende));
    if (!occupati.isEmpty()) {
        LogErrore(
            dao::Error(kErrInUso, QStringLiteral("Database in uso: ") + occupati.join(QStringLiteral(", "))));
        return errore;
    }
    if (const QStringList motivi = Impedimenti(aziende, fiera); !motivi.isEmpty()) {
        LogErrore(dao::Error(kErrFileNonTrovato, motivi.join(QStringLiteral("; "))));
        return errore;
    }
    const QString terminaleArchiviato = TerminaleArchiviato(aziende, fiera);
    // A company that joined the fair after it was archived has a folder without its database:
    // the table copy makes it from the company template and the company starts the fair empty.
    for (const QString& azienda : aziende)
        if (!QFileInfo::exists(CartellaArchivio(azienda, fiera) + QStringLiteral("/kalmir.mdb")))
            Log(QStringLiteral("Azienda") + azienda + QStringLiteral(" senza archivio della Manifestazione") +
                numero + QStringLiteral(": inizia la manifestazione senza dati"));

    const QStringList vivi = DaSostituire(aziende);
    try {
        Sostituzioni sostituzioni(kProc);
        bool riuscito = true;
        QStringList nonRiuscite;
        for (const QString& azienda : aziende) {
            Log(QStringLiteral("Attivo Azienda") + azienda + QStringLiteral(" Manifestazione") + numero +
                QStringLiteral(" Storicizzata (kalmir.mdb)"));
            const QString lavoro = CopiaDiLavoro(DatabaseAzienda(azienda));
            if (!RicostruisciAzienda(azienda, fiera, lavoro)) {
                riuscito = false;
                nonRiuscite << QStringLiteral("Azienda %1: tabelle non importate da '%2'")
                                   .arg(azienda, QDir::toNativeSeparators(CartellaArchivio(azienda, fiera) +
                                                                          QStringLiteral("/kalmir.mdb")));
            }
            sostituzioni.Aggiungi(lavoro, DatabaseAzienda(azienda));
        }
        if (!riuscito) {
            RegistraErrore(nonRiuscite.join(QStringLiteral("; ")));
            for (const QString& vivo : vivi) EliminaQuieta(CopiaDiLavoro(vivo), kProc);
            return errore;
        }
        Log(QStringLiteral("Attivo Azienda") + aziende.first() + QStringLiteral(" Manifestazione") + numero +
            QStringLiteral(" Storicizzata (terminal.mdb)"));
        const QString lavoro = CopiaDiLavoro(DatabaseTerminale());
        RicostruisciTerminale(terminaleArchiviato, lavoro);
        sostituzioni.Aggiungi(lavoro, DatabaseTerminale());
        // Only now does anything live change, all of it or, on a failure, none of it.
        sostituzioni.Esegui();
        sostituzioni.Conferma();
    } catch (const dao::Error& e) {
        LogErrore(e);
        for (const QString& vivo : vivi) RiordinaCopie(vivo, kProc);
        return errore;
    }
    Log(QStringLiteral("Manifestazione Attivata"));
    return QStringLiteral("OK");
}

}  // namespace Modulo_Conf
