// Adding a fair as the switch to the next one, and the carrying over of parameters, driven
// without the window.

#include "setup/ModuloManifestazioni.h"

#include "FiereFixture.h"
#include "model/Manifestazione.h"

namespace fiere {
namespace {

using ModuloManifestazioni::DatiManifestazione;
using ModuloManifestazioni::EsitoAggiunta;

// The description is derived from the collection, so "W1" is stored with "Nuova W1"; the checks on
// stored entries rely on that pairing.
AziendaManifestazione Voce(const QString& azienda, const QString& linea, const QString& collezione) {
    AziendaManifestazione v;
    v.codice = azienda;
    v.linea = linea;
    v.collezione = collezione;
    v.descrizione = u"Nuova "_s + collezione;
    return v;
}

// The blanks around the description are deliberate: the fair must be stored as "Inverno", which
// shows that adding trims it. One date serves as both start and expiry. The default, 20240115,
// falls after Autunno, so the fairs of the fixture count as earlier ones when parameters are
// carried over.
DatiManifestazione Inverno(std::vector<AziendaManifestazione> voci, const QString& data = u"20240115"_s) {
    DatiManifestazione d;
    d.descrizione = u" Inverno "_s;
    d.DataInizio = data;
    d.scadenza = data;
    d.Sigla = u"IN"_s;
    d.voci = std::move(voci);
    return d;
}

// Works on the two fairs of the fixture, Primavera and Autunno, with Autunno active. Company 02
// has no entry in Autunno, which lets the tests tell companies touched by a switch from those left
// alone.
class OperazioniTest : public DueFiereTest {
protected:
    int Fiere() const { return Scalare(u"SELECT count(*) FROM Manifestazioni"_s).toInt(); }
    // Nothing of the attempted switch is left: the two fairs as they were, Autunno active with its
    // live data.
    void NienteCambiato(const char* caso) {
        // A new fair that was stored and not taken back would make this 3, and its entries would
        // raise the 5 below.
        EXPECT_EQ(Fiere(), 2) << caso;
        EXPECT_EQ(Scalare(u"SELECT count(*) FROM AziendePerManifestazione"_s), u"5"_s) << caso;
        EXPECT_EQ(Attiva(), autunno) << caso;
        // Each live database holds one agent named after its company, VIVO01 for 01, so an emptied
        // table and a copy from another company both show up here.
        for (const char* a : {"01", "02", "03"})
            EXPECT_EQ(Agenti(DatabaseAzienda(QString::fromLatin1(a))),
                      QStringList{u"VIVO"_s + QLatin1String(a)})
                << caso;
        // The list held in memory is checked apart from the table, since it could still hold a
        // fair whose row was taken back.
        EXPECT_EQ(gApplicazione->Manifestazioni().Count(), 2) << caso;
    }
};

TEST_F(OperazioniTest, AddingAFairArchivesTheActiveOneAndCarriesParametersOver) {
    // Company 04 is created after the fixture was set up, so the list in memory has to be loaded
    // again before an entry can refer to it. It has no earlier fair, hence nothing to take
    // parameters from.
    testsupport::AggiungiAzienda(u"04"_s, u"Confezioni Quattro"_s, 3);
    gApplicazione->Aziende().CaricaAziende();
    // 03 comes right after 01, whose values the shared object then holds.
    const auto r = ModuloManifestazioni::AggiungiManifestazione(Inverno(
        {Voce(u"01"_s, u"A"_s, u"W1"_s), Voce(u"03"_s, u""_s, u"W3"_s), Voce(u"01"_s, u"B"_s, u"W2"_s),
         Voce(u"02"_s, u"C"_s, u"W4"_s), Voce(u"04"_s, u""_s, u"W5"_s)}));
    // Everything below reads by the code of the new fair, so the test stops here if none was
    // added.
    ASSERT_EQ(r.esito, EsitoAggiunta::Aggiunta);
    EXPECT_EQ(boxTexts(), QStringList());
    const int inverno = r.codice;
    // Joining the columns also tells a blank from a null: a single null would turn the whole
    // result into null. The three archive columns must therefore each hold one blank.
    EXPECT_EQ(
        Scalare(
            u"SELECT DescrizioneManifestazione || '|' || Data || '|' || DataArc || '|' || OraArc || '|' || "
            "Supporto FROM Manifestazioni WHERE Manifestazione = ?"_s,
            {inverno}),
        u"Inverno|20240115| | | "_s);
    // The entries come back by company and line, not in the order given above, where 03 stood
    // between the two lines of 01.
    EXPECT_EQ(Voci(inverno), (QStringList{u"01|A|W1|Nuova W1"_s, u"01|B|W2|Nuova W2"_s, u"02|C|W4|Nuova W4"_s,
                                          u"03||W3|Nuova W3"_s, u"04||W5|Nuova W5"_s}));

    // The new fair is active, in the table and in the rebuilt application object.
    EXPECT_EQ(Attiva(), inverno);
    EXPECT_EQ(gApplicazione->Manifestazione()->codice, inverno);

    // Autunno's companies were saved, then emptied; 02 took no part in Autunno.
    for (const char* a : {"01", "03"}) {
        const QString azienda = QString::fromLatin1(a);
        // The archive holds the agent and the live table is empty, which proves the order of the
        // two steps: emptying before copying would have archived an empty table.
        EXPECT_EQ(Agenti(Archivio(azienda, autunno)), QStringList{u"VIVO"_s + azienda});
        EXPECT_TRUE(QFileInfo::exists(Archivio(azienda, autunno, u"terminal.mdb"_s)));
        EXPECT_EQ(Agenti(DatabaseAzienda(azienda)), QStringList());
    }
    // A company outside the fair being left keeps its live data and gets no archive, not even
    // under the older fair it did take part in.
    EXPECT_EQ(Agenti(DatabaseAzienda(u"02"_s)), QStringList{u"VIVO02"_s});
    EXPECT_FALSE(QFileInfo::exists(Archivio(u"02"_s, primavera)));

    // Each company from its latest earlier fair: 01 and 03 from Autunno, 02 from Primavera.
    // Autunno has no general parameters of 03 and 04 is new: neither gets any.
    EXPECT_EQ(TaglioMassimo(u"01"_s, inverno), u"12"_s);
    EXPECT_EQ(TaglioMassimo(u"02"_s, inverno), u"21"_s);
    EXPECT_EQ(TaglioMassimo(u"03"_s, inverno), u"<null>"_s);
    EXPECT_EQ(TaglioMassimo(u"04"_s, inverno), u"<null>"_s);
    // Line B of 01 is missing in Autunno and no later line follows: a row of initial values.
    EXPECT_EQ(Intestazioni(inverno),
              (QStringList{u"01/A:01-%1-A"_s.arg(autunno), u"01/B:"_s, u"02/C:02-%1-C"_s.arg(primavera),
                           u"03/:03-%1-"_s.arg(autunno)}));
    // Ledger accounts do not follow the parameters: the new fair starts with none.
    EXPECT_EQ(Scalare(u"SELECT count(*) FROM [MastriPerAzienda/Manifestazione] WHERE Manifestazione = ?"_s,
                      {inverno}),
              u"0"_s);
    // The shared objects are left empty for their next user.
    EXPECT_TRUE(gParametriGenerali.CodiceAzienda.isEmpty());
    EXPECT_TRUE(gParametriStampa.CodiceAzienda.isEmpty());
}

// Makes single file steps of the archiving fail through a test hook and answers the retry question
// that follows. Giving up must undo the new fair and close with a notice that it was not stored; a
// retry that works must finish the switch as if nothing had happened.
TEST_F(OperazioniTest, AFailedArchiveStopsTheSwitch) {
    struct Caso {
        const char* nome;
        QString guasto;       // file step that fails
        int fallimenti;       // how many times
        QList<int> risposte;  // to "try again?"
        EsitoAggiunta esito;
    };
    // The successful case has to stay last: the rounds share one set of databases, and the checks
    // for an undone switch expect just the two fairs of the fixture. In the third case 9 failures
    // outnumber the tries, so the step fails again after "yes" and the "no" ends it.
    const Caso casi[] = {
        {"copia, rinuncia", u"COPIA"_s, 1, {platform::vbNo}, EsitoAggiunta::ArchiviazioneFallita},
        {"svuotamento, rinuncia", u"SVUOTA"_s, 1, {platform::vbNo}, EsitoAggiunta::ArchiviazioneFallita},
        {"copia, riprova e rinuncia",
         u"COPIA"_s,
         9,
         {platform::vbYes, platform::vbNo},
         EsitoAggiunta::ArchiviazioneFallita},
        {"copia, riprova e riesce", u"COPIA"_s, 1, {platform::vbYes}, EsitoAggiunta::Aggiunta},
    };
    const QString domanda = u"Impossibile Archiviare la Manifestazione corrente. Vuoi Riprovare ?"_s;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Drops the application object left by the round before, so that this one does not work on
        // what it remembers.
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        ui->clear();
        int fallite = 0;
        // The counter moves only for the chosen operation, because the comparison before it cuts
        // the expression short. With one failure allowed, the first matching call gives 0 < 1 and
        // fails, the second gives 1 < 1 and goes through.
        Modulo_Conf::ImpostaGuastoPerTest([&](const QString& operazione, const QString&) {
            return operazione == c.guasto && fallite++ < c.fallimenti;
        });
        // Answers are queued before the call, since the boxes are answered while it runs.
        for (int r : c.risposte) ui->answer(r);
        const auto r =
            ModuloManifestazioni::AggiungiManifestazione(Inverno({Voce(u"01"_s, u"A"_s, u"W1"_s)}));
        // The hook refers to variables of this round, so it must be removed before they go out of
        // scope; it would also disturb the file steps of later calls.
        Modulo_Conf::ImpostaGuastoPerTest({});
        EXPECT_EQ(r.esito, c.esito);
        // Each question names the file that failed below it.
        QStringList domande = boxTexts().mid(0, c.risposte.size());
        EXPECT_EQ(domande.size(), c.risposte.size());
        for (const QString& testo : domande) {
            EXPECT_TRUE(testo.startsWith(domanda + u"\n\n"_s)) << testo.toStdString();
            EXPECT_TRUE(testo.contains(u"Azienda"_s) && testo.contains(u"kalmir.mdb"_s)) << testo.toStdString();
        }
        // After a retry that works there is no closing notice: the questions are the only boxes,
        // and the live table has been emptied as in a plain switch.
        if (c.esito == EsitoAggiunta::Aggiunta) {
            EXPECT_EQ(boxTexts().size(), c.risposte.size());
            EXPECT_EQ(Attiva(), r.codice);
            EXPECT_EQ(Agenti(DatabaseAzienda(u"01"_s)), QStringList());
            continue;
        }
        // What remains after the questions must be exactly one box, the notice that the new fair
        // was dropped.
        EXPECT_EQ(boxTexts().mid(c.risposte.size()),
                  QStringList{u"La nuova manifestazione non e' stata memorizzata."_s});
        NienteCambiato(c.nome);
    }
}

// A second connection keeps a company's database busy while a fair is added. The new fair names
// only company 01 in both rounds, so the refusal for 03 comes from the fair being left, not from
// the one being added.
TEST_F(OperazioniTest, ADatabaseOfTheOperationInUseRefusesBeforeAnythingIsWritten) {
    struct Caso {
        QString azienda;
        bool rifiutata;
    };
    // 03 takes part in the active fair, whose databases are archived and emptied; 02 does not.
    for (const Caso& c : {Caso{u"03"_s, true}, Caso{u"02"_s, false}}) {
        SCOPED_TRACE(c.azienda.toStdString());
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        ui->clear();
        dao::Database altro = dao::Database::open(DatabaseAzienda(c.azienda));
        altro.beginTrans();
        // Setting the column to itself changes no data, yet as a write inside an open transaction
        // it keeps the database in use.
        altro.execute(u"UPDATE Agenti SET Nominativo = Nominativo"_s);
        const auto r =
            ModuloManifestazioni::AggiungiManifestazione(Inverno({Voce(u"01"_s, u"A"_s, u"W1"_s)}));
        // The lock is released before the checks, which read this same database, and the rollback
        // leaves its agents as they were.
        altro.rollback();
        altro.close();
        if (!c.rifiutata) {
            EXPECT_EQ(r.esito, EsitoAggiunta::Aggiunta);
            continue;
        }
        EXPECT_EQ(r.esito, EsitoAggiunta::DatabaseInUso);
        EXPECT_EQ(
            boxTexts(),
            QStringList{
                u"PER AGGIUNGERE UNA NUOVA MANIFESTAZIONE E' \r\nNECESSARIO RIAVVIARE IL PROGRAMMA."_s});
        NienteCambiato("in uso");
    }
}

// The second case puts the bad collection in the second entry, behind a good one. A fair row or a
// first entry left behind would then show in the counts of 2 fairs and 5 entries.
TEST_F(OperazioniTest, AFairThatCannotBeStoredIsNotSwitchedTo) {
    struct Caso {
        const char* nome;
        QString descrizione, collezione;  // one of them too long for its column
    };
    for (const Caso& c :
         {Caso{"manifestazione", QString(51, u'x'), u"W1"_s}, Caso{"voce", u"Inverno"_s, u"TROPPO"_s}}) {
        SCOPED_TRACE(c.nome);
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        ui->clear();
        auto dati = Inverno({Voce(u"01"_s, u"A"_s, u"W1"_s), Voce(u"01"_s, u"B"_s, c.collezione)});
        dati.descrizione = c.descrizione;
        const auto r = ModuloManifestazioni::AggiungiManifestazione(dati);
        EXPECT_EQ(r.esito, EsitoAggiunta::NonMemorizzata);
        EXPECT_EQ(boxTexts(), QStringList{u"Impossibile memorizzare la nuova manifestazione."_s});
        NienteCambiato(c.nome);
        // Storing has to fail before archiving begins: not even a copy of 01 may exist.
        EXPECT_FALSE(QFileInfo::exists(Archivio(u"01"_s, autunno)));
    }
}

TEST_F(OperazioniTest, WithoutAnActiveFairNothingIsArchived) {
    // -1 stands for no active fair.
    testsupport::ImpostaFieraAttiva(-1);
    const auto r = ModuloManifestazioni::AggiungiManifestazione(Inverno({Voce(u"01"_s, u"A"_s, u"W1"_s)}));
    ASSERT_EQ(r.esito, EsitoAggiunta::Aggiunta);
    EXPECT_EQ(Attiva(), r.codice);
    EXPECT_FALSE(QFileInfo::exists(Archivio(u"01"_s, autunno)));
    // With no fair to leave, the live data is neither copied nor emptied. The parameters still
    // come from Autunno, as the next check shows: the source is chosen among the earlier fairs,
    // whether or not one is active.
    EXPECT_EQ(Agenti(DatabaseAzienda(u"01"_s)), QStringList{u"VIVO01"_s});
    EXPECT_EQ(TaglioMassimo(u"01"_s, r.codice), u"12"_s);
}

// Estate is stored first but dated 20240601, after Inverno's 20240115. Its 99 is a decoy: taking
// the latest fair instead of the latest earlier one would give 99 where Autunno's 12 is expected.
TEST_F(OperazioniTest, ANewFairBeforeALaterOneTakesParametersFromTheFairsBeforeIt) {
    const int dopo = testsupport::AggiungiFiera(u"Estate"_s, u"20240601"_s);
    testsupport::AggiungiVoce(dopo, u"01"_s, u"A"_s, u"E1"_s);
    Configurazione().execute(
        u"INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione, LungMaxTaglio) VALUES ('01', ?, 99)"_s,
        {dopo});
    const auto r = ModuloManifestazioni::AggiungiManifestazione(Inverno({Voce(u"01"_s, u"A"_s, u"W1"_s)}));
    ASSERT_EQ(r.esito, EsitoAggiunta::Aggiunta);
    EXPECT_EQ(gApplicazione->Manifestazioni().Item(3)->codice, r.codice);
    EXPECT_EQ(TaglioMassimo(u"01"_s, r.codice), u"12"_s);
    EXPECT_EQ(Intestazioni(r.codice), QStringList{u"01/A:01-%1-A"_s.arg(autunno)});
}

// Reactivating the active fair runs the full round trip. Its data must be in the archive and also
// live again; without the way back the live table would be empty, as it is after a fair is added.
TEST_F(OperazioniTest, ActivatingTheActiveFairArchivesAndBringsItBack) {
    const auto esito = ModuloManifestazioni::AttivaManifestazione(autunno);
    EXPECT_EQ(esito, ModuloManifestazioni::EsitoAttivazione::Attivata);
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(Attiva(), autunno);
    EXPECT_EQ(Agenti(Archivio(u"01"_s, autunno)), QStringList{u"VIVO01"_s});
    EXPECT_EQ(Agenti(DatabaseAzienda(u"01"_s)), QStringList{u"VIVO01"_s});
}

// A fair whose archive cannot be brought back is refused before the active fair is archived:
// the active fair stays active with its data, and nothing is archived or ended.
TEST_F(OperazioniTest, AnActivationThatCannotSucceedIsRefusedBeforeArchiving) {
    const auto esito = ModuloManifestazioni::AttivaManifestazione(primavera);
    EXPECT_EQ(esito, ModuloManifestazioni::EsitoAttivazione::AttivazioneImpossibile);
    // Stops the test if there is no box, because the first element of an empty list must not be
    // read.
    ASSERT_EQ(boxTexts().size(), 1);
    const QString box = boxTexts().first();
    EXPECT_TRUE(box.startsWith(u"Impossibile Attivare la Manifestazione selezionata.\n\n"_s)) << box.toStdString();
    // The box must show the folder in the form the system displays, together with the company, so
    // that the user can find what is missing.
    EXPECT_TRUE(box.contains(QDir::toNativeSeparators(QFileInfo(Archivio(u"01"_s, primavera)).absolutePath())))
        << box.toStdString();
    EXPECT_TRUE(box.contains(u"(Azienda 01)"_s)) << box.toStdString();
    // Looks for the folder rather than the database in it: the refusal must come before even the
    // folder is created.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(Archivio(u"01"_s, autunno)).absolutePath()));
    EXPECT_EQ(programmaTerminato, 0);
    NienteCambiato("rifiutata");
    EXPECT_TRUE(gApplicazione->IsManifestazioneAttiva());
}

// Starts without any fair, so the first one added finds nothing earlier to archive or to copy
// from.
class PrimaFieraTest : public FiereTest {};

// Companies added to the installation have no database until their first import: a second
// fair is added all the same, and the first one is archived for them as folders to come back to.
TEST_F(PrimaFieraTest, ASecondFairIsAddedWhileTheCompaniesHaveNoDatabase) {
    const auto prima = ModuloManifestazioni::AggiungiManifestazione(
        Inverno({Voce(u"01"_s, u"A"_s, u"W1"_s), Voce(u"02"_s, u"C"_s, u"W2"_s)}, u"20240115"_s));
    ASSERT_EQ(prima.esito, EsitoAggiunta::Aggiunta);
    const auto seconda = ModuloManifestazioni::AggiungiManifestazione(
        Inverno({Voce(u"01"_s, u"A"_s, u"S1"_s), Voce(u"02"_s, u"C"_s, u"S2"_s)}, u"20240701"_s));
    ASSERT_EQ(seconda.esito, EsitoAggiunta::Aggiunta);
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(Attiva(), seconda.codice);
    // With no database to copy, the folder alone records that the first fair was archived for the
    // company. Coming back to it depends on this: a fair whose archive is absent is refused.
    for (const QString& azienda : {u"01"_s, u"02"_s})
        EXPECT_TRUE(QFileInfo(platform::Paths::toHost(
                                  testsupport::Dati(u"Azienda%1\\Manif%2"_s.arg(azienda).arg(prima.codice))))
                        .isDir());

    // And the first fair comes back, each company with empty fair tables.
    EXPECT_EQ(ModuloManifestazioni::AttivaManifestazione(prima.codice),
              ModuloManifestazioni::EsitoAttivazione::Attivata);
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(Attiva(), prima.codice);
    EXPECT_EQ(programmaTerminato, 0);
}


TEST_F(PrimaFieraTest, TheFirstFairBecomesActiveWithNothingToArchiveOrCopy) {
    // Here the company does have a database, so an archive attempt would have something to work
    // on.
    testsupport::CreaDatabaseAzienda(u"01"_s);
    const auto r = ModuloManifestazioni::AggiungiManifestazione(Inverno({Voce(u"01"_s, u"A"_s, u"W1"_s)}));
    ASSERT_EQ(r.esito, EsitoAggiunta::Aggiunta);
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(Attiva(), r.codice);
    EXPECT_TRUE(gApplicazione->IsManifestazioneAttiva());
    // Without an earlier fair no rows are written at all, not even the row of initial values that
    // a line gets when its company has an earlier fair but the line is missing there.
    EXPECT_EQ(Scalare(u"SELECT count(*) FROM [ParametriPerAzienda/Manifestazione]"_s), u"0"_s);
    EXPECT_EQ(Scalare(u"SELECT count(*) FROM [ParametriPerAzienda/ManifestazioneLinea]"_s), u"0"_s);
}

}  // namespace
}  // namespace fiere
