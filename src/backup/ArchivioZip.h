#pragma once
// Zip archives over libzip, for the zip window: writing a flat archive from the files a folder
// and wildcard match, extracting every entry under its bare name into one folder, and reading an
// archive through to prove it whole. The answers are the codes of the zip window's two tables.

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace backup {

// Codes of the zip table (writing).
namespace CodiciZip {
constexpr int Ok = 0;
constexpr int ErroreInterno = 5;
constexpr int Annullato = 9;
constexpr int FileTemporaneo = 10;
constexpr int LetturaFile = 11;
constexpr int NienteDaFare = 12;
constexpr int ScritturaFile = 14;
constexpr int CreazioneFile = 15;
constexpr int ParametriNonValidi = 16;
constexpr int FileNonTrovato = 18;
}  // namespace CodiciZip

// Codes of the unzip table (extraction).
namespace CodiciUnzip {
constexpr int Ok = 0;
constexpr int FineInattesa = 2;
constexpr int StrutturaNonValida = 3;
constexpr int Memoria = 4;
constexpr int FileNonTrovato = 9;
constexpr int NessunFile = 11;
constexpr int CreazioneFile = 28;
constexpr int AperturaArchivio = 29;
constexpr int CrcErrato = 39;
constexpr int Annullato = 40;
constexpr int Cifrato = 41;
constexpr int MetodoIgnoto = 42;
constexpr int DiscoPieno = 50;
}  // namespace CodiciUnzip

// Progress reports: a text and a percentage; the answer true asks to stop.
struct AvanzamentoZip {
    std::function<bool(const QString& testo, int valore)> generale;
    std::function<bool(const QString& testo, int valore)> voce;
};

struct OpzioniZip {
    int livello = 1;                                   // deflate level
    qint64 dimensioneMassima = 4LL * 1024 * 1024 * 1024;  // largest entry extracted
    qint64 totaleMassimo = 0;                          // all entries extracted together; 0: no limit
    QStringList voci;                                  // bare-name wildcards of the entries extracted (any case); empty: all
    bool soloRadice = false;                           // entries inside a folder of the archive are left in it
};

class ArchivioZip {
public:
    // Writes `archivio` (host path) with the regular files that `specifica` (host folder and
    // wildcard, "*.*" for all) matches, flat under their names. The archive is written beside
    // (WholeFile) and renamed only once whole, so a failure or a kill leaves an earlier archive of
    // that name as it was, and no file of that name when there was none.
    static int Comprimi(const QString& archivio, const QString& specifica, const OpzioniZip& opzioni,
                        const AvanzamentoZip& avanzamento, QString* dettaglio = nullptr);

    // Extracts every entry of `archivio` into `cartella` under its bare name. An archive with an
    // entry that could land outside the folder, a link, two entries of one name (any case) or an
    // entry larger than the limit is refused before anything is written, and so are entries that
    // together exceed the total limit (also counted as they are written, whatever the archive declares). Each
    // file is written under a temporary name and renamed when whole (WholeFile).
    static int Estrai(const QString& archivio, const QString& cartella, const OpzioniZip& opzioni,
                      const AvanzamentoZip& avanzamento, QString* dettaglio = nullptr);

    // The sizes the archive declares for the entries `voci` picks (as OpzioniZip::voci), added up;
    // -1 when the archive cannot be read.
    static qint64 DimensioneVoci(const QString& archivio, const QStringList& voci);
    // Whether a bare name is one of `voci` (every name when it is empty).
    static bool Scelta(const QString& nome, const QStringList& voci);

    // The names of the entries as the archive spells them (folders end with "/"), in its order;
    // `leggibile` false (and no names) when its directory does not read.
    static QStringList Voci(const QString& archivio, bool* leggibile = nullptr);

    // A zip archive whose directory reads and holds at least one entry: an empty or cut file left
    // by a write that never ended is not one.
    static bool Leggibile(const QString& archivio);

    // Reads every entry through (CRCs checked by the reader); true when the archive holds exactly
    // the expected names (any case) with the expected sizes.
    static bool Verifica(const QString& archivio, const QMap<QString, qint64>& attese, QString* dettaglio = nullptr);

    // The bare name an entry is written under; empty when the entry is a folder. `sicuro` false
    // when the name is absolute, has a drive, a ".." component or no usable bare name.
    static QString NomeNudo(const QString& voce, bool* sicuro);
};

}  // namespace backup
