#include "backup/GiornaleRipristino.h"

#include "backup/Modulo_GestDB.h"
#include "base/Globals.h"
#include "base/Traduzione.h"
#include "platform/FileLock.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "setup/Modulo_ConfInterno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace Modulo_GestDB {

namespace {

using namespace Modulo_Conf::interno;
const QString kModulo = QStringLiteral("Modulo_GestDB");
const QByteArray kTesta = "ORVELPRO RIPRISTINO 1";

// What the journal asks of a restart.
enum class Stato { Prepara, Completa, Annulla };

struct Voce {
    QString nuovo;
    QString vivo;
    bool esisteva = false;
};

QString Riserva(const QString& vivo) {
    return vivo + QStringLiteral(".prec");
}

void Annota(const QString& proc, const QString& testo) {
    frame::Log(kModulo, proc, testo);
}

// The journal held for the whole run, as found and as last written: a start of another program
// finishes or undoes only a journal nobody holds.
struct Presa {
    platform::FileLock trovato;
    std::unique_ptr<platform::WholeFile> scritto;
    // Removed while held, so no start meets it half gone.
    void Togli() {
        QFile::remove(PercorsoGiornale());
        scritto.reset();
        trovato.unlock();
    }
};

// Written whole or not at all (WholeFile), and held from its first byte.
void ScriviGiornale(Presa& presa, Stato stato, const std::vector<Voce>& voci) {
    QByteArray testo = kTesta + '\n';
    testo += stato == Stato::Prepara ? "PREPARA\n" : stato == Stato::Completa ? "COMPLETA\n" : "ANNULLA\n";
    for (const Voce& v : voci)
        testo += v.nuovo.toUtf8() + '\t' + v.vivo.toUtf8() + '\t' + (v.esisteva ? "1" : "0") + '\n';
    testo += "FINE\n";
    const QString percorso = PercorsoGiornale();
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    auto giornale = std::make_unique<platform::WholeFile>(percorso);
    if (!giornale->open() || !giornale->write(testo) || !giornale->commitHeld()) {
        Annota(QStringLiteral("Ripristino"), giornale->errorString());
        throw dao::Error(kErrAccessoFile, QStringLiteral("Impossibile scrivere il giornale del ripristino '%1'.")
                                               .arg(QDir::toNativeSeparators(percorso)));
    }
    presa.scritto = std::move(giornale);
}

// False for a journal cut short or not ours: nothing of it is trusted.
bool LeggiGiornale(Stato& stato, std::vector<Voce>& voci) {
    QFile f(PercorsoGiornale());
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> righe = f.readAll().split('\n');
    if (righe.size() < 4 || righe[0] != kTesta || !righe.contains("FINE")) return false;
    if (righe[1] == "PREPARA") stato = Stato::Prepara;
    else if (righe[1] == "COMPLETA") stato = Stato::Completa;
    else if (righe[1] == "ANNULLA") stato = Stato::Annulla;
    else return false;
    for (int i = 2; i < righe.size() && righe[i] != "FINE"; ++i) {
        const QList<QByteArray> campi = righe[i].split('\t');
        if (campi.size() != 3) return false;
        voci.push_back({QString::fromUtf8(campi[0]), QString::fromUtf8(campi[1]), campi[2] == "1"});
    }
    return true;
}

// The kept copies a failed way back once set aside under a dated name.
void RimuoviDatate(const QString& vivo, const QString& proc) {
    if (!QFileInfo::exists(vivo)) return;
    const QFileInfo fi(vivo);
    for (const QString& n : QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral(".prec-*")}, QDir::Files))
        EliminaQuieta(QDir(fi.absolutePath()).filePath(n), proc);
}

// The new files go and every live file has its old content again; true when nothing is left to do.
// Before the journal said "complete" no live file was touched: the kept copies, maybe cut short,
// are only deleted then.
bool Annulla(const std::vector<Voce>& voci, bool rimetti, const QString& proc) {
    bool tutti = true;
    for (const Voce& v : voci) {
        try {
            if (!rimetti) {
                // Nothing to put back.
            } else if (v.esisteva) {
                if (QFileInfo::exists(Riserva(v.vivo))) Rinomina(Riserva(v.vivo), v.vivo);
            } else if (QFileInfo::exists(v.vivo) && !QFileInfo::exists(v.nuovo)) {
                // It came with the restore.
                Elimina(v.vivo);
            }
            Elimina(v.nuovo);
        } catch (const dao::Error& e) {
            tutti = false;
            Annota(proc, QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
        }
    }
    return tutti;
}

// Every new file over its live one; a new file already gone was put in place before.
void Completa(const std::vector<Voce>& voci) {
    for (const Voce& v : voci)
        if (QFileInfo::exists(v.nuovo)) Rinomina(v.nuovo, v.vivo);
}

void Pulisci(const std::vector<Voce>& voci, const QString& proc) {
    for (const Voce& v : voci) {
        if (QFileInfo::exists(v.vivo)) EliminaQuieta(Riserva(v.vivo), proc);
        RimuoviDatate(v.vivo, proc);
        // A copy cut by a kill never became the file it was meant to be.
        for (const QString& copia : {v.nuovo, Riserva(v.vivo)})
            for (const QString& f : FileDelDatabase(dao::Database::copyInProgress(copia)))
                EliminaQuieta(f, proc);
    }
}

}  // namespace

