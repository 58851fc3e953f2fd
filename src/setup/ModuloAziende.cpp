/*
 * Converts companies and their lines to and from the texts of lists and trees, and stores or
 * deletes a company in the application object's collection. Storing replaces the lines first, then
 * writes the company row, then makes the company database if it is missing; a failed row brings
 * the earlier lines back. Deleting takes the same order, lines before row. Line items are read
 * back by character position, so the function that builds them and the two that read them must
 * keep the same columns.
 */
#include "setup/ModuloAziende.h"

#include "base/Traduzione.h"
#include "base/Msg.h"
#include "model/CORVEL.h"
#include "model/DbConfigurazione.h"
#include "platform/Ui.h"
#include "schema/ModuleMainSchema.h"
#include "base/Globals.h"
#include "platform/Vb.h"

#include <exception>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace ModuloAziende {

namespace {

// A dao::Error is recognised by its dynamic type and gives its own description; other exceptions
// have their what() text read as UTF-8.
QString Descrizione(const std::exception& e) {
    if (const auto* d = dynamic_cast<const dao::Error*>(&e)) return d->description();
    return QString::fromUtf8(e.what());
}

// `modello` names the company with %1.
void Errore(const QString& modello, const QString& azienda, const std::exception& e) {
    Msg::Messaggio(ModuleMain::TraduciTesto(modello).arg(azienda) + u": "_s + Descrizione(e), platform::vbCritical);
}

}  // namespace

// Code "A" with description "Tools" gives " A - Tools": two characters of code and three of
// separator put the description at position 6. A code must not exceed two characters, or the
// readers below split the item in the wrong place.
QString VoceLinea(const QString& codice, const QString& descrizione) {
    const QString c = codice.size() < 2 ? codice.rightJustified(2, u' ') : codice;
    return c + u" - "_s + descrizione;
}

QString CodiceVoce(const QString& voce) {
    return vb::Left(voce, 2);
}

QString DescrizioneVoce(const QString& voce) {
    return vb::Mid(voce, 6);
}

// The code is padded to two digits for display, so "1" is shown as "01-" followed by the name.
QString TestoAzienda(const Azienda& azienda) {
    return vb::Format(azienda.Azienda.trimmed(), u"00"_s) + u"-"_s + azienda.ragioneSociale;
}

QString TestoLinea(const linea& l) {
    return l.linea + u"-"_s + l.descrizione;
}

bool MemorizzaAzienda(const DatiAzienda& dati) {
    auto nuova = std::make_shared<Azienda>();
    // Padding comes before the lookup below, so a typed "1" finds the company stored as "01".
    nuova->Azienda = vb::Format(dati.codice.trimmed(), u"00"_s).trimmed();
    nuova->Ditta = vb::Format(dati.ditta.trimmed(), u"000"_s).trimmed();
    if (nuova->Ditta.isEmpty()) nuova->Ditta = u"000"_s;
    nuova->ragioneSociale = dati.ragioneSociale.trimmed();
    nuova->Tipologia = dati.tipologia;

    Aziende& aziende = gApplicazione->Aziende();
    // Stays empty for a new company, so restoring from it after a failure leaves no lines behind.
    std::vector<std::pair<QString, QString>> vecchie;
    // The dialog carries neither path: a company already stored keeps its own.
    if (auto esistente = aziende.Item(nuova->Azienda)) {
        nuova->PathDataWareHouse = esistente->PathDataWareHouse;
        nuova->DBRaccoltaOrdini = esistente->DBRaccoltaOrdini;
        for (const auto& l : esistente->Linee()) vecchie.emplace_back(l->linea, l->descrizione);
    } else {
        nuova->PathDataWareHouse = dati.percorsoDWH.trimmed() + u"\\kalmir.mdb"_s;
    }

    std::vector<std::pair<QString, QString>> righe;
    for (const QString& voce : dati.voci) {
        // The padding blank of a one-character code is dropped here, and an item whose code is
        // blank is skipped.
        const QString codice = CodiceVoce(voce).trimmed();
        if (!codice.isEmpty()) righe.emplace_back(codice, DescrizioneVoce(voce));
    }
    auto linee = std::make_shared<Linee>();
    linee->Azienda = nuova->Azienda;
    // Every row stored under the code goes, also those left from an earlier company.
    if (!linee->Sostituisci(righe)) {
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Impossibile memorizzare le linee dell'azienda %1"_s).arg(nuova->Azienda),
                       platform::vbCritical);
        return false;
    }
    nuova->setLinee(linee);
    try {
        aziende.Add(nuova);
    } catch (const std::exception& e) {
        DbConfigurazione::ChiudiCondiviso();
        // Without its row the company keeps the lines it had: none for a new one.
        linee->Sostituisci(vecchie);
        Errore(u"Impossibile memorizzare l'azienda %1"_s, nuova->Azienda, e);
        return false;
    }
    // The cards of a company need its database from the start, not only after an import.
    try {
        if (ModuleMain::CreaDatabaseAziendaSeManca(nuova->Azienda))
            frame::Log(u"ModuloAziende"_s, u"MemorizzaAzienda"_s,
                       u"Database dell'azienda %1 creato dal modello: %2"_s.arg(
                           nuova->Azienda, ModuleMain::PercorsoDatabaseAzienda(nuova->Azienda)));
    } catch (const std::exception& e) {
        // The company and its lines stay stored at this point; false reports only that the
        // database could not be made.
        frame::Log(u"ModuloAziende"_s, u"MemorizzaAzienda"_s, Descrizione(e));
        Errore(u"L'azienda %1 è memorizzata, ma il suo database non è stato creato"_s, nuova->Azienda, e);
        return false;
    }
    return true;
}

bool InManifestazione(const QString& codice) {
    // Both sides are trimmed but not padded with zeros, so "1" does not match an entry stored as
    // "01".
    const QString cercato = codice.trimmed();
    for (const auto& fiera : gApplicazione->Manifestazioni())
        for (const auto& voce : fiera->AziendeManifestazione())
            if (voce->codice.trimmed() == cercato) return true;
    return false;
}

bool EliminaAzienda(const QString& codice) {
    Aziende& aziende = gApplicazione->Aziende();
    auto azienda = aziende.Item(codice);
    if (!azienda) return false;
    // Deleting by company, not line by line, also takes rows whose code was stored with a blank.
    auto vuote = std::make_shared<Linee>();
    vuote->Azienda = azienda->Azienda;
    if (!vuote->Sostituisci({})) {
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Impossibile eliminare le linee dell'azienda %1"_s).arg(azienda->Azienda),
                       platform::vbCritical);
        return false;
    }
    // The object in memory gets the empty list as soon as the stored lines are gone, so the two
    // agree even if removing the row then fails.
    azienda->setLinee(vuote);
    try {
        aziende.Remove(azienda->Azienda);
    } catch (const std::exception& e) {
        Errore(u"Impossibile eliminare l'azienda %1"_s, azienda->Azienda, e);
        return false;
    }
    return true;
}

}  // namespace ModuloAziende
