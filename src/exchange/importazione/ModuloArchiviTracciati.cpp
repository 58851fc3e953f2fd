/*
 * Loads a company's master data or price lists from record files. PrelevaFile brings them into the
 * temporary folder from a folder, a floppy or "trasf.zip"; ImportaArchiviDaTracciati then checks
 * them, loads them in one transaction on the company database and hands what must change together
 * with it to GiornaleImportazione. The checks come before the loaders, and an error during the
 * load drops the transaction, so a refused import leaves the tables as they were. The steps share
 * the temporary folder, the current company, gParametriGenerali and the variables of ModuleZip, so
 * two imports cannot run side by side.
 */
#include "exchange/importazione/ModuloArchiviTracciati.h"

#include "archives/frmArchivi.h"
#include "backup/ArchivioZip.h"
#include "backup/ModuleZip.h"
#include "base/FileINI.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/importazione/GiornaleImportazione.h"
#include "exchange/importazione/Tracciati.h"
#include "exchange/importazione/TracciatiImport.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"
#include "platform/WholeFile.h"
#include "schema/ModuleMainSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <cerrno>

#include <map>
#include <memory>

namespace ModuloArchivi {

namespace {

const QString kModulo = QStringLiteral("ModuloArchivi");

// A folder that bears the name does not count as the file.
bool Esiste(const QString& nome) {
    return QFileInfo(Tracciati::PercorsoFile(nome)).isFile();
}

// The origin as a host folder; a missing separator at the end is supplied. A host folder that an
// earlier version saved with a backslash at its end is read as the folder.
QString CartellaOrigine(const QString& origine) {
    QString o = origine;
    // The leading slash limits this to host paths: "/dati/x\" becomes "/dati/x", while "C:\DATI\"
    // keeps its separator for asFolder.
    if (o.startsWith(QLatin1Char('/')) && o.endsWith(QLatin1Char('\\'))) o.chop(1);
    return platform::Paths::toHost(platform::Paths::asFolder(o));
}

// Why a file could not be written, in the user's words; the system's own text goes to the log.
QString MotivoScrittura(int err) {
    // Works on errno values. A file over the size limit (EFBIG) and an exhausted quota (EDQUOT)
    // are told as a full disk, since the user's remedy is much the same.
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ModuleMain::Traduci(QStringLiteral("disco pieno"));
        case EACCES:
        case EPERM:
        case EROFS:
            return ModuleMain::Traduci(QStringLiteral("cartella non scrivibile"));
        default:
            return ModuleMain::Traduci(QStringLiteral("errore di lettura o scrittura sul disco"));
    }
}

// What a database failure was, in the user's words.
QString MotivoDatabase(const dao::Error& e) {
    // Several numbers share one text, and a number without a case gets the general read or write
    // wording; the exact description is written to the log by the caller.
    switch (e.number()) {
        case 3035:
            return ModuleMain::Traduci(QStringLiteral("disco pieno"));
        case dao::errReadOnlyDatabase:
        case dao::errNotAuthorized:
            return ModuleMain::Traduci(QStringLiteral("archivio dell'azienda non scrivibile"));
        case dao::errCantOpenFile:
        case dao::errCantFindFile:
            return ModuleMain::Traduci(QStringLiteral("archivio dell'azienda non apribile"));
        case dao::errUnrecognizedFormat:
            return ModuleMain::Traduci(QStringLiteral("archivio dell'azienda danneggiato"));
        case dao::errLocked:
        case dao::errLockedByUser:
            return ModuleMain::Traduci(QStringLiteral("archivio dell'azienda in uso da un altro programma"));
        case dao::errFieldTooSmall:
            return ModuleMain::Traduci(QStringLiteral("un valore piu' lungo del suo campo"));
        default:
            return ModuleMain::Traduci(QStringLiteral("errore di lettura o scrittura sul disco"));
    }
}

// Copies the regular files of the origin (not links, not folders) into the temporary folder; the
// name and the reason of the first file that cannot be copied, empty when all were.
QString CopiaFile(const QString& origine) {
    QDir dir(origine);
    const QString dest = Tracciati::CartellaTemporanea();
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        // QDir::Files also lists links that point to files, so they have to be left out by hand.
        if (!fi.isFile() || fi.isSymLink()) continue;
        const QString destinazione = QDir(dest).filePath(fi.fileName());
        // Removed first, so a copy that fails cannot leave an older file under the same name to be
        // loaded in its place.
        QFile::remove(destinazione);
        // Whole or not there: a copy cut by a full disk is never read as the file.
        QString motivo;
        // A 0 after a failed copy is taken as an origin file that cannot be read; other values are
        // put into words by MotivoScrittura.
        int err = 0;
        if (platform::CopyWholeFile(fi.filePath(), destinazione, &motivo, std::nullopt, &err)) continue;
        frame::Log(kModulo, QStringLiteral("PrelevaFile"), QStringLiteral("Copia non riuscita: %1: %2").arg(fi.fileName(), motivo));
        // Nothing read from the origin: the file there is what cannot be read.
        const QString parole = err == 0 ? ModuleMain::Traduci(QStringLiteral("file non leggibile nella cartella di origine"))
                                        : MotivoScrittura(err);
        // The first failure ends the copy and the files already copied stay in the folder;
        // PrelevaFile empties it.
        return ModuleMain::Traduci(QStringLiteral("File %1 non copiato dalla cartella di origine: %2."))
                   .arg(fi.fileName(), parole) +
               QLatin1Char(' ') + ModuleMain::Traduci(QStringLiteral("Importazione annullata: nessuna tabella modificata"));
    }
    return {};
}

