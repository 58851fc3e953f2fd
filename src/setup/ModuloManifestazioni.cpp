/*
 * Carries out the operations of the fairs window: activating, adding, changing and deleting a
 * fair, and handing parameters on to a new one. Activation and adding first refuse when databases
 * are in use, then archive the active fair, record the new active code and rebuild the application
 * object. Steps that can fail for a passing reason are repeated while the user agrees. Parameters
 * are copied last, through the shared objects gParametriGenerali and gParametriStampa, which are
 * cleared afterwards. Failures are logged under the window's name, and most outcomes are also
 * shown in a box.
 */
#include "setup/ModuloManifestazioni.h"

#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/DbConfigurazione.h"
#include "model/Globals.h"
#include "model/Manifestazione.h"
#include "model/Manifestazioni.h"
#include "model/ModuleMainParametri.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "setup/FinestreFiere.h"
#include "setup/Modulo_Conf.h"

namespace ModuloManifestazioni {

namespace {

const QString kFinestra = QStringLiteral("frmConfigurazione");
const QString kAttivazione = QStringLiteral("Attivazione Manifestazione");
const QString kAggiunta = QStringLiteral("Aggiungi");

void Log(const QString& procedura, const QString& testo) {
    frame::Log(kFinestra, procedura, testo);
}

// Lookups and removals here build their key through the collection's own function, so the key
// format is defined in one place.
QString Chiave(int codice) {
    return Manifestazioni::Chiave(codice);
}

// Only the entry's code is trimmed, so the caller must pass a code that is already trimmed, as
// AziendeDellaManifestazione returns it.
bool Partecipa(Manifestazione& fiera, const QString& azienda) {
    for (const auto& voce : fiera.AziendeManifestazione())
        if (voce->codice.trimmed() == azienda) return true;
    return false;
}

// Positions count from 1, and 0 means not found. The comparison is by object identity, so the fair
// must come from this same collection; a copy with the same code is not found.
int Posizione(const Manifestazioni& fiere, const Manifestazione* fiera) {
    for (int i = 1; i <= fiere.Count(); ++i)
        if (fiere.Item(i).get() == fiera) return i;
    return 0;
}

// Whether the source fair holds the company's general parameters, found as the loader finds them.
bool HaParametriGenerali(int fiera, const QString& azienda) {
    // A read failure counts as no parameters: it is logged and the caller skips the copy of the
    // general parameters, while the rest of the copying goes on.
    try {
        dao::Database db = DbConfigurazione::Apri();
        bool trovata = false;
        {
            // The recordset lives in its own block so that it is destroyed before the database it
            // reads from is closed.
            dao::Recordset rs =
                DbConfigurazione::Tabella(db, QStringLiteral("ParametriPerAzienda/Manifestazione"));
            // The key values go in the order company, then fair; swapping them would search for a
            // different row.
            rs.seek(QStringLiteral("="), QVariantList{azienda, fiera});
            trovata = !rs.noMatch();
        }
        db.close();
        return trovata;
    } catch (const std::exception& e) {
        DbConfigurazione::LogErrore(kFinestra, QStringLiteral("CopioParametri"), e);
        return false;
    }
}

void RicostruisciApplicazione() {
    // Fairs and references obtained from the released object do not belong to the rebuilt one, so
    // callers must fetch the collection again afterwards, as AggiungiManifestazione does before it
    // counts the fairs.
    gApplicazione.Rilascia();
    gApplicazione.get();
}

// Asks again while the step fails and the user wants to retry; true once it succeeded. The box
// names what failed (the company and the file), below the question in the user's language.
bool ConRiprova(const std::function<bool()>& passo, const QString& domanda) {
    // The step runs at least once, and the reason is read right after it fails, before another
    // operation can replace the last error. With a reason at hand the question is translated
    // first, because the joined text is no longer a fixed phrase.
    while (!passo()) {
        const QString motivo = Modulo_Conf::UltimoErrore();
        const QString testo =
            motivo.isEmpty() ? domanda : ModuleMain::Traduci(domanda) + QStringLiteral("\n\n") + motivo;
        if (Msg::Messaggio(testo, platform::vbYesNo + platform::vbCritical) != platform::vbYes) return false;
    }
    return true;
}

}  // namespace

// A fair has an entry for each company and line, so companies repeat. Entries 01/A, 01/B and 02/A
// give 01 and 02, in order of first appearance.
QStringList AziendeDellaManifestazione(Manifestazione& fiera) {
    QStringList aziende;
    for (const auto& voce : fiera.AziendeManifestazione()) {
        const QString codice = voce->codice.trimmed();
        if (!aziende.contains(codice)) aziende << codice;
    }
    return aziende;
}

// Rearranges by position without checking the date: "20240315" becomes "15/03/2024", and an empty
// text becomes "//".
QString DataMostrata(const QString& yyyymmdd) {
    return yyyymmdd.mid(6, 2) + QLatin1Char('/') + yyyymmdd.mid(4, 2) + QLatin1Char('/') + yyyymmdd.left(4);
}

// ---------------------------------------------------------------- activation

EsitoAttivazione AttivaManifestazione(int codice, const std::function<void()>& inizioLavoro) {
    // The refusals down to the call of inizioLavoro change no fair, so returning from them needs
    // no undoing.
    auto fiera = gApplicazione->Manifestazioni().Item(Chiave(codice));
    if (!fiera) return EsitoAttivazione::FieraMancante;

    // Every database the switch archives or replaces must be free, not only the current company's.
    const bool eraAttiva = gApplicazione->IsManifestazioneAttiva();
    // Null also when a fair is marked active but cannot be found; there is then nothing to archive
    // and only the active code is cleared.
    const auto vecchia = eraAttiva ? model::FieraAttiva() : nullptr;
    QStringList inUso = Modulo_Conf::DatabaseInUsoAttivazione(codice);
    if (vecchia)
        inUso += Modulo_Conf::DatabaseInUsoStoricizzazione(vecchia->codice,
                                                           Modulo_Conf::ModalitaStoria::ATTIVAZIONE);
    if (!inUso.isEmpty()) {
        Log(kAttivazione, QStringLiteral("Database in uso: ") + inUso.join(QStringLiteral(", ")));
        Msg::Messaggio(
            QStringLiteral("PER ATTIVARE LA MANIFESTAZIONE SELEZIONATA E' \r\n"
                           "NECESSARIO RIAVVIARE IL PROGRAMMA."));
        return EsitoAttivazione::DatabaseInUso;
    }
    // A fair that is not archived holds a single blank here, as AggiungiManifestazione writes it,
    // hence the trim before the test.
    if (!fiera->DataArc.trimmed().isEmpty()) {
        Msg::Messaggio(QStringLiteral("La Manifestazione risulta Archiviata occorre effettuare il ripristino "
                                      "prima di renderla Attiva !!"),
                       platform::vbCritical);
        return EsitoAttivazione::FieraArchiviata;
    }
    // Whether the chosen fair can be brought back is known before the active one is archived, so
    // a refusal leaves the active fair as it was. The active fair itself is archived right before
    // it comes back.
    const bool stessa = vecchia && vecchia->codice == codice;
    // When the active fair is chosen again the list stays empty, because its archive is only
    // written further down and cannot be judged yet.
    if (const QStringList motivi =
            stessa ? QStringList() : Modulo_Conf::ImpedimentiAttivazione(codice);
        !motivi.isEmpty()) {
        Log(kAttivazione, motivi.join(QStringLiteral("; ")));
        Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Impossibile Attivare la Manifestazione selezionata.")) +
                           QStringLiteral("\n\n") + motivi.join(QStringLiteral("\n")),
                       platform::vbCritical);
        return EsitoAttivazione::AttivazioneImpossibile;
    }
    // Called once, after the last refusal and before the first change, so the caller can show that
    // work is under way. The function may be empty.
    if (inizioLavoro) inizioLavoro();

