/*
 * Decides when files in an upload folder have stopped changing, reads them into documents and
 * words the reason when one cannot be read. Guarda filters a list of names by comparing two looks
 * at each entry; Intero then reads one file and holds the outcome in tenuta_; Prendi hands that
 * outcome over, or reads on the spot if none is held for the name. Waits for unfinished files and
 * refusals already logged sit in static tables keyed by path, so they outlast a single
 * IngressoUpload object.
 */
#include "exchange/server/IngressoUpload.h"

#include "base/FileINI.h"
#include "base/ModuloDLL.h"
#include "exchange/xml/LetturaUpload.h"
#include "exchange/xml/XMLParser.h"
#include "orders/RigheMassime.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace server {

namespace {

// What tells a file changed: the same name may be a new file, or the same file rewritten.
struct Impronta {
    bool esiste = false;
    bool regolare = false;
    bool collegamento = false;
    dev_t dispositivo = 0;
    ino_t inode = 0;
    qint64 dimensione = -1;
    qint64 modificaNs = 0;
    // The status change time also moves when the modification time is set back by hand, so a
    // rewrite that restores the old date and size still shows.
    qint64 statoNs = 0;

    bool operator==(const Impronta& a) const {
        return esiste == a.esiste && regolare == a.regolare && collegamento == a.collegamento &&
               dispositivo == a.dispositivo && inode == a.inode && dimensione == a.dimensione &&
               modificaNs == a.modificaNs && statoNs == a.statoNs;
    }
    bool operator!=(const Impronta& a) const { return !(*this == a); }
};

// Serves both lstat and fstat, so a print taken by name can be compared with one taken from an
// open descriptor. Times are folded into nanoseconds: 5 s and 20 ns become 5000000020.
Impronta DaStat(const struct stat& st) {
    Impronta i;
    i.esiste = true;
    i.regolare = S_ISREG(st.st_mode);
    i.collegamento = S_ISLNK(st.st_mode);
    i.dispositivo = st.st_dev;
    i.inode = st.st_ino;
    i.dimensione = st.st_size;
    i.modificaNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    i.statoNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return i;
}

// The entry itself, a link not followed.
Impronta Guarda1(const QString& percorso) {
    struct stat st;
    // Any failure of lstat, not just a missing entry, gives the default print, whose esiste is
    // false.
    if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0) return {};
    return DaStat(st);
}

// An unfinished file as last read: how it looked, and since when (the clock's ticks) it has
// looked so. Kept across passes.
struct Attesa {
    Impronta impronta;
    // Counted from the first read that found the file unfinished, not from the file's own
    // modification time.
    qint64 da = 0;
};
QHash<QString, Attesa>& Attese() {
    static QHash<QString, Attesa> a;
    return a;
}
// Entries refused and logged that could not be removed: logged once.
QSet<QString>& RifiutatiAnnotati() {
    static QSet<QString> r;
    return r;
}

qint64 Adesso() {
    return platform::Clock::instance().tickCount();
}

// The line (from 1) of the file's first NUL byte; 0 when it has none.
qint64 RigaDelNul(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    qint64 riga = 1;
    while (!f.atEnd()) {
        const QByteArray pezzo = f.read(64 * 1024);
        // An empty piece before the end means the read failed; without this exit the loop could go
        // on for ever.
        if (pezzo.isEmpty()) return 0;
        const qsizetype nul = pezzo.indexOf('\0');
        riga += (nul < 0 ? pezzo : pezzo.left(nul)).count('\n');
        if (nul >= 0) return riga;
    }
    return 0;
}

