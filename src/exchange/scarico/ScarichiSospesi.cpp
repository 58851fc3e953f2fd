#include "exchange/scarico/ScarichiSospesi.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "exchange/scarico/Scarico.h"
#include "exchange/scarico/Staging.h"
#include "orders/Ordine.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"
#include "schema/LayoutCampi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace scarico {

namespace {

const QString kTabella = u"ScarichiRegistrati"_s;
const QString kVolta = u"Volta"_s;
// The file set aside, beside it the places of the orders the user left, and a file being set
// aside (not yet taken up by anyone).
const QString kEstensione = u".r5"_s, kLasciati = u".lasciati"_s, kNuovo = u".nuovo"_s;
// A file being set aside is taken at once by its station; one older than this was left by a kill.
constexpr qint64 kNuovoAbbandonatoSecondi = 600;

void Annota(const QString& testo) {
    frame::Log(u"frmOrdine"_s, u"ScaricoOrdine"_s, testo);
}

// The station's own: beside its record file, which only it writes.
QString Segno() {
    return QFileInfo(PercorsoR5()).absolutePath() + u"/r5.ricezione"_s;
}
// Where the note was kept before it became the station's own, in the shared folder.
QString SegnoCondiviso() {
    return CartellaSospesi() + u"/ricezione"_s;
}

QByteArray Leggi(const QString& percorso, bool* letto = nullptr) {
    QFile f(percorso);
    const bool aperto = f.open(QIODevice::ReadOnly);
    QByteArray byte = aperto ? f.readAll() : QByteArray();
    if (letto) *letto = aperto && f.error() == QFileDevice::NoError;
    return byte;
}

// The name of a file of these bytes and of this storing, without its extension.
QString Nome(const QString& impronta, int volta) {
    return volta > 1 ? u"%1.%2"_s.arg(impronta).arg(volta) : impronta;
}
QString Nome(const Sospeso& s) {
    return Nome(s.impronta, s.volta);
}

// Where the orders a user left out of a set-aside file are noted.
QString PercorsoLasciati(const Sospeso& s) {
    return CartellaSospesi() + u"/"_s + Nome(s) + kLasciati;
}

Sospeso DaPercorso(const QString& percorso) {
    const QFileInfo i(percorso);
    Sospeso s{i.completeBaseName(), 1, i.absoluteFilePath(), i.lastModified()};
    // "<hash>.<n>": the n-th storing of those bytes in the fair.
    if (const qsizetype punto = s.impronta.indexOf(u'.'); punto > 0) {
        bool ok = false;
        const int volta = s.impronta.mid(punto + 1).toInt(&ok);
        if (ok && volta > 1) {
            s.volta = volta;
            s.impronta.truncate(punto);
        }
    }
    return s;
}

// The name of a file being set aside: the bytes' hash, the storing, random digits (Accantona).
bool NomeNuovo(const QString& nome) {
    static const QRegularExpression re(u"^[0-9a-f]{64}(\\.[0-9]+)?\\.[0-9a-f]{1,16}\\.nuovo$"_s);
    return re.match(nome).hasMatch();
}

// Files being set aside that their station left when it was killed: nobody takes them up. Only
// those older than `eta` seconds: a station holds its file a moment after it is written. Only
// under the name a set-aside takes: any other file of the folder stays.
QStringList TogliNuoviAbbandonati(const QDir& cartella, qint64 eta) {
    const QDateTime ora = QDateTime::currentDateTimeUtc();
    QStringList tolti;
    for (const QFileInfo& i : cartella.entryInfoList({u"*"_s + kNuovo}, QDir::Files)) {
        if (!NomeNuovo(i.fileName()) || i.lastModified().toUTC().secsTo(ora) < eta) continue;
        platform::FileLock blocco;
        if (blocco.tryLock(i.absoluteFilePath()) == platform::FileLock::Result::Locked &&
            QFile::remove(i.absoluteFilePath()))
            tolti << i.absoluteFilePath();
    }
    return tolti;
}

// The registry of an older layout knows one storing of each file only.
bool ConVolta(dao::Database& db) {
    return db.tableDef(kTabella).hasField(kVolta);
}

std::vector<Registrazione> LeggiRegistro(dao::Database& db, const QString& condizione,
                                         const QVariantList& valori, std::optional<int> volta) {
    std::vector<Registrazione> out;
    if (!db.hasTable(kTabella)) return out;
    const bool conVolta = ConVolta(db);
    if (volta && !conVolta && *volta != 1) return out;
    QString sql =
        u"SELECT %1, Posizione, Serie, Numero, Cliente, Registrato FROM ScarichiRegistrati WHERE "_s.arg(
            conVolta ? kVolta : u"1"_s) +
        condizione;
    QVariantList parametri = valori;
    if (volta && conVolta) {
        sql += u" AND Volta = ?"_s;
        parametri << *volta;
    }
    auto rs = db.openRecordset(sql + u" ORDER BY Registrato, Serie, Numero"_s, parametri,
                               dao::RecordsetType::ForwardOnly);
    auto testo = [&](int i) { return dao::isNull(rs.value(i)) ? QString() : rs.value(i).toString(); };
    for (; !rs.eof(); rs.moveNext())
        out.push_back(Registrazione{dao::isNull(rs.value(0)) ? 1 : rs.value(0).toInt(), testo(1), testo(2),
                                    qint32(rs.value(3).toInt()), testo(4), rs.value(5).toDateTime()});
    return out;
}

}  // namespace

