#include "model/CORVEL.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "model/Globals.h"
#include "model/ModuloAmbiente.h"
#include "platform/Clock.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <limits>
#include <stdexcept>

ApplicazioneGlobale gApplicazione;

namespace {

const QString kModulo = QStringLiteral("CORVEL");

// Construction never fails towards its caller: a step that fails is skipped and noted.
void Passo(const QString& procedura, const std::function<void()>& passo) {
    frame::Prova(kModulo, procedura, passo);
}

// The shared database in the fixed program folder, copied from its template when missing; an
// existing file is never overwritten.
void CopiaModelloSeManca(schema::DbKind tipo, const QString& nome) {
    const QString destinazione = platform::Paths::toHost(QStringLiteral("c:\\kalmir\\orvelpro\\") + nome);
    if (QFileInfo::exists(destinazione)) return;
    dao::Database::copyFile(schema::EnsureTemplate(tipo), destinazione);
}

// The engine's words when the file exists and is not a sound database; empty otherwise.
QString Danno(const QString& host, bool completo) {
    if (!QFileInfo::exists(host)) return {};
    try {
        dao::Database::verify(host, completo);
    } catch (const dao::Error& e) {
        return QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description());
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- Cronometro

void Cronometro::inizio() {
    Inizio = platform::Clock::instance().tickCount();
}

void Cronometro::Fine() {
    FineTick = platform::Clock::instance().tickCount();
}

QString Cronometro::Durata() const {
    const qint64 durata = FineTick - Inizio;
    if (durata > std::numeric_limits<qint32>::max() || durata < std::numeric_limits<qint32>::min())
        throw std::overflow_error("Overflow");
    return vb::Format(durata, QStringLiteral("##0,000"));
}

// ---------------------------------------------------------------- CORVEL

QString CORVEL::DatabaseEstraneo() const {
    if (estraneo_.isEmpty()) return {};
    return ModuleMain::TraduciTesto(
               estraneoTerminale_
                   ? QStringLiteral("Il file %1 della cartella dei dati non e' il database dei terminali di questo "
                                    "programma: non ne contiene le tabelle.\nIl file non e' stato modificato. "
                                    "Ripristinarlo da un salvataggio oppure toglierlo dalla cartella dei dati, poi "
                                    "riavviare il programma.")
                   : QStringLiteral("Il file %1 della cartella dei dati non e' il database di configurazione di questo "
                                    "programma: non ne contiene le tabelle.\nIl file non e' stato modificato. "
                                    "Ripristinarlo da un salvataggio oppure toglierlo dalla cartella dei dati, poi "
                                    "riavviare il programma."))
        .arg(estraneo_);
}

QString CORVEL::GETKEYRAG(const QString& Stringa) {
    QString chiave;
    chiave.reserve(80);
    for (const QChar c : Stringa) {
        const int codice = platform::Codec1252::encodeChar(c.unicode());
        if (codice == 32 || (codice >= 48 && codice <= 57) || (codice >= 64 && codice <= 90))
            chiave += QChar(codice);
        else if (codice >= 97 && codice <= 122)
            chiave += QChar(codice - 32);
        if (chiave.size() == 80) break;  // the key holds 80 characters
    }
    return chiave.leftJustified(80, QLatin1Char(' '));
}

void CORVEL::Costruisci() {
    gPercorsoDati = QString::fromLatin1(model::kPercorsoDatiPredefinito);
    fileIni_ = std::make_unique<::FileINI>();
    Passo(QStringLiteral("Load"), [&] { fileIni_->Load(); });
    Passo(QStringLiteral("PercorsoDati"), [&] {
        const QString percorso = fileIni_->INIApp_Path.trimmed();
        gPercorsoDati = percorso.isEmpty() ? QString::fromLatin1(model::kPercorsoDatiPredefinito) : percorso;
        while (gPercorsoDati.endsWith(QLatin1Char('\\')) && gPercorsoDati.size() > 3) gPercorsoDati.chop(1);
    });
    Passo(QStringLiteral("Cartelle"), [&] {
        platform::Paths::makePath(QStringLiteral("c:\\kalmir"));
        platform::Paths::makePath(QStringLiteral("c:\\kalmir\\orvelpro"));
    });
    // A data folder reached through a network file system is one that other machines use: marked
    // so, every program keeps its databases in the rollback journal, on the serving machine too.
    Passo(QStringLiteral("CartellaCondivisa"), [&] {
        const QString cartella = platform::Paths::toHost(gPercorsoDati);
        if (QFileInfo(cartella).isDir() && !dao::markSharedFolder(cartella))
            frame::Log(kModulo, QStringLiteral("CartellaCondivisa"),
                       QStringLiteral("Segno %1 non scritto nella cartella dei dati %2: le stazioni che la usano dal "
                                      "suo disco locale non sanno che e' condivisa.")
                           .arg(QLatin1String(dao::kSharedFolderMarker), QDir::toNativeSeparators(cartella)));
    });
    // A damaged configuration database is left as it is: nothing is upgraded, made or loaded
    // over it, and the start-up refuses it by name.
    for (const QString& windows : {ModuleMain::PercorsoDatabaseConfigurazione(),
                                   QStringLiteral("c:\\kalmir\\orvelpro\\configurazione.mdb")}) {
        const QString host = platform::Paths::toHost(windows);
        if (!configurazioneDanneggiata_.isEmpty()) break;
        if (const QString danno = Danno(host, true); !danno.isEmpty()) {
            frame::Log(kModulo, QStringLiteral("configurazione.mdb"), danno);
            configurazioneDanneggiata_ =
                QStringLiteral("Il database di configurazione '%1' è danneggiato e non può essere usato:\n%2\n\n"
                               "Il file non è stato modificato. Ripristinarlo da un backup oppure ripararlo "
                               "(menu principale: Maiusc + clic destro sul logo), poi riavviare il programma.")
                    .arg(QDir::toNativeSeparators(host), danno);
        }
    }
    // A sound database that is another program's is refused as a damaged one: before anything
    // is made, upgraded or loaded into it.
    auto estraneo = [&](const QString& windows, schema::DbKind tipo) {
        const QString host = platform::Paths::toHost(windows);
        if (!estraneo_.isEmpty() || !QFileInfo::exists(host) || !Danno(host, false).isEmpty()) return;
        QStringList mancanti;
        Passo(QFileInfo(host).fileName(), [&] { mancanti = ModuleMain::TabelleDelTipoMancanti(host, tipo); });
        if (mancanti.isEmpty()) return;
        frame::Log(kModulo, QFileInfo(host).fileName(),
                   QStringLiteral("%1 non e' un database di questo programma: mancano le tabelle %2. Non usato, non "
                                  "modificato.")
                       .arg(QDir::toNativeSeparators(host), mancanti.join(QStringLiteral(", "))));
        estraneo_ = QFileInfo(host).fileName();
        estraneoTerminale_ = tipo == schema::DbKind::Terminal;
    };
    if (configurazioneDanneggiata_.isEmpty())
        for (const auto& [windows, tipo] :
             {std::pair{ModuleMain::PercorsoDatabaseConfigurazione(), schema::DbKind::Configurazione},
              std::pair{QStringLiteral("c:\\kalmir\\orvelpro\\configurazione.mdb"), schema::DbKind::Configurazione},
              std::pair{ModuleMain::PercorsoDatabaseTerminale(), schema::DbKind::Terminal},
              std::pair{QStringLiteral("c:\\kalmir\\orvelpro\\terminal.mdb"), schema::DbKind::Terminal}})
            estraneo(windows, tipo);
    if (!configurazioneDanneggiata_.isEmpty() || !estraneo_.isEmpty()) {
        aziende_ = std::make_unique<::Aziende>(::Aziende::Vuota{});
        manifestazioni_ = std::make_unique<::Manifestazioni>(::Manifestazioni::Vuota{});
        mastro_ = std::make_unique<::mastro>();
        parametri_ = std::make_unique<::parametri>();
        attiva_ = false;
        return;
    }
    Passo(QStringLiteral("configurazione.mdb"),
          [&] { CopiaModelloSeManca(schema::DbKind::Configurazione, QStringLiteral("configurazione.mdb")); });
    Passo(QStringLiteral("terminal.mdb"),
          [&] { CopiaModelloSeManca(schema::DbKind::Terminal, QStringLiteral("terminal.mdb")); });
    // The report work database comes with the installation: put it in place when it is missing.
    Passo(QStringLiteral("workdb.mdb"), [&] { schema::EnsureWorkDb(); });
    // The company template is there like the others, for the table copy and for companies that
    // join a fair after it was archived.
    Passo(QStringLiteral("kalmir.mdb"), [&] { schema::EnsureTemplate(schema::DbKind::Kalmir); });
    if (const QString danno = Danno(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()), false);
        !danno.isEmpty())
        frame::Log(kModulo, QStringLiteral("terminal.mdb"), danno);
    if (!gModalitaServer)
        Passo(QStringLiteral("AggiornaStrutturaDatabase"), [&] { ModuleMain::AggiornaStrutturaDatabase(); });

    mastro_ = std::make_unique<::mastro>();
    parametri_ = std::make_unique<::parametri>();
    // The loaders read what they can and never throw.
    aziende_ = std::make_unique<::Aziende>();
    azienda_ = aziende_->Item(1);
    manifestazioni_ = std::make_unique<::Manifestazioni>();
    if (manifestazioni_->Count() > 0) manifestazione_ = manifestazioni_->Item(manifestazioni_->Count());

    Passo(QStringLiteral("AziendaIniziale"), [&] {
        if (gModalitaServer) {
            fileIni_->AppCodiceDitta.clear();
            // The settings' default for a missing key is one blank: that is no company either.
            if (!fileIni_->AppAziendaMobile.trimmed().isEmpty()) {
                azienda_ = aziende_->Item(fileIni_->AppAziendaMobile);
                fileIni_->AppCodiceDitta = fileIni_->AppAziendaMobile;
            }
        } else if (!fileIni_->Azienda.isEmpty()) {
            if (!fileIni_->AppCodiceDitta.isEmpty())
                azienda_ = aziende_->Item(fileIni_->AppCodiceDitta);
            else if (azienda_)
                fileIni_->AppCodiceDitta = azienda_->Azienda;
        }
    });
    for (const auto& a : *aziende_) {
        const QString danno =
            Danno(platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(a->Azienda)), false);
        if (!danno.isEmpty()) frame::Log(kModulo, QStringLiteral("kalmir.mdb"), danno);
    }