// The most bytes an import extracts from "trasf.zip".
qint64 LimiteEstrazione() {
    const QString ini = PercorsoImpostazioni();
    bool ok = false;
    const qint64 v = platform::ProfileIni::read(ini, QStringLiteral("GENERAL"), QStringLiteral("ZipImportazioneMassima"))
                         .trimmed()
                         .toLongLong(&ok);
    // A setting that is missing, not a number, zero or negative gives the default of 2147483648
    // bytes. The LL matters: the product is one more than a 32-bit int can hold.
    return ok && v > 0 ? v : 2048LL * 1024 * 1024;
}

// The refusal of an archive whose entries would not fit, before a byte is written; empty when they
// fit (or the archive cannot be read, which the zip window reports itself).
QString Eccede(const QString& archivio, const QStringList& voci, qint64 limite) {
    const qint64 totale = backup::ArchivioZip::DimensioneVoci(archivio, voci);
    // A negative total means the archive could not be read; the empty answer lets the extraction
    // go on and report it.
    if (totale < 0) return {};
    // Rounds up, so a total one byte over a limit of 2048 MB is shown as 2049 MB and the message
    // does not compare two equal numbers.
    auto mb = [](qint64 b) { return QString::number((b + 1024 * 1024 - 1) / (1024 * 1024)); };
    const QString fine = QLatin1Char(' ') + ModuleMain::Traduci(QStringLiteral("Importazione annullata: nessuna tabella modificata"));
    if (totale > limite)
        return ModuleMain::Traduci(QStringLiteral("L'archivio %1 contiene %2 MB da estrarre, oltre il limite di %3 MB "
                                                  "(impostazione ZipImportazioneMassima)."))
                   .arg(QFileInfo(archivio).fileName(), mb(totale), mb(limite)) +
               fine;
    const QStorageInfo disco(Tracciati::CartellaTemporanea());
    // When the free space is unknown this test is skipped. A total equal to the free space still
    // passes.
    if (disco.isValid() && disco.bytesAvailable() >= 0 && totale > disco.bytesAvailable())
        return ModuleMain::Traduci(QStringLiteral("L'archivio %1 contiene %2 MB da estrarre: nella cartella temporanea "
                                                  "ne restano liberi %3."))
                   .arg(QFileInfo(archivio).fileName(), mb(totale), mb(disco.bytesAvailable())) +
               fine;
    return {};
}

// Translates the text itself, so callers pass the untranslated string.
void BoxStop(const QString& testo) {
    platform::Ui::messageBox(ModuleMain::Traduci(testo), 4112,
                             ModuleMain::Traduci(QStringLiteral("Attenzione")).trimmed() + QStringLiteral(" !!"));
}

}  // namespace