// Why the document could not be read, for the upload's report: no path, no parser's English.
QString ParoleLettura(const XMLParserUtility::EsitoXML& esito, const QString& percorso) {
    using Stato = XMLParserUtility::EsitoXML::Stato;
    const QString dove = esito.riga > 0 ? u" ALLA RIGA %1"_s.arg(esito.riga) : QString();
    switch (esito.stato) {
        case Stato::FileVuoto:
            return u"FILE VUOTO"_s;
        case Stato::TroppoGrande:
            return u"FILE PIU' GRANDE DEL LIMITE DEI CARICAMENTI"_s;
        case Stato::SenzaDichiarazione:
            return u"NON E' UN DOCUMENTO XML"_s;
        case Stato::DoctypeRifiutato:
            return u"DICHIARAZIONE DOCTYPE NON AMMESSA"_s;
        case Stato::TroppoProfondo:
            return u"ELEMENTI ANNIDATI OLTRE IL LIMITE"_s + dove;
        case Stato::Incompleto:
            return u"DOCUMENTO NON FINITO"_s + dove;
        case Stato::NonBenFormato:
            // The NUL is blamed only when the parser stopped on that same line; an earlier error
            // keeps the general wording. The test on riga keeps a 0 from RigaDelNul, meaning none
            // found or file not opened, from matching an unknown line.
            if (esito.riga > 0 && RigaDelNul(percorso) == esito.riga)
                return u"CARATTERE NUL (CODICE 0) ALLA RIGA %1"_s.arg(esito.riga);
            return u"DOCUMENTO XML NON BEN FORMATO"_s + dove +
                   (esito.colonna > 0 ? u", COLONNA %1"_s.arg(esito.colonna) : QString());
        default:
            return u"FILE NON LEGGIBILE DAL DISCO"_s;
    }
}

}  // namespace

struct IngressoUpload::Lettura {
    QString nome;
    Impronta impronta;
    CDMCordalismobile documento;
    XMLParserUtility::EsitoXML esito;
    QString errore;        // empty when read
    bool sistema = false;  // the machine's failure, not the file's
};

RegoleIngresso RegoleIngresso::Da(const FileINI& ini) {
    RegoleIngresso r;
    // Zero or negative settings leave the defaults of RegoleIngresso in place.
    if (ini.AppIOSIntervalloUploadMs > 0) r.intervalloMs = ini.AppIOSIntervalloUploadMs;
    // Widened before multiplying: 3000000 seconds make 3000000000 ms, more than a 32-bit int
    // holds.
    if (ini.AppIOSAttesaUploadSecondi > 0) r.attesaMassimaMs = qint64(ini.AppIOSAttesaUploadSecondi) * 1000;
    r.limiti = XMLParserUtility::Limiti::Upload(ini);
    return r;
}

IngressoUpload::IngressoUpload(QString uploads, RegoleIngresso regole, std::function<void(const QString&)> nota)
    : uploads_(std::move(uploads)), regole_(regole), nota_(std::move(nota)) {}

// Defined here because destroying tenuta_ needs the complete Lettura, which only this source
// defines.
IngressoUpload::~IngressoUpload() = default;

void IngressoUpload::Rifiuta(const QString& nome) {
    const QString percorso = QDir(uploads_).filePath(nome);
    const Impronta i = Guarda1(percorso);
    if (i.collegamento) {
        // The link holds nothing of an upload; removing it (unlink does not follow it) leaves what
        // it points to as it is and keeps it from being looked at for ever.
        const QString destinazione = QFile::symLinkTarget(percorso);
        const QString testo = u"FILE "_s + nome + u" RIFIUTATO: COLLEGAMENTO SIMBOLICO A "_s +
                              QDir::toNativeSeparators(destinazione) + u", NON LETTO"_s;
        if (::unlink(QFile::encodeName(percorso).constData()) == 0) {
            nota_(testo + u"; COLLEGAMENTO RIMOSSO"_s);
            // Forgotten once removed, so a later link of the same name that cannot be removed is
            // logged again.
            RifiutatiAnnotati().remove(percorso);
            return;
        }
        const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
        if (!RifiutatiAnnotati().contains(percorso))
            nota_(testo + u"; COLLEGAMENTO NON RIMOSSO: "_s + motivo);
        RifiutatiAnnotati().insert(percorso);
        return;
    }
    // A pipe, socket or device is left alone: opening a pipe would wait for a writer.
    if (!RifiutatiAnnotati().contains(percorso))
        nota_(u"FILE "_s + nome + u" RIFIUTATO: NON E' UN FILE ORDINARIO, NON LETTO"_s);
    RifiutatiAnnotati().insert(percorso);
}

