#include "consult/Modulo_Cons.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "consult/Globals.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace Modulo_Cons {

namespace {

const QString kModulo = u"Modulo_Cons"_s;
const QString kFileCopia = u"kalmir.mdb"_s;
const QString kFileBlocco = u"consultazioni.lock"_s;

// The customer columns a later fair appends to a copy; the others stay empty.
const QStringList& ColonneClienti() {
    static const QStringList colonne = {
        u"cliente"_s,        u"mastro"_s,         u"sotconto"_s,      u"keyrag"_s,        u"attivita"_s,
        u"ragione_sociale1"_s, u"ragione_sociale2"_s, u"indirizzo"_s, u"cap"_s,           u"localita"_s,
        u"provincia"_s,      u"nazione"_s,        u"telefono"_s,      u"fax"_s,           u"pagamento"_s,
        u"banca_app1"_s,     u"banca_app2"_s,     u"cin"_s,           u"abi"_s,           u"cab"_s,
        u"Conto"_s,          u"area_vend"_s,      u"zona"_s,          u"agente"_s,        u"resa"_s,
        u"spedizioniere"_s,  u"lingua"_s,         u"sogiva"_s,        u"cint"_s,          u"codice_fiscale"_s,
        u"partita_iva"_s,    u"tipofido"_s,       u"importo_fido"_s,  u"fatturato_att"_s, u"fatturato_prec"_s,
        u"scaduto"_s,        u"ordini"_s,         u"classe1"_s,       u"rappr1"_s,        u"classe2"_s,
        u"div_abi"_s,        u"Modificato"_s,     u"Giorni"_s};
    return colonne;
}

// The tables the strict copier makes; its failures show a box, the others' pass silently.
bool CopiaRigorosa(const QString& tabella) {
    return tabella == u"Agenti"_s || tabella == u"rese"_s || tabella == u"spedizionieri"_s;
}

QString Host(const QString& windows) {
    return platform::Paths::toHost(windows);
}

QString DatabaseLive(const QString& azienda) {
    return Host(ModuleMain::PercorsoDatabaseAzienda(azienda));
}

QString DatabaseArchivio(const QString& azienda, int fiera) {
    return Host(gPercorsoDati + u"\\Azienda"_s + azienda + u"\\Manif"_s + QString::number(fiera) + u"\\"_s +
                kFileCopia);
}

int NumeroFieraAttiva() {
    const auto attiva = model::FieraAttiva();
    return attiva ? attiva->codice : 0;
}

// The column names of a table, upper-cased, as a database file holds them.
QSet<QString> Colonne(dao::Database& db, const QString& tabella) {
    QSet<QString> nomi;
    for (const auto& f : db.tableDef(tabella).fields()) nomi.insert(f.name.toUpper());
    return nomi;
}

// Appends every row of the source's table that the copy can take; rows whose key is already
// there are skipped. Only the columns both files hold are written (customers: the 43 of a later
// fair).
void AccodaTabella(dao::Database& copia, dao::Database& origine, const QString& tabella) {
    if (!copia.hasTable(tabella) || !origine.hasTable(tabella)) return;
    const QSet<QString> inOrigine = Colonne(origine, tabella);
    QStringList colonne;
    if (tabella == u"Clienti"_s) {
        const QSet<QString> inCopia = Colonne(copia, tabella);
        for (const QString& c : ColonneClienti())
            if (inOrigine.contains(c.toUpper()) && inCopia.contains(c.toUpper())) colonne << c;
    } else {
        for (const auto& f : copia.tableDef(tabella).fields())
            if (inOrigine.contains(f.name.toUpper())) colonne << f.name;
    }
    if (colonne.isEmpty()) return;
    QStringList quotate;
    for (const QString& c : colonne) quotate << dao::Database::quoteName(c);
    const QString elenco = quotate.join(u", "_s);
    const QString nome = dao::Database::quoteName(tabella);
    copia.execute(u"INSERT OR IGNORE INTO "_s + nome + u" ("_s + elenco + u") SELECT "_s + elenco +
                  u" FROM fiera."_s + nome);
}

// A database file goes with the engine's companion files: a write-ahead log left behind would be
// read into the next file of that name.
bool EliminaFile(const QString& percorso) {
    // A file still open elsewhere stays, as the engine would refuse to delete it.
    if (QFileInfo::exists(percorso) && dao::Database::isInUse(percorso)) return false;
    for (const char* coda : {"-wal", "-shm", "-journal"}) QFile::remove(percorso + QLatin1String(coda));
    return !QFileInfo::exists(percorso) || QFile::remove(percorso);
}

// The rule of the copies' folder: only the lock holder builds or deletes in it.
bool CopieNostre() {
    return gBloccoConsultazione && gBloccoConsultazione->isLocked();
}

// Without a fail-on-error option the rows that break a key or a rule are skipped, not the whole
// statement: SQLite's conflict clause gives the same.
QString SenzaFallimentoPerRiga(const QString& sql) {
    static const QRegularExpression inizio(u"^\\s*(INSERT|UPDATE)(\\s+OR\\s+\\w+)?\\b"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = inizio.match(sql);
    if (!m.hasMatch() || m.capturedLength(2) > 0) return sql;
    return sql.left(m.capturedEnd(1)) + u" OR IGNORE"_s + sql.mid(m.capturedEnd(1));
}

}  // namespace

int EseguiSQL(dao::Database& db, const QString& sql, const QVariantList& params) {
    return db.execute(SenzaFallimentoPerRiga(sql), params);
}

int EseguiSQL(dao::Database& db, const QString& alias, const QString& sorgente, const QString& sql,
              const QVariantList& params) {
    return db.executeFrom(alias, sorgente, SenzaFallimentoPerRiga(sql), params);
}

double ConvertiYardeInMetri(double yarde) {
    // Millionths of a yard as written, so 1.04 is 1 yard and 0.4 eighths, not a binary neighbour.
    const long long scritto = std::llround(yarde * 1e6);
    const long long intere = scritto / 1000000;
    const long long ottavi = scritto - intere * 1000000;
    // Yards in units of 1e-8: the written fraction is eighths scaled by 1.25.
    const long long yarde8 = intere * 100000000LL + ottavi * 125;
    // Metres in units of 1e-11 (0.914 a yard).
    const long long metri11 = yarde8 * 914;
    const long long interi = metri11 / 100000000000LL;
    const long long resto = std::llabs(metri11 - interi * 100000000000LL);
    const long long decimi = (resto + 5000000000LL) / 10000000000LL;
    const long long segno = metri11 < 0 ? -1 : 1;
    return double(interi * 10 + segno * decimi) / 10.0;
}

void CreaDatabaseVuoto(const QString& percorso) {
    const QString host = Host(percorso);
    if (!EliminaFile(host)) {
        frame::Log(kModulo, u"CreaDatabaseVuoto"_s, u"Impossibile sostituire "_s + host);
        return;
    }
    if (!QFileInfo(QFileInfo(host).absolutePath()).isDir()) return;
    try {
        dao::Database::create(host).close();
    } catch (const dao::Error& e) {
        frame::Log(kModulo, u"CreaDatabaseVuoto"_s, e.description());
    }
}

QString CartellaConsultazione() {
    return Host(gPercorsoDati + u"\\cons"_s);
}

QString DatabaseConsultazione(const QString& azienda) {
    return CartellaConsultazione() + u"/Azienda"_s + azienda.trimmed() + u"/"_s + kFileCopia;
}

bool PrendiCopie(QString* motivo) {
    if (CopieNostre()) return true;
    QDir().mkpath(CartellaConsultazione());
    // Held for as long as the window stays open; a holder that dies lets it go.
    auto blocco = std::make_unique<platform::FileLock>();
    switch (blocco->tryLock(CartellaConsultazione() + u"/"_s + kFileBlocco, platform::FileLock::Open::Create)) {
        case platform::FileLock::Result::Locked:
            gBloccoConsultazione = std::move(blocco);
            return true;
        case platform::FileLock::Result::HeldElsewhere:
            if (motivo)
                *motivo = ModuleMain::TraduciTesto(
                    u"Le consultazioni di questa cartella dati sono in uso su un'altra postazione: scelta non possibile ora."_s);
            return false;
        case platform::FileLock::Result::Missing:
        case platform::FileLock::Result::Failed:
            break;
    }
    frame::Log(kModulo, u"PrendiCopie"_s, u"Consultazioni non riservate: "_s + blocco->errorString());
    if (motivo)
        *motivo = ModuleMain::TraduciTesto(
            u"Le consultazioni non possono essere riservate a questa postazione: la cartella dei dati non permette di bloccare i file. Scelta non possibile."_s);
    return false;
}

void LasciaCopie() {
    gBloccoConsultazione.reset();
}

bool EliminaDatabaseConsultazione() {
    if (!CopieNostre()) return false;
    QDir cons(CartellaConsultazione());
    for (const QString& voce : cons.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        EliminaFile(cons.filePath(voce + u"/"_s + kFileCopia));
        cons.rmdir(voce);
    }
    return true;
}

const QStringList& TabelleConsultazione() {
    static const QStringList tabelle = {
        u"Agenti"_s,      u"Articoli"_s, u"Articoli_in_listino"_s, u"Clienti"_s,          u"codicicosto"_s,
        u"colori"_s,      u"colorialfanumerici"_s, u"composizioni"_s, u"pagamenti"_s,     u"rese"_s,
        u"spedizionieri"_s, u"testata_listini"_s, u"TestateOrdiniFiera"_s, u"righeOrdiniFiera"_s};
    return tabelle;
}

namespace {

// The rankings group each order's rows by article, series, colour and unit: read in this order
// they need no sort, and the quantity comes with the key. Without it they are only slower.
void IndicizzaCopia(const QString& copia) {
    try {
        dao::Database::open(copia).execute(
            u"CREATE INDEX RigheRaggruppate ON RigheOrdiniFiera "
            "(Manifestazione, Serie, Numero, Articolo, SerieTipo, Colore, Um, Qta)"_s);
    } catch (const dao::Error& e) {
        frame::Log(kModulo, u"CreaDatabaseConsultazione"_s, copia + u": "_s + e.description());
    }
}

}  // namespace

void CreaDatabaseConsultazione(Manifestazione& fiera, QStringList* esclusi) {
    if (!CopieNostre()) return;
    const bool attiva = fiera.codice == NumeroFieraAttiva();
    QStringList aziende;
    auto& voci = fiera.AziendeManifestazione();
    for (const auto& voce : voci) {
        const QString codice = voce->codice.trimmed();
        if (!aziende.contains(codice)) aziende << codice;
    }
    for (const QString& azienda : aziende) {
        const QString origine = attiva ? DatabaseLive(azienda) : DatabaseArchivio(azienda, fiera.codice);
        if (!QFileInfo(origine).isFile()) {
            // Copying from a missing archive would leave an empty archive behind: the fair is left out.
            const QString testo =
                ModuleMain::TraduciTesto(u"Archivio della manifestazione %1 mancante per l'azienda %2: esclusa dalla consultazione."_s)
                    .arg(fiera.descrizione.trimmed(), azienda);
            frame::Log(kModulo, u"CreaDatabaseConsultazione"_s, testo + u" "_s + origine);
            if (esclusi) esclusi->append(testo);
            continue;
        }
        for (const auto& voce : voci) {
            if (voce->codice.trimmed() != azienda) continue;
            if (!gCollezioniSelezionate.isEmpty()) gCollezioniSelezionate += u","_s;
            gCollezioniSelezionate += u"'"_s + voce->collezione.trimmed() + u"'"_s;
        }
        const QString copia = DatabaseConsultazione(azienda);
        QDir().mkpath(QFileInfo(copia).absolutePath());
        bool creata = false;
        try {
            if (!QFileInfo(copia).isFile()) {
                CreaDatabaseVuoto(copia);
                {
                    dao::Database x = dao::Database::open(copia);
                    for (const QString& t : TabelleConsultazione()) {
                        if (CopiaRigorosa(t))
                            ModuleMain::ImportaTabella(x, origine, t);
                        else
                            ModuleMain::ImportaTabellaClienti(x, origine, t);
                    }
                    x.close();
                }
                ModuleMain::AggiornaDatabaseAzienda(copia);
                creata = true;
            } else {
                dao::Database x = dao::Database::open(copia);
                dao::Database s = dao::Database::open(origine, dao::OpenOptions{true, false});
                x.attach(u"fiera"_s, origine);
                x.beginTrans();
                try {
                    for (const QString& t : TabelleConsultazione()) AccodaTabella(x, s, t);
                    x.commitTrans();
                } catch (...) {
                    // A commit that failed has already undone its writes.
                    if (x.inTransaction()) x.rollback();
                    x.detach(u"fiera"_s);
                    throw;
                }
                x.detach(u"fiera"_s);
                s.close();
                x.close();
            }
            if (attiva) {
                // The live database holds every fair's orders: the copy keeps the active one's.
                dao::Database x = dao::Database::open(copia);
                x.beginTrans();
                x.execute(u"DELETE FROM RigheOrdiniFiera WHERE Manifestazione <> ?"_s, {fiera.codice});
                x.execute(u"DELETE FROM TestateOrdiniFiera WHERE Manifestazione <> ?"_s, {fiera.codice});
                x.commitTrans();
                x.close();
            }
            if (creata) IndicizzaCopia(copia);
        } catch (const dao::Error& e) {
            frame::Log(kModulo, u"CreaDatabaseConsultazione"_s, copia + u": "_s + e.description());
        }
    }
}

QString PreparaManifestazioniSelezionate(const QList<int>& scelte, bool soloAttiva, QStringList* esclusi) {
    QString titolo;
    gCollezioniSelezionate.clear();
    gManifestazioniSelezionate.Clear();
    const int attiva = NumeroFieraAttiva();
    auto& fiere = gApplicazione->Manifestazioni();
    auto aggiungiTitolo = [&titolo](const Manifestazione& f) {
        if (!titolo.isEmpty()) titolo += u"\r"_s;
        titolo += f.descrizione;
    };
    for (const int numero : scelte) {
        const QString chiave = u"K_%1"_s.arg(numero, 2, 10, QLatin1Char('0'));
        if (const auto fiera = fiere.Item(QString::number(numero)); fiera && !gManifestazioniSelezionate.Item(chiave))
            gManifestazioniSelezionate.Add(chiave, fiera);
    }
    // The active fair first, so its copies come from the live databases; the others in list order.
    for (int passo = 0; passo < 2; ++passo) {
        for (const auto& fiera : gManifestazioniSelezionate) {
            if ((fiera->codice == attiva) != (passo == 0)) continue;
            aggiungiTitolo(*fiera);
            if (!soloAttiva) CreaDatabaseConsultazione(*fiera, esclusi);
        }
    }
    const QString etichetta = titolo.contains(u'\r') ? u"Manifestazioni Selezionate:"_s : u"Manifestazione Selezionata:"_s;
    titolo = ModuleMain::Traduci(etichetta) + u"\r"_s + titolo;
    if (gManifestazioniSelezionate.Count() == 1 && gManifestazioniSelezionate.Item(1)->codice == attiva)
        gManifestazioniSelezionate.Clear();
    // The reports head their pages with it.
    ModuloReport::ManifestazioniSelezionate = titolo;
    return titolo;
}

Sorgente SorgenteDati(const QString& azienda) {
    Sorgente s;
    const QString copia = DatabaseConsultazione(azienda);
    if (QFileInfo(copia).isFile()) {
        s.percorso = copia;
        s.consultazione = true;
        return s;
    }
    s.percorso = DatabaseLive(azienda.trimmed());
    s.fiera = NumeroFieraAttiva();
    return s;
}

}  // namespace Modulo_Cons
