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
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/WholeFile.h"
#include "setup/Modulo_ConfInterno.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMap>
#include <QRegularExpression>

namespace Modulo_ArcManif {

namespace {

using namespace Modulo_Conf::interno;
const QString kModulo = QStringLiteral("Modulo_ArcManif");
const QString kAltraArchiviazione =
    QStringLiteral("Un'archiviazione o un ripristino di manifestazione e' in corso su un'altra postazione.");

QString Lavoro() { return platform::Paths::toHost(CartellaLavoro()); }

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

void Segna(int fiera, const QString& data) {
    auto f = gApplicazione->Manifestazioni().Item(QString::number(fiera));
    if (!f) return;
    f->DataArc = data;
    gApplicazione->Manifestazioni().Add(f);
}

// The archive's name for the label text and fair.
QString NomeArchivio(const QString& etichetta, int fiera) {
    return Modulo_GestDB::PercorsoArchivio(etichetta, QStringLiteral("manif%1.zip").arg(fiera));
}

}  // namespace

QString CartellaLavoro() { return QStringLiteral("c:\\arc"); }

QStringList CartelleAziende() {
    static const QRegularExpression re(QStringLiteral("^azienda[0-9]{2}$"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    const QString dati = platform::Paths::toHost(gPercorsoDati);
    for (const QString& n : QDir(dati).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (re.match(n).hasMatch()) out << n;
    return out;
}

QList<std::pair<int, QString>> FiereArchiviabili() {
    QList<std::pair<int, QString>> out;
    auto attiva = gApplicazione->Manifestazione();
    const int codiceAttiva = attiva ? attiva->codice : -1;
    auto& fiere = gApplicazione->Manifestazioni();
    for (int i = fiere.Count(); i >= 1; --i) {
        auto f = fiere.Item(i);
        if (f && f->codice != codiceAttiva && f->DataArc.trimmed().isEmpty()) out.push_back({f->codice, f->descrizione});
    }
    return out;
}

QList<std::pair<int, QString>> FiereArchiviate(const QString& etichetta) {
    const auto [cartella, prefisso] = Modulo_GestDB::CartellaEPrefisso(etichetta);
    static const QRegularExpression cifre(QStringLiteral("^[0-9]+$"));
    QList<std::pair<int, QString>> out;
    for (const QString& f : QDir(cartella).entryList({prefisso + QStringLiteral("manif*.zip")}, QDir::Files)) {
        const QString nome = f.mid(prefisso.size());
        const QString resto = nome.mid(5, nome.size() - 9);
        if (!cifre.match(resto).hasMatch()) continue;
        if (!backup::ArchivioZip::Leggibile(QDir(cartella).filePath(f))) {
            frame::Log(kModulo, QStringLiteral("FiereArchiviate"),
                       QStringLiteral("Archivio non leggibile, non proposto: ") + QDir(cartella).filePath(f));
            continue;
        }
        bool ok = false;
        const int n = resto.toInt(&ok);
        if (!ok) continue;
        auto fiera = gApplicazione->Manifestazioni().Item(QString::number(n));
        if (fiera) out.push_back({n, fiera->descrizione});
    }
    return out;
}

bool Archivia(int fiera, const QString& etichetta, QWidget* proprietario) {
    if (Msg::Messaggio(QStringLiteral("ATTENZIONE !!!\rL'operazione di Archiviazione comportera' la cancellazione dal "
                                      "Sistema dei dati della Manifestazione. Continui ?"),
                       platform::vbYesNo) != platform::vbYes)
        return false;
    const QString lavoro = Lavoro();
    // Held while it runs: a program starting meanwhile leaves the copies being made alone.
    QDir().mkpath(lavoro);
    const platform::FolderLock presa(lavoro);
    if (!Modulo_GestDB::CartellaLavoroPresa(presa, kAltraArchiviazione)) return false;
    // What a killed fair archive left of its archive there; the folder is kept so that the next
    // start finds what a kill leaves there now.
    Modulo_GestDB::RimuoviArchiviParziali(etichetta);
    gApplicazione->FileINI().AppPathArchiviazioneManif = etichetta;
    gApplicazione->FileINI().Save();
    QList<CopiaFiera> copie;
    for (;;) {
        if (etichetta.trimmed() == QLatin1String("A:\\") && !Dischetto(QStringLiteral("Inserisci il dischetto !")))
            return false;
        bool riuscito = true;
        {
            frame::CursoreOccupato occupato;
            QMap<QString, qint64> attese;
            try {
                if (!Modulo_GestDB::SvuotaCartella(lavoro))
                    throw dao::Error(kErrAccessoFile, QStringLiteral("Impossibile svuotare ") + lavoro);
                copie = CopieDellaFiera(fiera);
                for (const CopiaFiera& c : copie) {
                    const QString kalmir = QDir(lavoro).filePath(c.cartellaAzienda + QStringLiteral(".mdb"));
                    const QString terminal = QDir(lavoro).filePath(QStringLiteral("terminal") + c.codice + QStringLiteral(".mdb"));
                    Copia(platform::Paths::resolveCase(c.cartella, QStringLiteral("kalmir.mdb")), kalmir);
                    const QString term = platform::Paths::resolveCase(c.cartella, QStringLiteral("terminal.mdb"));
                    if (!QFileInfo(term).isFile())
                        throw dao::Error(kErrFileNonTrovato, QStringLiteral("File non trovato: '%1'.").arg(term));
                    Copia(term, terminal);
                    attese.insert(QFileInfo(kalmir).fileName(), QFileInfo(kalmir).size());
                    attese.insert(QFileInfo(terminal).fileName(), QFileInfo(terminal).size());
                }
            } catch (const dao::Error& e) {
                Annota(QStringLiteral("Archivia"), e);
                Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Errore durante la copia dei dati della Manifestazione: %1"))
                                   .arg(e.description()));
                riuscito = false;
            }
            if (riuscito) {
                ModuleZip::ZipFileName = NomeArchivio(etichetta, fiera);
                ModuleZip::ZipItemList = CartellaLavoro() + QStringLiteral("\\*.*");
                ModuleZip::ZipAction = QStringLiteral("ADD");
                riuscito = ModuleZip::Esegui(proprietario) == 0;
                // Nothing is deleted on the word of the writer alone: the archive is read back.
                QString perche;
                if (riuscito &&
                    !backup::ArchivioZip::Verifica(platform::Paths::toHost(ModuleZip::ZipFileName), attese, &perche)) {
                    frame::Log(kModulo, QStringLiteral("Archivia"), QStringLiteral("archivio non valido: ") + perche);
                    Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("L'archivio scritto non e' leggibile: %1")).arg(perche));
                    riuscito = false;
                }
            }
        }
        if (riuscito) break;
        if (Msg::Messaggio(QStringLiteral("Archiviazione Fallita!!! Vuoi riprovare ?"),
                           platform::vbYesNo | platform::vbExclamation) != platform::vbYes)
            return true;
    }

    {
        frame::CursoreOccupato occupato;
        for (const CopiaFiera& c : copie) {
            QDir cartella(c.cartella);
            for (const QFileInfo& fi : cartella.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                QFile::remove(fi.absoluteFilePath());
            if (!QDir().rmdir(c.cartella))
                frame::Log(kModulo, QStringLiteral("Archivia"), QStringLiteral("cartella non rimossa: ") + c.cartella);
        }
        try {
            Segna(fiera, platform::Clock::instance().today().toString(QStringLiteral("yyyyMMdd")));
        } catch (const dao::Error& e) {
            Annota(QStringLiteral("Archivia"), e);
            Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Data di archiviazione non registrata: %1")).arg(e.description()));
            return true;
        }
    }
    Msg::Messaggio(QStringLiteral("Salvataggio Terminato"));
    return true;
}

bool Ripristina(const QString& etichetta, QWidget* proprietario) {
    const QString lavoro = Lavoro();
    QDir().mkpath(lavoro);
    const platform::FolderLock presa(lavoro);
    if (!Modulo_GestDB::CartellaLavoroPresa(presa, kAltraArchiviazione)) return false;
    // What a killed fair archive left of its archive there.
    Modulo_GestDB::RimuoviArchiviParziali(etichetta);
    int fiera = 0;
    for (;;) {
        if (etichetta.trimmed() == QLatin1String("A:\\") &&
            !Dischetto(QStringLiteral("Inserisci il dischetto del Salvataggio !")))
            return false;
        const auto trovate = FiereArchiviate(etichetta);
        if (trovate.isEmpty()) {
            Msg::Messaggio(QStringLiteral("Nessuna Manifestazione Archiviata Trovata !!!"));
            return false;
        }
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
            fiera = nome.mid(5, nome.size() - 9).toInt();
        }
        Modulo_GestDB::SvuotaCartella(lavoro);
        ModuleZip::ZipFileName = NomeArchivio(etichetta, fiera);
        ModuleZip::ZipItemList = CartellaLavoro();
        ModuleZip::ZipAction = QStringLiteral("EXT");
        if (ModuleZip::Esegui(proprietario) == 0) break;
        if (Msg::Messaggio(QStringLiteral("Ripristino Fallito!!! Vuoi riprovare ?"),
                           platform::vbYesNo | platform::vbExclamation) != platform::vbYes)
            return true;
    }

    // Only "azienda" + two digits with its "terminal" + the same digits are taken; each file is
    // checked before anything is written.
    static const QRegularExpression re(QStringLiteral("^azienda([0-9]{2})\\.mdb$"), QRegularExpression::CaseInsensitiveOption);
    struct Coppia {
        QString codice, kalmir, terminal;
    };
    QList<Coppia> coppie;
    QStringList scartati;
    try {
        for (const QString& n : QDir(lavoro).entryList(QDir::Files, QDir::Name)) {
            const auto m = re.match(n);
            if (!m.hasMatch()) {
                if (!n.startsWith(QLatin1String("terminal"), Qt::CaseInsensitive)) scartati << n;
                continue;
            }
            const QString codice = m.captured(1);
            const QString terminal = platform::Paths::resolveCase(lavoro, QStringLiteral("terminal") + codice + QStringLiteral(".mdb"));
            if (!QFileInfo(terminal).isFile())
                throw dao::Error(kErrFileNonTrovato, QStringLiteral("File non trovato: 'terminal%1.mdb'.").arg(codice));
            coppie.push_back({codice, QDir(lavoro).filePath(n), terminal});
        }
        for (const QString& n : QDir(lavoro).entryList({QStringLiteral("terminal*")}, QDir::Files)) {
            bool usato = false;
            for (const Coppia& c : coppie) usato = usato || QFileInfo(c.terminal).fileName() == n;
            if (!usato) scartati << n;
        }
        if (!scartati.isEmpty())
            frame::Log(kModulo, QStringLiteral("Ripristina"), QStringLiteral("file ignorati: ") + scartati.join(QStringLiteral(", ")));
        if (coppie.isEmpty())
            throw dao::Error(kErrFileNonTrovato, QStringLiteral("L'archivio non contiene dati di aziende"));
        for (const Coppia& c : coppie)
            for (const QString& p : {c.kalmir, c.terminal}) Modulo_GestDB::VerificaIntegrita(p);
        frame::CursoreOccupato occupato;
        for (const Coppia& c : coppie) {
            const QString cartella = platform::Paths::makePath(gPercorsoDati + QStringLiteral("\\Azienda") + c.codice +
                                                               QStringLiteral("\\Manif") + QString::number(fiera));
            if (cartella.isEmpty()) throw dao::Error(kErrAccessoFile, QStringLiteral("Impossibile creare la cartella"));
            for (const auto& [origine, nome] : {std::pair{c.kalmir, QStringLiteral("kalmir.mdb")},
                                                std::pair{c.terminal, QStringLiteral("terminal.mdb")}}) {
                const QString destinazione = platform::Paths::resolveCase(cartella, nome);
                const QString nuovo = CopiaDiLavoro(destinazione);
                Elimina(nuovo);
                Copia(origine, nuovo);
                Rinomina(nuovo, destinazione);
            }
        }
        Segna(fiera, QStringLiteral(" "));
    } catch (const dao::Error& e) {
        Annota(QStringLiteral("Ripristina"), e);
        Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Ripristino non eseguito: %1")).arg(e.description()));
        return false;
    }
    Msg::Messaggio(QStringLiteral("Ripristino Terminato"));
    return true;
}

}  // namespace Modulo_ArcManif