    if (eraAttiva) {
        if (vecchia) {
            Log(kAttivazione, QStringLiteral("Inizio Storicizzazione"));
            // Giving up here returns before the active code is cleared, so the current fair is
            // still the one recorded as active.
            if (!ConRiprova(
                    [&] {
                        return Modulo_Conf::StoricizzaManifestazioneAttiva(
                                   vecchia->codice, Modulo_Conf::ModalitaStoria::ATTIVAZIONE) == Modulo_Conf::Esito::OK;
                    },
                    QStringLiteral("Impossibile Archiviare la Manifestazione corrente. Vuoi Riprovare ?")))
                return EsitoAttivazione::ArchiviazioneRinunciata;
        }
        // Cleared only after archiving succeeded and before the chosen fair is brought in. If that
        // next step is given up, no fair is recorded as active, which is the state the closing
        // message announces.
        Modulo_Conf::ImpostaManifestazioneAttiva(-1);
    }

    Log(kAttivazione, QStringLiteral("Inizio Attivazione Manifestazione Storicizzata"));
    if (!ConRiprova([&] { return Modulo_Conf::AttivaManifestazioneStoricizzata(codice) == Modulo_Conf::Esito::OK; },
                    QStringLiteral("Impossibile Attivare la Manifestazione selezionata. Vuoi Riprovare ?"))) {
        Log(kAttivazione, QStringLiteral("Attivazione Manifestazione Storicizzata. Qualcosa è andato male."));
        Msg::Messaggio(
            QStringLiteral("Il Programma verrà terminato. Al prossimo riavvio verrà richiesto di "
                           "attivare una manifestazione"));
        // The application object and the log are released before the end is requested, so nothing
        // may be logged after this point. FineProgramma can return, since it may only ask the
        // event loops to stop or call an installed replacement; the result tells the caller to do
        // no more work.
        gApplicazione.Rilascia();
        gLog.reset();
        setup::FineProgramma();
        return EsitoAttivazione::ProgrammaTerminato;
    }
    // A failure to record the code is only logged: the fair's data is already in place, so the
    // rebuild goes on and the answer is still Attivata.
    if (!Modulo_Conf::ImpostaManifestazioneAttiva(codice))
        Log(kAttivazione, QStringLiteral("Manifestazione attiva non registrata: ") + QString::number(codice));
    RicostruisciApplicazione();
    return EsitoAttivazione::Attivata;
}

