/*
 * Reads fixed-length record files from the current company's temporary folder and looks after that
 * folder on disk. A FileRecord finds its file through PercorsoFile, loads it whole and decodes one
 * record per request, telling the registered listener as it goes. The namespace-level counters are
 * shared state that every new reader resets, so building a second reader overwrites what the first
 * one left there. Folder paths are worked out from the data path and company globals at each call.
 */
#include "exchange/importazione/Tracciati.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "platform/Clock.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"
#include "platform/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace Tracciati {

int NumeroRecord = 0;
int LunghezzaRecord = 0;
int RecordCorrente = 0;
QString FileCorrente;

namespace {
Avanzamento gAvanzamento;
qint64 gUltimoAvviso = 0;

void Avvisa(const QString& file, int record, int totale) {
    if (!gAvanzamento) return;
    const qint64 ora = platform::Clock::instance().tickCount();
    if (record != 1 && record != totale && ora - gUltimoAvviso < kIntervalloAvanzamentoMs) return;
    gUltimoAvviso = ora;
    gAvanzamento(file, record, totale);
}
}  // namespace

Avanzamento ImpostaAvanzamento(Avanzamento avanzamento) {
    // Resets the throttle so that the new listener does not inherit the waiting time of the
    // previous one.
    gUltimoAvviso = 0;
    return std::exchange(gAvanzamento, std::move(avanzamento));
}

int ContaRecord(qint64 byte, int lunghezza) {
    if (lunghezza <= 0 || byte <= 0) return 0;
    const qint64 interi = byte / lunghezza;
    // The remainder is doubled to compare it with half a record without fractions. With length
    // 129, 193 bytes leave 64, doubled 128, and count 1 record; 194 bytes leave 65, doubled 130,
    // and count 2.
    const qint64 resto2 = (byte % lunghezza) * 2;
    if (resto2 > lunghezza || (resto2 == lunghezza && (interi % 2) == 1)) return int(interi + 1);
    return int(interi);
}

namespace {
QString Dati() {
    QString d = gPercorsoDati.trimmed();
    if (d.isEmpty()) d = QString::fromLatin1(frame::kPercorsoDatiPredefinito);
    while (d.endsWith(QLatin1Char('\\'))) d.chop(1);
    return d;
}
}  // namespace

QString CartellaTemporanea() {
    const QString p = platform::Paths::makePath(Dati() + QStringLiteral("\\TMP") + gAziendaCorrente.trimmed());
    return p.isEmpty() ? platform::Paths::toHost(Dati() + QStringLiteral("\\TMP") + gAziendaCorrente.trimmed()) : p;
}

QString CartellaAzienda() {
    const QString w = Dati() + QStringLiteral("\\Azienda") + gAziendaCorrente.trimmed();
    const QString p = platform::Paths::makePath(w);
    return p.isEmpty() ? platform::Paths::toHost(w) : p;
}

namespace {
const QString kSegno = QStringLiteral(".orvelpro-");

// Removes the regular files of a folder and its links (never a link's target).
void Svuota(const QDir& dir) {
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (fi.isFile() || fi.isSymLink()) QFile::remove(fi.filePath());
}
}  // namespace

void SvuotaCartellaTemporanea() {
    Svuota(QDir(CartellaTemporanea()));
}

void SegnaCartellaTemporanea() {
    QFile segno(QDir(CartellaTemporanea()).filePath(kSegno + QString::number(QCoreApplication::applicationPid())));
    segno.open(QIODevice::WriteOnly);
}

int SvuotaCartelleAbbandonate() {
    const QString dati = platform::Paths::toHost(Dati());
    // Only TMP followed by one to four digits qualifies, so other folders under the data folder
    // are left alone.
    const QRegularExpression nome(QStringLiteral("^tmp\\d{1,4}$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression segno(QStringLiteral("^\\.orvelpro-(\\d+)$"));
    int svuotate = 0;
    for (const QFileInfo& fi : QDir(dati).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isSymLink() || !nome.match(fi.fileName()).hasMatch()) continue;
        const QDir dir(fi.filePath());
        bool vivo = false, file = false;
        for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            file = true;
            const auto m = segno.match(n);
            if (!m.hasMatch()) continue;
            const qint64 pid = m.captured(1).toLongLong();
            // A mark with this process's own number does not protect the folder, while a single
            // other running process does, whatever marks lie beside it.
            if (pid != QCoreApplication::applicationPid() && platform::System::processRuns(pid)) vivo = true;
        }
        if (vivo || !file) continue;
        Svuota(dir);
        ++svuotate;
    }
    return svuotate;
}

QString PercorsoFile(const QString& nome) {
    const QString cartella = CartellaTemporanea();
    QDir dir(cartella);
    const QStringList nomi = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& n : nomi)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return dir.filePath(n);
    return dir.filePath(nome);
}

FileRecord::FileRecord(const QString& nome, int lunghezza) : nome_(nome), lunghezza_(lunghezza) {
    // The shared state is set before the file is looked for, so a missing or unreadable file still
    // leaves its name and a count of zero there.
    LunghezzaRecord = lunghezza;
    FileCorrente = nome;
    RecordCorrente = 1;
    NumeroRecord = 0;
    const QString percorso = PercorsoFile(nome);
    const QFileInfo fi(percorso);
    if (!fi.exists()) return;
    QFile f(percorso);
    // The system's words go to the log, the user is told which file.
    auto illeggibile = [&] {
        frame::Log(QStringLiteral("Tracciati"), QStringLiteral("FileRecord"),
                   QStringLiteral("File %1 illeggibile: %2").arg(nome, f.errorString()));
        return ErroreImport(
            ModuleMain::Traduci(QStringLiteral("File %1 non leggibile nella cartella temporanea.")).arg(nome));
    };
    if (!fi.isFile() || !f.open(QIODevice::ReadOnly)) throw illeggibile();
    dati_ = f.readAll();
    // A failed read can still return part of the data, so the error state is checked before the
    // file counts as present.
    if (f.error() != QFileDevice::NoError) throw illeggibile();
    presente_ = true;
    numero_ = ContaRecord(dati_.size(), lunghezza);
    NumeroRecord = numero_;
}

QString FileRecord::record(int n) const {
    Avvisa(nome_, n, numero_);
    const qint64 inizio = qint64(n - 1) * lunghezza_;
    // Limits the view to the bytes that exist. With length 10 and 27 bytes, record 3 starts at 20,
    // gets 7 bytes and is padded with 3 blanks, so callers can cut fields at fixed offsets.
    const qint64 disponibili = std::max<qint64>(0, std::min<qint64>(lunghezza_, dati_.size() - inizio));
    QString r = platform::Codec1252::decode(QByteArrayView(dati_.constData() + inizio, disponibili));
    if (r.size() < lunghezza_) r += QString(lunghezza_ - r.size(), QLatin1Char(' '));
    return r;
}

}  // namespace Tracciati