// ====================================================================== the station's reception

bool SegnaRicezione(FormaRecord forma, QString& errore) {
    QDir().mkpath(QFileInfo(Segno()).absolutePath());
    if (platform::WriteWholeFile(Segno(), forma == FormaRecord::Seriale ? "51" : "54", &errore)) return true;
    Annota(u"Nota della ricezione non scritta: "_s + errore);
    return false;
}

void TogliSegnoRicezione() {
    QFile::remove(Segno());
}

bool RicezioneSegnata() {
    return QFileInfo::exists(Segno());
}

Ricezione RicezioneLasciata(QByteArray& record, QString& errore) {
    record.clear();
    QString lasciato = PercorsoR5();
    if (!QFileInfo::exists(lasciato)) lasciato = PercorsoR5Programma();
    const bool file = QFileInfo::exists(lasciato);
    bool segnato = false;
    QByteArray forma = Leggi(Segno(), &segnato).trimmed();
    // A note of the shared folder, as it was kept before, speaks for this station's own file only.
    if (!segnato && file) forma = Leggi(SegnoCondiviso(), &segnato).trimmed();
    if (!segnato) return Ricezione::Nessuna;
    if (!file) {
        TogliSegnoRicezione();
        return Ricezione::Nessuna;
    }
    bool letto = false;
    record = Leggi(lasciato, &letto);
    if (!letto) {
        errore = u"File %1 non leggibile"_s.arg(QDir::toNativeSeparators(lasciato));
        return Ricezione::Illeggibile;
    }
    if (forma == "51") record = DaSeriale(record);
    Annota(u"Scelte ricevute e non messe da parte da uno scarico precedente: "_s +
           QDir::toNativeSeparators(lasciato));
    return Ricezione::Lasciata;
}

void TogliRicezione() {
    // The note first: what it spoke for is set aside, and a kill before the files go leaves them
    // unclaimed, never taken up twice.
    TogliSegnoRicezione();
    if (QFileInfo::exists(SegnoCondiviso())) QFile::remove(SegnoCondiviso());
    QFile::remove(PercorsoR5());
    QFile::remove(PercorsoR5Programma());
    // What the Denso transfer received, converted into the record file now set aside; never what a
    // transfer program may still be writing.
    platform::FileLock porta;
    if (porta.tryLock(PercorsoTrasferimentoDenso()) == platform::FileLock::Result::HeldElsewhere) {
        Annota(u"Trasferimento dal terminale in corso: i suoi file restano"_s);
        return;
    }
    QFile::remove(PercorsoDenso() + u".part"_s);
    QFile::remove(PercorsoDenso());
}

// ====================================================================== the files set aside

QString CartellaSospesi() {
    const QString cartella = platform::Paths::toHost(gPercorsoDati + u"\\SCARICHI"_s);
    QDir().mkpath(cartella);
    return cartella;
}

QString CartellaScartati() {
    const QString cartella = CartellaSospesi() + u"/SCARTATI"_s;
    QDir().mkpath(cartella);
    return cartella;
}

QString Impronta(const QByteArray& record) {
    return QString::fromLatin1(QCryptographicHash::hash(record, QCryptographicHash::Sha256).toHex());
}

Presa Prendi(const Sospeso& s, SospesoInUso& uso) {
    uso.sospeso = s;
    switch (uso.blocco.tryLock(s.percorso)) {
        case platform::FileLock::Result::Locked:
            return Presa::Presa;
        case platform::FileLock::Result::HeldElsewhere:
            return Presa::Occupata;
        case platform::FileLock::Result::Missing:
            return Presa::Sparita;
        case platform::FileLock::Result::Failed:
            break;
    }
    if (!QFileInfo::exists(s.percorso)) return Presa::Sparita;
    Annota(u"Scelte messe da parte prese senza blocco: "_s + uso.blocco.errorString());
    return Presa::SenzaBlocco;
}

