#include "exchange/dwh/ProgrammiDwh.h"

#include "base/Globals.h"
#include "exchange/dwh/DwhNT.h"
#include "model/Globals.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTime>

#include <optional>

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

// Writes go in batches: one transaction per this many lines.
constexpr int kRighePerLotto = 5000;
std::optional<dao::Transaction> gLotto;
int gRigheNelLotto = 0;

void ChiudiLotto() {
    if (!gLotto) return;
    try {
        gLotto->commit();
    } catch (const dao::Error& e) {
        ScriviLogDwh(QStringLiteral("ERRORE ==> ") + e.description());
    }
    gLotto.reset();
    gRigheNelLotto = 0;
}

void ApriLotto() {
    try {
        gLotto.emplace(gDbCondiviso);
    } catch (const dao::Error&) {
        gLotto.reset();
    }
}

void Consegna() {
    ElaboraRecordDwh();
    SegnoDiVita();
    if (gLotto && ++gRigheNelLotto >= kRighePerLotto) {
        ChiudiLotto();
        ApriLotto();
    }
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

// The output of the program just started, every line to the dispatch; a failed exchange ends it.
// "@ok" goes out before the line it acknowledges is applied: the host prepares the next line
// while this one is written, and the exchanges still alternate one send, one receive.
void Uscita() {
    if (!Invia(QStringLiteral("@ec"))) return;
    while (!FineUscita()) {
        const QString riga = RigaDwh;
        RigaDaInviare = QStringLiteral("@ok");
        const bool inviato = InviaRiga();
        RigaDwh = riga;
        Consegna();
        if (!inviato || !RiceviRiga()) return;
    }
    Consegna();
}

void Programma(const QString& comando) {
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
    gLotto.reset();
    gRigheNelLotto = 0;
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

QString CampoNonValidoDwh() {
    static const QRegularExpression ditta(QStringLiteral("^[0-9]{1,3}$"));
    static const QRegularExpression stagione(QStringLiteral("^[A-Z0-9]{1,4}$"));
    static const QRegularExpression cliente(QStringLiteral("^[0-9]{1,7}$"));
    static const QRegularExpression cDa(QStringLiteral("^[0-9]{1,6}$"));
    static const QRegularExpression esercizio(QStringLiteral("^[0-9]{1,3}$"));
    static const QRegularExpression nome(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*$"));
    const ParametriDwhT& p = ParametriDwh;
    auto ok = [](const QRegularExpression& re, const QString& v) { return re.match(v.trimmed()).hasMatch(); };
    const QString ip = p.IndirizzoIP.trimmed();
    QHostAddress indirizzo;
    const bool numerico = !ip.isEmpty() && ip.at(0).isDigit() && ip.back().isDigit();
    if (numerico ? !(indirizzo.setAddress(ip) && indirizzo.protocol() == QAbstractSocket::IPv4Protocol)
                 : !nome.match(ip).hasMatch())
        return QStringLiteral("IndirizzoIP");
    if (!ok(ditta, p.Ditta)) return QStringLiteral("Ditta");
    if (!ok(stagione, p.Stagione)) return QStringLiteral("Stagione");
    if (!ok(cliente, p.c_clienteda)) return QStringLiteral("c_clienteda");
    if (!ok(cliente, p.c_clientea)) return QStringLiteral("c_clientea");
    if (!ok(cDa, p.C_Da)) return QStringLiteral("C_Da");
    if (!SoloListini && !ok(esercizio, p.esercizio)) return QStringLiteral("esercizio");
    return {};
}

bool InviaRiga() {
    ImpostaRigaDwh(QString());
    const int inviato = gLinea ? gLinea->invia(RigaDaInviare) : -1;
    if (inviato != 0) {
        Log(QStringLiteral("ERRORE SOCKETSENDSTRING: ") + QString::number(inviato));
        return false;
    }
    return true;
}

bool RiceviRiga() {
    QString riga;
    const int n = gLinea ? gLinea->ricevi(&riga) : -1;
    if (n < 0) {
        ImpostaRigaDwh(QString());
        Log(QStringLiteral("ERRORE SOCKETGETSTRING: ") + QString::number(n));
        return false;
    }
    ImpostaRigaDwh(riga);
    return true;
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
    // The marker file the program leaves on the host when its load failed.
    if (!Invia(QStringLiteral("cd /usr/kalmir/dwh/ascii; ls -1 dwx010"))) return;
    if (!Invia(QStringLiteral("@ec"))) return;
    while (!FineUscita()) {
        if (RigaDwh.trimmed().toUpper() == QLatin1String("DWX010")) ErroreDWX010 = true;
        if (!Invia(QStringLiteral("@ok"))) return;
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
        if (!scambia(QStringLiteral("@ok"))) return false;
    }
    return true;
}

void AggiornaDataWareHouse() {
    QElapsedTimer cronometro;
    cronometro.start();
    QFile::remove(PercorsoLogDwh());
    const QString db = platform::Paths::toHost(DatabaseDwh);
    auto copiaModello = [&] {
        try {
            QDir().mkpath(QFileInfo(db).absolutePath());
            const QString modello = schema::EnsureTemplate(schema::DbKind::Dwh);
            QFile::remove(db);
            dao::Database::copyFile(modello, db);
        } catch (const dao::Error& e) {
            Log(QStringLiteral("ATTENZIONE : ") + e.description());
        }
    };
    if (RicaricaTutto) copiaModello();
    if (!QFileInfo::exists(db)) copiaModello();
    Log(QStringLiteral("INIZIO ELABORAZIONE : ") + Ora());
    const QString campo = CampoNonValidoDwh();
    if (!campo.isEmpty()) {
        // Nothing goes to the host unless every field it would receive is sound.
        Log(QStringLiteral("ERRORE PARAMETRI: valore non valido per %1").arg(campo));
    } else {
        gLinea = std::make_unique<LineaHost>(gTempi);
        if (gSegnoDiVita) gLinea->impostaInAttesa(gSegnoDiVita);
        const int connesso = gLinea->connetti(ParametriDwh.IndirizzoIP.trimmed(), gPorta);
        if (connesso != 0) {
            Log(QStringLiteral("ERRORE SOCKETCONNECT: ") + QString::number(connesso));
            gLinea.reset();
        } else {
            bool aperto = false;
            try {
                gDbCondiviso = dao::Database::open(db);
                aperto = true;
            } catch (const dao::Error& e) {
                Log(QStringLiteral("ATTENZIONE : ") + e.description());
            }
            if (aperto) try {
                PreparaTabelleDwh();
                ApriCobolLog();
                ApriLotto();
                EseguiDWX010();
                if (!SoloListini) {
                    EseguiDWX020();
                    EseguiDWX021();
                    EseguiDWX022();
                    EseguiDWXDIF();
                }
                ChiudiLotto();
                ChiudiCobolLog();
                ChiudiTabelleDwh();
                if (!SoloListini) {
                    EseguiQueryDwh();
                    AzzeraNulliStatistiche();
                }
                if (ErroreDWX010) {
                    try {
                        dao::Recordset e = gDbCondiviso.openTable(QStringLiteral("errori"));
                        e.addNew();
                        e.setValue(QStringLiteral("tipo"), QStringLiteral("L"));
                        e.setValue(QStringLiteral("errore"), QStringLiteral("ERRORE DWX010"));
                        e.setValue(QStringLiteral("note"), QStringLiteral("ERRORE DWX010"));
                        e.update();
                    } catch (const dao::Error&) {
                    }
                }
                gDbCondiviso.close();
                gDbCondiviso = dao::Database();
                if (gInvioFile)
                    gInvioFile(*gLinea, PercorsoCobolLog(),
                               QStringLiteral("/usr/kalmir/dwh/ascii/cobol.log"));
                else
                    frame::Log(QStringLiteral("DwhNT"), QStringLiteral("AggiornaDataWareHouse"),
                               QStringLiteral("Invio di cobol.log al host non disponibile"));
            } catch (const std::exception& e) {
                // What was written before stays; the run ends with its closing lines.
                Log(QStringLiteral("ATTENZIONE : ") + QString::fromLocal8Bit(e.what()));
                gLotto.reset();
                gRigheNelLotto = 0;
                ChiudiCobolLog();
                ChiudiTabelleDwh();
                if (gDbCondiviso.isOpen()) gDbCondiviso.close();
                gDbCondiviso = dao::Database();
            }
            const int chiuso = gLinea->disconnetti();
            if (chiuso != 0) Log(QStringLiteral("ERRORE SOCKETDISCONNECT: ") + QString::number(chiuso));
            gLinea.reset();
        }
    }
    Log(QStringLiteral("FINE   ELABORAZIONE : ") + Ora());
    Log(QStringLiteral("BENCHMARK TIME      : ") + Secondi(cronometro.elapsed() / 1000.0));
}

}  // namespace DwhNT
