#include "exchange/dwh/ProgrammiDwh.h"

#include "base/Globals.h"
#include "base/Motivo.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/dwh/ParametriDwh.h"
#include "model/Globals.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTime>

#include <optional>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace DwhNT {

namespace {

std::unique_ptr<LineaHost> gLinea;
TempiLinea gTempi;
quint16 gPorta = kPortaDwh;
InvioFileDwh gInvioFile;
std::function<void()> gSegnoDiVita;
QElapsedTimer gUltimoSegno;
int gLineeDalSegno = 0;

void SegnoDiVita() {
    if (!gSegnoDiVita) return;
    // The clock is read every few lines only: a line costs far less than reading it.
    if (++gLineeDalSegno < 64) return;
    gLineeDalSegno = 0;
    if (gUltimoSegno.isValid() && gUltimoSegno.elapsed() < 250) return;
    gUltimoSegno.start();
    gSegnoDiVita();
}

// Why the run cannot go on ("" while it can), and where it stood: the program and the line it
// had last sent. After the first failure nothing more goes to the host.
QString gGuasto;
QString gProgramma;
QString gPasso;
bool gInterrotta = false;

const QString kInterrottoDallUtente = QStringLiteral("interrotto dall'utente");

void Guasto(const QString& perche) {
    if (gGuasto.isEmpty()) gGuasto = perche;
}

// Where the run stopped and why: the words the box says, and the engine's own text for the logs.
struct CorsaFallita {
    QString programma, passo, errore, dettaglio;
};

[[noreturn]] void Fallisce(const QString& passo, const QString& errore, const QString& dettaglio = {}) {
    throw CorsaFallita{gProgramma, passo, errore, dettaglio};
}

CorsaFallita FallitaPer(const std::exception& e) {
    const auto* d = dynamic_cast<const dao::Error*>(&e);
    return CorsaFallita{gProgramma, gPasso, frame::Parole(frame::GuastoDi(e)),
                        d ? d->description() : QString::fromLocal8Bit(e.what())};
}

void Consegna() {
    try {
        ElaboraRecordDwh();
    } catch (const dao::Error& e) {
        // Only a write that cost the run its transaction comes out of the dispatch: the run ends
        // on the record it was writing.
        Fallisce(QStringLiteral("registrazione del record ") + RigaDwh.left(4).trimmed(),
                 frame::Parole(frame::GuastoDi(e)), e.description());
    }
    SegnoDiVita();
}

bool Invia(const QString& riga) {
    RigaDaInviare = riga;
    return InviaRiceviRiga();
}

// The line is padded with blanks to its full length: a data line is told apart by its first
// characters, without trimming the padding.
bool FineUscita() {
    const QStringView r(RigaDwh);
    qsizetype i = 0;
    while (i < r.size() && r[i].isSpace()) ++i;
    return r.mid(i).startsWith(QLatin1String("@ec")) && r.mid(i + 3).trimmed().isEmpty();
}

// The next line of an output: one already received is taken first, "@ok" asks for another only
// when none is waiting.
bool Seguente() {
    if (gLinea && gLinea->rigaPronta()) return RiceviRiga();
    gPasso = QStringLiteral("@ok");
    return Invia(QStringLiteral("@ok"));
}

// The output of the program just started, every line to the dispatch; a failed exchange ends it.
// "@ok" goes out before the line it acknowledges is applied: the host prepares the next line
// while this one is written.
void Uscita() {
    gPasso = QStringLiteral("@ec");
    if (!Invia(QStringLiteral("@ec"))) return;
    while (!FineUscita()) {
        const QString riga = RigaDwh;
        const bool pronta = gLinea && gLinea->rigaPronta();
        bool inviato = true;
        if (!pronta) {
            gPasso = QStringLiteral("@ok");
            RigaDaInviare = QStringLiteral("@ok");
            inviato = InviaRiga();
        }
        RigaDwh = riga;
        Consegna();
        if (!inviato || !RiceviRiga()) return;
    }
    Consegna();
}

void Programma(const QString& comando) {
    gProgramma = comando.section(QLatin1Char('/'), 3, 3).section(QLatin1Char(' '), 0, 0);
    gPasso = QStringLiteral("comando");
    if (!Invia(comando)) return;
    Uscita();
}

QString Tipo(bool primo) {
    if (primo && SoloListini) return QStringLiteral("L");
    return RicaricaTutto ? QStringLiteral("S") : QStringLiteral("N");
}

QString Campo(const QString& v, int larghezza) {
    return v.trimmed().leftJustified(larghezza, QLatin1Char(' '));
}

QString Cliente(const QString& v) {
    return v.trimmed().rightJustified(7, QLatin1Char('0'));
}

void Log(const QString& testo) {
    TestoLogDwh = testo;
    ScriviLogDwh(TestoLogDwh);
}

QString Ora() {
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

// Seconds as a single-precision number: up to seven significant digits, no trailing zeros, no
// zero before the point, a blank before a value that is not negative.
QString Secondi(double s) {
    QString t = QString::number(float(s), 'g', 7);
    if (t.contains(QLatin1Char('e'))) t = QString::number(float(s), 'f', 7);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    if (t.startsWith(QLatin1String("0."))) t.remove(0, 1);
    if (t.startsWith(QLatin1String("-0."))) t.remove(1, 1);
    return s >= 0 ? QStringLiteral(" ") + t : t;
}

}  // namespace

LineaHost* SocketDwh() {
    return gLinea.get();
}

void ImpostaLineaPerTest(TempiLinea tempi, quint16 porta) {
    gTempi = tempi;
    gPorta = porta;
}

TempiLinea TempiDwh() {
    return gTempi;
}

quint16 PortaDwh() {
    return gPorta;
}

void RipristinaLinea() {
    gGuasto.clear();
    gProgramma.clear();
    gPasso.clear();
    gInterrotta = false;
    gLinea.reset();
    gTempi = {};
    gPorta = kPortaDwh;
    gInvioFile = {};
    ImpostaSegnoDiVita({});
}

void ImpostaSegnoDiVita(std::function<void()> f) {
    gSegnoDiVita = std::move(f);
    gUltimoSegno.invalidate();
    gLineeDalSegno = 0;
}

void ImpostaInvioFile(InvioFileDwh invio) {
    gInvioFile = std::move(invio);
}

namespace {

// The first unsound field and, for the user, what is wrong with it.
struct CampoDwh {
    QString nome;
    QString parole;
};

QString Didascalia(const char* testo) {
    return QStringLiteral("\"") + ModuleMain::TraduciTesto(QString::fromUtf8(testo)) + QStringLiteral("\"");
}

CampoDwh PrimoCampoNonValido(bool soloDalFile) {
    static const QRegularExpression ditta(QStringLiteral("^[0-9]{1,3}$"));
    static const QRegularExpression stagione(QStringLiteral("^[A-Z0-9]{1,4}$"));
    static const QRegularExpression cliente(QStringLiteral("^[0-9]{1,7}$"));
    static const QRegularExpression data(QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{2})$"));
    static const QRegularExpression esercizio(QStringLiteral("^[0-9]{1,3}$"));
    static const QRegularExpression nome(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*$"));
    const ParametriDwhT& p = ParametriDwh;
    auto ok = [](const QRegularExpression& re, const QString& v) { return re.match(v.trimmed()).hasMatch(); };
    auto valore = [](const char* campo, const char* didascalia, const QString& v) {
        return CampoDwh{QString::fromLatin1(campo),
                        ModuleMain::TraduciTesto(QStringLiteral("il campo %1 non ha un valore valido (\"%2\")."))
                            .arg(Didascalia(didascalia), v.trimmed())};
    };
    const QString ip = p.IndirizzoIP.trimmed();
    QHostAddress indirizzo;
    const bool numerico = !ip.isEmpty() && ip.at(0).isDigit() && ip.back().isDigit();
    if (numerico ? !(indirizzo.setAddress(ip) && indirizzo.protocol() == QAbstractSocket::IPv4Protocol)
                 : !nome.match(ip).hasMatch())
        return valore("IndirizzoIP", "Indirizzo IP Host", ip);
    if (!ok(ditta, p.Ditta)) return valore("Ditta", "Ditta", p.Ditta);
    if (!soloDalFile && !ok(stagione, p.Stagione)) return valore("Stagione", "Stagione di inizio", p.Stagione);
    if (!ok(cliente, p.c_clienteda)) return valore("c_clienteda", "Clienti da aggiornare : Da", p.c_clienteda);
    if (!ok(cliente, p.c_clientea)) return valore("c_clientea", "Clienti da aggiornare : A", p.c_clientea);
    // The host takes the range as it comes: backwards it would select no customer and say nothing.
    if (p.c_clienteda.trimmed().toInt() > p.c_clientea.trimmed().toInt())
        return {QStringLiteral("c_clientea"),
                ModuleMain::TraduciTesto(
                    QStringLiteral("in %1 il primo cliente (%2) viene dopo l'ultimo (%3)."))
                    .arg(Didascalia("Clienti da aggiornare"), p.c_clienteda.trimmed(), p.c_clientea.trimmed())};
    const auto giorno = data.match(p.C_Da.trimmed());
    if (!giorno.hasMatch() ||
        !QDate(2000 + giorno.captured(3).toInt(), giorno.captured(2).toInt(), giorno.captured(1).toInt()).isValid())
        return {QStringLiteral("C_Da"),
                ModuleMain::TraduciTesto(QStringLiteral("il campo %1 non e' una data di sei cifre, giorno, mese e anno (\"%2\")."))
                    .arg(Didascalia("Data di riferimento (GGMMAA)"), p.C_Da.trimmed())};
    if (!soloDalFile && !SoloListini && !ok(esercizio, p.esercizio))
        return valore("esercizio", "Bilancio di verifica Esercizio", p.esercizio);
    return {};
}

}  // namespace

QString CampoNonValidoDwh(bool soloDalFile) {
    return PrimoCampoNonValido(soloDalFile).nome;
}

QString ParametriDwhNonValidi(bool soloDalFile) {
    const CampoDwh c = PrimoCampoNonValido(soloDalFile);
    if (c.nome.isEmpty()) return {};
    return ModuleMain::TraduciTesto(QStringLiteral("Parametri del DataWareHouse non validi: %1")).arg(c.parole) +
           QLatin1Char('\r') + ModuleMain::TraduciTesto(QStringLiteral("Nulla e' stato inviato al host."));
}

bool InviaRiga() {
    ImpostaRigaDwh(QString());
    if (!gGuasto.isEmpty()) return false;
    const int inviato = gLinea ? gLinea->invia(RigaDaInviare) : -1;
    if (inviato != 0) {
        Log(QStringLiteral("ERRORE SOCKETSENDSTRING: ") + QString::number(inviato));
        Guasto(inviato == LineaHost::kInterrotta ? kInterrottoDallUtente : TestoLogDwh);
        return false;
    }
    return true;
}

bool RiceviRiga() {
    QString riga;
    if (!gGuasto.isEmpty()) {
        ImpostaRigaDwh(QString());
        return false;
    }
    const int n = gLinea ? gLinea->ricevi(&riga) : -1;
    if (n < 0) {
        ImpostaRigaDwh(QString());
        Log(QStringLiteral("ERRORE SOCKETGETSTRING: ") + QString::number(n));
        Guasto(n == LineaHost::kInterrotta ? kInterrottoDallUtente : TestoLogDwh);
        return false;
    }
    ImpostaRigaDwh(riga);
    return true;
}

void InterrompiAggiornamento() {
    gInterrotta = true;
}

bool InviaRiceviRiga() {
    return InviaRiga() && RiceviRiga();
}

void EseguiDWX010() {
    ErroreDWX010 = false;
    const ParametriDwhT& p = ParametriDwh;
    Programma(QStringLiteral("comando cobrun /usr/menu/DWX010 ") + Campo(p.Ditta, 3) + QLatin1Char(',') +
              Campo(p.Stagione, 4) + QLatin1Char(',') + Campo(p.C_Da, 6) + QLatin1Char(',') +
              Cliente(p.c_clienteda) + QLatin1Char(',') + Cliente(p.c_clientea) + QLatin1Char(',') +
              Tipo(true));
    if (!gGuasto.isEmpty()) return;
    // The marker file the program leaves on the host when its load failed.
    gPasso = QStringLiteral("controllo del marcatore dwx010");
    if (!Invia(QStringLiteral("cd /usr/kalmir/dwh/ascii; ls -1 dwx010"))) return;
    if (!Invia(QStringLiteral("@ec"))) return;
    while (!FineUscita()) {
        if (RigaDwh.trimmed().toUpper() == QLatin1String("DWX010")) ErroreDWX010 = true;
        if (!Seguente()) return;
    }
}

void EseguiDWX020() {
    Programma(QStringLiteral("comando cobrun /usr/menu/DWX020 ") + Campo(ParametriDwh.Ditta, 3) +
              QLatin1Char(',') + Tipo(false));
}

void EseguiDWX021() {
    Programma(QStringLiteral("comando cobrun /usr/menu/DWX021 ") + Campo(ParametriDwh.Ditta, 3) +
              QLatin1Char(',') + Tipo(false));
}

void EseguiDWX022() {
    Programma(QStringLiteral("comando cobrun /usr/menu/DWX022 ") + Campo(ParametriDwh.Ditta, 3) +
              QLatin1Char(',') + Campo(ParametriDwh.esercizio, 3) + QLatin1Char(',') + Tipo(false));
}

void EseguiDWXDIF() {
    Programma(QStringLiteral("comando cobrun /usr/menu/DWXDIF ") + Campo(ParametriDwh.Ditta, 3) +
              QLatin1Char(',') + Campo(ParametriDwh.C_Da, 6) + QLatin1Char(',') + Tipo(false));
}

const char* const kQueryStagioni =
    "select r051_cod, r051_descr,r051_dt_inizio_sta from r051 where r051_tipo = 'S' order by "
    "r051_dt_inizio_sta DESC;";

bool EseguiQueryRemota(LineaHost& linea, const QString& ditta, const QString& query, QStringList* voci) {
    voci->clear();
    const QString file =
        QStringLiteral("/usr/tmp/pcsql_") +
        QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, u'0');
    QString riga;
    auto scambia = [&](const QString& invio) { return linea.invia(invio) == 0 && linea.ricevi(&riga) >= 0; };
    if (!scambia(QStringLiteral("echo \"unload to '%1' %2\" | isql area%3 - 2>/dev/null")
                     .arg(file, query, ditta.trimmed())))
        return false;
    if (!scambia(QStringLiteral("cat ") + file) || !scambia(QStringLiteral("rm -f ") + file)) return false;
    if (!scambia(QStringLiteral("@ec"))) return false;
    // The first line after "@ec" answers the command; the rows follow.
    bool primo = true;
    while (riga.trimmed() != QLatin1String("@ec")) {
        if (!primo) {
            const QStringList campi = riga.split(QLatin1Char('|'));
            if (campi.size() >= 3)
                voci->append(campi[0].rightJustified(5, QLatin1Char(' ')) + QLatin1Char(' ') + campi[1]);
        }
        primo = false;
        // A row already received is taken before the host is asked for another.
        if (linea.rigaPronta() ? linea.ricevi(&riga) < 0 : !scambia(QStringLiteral("@ok"))) return false;
    }
    return true;
}

const char* const kAggiornamentoNonConcluso = "AGGIORNAMENTO NON CONCLUSO";

namespace {

const char* const kNonConcluso = kAggiornamentoNonConcluso;

// The reload marker of a run under way, committed before the host is told anything: a run that
// does not reach its end, even a killed one, leaves it, and the next run reloads everything.
// The row's id, or -1 when the database has none to take it.
qint64 SegnaCorsaInCorso(dao::Database& db) {
    db.execute(QStringLiteral("INSERT INTO errori (tipo, errore, note) VALUES ('L', ?, ?)"),
               {QString::fromLatin1(kNonConcluso), QString::fromLatin1(kNonConcluso)});
    return db.lastInsertId();
}

void SegnaSeEsiste(const QString& percorso) {
    if (!QFileInfo::exists(percorso)) return;
    try {
        dao::Database db = dao::Database::open(percorso);
        SegnaCorsaInCorso(db);
        db.close();
    } catch (const dao::Error& e) {
        // A database that cannot take the marker is reloaded anyway: it does not open.
        Log(QStringLiteral("ATTENZIONE : ") + e.description());
    }
}

void ControllaGuasto() {
    if (gInterrotta) Guasto(kInterrottoDallUtente);
    if (!gGuasto.isEmpty()) Fallisce(gPasso, gGuasto);
}

// The whole update into the database at `percorso`, in one transaction: it is committed only
// when every step has been done.
void Aggiorna(const QString& percorso, qint64 marcatore) {
    gProgramma = QStringLiteral("DataWareHouse");
    gPasso = QStringLiteral("apertura del database");
    gDbCondiviso = dao::Database::open(percorso);
    dao::Transaction tx(gDbCondiviso);
    try {
        // The marker of this run goes with the rest: the commit that keeps the new data removes it.
        if (marcatore >= 0)
            gDbCondiviso.execute(QStringLiteral("DELETE FROM errori WHERE rowid = ?"), {marcatore});
        PreparaTabelleDwh();
        ApriCobolLog();
        EseguiDWX010();
        ControllaGuasto();
        if (!SoloListini)
            for (void (*programma)() : {EseguiDWX020, EseguiDWX021, EseguiDWX022, EseguiDWXDIF}) {
                programma();
                ControllaGuasto();
            }
        ChiudiCobolLog();
        ChiudiTabelleDwh();
        gProgramma = QStringLiteral("DataWareHouse");
        if (!SoloListini) {
            gPasso = QStringLiteral("query memorizzate");
            EseguiQueryDwh();
            AzzeraNulliStatistiche();
        }
        if (ErroreDWX010) {
            gPasso = QStringLiteral("ERRORE DWX010");
            dao::Recordset e = gDbCondiviso.openTable(QStringLiteral("errori"));
            e.addNew();
            e.setValue(QStringLiteral("tipo"), QStringLiteral("L"));
            e.setValue(QStringLiteral("errore"), QStringLiteral("ERRORE DWX010"));
            e.setValue(QStringLiteral("note"), QStringLiteral("ERRORE DWX010"));
            e.update();
            e.close();
        }
        ControllaGuasto();
    } catch (...) {
        // The tables close before the transaction rolls back.
        ChiudiCobolLog();
        ChiudiTabelleDwh();
        throw;
    }
    gPasso = QStringLiteral("salvataggio");
    tx.commit();
    gDbCondiviso.close();
    gDbCondiviso = dao::Database();
}

void ChiudiTutto() {
    ChiudiCobolLog();
    ChiudiTabelleDwh();
    if (gDbCondiviso.isOpen()) gDbCondiviso.close();
    gDbCondiviso = dao::Database();
}

}  // namespace

namespace {

// The warehouse folder gives no lock here: said, and nothing sent or changed.
void NonRiservabile(const QString& motivo) {
    frame::Log(QStringLiteral("DwhNT"), QStringLiteral("AggiornaDataWareHouse"),
               QStringLiteral("Cartella del DataWareHouse non riservabile: ") + motivo);
    Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
                       "L'aggiornamento del DataWareHouse non si puo' riservare a questa postazione: la sua cartella "
                       "non permette di bloccare i file.\rIl DataWareHouse non e' stato modificato.")),
                   48);
}

}  // namespace