std::optional<Presa> Accantona(const QByteArray& record, const std::function<int(const QString&)>& volta,
                               SospesoInUso& uso, QString& errore) {
    const QString impronta = Impronta(record);
    const QDir cartella(CartellaSospesi());
    // A second round only when another station set the same bytes aside while this one wrote them.
    for (int giro = 0; giro < 2; ++giro) {
        // The same choices already waiting: they are taken up once.
        for (const QFileInfo& i : cartella.entryInfoList(
                 {impronta + kEstensione, impronta + u".*"_s + kEstensione}, QDir::Files)) {
            const Presa p = Prendi(DaPercorso(i.absoluteFilePath()), uso);
            if (p != Presa::Sparita) return p;
        }
        const QString nome = Nome(impronta, volta(impronta));
        const QString finale = cartella.filePath(nome + kEstensione);
        // Written under a name nobody takes up, held, and only then given its name.
        const QString nuovo = cartella.filePath(
            u"%1.%2%3"_s.arg(nome, QString::number(QRandomGenerator::global()->generate64(), 16), kNuovo));
        if (!platform::WriteWholeFile(nuovo, record, &errore)) return std::nullopt;
        const bool bloccato = uso.blocco.tryLock(nuovo) == platform::FileLock::Result::Locked;
        if (!bloccato) Annota(u"Scelte messe da parte senza blocco: "_s + uso.blocco.errorString());
        // Notes of a file of that name that a kill left after the file itself went are no notes of
        // this one.
        if (!QFileInfo::exists(finale)) QFile::remove(PercorsoLasciati(DaPercorso(finale)));
        // The move never replaces a file of that name.
        QString motivo;
        int err = 0;
        if (platform::MoveWholeFile(nuovo, finale, platform::MoveMode::NoReplace, &motivo, &err)) {
            uso.sospeso = DaPercorso(finale);
            return bloccato ? Presa::Presa : Presa::SenzaBlocco;
        }
        uso.blocco.unlock();
        QFile::remove(nuovo);
        if (err != EEXIST || !QFileInfo::exists(finale)) {
            errore = motivo;
            return std::nullopt;
        }
    }
    errore = u"%1: messo da parte e tolto da un'altra postazione"_s.arg(impronta);
    return std::nullopt;
}

QStringList TogliAccantonamentiInterrotti(const QString& cartella) {
    // At a start a run killed in the moment between writing and holding its file is what is left.
    return QFileInfo(cartella).isDir() ? TogliNuoviAbbandonati(QDir(cartella), 1) : QStringList();
}

std::vector<Sospeso> Sospesi() {
    std::vector<Sospeso> out;
    const QDir cartella(CartellaSospesi());
    TogliNuoviAbbandonati(cartella, kNuovoAbbandonatoSecondi);
    for (const QFileInfo& i : cartella.entryInfoList({u"*"_s + kEstensione}, QDir::Files))
        out.push_back(DaPercorso(i.absoluteFilePath()));
    std::stable_sort(out.begin(), out.end(), [](const Sospeso& a, const Sospeso& b) {
        if (a.ricevuto != b.ricevuto) return a.ricevuto < b.ricevuto;
        return a.impronta != b.impronta ? a.impronta < b.impronta : a.volta < b.volta;
    });
    return out;
}

QSet<QString> Lasciati(const Sospeso& s) {
    QSet<QString> out;
    for (const QByteArray& r : Leggi(PercorsoLasciati(s)).split('\n'))
        if (!r.trimmed().isEmpty()) out.insert(QString::fromLatin1(r.trimmed()));
    return out;
}

bool SegnaLasciato(const Sospeso& s, const QString& posizione) {
    const QString percorso = PercorsoLasciati(s);
    QString errore;
    if (platform::WriteWholeFile(percorso, Leggi(percorso) + posizione.toLatin1() + '\n', &errore))
        return true;
    Annota(u"Ordine lasciato non annotato: "_s + errore);
    return false;
}

void Chiudi(const Sospeso& s) {
    // The file before its notes: a kill in between leaves notes of no file, never a file whose
    // left orders would come back.
    QFile::remove(s.percorso);
    QFile::remove(PercorsoLasciati(s));
}