// Answers the names, in the order given, whose entry is a regular file with the same print before
// and after one pause. A steady print does not prove the content finished; Intero judges that by
// reading.
QStringList IngressoUpload::Guarda(const QStringList& nomi) {
    QStringList regolari;
    QHash<QString, Impronta> prima;
    for (const QString& nome : nomi) {
        const Impronta i = Guarda1(QDir(uploads_).filePath(nome));
        if (!i.esiste) continue;
        if (!i.regolare) {
            Rifiuta(nome);
            continue;
        }
        prima.insert(nome, i);
        regolari << nome;
    }
    if (regolari.isEmpty()) return {};
    // One pause serves the whole list, so the wait does not grow with the number of files.
    ModuloDLL::Attendi(regole_.intervalloMs);
    platform::Clock::instance().processEvents();
    QStringList pronti;
    for (const QString& nome : regolari) {
        const Impronta dopo = Guarda1(QDir(uploads_).filePath(nome));
        if (!dopo.esiste) continue;
        // The name may have been given to a link or a pipe during the pause, so its kind is
        // checked again.
        if (!dopo.regolare) {
            Rifiuta(nome);
            continue;
        }
        if (dopo != prima.value(nome)) {
            nota_(u"FILE "_s + nome + u" IN SCRITTURA: RINVIATO AL PROSSIMO PASSAGGIO"_s);
            continue;
        }
        pronti << nome;
    }
    return pronti;
}

// Opens the entry itself, never through a link, and reads it whole.
bool IngressoUpload::Leggi(const QString& nome, Lettura& l) {
    // False means the entry was refused through Rifiuta and l holds no outcome. True means l is
    // filled, with errore set when the reading failed.
    const QString percorso = QDir(uploads_).filePath(nome);
    l.nome = nome;
    // O_NOFOLLOW makes a link fail with ELOOP, O_NONBLOCK keeps a pipe put in the file's place
    // from blocking the open, and O_CLOEXEC keeps the descriptor out of programs started
    // meanwhile.
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) {
            Rifiuta(nome);
            return false;
        }
        // Saved before the logging below, whose calls may overwrite errno.
        const int numero = errno;
        nota_(u"FILE "_s + nome + u" NON LEGGIBILE: "_s + QDir::toNativeSeparators(percorso) + u": "_s +
              QString::fromLocal8Bit(std::strerror(numero)));
        const bool permesso = numero == EACCES || numero == EPERM;
        // A denied permission or a vanished file is laid to the file; other errors, such as too
        // many open descriptors, are laid to the machine.
        l.sistema = !permesso && numero != ENOENT;
        l.errore = u"FILE NON LEGGIBILE: "_s + (permesso ? u"LETTURA NON PERMESSA"_s : u"FILE NON LEGGIBILE DAL DISCO"_s);
        return true;
    }
    struct stat st;
    // Asked of the descriptor, not the name, so the answer concerns the very file about to be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Rifiuta(nome);
        return false;
    }
    l.impronta = DaStat(st);
    QFile f;
    // From a successful open on, f owns the descriptor and closes it; when the open fails it is
    // still ours to close.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        nota_(u"FILE "_s + nome + u" NON LEGGIBILE: "_s + f.errorString());
        l.sistema = true;
        l.errore = u"FILE NON LEGGIBILE: FILE NON LEGGIBILE DAL DISCO"_s;
        return true;
    }
    try {
        LeggiUpload(f, percorso, l.documento, regole_.limiti, &l.esito);
        if (!l.esito.Letto()) {
            l.sistema = l.esito.stato == XMLParserUtility::EsitoXML::Stato::FileIlleggibile;
            // errore is the wording for the upload's report, while nota_ receives the parser's own
            // description.
            l.errore = u"FILE NON LEGGIBILE: "_s + ParoleLettura(l.esito, percorso);
            // A file still being written is told once, by Intero.
            if (l.esito.stato != XMLParserUtility::EsitoXML::Stato::Incompleto &&
                l.esito.stato != XMLParserUtility::EsitoXML::Stato::FileVuoto)
                nota_(u"FILE "_s + nome + u" NON LEGGIBILE: "_s + l.esito.Descrizione());
        }
    } catch (const ErroreConversioneXML& e) {
        nota_(u"FILE "_s + nome + u" NON LEGGIBILE: "_s + QString::fromUtf8(e.what()));
        l.errore = u"FILE NON LEGGIBILE: NUMERO DI RIGA NON VALIDO ("_s + orders::RigheMassime().toUpper() + u")"_s;
    } catch (const std::exception& e) {
        nota_(u"FILE "_s + nome + u" NON LEGGIBILE: "_s + QString::fromUtf8(e.what()));
        l.errore = u"FILE NON LEGGIBILE: DOCUMENTO NON LEGGIBILE"_s;
    }
    return true;
}

