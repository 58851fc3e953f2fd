/*
 * Finds and reads a company's fixed-record transfer parameters, derives the warehouse database
 * path from them, and clears what an interrupted reload left beside that database. Values land in
 * the shared ParametriDwh, so the folder must be filled in before the database path is asked for;
 * the reader does so, then queries the database to decide on RicaricaTutto. The start-up cleanup
 * takes the folder straight from each parameter file and leaves ParametriDwh untouched.
 */
#include "exchange/dwh/ParametriDwh.h"

#include "base/Globals.h"
#include "exchange/dwh/DwhNT.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DwhNT {

namespace {

// Bytes from one record to the next: 20 of label, 30 of value and a last one that Valore never
// reads.
constexpr int kRecord = 51;

QString Fisso(const QString& valore, int larghezza) {
    return valore.left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

// Record n (from 1) of a parameter file: its value, after the 20 characters of its label.
QString Valore(const QByteArray& tutto, int n) {
    // Record 2 starts at byte 51, so its value is bytes 71 to 100. Past the end of a short file
    // the padding yields blanks, not an error.
    const QByteArray r = tutto.mid((n - 1) * kRecord, kRecord).leftJustified(kRecord, ' ');
    return platform::Codec1252::decode(r.mid(20, 30));
}

}  // namespace

QString PercorsoParametriDwh() {
    return platform::Paths::toHost(QStringLiteral("c:\\kalmir\\system.net\\") + gAziendaCorrente +
                                   QStringLiteral("dwhnt.ini"));
}

QString PercorsoDatabaseDwh() {
    return platform::Paths::toHost(ParametriDwh.CartellaDwh.trimmed() + QStringLiteral("\\kalmir.mdb"));
}

void LeggiParametriDwh() {
    QFile f(PercorsoParametriDwh());
    // Returning here also skips the marker check below, so RicaricaTutto keeps its value.
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray tutto = f.readAll();
    f.close();
    if (tutto.isEmpty()) return;
    auto valore = [&](int n) { return Valore(tutto, n); };
    ParametriDwh.CartellaDwh = valore(1);
    ParametriDwh.Ditta = Fisso(valore(2), 3);
    ParametriDwh.IndirizzoIP = valore(3);
    ParametriDwh.Stagione = Fisso(valore(4), 4);
    ParametriDwh.c_clienteda = Fisso(valore(5), 7);
    ParametriDwh.c_clientea = Fisso(valore(6), 7);
    ParametriDwh.C_Da = Fisso(valore(7), 6);
    ParametriDwh.esercizio = Fisso(valore(8), 3);

    const QString db = PercorsoDatabaseDwh();
    try {
        // Thrown so that a missing database ends in the same catch as an unreadable one.
        if (!QFileInfo::exists(db)) throw dao::Error(dao::errCantFindFile, db);
        dao::Database d = dao::Database::open(db);
        const QVariant n = d.scalar(QStringLiteral("SELECT COUNT(*) FROM errori WHERE tipo = 'L'"));
        d.close();
        // Only ever raised here: a count of zero does not clear a flag set earlier.
        if (n.toInt() > 0) RicaricaTutto = true;
    } catch (const dao::Error&) {
        RicaricaTutto = true;
    }
}

QStringList RimuoviRicaricaInterrotta(const QString& databaseDwh) {
    const QString nuovo = databaseDwh + QStringLiteral(".nuovo");
    QStringList rimossi;
    QStringList file;
    // The reload and the template's copy being made, each with the engine's files beside it.
    for (const QString& db : {nuovo, dao::Database::copyInProgress(nuovo)})
        for (const char* coda : {"", "-wal", "-shm", "-journal"}) file << db + QLatin1String(coda);
    for (const QString& f : file) {
        if (!QFileInfo(f).isFile() || !QFile::remove(f)) continue;
        frame::Log(QStringLiteral("DwhNT"), QStringLiteral("RimuoviRicaricaInterrotta"),
                   QStringLiteral("Rimosso il file lasciato da un aggiornamento interrotto: ") + f);
        rimossi << f;
    }
    return rimossi;
}

QStringList RimuoviRicaricheInterrotte() {
    const QDir sistema(platform::Paths::toHost(QStringLiteral("c:\\kalmir\\system.net")));
    QStringList rimossi;
    QStringList viste;
    for (const QString& n : sistema.entryList({QStringLiteral("*dwhnt.ini")}, QDir::Files)) {
        QFile f(sistema.filePath(n));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString cartella = Valore(f.readAll(), 1).trimmed();
        if (cartella.isEmpty()) continue;
        const QString db = platform::Paths::toHost(cartella + QStringLiteral("\\kalmir.mdb"));
        const QString dove = QFileInfo(db).absolutePath();
        // Several parameter files may name one folder; it is handled once, and only if it exists.
        if (viste.contains(dove) || !QFileInfo(dove).isDir()) continue;
        viste << dove;
        // The lock lasts for this pass of the loop, covering the removal; a folder held by a run
        // is skipped, since its reload may still be under construction.
        const platform::FolderLock presa(dove);
        if (presa.held()) rimossi << RimuoviRicaricaInterrotta(db);
    }
    return rimossi;
}

}  // namespace DwhNT