bool MettiDaParte(const Sospeso& s, QString& errore) {
    const QDir scartati(CartellaScartati());
    const QString nome = QFileInfo(s.percorso).fileName();
    QString destinazione = scartati.filePath(nome);
    int err = 0;
    for (int n = 2;; ++n) {
        if (platform::MoveWholeFile(s.percorso, destinazione, platform::MoveMode::NoReplace, &errore, &err)) break;
        if (err != EEXIST) return false;
        destinazione = scartati.filePath(u"%1-%2"_s.arg(nome).arg(n));
    }
    // The notes follow the file; left behind they speak for no file that is taken up.
    const QString lasciati = PercorsoLasciati(s);
    QString motivo;
    if (QFileInfo::exists(lasciati) &&
        !platform::MoveWholeFile(lasciati, destinazione + kLasciati, platform::MoveMode::Replace, &motivo))
        Annota(u"Ordini lasciati non spostati con le scelte messe da parte: "_s + motivo);
    Annota(u"Scelte messe da parte in "_s + QDir::toNativeSeparators(destinazione));
    return true;
}

// ====================================================================== the record of stored orders

void AssicuraRegistro(dao::Database& db) {
    if (db.hasTable(kTabella) && ConVolta(db)) return;
    using namespace schema::campi;
    const auto chiave = PrimaryKey(u"Impronta;Manifestazione;Volta;Posizione"_s);
    // Two stations may come to it at once: the check is repeated inside the transaction.
    dao::Transaction t(db);
    if (!db.hasTable(kTabella)) {
        dao::TableDef def(kTabella);
        for (const auto& f :
             {Text(u"Impronta"_s, 64), Text(u"Posizione"_s, 20), Long(u"Manifestazione"_s), Long(kVolta),
              Text(u"Serie"_s, 2), Long(u"Numero"_s), Text(u"Cliente"_s, 9), Date(u"Registrato"_s)})
            def.appendField(f);
        def.appendIndex(chiave);
        db.appendTableDef(def);
    } else if (!ConVolta(db)) {
        // The older record held one storing of each file, in any fair: its rows are the first
        // storing of the fair they name.
        dao::TableDef def = db.tableDef(kTabella);
        def.appendField(Long(kVolta));
        db.execute(u"UPDATE ScarichiRegistrati SET Volta = 1"_s);
        def.deleteIndex(u"PrimaryKey"_s);
        def.appendIndex(chiave);
    }
    t.commit();
}

std::optional<Registrazione> Registrato(dao::Database& db, const Sospeso& s, int fiera,
                                        const QString& posizione) {
    auto r = LeggiRegistro(db, u"Impronta = ? AND Manifestazione = ? AND Posizione = ?"_s,
                           {s.impronta, fiera, posizione}, s.volta);
    if (r.empty()) return std::nullopt;
    return r.front();
}

std::vector<Registrazione> Registrazioni(dao::Database& db, const QString& impronta, int fiera) {
    return LeggiRegistro(db, u"Impronta = ? AND Manifestazione = ?"_s, {impronta, fiera}, std::nullopt);
}

void ScriviRegistro(dao::Database& db, const Sospeso& s, const QString& posizione, const Ordine& ordine) {
    AssicuraRegistro(db);
    const int fiera = ordine.CodiceManifestazione.trimmed().toInt();
    if (const auto r = Registrato(db, s, fiera, posizione)) {
        // An order stored again from its panel (its print failed) keeps its one record.
        if (r->serie.trimmed() == ordine.Serie.trimmed() && r->numero == ordine.Numero) {
            db.execute(
                u"UPDATE ScarichiRegistrati SET Cliente = ? WHERE Impronta = ? AND Manifestazione = ? AND "
                "Volta = ? AND Posizione = ?"_s,
                {ordine.CodiceCliente.left(9), s.impronta, fiera, s.volta, posizione});
            return;
        }
        throw GiaRegistrato(
            ModuleMain::TraduciTesto(u"le scelte di questo ordine sono gia' registrate nell'ordine %1 %2."_s)
                .arg(r->serie.trimmed())
                .arg(r->numero),
            *r);
    }
    db.execute(
        u"INSERT INTO ScarichiRegistrati (Impronta, Posizione, Manifestazione, Volta, Serie, Numero, "
        u"Cliente, "
        "Registrato) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {s.impronta, posizione, fiera, s.volta, ordine.Serie, ordine.Numero, ordine.CodiceCliente.left(9),
         platform::Clock::instance().now()});
}

}  // namespace scarico
