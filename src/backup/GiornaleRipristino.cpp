#include "backup/GiornaleRipristino.h"

#include "backup/Modulo_ArcManif.h"
#include "backup/Modulo_GestDB.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/Traduzione.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/WholeFile.h"
#include "setup/Modulo_ConfInterno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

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

// Written whole or not at all (WholeFile).
void ScriviGiornale(Stato stato, const std::vector<Voce>& voci) {
    QByteArray testo = kTesta + '\n';
    testo += stato == Stato::Prepara ? "PREPARA\n" : stato == Stato::Completa ? "COMPLETA\n" : "ANNULLA\n";
    for (const Voce& v : voci)
        testo += v.nuovo.toUtf8() + '\t' + v.vivo.toUtf8() + '\t' + (v.esisteva ? "1" : "0") + '\n';
    testo += "FINE\n";
    const QString percorso = PercorsoGiornale();
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QString perche;
    if (!platform::WriteWholeFile(percorso, testo, &perche)) {
        Annota(QStringLiteral("Ripristino"), perche);
        throw dao::Error(kErrAccessoFile, QStringLiteral("Impossibile scrivere il giornale del ripristino '%1'.")
                                               .arg(QDir::toNativeSeparators(percorso)));
    }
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
            EliminaQuieta(dao::Database::copyInProgress(copia), proc);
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
    // Named before anything is written beside the live files, so a restart finds every leftover.
    ScriviGiornale(Stato::Prepara, voci);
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
        ScriviGiornale(Stato::Completa, voci);
        completa = true;
        Completa(voci);
    } catch (const dao::Error&) {
        if (completa) {
            try {
                ScriviGiornale(Stato::Annulla, voci);
            } catch (const dao::Error& e) {
                Annota(proc, e.description());
            }
        }
        // The journal stays when the way back is not whole: the next start tries again.
        if (Annulla(voci, completa, proc)) {
            Pulisci(voci, proc);
            QFile::remove(PercorsoGiornale());
        }
        throw;
    }
    Pulisci(voci, proc);
    QFile::remove(PercorsoGiornale());
}

QString CompletaRipristinoInterrotto() {
    const QString proc = QStringLiteral("CompletaRipristinoInterrotto");
    // A journal cut while being written never became the journal; one being written now by
    // another program is its own.
    const QFileInfo giornale(PercorsoGiornale());
    platform::RemoveLeftoversOf(giornale.absoluteFilePath());
    if (!giornale.exists()) return {};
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
                ScriviGiornale(Stato::Annulla, voci);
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
    QFile::remove(PercorsoGiornale());
    Annota(proc, esito);
    return esito;
}

QStringList RimuoviArchiviParziali(const QString& cartella) {
    static const QRegularExpression parziale(QStringLiteral("\\.zip\\.[A-Za-z0-9]{6}$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList rimossi = platform::RemoveAbandonedTemporaries(cartella);
    for (const QString& n : QDir(cartella).entryList(QDir::Files | QDir::Hidden))
        if (parziale.match(n).hasMatch() && QFile::remove(QDir(cartella).filePath(n))) rimossi << n;
    return rimossi;
}

QStringList RimuoviCopieParziali(const QString& cartella) {
    if (!QFileInfo(cartella).isDir()) return {};
    const platform::FolderLock presa(cartella);
    if (!presa.held()) return {};
    QStringList rimossi = platform::RemoveAbandonedTemporaries(cartella);
    const QDir dir(cartella);
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.tmp-copy"), QStringLiteral("*.part~")},
                                                 QDir::Files | QDir::Hidden | QDir::System))
        if ((fi.isFile() || fi.isSymLink()) && QFile::remove(fi.absoluteFilePath())) rimossi << fi.fileName();
    return rimossi;
}

QStringList RimuoviAvanzi() {
    const QString proc = QStringLiteral("RimuoviAvanzi");
    QStringList rimossi;
    QStringList viste;
    const auto annota = [&](const QString& cartella, const QStringList& nomi) {
        for (const QString& n : nomi) {
            const QString percorso = QDir(cartella).filePath(n);
            Annota(proc, QStringLiteral("Rimosso il file lasciato da una scrittura interrotta: ") + percorso);
            rimossi << percorso;
        }
    };
    // Each folder once, its folders down to `livelli` below it.
    std::function<void(const QString&, int)> togli = [&](const QString& cartella, int livelli) {
        const QFileInfo fi(cartella);
        if (cartella.isEmpty() || !fi.isDir() || fi.isSymLink()) return;
        const QString vera = fi.canonicalFilePath();
        if (viste.contains(vera)) return;
        viste << vera;
        annota(vera, platform::RemoveAbandonedTemporaries(vera));
        if (livelli > 0)
            for (const QString& n :
                 QDir(vera).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden))
                togli(QDir(vera).filePath(n), livelli - 1);
    };
    const QString dati = QString::fromLatin1(frame::kPercorsoDatiPredefinito);
    const QString ini = PercorsoImpostazioni();
    const auto impostazione = [&](const char* chiave) {
        return platform::ProfileIni::read(ini, QStringLiteral("GENERAL"), QString::fromLatin1(chiave))
            .trimmed();
    };
    const auto host = [](const QString& windows) {
        return windows.isEmpty() ? QString() : platform::Paths::toHost(windows);
    };
    togli(host(dati), 3);
    // Earlier versions wrote the settings through a temporary "<file>.XXXXXX" beside them: one a
    // kill left is no file of anyone's now.
    static const QRegularExpression vecchio(QStringLiteral("^(Orvel|Email|Orvellck|registry)\\.ini\\.[A-Za-z0-9]{6}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString& cartella : {host(dati), platform::Paths::root()}) {
        QStringList vecchi;
        for (const QString& n : QDir(cartella).entryList(QDir::Files | QDir::Hidden))
            if (vecchio.match(n).hasMatch() && QFile::remove(QDir(cartella).filePath(n))) vecchi << n;
        annota(cartella, vecchi);
    }
    togli(host(impostazione("AppPath")), 3);
    togli(platform::Paths::windowsDir(), 0);
    togli(platform::Paths::programDir(), 0);
    togli(platform::Paths::root(), 0);
    togli(host(impostazione("ExportPath")), 0);
    QString web = impostazione("PathApache");
    if (web.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        web = web.left(web.lastIndexOf(QLatin1Char('\\')));
    if (!web.isEmpty()) {
        togli(host(web), 0);
        togli(host(web + QStringLiteral("\\Errati")), 0);
    }
    const QString salvataggi = impostazione("SalvaRipristinaPath");
    if (!salvataggi.isEmpty()) {
        const QString cartella = CartellaEPrefisso(salvataggi).first;
        annota(cartella, RimuoviArchiviParziali(cartella));
    }
    for (const QString& lavoro : {CartellaLavoro(), Modulo_ArcManif::CartellaLavoro()}) {
        const QString cartella = platform::Paths::toHost(lavoro);
        annota(cartella, RimuoviCopieParziali(cartella));
    }
    return rimossi;
}

}  // namespace Modulo_GestDB
