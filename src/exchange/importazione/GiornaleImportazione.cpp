/*
 * Carries one import over several files by means of a text journal and a random mark. Prepara
 * stamps the mark into the company database inside the caller's transaction, then writes the
 * journal and the new settings to disk; after the commit, Completa applies the journal and removes
 * it. At start-up, and in the destructor of a run left open, CompletaImportazioneInterrotta
 * compares the two marks: equal means the commit happened and Applica finishes the work, different
 * means the side files are dropped. Applica can run twice because a finished step leaves its
 * trace, either a target that holds the mark or a side file that is gone.
 */
#include "exchange/importazione/GiornaleImportazione.h"

#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ParametriGenerali.h"
#include "platform/FileLock.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/WholeFile.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>
#include <cstdio>
#include <memory>

namespace ModuloArchivi {

namespace {

const QString kModulo = QStringLiteral("ModuloArchivi");
// Leggi compares the whole first line with this text, so after a change here a journal left by the
// previous program is reported as unreadable and stays on disk.
const QByteArray kTesta = "ORVELPRO IMPORTAZIONE 1";
const QString kTabellaIOS = QStringLiteral("ConfigurazioneIOS");

// The hook is built at its first use and stays empty until a test sets it, so in an ordinary run
// Punto does nothing.
std::function<void(const QString&)>& Arresto() {
    static std::function<void(const QString&)> arresto;
    return arresto;
}

void Punto(const QString& punto) {
    if (Arresto()) Arresto()(punto);
}

// A field of a journal line: Null as "-", any other value as "=" and its percent-encoded text.
QByteArray Campo(const QVariant& v) {
    // Percent-encoding leaves no tab or newline inside a field, which is what lets Leggi split on
    // them. The sign in front keeps empty text ("=") apart from Null ("-"), and a value that is
    // itself a dash becomes "=-".
    return dao::isNull(v) ? QByteArray("-") : "=" + v.toString().toUtf8().toPercentEncoding();
}
QVariant Valore(const QByteArray& campo) {
    // A field missing at the end of a line arrives here as an empty array and is read as Null,
    // just like "-".
    if (!campo.startsWith('=')) return dao::Null();
    return QString::fromUtf8(QByteArray::fromPercentEncoding(campo.mid(1)));
}
QString Testo(const QByteArray& campo) {
    return Valore(campo).toString();
}

// Answers 0 for a missing file, which is also SQLite's user_version in a file nobody marked.
// Prepara draws its marks from 1 up, so 0 never equals one.
int Segno(const QString& percorso) {
    if (!QFileInfo::exists(percorso)) return 0;
    dao::Database db = dao::Database::open(percorso);
    const int segno = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    db.close();
    return segno;
}

// The parsed journal: each line its key and fields.
struct Voci {
    int segno = 0;
    QString azienda, terminale, codice, iniVivo, iniNuovo, configurazione;
    std::vector<Partecipante> partecipanti;
    // These tell that a section was present even when it has no rows: with ios set and righeIOS
    // empty, Applica empties the table instead of leaving it alone.
    bool ios = false, parametri = false;
    QStringList righeParametri;
    std::vector<std::array<QVariant, 3>> righeIOS;
};

bool Leggi(const QByteArray& testo, Voci& v) {
    const QList<QByteArray> righe = testo.split('\n');
    // A journal with just the heading and FINE splits into three pieces, the last one empty after
    // the final newline. Without the FINE line the text was cut short and is refused.
    if (righe.size() < 3 || righe[0] != kTesta || !righe.contains("FINE")) return false;
    // Reading stops at FINE, and a key not listed below refuses the whole journal, so one with
    // unknown content is not applied in part.
    for (int i = 1; i < righe.size() && righe[i] != "FINE"; ++i) {
        const QList<QByteArray> c = righe[i].split('\t');
        const QByteArray& k = c[0];
        auto campo = [&](int n) { return n < c.size() ? c[n] : QByteArray(); };
        if (k == "SEGNO") v.segno = Testo(campo(1)).toInt();
        else if (k == "AZIENDA") v.azienda = Testo(campo(1));
        else if (k == "TERMINALE") {
            v.terminale = Testo(campo(1));
            v.codice = Testo(campo(2));
        } else if (k == "PARTECIPANTE") v.partecipanti.push_back({Testo(campo(1)), Testo(campo(2))});
        else if (k == "INI") {
            v.iniVivo = Testo(campo(1));
            v.iniNuovo = Testo(campo(2));
        } else if (k == "CONFIGURAZIONE") v.configurazione = Testo(campo(1));
        else if (k == "PARAMETRI") v.parametri = true;
        else if (k == "PARAMETRO") v.righeParametri << Testo(campo(1));
        else if (k == "IOS") v.ios = true;
        else if (k == "RIGAIOS") v.righeIOS.push_back({Valore(campo(1)), Valore(campo(2)), Valore(campo(3))});
        else return false;
    }
    // A mark of 0 would match an unmarked or missing database and make an undone run look
    // committed.
    return v.segno != 0 && !v.azienda.isEmpty();
}

// Written whole and held from its first byte until the run lets it go: another program's start
// leaves a held journal alone.
std::unique_ptr<platform::WholeFile> Scrivi(const QByteArray& testo) {
    const QString percorso = PercorsoGiornaleImportazione();
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    auto giornale = std::make_unique<platform::WholeFile>(percorso);
    // A failure at any of the three steps throws while the caller's transaction is still open, so
    // no data is committed without a journal to finish it.
    if (!giornale->open() || !giornale->write(testo) || !giornale->commitHeld()) {
        frame::Log(kModulo, QStringLiteral("GiornaleImportazione"), giornale->errorString());
        throw dao::Error(dao::errGeneric, ModuleMain::Traduci(QStringLiteral("Impossibile scrivere il giornale "
                                                                             "dell'importazione '%1'."))
                                              .arg(QDir::toNativeSeparators(percorso)));
    }
    return giornale;
}

// The new settings and what a save of them cut by a kill left beside them (its temporary file
// that no writer holds; the name and six characters of earlier versions).
void RimuoviImpostazioniNuove(const QString& iniNuovo) {
    if (iniNuovo.isEmpty()) return;
    QFile::remove(iniNuovo);
    const QFileInfo fi(iniNuovo);
    platform::RemoveAbandonedTemporaries(fi.absolutePath(), fi.fileName());
    static const QRegularExpression coda(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    // The wildcard also finds longer names; only a dot and six letters or digits after the full
    // name, as in "x.nuovo.aB3dE9", let a file be removed.
    for (const QString& n : fi.dir().entryList({fi.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        if (coda.match(n.mid(fi.fileName().size())).hasMatch()) QFile::remove(fi.dir().filePath(n));
}

// Puts in place what the committed run set aside; each step can run again.
void Applica(const Voci& v) {
    // The move consumes the side file, so when it is no longer there the step was done by an
    // earlier attempt and is skipped, not reported.
    if (!v.iniNuovo.isEmpty() && QFileInfo::exists(v.iniNuovo) &&
        !platform::MoveWholeFile(v.iniNuovo, v.iniVivo, platform::MoveMode::Replace))
        throw dao::Error(dao::errGeneric, ModuleMain::Traduci(QStringLiteral("Impossibile sostituire '%1'."))
                                              .arg(QDir::toNativeSeparators(v.iniVivo)));
    Punto(QStringLiteral("configurazione"));
    // The mark is committed together with the rows below, so a second attempt finds it equal and
    // does not write them again.
    if (!v.configurazione.isEmpty() && (v.ios || v.parametri) && Segno(v.configurazione) != v.segno) {
        dao::Database conf = dao::Database::open(v.configurazione);
        dao::Transaction tx(conf);
        if (v.ios) {
            conf.execute(QStringLiteral("DELETE FROM ") + kTabellaIOS);
            for (const auto& r : v.righeIOS)
                conf.execute(QStringLiteral("INSERT INTO %1 (attributo, descrizione, valore) VALUES (?, ?, ?)")
                                 .arg(kTabellaIOS),
                             {r[0], r[1], r[2]});
        }
        if (v.parametri) {
            // Filled from the journal's lines and not from gParametriGenerali, which after a
            // restart need not hold what the import read.
            ParametriGenerali p;
            p.DaTesto(v.righeParametri);
            p.Update(conf);
        }
        conf.execute(QStringLiteral("PRAGMA main.user_version = %1").arg(v.segno));
        tx.commit();
        conf.close();
    }
    // The areas were committed with the data; only a kill between the two files' commits leaves
    // terminal.mdb behind, and then they are rebuilt from the committed price lists.
    if (!v.terminale.isEmpty() && Segno(v.terminale) != v.segno) {
        dao::Database db = dao::Database::open(v.azienda);
        db.attach(kTerminale, v.terminale);
        {
            dao::Transaction tx(db);
            // The company code and the participants come from the journal, as they were when
            // Prepara ran, and not from the current selection.
            CreaAreeDiVendita(db, v.codice, v.partecipanti);
            db.execute(QStringLiteral("PRAGMA %1.user_version = %2").arg(kTerminale).arg(v.segno));
            tx.commit();
        }
        // SQLite refuses to detach a database inside a transaction, hence the inner block that
        // ends tx first.
        db.detach(kTerminale);
        db.close();
    }
}

}  // namespace

QString PercorsoGiornaleImportazione() {
    return platform::Paths::toHost(QStringLiteral("c:\\kalmir\\orvelpro\\importazione.giornale"));
}

GiornaleImportazione::GiornaleImportazione() = default;

GiornaleImportazione::~GiornaleImportazione() {
    // False until the journal is on disk and again after Completa; in both cases there is nothing
    // to settle.
    if (!aperto_) return;
    // Let go so the settling below can take it as a start would (or leave it to one that did).
    presa_.reset();
    // An exception that left a destructor would end the program, so it is logged here and the
    // journal waits for the next start.
    try {
        CompletaImportazioneInterrotta();
    } catch (const std::exception& e) {
        frame::Log(kModulo, QStringLiteral("GiornaleImportazione"), QString::fromLocal8Bit(e.what()));
    }
}

void GiornaleImportazione::Prepara(dao::Database& azienda) {
    // A mark that neither file holds yet, so a stale one never passes for this run's commit.
    const int vecchio = azienda.scalar(QStringLiteral("PRAGMA main.user_version")).toInt();
    // The upper bound is exclusive, so the mark lies between 1 and 0x7ffffffe: positive in the
    // signed 32 bits of user_version, and never the 0 of an unmarked file.
    do segno_ = int(QRandomGenerator::global()->bounded(1, 0x7fffffff));
    while (segno_ == vecchio);
    // SQLite keeps user_version under the transaction: a rollback takes the mark away with the
    // data, which is what makes it proof of the commit.
    azienda.execute(QStringLiteral("PRAGMA main.user_version = %1").arg(segno_));
    if (aree) azienda.execute(QStringLiteral("PRAGMA %1.user_version = %2").arg(kTerminale).arg(segno_));

    QByteArray testo = kTesta + '\n';
    auto riga = [&](const char* chiave, const QVariantList& campi) {
        testo += chiave;
        for (const QVariant& c : campi) testo += '\t' + Campo(c);
        testo += '\n';
    };
    riga("SEGNO", {segno_});
    QString percorsoAzienda, percorsoTerminale;
    // The paths are asked of the open connection, so the journal names the very files this
    // transaction writes.
    auto file = [&](const QString& schema) {
        return azienda.scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = ?"), {schema}).toString();
    };
    percorsoAzienda = file(QStringLiteral("main"));
    if (aree) percorsoTerminale = file(kTerminale);
    riga("AZIENDA", {percorsoAzienda});
    if (aree) {
        // Recorded because a rebuild of the areas after a kill needs the company and its
        // participants before any of them is loaded.
        riga("TERMINALE", {percorsoTerminale, gAziendaCorrente});
        for (const Partecipante& p : PartecipantiFiera()) riga("PARTECIPANTE", {p.azienda, p.collezione});
    }
    QString iniNuovo;
    if (impostazioni) {
        const QString vivo = platform::Paths::toHost(gApplicazione->FileINI().NomeFile());
        iniNuovo = vivo + QStringLiteral(".nuovo");
        riga("INI", {vivo, iniNuovo});
    }
    if (parametri || configurazione) riga("CONFIGURAZIONE", {platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione())});
    if (parametri) {
        riga("PARAMETRI", {});
        for (const QString& r : gParametriGenerali.Testo()) riga("PARAMETRO", {r});
    }
    // The mobile settings the import wrote through its own handle, as that handle sees them.
    if (configurazione && configurazione->hasTable(kTabellaIOS)) {
        // Written even when the table has no rows, so that Applica clears the live table too.
        riga("IOS", {});
        dao::Recordset ios = configurazione->openRecordset(
            QStringLiteral("SELECT attributo, descrizione, valore FROM %1").arg(kTabellaIOS), {},
            dao::RecordsetType::Snapshot);
        for (; !ios.eof(); ios.moveNext()) riga("RIGAIOS", {ios.value(0), ios.value(1), ios.value(2)});
    }
    testo += "FINE\n";
    // Completa parses this copy with the same Leggi that a restart uses on the file, so both ways
    // apply the same content.
    righe_ = QString::fromUtf8(testo).split(QLatin1Char('\n'));
    // Named before it is written, so a start after a kill finds every file the run left.
    presa_ = Scrivi(testo);
    // Set only after Scrivi returned: if it throws, the destructor has no journal to settle. If
    // the save of the settings below throws, the destructor does clean up.
    aperto_ = true;
    if (impostazioni) gApplicazione->FileINI().SalvaIn(iniNuovo);
    Punto(QStringLiteral("commit"));
}

void GiornaleImportazione::Completa() {
    Punto(QStringLiteral("impostazioni"));
    Voci v;
    Leggi(righe_.join(QLatin1Char('\n')).toUtf8(), v);
    // If this throws, the journal stays and aperto_ stays true, so the destructor makes a second
    // attempt before the next start has to.
    Applica(v);
    // Removed while held, so no start meets it half gone.
    QFile::remove(PercorsoGiornaleImportazione());
    presa_.reset();
    aperto_ = false;
}

void CompletaDopoCommit(GiornaleImportazione& giornale, const QString& procedura) {
    // The data is already committed, so a dao::Error ends here with a message and the caller goes
    // on to its normal end.
    try {
        giornale.Completa();
    } catch (const dao::Error& e) {
        frame::Log(kModulo, procedura, QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
        platform::Ui::messageBox(
            ModuleMain::Traduci(QStringLiteral("I dati importati sono memorizzati; impostazioni e parametri saranno "
                                               "completati al prossimo avvio.")) +
                QLatin1Char(' ') + e.description(),
            platform::vbOKOnly | platform::vbExclamation);
    }
}

QString CompletaImportazioneInterrotta() {
    const QString proc = QStringLiteral("CompletaImportazioneInterrotta");
    const QFileInfo giornale(PercorsoGiornaleImportazione());
    // A journal cut while being written never became the journal; one being written now by
    // another program is its own.
    platform::RemoveLeftoversOf(giornale.absoluteFilePath());
    if (!giornale.exists()) return {};
    // Lives to the end of the function, so the journal stays locked while the run is being
    // settled.
    platform::FileLock presa;
    switch (presa.tryLock(giornale.absoluteFilePath())) {
        case platform::FileLock::Result::Locked:
            break;
        case platform::FileLock::Result::HeldElsewhere:
            frame::Log(
                kModulo, proc,
                QStringLiteral(
                    "Un'importazione in corso in un altro programma tiene il suo giornale: lasciato."));
            return {};
        case platform::FileLock::Result::Missing:
            return {};
        case platform::FileLock::Result::Failed:
            // Nobody can be told from a dead run: as before the lock, a killed run is settled.
            frame::Log(kModulo, proc,
                       QStringLiteral("Giornale dell'importazione non bloccabile: ") + presa.errorString());
            break;
    }
    QFile f(giornale.absoluteFilePath());
    Voci v;
    // An unreadable journal is neither applied nor deleted, since it cannot tell which of the two
    // outcomes is right.
    if (!f.open(QIODevice::ReadOnly) || !Leggi(f.readAll(), v)) {
        frame::Log(kModulo, proc, QStringLiteral("Giornale dell'importazione illeggibile, lasciato: ") +
                                      giornale.absoluteFilePath());
        return ModuleMain::Traduci(QStringLiteral("Il giornale di un'importazione interrotta non è leggibile: "
                                                  "nulla è stato toccato.")) +
               QLatin1Char(' ') + QDir::toNativeSeparators(giornale.absoluteFilePath());
    }
    f.close();
    QString esito;
    try {
        // With 812 in the journal, a database that also holds 812 was committed and is finished;
        // one that still holds its earlier value, say 0, was rolled back.
        if (Segno(v.azienda) == v.segno) {
            Applica(v);
            esito = ModuleMain::Traduci(QStringLiteral("Un'importazione interrotta è stata completata: dati, aree "
                                                       "di vendita e impostazioni sono quelli importati."));
        } else {
            esito = ModuleMain::Traduci(QStringLiteral("Un'importazione interrotta è stata annullata: dati, aree "
                                                       "di vendita e impostazioni sono quelli di prima."));
        }
    } catch (const dao::Error& e) {
        frame::Log(kModulo, proc, QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
        // Returns before the removals below, so the journal and the new settings are still there
        // for the next attempt.
        return ModuleMain::Traduci(QStringLiteral("Un'importazione interrotta non si è potuta completare: il "
                                                  "prossimo avvio riprova."));
    }
    // After a rollback this discards the new settings; after a completed run they have been moved
    // already and just leftovers of the save can remain.
    RimuoviImpostazioniNuove(v.iniNuovo);
    // The journal goes last: a kill before this line leaves it to be found, and the settling is
    // simply repeated.
    QFile::remove(giornale.absoluteFilePath());
    frame::Log(kModulo, proc, esito);
    return esito;
}

// An empty function switches the hook off again.
void ImpostaArrestoImportazionePerTest(std::function<void(const QString& punto)> arresto) {
    Arresto() = std::move(arresto);
}

}  // namespace ModuloArchivi
