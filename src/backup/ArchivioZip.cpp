/*
 * Writes, reads and checks zip archives through libzip, turning its error codes into the CodiciZip
 * and CodiciUnzip results that Comprimi and Estrai return, with an optional text in dettaglio.
 * Comprimi gathers the matching files of one folder, queues them as entries and lets zip_close do
 * the real work, which calls back into SorgenteUscita for the output bytes and into the progress
 * and cancel callbacks that share one StatoScrittura. Estrai goes the other way in two passes: it
 * judges the entries first, then unpacks the chosen ones flat into a single folder, one WholeFile
 * per entry. The remaining methods open an archive read only to list it, measure it or prove its
 * contents.
 */
#include "backup/ArchivioZip.h"

#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace backup {

namespace {

QString TestoErrore(zip_error_t* e) { return QString::fromUtf8(zip_error_strerror(e)); }

// Callers may pass a null dettaglio when they want only the code, so the error paths go through
// here instead of writing to the pointer directly.
void Annota(QString* dettaglio, const QString& testo) {
    if (dettaglio) *dettaglio = testo;
}

// The files of one "ADD": folder and pattern split, regular files only.
struct FileDaAggiungere {
    QString percorso;
    QString nome;
    // Size at the time of listing. It only feeds the progress figures; the file itself is read to
    // its end later, whatever this says.
    qint64 dimensione = 0;
};

// Shared by Comprimi and the two libzip callbacks for the length of one write. It holds pointers
// to the caller's callbacks and to the file list, so both must outlive zip_close.
struct StatoScrittura {
    const AvanzamentoZip* avanzamento = nullptr;
    const std::vector<FileDaAggiungere>* file = nullptr;
    qint64 totale = 0;
    QString archivio;
    // Fraction last reported; -1 means none yet, so the first callback passes the step test even
    // at 0.
    double ultimo = -1;
    // Once set it stays set, and tells a cancelled write from a failed one after zip_close.
    bool annullato = false;
};

// libzip reports one fraction for the whole write; the entry being written is the one whose
// bytes that fraction has reached.
bool RiportaScrittura(StatoScrittura& s, double frazione) {
    if (s.annullato) return true;
    // With files of 100 and 300 bytes and a fraction of 0.5, fatti is 200: the first file ends at
    // 100 and is passed over, the second runs to 400 and is chosen, at (200 - 100) * 100 / 300 =
    // 33 percent.
    const qint64 fatti = static_cast<qint64>(frazione * static_cast<double>(s.totale));
    qint64 inizio = 0;
    QString voce;
    int valoreVoce = 100;
    for (const auto& f : *s.file) {
        // The test for the last file is needed at fraction 1.0, where fatti equals the total and
        // lies below no file's end; without it the entry name would stay empty.
        if (fatti < inizio + f.dimensione || &f == &s.file->back()) {
            voce = f.nome;
            valoreVoce = f.dimensione > 0 ? static_cast<int>(qBound<qint64>(qint64(0), (fatti - inizio) * 100 / f.dimensione, qint64(100))) : 100;
            break;
        }
        inizio += f.dimensione;
    }
    // The callback stands to the left of "|| stop" on purpose of evaluation order: both callbacks
    // run even if the first asks to stop, and the second cannot undo that request.
    bool stop = false;
    if (s.avanzamento->generale)
        stop = s.avanzamento->generale(QStringLiteral("Zipping ") + s.archivio, static_cast<int>(frazione * 100.0)) || stop;
    if (s.avanzamento->voce) stop = s.avanzamento->voce(voce, valoreVoce) || stop;
    s.annullato = stop;
    return stop;
}

// Thins the reports to steps of at least half a percent, so 0.100 followed by 0.103 is dropped and
// 0.106 goes through. A fraction of 1.0 passes whatever the step. The result of the report is not
// lost: it stays in annullato, which AnnullaScrittura returns to libzip.
void ProgressoScrittura(zip_t*, double frazione, void* ud) {
    auto& s = *static_cast<StatoScrittura*>(ud);
    if (frazione - s.ultimo < 0.005 && frazione < 1.0) return;
    s.ultimo = frazione;
    RiportaScrittura(s, frazione);
}

// A non-zero return makes libzip abandon zip_close with ZIP_ER_CANCELLED. The last fraction is
// repeated here, with the initial -1 shown as 0.
int AnnullaScrittura(zip_t*, void* ud) {
    auto& s = *static_cast<StatoScrittura*>(ud);
    if (s.annullato) return 1;
    // Asked often while writing: the report is the place where the user's Cancel is read.
    return RiportaScrittura(s, s.ultimo < 0 ? 0 : s.ultimo) ? 1 : 0;
}

// Groups libzip's errors by the side that failed: reading a source file, making the temporary
// output, or writing and naming the archive.
int CodiceScrittura(int errore) {
    switch (errore) {
        case ZIP_ER_CANCELLED: return CodiciZip::Annullato;
        case ZIP_ER_READ:
        case ZIP_ER_OPEN:
        case ZIP_ER_NOENT:
        case ZIP_ER_CHANGED: return CodiciZip::LetturaFile;
        case ZIP_ER_TMPOPEN: return CodiciZip::FileTemporaneo;
        case ZIP_ER_WRITE:
        case ZIP_ER_RENAME:
        case ZIP_ER_CLOSE: return CodiciZip::ScritturaFile;
        case ZIP_ER_MEMORY: return 4;
        default: return CodiciZip::ErroreInterno;
    }
}

// Compares the signature of a zip local file header. A file shorter than four bytes yields a
// shorter array, compares unequal and gives false, as does one that cannot be opened.
bool IniziaComeZip(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(4) == QByteArray("PK\x03\x04", 4);
}

// Needs the path as well as the code, because ZIP_ER_NOZIP alone does not tell a truncated archive
// from a file of another kind.
int CodiceApertura(int errore, const QString& percorso) {
    switch (errore) {
        case ZIP_ER_NOENT: return CodiciUnzip::FileNonTrovato;
        case ZIP_ER_NOZIP:
            // A file that starts as an archive but has lost its directory was cut short.
            return IniziaComeZip(percorso) ? CodiciUnzip::FineInattesa : CodiciUnzip::StrutturaNonValida;
        case ZIP_ER_INCONS: return CodiciUnzip::StrutturaNonValida;
        case ZIP_ER_MEMORY: return CodiciUnzip::Memoria;
        case ZIP_ER_EOF: return CodiciUnzip::FineInattesa;
        default: return CodiciUnzip::AperturaArchivio;
    }
}

// Used for failures while opening or reading a single entry. A password that is absent or wrong
// counts as an encrypted entry, and codes not listed are taken as a damaged structure.
int CodiceLettura(int errore) {
    switch (errore) {
        case ZIP_ER_CRC: return CodiciUnzip::CrcErrato;
        case ZIP_ER_EOF: return CodiciUnzip::FineInattesa;
        case ZIP_ER_MEMORY: return CodiciUnzip::Memoria;
        case ZIP_ER_COMPNOTSUPP: return CodiciUnzip::MetodoIgnoto;
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD: return CodiciUnzip::Cifrato;
        default: return CodiciUnzip::StrutturaNonValida;
    }
}

// The archive's bytes as libzip writes them at zip_close, through a WholeFile: only a write that
// ended whole takes the archive's name, so a kill or a full disk leaves an earlier archive of that
// name as it was and, without one, no file under the name at all.
struct Uscita {
    explicit Uscita(const QString& percorso) : file(percorso) { zip_error_init(&errore); }
    ~Uscita() { zip_error_fini(&errore); }
    Uscita(const Uscita&) = delete;
    Uscita& operator=(const Uscita&) = delete;
    platform::WholeFile file;
    zip_error_t errore;
};

// libzip drives the output through these commands: begin, then writes mixed with seeks and tells,
// then commit or rollback. A failing command stores its cause in u.errore and returns -1; libzip
// then fetches that cause with ZIP_SOURCE_ERROR, so a -1 without a stored error would be reported
// with a stale or empty reason.
zip_int64_t SorgenteUscita(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& u = *static_cast<Uscita*>(ud);
    const auto sbaglia = [&u](int codice, int sistema) -> zip_int64_t {
        zip_error_set(&u.errore, codice, sistema);
        return -1;
    };
    switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        // The pair ZIP_ER_READ and ENOENT is how libzip recognises a source that does not exist
        // yet, which lets ZIP_CREATE start an empty archive. Another code here would make the
        // opening fail.
        case ZIP_SOURCE_STAT:
            // Always a new archive: nothing of an earlier one is read.
            return sbaglia(ZIP_ER_READ, ENOENT);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&u.errore, data, len);
        // Comprimi has already called open() on this same WholeFile, so this is a second call on
        // it.
        case ZIP_SOURCE_BEGIN_WRITE:
            return u.file.open() ? 0 : sbaglia(ZIP_ER_TMPOPEN, u.file.error());
        case ZIP_SOURCE_WRITE:
            return u.file.write(static_cast<const char*>(data), static_cast<qint64>(len))
                       ? static_cast<zip_int64_t>(len)
                       : sbaglia(ZIP_ER_WRITE, u.file.error());
        case ZIP_SOURCE_SEEK_WRITE: {
            // The macro checks the size of the argument block and puts its own error in u.errore,
            // hence the bare -1.
            const auto* a = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &u.errore);
            if (!a) return -1;
            // The offset counts from the start, the current position or the end: with 500 bytes
            // written, SEEK_END and -22 lead to position 478.
            const qint64 base = a->whence == SEEK_SET   ? 0
                                : a->whence == SEEK_CUR ? u.file.pos()
                                                        : u.file.size();
            return u.file.seek(base + a->offset) ? 0 : sbaglia(ZIP_ER_SEEK, u.file.error());
        }
        case ZIP_SOURCE_TELL_WRITE:
            return u.file.pos();
        // The one point where the archive takes its final name; a failure here leaves zip_close
        // failing too.
        case ZIP_SOURCE_COMMIT_WRITE:
            return u.file.commit() ? 0 : sbaglia(ZIP_ER_WRITE, u.file.error());
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
            u.file.discard();
            return 0;
        // Nothing to release: the Uscita lives on Comprimi's stack and outlasts the source.
        case ZIP_SOURCE_FREE:
            return 0;
        default:
            return sbaglia(ZIP_ER_OPNOTSUPP, 0);
    }
}