// Gives the first field of the first line of "ditta", or an empty text when the file cannot be
// opened; the caller then skips the comparison with the current company.
QString LeggiDitta() {
    QFile f(Tracciati::PercorsoFile(QStringLiteral("ditta")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString riga = QString::fromLatin1(f.readLine());
    // The line "012",X with its newline is cut at the comma to "012" in quotes, and the quotes are
    // then taken off to leave 012. A line without a comma is cut at its line end.
    const int fine = riga.indexOf(QRegularExpression(QStringLiteral("[,\r\n]")));
    if (fine >= 0) riga.truncate(fine);
    riga = riga.trimmed();
    // Two characters are required because a lone quote is both the first and the last one.
    if (riga.size() >= 2 && riga.startsWith(QLatin1Char('"')) && riga.endsWith(QLatin1Char('"')))
        riga = riga.mid(1, riga.size() - 2);
    return riga;
}

// Used for archives only: these entries are added up by Eccede and extracted, while a plain folder
// is copied whole. A file that a loader or a check below asks for must be listed here, or a zipped
// import will not find it.
const QStringList& VociTracciati() {
    static const QStringList voci{"a017", "a050", "a050L", "a051", "a051L", "a052", "a053", "a058",
                                  "a060", "a061", "a062", "a063", "a064", "a065", "a066", "a101",
                                  "a300", "cinf", "csca", "f304", "f314", "f315", "f316", "ditta"};
    return voci;
}

// On true the temporary folder holds the files of this round. The loop repeats for a floppy
// without usable files and for an extraction the user wants to retry; a plain folder gets a single
// attempt. voci matters only when Zippato is set.
bool PrelevaFile(const QString& Origine, bool Zippato, const QStringList& voci) {
    // Tested on the path as the user gave it, before its conversion to a host folder.
    const bool floppy = Origine.left(3).toUpper() == QLatin1String("A:\\");
    const QString origine = CartellaOrigine(Origine);
    Tracciati::SvuotaCartelleAbbandonate();
    for (;;) {
        // Emptied before each round, so files of an earlier medium are never read.
        Tracciati::SvuotaCartellaTemporanea();
        Tracciati::SegnaCartellaTemporanea();
        if (floppy) {
            if (Msg::Messaggio(QStringLiteral("Inserisci il dischetto con gli archivi !"), 49) == platform::vbCancel)
                return false;
            // An empty or unreadable floppy just brings the request back; Cancel in that request
            // is the way out.
            if (QDir(origine).entryList(QDir::Files | QDir::Hidden).isEmpty()) continue;
        }
        if (!Zippato) {
            // A file left behind would load as missing and empty its table: no run without it.
            const QString errore = CopiaFile(origine);
            if (errore.isEmpty()) return true;
            Tracciati::SvuotaCartellaTemporanea();
            platform::Ui::messageBox(errore, 4096);
            return false;
        }
        QString trovato;
        // The name is compared without regard to case, since the host's file system may tell
        // "TRASF.ZIP" from "trasf.zip". If several match, the last one listed is used.
        for (const QString& n : QDir(origine).entryList(QDir::Files))
            if (n.compare(QLatin1String("trasf.zip"), Qt::CaseInsensitive) == 0) trovato = QDir(origine).filePath(n);
        if (trovato.isEmpty()) {
            if (floppy) {
                Msg::Messaggio(QStringLiteral("Il Dischetto non contiene File da Importare !!"), 0);
                continue;
            }
            Msg::Messaggio(QStringLiteral("File da importare non trovati nel percorso indicato !"), 0);
            return false;
        }
        // One limit serves twice: Eccede applies it before the extraction, and the zip window
        // receives it for the extraction itself.
        const qint64 limite = LimiteEstrazione();
        const QString troppo = Eccede(trovato, voci, limite);
        if (!troppo.isEmpty()) {
            Tracciati::SvuotaCartellaTemporanea();
            platform::Ui::messageBox(troppo, 4096);
            return false;
        }
        // The zip window takes its orders from these module variables, so all of them have to be
        // set before Esegui.
        ModuleZip::ZipFileName = trovato;
        ModuleZip::ZipItemList = Tracciati::CartellaTemporanea();
        ModuleZip::ZipAction = QStringLiteral("EXT");
        ModuleZip::ZipVoci = voci;
        ModuleZip::ZipTotaleMassimo = limite;
        const int risposta = ModuleZip::Esegui(frmArchivi::Aperta());
        // Later users of the zip window (a backup restore) take every entry again.
        ModuleZip::ZipVoci.clear();
        ModuleZip::ZipTotaleMassimo = 0;
        // 0 is success. After any other answer the user may try again, and the next round starts
        // from an emptied folder, without the remains of the failed extraction.
        if (risposta == 0) return true;
        // An import restores nothing: its own words for an archive that could not be extracted.
        if (Msg::Messaggio(QStringLiteral("Estrazione dei file da importare non riuscita. Vuoi riprovare ?"), 52) !=
            platform::vbYes)
            return false;
    }
}

// Runs in three stages: fetch rounds until the files belong to the right company and kind,
// preparation of the company database and its parameters, then checks, load and commit within the
// try block. Returns true only when the data is committed and the temporary folder emptied.
bool ImportaArchiviDaTracciati(const QString& Tipo, const QString& Origine, bool Zippato) {
    const QString proc = QStringLiteral("ImportaArchiviDaTracciati");
    // Held by pointer so that the busy cursor can be dropped before a message or a question and
    // made again for the load.
    std::unique_ptr<frame::CursoreOccupato> occupato;
    occupato = std::make_unique<frame::CursoreOccupato>();
    const bool anagrafici = Tipo == QLatin1String("ANAGRAFICI");
    const bool floppy = Origine.left(3).toUpper() == QLatin1String("A:\\");

    Tracciati::CartellaTemporanea();
    Tracciati::CartellaAzienda();

    // Fetch rounds: the folder is emptied before each, so files of an earlier medium never load.
    for (;;) {
        if (!PrelevaFile(Origine, Zippato, VociTracciati())) return false;
        // Without the file, or with an empty first field, the files are accepted for the current
        // company.
        const QString ditta = Esiste(QStringLiteral("ditta")) ? LeggiDitta() : QString();
        if (!ditta.isEmpty() && ditta != gAziendaCorrente.trimmed()) {
            // Any answer but Cancel fetches again from the same origin, which gives time to change
            // the medium.
            if (Msg::Messaggio(QStringLiteral("Il Dischetto non appartiene all'azienda scelta in precedenza !!"), 49) ==
                platform::vbCancel) {
                Tracciati::SvuotaCartellaTemporanea();
                return false;
            }
            continue;
        }
        // One file stands for the whole kind: without a101 there are no master data, without f315
        // no collections. With a floppy another one is asked for, with a folder the import ends.
        if (!Esiste(anagrafici ? QStringLiteral("a101") : QStringLiteral("f315"))) {
            if (floppy) {
                Msg::Messaggio(anagrafici ? QStringLiteral("Il Dischetto non contiene gli Anagrafici !!")
                                          : QStringLiteral("Il Dischetto non contiene le Collezioni !!"),
                               0);
                continue;
            }
            Msg::Messaggio(anagrafici ? QStringLiteral("Il percorso indicato  non contiene gli Anagrafici !!")
                                      : QStringLiteral("Il percorso indicato  non contiene le Collezioni !!"),
                           0);
            Tracciati::SvuotaCartellaTemporanea();
            return false;
        }
        break;
    }
    // Lets the windows repaint after the messages before the long work starts.
    QCoreApplication::processEvents();

    // A fresh application object: settings, companies and fairs as they are now.
    gApplicazione.Rilascia();
    gApplicazione.get();

    const QString percorsoDb = platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
    // The first import for a company creates its database from the template. This happens outside
    // the import's transaction, so the new database remains even when the import is then refused.
    if (!QFileInfo::exists(percorsoDb)) {
        bool copiato = false;
        try {
            QDir().mkpath(QFileInfo(percorsoDb).absolutePath());
            dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), percorsoDb);
            // The file on disk is what counts as success, not merely the absence of an exception.
            copiato = QFileInfo::exists(percorsoDb);
        } catch (const std::exception&) {
            copiato = false;
        }
        if (!copiato) {
            occupato.reset();
            Msg::Messaggio(QStringLiteral("Errore Copia DataBase !!"), 4096);
            Tracciati::SvuotaCartellaTemporanea();
            return false;
        }
        ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
    }

    auto fiera = gApplicazione->Manifestazione();
    // Without a current fair the parameters are loaded for code 0.
    ModuleMain::CaricaParametriGenerali(fiera ? fiera->codice : 0, gAziendaCorrente.trimmed());
    // Copied after the load and before the import can change them; fine puts this copy back when
    // the import fails.
    const ParametriGenerali parametriPrima = gParametriGenerali;
    auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());

    // The returns from here on pass through this, so the parameters and the temporary folder are
    // looked after on each of them. A new return must do the same.
    auto fine = [&](bool esito) {
        if (!esito) gParametriGenerali = parametriPrima;
        Tracciati::SvuotaCartellaTemporanea();
        return esito;
    };

    // Both lists are static and would otherwise still show the files of the previous import.
    Riepilogo().clear();
    TracciatiImport::Riepilogo().clear();
    // A bad file stops the run here, before any table is touched.
    auto controlla = [&](const std::vector<TracciatiImport::FileDaCaricare>& files) {
        // An empty reason means that all the files passed. Otherwise the user has been told when
        // this returns false, and the caller just has to leave.
        const QString motivo = TracciatiImport::ControllaFile(files);
        if (motivo.isEmpty()) return true;
        occupato.reset();
        frame::Log(kModulo, proc, motivo);
        platform::Ui::messageBox(motivo, 4096);
        return false;
    };

    // Decides the wording after a database error: only while this is false may the message say
    // that no table was modified.
    bool memorizzato = false;  // the import's transaction is committed
    try {
        // The language files give the texts of the rows their base file wrote: present, they must
        // hold records as the others do; absent, the rows have no texts in the other languages.
        if (anagrafici &&
            !controlla({{QStringLiteral("a101"), 454}, {QStringLiteral("a050"), 69}, {QStringLiteral("a050L"), 394},
                        {QStringLiteral("a051"), 34}, {QStringLiteral("a051L"), 184}, {QStringLiteral("a052"), 172},
                        {QStringLiteral("a053"), 34}, {QStringLiteral("csca"), 217}, {QStringLiteral("cinf"), 40},
                        {QStringLiteral("a017"), 205}, {QStringLiteral("a058"), 32}, {QStringLiteral("a064"), 117}}))
            return fine(false);
        // The order of db, giornale and tx matters. They are destroyed in reverse, so on an early
        // return the transaction is gone before the journal's destructor reads the mark.
        dao::Database db = dao::Database::open(percorsoDb);
        // The price lists, their sales areas and the parameters: one state after a kill.
        GiornaleImportazione giornale;
        // For the master data both stay false, and the journal then carries little more than the
        // mark and the path of the company database. impostazioni is not set here, so an import of
        // this kind leaves Orvel.ini alone.
        giornale.aree = giornale.parametri = Tipo == QLatin1String("COLLEZIONI");
        // Attached so that the sales areas are written in the same transaction as the price lists,
        // and because Prepara stamps its mark on this schema as well.
        if (giornale.aree) AllegaTerminale(db);
        {
            dao::Transaction tx(db);
            if (anagrafici) {
                // A false from this loader ends the import: tx goes out of scope without a commit
                // and the rows go with it.
                if (!TracciatiImport::ImportaA101(db)) return fine(false);
                TracciatiImport::ImportaA050(db);
                TracciatiImport::ImportaA051(db);
                TracciatiImport::ImportaA052(db);
                TracciatiImport::ImportaA053(db);
                TracciatiImport::ImportaCSCA(db);
                TracciatiImport::ImportaCINF(db);
                TracciatiImport::ImportaA017(db);
                TracciatiImport::ImportaA058(db);
                TracciatiImport::ImportaA064(db);
            } else if (Tipo == QLatin1String("COLLEZIONI")) {
                // The price lists are replaced in every import; a damaged file is refused before
                // any question about its lists.
                if (!controlla({{QStringLiteral("f314"), 129}, {QStringLiteral("f315"), 49},
                                {QStringLiteral("a060"), 152, false}, {QStringLiteral("a061"), 41, false},
                                {QStringLiteral("a062"), 32, false}, {QStringLiteral("a063"), 21, false},
                                {QStringLiteral("a300"), 325, false}, {QStringLiteral("f304"), 91, false},
                                {QStringLiteral("a065"), 18, false}, {QStringLiteral("f316"), 14, false}}))
                    return fine(false);
                if (!TracciatiImport::ControllaA063()) {
                    occupato.reset();
                    BoxStop(QStringLiteral("Attenzione: importazione annullata!!! Avvertire personale VORANDEL per "
                                           "parametrizzazione Serie Alfanumeriche."));
                    return fine(false);
                }
                // The cursor is released because the check of the lists may put questions to the
                // user.
                occupato.reset();
                // Four outcomes: "_ERRORE_" stops without a further message, "_PROCEDI_" loads
                // everything, an empty text stops with the message below, and any other text
                // becomes the filter of a partial import.
                const QString esito = TracciatiImport::VerificaListiniF314();
                if (esito == QLatin1String("_ERRORE_")) return fine(false);
                TracciatiImport::Filtro filtro;
                if (esito != QLatin1String("_PROCEDI_")) {
                    if (esito.isEmpty()) {
                        Msg::Messaggio(QStringLiteral("Attenzione: importazione annullata!!! Dati elaborazione "
                                                      "praziale dei listini incomgruenti.G"),
                                       4112);
                        return fine(false);
                    }
                    filtro = esito;
                }
                // Sizes are loaded only in a full import for a company of Tipologia 3; azienda may
                // be null when the company is not found.
                const bool taglie = !filtro && azienda && azienda->Tipologia == 3;
                // Decided before any table changes, so a missing size file leaves everything as it was.
                if (taglie && !TracciatiImport::TaglieDisponibili()) {
                    BoxStop(QStringLiteral(
                        "Attenzione: importazione annullata!!! Tracciato Taglie Assente. Avvertire personale VORANDEL."));
                    return fine(false);
                }
                // A partial import merges articles and colours: only the files that replace rows must hold some.
                const bool tutto = !filtro;
                // A second check, now that the filter is known. In a full import a062 and a300
                // must hold records too and six more files join the list; in a partial one those
                // six are not loaded, so they are not asked for.
                std::vector<TracciatiImport::FileDaCaricare> files{
                    {QStringLiteral("f314"), 129}, {QStringLiteral("a062"), 32, tutto}, {QStringLiteral("a300"), 325, tutto},
                    {QStringLiteral("f315"), 49}};
                if (tutto)
                    files.insert(files.end(), {{QStringLiteral("a060"), 152}, {QStringLiteral("a061"), 41},
                                               {QStringLiteral("a063"), 21}, {QStringLiteral("f304"), 91},
                                               {QStringLiteral("a065"), 18}, {QStringLiteral("f316"), 14}});
                if (taglie) files.push_back({QStringLiteral("a066"), 77});
                if (!controlla(files)) return fine(false);
                // There are no more questions from here to the commit, so the busy cursor returns.
                occupato = std::make_unique<frame::CursoreOccupato>();
                // With a filter just f314, a062, a300 and f315 are loaded, each limited by it. The
                // other loaders are left out, so their tables keep the rows they have.
                TracciatiImport::ImportaF314(db, filtro);
                if (!filtro) TracciatiImport::ImportaA060(db);
                if (!filtro) TracciatiImport::ImportaA061(db);
                TracciatiImport::ImportaA062(db, filtro);
                if (!filtro) TracciatiImport::ImportaA063(db);
                TracciatiImport::ImportaA300(db, filtro);
                TracciatiImport::ImportaF315(db, filtro);
                if (!filtro) TracciatiImport::ImportaF304(db);
                if (!filtro) TracciatiImport::ImportaA065(db);
                if (!filtro) TracciatiImport::ImportaF316(db);
                if (taglie) TracciatiImport::ImportaA066(db);
            }
            // The same rule for the rows the tables refused: such a file is no load at all.
            for (const auto& c : TracciatiImport::Riepilogo())
                if (TracciatiImport::TroppiRifiutati(c.letti, c.rifiutati))
                    throw Tracciati::ErroreImport(
                        ModuleMain::Traduci(
                            QStringLiteral("Importazione annullata: il file %1 ha %2 record rifiutati su %3."))
                            .arg(c.file)
                            .arg(c.rifiutati)
                            .arg(c.letti) +
                        QLatin1Char(' ') + ModuleMain::Traduci(QStringLiteral("Nessun dato è stato modificato.")));
            // Comes after the loaders because the areas are built from the price lists just
            // written, and inside the transaction so that both are committed or dropped together.
            if (giornale.aree) CreaAreeDiVendita(db, gAziendaCorrente, PartecipantiFiera());
            // Nothing may be written between this and the commit: the journal is now on disk, and
            // the mark in the database has to stand for the finished data.
            giornale.Prepara(db);
            tx.commit();
            // Set only once the commit has returned; if the commit itself throws, the message
            // still says that nothing was modified.
            memorizzato = true;
        }
        // Runs after the transaction's block has ended. A database error in it is reported there
        // and does not turn the import into a failure, since the data is stored.
        CompletaDopoCommit(giornale, proc);
        for (const auto& c : TracciatiImport::Riepilogo()) {
            const QString riga = ModuleMain::Traduci(QStringLiteral("File %1: %2 record letti, %3 memorizzati, %4 rifiutati"))
                                     .arg(c.file)
                                     .arg(c.letti)
                                     .arg(c.scritti)
                                     .arg(c.rifiutati);
            Riepilogo() << riga;
            frame::Log(kModulo, proc, riga);
            // The rejected records that were named follow the line of their file; those beyond
            // them are given as a number only.
            Riepilogo() << c.nominati;
            if (c.nonNominati > 0)
                Riepilogo() << ModuleMain::Traduci(QStringLiteral("File %1: altri %2 record rifiutati, nel registro della sessione"))
                                   .arg(c.file)
                                   .arg(c.nonNominati);
        }
        db.close();
    } catch (const Tracciati::ErroreImport& e) {
        occupato.reset();
        frame::Log(kModulo, proc, e.testo());
        platform::Ui::messageBox(e.testo(), 4096);
        return fine(false);
    } catch (const dao::Error& e) {
        occupato.reset();
        // The log keeps the database's own description, while the message below gives the general
        // words of MotivoDatabase.
        frame::Log(kModulo, proc,
                   QStringLiteral("%1 (file %2, record %3)")
                       .arg(e.description(), Tracciati::FileCorrente)
                       .arg(Tracciati::RecordCorrente - 1));
        // One is taken off RecordCorrente here as in the log line, so that both name the same
        // record.
        QString testo = QStringLiteral("%1 (file %2, record %3).")
                            .arg(MotivoDatabase(e), Tracciati::FileCorrente)
                            .arg(Tracciati::RecordCorrente - 1);
        // A write that failed (a full disk) took the whole transaction with it.
        if (!memorizzato)
            testo = ModuleMain::Traduci(QStringLiteral("Importazione annullata: nessuna tabella modificata")) +
                    QStringLiteral(": ") + testo;
        testo += QLatin1Char(' ') + ModuleMain::Traduci(QStringLiteral("Il motivo e' nel registro della sessione."));
        platform::Ui::messageBox(testo, 4096);
        return fine(false);
    }
    return fine(true);
}

// Holds finished, translated lines for display, unlike TracciatiImport::Riepilogo, which holds the
// counts they are made from. The content stays until the next import clears it, so a caller can
// read it after the run.
QStringList& Riepilogo() {
    static QStringList righe;
    return righe;
}

}  // namespace ModuloArchivi
