#pragma once
// The fairs of the installation as the fairs window changes them: activating one, adding a new
// one (which is the switch to the next fair), changing or deleting one, and carrying the
// parameters of each company into a new fair. Questions and refusals go through the message
// routine; nothing here needs a window, so tests drive it directly.

#include "model/AziendaManifestazione.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Manifestazione;

namespace ModuloManifestazioni {

// One fair as the fair editor hands it over.
struct DatiManifestazione {
    QString descrizione;
    QString DataInizio;  // yyyymmdd
    QString scadenza;    // yyyymmdd
    QString Sigla;
    bool OffertaPerLinea = true;
    bool ClientiDiversiPerLinea = false;
    std::vector<AziendaManifestazione> voci;  // company, line, collection and its description
};

// The distinct company codes (trimmed) among a fair's entries, in the order of their first entry.
QStringList AziendeDellaManifestazione(Manifestazione& fiera);

enum class EsitoAttivazione {
    Attivata,
    FieraMancante,            // no fair has that number
    DatabaseInUso,            // refused before anything changed
    FieraArchiviata,          // lies in a zip archive: restore it first
    ArchiviazioneRinunciata,  // the active fair could not be archived; it stays active
    ProgrammaTerminato,       // the data could not be brought back; no fair is active
    AttivazioneImpossibile,   // the fair's archive cannot be brought back: refused before anything changed
};

// Makes the fair active: the active fair's company databases are archived, the chosen fair's
// data brought back from its archive, the fair recorded as active and the application object
// built anew. inizioLavoro runs once the checks have passed, before the long work starts.
EsitoAttivazione AttivaManifestazione(int codice, const std::function<void()>& inizioLavoro = {});

enum class EsitoAggiunta {
    Aggiunta,
    DatabaseInUso,         // refused before anything was written
    NonMemorizzata,        // the fair or its entries could not be written; nothing changed
    ArchiviazioneFallita,  // the active fair could not be archived; nothing changed
};

struct RisultatoAggiunta {
    EsitoAggiunta esito = EsitoAggiunta::NonMemorizzata;
    int codice = 0;  // the new fair's number once stored
};

// Stores a new fair with its entries and switches to it: the active fair is archived and its
// companies' fair tables emptied, the new fair becomes active, the application object is built
// anew and each company gets the parameters of its latest earlier fair.
RisultatoAggiunta AggiungiManifestazione(const DatiManifestazione& dati);

// Rewrites the fair's data and replaces its entries; the number, the archive data and the active
// fair stay. False, with the user told, when nothing could be changed.
bool ModificaManifestazione(int codice, const DatiManifestazione& dati);

enum class EsitoEliminazione { Eliminata, FieraMancante, FieraAttiva, NonConfermata, Fallita };

// Deletes a fair that is not the active one, after the user confirms.
EsitoEliminazione EliminaManifestazione(int codice);

// Gives each company of the fair the general and print parameters of the latest fair before it
// (in start-date order) in which the company took part. A company without such a fair gets
// nothing; nor does one whose source fair has no general-parameter row for it. Ledger accounts are
// not copied. The shared parameter objects are discarded at the end.
void CopioParametri(int codiceNuovaFiera);

// The start date of a fair as dd/mm/yyyy from its stored yyyymmdd.
QString DataMostrata(const QString& yyyymmdd);

}  // namespace ModuloManifestazioni
