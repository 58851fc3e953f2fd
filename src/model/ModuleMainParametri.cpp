#include "model/ModuleMainParametri.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/DbConfigurazione.h"
#include "model/Globals.h"
#include "model/Manifestazione.h"
#include "model/Mastri.h"

#include <QFileInfo>

namespace ModuleMain {

namespace {

const QString kModulo = QStringLiteral("ModuleMain");

std::function<std::shared_ptr<Manifestazione>()>& Fonte() {
    static std::function<std::shared_ptr<Manifestazione>()> fonte;
    return fonte;
}

bool StessaAzienda(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The last load under a ParametriRicordati scope, and how the configuration database looked then.
struct Ricordati {
    int livello = 0;
    int errori = 0;  // failed loads: what they left is not worth keeping
    dao::Database guardia;  // read-only: it writes nothing, so every write shows in data_version
    bool valido = false;
    int fiera = 0;
    QString azienda, linea;
    QVariant versione;
    QString file;
    std::shared_ptr<Mastri> mastri;
    ParametriGenerali generali;
    ParametriStampa stampa;
};
thread_local Ricordati tRicordati;

// The configuration database's state: its file's identity and the engine's count of writes by
// other connections. Empty when it cannot be told: then nothing is reused.
bool StatoConfigurazione(QVariant& versione, QString& file) {
    try {
        const QString percorso = DbConfigurazione::Percorso();
        const QFileInfo fi(percorso);
        if (!fi.exists()) return false;
        file = percorso + QLatin1Char('|') + QString::number(fi.size()) + QLatin1Char('|') +
               QString::number(fi.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|') +
               QString::number(fi.metadataChangeTime().toMSecsSinceEpoch());
        if (!tRicordati.guardia.isOpen())
            tRicordati.guardia = dao::Database::open(percorso, dao::OpenOptions{true, false, -1});
        versione = tRicordati.guardia.scalar(QStringLiteral("PRAGMA data_version"));
        return versione.isValid();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

ParametriRicordati::ParametriRicordati() {
    ++tRicordati.livello;
}

ParametriRicordati::~ParametriRicordati() {
    if (--tRicordati.livello == 0) tRicordati = Ricordati{};
}

void CaricaMastri(int Manifestazione, const QString& CodiceAzienda) {
    auto mastri = std::make_shared<Mastri>();
    mastri->CodiceAzienda = CodiceAzienda;
    mastri->Manifestazione = Manifestazione;
    gMastri = mastri;
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            dao::Recordset rs =
                DbConfigurazione::Tabella(db, QStringLiteral("MastriPerAzienda/Manifestazione"));
            rs.seek(QStringLiteral(">="),
                    QVariantList{Manifestazione, CodiceAzienda, QStringLiteral("  "), QStringLiteral("  ")});
            while (!rs.noMatch() && !rs.eof()) {
                int fiera = 0;
                QString azienda;
                if (!DbConfigurazione::Leggi(rs, QStringLiteral("Manifestazione"), fiera) ||
                    fiera != Manifestazione)
                    break;
                DbConfigurazione::Leggi(rs, QStringLiteral("Azienda"), azienda);
                if (!StessaAzienda(azienda, CodiceAzienda)) break;
                const QVariant codice = DbConfigurazione::Valore(rs, QStringLiteral("Mastro"));
                const QVariant linea = DbConfigurazione::Valore(rs, QStringLiteral("Linea"));
                const QVariant descrizione =
                    DbConfigurazione::Valore(rs, QStringLiteral("DescrizioneMastro"));
                const QVariant serie = DbConfigurazione::Valore(rs, QStringLiteral("Serie"));
                const QVariant numero = DbConfigurazione::Valore(rs, QStringLiteral("NumeroPartenza"));
                // A row with an empty column is no account; two rows of one key load the first.
                if (!dao::isNull(codice) && !dao::isNull(linea) && !dao::isNull(descrizione) &&
                    !dao::isNull(serie) && !dao::isNull(numero)) {
                    try {
                        mastri->AddFromDB(codice.toString(), linea.toString(), descrizione.toString(),
                                          serie.toString(), numero.toInt());
                    } catch (const ErroreCollezione&) {
                        // A second row of one key: the first stays.
                    }
                }
                rs.moveNext();
            }
        }
        db.close();
    } catch (const std::exception& e) {
        // The accounts read so far stay; the rest are missing until the next load.
        ++tRicordati.errori;
        DbConfigurazione::LogErrore(kModulo, QStringLiteral("CaricaMastri"), e);
    }
}

void CaricaParametriGenerali(int Manifestazione, const QString& CodiceAzienda) {
    ParametriGenerali p;
    p.CodiceAzienda = CodiceAzienda;
    p.Manifestazione = Manifestazione;
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            dao::Recordset rs =
                DbConfigurazione::Tabella(db, QStringLiteral("ParametriPerAzienda/Manifestazione"));
            rs.seek(QStringLiteral("="), QVariantList{CodiceAzienda, Manifestazione});
            if (!rs.noMatch()) p.LeggiRiga(rs);
        }
        db.close();
    } catch (const std::exception& e) {
        // The initial values stand in for parameters that cannot be read.
        ++tRicordati.errori;
        DbConfigurazione::LogErrore(kModulo, QStringLiteral("CaricaParametriGenerali"), e);
    }
    gParametriGenerali = p;
}

void CaricaParametriStampa(int Manifestazione, const QString& CodiceAzienda, const QString& linea) {
    ParametriStampa p;
    p.CodiceAzienda = CodiceAzienda;
    p.Manifestazione = Manifestazione;
    p.linea = linea;
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            dao::Recordset rs =
                DbConfigurazione::Tabella(db, QStringLiteral("ParametriPerAzienda/ManifestazioneLinea"));
            rs.seek(QStringLiteral(">="), QVariantList{CodiceAzienda, Manifestazione, linea});
            if (!rs.noMatch() && !rs.eof()) {
                QString azienda;
                int fiera = 0;
                DbConfigurazione::Leggi(rs, QStringLiteral("Azienda"), azienda);
                // The line of the row is not compared: a line without a row takes the next one's.
                if (DbConfigurazione::Leggi(rs, QStringLiteral("Manifestazione"), fiera) &&
                    fiera == Manifestazione && StessaAzienda(azienda, CodiceAzienda))
                    p.LeggiRiga(rs);
            }
        }
        db.close();
    } catch (const std::exception& e) {
        // The initial values stand in for parameters that cannot be read.
        ++tRicordati.errori;
        DbConfigurazione::LogErrore(kModulo, QStringLiteral("CaricaParametriStampa"), e);
    }
    gParametriStampa = p;
}

