/*
 * Moves the databases of one fair from the company folders into a zip archive and back. Archivia
 * copies them to a work folder, zips them, reads the archive back, writes a journal, marks the
 * fair through DataArc and only then deletes the live folders. If that last part is cut short,
 * CompletaArchiviazioneInterrotta finishes it from the journal at a later start, or withdraws the
 * mark when the archive is no longer whole. Ripristina extracts into the same work folder and
 * checks every database before replacing the first live one. Both directions hold the work
 * folder's lock and pass their settings through the ModuleZip variables.
 */
#include "backup/Modulo_ArcManif.h"

#include "base/Traduzione.h"
#include "backup/ArchivioZip.h"
#include "backup/AvanziSalvataggio.h"
#include "backup/ModuleZip.h"
#include "backup/Modulo_GestDB.h"
#include "backup/frmRipristinoM.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "model/CORVEL.h"
#include "model/Manifestazione.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/WholeFile.h"
#include "schema/ModuleMainSchema.h"
#include "setup/Modulo_ConfInterno.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <memory>

namespace Modulo_ArcManif {

namespace {

using namespace Modulo_Conf::interno;
const QString kModulo = QStringLiteral("Modulo_ArcManif");
const QString kAltraArchiviazione =
    QStringLiteral("Un'archiviazione o un ripristino di manifestazione e' in corso su un'altra postazione.");

QString Lavoro() { return platform::Paths::toHost(CartellaLavoro()); }

// Asks until the folder of drive A exists or the user cancels. OK alone is not enough: with no
// disk found the same question comes back, so true means the drive can be reached.
bool Dischetto(const QString& domanda) {
    for (;;) {
        if (Msg::Messaggio(domanda, platform::vbOKCancel | platform::vbExclamation) == platform::vbCancel) return false;
        if (QFileInfo(platform::Paths::driveDir(QLatin1Char('a'))).isDir()) return true;
    }
}

void Annota(const QString& procedura, const dao::Error& e) {
    frame::Log(kModulo, procedura, QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
}

// The fair archive folder of a company folder, as it stands on disk, and its two databases.
struct CopiaFiera {
    QString cartellaAzienda;  // "Azienda01" as spelled
    QString codice;           // "01"
    QString cartella;         // host path of ...\Manif<n>
};

// A company folder without kalmir.mdb for this fair is passed over. A missing terminal.mdb is not
// looked at here; Archivia refuses it when it copies. The code is cut from the folder name at
// position 7, the length of "azienda", so "Azienda01" gives "01"; this relies on the pattern
// CartelleAziende enforces.
QList<CopiaFiera> CopieDellaFiera(int fiera) {
    QList<CopiaFiera> out;
    for (const QString& f : CartelleAziende()) {
        const QString cartella = platform::Paths::toHost(gPercorsoDati + QStringLiteral("\\") + f +
                                                         QStringLiteral("\\Manif") + QString::number(fiera));
        if (QFileInfo(platform::Paths::resolveCase(cartella, QStringLiteral("kalmir.mdb"))).isFile())
            out.push_back({f, f.mid(7, 2), cartella});
    }
    return out;
}

// Stores the archive date through the collection's Add. When that fails the object gets its old
// date back before the error goes on, so memory does not show a mark the database lacks. A fair
// not in the collection is left alone without an error.
void Segna(int fiera, const QString& data) {
    auto f = gApplicazione->Manifestazioni().Item(QString::number(fiera));
    if (!f) return;
    const QString prima = f->DataArc;
    f->DataArc = data;
    try {
        gApplicazione->Manifestazioni().Add(f);
    } catch (const dao::Error&) {
        f->DataArc = prima;
        throw;
    }
}

// The archive's name for the label text and fair.
QString NomeArchivio(const QString& etichetta, int fiera) {
    return Modulo_GestDB::PercorsoArchivio(etichetta, QStringLiteral("manif%1.zip").arg(fiera));
}

// What an archiving whose archive is whole still has to do.
struct Giornale {
    int fiera = 0;
    QString data;            // the mark
    QString precedente;      // the fair's DataArc before
    QString configurazione;  // host path of the configuration database
    QString archivio;        // host path
    QMap<QString, qint64> voci;
    QStringList cartelle;    // host paths of the folders to delete
};

const QByteArray kTesta = "ORVELPRO ARCHIVIAZIONE 1";

// One record per line, the fields parted by tabs: fair 12 gives FIERA, tab, 12, and a 4096 byte
// database gives VOCE, tab, its name, tab, 4096. Values are not escaped, so none may contain a tab
// or a line break. The closing FINE line is what LeggiGiornale takes as proof that the text is
// whole.
QByteArray TestoGiornale(const Giornale& g) {
    QByteArray t = kTesta + '\n';
    t += "FIERA\t" + QByteArray::number(g.fiera) + '\n';
    t += "DATA\t" + g.data.toUtf8() + '\n';
    t += "PRIMA\t" + g.precedente.toUtf8() + '\n';
    t += "CONFIGURAZIONE\t" + g.configurazione.toUtf8() + '\n';
    t += "ARCHIVIO\t" + g.archivio.toUtf8() + '\n';
    for (auto it = g.voci.begin(); it != g.voci.end(); ++it)
        t += "VOCE\t" + it.key().toUtf8() + '\t' + QByteArray::number(it.value()) + '\n';
    for (const QString& c : g.cartelle) t += "CARTELLA\t" + c.toUtf8() + '\n';
    return t + "FINE\n";
}

// False for a note not ours or not whole: nothing of it is trusted.
bool LeggiGiornale(const QString& percorso, Giornale& g) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> righe = f.readAll().split('\n');
    // The first line must match exactly and FINE must be present somewhere, which a note cut short
    // would lack.
    if (righe.isEmpty() || righe[0] != kTesta || !righe.contains("FINE")) return false;
    // Stops at FINE, so the empty piece that split leaves after the last line break is not read.
    // An empty or unknown line before it makes the whole note invalid.
    for (int i = 1; i < righe.size() && righe[i] != "FINE"; ++i) {
        const QList<QByteArray> c = righe[i].split('\t');
        const QString v = c.size() > 1 ? QString::fromUtf8(c[1]) : QString();
        if (c[0] == "FIERA") g.fiera = v.toInt();
        else if (c[0] == "DATA") g.data = v;
        else if (c[0] == "PRIMA") g.precedente = v;
        else if (c[0] == "CONFIGURAZIONE") g.configurazione = v;
        else if (c[0] == "ARCHIVIO") g.archivio = v;
        else if (c[0] == "VOCE" && c.size() == 3) g.voci.insert(v, c[2].toLongLong());
        else if (c[0] == "CARTELLA") g.cartelle << v;
        else return false;
    }
    // Only what the completion cannot work without is required. The earlier mark may be empty, as
    // it normally is for a fair not archived before.
    return g.fiera > 0 && !g.archivio.isEmpty() && !g.configurazione.isEmpty() && !g.voci.isEmpty();
}

// The fair's mark straight in the configuration database: a start has no application object.
bool ScriviData(const Giornale& g, const QString& data, const QString& proc) {
    // Turns a database error into false, so that the start-up can leave the journal where it is
    // and try again next time.
    try {
        ProvaGuasto(QStringLiteral("DATAARC"), g.configurazione);
        dao::Database db = dao::Database::open(g.configurazione);
        db.execute(QStringLiteral("UPDATE Manifestazioni SET DataArc = ? WHERE Manifestazione = ?"), {data, g.fiera});
        db.close();
        return true;
    } catch (const dao::Error& e) {
        Annota(proc, e);
        return false;
    }
}

// Every file of each folder, then the folder; true when none is left.
bool Cancella(const QStringList& cartelle, const QString& proc) {
    bool tutte = true;
    for (const QString& c : cartelle) {
        // A folder already gone counts as done, so a second run after an interruption gets past
        // the ones the first run removed.
        if (!QFileInfo::exists(c)) continue;
        // Hidden and system files have to be asked for explicitly; one left out of the list would
        // stay behind and keep rmdir from removing the folder.
        for (const QFileInfo& fi : QDir(c).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            EliminaQuieta(fi.absoluteFilePath(), proc);
        // rmdir removes only an empty folder, so it also proves that every file went. A file that
        // could not be deleted, or a subfolder, shows up here as a failure, and the loop still
        // goes on to the other folders.
        if (!QDir().rmdir(c)) {
            tutte = false;
            frame::Log(kModulo, proc, QStringLiteral("cartella non rimossa: ") + c);
        }
    }
    return tutte;
}

// Empty unless ImpostaSostaPerTest fills it. ScriviGiornale calls it at one point, after the note
// is committed and before its lock is proved.
std::function<void(const QString&)>& Sosta() {
    static std::function<void(const QString&)> sosta;
    return sosta;
}

// The note held from its first byte to its removal: a start of another program meanwhile
// completes only a note nobody holds.
struct GiornaleTenuto {
    // Owning this object means holding the note. Letting it go without Togli leaves the note on
    // disk, which Archivia relies on when folders remain to be deleted.
    std::unique_ptr<platform::WholeFile> file;
    // Removed while held, so no start meets it half gone.
    void Togli() {
        QFile::remove(PercorsoGiornale());
        file.reset();
    }
};

// Whether this process holds the file under that name: the lock of its own descriptor refuses a
// second one exactly then; a file system that gives no lock refuses it otherwise.
bool Trattenuto(const QString& percorso) {
    platform::FileLock prova;
    return prova.tryLock(percorso) == platform::FileLock::Result::HeldElsewhere;
}

// The note written whole and held; false (nothing left of it) when it cannot be both, with the
// reason in words.
bool ScriviGiornale(const Giornale& g, GiornaleTenuto& presa, QString& motivo) {
    const QString percorso = PercorsoGiornale();
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    auto file = std::make_unique<platform::WholeFile>(percorso);
    // The steps run in order and stop at the first that fails, so errorString tells of that one.
    if (!file->open() || !file->write(TestoGiornale(g)) || !file->commitHeld()) {
        frame::Log(kModulo, QStringLiteral("Archivia"), file->errorString());
        motivo = Modulo_GestDB::MotivoScrittura(QFileInfo(percorso).absolutePath());
        return false;
    }
    // Ownership moves before the lock is proved, so that Togli can remove the note if the proof
    // fails.
    presa.file = std::move(file);
    if (Sosta()) Sosta()(QStringLiteral("GIORNALE"));
    // Where the file system gives no real lock, a program starting now would take the note for an
    // abandoned one and begin deleting while Archivia is still at work. The archiving is given up
    // instead, before the mark and the first deletion.
    if (!Trattenuto(percorso)) {
        frame::Log(kModulo, QStringLiteral("Archivia"), QStringLiteral("giornale non trattenuto: ") + percorso);
        presa.Togli();
        motivo = QStringLiteral("la nota dell'archiviazione non si puo' riservare a questo programma");
        return false;
    }
    return true;
}

// The company code of a fair archive's entry at its top, "" for any other.
QString CodiceVoce(const QString& voce, const QString& inizio) {
    static const QRegularExpression re(QStringLiteral("^([a-z]+)([0-9]{2})\\.mdb$"), QRegularExpression::CaseInsensitiveOption);
    // The whole name must match, and a slash is not a letter, so an entry inside a folder never
    // qualifies. "Azienda03.mdb" asked for as "azienda" gives "03"; asked for as "terminal" it
    // gives an empty text.
    const auto m = re.match(voce);
    return m.hasMatch() && m.captured(1).compare(inizio, Qt::CaseInsensitive) == 0 ? m.captured(2) : QString();
}

}  // namespace

// The one source of this path for writing, removing and completing the note. It is fixed rather
// than configured, because the start-up needs it when there is no application object.
QString PercorsoGiornale() {
    return platform::Paths::toHost(QStringLiteral("c:\\kalmir\\orvelpro\\archiviazione.giornale"));
}

void ImpostaSostaPerTest(std::function<void(const QString& punto)> sosta) {
    Sosta() = std::move(sosta);
}

// Finishes what Archivia noted but did not end. Answers an empty text when there is no note, when
// another program holds it or when it cannot be locked; otherwise it answers a sentence telling
// the user how it ended. The note is removed only after its work is done or the earlier mark is
// back, so a failure on the way is tried again at the next start.
QString CompletaArchiviazioneInterrotta() {
    const QString proc = QStringLiteral("CompletaArchiviazioneInterrotta");
    const QString percorso = PercorsoGiornale();
    platform::RemoveLeftoversOf(percorso);
    if (!QFileInfo::exists(percorso)) return {};
    platform::FileLock presa;
    // Locked before it is read: a note still held belongs to an archiving in progress, whose
    // folders must not be touched from here.
    const auto esito = presa.tryLock(percorso);
    if (esito == platform::FileLock::Result::HeldElsewhere) {
        frame::Log(kModulo, proc, QStringLiteral("Archiviazione in corso in un altro programma: giornale lasciato"));
        return {};
    }
    // Without the lock two starts could act on the same note, so nothing is done and the note
    // stays for a later one.
    if (esito != platform::FileLock::Result::Locked) {
        frame::Log(kModulo, proc, presa.errorString());
        return {};
    }
    Giornale g;
    // The unreadable note is kept, not deleted, so the message returns at each start for as long
    // as the file is there.
    if (!LeggiGiornale(percorso, g)) {
        frame::Log(kModulo, proc, QStringLiteral("Giornale dell'archiviazione illeggibile, lasciato: ") + percorso);
        return ModuleMain::Traduci(QStringLiteral(
            "La nota di un'archiviazione interrotta non e' leggibile: nessun dato della manifestazione e' stato toccato."));
    }
    QString perche;
    // The archive may have been changed or removed since the note was written, so it is compared
    // again with the noted entries before the remaining folders are deleted.
    const bool integro = backup::ArchivioZip::Verifica(g.archivio, g.voci, &perche);
    // Without its whole archive the fair keeps what it still has here, and is not archived.
    if (!integro) frame::Log(kModulo, proc, QStringLiteral("archivio non integro (%1): %2").arg(g.archivio, perche));
    // With a whole archive the mark is written first and the folders go after it; otherwise the
    // earlier mark returns and Cancella is not reached. Either step failing leaves the note in
    // place. Repeating the work does no harm, since the same date is written again and folders
    // already gone are skipped.
    if (!ScriviData(g, integro ? g.data : g.precedente, proc) || (integro && !Cancella(g.cartelle, proc)))
        return ModuleMain::Traduci(QStringLiteral(
            "Un'archiviazione interrotta non si e' potuta completare: il prossimo avvio riprova."));
    // Removed while held, so no other start meets it half gone.
    QFile::remove(percorso);
    presa.unlock();
    if (!integro)
        return ModuleMain::Traduci(QStringLiteral(
            "Un'archiviazione interrotta non si e' potuta completare: il suo archivio non e' piu' integro. "
            "Nessun altro dato della manifestazione e' stato cancellato."));
    const QString testo = ModuleMain::Traduci(QStringLiteral(
        "Un'archiviazione interrotta e' stata completata: la manifestazione e' nel suo archivio."));
    frame::Log(kModulo, proc, testo);
    return testo;
}

// The program's own spelling of the path, used in the zip settings. File operations in this module
// use Lavoro, which maps it to the host.
QString CartellaLavoro() { return QStringLiteral("c:\\arc"); }

// Accepts "azienda" and exactly two digits in any case: "AZIENDA07" passes, "Azienda7" and
// "Azienda007" do not. Names come back as spelled on disk and sorted, and CopieDellaFiera counts
// on their fixed length.
QStringList CartelleAziende() {
    static const QRegularExpression re(QStringLiteral("^azienda[0-9]{2}$"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    const QString dati = platform::Paths::toHost(gPercorsoDati);
    for (const QString& n : QDir(dati).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (re.match(n).hasMatch()) out << n;
    return out;
}

// Goes through the collection from the last fair to the first, its positions starting at 1. The
// fair now open is left out, since its databases would be deleted under it.
QList<std::pair<int, QString>> FiereArchiviabili() {
    QList<std::pair<int, QString>> out;
    auto attiva = gApplicazione->Manifestazione();
    const int codiceAttiva = attiva ? attiva->codice : -1;
    auto& fiere = gApplicazione->Manifestazioni();
    for (int i = fiere.Count(); i >= 1; --i) {
        auto f = fiere.Item(i);
        // The date is trimmed because Ripristina stores a single blank when a fair comes back;
        // such a fair can be archived again.
        if (f && f->codice != codiceAttiva && f->DataArc.trimmed().isEmpty()) out.push_back({f->codice, f->descrizione});
    }
    return out;
}

// Finds the archives by file name in the folder and with the prefix the label stands for. An
// archive is offered only if its number is plain digits, it can be read, and the configuration
// still has that fair.
QList<std::pair<int, QString>> FiereArchiviate(const QString& etichetta) {
    const auto [cartella, prefisso] = Modulo_GestDB::CartellaEPrefisso(etichetta);
    static const QRegularExpression cifre(QStringLiteral("^[0-9]+$"));
    QList<std::pair<int, QString>> out;
    for (const QString& f : QDir(cartella).entryList({prefisso + QStringLiteral("manif*.zip")}, QDir::Files)) {
        const QString nome = f.mid(prefisso.size());
        // Takes off "manif" (5 characters) and ".zip" (4): "manif12.zip" has 11 characters, so 11
        // - 9 = 2 are taken from position 5, giving "12".
        const QString resto = nome.mid(5, nome.size() - 9);
        if (!cifre.match(resto).hasMatch()) continue;
        if (!backup::ArchivioZip::Leggibile(QDir(cartella).filePath(f))) {
            frame::Log(kModulo, QStringLiteral("FiereArchiviate"),
                       QStringLiteral("Archivio non leggibile, non proposto: ") + QDir(cartella).filePath(f));
            continue;
        }
        bool ok = false;
        const int n = resto.toInt(&ok);
        // Digits alone do not ensure a number: a run too long for an int fails here and the file
        // is passed over.
        if (!ok) continue;
        auto fiera = gApplicazione->Manifestazioni().Item(QString::number(n));
        if (fiera) out.push_back({n, fiera->descrizione});
    }
    return out;
}

// Answers false only when nothing was begun or the disk request was cancelled: the user declined,
// or the work folder is in use elsewhere. True also covers failures already reported in a box, so
// a caller cannot read it as "archived". Until the archive has been read back and the journal is
// held, live data is only copied.
bool Archivia(int fiera, const QString& etichetta, QWidget* proprietario) {
    if (Msg::Messaggio(QStringLiteral("ATTENZIONE !!!\rL'operazione di Archiviazione comportera' la cancellazione dal "
                                      "Sistema dei dati della Manifestazione. Continui ?"),
                       platform::vbYesNo) != platform::vbYes)
        return false;
    const QString proc = QStringLiteral("Archivia");
    const QString lavoro = Lavoro();
    // Held while it runs: a program starting meanwhile leaves the copies being made alone.
    QDir().mkpath(lavoro);
    const platform::FolderLock presa(lavoro);
    if (!Modulo_GestDB::CartellaLavoroPresa(presa, kAltraArchiviazione)) return false;
    // What a killed fair archive left of its archive there; the folder is kept so that the next
    // start finds what a kill leaves there now.
    Modulo_GestDB::RimuoviArchiviParziali(etichetta);
    // The destination is saved before the work begins, so it is remembered even if the archiving
    // then fails.
    gApplicazione->FileINI().AppPathArchiviazioneManif = etichetta;
    gApplicazione->FileINI().Save();
    QList<CopiaFiera> copie;
    QMap<QString, qint64> attese;
    const QString restano = QStringLiteral("I dati della manifestazione restano sul Sistema.");
    // Each attempt starts afresh: the work folder is emptied and the copies and expected sizes are
    // built again, so nothing of a failed attempt reaches the next archive.
    for (;;) {
        if (etichetta.trimmed() == QLatin1String("A:\\") && !Dischetto(QStringLiteral("Inserisci il dischetto !")))
            return false;
        bool riuscito = true;
        bool riprovabile = true;
        {
            frame::CursoreOccupato occupato;
            attese.clear();
            const QString archivio = platform::Paths::toHost(NomeArchivio(etichetta, fiera));
            QString inCorso;
            try {
                // The zip takes everything in this folder, so a file left from earlier work would
                // end up in the fair's archive. If it cannot be emptied the attempt fails.
                if (!Modulo_GestDB::SvuotaCartella(lavoro))
                    throw dao::Error(kErrAccessoFile, QStringLiteral("Impossibile svuotare ") + lavoro);
                copie = CopieDellaFiera(fiera);
                QStringList codici;
                for (const CopiaFiera& c : copie) {
                    inCorso = c.codice;
                    // All companies share one flat folder, so the code goes into the names:
                    // kalmir.mdb and terminal.mdb of company 01 become Azienda01.mdb and
                    // terminal01.mdb. Ripristina finds the pairs again by these names.
                    const QString kalmir = QDir(lavoro).filePath(c.cartellaAzienda + QStringLiteral(".mdb"));
                    const QString terminal = QDir(lavoro).filePath(QStringLiteral("terminal") + c.codice + QStringLiteral(".mdb"));
                    Copia(platform::Paths::resolveCase(c.cartella, QStringLiteral("kalmir.mdb")), kalmir);
                    const QString term = platform::Paths::resolveCase(c.cartella, QStringLiteral("terminal.mdb"));
                    // One missing terminal database stops the whole fair, because the archive
                    // would lack it. The error number chooses the wording the user sees further
                    // down.
                    if (!QFileInfo(term).isFile())
                        throw dao::Error(kErrFileNonTrovato, QStringLiteral("File non trovato: '%1'.").arg(term));
                    Copia(term, terminal);
                    // Which company they are travels with them: a restore never takes them for another's.
                    Modulo_GestDB::SegnaAzienda(kalmir, c.codice);
                    Modulo_GestDB::SegnaAzienda(terminal, c.codice);
                    // Sizes are taken after the company mark is written, since writing it may
                    // change the file. These names and sizes are what the finished archive is
                    // compared with, and what the journal keeps.
                    attese.insert(QFileInfo(kalmir).fileName(), QFileInfo(kalmir).size());
                    attese.insert(QFileInfo(terminal).fileName(), QFileInfo(terminal).size());
                    codici << c.codice;
                }
                inCorso.clear();
                // An archive of this fair already there is replaced only by one holding every
                // company it holds: those no longer here come over from it.
                if (QFileInfo::exists(archivio)) {
                    bool leggibile = false;
                    const QStringList vecchie = backup::ArchivioZip::Voci(archivio, &leggibile);
                    if (!leggibile) {
                        // An archive that cannot be read now will not be readable on a retry, and
                        // replacing it could lose companies held nowhere else, so the attempt ends
                        // for good.
                        riprovabile = false;
                        throw dao::Error(kErrAccessoFile, QStringLiteral("archivio esistente illeggibile: ") + archivio);
                    }
                    QStringList riprese;
                    for (const QString& v : vecchie) {
                        const QString codice = CodiceVoce(v, QStringLiteral("azienda"));
                        // A company copied in this run wins over its older copy. With 01 and 02 in
                        // the archive and only 02 still here, azienda01.mdb and terminal01.mdb are
                        // carried over and the old 02 is dropped.
                        if (codice.isEmpty() || codici.contains(codice)) continue;
                        riprese << v;
                        for (const QString& t : vecchie)
                            if (CodiceVoce(t, QStringLiteral("terminal")) == codice) riprese << t;
                    }
                    if (!riprese.isEmpty()) {
                        backup::OpzioniZip opzioni = ModuleZip::Opzioni();
                        // Limited to the chosen names at the top of the archive; extracting
                        // everything would put old copies over the fresh ones just made in the
                        // same folder.
                        opzioni.voci = riprese;
                        opzioni.soloRadice = true;
                        QString dettaglio;
                        if (backup::ArchivioZip::Estrai(archivio, lavoro, opzioni, {}, &dettaglio) != 0)
                            throw dao::Error(kErrAccessoFile, QStringLiteral("archivio esistente non estratto: ") + dettaglio);
                        for (const QString& v : riprese) {
                            // These copies will exist only in the new archive once it replaces the
                            // old one, so each is checked before it is accepted.
                            Modulo_GestDB::VerificaIntegrita(QDir(lavoro).filePath(v));
                            attese.insert(v, QFileInfo(QDir(lavoro).filePath(v)).size());
                        }
                        frame::Log(kModulo, proc, QStringLiteral("riprese dall'archivio esistente: ") + riprese.join(QStringLiteral(", ")));
                    }
                }
            } catch (const dao::Error& e) {
                Annota(proc, e);
                if (!riprovabile)
                    Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
                        "Archiviazione non eseguita: l'archivio gia' presente per questa manifestazione e' danneggiato "
                        "e non viene sostituito. I dati della manifestazione restano sul Sistema.")));
                else
                    Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Errore durante la copia dei dati della Manifestazione: %1"))
                                       .arg(ModuleMain::TraduciTesto(
                                                e.number() == kErrFileNonTrovato
                                                    ? QStringLiteral("un database della manifestazione non si trova")
                                                    : Modulo_GestDB::MotivoScrittura(lavoro)) +
                                            QStringLiteral(". ") + ModuleMain::TraduciTesto(restano)));
                // The reason has been shown already; what follows the block decides between giving
                // up and asking for another attempt.
                riuscito = false;
            }
            if (riuscito) {
                ModuleZip::ZipFileName = NomeArchivio(etichetta, fiera);
                ModuleZip::ZipItemList = CartellaLavoro() + QStringLiteral("\\*.*");
                ModuleZip::ZipAction = QStringLiteral("ADD");
                const int risposta = ModuleZip::Esegui(proprietario);
                riuscito = risposta == 0;
                // A written archive counts as worth retrying, so that if the read-back below fails
                // the user is asked again instead of being turned away.
                riprovabile = riuscito || ModuleZip::Riprovabile(true, risposta);
                // Nothing is deleted on the word of the writer alone: the archive is read back.
                QString perche;
                if (riuscito && !backup::ArchivioZip::Verifica(archivio, attese, &perche)) {
                    frame::Log(kModulo, proc, QStringLiteral("archivio non valido: ") + perche);
                    Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("L'archivio scritto non e' leggibile: %1"))
                                       .arg(ModuleMain::TraduciTesto(restano)));
                    riuscito = false;
                }
            }
        }
        if (riuscito) break;
        // Reached with the live data whole, as no deletion has happened up to here.
        if (!riprovabile) {
            Msg::Messaggio(QStringLiteral("Archiviazione non eseguita: i dati della manifestazione restano sul Sistema."));
            return true;
        }
        if (Msg::Messaggio(QStringLiteral("Archiviazione Fallita!!! Vuoi riprovare ?"),
                           platform::vbYesNo | platform::vbExclamation) != platform::vbYes)
            return true;
    }

    frame::CursoreOccupato occupato;
    // The note of what is left to do, written and held before the mark and the first deletion:
    // a start after a kill completes it.
    Giornale g;
    g.fiera = fiera;
    g.data = platform::Clock::instance().today().toString(QStringLiteral("yyyyMMdd"));
    // Read before Segna changes it: this is the value the start-up puts back if the archive turns
    // out damaged.
    if (auto f = gApplicazione->Manifestazioni().Item(QString::number(fiera))) g.precedente = f->DataArc;
    // Kept in the journal because the start-up opens this database directly, by its host path.
    g.configurazione = platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione());
    g.archivio = platform::Paths::toHost(NomeArchivio(etichetta, fiera));
    g.voci = attese;
    for (const CopiaFiera& c : copie) g.cartelle << c.cartella;
    GiornaleTenuto giornale;
    QString motivo;
    // Without a held note the archiving stops here. The archive stays written, while the fair
    // keeps its data and its earlier mark and so can still be chosen for archiving.
    if (!ScriviGiornale(g, giornale, motivo)) {
        Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
                           "Archiviazione non completata: %1. L'archivio e' stato scritto; i dati della manifestazione "
                           "restano sul Sistema."))
                           .arg(ModuleMain::TraduciTesto(motivo)));
        return true;
    }
    try {
        ProvaGuasto(QStringLiteral("DATAARC"), g.configurazione);
        // The mark comes before the deletion: in the other order a failure in between would leave
        // a fair without data that still looks present.
        Segna(fiera, g.data);
    } catch (const dao::Error& e) {
        Annota(proc, e);
        // The note must go, or the next start would mark the fair and delete its folders after the
        // user has been told that the data stays.
        giornale.Togli();
        Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
            "Archiviazione non completata: la data di archiviazione non si e' potuta registrare, forse perche' un altro "
            "programma usa la configurazione. L'archivio e' stato scritto; i dati della manifestazione restano sul "
            "Sistema.")));
        return true;
    }
    // Returns without Togli on purpose: the note outlives this call, and the start-up deletes the
    // folders still standing. The mark is already set, so the fair counts as archived meanwhile.
    if (!Cancella(g.cartelle, proc)) {
        Msg::Messaggio(QStringLiteral("Archiviazione completata, ma alcuni file della manifestazione non si sono potuti "
                                      "cancellare: il prossimo avvio riprova."));
        return true;
    }
    // Only with every folder gone is there nothing left for a start-up to do.
    giornale.Togli();
    Msg::Messaggio(QStringLiteral("Salvataggio Terminato"));
    return true;
}

