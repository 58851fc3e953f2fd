#pragma once
// One import, one state. The company database is the import's commit point: its transaction holds
// the data, the rebuilt sales areas (terminal.mdb attached) and a mark of the run. What lives
// elsewhere (the new settings of Orvel.ini, the general parameters and the mobile settings of the
// configuration database) is set aside before that commit, in a side file and a journal naming
// it, and put in place after it. A start after a kill finds the journal: with the company
// database marked it finishes the run, otherwise it throws the set-aside state away.

#include "archives/ModuloArchivi.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ModuloArchivi {

// Host path of the journal: "c:\kalmir\orvelpro\importazione.giornale", a fixed place, so it is
// found before the settings are read.
QString PercorsoGiornaleImportazione();

class GiornaleImportazione {
public:
    GiornaleImportazione();
    // A run that stopped after Prepara without Completa (an error, not a kill) is settled now as a
    // restart would: finished when its commit happened, its set-aside files removed otherwise.
    ~GiornaleImportazione();
    GiornaleImportazione(const GiornaleImportazione&) = delete;
    GiornaleImportazione& operator=(const GiornaleImportazione&) = delete;

    // What the run changes besides the company database; set before Prepara.
    bool aree = false;           // the sales areas, rebuilt in the transaction (terminal.mdb attached)
    bool impostazioni = false;   // the settings of gApplicazione, saved to Orvel.ini
    bool parametri = false;      // gParametriGenerali
    // The configuration database's mobile settings as the import's own handle sees them now.
    std::optional<dao::Database> configurazione;

    // The last step inside the import's transaction, before its commit: marks the company
    // database (and terminal.mdb when attached), writes the journal and the new settings beside
    // Orvel.ini.
    void Prepara(dao::Database& azienda);
    // After the commit: the settings and the configuration database take the new state and the
    // journal goes.
    void Completa();

private:
    QStringList righe_;
    std::unique_ptr<platform::WholeFile> presa_;  // the journal, held from Prepara to Completa
    int segno_ = 0;
    bool aperto_ = false;  // prepared and not completed
};

// Completa for an import whose commit is done: a failure is logged and told to the user, and the
// next start finishes the run from the journal.
void CompletaDopoCommit(GiornaleImportazione& giornale, const QString& procedura);

// At start-up, before any database is opened: an import interrupted by a kill is finished (its
// commit happened) or its set-aside state removed (it did not). Answers a text for the log and the
// user, empty when there was no journal.
QString CompletaImportazioneInterrotta();

// Tests: called with "commit" (the journal written, before the commit), "impostazioni" (after the
// commit, before Orvel.ini is replaced) and "configurazione" (Orvel.ini replaced, the
// configuration database not yet written).
void ImpostaArrestoImportazionePerTest(std::function<void(const QString& punto)> arresto);

}  // namespace ModuloArchivi
