/*
 * Holds the settings of one zip or unzip as namespace variables, runs the zip window on them and
 * turns its result code into words and a retry decision. A caller fills the variables, calls
 * Esegui and reads the returned code. Motivo and Riprovabile both classify that code through
 * GenereDi, so the text shown and the offer to retry agree. The variables keep their values from
 * one run to the next, so an entry filter left set would also narrow the following extraction.
 */
#include "backup/ModuleZip.h"

#include "backup/DYNAZIPFORM1.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"

namespace ModuleZip {

QString ZipFileName;
QString ZipItemList;
QString ZipAction;
QStringList ZipVoci;
qint64 ZipTotaleMassimo = 0;
bool ZipSoloRadice = false;

backup::OpzioniZip Opzioni() {
    backup::OpzioniZip o;
    const QString ini = PercorsoImpostazioni();
    bool ok = false;
    const int livello = platform::ProfileIni::read(ini, QStringLiteral("GENERAL"), QStringLiteral("ZipLivello")).trimmed().toInt(&ok);
    // A missing, non-numeric or out-of-range value leaves the default of OpzioniZip in place: "12"
    // parses but fails the range, "abc" fails the parse.
    if (ok && livello >= 1 && livello <= 9) o.livello = livello;
    const qint64 massima =
        platform::ProfileIni::read(ini, QStringLiteral("GENERAL"), QStringLiteral("ZipDimensioneMassima")).trimmed().toLongLong(&ok);
    // The second parse overwrites ok, so a bad level has no effect on the size limit.
    if (ok && massima > 0) o.dimensioneMassima = massima;
    o.voci = ZipVoci;
    o.totaleMassimo = ZipTotaleMassimo;
    o.soloRadice = ZipSoloRadice;
    return o;
}

int Esegui(QWidget* proprietario) {
    DYNAZIPFORM1 finestra(proprietario);
    ModuloFinestre::EseguiModale(finestra);
    return finestra.Response;
}

void Azzera() {
    ZipFileName.clear();
    ZipItemList.clear();
    ZipAction.clear();
    ZipVoci.clear();
    ZipTotaleMassimo = 0;
    ZipSoloRadice = false;
}

namespace {
enum class Genere { Pieno, NonScrivibile, NonLeggibile, Danneggiato, Vuoto, Mancante, Interrotto, Memoria, Interno };

// Zip and unzip codes are two separate tables in which one number can mean different things, so
// the direction has to come with the code.
Genere GenereDi(bool scrittura, int codice) {
    using namespace backup;
    if (scrittura) {
        switch (codice) {
            case CodiciZip::ScritturaFile: return Genere::Pieno;
            case CodiciZip::FileTemporaneo:
            case CodiciZip::CreazioneFile: return Genere::NonScrivibile;
            case CodiciZip::LetturaFile:
            case CodiciZip::FileNonTrovato: return Genere::NonLeggibile;
            case CodiciZip::NienteDaFare: return Genere::Vuoto;
            case CodiciZip::Annullato: return Genere::Interrotto;
            case 4: return Genere::Memoria;
            // An unlisted write code can still be retried, while an unlisted unzip code below
            // counts as a damaged archive and cannot.
            default: return Genere::Interno;
        }
    }
    switch (codice) {
        case CodiciUnzip::DiscoPieno: return Genere::Pieno;
        case CodiciUnzip::CreazioneFile: return Genere::NonScrivibile;
        case CodiciUnzip::FileNonTrovato:
        case CodiciUnzip::AperturaArchivio: return Genere::Mancante;
        case CodiciUnzip::NessunFile: return Genere::Vuoto;
        case CodiciUnzip::Annullato: return Genere::Interrotto;
        case CodiciUnzip::Memoria:
        case 5: return Genere::Memoria;
        default: return Genere::Danneggiato;
    }
}
}  // namespace

QString Motivo(bool scrittura, int codice) {
    switch (GenereDi(scrittura, codice)) {
        case Genere::Pieno: return QStringLiteral("il disco e' pieno");
        case Genere::NonScrivibile: return QStringLiteral("la cartella non si puo' scrivere");
        case Genere::NonLeggibile: return QStringLiteral("un file da archiviare non si puo' leggere");
        case Genere::Danneggiato: return QStringLiteral("l'archivio e' danneggiato");
        case Genere::Vuoto:
            return scrittura ? QStringLiteral("non c'e' nessun file da archiviare")
                             : QStringLiteral("l'archivio non contiene i file attesi");
        case Genere::Mancante: return QStringLiteral("l'archivio non si trova o non si puo' aprire");
        case Genere::Interrotto: return QStringLiteral("l'operazione e' stata interrotta");
        case Genere::Memoria: return QStringLiteral("la memoria non basta");
        // Leaves the switch for the general sentence at the end, which speaks of writing because
        // only the write branch yields Interno.
        case Genere::Interno: break;
    }
    return QStringLiteral("l'archivio non si e' potuto scrivere");
}

bool Riprovabile(bool scrittura, int codice) {
    const Genere g = GenereDi(scrittura, codice);
    return g != Genere::Danneggiato && g != Genere::Vuoto;
}

}  // namespace ModuleZip
