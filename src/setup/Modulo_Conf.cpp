#include "setup/Modulo_Conf.h"
#include "base/CursoreOccupato.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/DbConfigurazione.h"
#include "model/Globals.h"
#include "model/Manifestazione.h"
#include "platform/ModoFile.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "setup/Modulo_ConfInterno.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace Modulo_Conf {

namespace interno {

namespace {

Modulo_Conf::Guasto& GuastoImpostato() {
    static Modulo_Conf::Guasto g;
    return g;
}

// VB's "Can't rename with different drive": the move falls back to a copy.
constexpr int kErrAltroDisco = 74;

dao::Error ErroreFile(int numero, const QString& testo, const QString& percorso) {
    return dao::Error(numero, testo.arg(QDir::toNativeSeparators(percorso)));
}

// A database's log beside it must be empty before the file is renamed: a log left with pages in
// it would be applied to whatever file next has that name.
void RegistroVuoto(const QString& percorso) {
    const QString registro = percorso + QStringLiteral("-wal");
    if (QFileInfo(registro).size() > 0) {
        // Opening and closing folds a closed database's log into it.
        try {
            dao::Database::open(percorso).close();
        } catch (const dao::Error&) {
            // A database that will not open keeps its log for the next opening.
        }
        if (QFileInfo(registro).size() > 0)
            throw ErroreFile(kErrInUso, QStringLiteral("Il database '%1' ha modifiche in sospeso."),
                             percorso);
    }
    QFile::remove(registro);
    QFile::remove(percorso + QStringLiteral("-shm"));
}

}  // namespace

QString& Ultimo() {
    static QString motivo;
    return motivo;
}

void RegistraErrore(const QString& motivo) {
    Ultimo() = motivo;
}

const QStringList& TabelleFiera() {
    static const QStringList tabelle = {
        QStringLiteral("agenti"),
        QStringLiteral("articoli"),
        QStringLiteral("articoli_in_listino"),
        QStringLiteral("Clienti"),
        QStringLiteral("codicicosto"),
        QStringLiteral("colori"),
        QStringLiteral("colorialfanumerici"),
        QStringLiteral("composizioni"),
        QStringLiteral("pagamenti"),
        QStringLiteral("rese"),
        QStringLiteral("spedizionieri"),
        QStringLiteral("testata_listini"),
        QStringLiteral("AreeVenditaAgenteZona"),
        QStringLiteral("TEMI"),
        QStringLiteral("RigheOrdiniFiera"),
        QStringLiteral("TestateOrdiniFiera"),
    };
    return tabelle;
}

QString Host(const QString& windows) {
    return platform::Paths::toHost(windows);
}

QString DatabaseAzienda(const QString& azienda) {
    return Host(gPercorsoDati + QStringLiteral("\\Azienda") + QString(azienda).remove(QLatin1Char(' ')) +
                QStringLiteral("\\kalmir.mdb"));
}

QString CartellaArchivio(const QString& azienda, int manifestazione) {
    return Host(gPercorsoDati + QStringLiteral("\\Azienda") + QString(azienda).remove(QLatin1Char(' ')) +
                QStringLiteral("\\Manif") + QString::number(manifestazione));
}

QString DatabaseTerminale() {
    return Host(gPercorsoDati + QStringLiteral("\\terminal.mdb"));
}

std::shared_ptr<Manifestazione> Fiera(const QString& codice) {
    auto& fiere = gApplicazione->Manifestazioni();
    bool numero = false;
    const int n = codice.trimmed().toInt(&numero);
    return fiere.Item(numero ? QString::number(n) : codice.trimmed());
}

QStringList AziendeDellaFiera(Manifestazione& fiera) {
    QStringList aziende;
    for (const auto& voce : fiera.AziendeManifestazione()) {
        const QString codice = voce->codice.trimmed();
        if (!aziende.contains(codice)) aziende << codice;
    }
    return aziende;
}

void ProvaGuasto(const QString& operazione, const QString& percorso) {
    if (GuastoImpostato() && GuastoImpostato()(operazione, percorso))
        throw ErroreFile(kErrAccessoFile,
                         QStringLiteral("Errore di accesso al file '%1' (") + operazione + ")", percorso);
}

void Copia(const QString& origine, const QString& destinazione) {
    ProvaGuasto(QStringLiteral("COPIA"), destinazione);
    dao::Database::copyFile(origine, destinazione);
}

void Rinomina(const QString& origine, const QString& destinazione) {
    ProvaGuasto(QStringLiteral("SPOSTA"), destinazione);
    if (!QFileInfo::exists(origine))
        throw ErroreFile(kErrFileNonTrovato, QStringLiteral("File non trovato: '%1'."), origine);
    if (EDatabase(origine)) RegistroVuoto(origine);
    if (QFileInfo::exists(destinazione) && EDatabase(destinazione)) RegistroVuoto(destinazione);
    // The file put in place takes the mode of the one it replaces.
    if (QFileInfo::exists(destinazione) && !platform::ModoFile::Applica(origine, destinazione))
        throw ErroreFile(kErrAccessoFile, QStringLiteral("Impossibile dare a '%1' i permessi del file che sostituisce."),
                         origine);
    // Synced before it takes the name, the folders after; across file systems copied whole first.
    int errore = 0;
    QString motivo;
    if (GuastoImpostato() && GuastoImpostato()(QStringLiteral("ALTRODISCO"), destinazione))
        errore = EXDEV;
    else if (!platform::MoveWholeFile(origine, destinazione, platform::MoveMode::Replace, &motivo, &errore))
        errore = errore != 0 ? errore : EIO;
    if (errore != 0) {
        if (!motivo.isEmpty()) frame::Log(kModulo, QStringLiteral("Rinomina"), motivo);
        throw ErroreFile(errore == EXDEV ? kErrAltroDisco : kErrAccessoFile,
                         QStringLiteral("Impossibile spostare '") + QDir::toNativeSeparators(origine) +
                             QStringLiteral("' su '%1': ") + qt_error_string(errore),
                         destinazione);
    }
}

void Elimina(const QString& percorso) {
    if (!QFileInfo::exists(percorso)) return;
    ProvaGuasto(QStringLiteral("ELIMINA"), percorso);
    if (!QFile::remove(percorso))
        throw ErroreFile(kErrAccessoFile, QStringLiteral("Impossibile eliminare '%1'."), percorso);
    // A database's log and index go with it, so no later file of that name inherits them.
    for (const char* coda : {"-wal", "-shm", "-journal"}) QFile::remove(percorso + QLatin1String(coda));
}

void EliminaQuieta(const QString& percorso, const QString& procedura) {
    try {
        Elimina(percorso);
    } catch (const dao::Error& e) {
        frame::Log(kModulo, procedura, QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
    }
}

bool EDatabase(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

QStringList InUso(const QStringList& percorsi) {
    QStringList occupati;
    for (const QString& p : percorsi)
        if (dao::Database::isInUse(p)) occupati << p;
    return occupati;
}

namespace {
QString Riserva(const QString& vivo) {
    return vivo + QStringLiteral(".prec");
}
}  // namespace

void RiordinaCopie(const QString& vivo, const QString& procedura) {
    // The kept live file first: when the live file is gone it is the old content. It is never
    // deleted here, since a failed way back may have left the only old copy in it.
    for (const QString& copia : {Riserva(vivo), CopiaDiLavoro(vivo)}) {
        if (!QFileInfo::exists(copia)) continue;
        try {
            if (!QFileInfo::exists(vivo))
                Rinomina(copia, vivo);
            else if (copia == CopiaDiLavoro(vivo))
                Elimina(copia);
        } catch (const dao::Error& e) {
            frame::Log(kModulo, procedura,
                       QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
        }
    }
}

// ---------------------------------------------------------------- Sostituzioni

namespace {

// A second name for the live file: a hard link costs nothing and shares the content; where links
// are refused, a consistent copy.
void TieniVivo(const QString& vivo, const QString& riserva) {
    ProvaGuasto(QStringLiteral("COPIA"), riserva);
    // One left by a way back that failed is set aside under a dated name, never deleted.
    if (QFileInfo::exists(riserva)) {
        const QString parcheggio = riserva + QLatin1Char('-') +
                                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        QString motivo;
        if (!platform::MoveWholeFile(riserva, parcheggio, platform::MoveMode::NoReplace, &motivo)) {
            frame::Log(kModulo, QStringLiteral("TieniVivo"), motivo);
            throw ErroreFile(kErrAccessoFile, QStringLiteral("Impossibile spostare '%1'."), riserva);
        }
    }
    if (::link(QFile::encodeName(vivo).constData(), QFile::encodeName(riserva).constData()) == 0) return;
    dao::Database::copyFile(vivo, riserva);
    // The way back puts the live file's mode back with its content.
    if (!platform::ModoFile::Applica(riserva, vivo))
        throw ErroreFile(kErrAccessoFile, QStringLiteral("Impossibile dare a '%1' i permessi del file vivo."), riserva);
}

}  // namespace

void Sostituzioni::Esegui() {
    riserve_ = sostituiti_ = 0;
    try {
        for (; riserve_ < coppie_.size(); ++riserve_) {
            Coppia& c = coppie_[riserve_];
            c.esisteva = QFileInfo::exists(c.vivo);
            if (c.esisteva) TieniVivo(c.vivo, Riserva(c.vivo));
        }
        for (; sostituiti_ < coppie_.size(); ++sostituiti_)
            Rinomina(coppie_[sostituiti_].nuovo, coppie_[sostituiti_].vivo);
    } catch (const dao::Error&) {
        Ripristina();
        throw;
    }
}

void Sostituzioni::Conferma() {
    for (size_t i = 0; i < riserve_; ++i)
        if (coppie_[i].esisteva) EliminaQuieta(Riserva(coppie_[i].vivo), procedura_);
    riserve_ = sostituiti_ = 0;
}

bool Sostituzioni::Annulla() {
    return Ripristina();
}

bool Sostituzioni::Ripristina() {
    bool tutti = true;
    for (size_t i = 0; i < riserve_; ++i) {
        const Coppia& c = coppie_[i];
        try {
            if (i < sostituiti_) {
                // The kept file becomes the live one again in one step.
                if (c.esisteva)
                    Rinomina(Riserva(c.vivo), c.vivo);
                else
                    Elimina(c.vivo);
            } else if (c.esisteva) {
                Elimina(Riserva(c.vivo));
            }
        } catch (const dao::Error& e) {
            // The kept file stays where it is: it may be the only old copy left.
            tutti = false;
            frame::Log(kModulo, procedura_,
                       QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
        }
    }
    riserve_ = sostituiti_ = 0;
    return tutti;
}

}  // namespace interno

using namespace interno;

QString UltimoErrore() {
    return Ultimo();
}

void ImpostaGuastoPerTest(Modulo_Conf::Guasto guasto) {
    GuastoImpostato() = std::move(guasto);
}

// ---------------------------------------------------------------- active fair

bool ImpostaManifestazioneAttiva(qint32 codice) {
    const QString proc = QStringLiteral("ImpostaManifestazioneAttiva");
    frame::Log(kModulo, proc,
               QStringLiteral("Imposto Manifestazione Attiva Codice=") + QString::number(codice));
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            dao::Recordset rs = DbConfigurazione::Tabella(db, QStringLiteral("ManifestazioneAttiva"));
            if (rs.eof()) {
                rs.addNew();
            } else {
                rs.moveFirst();
                rs.edit();
            }
            rs.setValue(QStringLiteral("Manifestazione"), codice);
            rs.update();
        }
        db.close();
    } catch (const dao::Error& e) {
        frame::Log(kModulo, proc, QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
        return false;
    }
    frame::Log(kModulo, proc,
               QStringLiteral("        Manifestazione Attivata Codice=") + QString::number(codice));
    return true;
}

// ---------------------------------------------------------------- moves and compaction

namespace {

// Renames in one step (MoveWholeFile, which copies whole across file systems itself); where the
// rename is refused as across two disks, a whole copy over the destination, and only then the
// origin goes.
void Sposta(const QString& origine, const QString& destinazione) {
    try {
        Rinomina(origine, destinazione);
        return;
    } catch (const dao::Error& e) {
        if (e.number() != kErrAltroDisco) throw;
    }
    if (EDatabase(origine)) {
        Copia(origine, destinazione);
    } else {
        ProvaGuasto(QStringLiteral("COPIA"), destinazione);
        QString motivo;
        if (!platform::CopyWholeFile(origine, destinazione, &motivo)) {
            frame::Log(kModulo, QStringLiteral("Sposta"), motivo);
            throw dao::Error(kErrAccessoFile, QStringLiteral("Impossibile copiare '%1' su '%2'.")
                                                  .arg(QDir::toNativeSeparators(origine),
                                                       QDir::toNativeSeparators(destinazione)));
        }
    }
    Elimina(origine);
}

using frame::CursoreOccupato;

}  // namespace

bool SpostaFile(const QString& Origine, const QString& Destinazione) {
    const QString proc = QStringLiteral("AttivaManifestazioneStoricizzata");
    try {
        const QString origine = Host(Origine);
        const QString destinazione = Host(Destinazione);
        if (!QFileInfo(origine).isFile())
            throw dao::Error(kErrFileNonTrovato, QStringLiteral("File non trovato: '%1'.").arg(Origine));
        // A database someone has open is neither taken away nor replaced under them.
        for (const QString& p : {origine, destinazione})
            if (QFileInfo::exists(p) && EDatabase(p) && dao::Database::isInUse(p))
                throw dao::Error(kErrInUso, QStringLiteral("Il database '%1' è in uso.").arg(p));
        Sposta(origine, destinazione);
        return true;
    } catch (const dao::Error& e) {
        frame::Log(kModulo, proc, QStringLiteral("ERRORE %1:%2").arg(e.number()).arg(e.description()));
        return false;
    }
}

bool CompattaDatabase(const QString& NomeFile) {
    CursoreOccupato cursore;
    QString nome = NomeFile;
    while (nome.endsWith(QLatin1Char(' '))) nome.chop(1);
    const QString file = Host(nome);
    const QString lavoro = QDir(platform::Paths::programDir()).filePath(QStringLiteral("data.tmp"));
    try {
        if (!QFileInfo(file).isFile() || dao::Database::isInUse(file)) return false;
        QDir().mkpath(platform::Paths::programDir());
        Elimina(lavoro);
        dao::Database::compact(file, lavoro);
        if (!QFileInfo::exists(lavoro)) return false;
        Sposta(lavoro, file);
        return true;
    } catch (const dao::Error&) {
        // The file is untouched; only the work file may be left.
        try {
            Elimina(lavoro);
        } catch (const dao::Error&) {
            // The work file stays; the next compaction replaces it.
        }
        return false;
    }
}

}  // namespace Modulo_Conf