    attiva_ = true;
    Passo(QStringLiteral("ManifestazioneAttiva"), [&] {
        // With no fair at all none can be active.
        if (manifestazioni_->Count() == 0) {
            attiva_ = false;
            return;
        }
        auto ultima = manifestazioni_->Item(manifestazioni_->Count());
        const int n = ultima->ManifestazioneAttiva();
        if (n == ultima->codice) return;
        if (n < 0) {
            attiva_ = false;
            return;
        }
        manifestazione_ = manifestazioni_->Item(QString::number(n));
    });
    // A company of the active fair without its database (made in the set-up windows and never
    // imported, or its file lost) gets an empty one, so its cards work.
    if (attiva_ && manifestazione_) {
        QStringList fatte;
        for (const auto& voce : manifestazione_->AziendeManifestazione()) {
            const QString codice = voce->codice.trimmed();
            if (codice.isEmpty() || fatte.contains(codice)) continue;
            fatte << codice;
            Passo(QStringLiteral("DatabaseAzienda"), [&] {
                if (ModuleMain::CreaDatabaseAziendaSeManca(codice))
                    frame::Log(kModulo, QStringLiteral("DatabaseAzienda"),
                               QStringLiteral("Azienda %1 della manifestazione attiva senza database: creato dal "
                                              "modello %2")
                                   .arg(codice, ModuleMain::PercorsoDatabaseAzienda(codice)));
            });
        }
    }
    if (!gModalitaServer)
        Passo(QStringLiteral("AggiornaDatabaseAziende"), [&] { ModuleMain::AggiornaDatabaseAziende(); });
}

