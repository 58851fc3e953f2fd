/*
 * Checks and counts what takes part in the active fair, and fills a selector with its lines. The
 * public functions ask model::FieraAttiva() afresh and walk AziendeManifestazione(), keeping
 * nothing between calls. The sales-area check opens the terminal database once and lends its
 * AreeDiVendita recordset to ListinoConAree, which opens the database of one entry's company at a
 * time. Without a fair the answers differ: the check can still pass, one count gives 0, the other
 * throws, and the selector gets only its heading.
 */
#include "frame/ModuleMainFiera.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "schema/ModuleMainSchema.h"

#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>

#include <stdexcept>

namespace ModuleMain {

namespace {

// Every header of the entry's price list has its sales area; false also when the company's
// database or its header table cannot be read.
bool ListinoConAree(dao::Recordset& aree, const AziendaManifestazione& voce) {
    dao::Database db;
    try {
        db = dao::Database::open(platform::Paths::toHost(gPercorsoDati + QStringLiteral("\\Azienda") +
                                                         voce.codice.trimmed() +
                                                         QStringLiteral("\\kalmir.mdb")));
    } catch (const dao::Error&) {
        return false;
    }
    try {
        dao::Recordset testate = db.openTable(QStringLiteral("Testata_listini"));
        testate.setIndex(QStringLiteral("PrimaryKey"));
        // An empty header table fails the check, but a table with headers and none for this list
        // passes, since the loop below then finds nothing to reject.
        if (testate.eof()) return false;
        // Only the list code is filled in; with the other key parts blank, the seek lands on the
        // first header of that list, and the loop walks on until Cod_list changes.
        testate.seek(QStringLiteral(">"), {voce.collezione, QString(7, QLatin1Char(' ')),
                                           QString(5, QLatin1Char(' ')), QString(2, QLatin1Char(' '))});
        while (!testate.eof()) {
            const QString listino = testate.value(QStringLiteral("Cod_list")).toString();
            if (listino.trimmed() != voce.collezione.trimmed()) break;
            // One recordset serves all headers and entries, because each seek gives the full key
            // again and does not depend on the row reached before.
            aree.seek(QStringLiteral("="),
                      {voce.codice, listino, testate.value(QStringLiteral("raggr")),
                       testate.value(QStringLiteral("Divisa")), testate.value(QStringLiteral("um"))});
            if (aree.noMatch()) return false;
            testate.moveNext();
        }
        return true;
    } catch (const dao::Error&) {
        return false;
    }
}

}  // namespace

bool ControllaAreeDiVendita() {
    const QString terminale = platform::Paths::toHost(PercorsoDatabaseTerminale());
    if (!QFileInfo::exists(terminale)) return false;
    auto fiera = model::FieraAttiva();
    try {
        dao::Database db = dao::Database::open(terminale);
        dao::Recordset aree = db.openTable(QStringLiteral("AreeDiVendita"));
        aree.setIndex(QStringLiteral("Area"));
        // Tested only after the table and its index have opened, so an unreadable terminal
        // database answers false even when no fair is active.
        if (!fiera) return true;
        for (const auto& voce : fiera->AziendeManifestazione())
            if (!ListinoConAree(aree, *voce)) return false;
        return true;
    } catch (const dao::Error&) {
        return false;
    }
}

int ContaAziendeDistinte() {
    auto fiera = model::FieraAttiva();
    if (!fiera) return 0;
    QStringList codici;
    for (const auto& voce : fiera->AziendeManifestazione()) {
        const QString codice = voce->codice.trimmed();
        // Entries "01", "01 " and "02" count as 2.
        if (!codici.contains(codice)) codici << codice;
    }
    return int(codici.size());
}

int ContaAziendeManifestazione() {
    auto fiera = model::FieraAttiva();
    // A result of 0 thus means a fair without entries, while in ContaAziendeDistinte it can also
    // mean no fair.
    if (!fiera) throw std::runtime_error("Nessuna manifestazione attiva");
    return fiera->AziendeManifestazione().Count();
}

void CaricaComboLinee(QWidget* lista) {
    auto* combo = qobject_cast<QComboBox*>(lista);
    auto* list = qobject_cast<QListWidget*>(lista);
    // A null pointer ends here too, as both casts then give null.
    if (!combo && !list) return;
    QStringList voci{Traduci(QStringLiteral("Tutte le Linee"))};
    auto fiera = model::FieraAttiva();
    if (fiera) {
        std::shared_ptr<Azienda> azienda;
        try {
            azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
        } catch (const std::exception&) {
            // A company that is gone offers none of its lines.
        }
        for (const auto& voce : fiera->AziendeManifestazione()) {
            if (voce->codice.trimmed() != gAziendaCorrente.trimmed()) continue;
            const QString codice = voce->linea.trimmed();
            bool presente = false;
            // The first two characters of an entry carry its line code: once "07 Uomo" is listed,
            // a second fair entry for line "07" is passed over.
            for (const QString& v : voci)
                if (v.left(2).trimmed() == codice) presente = true;
            if (presente || !azienda) continue;
            auto linea = azienda->Linee().Item(codice);
            if (!linea) continue;
            voci << voce->linea + QLatin1Char(' ') + linea->descrizione;
        }
    }
    if (combo) {
        combo->clear();
        combo->addItems(voci);
    } else {
        list->clear();
        list->addItems(voci);
    }
}

}  // namespace ModuleMain