void AggiornaDataWareHouse() {
    QElapsedTimer cronometro;
    cronometro.start();
    const QString db = platform::Paths::toHost(DatabaseDwh);
    const QString cartella = QFileInfo(db).absolutePath();
    // Held until the run ends: a second run, here or at another station, changes nothing (not
    // even the log), and a program starting meanwhile leaves the reload being built alone.
    // A folder that gives no lock is not run on unguarded: nobody could tell two runs apart.
    std::optional<platform::FolderLock> presa;
    if (QFileInfo(cartella).isDir()) presa.emplace(cartella);
    if (presa && presa->heldByOther()) {
        frame::Log(
            QStringLiteral("DwhNT"), QStringLiteral("AggiornaDataWareHouse"),
            QStringLiteral("Cartella del DataWareHouse tenuta da un altro aggiornamento: ") + cartella);
        Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
                           "Un aggiornamento del DataWareHouse e' in corso su un'altra postazione.\r"
                           "Il DataWareHouse non e' stato modificato: riprova quando avra' finito.")),
                       48);
        return;
    }
    if (presa && presa->unavailable()) {
        NonRiservabile(presa->errorString());
        return;
    }
    QFile::remove(PercorsoLogDwh());
    gGuasto.clear();
    gProgramma.clear();
    gPasso.clear();
    gInterrotta = false;
    Log(QStringLiteral("INIZIO ELABORAZIONE : ") + Ora());
    std::optional<CorsaFallita> fallita;
    bool toccato = false;  // the host was told something: a failure leaves the reload marker
    const QString campo = CampoNonValidoDwh();
    QString parametri;  // the box of parameters that stopped the run before the host heard anything
    if (!campo.isEmpty()) {
        // Nothing goes to the host, and nothing changes, unless every field it would receive is sound.
        Log(QStringLiteral("ERRORE PARAMETRI: valore non valido per %1").arg(campo));
        fallita = CorsaFallita{QStringLiteral("Parametri"), campo, TestoLogDwh};
        parametri = ParametriDwhNonValidi();
    } else {
        gLinea = std::make_unique<LineaHost>(gTempi);
        if (gSegnoDiVita) gLinea->impostaInAttesa(gSegnoDiVita);
        gLinea->impostaInterruzione([] { return gInterrotta; });
        const int connesso = gLinea->connetti(ParametriDwh.IndirizzoIP.trimmed(), gPorta);
        if (connesso != 0) {
            Log(QStringLiteral("ERRORE SOCKETCONNECT: ") + QString::number(connesso));
            fallita = CorsaFallita{QStringLiteral("Host"), QStringLiteral("connessione"),
                                   frame::Parole(frame::Guasto::Collegamento), TestoLogDwh};
            gLinea.reset();
        } else {
            // A folder made only now is held from now; what a killed reload left goes.
            QDir().mkpath(cartella);
            if (!presa || !presa->held()) presa.emplace(cartella);
            if (!presa->held()) {
                gLinea.reset();
                NonRiservabile(presa->errorString());
                return;
            }
            RimuoviRicaricaInterrotta(db);
            // A reload, or a first load, is built beside the old database and takes its place
            // only when whole; any other run works on the database itself in one transaction.
            const bool nuovo = RicaricaTutto || !QFileInfo::exists(db);
            const QString destinazione = nuovo ? db + QStringLiteral(".nuovo") : db;
            try {
                toccato = true;
                qint64 marcatore = -1;
                if (nuovo) {
                    SegnaSeEsiste(db);
                    gProgramma = QStringLiteral("DataWareHouse");
                    gPasso = QStringLiteral("copia del modello");
                    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Dwh), destinazione);
                } else {
                    gProgramma = QStringLiteral("DataWareHouse");
                    gPasso = QStringLiteral("apertura del database");
                    dao::Database d = dao::Database::open(db);
                    marcatore = SegnaCorsaInCorso(d);
                    d.close();
                }
                Aggiorna(destinazione, marcatore);
                if (nuovo) {
                    gPasso = QStringLiteral("sostituzione del database");
                    // One step: the old database is there until the new one takes its name. Both
                    // are closed, so no log of the old one is left to be read with the new.
                    QFile::remove(db + QStringLiteral("-wal"));
                    QFile::remove(db + QStringLiteral("-shm"));
                    QString motivo;
                    int errore = 0;
                    if (!platform::MoveWholeFile(destinazione, db, platform::MoveMode::Replace, &motivo, &errore))
                        Fallisce(gPasso, frame::Parole(frame::GuastoErrno(errore)),
                                 QStringLiteral("%1 non sostituito: %2").arg(db, motivo));
                }
            } catch (const CorsaFallita& f) {
                fallita = f;
            } catch (const std::exception& e) {
                fallita = FallitaPer(e);
            }
            ChiudiTutto();
            if (fallita) {
                if (!fallita->dettaglio.isEmpty()) {
                    Log(QStringLiteral("ATTENZIONE : ") + fallita->dettaglio);
                    frame::Log(QStringLiteral("DwhNT"), QStringLiteral("AggiornaDataWareHouse"),
                               QStringLiteral("%1, %2: %3").arg(fallita->programma, fallita->passo, fallita->dettaglio));
                } else if (fallita->errore != gGuasto) {
                    Log(QStringLiteral("ATTENZIONE : ") + fallita->errore);
                }
                if (nuovo) QFile::remove(destinazione);
            } else if (gInvioFile) {
                // The data are kept by now: a failed transfer is only told.
                try {
                    gInvioFile(*gLinea, PercorsoCobolLog(), QStringLiteral("/usr/kalmir/dwh/ascii/cobol.log"));
                } catch (const std::exception& e) {
                    Log(QStringLiteral("ATTENZIONE : ") + QString::fromLocal8Bit(e.what()));
                }
            } else {
                frame::Log(QStringLiteral("DwhNT"), QStringLiteral("AggiornaDataWareHouse"),
                           QStringLiteral("Invio di cobol.log al host non disponibile"));
            }
            const int chiuso = gLinea->disconnetti();
            if (chiuso != 0) Log(QStringLiteral("ERRORE SOCKETDISCONNECT: ") + QString::number(chiuso));
            gLinea.reset();
        }
    }
    Log(QStringLiteral("FINE   ELABORAZIONE : ") + Ora());
    Log(QStringLiteral("BENCHMARK TIME      : ") + Secondi(cronometro.elapsed() / 1000.0));
    if (!fallita) return;
    if (!parametri.isEmpty()) {
        Msg::Messaggio(parametri, 16);
        return;
    }
    // The box names where the run stopped; the log keeps the rest.
    const QString testo =
        toccato ? ModuleMain::TraduciTesto(QStringLiteral(
                      "Aggiornamento del DataWareHouse non concluso.\rProgramma: %1\rPasso: %2\rErrore: %3\r"
                      "Il DataWareHouse resta com'era prima dell'aggiornamento; il prossimo aggiornamento lo "
                      "ricarichera' per intero."))
                : ModuleMain::TraduciTesto(QStringLiteral(
                      "Aggiornamento del DataWareHouse non eseguito.\rProgramma: %1\rPasso: %2\rErrore: %3\r"
                      "Il DataWareHouse non e' stato modificato."));
    Msg::Messaggio(testo.arg(fallita->programma, fallita->passo, fallita->errore), 16);
}

}  // namespace DwhNT
