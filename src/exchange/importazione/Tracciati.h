#pragma once
// The state of the exchange file being read, the company's temporary folder and the reading of
// fixed-length records. One reader at a time; the numbers keep their last values after it ends.

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

namespace Tracciati {

extern int NumeroRecord;
extern int LunghezzaRecord;
extern int RecordCorrente;
// The name of the file the last reader opened, for the error boxes.
extern QString FileCorrente;

// A stop of an import: the run is rolled back and the text shown. The text names the file and,
// where there is one, the record.
class ErroreImport : public std::runtime_error {
public:
    explicit ErroreImport(const QString& testo) : std::runtime_error(testo.toStdString()), testo_(testo) {}
    QString testo() const { return testo_; }

private:
    QString testo_;
};

// Who follows the reading of the files (the import window's labels): told the file, the record
// being read and the count at the first and the last record of each file and, in between, at
// most about ten times a second. Answers the previous one; an empty function stops telling.
using Avanzamento = std::function<void(const QString& file, int record, int totale)>;
Avanzamento ImpostaAvanzamento(Avanzamento avanzamento);
constexpr int kIntervalloAvanzamentoMs = 100;

// Records in a file: its length over the record length, rounded half to even (10.5 -> 10,
// 11.5 -> 12), so a few stray bytes after the last record count nothing.
int ContaRecord(qint64 byte, int lunghezza);

// Host path of the company's temporary folder (data folder + "\TMP" + company code), made when
// missing.
QString CartellaTemporanea();
// Host path of the company folder (data folder + "\Azienda" + company code).
QString CartellaAzienda();
// Deletes the regular files of the temporary folder (its mark among them); other entries stay.
void SvuotaCartellaTemporanea();
// Marks the temporary folder as in use by this process: a hidden file ".orvelpro-<pid>".
void SegnaCartellaTemporanea();
// Empties what killed runs left in the temporary folders of every company (data folder + "\TMP" +
// code): a folder whose mark names a process that no longer runs, or that holds files and no mark.
// A folder marked by another process that still runs is left alone. Answers how many were emptied.
int SvuotaCartelleAbbandonate();
// Host path of a file of the temporary folder, found without regard to case; the path with the
// name as given when there is none.
QString PercorsoFile(const QString& nome);

// One exchange file read whole. A missing file has no records; a file that exists but cannot
// be read raises ErroreImport naming it.
class FileRecord {
public:
    FileRecord(const QString& nome, int lunghezza);
    bool presente() const { return presente_; }
    QString nome() const { return nome_; }
    int numero() const { return numero_; }
    qint64 byte() const { return dati_.size(); }
    // Record n from 1, decoded from the ANSI code page; the part past the end of the file (a
    // cut last record) reads as blanks.
    QString record(int n) const;

private:
    QString nome_;
    int lunghezza_;
    bool presente_ = false;
    int numero_ = 0;
    QByteArray dati_;
};

}  // namespace Tracciati