// Brings a fair back in two stages: choice and extraction, which can be repeated, then checks and
// replacement, which run once. False means the restore was not begun, was cancelled or stopped on
// an error after extraction. True covers a full or partial restore, and also an extraction that
// failed and was given up.
bool Ripristina(const QString& etichetta, QWidget* proprietario) {
    const QString lavoro = Lavoro();
    QDir().mkpath(lavoro);
    const platform::FolderLock presa(lavoro);
    if (!Modulo_GestDB::CartellaLavoroPresa(presa, kAltraArchiviazione)) return false;
    // What a killed fair archive left of its archive there.
    Modulo_GestDB::RimuoviArchiviParziali(etichetta);
    int fiera = 0;
    QStringList ignorati;
    QStringList prese;
    for (;;) {
        if (etichetta.trimmed() == QLatin1String("A:\\") &&
            !Dischetto(QStringLiteral("Inserisci il dischetto del Salvataggio !")))
            return false;
        // Looked up again on each pass, since the user may have put in another disk between
        // attempts.
        const auto trovate = FiereArchiviate(etichetta);
        if (trovate.isEmpty()) {
            Msg::Messaggio(QStringLiteral("Nessuna Manifestazione Archiviata Trovata !!!"));
            return false;
        }
        // A single archive needs only a yes or no; with several the user picks from a list that
        // carries each fair's number.
        if (trovate.size() == 1) {
            if (Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Ripristinare la manifestazione %1 ?")).arg(trovate.front().second),
                               platform::vbYesNo) != platform::vbYes)
                return false;
            fiera = trovate.front().first;
        } else {
            frmRipristinoM scelta(proprietario);
            for (const auto& [n, descrizione] : trovate) {
                auto* voce = new QListWidgetItem(descrizione, scelta.List1);
                voce->setData(Qt::UserRole, n);
            }
            ModuloFinestre::EseguiModale(scelta);
            const QString nome = scelta.NomeFile.trimmed();
            if (nome.isEmpty()) return false;
            // The chosen name is read as "manif", the number and ".zip": "manif7.zip" has 10
            // characters, so one is taken from position 5, giving 7.
            fiera = nome.mid(5, nome.size() - 9).toInt();
        }
        Modulo_GestDB::SvuotaCartella(lavoro);
        // Only "azienda" + two digits with its "terminal" + the same digits at the archive's top
        // come out, of the companies the configuration has: anything else stays in it, named.
        ignorati.clear();
        prese.clear();
        const QStringList configurate = Modulo_GestDB::AziendeDellaConfigurazione(
            platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()));
        for (const QString& voce : backup::ArchivioZip::Voci(platform::Paths::toHost(NomeArchivio(etichetta, fiera)))) {
            // Entries ending in a slash are folders, not files, so they are not reported as left
            // out.
            if (voce.endsWith(QLatin1Char('/'))) continue;
            const QString nome = voce.mid(voce.lastIndexOf(QLatin1Char('/')) + 1);
            // An entry inside a folder gets no code even if its own name would fit, so
            // "old/azienda01.mdb" is reported as not restored.
            QString codice = voce.contains(QLatin1Char('/')) ? QString() : CodiceVoce(voce, QStringLiteral("azienda"));
            if (codice.isEmpty() && !voce.contains(QLatin1Char('/'))) codice = CodiceVoce(voce, QStringLiteral("terminal"));
            if (codice.isEmpty()) {
                frame::Log(kModulo, QStringLiteral("Ripristina"), QStringLiteral("voce non ripristinata: ") + voce);
                ignorati << nome;
            } else if (!configurate.contains(codice)) {
                frame::Log(kModulo, QStringLiteral("Ripristina"), QStringLiteral("azienda non configurata: ") + codice);
                ignorati << nome;
            } else {
                prese << nome;
            }
        }
        // A terminal database without its company's comes out for nothing.
        for (auto it = prese.begin(); it != prese.end();) {
            const QString codice = CodiceVoce(*it, QStringLiteral("terminal"));
            // With terminal05.mdb but no azienda05.mdb in the choice, the terminal file joins the
            // ignored ones. The opposite case stays in and is refused later, when the pairs are
            // built.
            const bool sola = !codice.isEmpty() && std::none_of(prese.begin(), prese.end(), [&](const QString& n) {
                return CodiceVoce(n, QStringLiteral("azienda")) == codice;
            });
            if (sola) {
                ignorati << *it;
                it = prese.erase(it);
            } else {
                ++it;
            }
        }
        // An empty choice must not reach the zip window, where an empty filter means every entry.
        // The pair check after the loop turns it into an error.
        if (prese.isEmpty()) break;
        ModuleZip::ZipFileName = NomeArchivio(etichetta, fiera);
        ModuleZip::ZipItemList = CartellaLavoro();
        ModuleZip::ZipAction = QStringLiteral("EXT");
        ModuleZip::ZipVoci = prese;
        // The filter compares bare names, so without this a file of the same name inside a folder
        // of the archive would be extracted too.
        ModuleZip::ZipSoloRadice = true;
        const int risposta = ModuleZip::Esegui(proprietario);
        // Cleared at once, whatever the result, because the next user of the zip window would
        // otherwise inherit this filter.
        ModuleZip::ZipVoci.clear();
        ModuleZip::ZipSoloRadice = false;
        if (risposta == 0) break;
        // A failed extraction may have written some of the files; they are removed before the user
        // is asked anything.
        Modulo_GestDB::RimuoviEstratti(lavoro, prese);
        if (!ModuleZip::Riprovabile(false, risposta)) {
            Msg::Messaggio(QStringLiteral("Ripristino non eseguito: nessun dato della manifestazione e' stato modificato."));
            return true;
        }
        if (Msg::Messaggio(QStringLiteral("Ripristino Fallito!!! Vuoi riprovare ?"),
                           platform::vbYesNo | platform::vbExclamation) != platform::vbYes)
            return true;
    }

    // Each company's pair is checked to be the databases it replaces, and, when the archiving
    // marked them, that company's, before anything is written.
    static const QRegularExpression re(QStringLiteral("^azienda([0-9]{2})\\.mdb$"), QRegularExpression::CaseInsensitiveOption);
    // The company code with the host paths of its two extracted files, which are always checked
    // and put in place together.
    struct Coppia {
        QString codice, kalmir, terminal;
    };
    QList<Coppia> coppie;
    QStringList fatte;
    // Runs at most once: after the checks have passed, or in the error branch when no pair was
    // formed. A refusal with pairs present does not show this list.
    const auto nominaIgnorati = [&ignorati] {
        if (!ignorati.isEmpty())
            Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Questi file dell'archivio non sono stati ripristinati: %1"))
                               .arg(ignorati.join(QStringLiteral(", "))));
    };
    try {
        // Only the "azienda" names open a pair; the terminal file is looked up from the code,
        // whatever its letter case on disk.
        for (const QString& n : prese) {
            const auto m = re.match(n);
            if (!m.hasMatch()) continue;
            const QString codice = m.captured(1);
            const QString terminal = platform::Paths::resolveCase(lavoro, QStringLiteral("terminal") + codice + QStringLiteral(".mdb"));
            if (!QFileInfo(terminal).isFile())
                throw dao::Error(kErrFileNonTrovato, ModuleMain::TraduciTesto(QStringLiteral(
                                                         "l'archivio non contiene i terminali di %1"))
                                                         .arg(Modulo_GestDB::NomeDatabase(codice)));
            coppie.push_back({codice, QDir(lavoro).filePath(n), terminal});
        }
        // Also where an archive with nothing usable arrives, since the loop above left without
        // extracting.
        if (coppie.isEmpty())
            throw dao::Error(kErrFileNonTrovato, ModuleMain::TraduciTesto(QStringLiteral("L'archivio non contiene dati di aziende")));
        // Wrong files are collected over all pairs before refusing, so the user sees them in one
        // message. A file that cannot be read ends the check at once.
        QStringList estranei;
        QStringList altrui;
        for (const Coppia& c : coppie)
            for (const auto& [p, tipo] : {std::pair{c.kalmir, schema::DbKind::Kalmir}, std::pair{c.terminal, schema::DbKind::Terminal}}) {
                QStringList mancanti;
                QString segnata;
                // The raw database error goes to the log, and the user gets the name of the
                // damaged file instead.
                try {
                    mancanti = Modulo_GestDB::TabelleMancanti(p, tipo);
                    segnata = Modulo_GestDB::AziendaSegnata(p);
                } catch (const dao::Error& e) {
                    Annota(QStringLiteral("Ripristina"), e);
                    throw dao::Error(kErrAccessoFile, ModuleMain::TraduciTesto(QStringLiteral("l'archivio e' danneggiato (%1)"))
                                                          .arg(QFileInfo(p).fileName()));
                }
                if (!mancanti.isEmpty()) {
                    frame::Log(kModulo, QStringLiteral("Ripristina"),
                               QFileInfo(p).fileName() + QStringLiteral(": mancano le tabelle ") + mancanti.join(QStringLiteral(", ")));
                    estranei << QFileInfo(p).fileName();
                } else if (!segnata.isEmpty() && segnata != c.codice) {
                    // Reached only for a file that carries a mark of another company; one without
                    // a mark is accepted on its name and tables.
                    frame::Log(kModulo, QStringLiteral("Ripristina"),
                               QFileInfo(p).fileName() + QStringLiteral(": database dell'azienda ") + segnata);
                    altrui << QFileInfo(p).fileName() + QStringLiteral(" (") + Modulo_GestDB::NomeDatabase(segnata) +
                                  QStringLiteral(")");
                }
            }
        if (!altrui.isEmpty())
            throw dao::Error(kErrAccessoFile,
                             ModuleMain::TraduciTesto(QStringLiteral("questi file dell'archivio sono i database di un'altra azienda: %1"))
                                 .arg(altrui.join(QStringLiteral(", "))));
        if (!estranei.isEmpty())
            throw dao::Error(kErrAccessoFile,
                             ModuleMain::TraduciTesto(QStringLiteral("questi file dell'archivio non sono i database che sostituirebbero: %1"))
                                 .arg(estranei.join(QStringLiteral(", "))));
        // A company archived in the earliest form gets the tables it lacks, empty.
        for (const Coppia& c : coppie) {
            // Done on the extracted copy, so a failure here still leaves the live databases
            // untouched.
            try {
                Modulo_GestDB::AggiungiTabelleMancanti(c.kalmir, schema::DbKind::Kalmir);
            } catch (const dao::Error& e) {
                Annota(QStringLiteral("Ripristina"), e);
                throw dao::Error(kErrAccessoFile, ModuleMain::TraduciTesto(Modulo_GestDB::MotivoScrittura(lavoro)));
            }
        }
        nominaIgnorati();
        frame::CursoreOccupato occupato;
        // From here live files change, one company after another. A failure does not undo the
        // companies already finished; the error message names them from fatte.
        for (const Coppia& c : coppie) {
            // The folder is normally gone, because archiving deleted it, so it is created again.
            // An empty answer means it could not be made.
            const QString cartella = platform::Paths::makePath(gPercorsoDati + QStringLiteral("\\Azienda") + c.codice +
                                                               QStringLiteral("\\Manif") + QString::number(fiera));
            if (cartella.isEmpty())
                throw dao::Error(kErrAccessoFile, ModuleMain::TraduciTesto(Modulo_GestDB::MotivoScrittura(
                                                      platform::Paths::toHost(gPercorsoDati))));
            for (const auto& [origine, nome] : {std::pair{c.kalmir, QStringLiteral("kalmir.mdb")},
                                                std::pair{c.terminal, QStringLiteral("terminal.mdb")}}) {
                const QString destinazione = platform::Paths::resolveCase(cartella, nome);
                // The new file is first written whole beside the live one and then renamed over
                // it, so a copy that breaks off, for instance on a full disk, leaves the live
                // database as it was.
                const QString nuovo = CopiaDiLavoro(destinazione);
                try {
                    // Clears what an earlier interrupted restore may have left under the same
                    // working name.
                    Elimina(nuovo);
                    Copia(origine, nuovo);
                    Rinomina(nuovo, destinazione);
                } catch (const dao::Error& e) {
                    Annota(QStringLiteral("Ripristina"), e);
                    EliminaQuieta(nuovo, QStringLiteral("Ripristina"));
                    throw dao::Error(kErrAccessoFile, ModuleMain::TraduciTesto(Modulo_GestDB::MotivoScrittura(cartella)));
                }
            }
            // A company is listed as restored only once both its files are in place.
            fatte << Modulo_GestDB::NomeDatabase(c.codice);
        }
        try {
            // The blank stands for "not archived": FiereArchiviabili trims the date before testing
            // it. It is written last, so a fair whose files could not all be put back keeps its
            // archive mark.
            Segna(fiera, QStringLiteral(" "));
        } catch (const dao::Error& e) {
            Annota(QStringLiteral("Ripristina"), e);
            throw dao::Error(kErrAccessoFile, ModuleMain::TraduciTesto(QStringLiteral(
                                                  "la manifestazione non si e' potuta segnare come ripristinata")));
        }
    } catch (const dao::Error& e) {
        // Errors from the checks, the copying and the mark all meet here. Their descriptions are
        // already in the user's words, so they can be shown as they are.
        Annota(QStringLiteral("Ripristina"), e);
        // What came out and is not used goes before the box.
        Modulo_GestDB::RimuoviEstratti(lavoro, prese);
        if (coppie.isEmpty()) nominaIgnorati();
        QString testo = ModuleMain::TraduciTesto(QStringLiteral("Ripristino non eseguito: %1")).arg(e.description());
        if (!fatte.isEmpty())
            testo += QStringLiteral(". ") + ModuleMain::TraduciTesto(QStringLiteral("Sono gia' stati ripristinati i dati di: %1."))
                                            .arg(fatte.join(QStringLiteral(", ")));
        Msg::Messaggio(testo);
        return false;
    }
    // The companies of the fair that had data here and the archive lacks are named.
    QStringList mancanti;
    // If the fair has companies 01, 02 and 03, the archive held 01, and only 02 of the others has
    // its database here, the message names 02 alone.
    if (auto f = Fiera(QString::number(fiera)))
        for (const QString& a : AziendeDellaFiera(*f)) {
            bool presente = false;
            for (const Coppia& c : coppie) presente = presente || c.codice == a;
            if (!presente && QFileInfo(DatabaseAzienda(a)).isFile()) mancanti << Modulo_GestDB::NomeDatabase(a);
        }
    // A partial restore is still a restore: the files are in place and the mark is cleared, so the
    // answer is true and only the wording differs.
    if (!mancanti.isEmpty()) {
        Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
                           "Ripristino eseguito in parte: l'archivio non contiene i dati della manifestazione di: %1"))
                           .arg(mancanti.join(QStringLiteral(", "))));
        return true;
    }
    Msg::Messaggio(QStringLiteral("Ripristino Terminato"));
    return true;
}

}  // namespace Modulo_ArcManif