// ---------------------------------------------------------------- adding

RisultatoAggiunta AggiungiManifestazione(const DatiManifestazione& dati) {
    // The outcome keeps its default value when storing the fair or its entries fails; the other
    // paths set it explicitly.
    RisultatoAggiunta risultato;
    const auto vecchia = model::FieraAttiva();
    const QStringList inUso = vecchia ? Modulo_Conf::DatabaseInUsoStoricizzazione(
                                            vecchia->codice, Modulo_Conf::ModalitaStoria::NUOVAFIERA)
                                      : QStringList();
    if (!inUso.isEmpty()) {
        Log(kAggiunta, QStringLiteral("Database in uso: ") + inUso.join(QStringLiteral(", ")));
        Msg::Messaggio(
            QStringLiteral("PER AGGIUNGERE UNA NUOVA MANIFESTAZIONE E' \r\n"
                           "NECESSARIO RIAVVIARE IL PROGRAMMA."));
        risultato.esito = EsitoAggiunta::DatabaseInUso;
        return risultato;
    }

    auto fiera = std::make_shared<Manifestazione>();
    fiera->descrizione = dati.descrizione.trimmed();
    fiera->DataInizio = dati.DataInizio.trimmed();
    fiera->scadenza = dati.scadenza.trimmed();
    fiera->Sigla = dati.Sigla;
    fiera->OffertaPerLinea = dati.OffertaPerLinea;
    fiera->ClientiDiversiPerLinea = dati.ClientiDiversiPerLinea;
    // The single blank marks the fair as not archived; AttivaManifestazione tests the date after
    // trimming.
    fiera->DataArc = fiera->OraArc = fiera->Supporto = QStringLiteral(" ");

    Manifestazioni& fiere = gApplicazione->Manifestazioni();
    // Without its number the fair does not exist: nothing may be recorded for it.
    if (!frame::Prova(kFinestra, kAggiunta, [&] { fiere.Add(fiera); })) {
        Msg::Messaggio(QStringLiteral("Impossibile memorizzare la nuova manifestazione."),
                       platform::vbCritical);
        return risultato;
    }
    // Undoes the addition by removing the fair under its new number. It is used only after Add
    // succeeded, and a failed removal is logged without changing what the caller returns.
    const auto annulla = [&] {
        if (!fiere.Remove(Chiave(fiera->codice)))
            Log(kAggiunta, QStringLiteral("Manifestazione non eliminata: ") + QString::number(fiera->codice));
    };
    auto voci = std::make_shared<AziendeManifestazione>();
    // The number is not set in this function before Add, so the entries can be tied to the fair
    // only after that call.
    voci->Manifestazione = fiera->codice;
    if (!frame::Prova(kFinestra, kAggiunta, [&] { voci->Sostituisci(dati.voci); })) {
        annulla();
        Msg::Messaggio(QStringLiteral("Impossibile memorizzare la nuova manifestazione."),
                       platform::vbCritical);
        return risultato;
    }
    fiera->setAziendeManifestazione(voci);

    // The switch goes on only once the fair that was active is safe in its archive.
    if (vecchia && fiere.Count() > 1) {
        // The count already includes the new fair, so more than one means that another exists
        // beside it. The previous fair is archived while it is still recorded as active.
        if (!ConRiprova(
                [&] {
                    return Modulo_Conf::StoricizzaManifestazioneAttiva(
                               vecchia->codice, Modulo_Conf::ModalitaStoria::NUOVAFIERA) == Modulo_Conf::Esito::OK;
                },
                QStringLiteral("Impossibile Archiviare la Manifestazione corrente. Vuoi Riprovare ?"))) {
            // The active code has not been touched yet, so taking the new fair away again leaves
            // the previous one active.
            annulla();
            Msg::Messaggio(QStringLiteral("La nuova manifestazione non e' stata memorizzata."));
            risultato.esito = EsitoAggiunta::ArchiviazioneFallita;
            return risultato;
        }
    }
    risultato.codice = fiera->codice;
    risultato.esito = EsitoAggiunta::Aggiunta;
    // A failure is shown but does not undo the addition: the fair stays stored and the outcome
    // remains Aggiunta.
    if (!Modulo_Conf::ImpostaManifestazioneAttiva(fiera->codice))
        Msg::Messaggio(QStringLiteral("Impossibile rendere attiva la nuova manifestazione."),
                       platform::vbCritical);

    RicostruisciApplicazione();
    // Runs after the rebuild, so the new fair and its possible sources are looked up in the fresh
    // collection. A fair that is alone has no source to copy from.
    if (gApplicazione->Manifestazioni().Count() > 1) CopioParametri(risultato.codice);
    return risultato;
}