// True means a final outcome is held for Prendi, be it a document or an error; false means the
// file was refused or must be tried again on a later pass.
bool IngressoUpload::Intero(const QString& nome) {
    using Stato = XMLParserUtility::EsitoXML::Stato;
    tenuta_.reset();
    const QString percorso = QDir(uploads_).filePath(nome);
    const Impronta ora = Guarda1(percorso);
    auto attesa = Attese().find(percorso);
    // A changed print ends the old wait, so a file that keeps growing is never given up on while
    // it grows.
    if (attesa != Attese().end() && attesa->impronta != ora) {
        Attese().erase(attesa);
        attesa = Attese().end();
    }
    // Unfinished and unchanged since the last read: reading it again would tell nothing new.
    if (attesa != Attese().end() && Adesso() - attesa->da < regole_.attesaMassimaMs) return false;

    auto l = std::make_unique<Lettura>();
    if (!Leggi(nome, *l)) return false;
    // Compares the name now with the descriptor read: a difference means the file was written or
    // replaced during the reading. When the open failed there is no print to compare.
    if (l->impronta.esiste && Guarda1(percorso) != l->impronta) {
        nota_(u"FILE "_s + nome + u" IN SCRITTURA: RINVIATO AL PROSSIMO PASSAGGIO"_s);
        return false;
    }
    // Just these two states can be cured by waiting; any other error is final at once and goes to
    // Prendi.
    const bool incompleto = l->errore.size() > 0 && (l->esito.stato == Stato::Incompleto ||
                                                     l->esito.stato == Stato::FileVuoto);
    if (!incompleto) {
        Attese().remove(percorso);
        tenuta_ = std::move(l);
        return true;
    }
    if (attesa == Attese().end()) {
        attesa = Attese().insert(percorso, {l->impronta, Adesso()});
        nota_(u"FILE "_s + nome + u" NON ANCORA COMPLETO: ATTESO FINO A "_s +
              QString::number(regole_.attesaMassimaMs / 1000) + u" SECONDI DALL'ULTIMA MODIFICA ("_s +
              l->esito.motivo + u")"_s);
    }
    // With a limit of 60000 ms and a first read at tick 1000, a pass at 31000 returns before
    // reading; one at 61000 reads once more and, if the file is still unfinished, goes on to give
    // it up.
    if (Adesso() - attesa->da < regole_.attesaMassimaMs) return false;
    // The wait is dropped with the verdict, so the same name starts a new one if it is found
    // unfinished again.
    Attese().erase(attesa);
    nota_(u"FILE "_s + nome + u" INCOMPLETO: "_s + l->esito.Descrizione());
    l->errore = u"FILE INCOMPLETO: NESSUNA MODIFICA DA "_s + QString::number(regole_.attesaMassimaMs / 1000) +
                u" SECONDI E "_s + ParoleLettura(l->esito, percorso);
    tenuta_ = std::move(l);
    return true;
}

// Answers an empty text when the document was read, otherwise the reason; sistema, if given, tells
// whether the machine was at fault.
QString IngressoUpload::Prendi(const QString& nome, CDMCordalismobile& documento, bool* sistema) {
    if (sistema) *sistema = false;
    if (!tenuta_ || tenuta_->nome != nome) {
        // Not looked at through Intero: read it now, as it is.
        tenuta_ = std::make_unique<Lettura>();
        // This path knows no waiting: an unfinished file is answered as an error straight away.
        if (!Leggi(nome, *tenuta_)) {
            tenuta_.reset();
            return u"FILE NON LEGGIBILE: NON E' UN FILE ORDINARIO"_s;
        }
    }
    // Taking the outcome empties tenuta_, so a second call for the same name reads the file again.
    std::unique_ptr<Lettura> l = std::move(tenuta_);
    documento = std::move(l->documento);
    if (sistema) *sistema = l->sistema;
    return l->errore;
}

}  // namespace server