QString PercorsoGiornale() {
    return platform::Paths::toHost(QStringLiteral("c:\\kalmir\\orvelpro\\ripristino.giornale"));
}

void SostituisciInsieme(const std::vector<std::pair<QString, QString>>& coppie) {
    const QString proc = QStringLiteral("Ripristino");
    std::vector<Voce> voci;
    for (const auto& [estratto, vivo] : coppie) voci.push_back({CopiaDiLavoro(vivo), vivo, QFileInfo::exists(vivo)});
    Presa presa;
    // Named before anything is written beside the live files, so a restart finds every leftover.
    ScriviGiornale(presa, Stato::Prepara, voci);
    bool completa = false;
    try {
        for (size_t i = 0; i < voci.size(); ++i) {
            const Voce& v = voci[i];
            QDir().mkpath(QFileInfo(v.vivo).absolutePath());
            Elimina(v.nuovo);
            Copia(coppie[i].first, v.nuovo);
            // The live content under a second name: the way back until the journal is gone.
            if (v.esisteva) {
                Elimina(Riserva(v.vivo));
                Copia(v.vivo, Riserva(v.vivo));
            }
        }
        // From here a restart puts the archive in place.
        ScriviGiornale(presa, Stato::Completa, voci);
        completa = true;
        Completa(voci);
    } catch (const dao::Error&) {
        if (completa) {
            try {
                ScriviGiornale(presa, Stato::Annulla, voci);
            } catch (const dao::Error& e) {
                Annota(proc, e.description());
            }
        }
        // The journal stays when the way back is not whole: the next start tries again.
        if (Annulla(voci, completa, proc)) {
            Pulisci(voci, proc);
            presa.Togli();
        }
        throw;
    }
    Pulisci(voci, proc);
    presa.Togli();
}

QString CompletaRipristinoInterrotto() {
    const QString proc = QStringLiteral("CompletaRipristinoInterrotto");
    // A journal cut while being written never became the journal; one being written now by
    // another program is its own.
    const QFileInfo giornale(PercorsoGiornale());
    platform::RemoveLeftoversOf(giornale.absoluteFilePath());
    if (!giornale.exists()) return {};
    Presa presa;
    switch (presa.trovato.tryLock(giornale.absoluteFilePath())) {
        case platform::FileLock::Result::Locked:
            break;
        case platform::FileLock::Result::HeldElsewhere:
            Annota(proc,
                   QStringLiteral(
                       "Un ripristino in corso in un altro programma tiene il suo giornale: lasciato."));
            return {};
        case platform::FileLock::Result::Missing:
            return {};
        case platform::FileLock::Result::Failed:
            // Nobody can be told from a dead run: as before the lock, a killed run is settled.
            Annota(proc,
                   QStringLiteral("Giornale del ripristino non bloccabile: ") + presa.trovato.errorString());
            break;
    }
    Stato stato = Stato::Prepara;
    std::vector<Voce> voci;
    if (!LeggiGiornale(stato, voci)) {
        Annota(proc, QStringLiteral("Giornale del ripristino illeggibile, lasciato: ") + giornale.absoluteFilePath());
        return ModuleMain::Traduci(QStringLiteral("Il giornale di un ripristino interrotto non è leggibile: "
                                                  "i database non sono stati toccati.")) +
               QLatin1Char(' ') + QDir::toNativeSeparators(giornale.absoluteFilePath());
    }
    QString esito;
    bool fatto = true;
    if (stato == Stato::Completa) {
        try {
            Completa(voci);
            esito = ModuleMain::Traduci(
                QStringLiteral("Un ripristino interrotto è stato completato: ogni database è quello del salvataggio."));
        } catch (const dao::Error& e) {
            Annota(proc, QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
            // Said before the first step back, so a restart never completes a half-undone run.
            try {
                ScriviGiornale(presa, Stato::Annulla, voci);
            } catch (const dao::Error& e2) {
                Annota(proc, e2.description());
                return ModuleMain::Traduci(QStringLiteral("Un ripristino interrotto non si è potuto completare: "
                                                          "il prossimo avvio riprova."));
            }
            stato = Stato::Annulla;
        }
    }
    if (stato != Stato::Completa) {
        fatto = Annulla(voci, stato == Stato::Annulla, proc);
        esito = ModuleMain::Traduci(
            QStringLiteral("Un ripristino interrotto è stato annullato: ogni database è come prima del ripristino."));
    }
    if (!fatto)
        return ModuleMain::Traduci(QStringLiteral("Un ripristino interrotto non si è potuto annullare del tutto: "
                                                  "il prossimo avvio riprova."));
    Pulisci(voci, proc);
    presa.Togli();
    Annota(proc, esito);
    return esito;
}

}  // namespace Modulo_GestDB
