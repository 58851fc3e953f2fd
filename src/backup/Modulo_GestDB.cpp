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

namespace Modulo_GestDB {

namespace {

using namespace Modulo_Conf::interno;
const QString kModulo = QStringLiteral("Modulo_GestDB");
const QString kAltroSalvataggio =
    QStringLiteral("Un salvataggio o un ripristino e' in corso su un'altra postazione.");

// The box the system shows directly when a database cannot be saved.
void ErroreCopia(const QString& percorso, const QString& errore) {
    platform::Ui::messageBox(ModuleMain::TraduciTesto(
                                 QStringLiteral("Errore durante la copia del file %1\rIl Database non e' stato salvato: %2"))
                                 .arg(QDir::toNativeSeparators(percorso), errore),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Attenzione"));
}

// Asks for the disk until drive A answers; false when the user cancels.
bool Dischetto(const QString& domanda, int stile) {
    for (;;) {
        if (Msg::Messaggio(domanda, stile) == platform::vbCancel) return false;
        if (QFileInfo(platform::Paths::driveDir(QLatin1Char('a'))).isDir()) return true;
    }
}

struct Destinazione {
    QString estratto;  // host path in the work folder
    QString vivo;      // host path of the live database
    QString codice;    // company code, empty for the shared databases
};

}  // namespace

QString CartellaLavoro() { return QStringLiteral("c:\\salva"); }

QString NomeArchivio(const QDateTime& momento) {
    return momento.toString(QStringLiteral("ddMMHHmm")) + QStringLiteral(".zip");
}

bool SvuotaCartella(const QString& cartella) {
    if (!QDir().mkpath(cartella)) return false;
    bool tutti = true;
    for (const QFileInfo& fi : QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!fi.isFile() && !fi.isSymLink()) continue;
        if (!QFile::remove(fi.absoluteFilePath())) tutti = false;
    }
    return tutti;
}

bool CartellaLavoroPresa(const platform::FolderLock& presa, const QString& altrove) {
    if (presa.held()) return true;
    frame::Log(kModulo, QStringLiteral("CartellaLavoroPresa"),
               presa.heldByOther() ? QStringLiteral("cartella di lavoro tenuta da un altro programma")
                                   : QStringLiteral("cartella di lavoro non riservabile"));
    const QString perche = presa.heldByOther()
                               ? ModuleMain::TraduciTesto(altrove)
                               : ModuleMain::TraduciTesto(QStringLiteral(
                                     "La cartella di lavoro non si puo' riservare a questa postazione."));
    Msg::Messaggio(perche + QLatin1Char('\r') +
                       ModuleMain::TraduciTesto(
                           QStringLiteral("Nulla e' stato modificato: riprova quando avra' finito.")),
                   platform::vbOKOnly | platform::vbExclamation);
    return false;
}

QStringList AziendeFieraAttiva() {
    auto fiera = gApplicazione->Manifestazione();
    return fiera ? AziendeDellaFiera(*fiera) : QStringList();
}

QString BrowseForFolder(const QString& prompt) {
    const auto scelta = platform::Ui::browseFolder(prompt);
    return scelta ? platform::Paths::toWindows(*scelta) : QString();
}

QString ScegliCartella(const QString& attuale) {
    QString percorso = BrowseForFolder(QStringLiteral("Destinazione File di Esportazione ")).trimmed();
    if (percorso.isEmpty()) return attuale;
    // A host path gets a slash: a backslash there would be part of the archive's name.
    return platform::Paths::asFolder(percorso);
}

void VerificaIntegrita(const QString& percorso) {
    if (!EDatabase(percorso))
        throw dao::Error(kErrAccessoFile, QFileInfo(percorso).fileName() + QStringLiteral(" non e' un database"));
    dao::Database db = dao::Database::open(percorso, dao::OpenOptions{true, false});
    const QString esito = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    db.close();
    if (esito != QLatin1String("ok"))
        throw dao::Error(kErrAccessoFile, QFileInfo(percorso).fileName() + QStringLiteral(": ") + esito);
}

bool VoceRipristinabile(const QString& nome) {
    static const QRegularExpression re(QStringLiteral("^(conf|term|[0-9]{2})\\.mdb$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(nome).hasMatch();
}

QString DescrizioneArchivio(const QString& nome) {
    return nome.mid(0, 2) + QStringLiteral("/") + nome.mid(2, 2) + QStringLiteral(" Ore:") + nome.mid(4, 2) +
           QStringLiteral(":") + nome.mid(6, 2);
}

QString ArchivioDaDescrizione(const QString& t) {
    return t.mid(0, 2) + t.mid(3, 2) + t.mid(10, 2) + t.mid(13, 2) + QStringLiteral(".zip");
}

// A host path may carry the closing backslash that earlier versions added to every chosen folder.
std::pair<QString, QString> CartellaEPrefisso(const QString& etichetta) {
    const QString t = etichetta.trimmed();
    QString senza = t;
    while (senza.size() > 1 && (senza.endsWith(QLatin1Char('\\')) || senza.endsWith(QLatin1Char('/')))) senza.chop(1);
    if (!t.isEmpty()) {
        const QString cartella = platform::Paths::toHost(senza);
        if (senza.size() < t.size() || QFileInfo(cartella).isDir()) return {cartella, QString()};
    }
    const QFileInfo fi(platform::Paths::toHost(t + QStringLiteral("x")));
    QString prefisso = fi.fileName();
    prefisso.chop(1);
    return {fi.absolutePath(), prefisso};
}

QString PercorsoArchivio(const QString& etichetta, const QString& nome) {
    const auto [cartella, prefisso] = CartellaEPrefisso(etichetta);
    return platform::Paths::toWindows(QDir(cartella).filePath(prefisso + nome));
}

QStringList ArchiviSalvataggio(const QString& etichetta) {
    const auto [cartella, prefisso] = CartellaEPrefisso(etichetta);
    QStringList nomi;
    static const QRegularExpression otto(QStringLiteral("^[0-9]{8}$"));
    for (const QString& f : QDir(cartella).entryList({prefisso + QStringLiteral("*.zip")}, QDir::Files)) {
        const QString nome = f.mid(prefisso.size());
        if (nome.size() != 12 || !otto.match(nome.left(8)).hasMatch()) continue;
        // An archive cut short (an earlier version's backup killed at its end) is never offered.
        if (!backup::ArchivioZip::Leggibile(QDir(cartella).filePath(f))) {
            frame::Log(kModulo, QStringLiteral("ArchiviSalvataggio"),
                       QStringLiteral("Archivio non leggibile, non proposto: ") + QDir(cartella).filePath(f));
            continue;
        }
        nomi << nome;
    }
    return nomi;
}

bool Salvataggio(const QString& etichetta, QWidget* proprietario) {
    // What a killed backup left of its archive.
    RimuoviArchiviParziali(etichetta);
    const QStringList aziende = AziendeFieraAttiva();
    const QString lavoro = platform::Paths::toHost(CartellaLavoro());
    // Held while it runs: a program starting meanwhile leaves the copies being made alone.
    QDir().mkpath(lavoro);
    const platform::FolderLock presa(lavoro);
    if (!CartellaLavoroPresa(presa, kAltroSalvataggio)) return false;
    for (;;) {
        const QString stampa = NomeArchivio(platform::Clock::instance().now());
        {
            frame::CursoreOccupato occupato;
            if (!SvuotaCartella(lavoro)) {
                ErroreCopia(lavoro, QStringLiteral("la cartella di lavoro non si svuota"));
                return false;
            }
            std::vector<std::pair<QString, QString>> copie = {
                {platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()), QStringLiteral("conf.mdb")},
                {DatabaseTerminale(), QStringLiteral("term.mdb")}};
            for (const QString& a : aziende) copie.push_back({DatabaseAzienda(a), a + QStringLiteral(".mdb")});
            for (const auto& [origine, nome] : copie) {
                try {
                    if (!QFileInfo(origine).isFile())
                        throw dao::Error(kErrFileNonTrovato, QStringLiteral("File non trovato"));
                    Copia(origine, QDir(lavoro).filePath(nome));
                } catch (const dao::Error& e) {
                    frame::Log(kModulo, QStringLiteral("Salvataggio"),
                               QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
                    ErroreCopia(origine, e.description());
                    return false;
                }
            }
        }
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
        if (Msg::Messaggio(QStringLiteral("Salvataggio Fallito!!! Vuoi riprovare ?"), 52) != platform::vbYes)
            return true;
    }
}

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

        const QStringList nomi = ArchiviSalvataggio(etichetta);
        QString scelto;
        if (nomi.isEmpty()) {
            Msg::Messaggio(QStringLiteral("Nessun Salvataggio Trovato !!!"));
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
        auto sicurezza = [](const QString& vivo, const QString& codice) {
            if (!QFileInfo(vivo).isFile()) return;
            const QString copia = platform::Paths::toHost(QStringLiteral("c:\\kalmir\\orvelpro\\rirpistino") +
                                                          codice + QStringLiteral(".mdb"));
            QDir().mkpath(QFileInfo(copia).absolutePath());
            Elimina(copia);
            Copia(vivo, copia);
        };
        try {
            frame::CursoreOccupato occupato;
            for (const QString& a : AziendeFieraAttiva()) sicurezza(DatabaseAzienda(a), a.trimmed());
        } catch (const dao::Error& e) {
            // Without its safety copy no database is written over.
            frame::Log(kModulo, QStringLiteral("Ripristino"), QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
            Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Ripristino non eseguito: %1")).arg(e.description()));
            return true;
        }
        SvuotaCartella(lavoro);
        ModuleZip::ZipFileName = PercorsoArchivio(etichetta, scelto);
        ModuleZip::ZipItemList = CartellaLavoro();
        ModuleZip::ZipAction = QStringLiteral("EXT");
        if (ModuleZip::Esegui(proprietario) != 0) {
            if (Msg::Messaggio(QStringLiteral("Ripristino Fallito!!! Vuoi riprovare ?"), 52) == platform::vbYes) continue;
            return true;
        }

        // What came out: only the databases the backup writes are taken, each checked whole.
        std::vector<Destinazione> destinazioni;
        QStringList ignorati;
        QStringList guasti;
        for (const QFileInfo& fi : QDir(lavoro).entryInfoList(QDir::Files, QDir::Name)) {
            const QString nome = fi.fileName();
            if (!VoceRipristinabile(nome)) {
                ignorati << nome;
                continue;
            }
            try {
                VerificaIntegrita(fi.absoluteFilePath());
            } catch (const dao::Error& e) {
                frame::Log(kModulo, QStringLiteral("Ripristino"), nome + QStringLiteral(": ") + e.description());
                guasti << nome;
                continue;
            }
            const QString base = nome.left(nome.size() - 4).toLower();
            if (base == QLatin1String("conf"))
                destinazioni.push_back({fi.absoluteFilePath(),
                                        platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()), {}});
            else if (base == QLatin1String("term"))
                destinazioni.push_back({fi.absoluteFilePath(), DatabaseTerminale(), {}});
            else
                destinazioni.push_back({fi.absoluteFilePath(), DatabaseAzienda(base), base});
        }
        if (!ignorati.isEmpty())
            Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Questi file del salvataggio non sono stati ripristinati: %1"))
                               .arg(ignorati.join(QStringLiteral(", "))));
        if (!guasti.isEmpty()) {
            Msg::Messaggio(ModuleMain::TraduciTesto(
                               QStringLiteral("Ripristino non eseguito: questi file del salvataggio sono danneggiati: %1"))
                               .arg(guasti.join(QStringLiteral(", "))));
            return true;
        }
        if (destinazioni.empty()) {
            Msg::Messaggio(QStringLiteral("Nessun Salvataggio Trovato !!!"));
            return true;
        }

        // The program lets go of its own databases; another program holding one stops the restore.
        gApplicazione.Rilascia();
        gDbCondiviso.close();
        QStringList vivi;
        for (const auto& d : destinazioni) vivi << d.vivo;
        const QStringList inUso = InUso(vivi);
        if (!inUso.isEmpty()) {
            QStringList nomiInUso;
            for (const QString& p : inUso) nomiInUso << QDir::toNativeSeparators(p);
            Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Ripristino non eseguito: questi database sono in uso: %1"))
                               .arg(nomiInUso.join(QStringLiteral(", "))));
            return true;
        }

        frame::CursoreOccupato occupato;
        try {
            // The shared databases of the archive get safety copies too.
            for (const auto& d : destinazioni)
                if (d.codice.isEmpty()) sicurezza(d.vivo, QFileInfo(d.estratto).completeBaseName().toLower());
            // Every database of the archive in place as one step: a restart finishes or undoes it.
            std::vector<std::pair<QString, QString>> coppie;
            for (const auto& d : destinazioni) coppie.push_back({d.estratto, d.vivo});
            SostituisciInsieme(coppie);
        } catch (const dao::Error& e) {
            frame::Log(kModulo, QStringLiteral("Ripristino"), QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
            Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Ripristino non eseguito: %1")).arg(e.description()));
            return true;
        }
        // What the program holds in memory now matches the restored files.
        gApplicazione.get();
        Msg::Messaggio(QStringLiteral("Ripristino Terminato"));
        return true;
    }
}

}  // namespace Modulo_GestDB
