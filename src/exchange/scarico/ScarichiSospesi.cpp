#include "exchange/scarico/ScarichiSospesi.h"

#include "base/Globals.h"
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

#include <algorithm>

using namespace Qt::StringLiterals;

namespace scarico {

namespace {

const QString kTabella = u"ScarichiRegistrati"_s;
// The file set aside, and beside it the places of the orders the user left.
const QString kEstensione = u".r5"_s, kLasciati = u".lasciati"_s;

QString Segno() {
    return CartellaSospesi() + u"/ricezione"_s;
}

// Written beside and renamed over: the file is there whole or not at all.
bool ScriviIntero(const QString& percorso, const QByteArray& byte, QString& errore) {
    return platform::WriteWholeFile(percorso, byte, &errore);
}

QByteArray Leggi(const QString& percorso, bool* letto = nullptr) {
    QFile f(percorso);
    const bool aperto = f.open(QIODevice::ReadOnly);
    if (letto) *letto = aperto;
    return aperto ? f.readAll() : QByteArray();
}

Sospeso DaPercorso(const QString& percorso) {
    const QFileInfo i(percorso);
    return Sospeso{i.completeBaseName(), i.absoluteFilePath(), i.lastModified()};
}

}  // namespace

QString CartellaSospesi() {
    const QString cartella = platform::Paths::toHost(gPercorsoDati + u"\\SCARICHI"_s);
    QDir().mkpath(cartella);
    return cartella;
}

void SegnaRicezione(FormaRecord forma) {
    QString errore;
    if (!ScriviIntero(Segno(), forma == FormaRecord::Seriale ? "51" : "54", errore))
        frame::Log(u"frmOrdine"_s, u"ScaricoOrdine"_s, u"Nota della ricezione non scritta: "_s + errore);
}

void TogliSegnoRicezione() {
    QFile::remove(Segno());
}

bool RiprendiRicezioneInterrotta(QString& errore) {
    bool segnato = false;
    const QByteArray forma = Leggi(Segno(), &segnato).trimmed();
    if (!segnato) return true;
    QString lasciato = PercorsoR5();
    if (!QFileInfo::exists(lasciato)) lasciato = PercorsoR5Programma();
    if (QFileInfo::exists(lasciato)) {
        bool letto = false;
        QByteArray byte = Leggi(lasciato, &letto);
        if (!letto) {
            errore = u"File %1 non leggibile"_s.arg(QDir::toNativeSeparators(lasciato));
            return false;
        }
        if (forma == "51") byte = DaSeriale(byte);
        if (!Accantona(byte, errore)) return false;
        frame::Log(u"frmOrdine"_s, u"ScaricoOrdine"_s,
                   u"Scelte lasciate da uno scarico interrotto messe da parte: "_s + QDir::toNativeSeparators(lasciato));
        QFile::remove(PercorsoR5());
        QFile::remove(PercorsoR5Programma());
    }
    TogliSegnoRicezione();
    return true;
}

std::optional<Sospeso> Accantona(const QByteArray& record, QString& errore) {
    const QString impronta =
        QString::fromLatin1(QCryptographicHash::hash(record, QCryptographicHash::Sha256).toHex());
    const QString percorso = CartellaSospesi() + u"/"_s + impronta + kEstensione;
    // The same choices already waiting: they are taken up once.
    bool letto = false;
    if (QFileInfo(percorso).size() == record.size() && Leggi(percorso, &letto) == record && letto)
        return DaPercorso(percorso);
    if (!ScriviIntero(percorso, record, errore)) return std::nullopt;
    return DaPercorso(percorso);
}

std::vector<Sospeso> Sospesi() {
    std::vector<Sospeso> out;
    const QDir cartella(CartellaSospesi());
    for (const QFileInfo& i : cartella.entryInfoList({u"*"_s + kEstensione}, QDir::Files))
        out.push_back(DaPercorso(i.absoluteFilePath()));
    std::stable_sort(out.begin(), out.end(), [](const Sospeso& a, const Sospeso& b) {
        return a.ricevuto != b.ricevuto ? a.ricevuto < b.ricevuto : a.impronta < b.impronta;
    });
    return out;
}

QSet<QString> Lasciati(const Sospeso& s) {
    QSet<QString> out;
    for (const QByteArray& r : Leggi(CartellaSospesi() + u"/"_s + s.impronta + kLasciati).split('\n'))
        if (!r.trimmed().isEmpty()) out.insert(QString::fromLatin1(r.trimmed()));
    return out;
}

bool SegnaLasciato(const Sospeso& s, const QString& posizione) {
    const QString percorso = CartellaSospesi() + u"/"_s + s.impronta + kLasciati;
    QString errore;
    if (ScriviIntero(percorso, Leggi(percorso) + posizione.toLatin1() + '\n', errore)) return true;
    frame::Log(u"frmOrdine"_s, u"ScaricoOrdine"_s, u"Ordine lasciato non annotato: "_s + errore);
    return false;
}

void Chiudi(const Sospeso& s) {
    QFile::remove(CartellaSospesi() + u"/"_s + s.impronta + kLasciati);
    QFile::remove(s.percorso);
}

void AssicuraRegistro(dao::Database& db) {
    if (db.hasTable(kTabella)) return;
    using namespace schema::campi;
    dao::TableDef def(kTabella);
    for (const auto& f : {Text(u"Impronta"_s, 64), Text(u"Posizione"_s, 20), Long(u"Manifestazione"_s),
                                    Text(u"Serie"_s, 2), Long(u"Numero"_s), Text(u"Cliente"_s, 9), Date(u"Registrato"_s)})
        def.appendField(f);
    def.appendIndex(PrimaryKey(u"Impronta;Posizione"_s));
    db.appendTableDef(def);
}

std::optional<QString> Registrato(dao::Database& db, const QString& impronta, const QString& posizione) {
    if (!db.hasTable(kTabella)) return std::nullopt;
    auto rs = db.openRecordset(u"SELECT Cliente FROM ScarichiRegistrati WHERE Impronta = ? AND Posizione = ?"_s,
                               {impronta, posizione}, dao::RecordsetType::ForwardOnly);
    if (rs.eof()) return std::nullopt;
    return dao::isNull(rs.value(0)) ? QString() : rs.value(0).toString();
}

void ScriviRegistro(dao::Database& db, const QString& impronta, const QString& posizione, const Ordine& ordine) {
    // An order stored again from its panel (its print failed) keeps its one record.
    db.execute(u"DELETE FROM ScarichiRegistrati WHERE Impronta = ? AND Posizione = ?"_s, {impronta, posizione});
    db.execute(u"INSERT INTO ScarichiRegistrati (Impronta, Posizione, Manifestazione, Serie, Numero, Cliente, "
               "Registrato) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
               {impronta, posizione, ordine.CodiceManifestazione.trimmed().toInt(), ordine.Serie, ordine.Numero,
                ordine.CodiceCliente.left(9), platform::Clock::instance().now()});
}

}  // namespace scarico