void CaricaParametri(const Manifestazione* attiva, const QString& CodiceAzienda, const QString& linea) {
    if (!attiva) return;
    QVariant versione;
    QString file;
    const bool ricorda = tRicordati.livello > 0 && StatoConfigurazione(versione, file);
    Ricordati& r = tRicordati;
    if (ricorda && r.valido && r.fiera == attiva->codice && r.azienda == CodiceAzienda && r.linea == linea &&
        r.versione == versione && r.file == file) {
        gMastri = r.mastri;
        gParametriGenerali = r.generali;
        gParametriStampa = r.stampa;
        return;
    }
    r.valido = false;
    const int errori = r.errori;
    CaricaMastri(attiva->codice, CodiceAzienda);
    CaricaParametriGenerali(attiva->codice, CodiceAzienda);
    CaricaParametriStampa(attiva->codice, CodiceAzienda, linea);
    if (!ricorda || r.errori != errori) return;
    // Read again after the load: a write in between must not be hidden behind the older count.
    QVariant dopo;
    QString fileDopo;
    if (!StatoConfigurazione(dopo, fileDopo) || dopo != versione || fileDopo != file) return;
    r.valido = true;
    r.fiera = attiva->codice;
    r.azienda = CodiceAzienda;
    r.linea = linea;
    r.versione = versione;
    r.file = file;
    r.mastri = gMastri;
    r.generali = gParametriGenerali;
    r.stampa = gParametriStampa;
}

void ImpostaFonteManifestazioneAttiva(std::function<std::shared_ptr<Manifestazione>()> fonte) {
    Fonte() = std::move(fonte);
}

void CaricaParametri() {
    std::shared_ptr<Manifestazione> attiva;
    try {
        attiva = Fonte() ? Fonte()() : gApplicazione->Manifestazione();
    } catch (const std::exception&) {
        return;
    }
    CaricaParametri(attiva.get(), gAziendaCorrente, gLineaCorrente);
}

}  // namespace ModuleMain
