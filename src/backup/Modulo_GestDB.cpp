/*
 * Backs up the configuration, terminal and company databases into one zip named by date and time,
 * and puts such a zip back over the live files. Backup and restore both work in one work folder
 * under a lock, and hand the zip work to ModuleZip by filling its shared fields before calling it.
 * A backup copies the databases, marks each company copy with its code and then packs the folder.
 * A restore makes safety copies, unpacks, checks all that came out, and replaces the live
 * databases only after every check has passed and the program has let go of its own connections.
 */
#include "backup/Modulo_GestDB.h"

#include "base/Traduzione.h"
#include "backup/ArchivioZip.h"
#include "backup/AvanziSalvataggio.h"
#include "backup/GiornaleRipristino.h"
#include "backup/ModuleZip.h"
#include "backup/frmRipristino.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/Manifestazione.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/WholeFile.h"
#include "schema/ModuleMainSchema.h"
#include "setup/Modulo_ConfInterno.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <QStorageInfo>

#include <unistd.h>

namespace Modulo_GestDB {

namespace {

using namespace Modulo_Conf::interno;
const QString kModulo = QStringLiteral("Modulo_GestDB");
// Kept untranslated: CartellaLavoroPresa translates it, and shows it only when another program
// holds the lock.
const QString kAltroSalvataggio =
    QStringLiteral("Un salvataggio o un ripristino e' in corso su un'altra postazione.");

// The box the system shows directly when a database cannot be saved: which one and why, in words.
void ErroreCopia(const QString& database, const QString& motivo) {
    // The reason is translated here, so callers pass it untranslated, while the database name
    // arrives already in words. Both values go through one two-argument arg() call, so a percent
    // sign in the first is not taken as a marker for the second.
    platform::Ui::messageBox(ModuleMain::TraduciTesto(
                                 QStringLiteral("Errore durante la copia del file %1\rIl Database non e' stato salvato: %2"))
                                 .arg(database, ModuleMain::TraduciTesto(motivo)),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Attenzione"));
}

// Only logs the error; the caller still has to tell the user and decide whether the run goes on.
void AnnotaErrore(const QString& proc, const dao::Error& e) {
    frame::Log(kModulo, proc, QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
}

QStringList NomiDatabase(const QStringList& basi) {
    QStringList out;
    for (const QString& b : basi) out << NomeDatabase(b);
    return out;
}

// The base of an archive's database name: "conf", "term" or the company code.
QString Base(const QString& nome) { return nome.left(nome.size() - 4).toLower(); }

// Whatever is not "conf" or "term" counts as a company database, so "05" gives Kalmir. The
// comparison is case-sensitive and relies on Base having lowered the name.
schema::DbKind Tipo(const QString& base) {
    if (base == QLatin1String("conf")) return schema::DbKind::Configurazione;
    if (base == QLatin1String("term")) return schema::DbKind::Terminal;
    return schema::DbKind::Kalmir;
}

// The mark's high half: "OV", a number no other program writes there by chance with a company
// code below it.
constexpr qint64 kMarcaAzienda = 0x4F560000;

// Asks for the disk until drive A answers; false when the user cancels.
bool Dischetto(const QString& domanda, int stile) {
    for (;;) {
        if (Msg::Messaggio(domanda, stile) == platform::vbCancel) return false;
        if (QFileInfo(platform::Paths::driveDir(QLatin1Char('a'))).isDir()) return true;
    }
}

// Pairs one extracted file with the live file it is to replace. An empty codice marks a shared
// database, whose safety copy is taken just before the replacement.
struct Destinazione {
    QString estratto;  // host path in the work folder
    QString vivo;      // host path of the live database
    QString codice;    // company code, empty for the shared databases
};

}  // namespace

// A Windows-style path: file operations here pass it through Paths::toHost first, while ModuleZip
// is given it as it stands.
QString CartellaLavoro() { return QStringLiteral("c:\\salva"); }

// 5 March at 14:07 gives "05031407.zip". ArchiviSalvataggio accepts only this shape of eight
// digits, and DescrizioneArchivio cuts it by position, so the format cannot change on its own. The
// name holds neither year nor seconds.
QString NomeArchivio(const QDateTime& momento) {
    return momento.toString(QStringLiteral("ddMMHHmm")) + QStringLiteral(".zip");
}

// Creates the folder when it is not there and removes the files directly in it; subfolders stay. A
// file that cannot be removed does not stop the loop, so as much as possible goes, and the answer
// is then false.
bool SvuotaCartella(const QString& cartella) {
    if (!QDir().mkpath(cartella)) return false;
    bool tutti = true;
    for (const QFileInfo& fi : QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // The System filter also lists broken links and special files such as sockets. A link is
        // removed itself, not its target; a special file is passed over and does not count as a
        // failure.
        if (!fi.isFile() && !fi.isSymLink()) continue;
        // The folder's lock file stays: taking it away would let a second program in.
        if (fi.fileName() == platform::FolderLock::fileName()) continue;
        if (!QFile::remove(fi.absoluteFilePath())) tutti = false;
    }
    return tutti;
}

// Called right after the lock is tried; on false the caller must leave without touching the
// folder. The user has already been told why, so the caller shows no box of its own. The altrove
// text is used only when another program is the holder.
bool CartellaLavoroPresa(const platform::FolderLock& presa, const QString& altrove) {
    if (presa.held()) return true;
    frame::Log(kModulo, QStringLiteral("CartellaLavoroPresa"),
               presa.heldByOther() ? QStringLiteral("cartella di lavoro tenuta da un altro programma")
                                   : QStringLiteral("cartella di lavoro non riservabile: ") + presa.errorString());
    // Held by another: wait for it; no lock here at all: the run does not go on unguarded.
    const QString perche =
        presa.heldByOther()
            ? ModuleMain::TraduciTesto(altrove) + QLatin1Char('\r') +
                  ModuleMain::TraduciTesto(QStringLiteral("Nulla e' stato modificato: riprova quando avra' finito."))
            : ModuleMain::TraduciTesto(QStringLiteral("La cartella di lavoro non si puo' riservare a questa postazione.")) +
                  QLatin1Char('\r') +
                  ModuleMain::TraduciTesto(
                      QStringLiteral("La sua cartella non permette di bloccare i file: nulla e' stato modificato."));
    Msg::Messaggio(perche, platform::vbOKOnly | platform::vbExclamation);
    return false;
}

// Without an active fair the list is empty: a backup then holds just the two shared databases, and
// a restore takes no company safety copies.
QStringList AziendeFieraAttiva() {
    auto fiera = gApplicazione->Manifestazione();
    return fiera ? AziendeDellaFiera(*fiera) : QStringList();
}

// Answers the chosen folder in Windows form, or an empty text when the dialog returns no choice.
QString BrowseForFolder(const QString& prompt) {
    const auto scelta = platform::Ui::browseFolder(prompt);
    return scelta ? platform::Paths::toWindows(*scelta) : QString();
}

// A dialog closed without a choice, or a blank answer, gives back the current label unchanged.
QString ScegliCartella(const QString& attuale) {
    QString percorso = BrowseForFolder(QStringLiteral("Destinazione File di Esportazione ")).trimmed();
    if (percorso.isEmpty()) return attuale;
    // A host path gets a slash: a backslash there would be part of the archive's name.
    return platform::Paths::asFolder(percorso);
}

// Returns normally only for a whole database; otherwise it throws a dao::Error whose text starts
// with the file name, which callers log or show.
void VerificaIntegrita(const QString& percorso) {
    if (!EDatabase(percorso))
        throw dao::Error(kErrAccessoFile, QFileInfo(percorso).fileName() + QStringLiteral(" non e' un database"));
    dao::Database db = dao::Database::open(percorso, dao::OpenOptions{true, false});
    const QString esito = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    db.close();
    // SQLite answers the single row "ok" for a whole file, and otherwise rows that each describe a
    // problem. Only the first row is read, and it becomes the error text.
    if (esito != QLatin1String("ok"))
        throw dao::Error(kErrAccessoFile, QFileInfo(percorso).fileName() + QStringLiteral(": ") + esito);
}

// Tells two failures apart: a damaged file throws, while a whole file that lacks tables gives
// their names. Ripristino depends on this to report damaged files separately from databases of
// another kind. An empty list means every expected table is there.
QStringList TabelleMancanti(const QString& percorso, schema::DbKind tipo) {
    VerificaIntegrita(percorso);
    dao::Database db = dao::Database::open(percorso, dao::OpenOptions{true, false});
    QStringList attese;
    // A company database is held to the fixed list of TabelleAzienda rather than to the schema's
    // layout. One that lacks other layout tables is therefore still accepted, and gets them later
    // from AggiungiTabelleMancanti.
    if (tipo == schema::DbKind::Kalmir)
        attese = TabelleAzienda();
    else
        for (const schema::TableLayout& t : schema::Layout(tipo)) attese << t.name;
    QStringList mancanti;
    for (const QString& t : attese)
        if (!db.hasTable(t)) mancanti << t;
    db.close();
    return mancanti;
}

// The least a company database must contain to be restored. Adding a name here makes a restore
// refuse every archive whose company database lacks that table. The list is built once, and the
// reference stays valid for the life of the program.
const QStringList& TabelleAzienda() {
    static const QStringList tabelle = {
        QStringLiteral("Agenti"),        QStringLiteral("Articoli"),           QStringLiteral("Articoli_in_listino"),
        QStringLiteral("Clienti"),       QStringLiteral("Destinazioni"),       QStringLiteral("codicicosto"),
        QStringLiteral("colori"),        QStringLiteral("colorialfanumerici"), QStringLiteral("composizioni"),
        QStringLiteral("pagamenti"),     QStringLiteral("rese"),               QStringLiteral("spedizionieri"),
        QStringLiteral("testata_listini"), QStringLiteral("TestateOrdiniFiera"), QStringLiteral("righeOrdiniFiera")};
    return tabelle;
}

// Goes through the whole layout and creates only what is absent, so a complete database keeps its
// tables as they are. All the new tables are committed together.
void AggiungiTabelleMancanti(const QString& percorso, schema::DbKind tipo) {
    dao::Database db = dao::Database::open(percorso);
    dao::Transaction tx(db);
    for (const schema::TableLayout& t : schema::Layout(tipo)) schema::CreateTableIfMissing(db, tipo, t.name);
    tx.commit();
    // Comes after the commit because SQLite does not leave WAL mode inside a transaction. With the
    // DELETE journal the content is all in the main file, the only path the restore hands on for
    // the replacement.
    db.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    db.close();
}

// Writes the company code into application_id, a number SQLite keeps in the file header, so the
// mark stays with the file even when it is renamed. Code "05" is stored as 0x4F560005. A code that
// is no number leaves the file unmarked, and a restore accepts an unmarked file by its name alone.
void SegnaAzienda(const QString& percorso, const QString& codice) {
    bool numero = false;
    const int n = codice.trimmed().toInt(&numero);
    // The code has to fit in the low 16 bits; a larger or negative one would change the high half,
    // by which AziendaSegnata recognises the mark.
    if (!numero || n < 0 || n > 0xFFFF) return;
    dao::Database db = dao::Database::open(percorso);
    db.execute(QStringLiteral("PRAGMA application_id = %1").arg(kMarcaAzienda + n));
    // Left one self-contained file, as the copy was: a reader later leaves nothing beside it.
    db.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    db.close();
}

// Reverses SegnaAzienda: 0x4F560005 with its low 16 bits masked off equals the mark, and the
// remaining 5 is padded to "05" so that it compares equal to the base of "05.mdb". Any other
// number, including the 0 of a database never marked, gives an empty text.
QString AziendaSegnata(const QString& percorso) {
    dao::Database db = dao::Database::open(percorso, dao::OpenOptions{true, false});
    const qint64 id = db.scalar(QStringLiteral("PRAGMA application_id")).toLongLong();
    db.close();
    if ((id & ~qint64(0xFFFF)) != kMarcaAzienda) return {};
    return QStringLiteral("%1").arg(id & 0xFFFF, 2, 10, QLatin1Char('0'));
}

// An error is logged and not passed on; the answer is then whatever was read before it, possibly
// nothing. With an empty list Ripristino leaves every company entry of the archive out.
QStringList AziendeDellaConfigurazione(const QString& percorso) {
    QStringList out;
    try {
        dao::Database db = dao::Database::open(percorso, dao::OpenOptions{true, false});
        auto rs = db.openRecordset(QStringLiteral("SELECT Azienda FROM Aziende"));
        for (; !rs.eof(); rs.moveNext()) out << dao::text(rs.value(QStringLiteral("Azienda"))).trimmed();
    } catch (const dao::Error& e) {
        AnnotaErrore(QStringLiteral("Ripristino"), e);
    }
    return out;
}

// Takes entry names, not paths, and goes by them instead of emptying the folder, because the
// restore still holds its lock there.
void RimuoviEstratti(const QString& cartella, const QStringList& nomi) {
    for (const QString& n : nomi)
        for (const QString& f : FileDelDatabase(QDir(cartella).filePath(n))) EliminaQuieta(f, QStringLiteral("Ripristino"));
}

// Called after a write has failed, to find a reason from the present state of the disk: no
// permission first, then no space, then a general text. The answer is untranslated, and callers
// translate it.
QString MotivoScrittura(const QString& cartella) {
    // Climbs to the nearest folder that exists, since the one asked about may never have been
    // created: for "/d/a/b" with only "/d" present, "/d" is examined. The root is its own parent,
    // which ends the loop.
    QString c = cartella;
    while (!QFileInfo(c).isDir() && QFileInfo(c).absolutePath() != c) c = QFileInfo(c).absolutePath();
    if (::access(QFile::encodeName(c).constData(), W_OK) != 0) return QStringLiteral("la cartella non si puo' scrivere");
    const QStorageInfo disco(c);
    // Less than a database's first pages: nothing more goes in.
    if (disco.isValid() && disco.bytesAvailable() < 1024 * 1024) return QStringLiteral("il disco e' pieno");
    return QStringLiteral("la scrittura sul disco non e' riuscita");
}

// The answer is already translated, ready to be put into a message: "05" becomes "azienda 05". The
// comparison expects a lowered base, as Base gives it.
QString NomeDatabase(const QString& base) {
    if (base == QLatin1String("conf")) return ModuleMain::TraduciTesto(QStringLiteral("configurazione"));
    if (base == QLatin1String("term")) return ModuleMain::TraduciTesto(QStringLiteral("terminali"));
    return ModuleMain::TraduciTesto(QStringLiteral("azienda %1")).arg(base);
}

// The whole name must match, in any case: "CONF.MDB" and "05.mdb" pass, while "005.mdb",
// "conf.mdb.bak" and "x/05.mdb" do not. Names that pass hold no folder part, so they land directly
// in the work folder.
bool VoceRipristinabile(const QString& nome) {
    static const QRegularExpression re(QStringLiteral("^(conf|term|[0-9]{2})\\.mdb$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(nome).hasMatch();
}

// "05031407.zip" becomes "05/03 Ore:14:07". The name must come without the label's prefix, as
// ArchiviSalvataggio returns it, or the positions are wrong.
QString DescrizioneArchivio(const QString& nome) {
    return nome.mid(0, 2) + QStringLiteral("/") + nome.mid(2, 2) + QStringLiteral(" Ore:") + nome.mid(4, 2) +
           QStringLiteral(":") + nome.mid(6, 2);
}

// Reads the digits back from fixed positions: in "05/03 Ore:14:07" they start at 0, 3, 10 and 13,
// giving "05031407.zip". A change to the wording in DescrizioneArchivio has to be matched here.
QString ArchivioDaDescrizione(const QString& t) {
    return t.mid(0, 2) + t.mid(3, 2) + t.mid(10, 2) + t.mid(13, 2) + QStringLiteral(".zip");
}

// A host path may carry the closing backslash that earlier versions added to every chosen folder.
std::pair<QString, QString> CartellaEPrefisso(const QString& etichetta) {
    // The label is either a folder or a folder followed by the start of the archive's name.
    // "c:\dati\" gives that folder and no prefix; "c:\dati\fiera", when no such folder exists,
    // gives "c:\dati" and the prefix "fiera", so the archive becomes "fiera05031407.zip".
    const QString t = etichetta.trimmed();
    // The closing separators are taken off, but a single character is kept so that "/" remains the
    // root.
    QString senza = t;
    while (senza.size() > 1 && (senza.endsWith(QLatin1Char('\\')) || senza.endsWith(QLatin1Char('/')))) senza.chop(1);
    if (!t.isEmpty()) {
        const QString cartella = platform::Paths::toHost(senza);
        // A label that ended in a separator is a folder even if it does not exist yet; without
        // one, only an existing folder counts.
        if (senza.size() < t.size() || QFileInfo(cartella).isDir()) return {cartella, QString()};
    }
    // Reached when the label is empty or names no existing folder. The added "x" gives the path a
    // last part even for an empty label, and chop(1) takes it off again: "fiera" becomes "fierax"
    // and then "fiera".
    const QFileInfo fi(platform::Paths::toHost(t + QStringLiteral("x")));
    QString prefisso = fi.fileName();
    prefisso.chop(1);
    return {fi.absolutePath(), prefisso};
}

// Takes the bare archive name and puts the label's prefix before it. The result is in Windows form
// for ModuleZip; code that opens the archive directly converts it back with toHost.
QString PercorsoArchivio(const QString& etichetta, const QString& nome) {
    const auto [cartella, prefisso] = CartellaEPrefisso(etichetta);
    return platform::Paths::toWindows(QDir(cartella).filePath(prefisso + nome));
}

// Answers bare names, without the prefix, so they can go to DescrizioneArchivio and
// PercorsoArchivio. The names of unreadable archives are added to danneggiati, which may be null.
QStringList ArchiviSalvataggio(const QString& etichetta, QStringList* danneggiati) {
    const auto [cartella, prefisso] = CartellaEPrefisso(etichetta);
    QStringList nomi;
    static const QRegularExpression otto(QStringLiteral("^[0-9]{8}$"));
    for (const QString& f : QDir(cartella).entryList({prefisso + QStringLiteral("*.zip")}, QDir::Files)) {
        const QString nome = f.mid(prefisso.size());
        // Twelve characters are the eight digits plus ".zip". With an empty prefix the pattern
        // "*.zip" also finds files such as "manif12.zip" or "fiera05031407.zip", which are dropped
        // here.
        if (nome.size() != 12 || !otto.match(nome.left(8)).hasMatch()) continue;
        // An archive cut short (an earlier version's backup killed at its end) is never offered.
        if (!backup::ArchivioZip::Leggibile(QDir(cartella).filePath(f))) {
            frame::Log(kModulo, QStringLiteral("ArchiviSalvataggio"),
                       QStringLiteral("Archivio non leggibile, non proposto: ") + QDir(cartella).filePath(f));
            if (danneggiati) *danneggiati << nome;
            continue;
        }
        nomi << nome;
    }
    return nomi;
}

// The answer does not tell success from failure. False means that the work folder could not be
// held or emptied, or that a database could not be copied; true follows a finished archive, but
// also a failed packing that is not tried again. In each case the user has already seen a box.
bool Salvataggio(const QString& etichetta, QWidget* proprietario) {
    // What a killed backup left of its archive.
    RimuoviArchiviParziali(etichetta);
    const QStringList aziende = AziendeFieraAttiva();
    const QString lavoro = platform::Paths::toHost(CartellaLavoro());
    // Held while it runs: a program starting meanwhile leaves the copies being made alone.
    QDir().mkpath(lavoro);
    // The folder has to exist by now, because the lock is a file inside it. The lock covers every
    // retry, since it lives until the function returns.
    const platform::FolderLock presa(lavoro);
    if (!CartellaLavoroPresa(presa, kAltroSalvataggio)) return false;
    for (;;) {
        // Taken anew in each round, so an archive written on a retry bears the time of the copies
        // it holds.
        const QString stampa = NomeArchivio(platform::Clock::instance().now());
        {
            // The inner block ends the busy cursor before the packing and its boxes begin.
            frame::CursoreOccupato occupato;
            // The packing takes everything in the folder by pattern, so a file left from an
            // earlier run would end up in the new archive as if it belonged to it. For that reason
            // a folder that does not empty stops the backup.
            if (!SvuotaCartella(lavoro)) {
                frame::Log(kModulo, QStringLiteral("Salvataggio"), QStringLiteral("cartella non svuotata: ") + lavoro);
                ErroreCopia(NomeDatabase(QStringLiteral("conf")), QStringLiteral("la cartella di lavoro non si svuota"));
                return false;
            }
            // The names on the right become the archive's entries, and they are the ones
            // VoceRipristinabile lets back in; a new kind of database needs a change in both
            // places.
            std::vector<std::pair<QString, QString>> copie = {
                {platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()), QStringLiteral("conf.mdb")},
                {DatabaseTerminale(), QStringLiteral("term.mdb")}};
            for (const QString& a : aziende) copie.push_back({DatabaseAzienda(a), a + QStringLiteral(".mdb")});
            for (const auto& [origine, nome] : copie) {
                // The first failure ends the whole backup, so no archive is packed with a database
                // missing.
                try {
                    if (!QFileInfo(origine).isFile())
                        throw dao::Error(kErrFileNonTrovato, QStringLiteral("File non trovato"));
                    const QString copia = QDir(lavoro).filePath(nome);
                    Copia(origine, copia);
                    // Which company it is travels with the copy: a restore never takes it for another.
                    if (Tipo(Base(nome)) == schema::DbKind::Kalmir) SegnaAzienda(copia, Base(nome));
                } catch (const dao::Error& e) {
                    AnnotaErrore(QStringLiteral("Salvataggio"), e);
                    ErroreCopia(NomeDatabase(Base(nome)), QFileInfo(origine).isFile()
                                                               ? MotivoScrittura(lavoro)
                                                               : QStringLiteral("il database non si trova"));
                    return false;
                }
            }
        }
        // Remembered once the copies are made and before the packing, so the chosen place is kept
        // even when the archive cannot be written.
        gApplicazione->FileINI().AppPathSalvaRipristinaDB = etichetta;
        gApplicazione->FileINI().Save();

        ModuleZip::ZipFileName = PercorsoArchivio(etichetta, stampa);
        ModuleZip::ZipItemList = CartellaLavoro() + QStringLiteral("\\*.*");
        ModuleZip::ZipAction = QStringLiteral("ADD");
        const int risposta = ModuleZip::Esegui(proprietario);
        if (risposta == 0) {
            Msg::Messaggio(QStringLiteral("Salvataggio Terminato"));
            return true;
        }
        // The first argument is true for packing and false for unpacking. A failure that is not
        // worth repeating ends here; otherwise a yes to the next question starts again from
        // emptying the folder and making fresh copies.
        if (!ModuleZip::Riprovabile(true, risposta)) {
            Msg::Messaggio(QStringLiteral("Salvataggio non eseguito: nessun archivio e' stato scritto."));
            return true;
        }
        if (Msg::Messaggio(QStringLiteral("Salvataggio Fallito!!! Vuoi riprovare ?"), 52) != platform::vbYes)
            return true;
    }
}

// False means the run stopped before the final confirmation: no lock, no disk, no archive or a
// refusal by the user. True means it went past that point, whether the databases were restored or
// not. The loop repeats only when the extraction fails and the user wants another try; the choice,
// the confirmation and the safety copies are then all done again.
bool Ripristino(const QString& etichetta, QWidget* proprietario) {
    const QString lavoro = platform::Paths::toHost(CartellaLavoro());
    RimuoviArchiviParziali(etichetta);
    QDir().mkpath(lavoro);
    const platform::FolderLock presa(lavoro);
    if (!CartellaLavoroPresa(presa, kAltroSalvataggio)) return false;
    for (;;) {
        if (etichetta.trimmed() == QLatin1String("A:\\") &&
            !Dischetto(QStringLiteral("Inserisci il dischetto del Salvataggio !"), 49))
            return false;

        QStringList danneggiati;
        const QStringList nomi = ArchiviSalvataggio(etichetta, &danneggiati);
        QString scelto;
        // Damaged archives are named to the user only when no readable one is left; otherwise they
        // appear just in the log.
        if (nomi.isEmpty()) {
            if (danneggiati.isEmpty())
                Msg::Messaggio(QStringLiteral("Nessun Salvataggio Trovato !!!"));
            else
                Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
                                   "Nella cartella c'e' un salvataggio, ma e' danneggiato e non si puo' ripristinare: %1"))
                                   .arg(danneggiati.join(QStringLiteral(", "))));
            return false;
        }
        if (nomi.size() == 1) {
            const QString& n = nomi.front();
            if (Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Ripristinare il salvataggio del %1 ?"))
                                   .arg(DescrizioneArchivio(n)),
                               platform::vbYesNo | platform::vbSystemModal) != platform::vbYes)
                return false;
            scelto = n;
        } else {
            // The list shows descriptions, but NomeFile is used below as the bare archive name,
            // such as "05031407.zip".
            frmRipristino scelta(proprietario);
            for (const QString& n : nomi) scelta.List1->addItem(DescrizioneArchivio(n));
            ModuloFinestre::EseguiModale(scelta);
            if (scelta.NomeFile.trimmed().isEmpty()) return false;
            scelto = scelta.NomeFile.trimmed();
        }
        if (Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
                               "ATTENZIONE !!!\rL'operazione di ripristino del salvataggio del %1 comportera' la "
                               "perdita definitiva dei dati attualmente presenti sul Sistema. Continui ?"))
                               .arg(DescrizioneArchivio(scelto)),
                           platform::vbYesNo | platform::vbSystemModal) != platform::vbYes)
            return false;

        // Safety copies of every company of the fair, before anything is unpacked.
        QString inCorso;
        // A database that does not exist yet has nothing to preserve and is passed over. inCorso
        // is noted before any file work so that the handler can name the database that failed. The
        // copy of an earlier restore is removed first, so one copy per code is kept.
        auto sicurezza = [&inCorso](const QString& vivo, const QString& codice) {
            if (!QFileInfo(vivo).isFile()) return;
            inCorso = codice;
            const QString copia = platform::Paths::toHost(QStringLiteral("c:\\kalmir\\orvelpro\\rirpistino") +
                                                          codice + QStringLiteral(".mdb"));
            QDir().mkpath(QFileInfo(copia).absolutePath());
            Elimina(copia);
            Copia(vivo, copia);
        };
        // The list serves twice: for the safety copies here, and further down to find the fair's
        // companies that the archive lacks.
        const QStringList aziendeFiera = AziendeFieraAttiva();
        try {
            frame::CursoreOccupato occupato;
            for (const QString& a : aziendeFiera) sicurezza(DatabaseAzienda(a), a.trimmed());
        } catch (const dao::Error& e) {
            // Without its safety copy no database is written over.
            AnnotaErrore(QStringLiteral("Ripristino"), e);
            const QString motivo = ModuleMain::TraduciTesto(
                MotivoScrittura(platform::Paths::toHost(QStringLiteral("c:\\kalmir\\orvelpro"))));
            Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
                               "Ripristino non eseguito: la copia di sicurezza di %1 non si e' potuta scrivere: %2. "
                               "Nessun database e' stato modificato."))
                               .arg(NomeDatabase(inCorso), motivo));
            return true;
        }

        // Only the archive's own databases at its top are unpacked, of a company only when the
        // configuration (the archive's, else the one in place) has it: anything else stays in it.
        const QString archivio = platform::Paths::toHost(PercorsoArchivio(etichetta, scelto));
        SvuotaCartella(lavoro);
        const QStringList voci = backup::ArchivioZip::Voci(archivio);
        // The whole entry is compared, so a "conf.mdb" inside a folder of the archive does not
        // count. The archive's own spelling is kept because the extraction asks for the entry by
        // that name.
        QString confArchivio;
        for (const QString& voce : voci)
            if (voce.compare(QLatin1String("conf.mdb"), Qt::CaseInsensitive) == 0) confArchivio = voce;
        // The configuration in place is the starting value and stays in use when the archive has
        // none or its own does not come out.
        QString confLetta = platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione());
        if (!confArchivio.isEmpty()) {
            // The configuration is extracted alone and ahead of the rest, as the sorting of the
            // entries below needs its list of companies.
            backup::OpzioniZip opzioni = ModuleZip::Opzioni();
            opzioni.voci = {confArchivio};
            opzioni.soloRadice = true;
            QString dettaglio;
            // One that does not come out here fails the extraction below, which says why.
            if (backup::ArchivioZip::Estrai(archivio, lavoro, opzioni, {}, &dettaglio) == 0)
                confLetta = QDir(lavoro).filePath(confArchivio);
            else
                frame::Log(kModulo, QStringLiteral("Ripristino"), QStringLiteral("configurazione non estratta: ") + dettaglio);
        }
        const QStringList configurate = AziendeDellaConfigurazione(confLetta);
        QStringList ignorati;
        QStringList prese;
        // Called when nothing can be restored, or once all checks have passed; the other refusals
        // do not mention the entries left out. With nothing ignored it shows no box.
        const auto nominaIgnorati = [&ignorati] {
            if (!ignorati.isEmpty())
                Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Questi file del salvataggio non sono stati ripristinati: %1"))
                                   .arg(ignorati.join(QStringLiteral(", "))));
        };
        // Splits the entries into those to extract and those to name as left out. "05.mdb" is
        // taken if company "05" is configured; "vecchi/05.mdb" is left out for its folder, and
        // "note.txt" for its name.
        for (const QString& voce : voci) {
            // A zip lists a folder as an entry ending in a slash; it holds no data, so it is not
            // reported.
            if (voce.endsWith(QLatin1Char('/'))) continue;
            const QString nome = voce.mid(voce.lastIndexOf(QLatin1Char('/')) + 1);
            if (voce.contains(QLatin1Char('/')) || !VoceRipristinabile(voce)) {
                frame::Log(kModulo, QStringLiteral("Ripristino"), QStringLiteral("voce non ripristinata: ") + voce);
                ignorati << nome;
            } else if (Tipo(Base(nome)) == schema::DbKind::Kalmir && !configurate.contains(Base(nome))) {
                frame::Log(kModulo, QStringLiteral("Ripristino"), QStringLiteral("azienda non configurata: ") + Base(nome));
                ignorati << nome;
            } else {
                prese << nome;
            }
        }
        if (prese.isEmpty()) {
            RimuoviEstratti(lavoro, {confArchivio});
            nominaIgnorati();
            Msg::Messaggio(QStringLiteral(
                "Ripristino non eseguito: il salvataggio non contiene database da ripristinare. Nessun database e' "
                "stato modificato."));
            return true;
        }
        ModuleZip::ZipFileName = PercorsoArchivio(etichetta, scelto);
        ModuleZip::ZipItemList = CartellaLavoro();
        ModuleZip::ZipAction = QStringLiteral("EXT");
        ModuleZip::ZipVoci = prese;
        ModuleZip::ZipSoloRadice = true;
        const int risposta = ModuleZip::Esegui(proprietario);
        // These fields are shared by every request to ModuleZip; left set, they would limit the
        // next one to this archive's entries.
        ModuleZip::ZipVoci.clear();
        ModuleZip::ZipSoloRadice = false;
        // Whatever a refusal leaves unused goes before its box.
        const auto rifiuta = [&](const QString& testo) {
            RimuoviEstratti(lavoro, prese);
            Msg::Messaggio(testo);
        };
        if (risposta != 0) {
            RimuoviEstratti(lavoro, prese);
            if (!ModuleZip::Riprovabile(false, risposta)) {
                Msg::Messaggio(QStringLiteral("Ripristino non eseguito: nessun database e' stato modificato."));
                return true;
            }
            if (Msg::Messaggio(QStringLiteral("Ripristino Fallito!!! Vuoi riprovare ?"), 52) == platform::vbYes) continue;
            return true;
        }

        // Each database that came out is checked whole, to be what it replaces and, when its
        // backup marked it, to be that company's.
        std::vector<Destinazione> destinazioni;
        // Every file is examined before anything is refused, so one box can name all those with
        // the same trouble. guasti are damaged, estranei lack expected tables, altrui carry
        // another company's mark, and ridotte holds the paths of the company databases that
        // passed. Any entry in the first three stops the whole restore.
        QStringList guasti;
        QStringList estranei;
        QStringList altrui;
        QStringList ridotte;
        for (const QString& nome : prese) {
            const QString percorso = QDir(lavoro).filePath(nome);
            const QString base = Base(nome);
            try {
                const QStringList mancanti = TabelleMancanti(percorso, Tipo(base));
                if (!mancanti.isEmpty()) {
                    frame::Log(kModulo, QStringLiteral("Ripristino"),
                               nome + QStringLiteral(": mancano le tabelle ") + mancanti.join(QStringLiteral(", ")));
                    estranei << nome + QStringLiteral(" (") + NomeDatabase(base) + QStringLiteral(")");
                    continue;
                }
                if (Tipo(base) == schema::DbKind::Kalmir) {
                    const QString segnata = AziendaSegnata(percorso);
                    // A file without a mark is accepted by its name. With a mark, "05.mdb" bearing
                    // 07 is refused and listed as "05.mdb (azienda 07)", so one company's data
                    // does not replace another's.
                    if (!segnata.isEmpty() && segnata != base) {
                        frame::Log(kModulo, QStringLiteral("Ripristino"), nome + QStringLiteral(": database dell'azienda ") + segnata);
                        altrui << nome + QStringLiteral(" (") + NomeDatabase(segnata) + QStringLiteral(")");
                        continue;
                    }
                    // Every accepted company database goes in, complete or not, as the later step
                    // creates only the tables that are absent.
                    ridotte << percorso;
                }
            } catch (const dao::Error& e) {
                frame::Log(kModulo, QStringLiteral("Ripristino"), nome + QStringLiteral(": ") + e.description());
                guasti << nome;
                continue;
            }
            if (base == QLatin1String("conf")) {
                destinazioni.push_back({percorso, platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()), {}});
            } else if (base == QLatin1String("term")) {
                destinazioni.push_back({percorso, DatabaseTerminale(), {}});
            } else {
                destinazioni.push_back({percorso, DatabaseAzienda(base), base});
            }
        }
        if (!guasti.isEmpty()) {
            rifiuta(ModuleMain::TraduciTesto(
                        QStringLiteral("Ripristino non eseguito: questi file del salvataggio sono danneggiati: %1"))
                        .arg(guasti.join(QStringLiteral(", "))));
            return true;
        }
        if (!altrui.isEmpty()) {
            rifiuta(ModuleMain::TraduciTesto(QStringLiteral(
                        "Ripristino non eseguito: questi file del salvataggio sono i database di un'altra azienda: %1. "
                        "Nessun database e' stato modificato."))
                        .arg(altrui.join(QStringLiteral(", "))));
            return true;
        }
        if (!estranei.isEmpty()) {
            rifiuta(ModuleMain::TraduciTesto(QStringLiteral(
                        "Ripristino non eseguito: questi file del salvataggio non sono i database che "
                        "sostituirebbero: %1. Nessun database e' stato modificato."))
                        .arg(estranei.join(QStringLiteral(", "))));
            return true;
        }
        // A company saved in the earliest form gets the tables it lacks, empty.
        try {
            // Works on the extracted files while the live ones are still untouched, so a failure
            // here costs nothing but the extracted copies.
            for (const QString& r : ridotte) AggiungiTabelleMancanti(r, schema::DbKind::Kalmir);
        } catch (const dao::Error& e) {
            AnnotaErrore(QStringLiteral("Ripristino"), e);
            rifiuta(ModuleMain::TraduciTesto(QStringLiteral(
                        "Ripristino non eseguito: i database del salvataggio non si sono potuti preparare: %1. "
                        "Nessun database e' stato modificato."))
                        .arg(ModuleMain::TraduciTesto(MotivoScrittura(lavoro))));
            return true;
        }
        nominaIgnorati();
        // What the installation has and the archive lacks stays as it is, and is named.
        QStringList mancanti;
        // Compares paths as plain text, which works because both sides are built by the same path
        // functions.
        const auto presente = [&destinazioni](const QString& vivo) {
            for (const auto& d : destinazioni)
                if (d.vivo == vivo) return true;
            return false;
        };
        const QString vivaConf = platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione());
        if (QFileInfo(vivaConf).isFile() && !presente(vivaConf)) mancanti << QStringLiteral("conf");
        if (QFileInfo(DatabaseTerminale()).isFile() && !presente(DatabaseTerminale())) mancanti << QStringLiteral("term");
        // Only companies of the active fair are looked at; the live database of any other company
        // is not reported as missing from the archive.
        for (const QString& a : aziendeFiera)
            if (QFileInfo(DatabaseAzienda(a)).isFile() && !presente(DatabaseAzienda(a))) mancanti << a.trimmed();

        // The program lets go of its own databases; another program holding one stops the restore.
        gApplicazione.Rilascia();
        // The program's own connections have to be closed before InUso is asked, so that what it
        // finds belongs to another program.
        gDbCondiviso.close();
        // A folder that takes no writes is said as such, not as databases in use.
        for (const auto& d : destinazioni) {
            const QString cartella = QFileInfo(d.vivo).absolutePath();
            // The folder must take writes because files are replaced in it. The live file is
            // tested only if it exists: a database not yet there can still be restored.
            if (::access(QFile::encodeName(cartella).constData(), W_OK) == 0 &&
                (!QFileInfo::exists(d.vivo) || ::access(QFile::encodeName(d.vivo).constData(), W_OK) == 0))
                continue;
            frame::Log(kModulo, QStringLiteral("Ripristino"), QStringLiteral("non scrivibile: ") + d.vivo);
            rifiuta(ModuleMain::TraduciTesto(QStringLiteral(
                        "Ripristino non eseguito: i database non si sono potuti sostituire: %1. "
                        "Ogni database e' com'era prima del ripristino."))
                        .arg(ModuleMain::TraduciTesto(QStringLiteral("la cartella non si puo' scrivere"))));
            return true;
        }
        QStringList vivi;
        for (const auto& d : destinazioni) vivi << d.vivo;
        const QStringList inUso = InUso(vivi);
        if (!inUso.isEmpty()) {
            QStringList nomiInUso;
            // InUso answers paths; they are matched back to their entries so that the user reads
            // "azienda 05" instead of a file path.
            for (const auto& d : destinazioni)
                if (inUso.contains(d.vivo)) nomiInUso << NomeDatabase(Base(QFileInfo(d.estratto).fileName()));
            frame::Log(kModulo, QStringLiteral("Ripristino"), QStringLiteral("in uso: ") + inUso.join(QStringLiteral(", ")));
            rifiuta(ModuleMain::TraduciTesto(QStringLiteral(
                               "Ripristino non eseguito: questi database sono in uso da un altro programma: %1. "
                               "Nessun database e' stato modificato."))
                               .arg(nomiInUso.join(QStringLiteral(", "))));
            return true;
        }

        frame::CursoreOccupato occupato;
        // Tells the handler how far the step got: before the safety copies are complete the folder
        // to examine is theirs, afterwards it is the data folder. MotivoScrittura would otherwise
        // describe the wrong place.
        bool copieFatte = false;
        try {
            // The shared databases of the archive get safety copies too.
            for (const auto& d : destinazioni)
                if (d.codice.isEmpty()) sicurezza(d.vivo, QFileInfo(d.estratto).completeBaseName().toLower());
            copieFatte = true;
            // Every database of the archive in place as one step: a restart finishes or undoes it.
            std::vector<std::pair<QString, QString>> coppie;
            // In each pair the extracted file comes first and the live file it replaces second.
            // All pairs go in a single call; one call per file could leave a restored
            // configuration beside old company databases.
            for (const auto& d : destinazioni) coppie.push_back({d.estratto, d.vivo});
            SostituisciInsieme(coppie);
        } catch (const dao::Error& e) {
            AnnotaErrore(QStringLiteral("Ripristino"), e);
            const QString cartella = platform::Paths::toHost(copieFatte ? gPercorsoDati : QStringLiteral("c:\\kalmir\\orvelpro"));
            rifiuta(ModuleMain::TraduciTesto(QStringLiteral(
                               "Ripristino non eseguito: i database non si sono potuti sostituire: %1. "
                               "Ogni database e' com'era prima del ripristino."))
                               .arg(ModuleMain::TraduciTesto(MotivoScrittura(cartella))));
            return true;
        }
        // What the program holds in memory now matches the restored files.
        gApplicazione.get();
        // A restore that left some existing databases as they were is reported as partial and
        // names them, because they may not agree with the restored ones.
        if (mancanti.isEmpty())
            Msg::Messaggio(QStringLiteral("Ripristino Terminato"));
        else
            Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
                               "Ripristino eseguito in parte: il salvataggio non contiene questi database, rimasti "
                               "come prima del ripristino: %1"))
                               .arg(NomiDatabase(mancanti).join(QStringLiteral(", "))));
        return true;
    }
}

}  // namespace Modulo_GestDB