// Drops the handle without writing on any early return. zip_close frees the handle only when it
// succeeds, so after a success z must be set to null or it would be freed twice; after a failure
// it must still be discarded.
struct Archivio {
    zip_t* z = nullptr;
    ~Archivio() {
        if (z) zip_discard(z);
    }
};

// Closes the entry at the end of each loop turn, before the Archivio declared outside the loop is
// discarded.
struct FileZip {
    zip_file_t* f = nullptr;
    ~FileZip() {
        if (f) zip_fclose(f);
    }
};

// Archives made on Unix keep the file mode in the upper 16 bits of the external attributes. A
// value of 0xA1FF0000 shifts to 0xA1FF, whose type bits 0xA000 are those of a symbolic link. If
// the attributes cannot be read the entry counts as no link.
bool ELink(zip_t* z, zip_uint64_t i) {
    zip_uint8_t sistema = 0;
    zip_uint32_t attributi = 0;
    if (zip_file_get_external_attributes(z, i, 0, &sistema, &attributi) != 0) return false;
    return sistema == ZIP_OPSYS_UNIX && ((attributi >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

// Reduces an entry name to its last part. "dati\a.txt" gives "a.txt", and "dati/" gives an empty
// string with sicuro true, since it is a folder; "../a.txt" and "/a.txt" give an empty string with
// sicuro false. An empty result therefore has two meanings, and only the flag separates them.
QString ArchivioZip::NomeNudo(const QString& voce, bool* sicuro) {
    QString n = voce;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    bool ok = !n.isEmpty() && !n.startsWith(QLatin1Char('/'));
    // A colon in second place is a drive prefix such as "C:", which would make the path absolute
    // or relative to another drive on Windows.
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':')) ok = false;
    const QStringList parti = n.split(QLatin1Char('/'));
    // Compared part by part, so a name such as "a..b" passes while "x/../y" is refused.
    for (const QString& p : parti)
        if (p == QLatin1String("..")) ok = false;
    const bool cartella = n.endsWith(QLatin1Char('/'));
    const QString nudo = cartella ? QString() : parti.last();
    if (!cartella && (nudo.isEmpty() || nudo == QLatin1String("."))) ok = false;
    for (const QChar c : nudo)
        if (c.unicode() < 32) ok = false;
    if (sicuro) *sicuro = ok;
    return ok ? nudo : QString();
}

// The file list is fixed before the output is opened, so an empty or unreadable selection ends
// without touching the target. Adding entries only queues them; reading, compressing and writing
// happen inside zip_close.
int ArchivioZip::Comprimi(const QString& archivio, const QString& specifica, const OpzioniZip& opzioni,
                          const AvanzamentoZip& avanzamento, QString* dettaglio) {
    if (archivio.trimmed().isEmpty() || specifica.trimmed().isEmpty()) {
        Annota(dettaglio, QStringLiteral("archive or file list missing"));
        return CodiciZip::ParametriNonValidi;
    }
    const QFileInfo spec(specifica);
    QDir cartella(spec.absolutePath());
    if (!cartella.exists()) {
        Annota(dettaglio, QStringLiteral("folder not found: ") + cartella.path());
        return CodiciZip::FileNonTrovato;
    }
    QString modello = spec.fileName();
    // Qt takes "*.*" literally and would leave out names without a dot. A path ending in a slash
    // has an empty file name and also selects the whole folder.
    if (modello == QLatin1String("*.*") || modello.isEmpty()) modello = QStringLiteral("*");
    const QFileInfoList trovati =
        cartella.entryInfoList({modello}, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    std::vector<FileDaAggiungere> file;
    const QString archivioAssoluto = QFileInfo(archivio).absoluteFilePath();
    for (const QFileInfo& fi : trovati) {
        // The archive may be created in the folder being packed, and an earlier one of the same
        // name must not end up inside the new one.
        if (!fi.isFile() || fi.isSymLink() || fi.absoluteFilePath() == archivioAssoluto) continue;
        // The lock file of the work folder is the program's, not the archive's.
        if (fi.fileName() == platform::FolderLock::fileName()) continue;
        // One unreadable file ends the whole operation rather than producing an archive without
        // it.
        if (!fi.isReadable()) {
            Annota(dettaglio, QStringLiteral("cannot read ") + fi.filePath());
            return CodiciZip::FileNonTrovato;
        }
        file.push_back({fi.absoluteFilePath(), fi.fileName(), fi.size()});
    }
    if (file.empty()) {
        Annota(dettaglio, QStringLiteral("no file matches ") + specifica);
        return CodiciZip::NienteDaFare;
    }

    // Declared before the archive, which may still speak to it while it is discarded.
    Uscita uscita(archivio);
    if (!uscita.file.open()) {
        Annota(dettaglio, QStringLiteral("cannot create ") + archivio + QStringLiteral(": ") +
                              uscita.file.errorString());
        return CodiciZip::CreazioneFile;
    }
    zip_error_t errore;
    zip_error_init(&errore);
    Archivio a;
    zip_source_t* destinazione = zip_source_function_create(SorgenteUscita, &uscita, &errore);
    if (destinazione) {
        // On success the archive owns the source and frees it; on failure ownership stays here, so
        // it is freed by hand.
        a.z = zip_open_from_source(destinazione, ZIP_CREATE | ZIP_TRUNCATE, &errore);
        if (!a.z) zip_source_free(destinazione);
    }
    zip_error_fini(&errore);
    if (!a.z) {
        Annota(dettaglio, QStringLiteral("cannot create ") + archivio);
        return CodiciZip::CreazioneFile;
    }
    StatoScrittura stato;
    stato.avanzamento = &avanzamento;
    stato.file = &file;
    stato.archivio = QFileInfo(archivio).fileName();
    for (const auto& f : file) stato.totale += f.dimensione;

    for (const auto& f : file) {
        // Start 0 and length -1 stand for the whole file.
        zip_source_t* sorgente = zip_source_file(a.z, QFile::encodeName(f.percorso).constData(), 0, -1);
        if (!sorgente) {
            Annota(dettaglio, QStringLiteral("cannot read ") + f.percorso);
            return CodiciZip::LetturaFile;
        }
        const zip_int64_t i = zip_file_add(a.z, f.nome.toUtf8().constData(), sorgente, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // Same rule as for the output source: zip_file_add takes ownership only when it succeeds.
        if (i < 0) {
            zip_source_free(sorgente);
            Annota(dettaglio, TestoErrore(zip_get_error(a.z)));
            return CodiciZip::ErroreInterno;
        }
        // The level is held between 1 and 9, so 0 becomes 1 and 12 becomes 9.
        zip_set_file_compression(a.z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(qBound(1, opzioni.livello, 9)));
    }
    zip_register_progress_callback_with_state(a.z, 0.001, ProgressoScrittura, nullptr, &stato);
    zip_register_cancel_callback_with_state(a.z, AnnullaScrittura, nullptr, &stato);
    // Gives the user a first report and a chance to cancel before anything is written; Archivio
    // then discards the queued entries.
    if (RiportaScrittura(stato, 0)) return CodiciZip::Annullato;
    if (zip_close(a.z) != 0) {
        const int e = zip_error_code_zip(zip_get_error(a.z));
        Annota(dettaglio, TestoErrore(zip_get_error(a.z)));
        // The flag is looked at before the libzip code, so a write the user stopped is reported as
        // cancelled whatever error it ended with.
        return stato.annullato ? CodiciZip::Annullato : CodiceScrittura(e);
    }
    a.z = nullptr;
    // The answer is ignored because the archive is already committed and a cancel comes too late.
    RiportaScrittura(stato, 1.0);
    return CodiciZip::Ok;
}

// The first pass refuses the archive as a whole, so a bad entry found there leaves the folder
// untouched. A failure in the second pass discards only the file in progress; files committed
// before it stay.
int ArchivioZip::Estrai(const QString& archivio, const QString& cartella, const OpzioniZip& opzioni,
                        const AvanzamentoZip& avanzamento, QString* dettaglio) {
    if (!QFileInfo(archivio).isFile()) {
        Annota(dettaglio, QStringLiteral("archive not found: ") + archivio);
        return CodiciUnzip::FileNonTrovato;
    }
    int errore = 0;
    Archivio a;
    a.z = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errore);
    if (!a.z) {
        zip_error_t e;
        zip_error_init_with_code(&e, errore);
        Annota(dettaglio, TestoErrore(&e));
        zip_error_fini(&e);
        return CodiceApertura(errore, archivio);
    }
    const zip_int64_t n = zip_get_num_entries(a.z, 0);

    // Every entry is judged before the first byte is written.
    struct Voce {
        zip_uint64_t indice;
        QString nome;
        qint64 dimensione;
    };
    std::vector<Voce> voci;
    QSet<QString> nomi;
    qint64 totale = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(a.z, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
            Annota(dettaglio, TestoErrore(zip_get_error(a.z)));
            return CodiciUnzip::StrutturaNonValida;
        }
        const QString nome = QString::fromUtf8(st.name);
        bool sicuro = false;
        const QString nudo = NomeNudo(nome, &sicuro);
        // The name and link checks come before the filters, so one bad name refuses the archive
        // even if that entry would not be extracted. Size, encryption and compression are checked
        // only for entries that pass the filters.
        if (!sicuro) {
            Annota(dettaglio, QStringLiteral("unsafe entry name: ") + nome);
            return CodiciUnzip::StrutturaNonValida;
        }
        if (ELink(a.z, static_cast<zip_uint64_t>(i))) {
            Annota(dettaglio, QStringLiteral("link entry: ") + nome);
            return CodiciUnzip::StrutturaNonValida;
        }
        if (nudo.isEmpty()) continue;  // a folder entry: the files go flat
        if (opzioni.soloRadice && (nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')))) continue;
        if (!Scelta(nudo, opzioni.voci)) continue;
        // Entries lose their folders, so "a/X.txt" and "b/x.txt" would land on the same file where
        // names ignore case; the folded name catches both kinds of clash.
        if (nomi.contains(nudo.toCaseFolded())) {
            Annota(dettaglio, QStringLiteral("two entries named ") + nudo);
            return CodiciUnzip::StrutturaNonValida;
        }
        nomi.insert(nudo.toCaseFolded());
        // This is the size the archive declares; the reading loop counts the real bytes against
        // the same limit.
        if ((st.valid & ZIP_STAT_SIZE) && static_cast<qint64>(st.size) > opzioni.dimensioneMassima) {
            Annota(dettaglio, QStringLiteral("entry too large: ") + nome);
            return CodiciUnzip::StrutturaNonValida;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            Annota(dettaglio, QStringLiteral("encrypted entry: ") + nome);
            return CodiciUnzip::Cifrato;
        }
        if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) {
            Annota(dettaglio, QStringLiteral("unknown compression: ") + nome);
            return CodiciUnzip::MetodoIgnoto;
        }
        voci.push_back({static_cast<zip_uint64_t>(i), nudo, static_cast<qint64>(st.size)});
        totale += static_cast<qint64>(st.size);
    }
    if (voci.empty()) {
        Annota(dettaglio, QStringLiteral("no entries"));
        return CodiciUnzip::NessunFile;
    }
    // A totaleMassimo of zero or less means no limit. dimensioneMassima has no such exception: at
    // zero it refuses any entry with content.
    if (opzioni.totaleMassimo > 0 && totale > opzioni.totaleMassimo) {
        Annota(dettaglio, QStringLiteral("entries too large together: %1 bytes, limit %2").arg(totale).arg(opzioni.totaleMassimo));
        return CodiciUnzip::StrutturaNonValida;
    }
    if (!QDir().mkpath(cartella)) {
        Annota(dettaglio, QStringLiteral("cannot create ") + cartella);
        return CodiciUnzip::CreazioneFile;
    }

    const QString titolo = QStringLiteral("Extracting ") + QFileInfo(archivio).fileName();
    // Returns true when either callback asks to stop. With nothing but empty files the total is 0,
    // and the overall figure is given as 100 instead of dividing by it.
    auto riporta = [&](qint64 fatti, const QString& voce, int valoreVoce) {
        bool stop = false;
        if (avanzamento.generale)
            stop = avanzamento.generale(titolo, totale > 0 ? static_cast<int>(fatti * 100 / totale) : 100) || stop;
        if (avanzamento.voce) stop = avanzamento.voce(voce, valoreVoce) || stop;
        return stop;
    };
    if (riporta(0, voci.front().nome, 0)) return CodiciUnzip::Annullato;

    qint64 fatti = 0;
    std::vector<char> buffer(256 * 1024);
    for (const Voce& v : voci) {
        FileZip zf;
        zf.f = zip_fopen_index(a.z, v.indice, 0);
        if (!zf.f) {
            Annota(dettaglio, TestoErrore(zip_get_error(a.z)));
            return CodiceLettura(zip_error_code_zip(zip_get_error(a.z)));
        }
        // The target keeps the spelling of a file already there (names ignore case).
        QString destinazione = QDir(cartella).filePath(v.nome);
        // The folder is listed again for each entry. With "Dati.db" on disk and "DATI.DB" in the
        // archive, the file is written as "Dati.db".
        for (const QString& esistente : QDir(cartella).entryList(QDir::Files | QDir::Hidden))
            if (esistente.compare(v.nome, Qt::CaseInsensitive) == 0) destinazione = QDir(cartella).filePath(esistente);
        // Each file there whole, or not at all.
        platform::WholeFile out(destinazione);
        if (!out.open()) {
            Annota(dettaglio, out.errorString());
            return CodiciUnzip::CreazioneFile;
        }
        // Ends the current entry: the partial file is dropped before the text and code are passed
        // on.
        auto fallisci = [&](int codice, const QString& testo) {
            out.discard();
            Annota(dettaglio, testo);
            return codice;
        };
        // scritti counts this file and fatti the whole extraction; each has its own limit below.
        qint64 scritti = 0;
        for (;;) {
            // Reading up to the 0 matters: libzip compares the CRC when it reaches the end of the
            // data, so a corrupt entry shows as a negative result before commit.
            const zip_int64_t letti = zip_fread(zf.f, buffer.data(), buffer.size());
            if (letti < 0) {
                zip_error_t* e = zip_file_get_error(zf.f);
                return fallisci(CodiceLettura(zip_error_code_zip(e)), v.nome + QStringLiteral(": ") + TestoErrore(e));
            }
            if (letti == 0) break;
            // full() separates a full disk from other write failures, here and at the commit.
            if (!out.write(buffer.data(), letti))
                return fallisci(out.full() ? CodiciUnzip::DiscoPieno : CodiciUnzip::CreazioneFile,
                                out.errorString());
            scritti += letti;
            if (scritti > opzioni.dimensioneMassima)
                return fallisci(CodiciUnzip::StrutturaNonValida, QStringLiteral("entry too large: ") + v.nome);
            fatti += letti;
            if (opzioni.totaleMassimo > 0 && fatti > opzioni.totaleMassimo)
                return fallisci(CodiciUnzip::StrutturaNonValida, QStringLiteral("entries too large together: ") + v.nome);
            if (riporta(fatti, v.nome, v.dimensione > 0 ? static_cast<int>(scritti * 100 / v.dimensione) : 100))
                return fallisci(CodiciUnzip::Annullato, QStringLiteral("cancelled"));
        }
        if (!out.commit()) {
            Annota(dettaglio, out.errorString());
            return out.full() ? CodiciUnzip::DiscoPieno : CodiciUnzip::CreazioneFile;
        }
        // A cancel at this point keeps the file just committed and skips the rest.
        if (riporta(fatti, v.nome, 100)) return CodiciUnzip::Annullato;
    }
    return CodiciUnzip::Ok;
}

// An empty list selects everything. The pattern must cover the whole name, ignoring case: "*.db"
// takes "DATI.DB" but not "dati.db.old".
bool ArchivioZip::Scelta(const QString& nome, const QStringList& voci) {
    if (voci.isEmpty()) return true;
    for (const QString& v : voci)
        if (QRegularExpression::fromWildcard(v, Qt::CaseInsensitive).match(nome).hasMatch()) return true;
    return false;
}

// Sums the declared unpacked sizes of the chosen entries, or gives -1 if the archive or an entry's
// data cannot be read. Unlike Estrai, it passes over refused names and folders instead of failing.
qint64 ArchivioZip::DimensioneVoci(const QString& archivio, const QStringList& voci) {
    int errore = 0;
    Archivio a;
    a.z = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY, &errore);
    if (!a.z) return -1;
    qint64 totale = 0;
    const zip_int64_t n = zip_get_num_entries(a.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(a.z, static_cast<zip_uint64_t>(i), 0, &st) != 0) return -1;
        bool sicuro = false;
        const QString nudo = NomeNudo(QString::fromUtf8(st.name), &sicuro);
        if (nudo.isEmpty() || !Scelta(nudo, voci) || !(st.valid & ZIP_STAT_SIZE)) continue;
        totale += static_cast<qint64>(st.size);
    }
    return totale;
}