// ---------------------------------------------------------------- changing

bool ModificaManifestazione(int codice, const DatiManifestazione& dati) {
    Manifestazioni& fiere = gApplicazione->Manifestazioni();
    // The shared pointer keeps the earlier object alive after it is replaced in the collection, so
    // it can be written back if the entries fail.
    const auto vecchia = fiere.Item(Chiave(codice));
    if (!vecchia) return false;

    // A separate object takes the new values, leaving the held fair unaltered as the copy to go
    // back to.
    auto fiera = std::make_shared<Manifestazione>();
    fiera->codice = codice;
    fiera->descrizione = dati.descrizione.trimmed();
    fiera->DataInizio = dati.DataInizio.trimmed();
    fiera->scadenza = dati.scadenza.trimmed();
    fiera->Sigla = dati.Sigla.trimmed();
    fiera->OffertaPerLinea = dati.OffertaPerLinea;
    fiera->ClientiDiversiPerLinea = dati.ClientiDiversiPerLinea;
    // Archive data and active state are taken from the stored fair, not from the given data, so an
    // edit cannot archive, restore or activate a fair.
    fiera->DataArc = vecchia->DataArc;
    fiera->OraArc = vecchia->OraArc;
    fiera->Supporto = vecchia->Supporto;
    fiera->ManifAttiva = vecchia->ManifAttiva;
    auto voci = std::make_shared<AziendeManifestazione>();
    voci->Manifestazione = codice;
    // The fair and this function share the same list, so the replacement of the entries further
    // down acts on the fair's own list.
    fiera->setAziendeManifestazione(voci);

    const QString procedura = QStringLiteral("Modifica");
    if (!frame::Prova(kFinestra, procedura, [&] { fiere.Add(fiera); })) {
        Msg::Messaggio(QStringLiteral("Impossibile modificare la manifestazione."), platform::vbCritical);
        return false;
    }
    // The entries are replaced in one transaction; when that fails the fair's own row goes back
    // too, so the fair stays as it was.
    if (!frame::Prova(kFinestra, procedura, [&] { voci->Sostituisci(dati.voci); })) {
        frame::Prova(kFinestra, procedura, [&] { fiere.Add(vecchia); });
        Msg::Messaggio(QStringLiteral("Impossibile modificare la manifestazione."), platform::vbCritical);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- deleting

EsitoEliminazione EliminaManifestazione(int codice) {
    Manifestazioni& fiere = gApplicazione->Manifestazioni();
    const auto fiera = fiere.Item(Chiave(codice));
    if (!fiera) return EsitoEliminazione::FieraMancante;
    // The active fair is refused before the confirmation is asked, so the user never confirms a
    // deletion that cannot take place.
    const auto attiva = model::FieraAttiva();
    if (attiva && attiva->codice == codice) {
        Msg::Messaggio(QStringLiteral("Impossibile eliminare la manifestazione attiva !!"),
                       platform::vbCritical);
        return EsitoEliminazione::FieraAttiva;
    }
    if (Msg::Messaggio(QStringLiteral("Confermi Eliminazione ?"), platform::vbYesNo + platform::vbQuestion) !=
        platform::vbYes)
        return EsitoEliminazione::NonConfermata;
    if (!fiere.Remove(Chiave(codice))) {
        Msg::Messaggio(QStringLiteral("Impossibile eliminare la manifestazione."), platform::vbCritical);
        return EsitoEliminazione::Fallita;
    }
    return EsitoEliminazione::Eliminata;
}

// ---------------------------------------------------------------- parameters

void CopioParametri(int codiceNuovaFiera) {
    const QString procedura = QStringLiteral("CopioParametri");
    Manifestazioni& fiere = gApplicazione->Manifestazioni();
    const auto nuova = fiere.Item(Chiave(codiceNuovaFiera));
    // With the new fair at position 4, the search for each company tries 3, 2 and 1 and stops at
    // the nearest fair that includes it. At position 1 there is nothing to search, and a company
    // without an earlier fair is skipped.
    if (nuova) {
        // Only the fairs before the new one in start-date order are earlier fairs.
        const int posizione = Posizione(fiere, nuova.get());
        for (const QString& azienda : AziendeDellaManifestazione(*nuova)) {
            std::shared_ptr<Manifestazione> fonte;
            for (int m = posizione - 1; m >= 1 && !fonte; --m)
                if (auto f = fiere.Item(m); f && Partecipa(*f, azienda)) fonte = f;
            if (!fonte) continue;

            // A source without the row would hand over whatever the shared object held.
            if (HaParametriGenerali(fonte->codice, azienda)) {
                // Loading fills the shared object from the source fair; changing only its fair
                // code and calling Update then stores the same values for the new fair. The code
                // must change between the two calls, or the source's own row would be written.
                ModuleMain::CaricaParametriGenerali(fonte->codice, azienda);
                gParametriGenerali.Manifestazione = nuova->codice;
                frame::Prova(kFinestra, procedura, [] { gParametriGenerali.Update(); });
            }
            // Print parameters are held per line, so each entry of the company gets its own load
            // and store, while the general ones above are copied once per company.
            for (const auto& voce : nuova->AziendeManifestazione()) {
                if (voce->codice.trimmed() != azienda) continue;
                ModuleMain::CaricaParametriStampa(fonte->codice, azienda, voce->linea);
                gParametriStampa.Manifestazione = nuova->codice;
                frame::Prova(kFinestra, procedura, [] { gParametriStampa.Update(); });
            }
        }
    }
    // The shared objects still hold the last values copied, so they are reset, even when the fair
    // was not found, to keep later code from taking them for loaded parameters.
    gParametriGenerali = ParametriGenerali();
    gParametriStampa = ParametriStampa();
}

}  // namespace ModuloManifestazioni
