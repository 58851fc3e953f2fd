// The archive of the active fair: copies of the company and terminal databases into the fair's
// archive folders and, for a new fair, the emptying of the fair tables.

#include "base/Globals.h"
#include "model/Manifestazione.h"
#include "platform/Paths.h"
#include "setup/Modulo_Conf.h"
#include "setup/Modulo_ConfInterno.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace Modulo_Conf {

using namespace interno;

namespace {

const QString kProc = QStringLiteral("StoricizzaManifestazioneAttiva");

void LogErrore(const dao::Error& e) {
    frame::Log(kModulo, kProc, QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
}

bool NuovaFiera(const QString& modalita) {
    return modalita.trimmed().compare(QLatin1String("NUOVAFIERA"), Qt::CaseInsensitive) == 0;
}

struct Archivio {
    int fiera = 0;
    QStringList aziende;
};

// A fair that cannot be found has no company: nothing to archive.
Archivio Leggi(const QString& codice) {
    Archivio a;
    try {
        if (auto fiera = Fiera(codice)) {
            a.fiera = fiera->codice;
            a.aziende = AziendeDellaFiera(*fiera);
        }
    } catch (const std::exception&) {
        // Nothing is archived for a fair that cannot be read.
    }
    return a;
}

QStringList DaSostituire(const Archivio& a, bool svuota) {
    QStringList percorsi;
    for (const QString& azienda : a.aziende) {
        const QString cartella = CartellaArchivio(azienda, a.fiera);
        percorsi << cartella + QStringLiteral("/kalmir.mdb") << cartella + QStringLiteral("/terminal.mdb");
        if (svuota) percorsi << DatabaseAzienda(azienda);
    }
    return percorsi;
}

// The sixteen tables of every company go in one transaction per database, all committed only
// when every company has been emptied, so a failure leaves every company as it was.
void Svuota(const QStringList& aziende) {
    std::vector<dao::Database> aperti;
    std::vector<dao::Transaction> transazioni;
    size_t confermati = 0;
    try {
        for (const QString& azienda : aziende) {
            aperti.push_back(dao::Database::open(DatabaseAzienda(azienda)));
            transazioni.emplace_back(aperti.back());
        }
        for (int i = 0; i < aziende.size(); ++i) {
            ProvaGuasto(QStringLiteral("SVUOTA"), DatabaseAzienda(aziende[i]));
            for (const QString& tabella : TabelleFiera())
                aperti[i].execute(QStringLiteral("DELETE FROM ") + dao::Database::quoteName(tabella));
        }
        for (; confermati < transazioni.size(); ++confermati) transazioni[confermati].commit();
    } catch (const dao::Error&) {
        transazioni.clear();  // rolls back every company not yet committed
        for (dao::Database& db : aperti) db.close();
        if (confermati > 0)
            frame::Log(kModulo, kProc,
                       QStringLiteral("Svuotate solo le aziende ") +
                           QStringList(aziende.mid(0, int(confermati))).join(QStringLiteral(", ")));
        throw;
    }
    for (dao::Database& db : aperti) db.close();
}

}  // namespace

QStringList DatabaseInUsoStoricizzazione(const QString& CodiceManifestazione, const QString& Modalita) {
    return InUso(DaSostituire(Leggi(CodiceManifestazione), NuovaFiera(Modalita)));
}

QString StoricizzaManifestazioneAttiva(const QString& CodiceManifestazione, const QString& Modalita) {
    const Archivio a = Leggi(CodiceManifestazione);
    const bool svuota = NuovaFiera(Modalita);
    const QString fiera = QString::number(a.fiera);

    const QStringList occupati = InUso(DaSostituire(a, svuota));
    RegistraErrore({});
    if (!occupati.isEmpty()) {
        // Nothing is touched while someone else has one of the databases open.
        const QString motivo = QStringLiteral("Database in uso: ") + occupati.join(QStringLiteral(", "));
        LogErrore(dao::Error(kErrInUso, motivo));
        RegistraErrore(motivo);
        return QStringLiteral("ERRORE_STORIA");
    }
    QString inCorso;
    try {
        QString terminale;  // every folder gets the same copy of the terminal database
        QStringList conDatabase;
        for (const QString& azienda : a.aziende) {
            inCorso = azienda;
            frame::Log(
                kModulo, kProc,
                QStringLiteral("Storicizzo Azienda") + azienda + QStringLiteral(" Manifestazione") + fiera);
            const QString cartella = CartellaArchivio(azienda, a.fiera);
            platform::Paths::makePath(cartella);
            // A company that has not had its first import has no database and nothing to keep;
            // its folder is made all the same, so the fair can be brought back for it.
            if (QFileInfo::exists(DatabaseAzienda(azienda))) {
                Copia(DatabaseAzienda(azienda), cartella + QStringLiteral("/kalmir.mdb"));
                conDatabase << azienda;
            } else {
                frame::Log(kModulo, kProc,
                           QStringLiteral("Azienda") + azienda + QStringLiteral(" senza database (") +
                               QDir::toNativeSeparators(DatabaseAzienda(azienda)) +
                               QStringLiteral("): nulla da storicizzare"));
            }
            const QString copia = cartella + QStringLiteral("/terminal.mdb");
            Copia(terminale.isEmpty() ? DatabaseTerminale() : terminale, copia);
            if (terminale.isEmpty()) terminale = copia;
        }
        inCorso.clear();
        if (svuota) Svuota(conDatabase);
        return QStringLiteral("OK");
    } catch (const dao::Error& e) {
        LogErrore(e);
        RegistraErrore((inCorso.isEmpty() ? QString() : QStringLiteral("Azienda ") + inCorso + QStringLiteral(": ")) +
                       e.description());
        for (const QString& azienda : a.aziende) {
            RiordinaCopie(CartellaArchivio(azienda, a.fiera) + QStringLiteral("/kalmir.mdb"), kProc);
            RiordinaCopie(DatabaseAzienda(azienda), kProc);
        }
        RiordinaCopie(DatabaseTerminale(), kProc);
        return QStringLiteral("ERRORE_STORIA");
    }
}

}  // namespace Modulo_Conf