// leggibile starts false and turns true only after the last name is read, so a caller can tell an
// archive without entries from one that cannot be read. Names keep their folder part and do not go
// through NomeNudo.
QStringList ArchivioZip::Voci(const QString& archivio, bool* leggibile) {
    if (leggibile) *leggibile = false;
    int errore = 0;
    Archivio a;
    a.z = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errore);
    if (!a.z) return {};
    QStringList nomi;
    const zip_int64_t n = zip_get_num_entries(a.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* nome = zip_get_name(a.z, static_cast<zip_uint64_t>(i), 0);
        if (!nome) return {};
        nomi << QString::fromUtf8(nome).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    if (leggibile) *leggibile = true;
    return nomi;
}

// Checks the structure and asks for at least one entry; the contents are not unpacked, which is
// what Verifica does.
bool ArchivioZip::Leggibile(const QString& archivio) {
    int errore = 0;
    Archivio a;
    a.z = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errore);
    return a.z && zip_get_num_entries(a.z, 0) > 0;
}

// Succeeds only if the archive holds exactly the expected names, compared without case, with the
// expected sizes, and if the data of each unpacks without error.
bool ArchivioZip::Verifica(const QString& archivio, const QMap<QString, qint64>& attese, QString* dettaglio) {
    int errore = 0;
    Archivio a;
    a.z = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errore);
    if (!a.z) {
        Annota(dettaglio, QStringLiteral("cannot open ") + archivio);
        return false;
    }
    QMap<QString, qint64> mancanti;
    for (auto it = attese.begin(); it != attese.end(); ++it) mancanti.insert(it.key().toCaseFolded(), it.value());
    const zip_int64_t n = zip_get_num_entries(a.z, 0);
    std::vector<char> buffer(256 * 1024);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(a.z, static_cast<zip_uint64_t>(i), 0, &st) != 0) return false;
        const QString nome = QString::fromUtf8(st.name).toCaseFolded();
        if (!mancanti.contains(nome) || mancanti.value(nome) != static_cast<qint64>(st.size)) {
            Annota(dettaglio, QStringLiteral("unexpected entry or size: ") + QString::fromUtf8(st.name));
            return false;
        }
        // Crossing the name off makes a second entry of the same name unexpected, and leaves in
        // the map just what was not found.
        mancanti.remove(nome);
        FileZip zf;
        zf.f = zip_fopen_index(a.z, static_cast<zip_uint64_t>(i), 0);
        if (!zf.f) return false;
        qint64 letti = 0;
        for (;;) {
            // The data is thrown away; it is read so that libzip decompresses it and checks its
            // CRC.
            const zip_int64_t r = zip_fread(zf.f, buffer.data(), buffer.size());
            if (r < 0) {
                Annota(dettaglio, QString::fromUtf8(st.name) + QStringLiteral(": ") + TestoErrore(zip_file_get_error(zf.f)));
                return false;
            }
            if (r == 0) break;
            letti += r;
        }
        if (letti != static_cast<qint64>(st.size)) return false;
    }
    if (!mancanti.isEmpty()) {
        Annota(dettaglio, QStringLiteral("missing entry: ") + mancanti.firstKey());
        return false;
    }
    return true;
}

}  // namespace backup