::Manifestazioni& CORVEL::Manifestazioni() {
    if (!manifestazioni_) manifestazioni_ = std::make_unique<::Manifestazioni>();
    return *manifestazioni_;
}

std::shared_ptr<::Manifestazione> CORVEL::Manifestazione() {
    try {
        auto& fiere = Manifestazioni();
        if (fiere.Count() == 0) return manifestazione_ = nullptr;
        const int n = fiere.Item(fiere.Count())->ManifestazioneAttiva();
        manifestazione_ = n < 0 ? nullptr : fiere.Item(QString::number(n));
    } catch (const std::exception&) {
        manifestazione_ = nullptr;
    }
    return manifestazione_;
}

// Writes nothing: the object may outlive main(), when what the save would reach is already gone.
CORVEL::~CORVEL() = default;

void CORVEL::SalvaImpostazioni() {
    try {
        if (fileIni_) {
            if (azienda_) fileIni_->Azienda = azienda_->Azienda;
            fileIni_->Save();
        }
    } catch (const std::exception& e) {
        frame::Log(kModulo, QStringLiteral("Rilascio"), QString::fromUtf8(e.what()));
    }
}

bool CORVEL::CreaAmbiente() {
    return ModuloAmbiente::CreaAmbiente(Aziende());
}
bool CORVEL::ImportaDati() {
    return ModuloAmbiente::ImportaDati(Aziende());
}
bool CORVEL::EsportaDati() {
    return ModuloAmbiente::EsportaDati(Aziende());
}

// ---------------------------------------------------------------- the global

CORVEL& ApplicazioneGlobale::get() {
    if (!istanza_) {
        istanza_.reset(new CORVEL());
        istanza_->Costruisci();
    }
    return *istanza_;
}

void ApplicazioneGlobale::Rilascia() {
    std::unique_ptr<CORVEL> vecchia = std::move(istanza_);
    if (vecchia) vecchia->SalvaImpostazioni();
}

namespace ModuleMain {

QString TestoTipologia(int tipologia) {
    const QString t = QString::number(tipologia).trimmed();
    if (t == QLatin1String("0")) return QStringLiteral("LANIFICIO");
    if (t == QLatin1String("1")) return QStringLiteral("FILATURA");
    return QStringLiteral("ABBIGLIAMENTO");
}

void AggiornaDatabaseAziende() {
    QStringList codici;
    for (const auto& azienda : gApplicazione->Aziende()) codici << azienda->Azienda;
    AggiornaDatabaseAziende(codici);
}

}  // namespace ModuleMain

namespace model {

std::shared_ptr<::Manifestazione> FieraAttiva() {
    try {
        return gApplicazione->Manifestazione();
    } catch (const std::exception&) {
        return nullptr;  // no fair can be active without the application object
    }
}

}  // namespace model
