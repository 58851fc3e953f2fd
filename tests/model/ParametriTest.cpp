/*
 * Saves general and print parameters through their Update, loads them back through ModuleMain and
 * compares what lands in the globals gParametriGenerali, gParametriStampa and gMastri. The tests
 * start from the fixture's fresh configuration database; two of them replace it with one that has
 * not been upgraded, to load rows of the earlier layout. Because the loads write to globals, tests
 * call model::ResetGlobals where values left by an earlier save or load would hide a failure. The
 * last test needs no database: it checks the in-memory holder of the print parameters by line.
 */
#include "ModelFixture.h"

#include "model/Manifestazione.h"
#include "model/Mastri.h"
#include "model/parametri.h"

namespace {

// The slash in the table names makes quoting necessary in SQL. count() and dump() quote the name
// themselves and take it as it is; statements given to exec() must pass it through quoteName
// first.
const QString kGenerali = "ParametriPerAzienda/Manifestazione";
const QString kStampa = "ParametriPerAzienda/ManifestazioneLinea";

// Builds one filled record of each kind, both for company 01 and fair 7. A test changes just the
// fields it is about before calling Update.
class ParametriTest : public ModelTest {
protected:
    // Switches are set to true and numbers to something other than 0, so a column that Update or
    // the load skips shows up as an initial value. The blanks around Rappresentazione1 and
    // Rappresentazione3 are there to be trimmed on saving: "  A " must come back as "A".
    static ParametriGenerali generali() {
        ParametriGenerali p;
        p.CodiceAzienda = "01";
        p.Manifestazione = 7;
        p.CntArticoloColore = 2;
        p.CntAreaVendita = true;
        p.AutoTCC = true;
        p.CntSerieArticolo = true;
        p.GestioneCC = true;
        p.GestioneSerieAlfanumeriche = true;
        p.GestioneColoriAlfanumerici = true;
        p.TipoStampaOfferta = 1;
        p.SegnalazioneScelte = 25;
        p.LungMaxTaglio = 120000;
        p.Scaduto1 = 1000;
        p.Rappresentazione1 = "  A ";
        p.Scaduto2 = 5000;
        p.Rappresentazione2 = "B";
        p.Rappresentazione3 = "C  ";
        p.DescrArticoloSuTerminalino = true;
        p.Obb_Agente = true;
        p.Obb_Nazione = true;
        p.Obb_codfis = true;
        p.Esp_Per_agente = true;
        return p;
    }
    // `segno` goes into the heading, address, season and first footers, so a test can tell which
    // saved record was loaded: stampa("02", "due") has the heading "Intestazione due".
    // PieDiPaginaIng, resa and PagamentoCamp are left alone on purpose, and the round trip expects
    // their initial values.
    static ParametriStampa stampa(const QString& linea, const QString& segno) {
        ParametriStampa p;
        p.CodiceAzienda = "01";
        p.Manifestazione = 7;
        p.linea = linea;
        p.Intestazione = "Intestazione " + segno;
        // Address lines are numbered from 1 to 16 here, while the round trip reads the first and
        // the last by field name, which checks both ends of the numbering.
        for (int i = 1; i <= 16; ++i) p.Indirizzo(i) = QString("riga %1 %2").arg(i).arg(segno);
        p.Stagione = "PE" + segno;
        p.PieDiPaginaIta = "ita " + segno;
        p.PieDiPaginaSpa = "spa " + segno;
        p.PieDiPaginaItaBis1 = " bis1 ";
        p.PieDiPaginaSpaBis2 = "bis2 spa";
        p.ConsegnaIta1 = "consegna";
        p.ConsegnaSpa2 = "entrega";
        p.pagamento = true;
        p.Spedizioniere = true;
        p.agente = true;
        p.DesArticolo = true;
        p.TotaleOrdine = true;
        p.ReportStampa = "OFFQAX.RPT";
        p.Top = 1.5;
        p.BOTTOM = 1.5;
        return p;
    }
};

TEST_F(ParametriTest, GeneralParametersRoundTrip) {
    ParametriGenerali p = generali();
    p.Update();
    EXPECT_TRUE(gDbCondiviso.isOpen());  // the parameters editor goes on with it
    // A second Update edits the same row.
    p.LungMaxTaglio = 0;
    p.Update();
    // One row after two saves shows that the second one found the row by its key instead of
    // inserting. The 0 expected below for LungMaxTaglio shows that it also replaced the 120000 of
    // the first save.
    EXPECT_EQ(count(kGenerali), 1);

    ModuleMain::CaricaParametriGenerali(7, "01");
    const ParametriGenerali& g = gParametriGenerali;
    EXPECT_EQ(g.CodiceAzienda, "01");
    EXPECT_EQ(g.Manifestazione, 7);
    EXPECT_EQ(g.CntArticoloColore, 2);
    EXPECT_TRUE(g.CntAreaVendita);
    EXPECT_TRUE(g.AutoTCC);
    EXPECT_TRUE(g.CntSerieArticolo);
    EXPECT_TRUE(g.GestioneCC);
    EXPECT_TRUE(g.GestioneSerieAlfanumeriche);
    EXPECT_TRUE(g.GestioneColoriAlfanumerici);
    EXPECT_EQ(g.TipoStampaOfferta, 1);
    EXPECT_EQ(g.SegnalazioneScelte, 25);
    EXPECT_EQ(g.LungMaxTaglio, 0);
    EXPECT_EQ(g.Scaduto1, 1000);
    EXPECT_EQ(g.Rappresentazione1, "A");  // the three texts are stored trimmed
    EXPECT_EQ(g.Scaduto2, 5000);
    EXPECT_EQ(g.Rappresentazione2, "B");
    EXPECT_EQ(g.Rappresentazione3, "C");
    EXPECT_TRUE(g.DescrArticoloSuTerminalino);
    EXPECT_TRUE(g.Obb_Agente);
    EXPECT_TRUE(g.Obb_Nazione);
    EXPECT_TRUE(g.Obb_codfis);
    EXPECT_TRUE(g.Esp_Per_agente);
}

// The first load leaves AutoTCC true in the global. The load for company 02, which has no row,
// must clear it and not keep the values of company 01, while still recording the company and fair
// asked for.
TEST_F(ParametriTest, CompanyWithoutRowGetsTheInitialValues) {
    generali().Update();
    ModuleMain::CaricaParametriGenerali(7, "01");
    EXPECT_TRUE(gParametriGenerali.AutoTCC);
    ModuleMain::CaricaParametriGenerali(7, "02");
    EXPECT_FALSE(gParametriGenerali.AutoTCC);
    EXPECT_EQ(gParametriGenerali.CntArticoloColore, 0);
    EXPECT_EQ(gParametriGenerali.CodiceAzienda, "02");
    EXPECT_EQ(gParametriGenerali.Manifestazione, 7);

    // Update leaves gDbCondiviso open, so the globals are reset before the database file is
    // removed. The load that follows has no file to read and must still give the initial values,
    // with fair 8 as asked.
    model::ResetGlobals();
    QFile::remove(cfg);
    ModuleMain::CaricaParametriGenerali(8, "01");
    EXPECT_FALSE(gParametriGenerali.AutoTCC);
    EXPECT_EQ(gParametriGenerali.Manifestazione, 8);
}

// CreateDatabase alone gives the layout without the upgrade step that the fixture's own database
// has been through. The row inserted names just the columns it fills, and the switches it leaves
// out must load as false.
TEST_F(ParametriTest, RowOlderThanTheUpgradedSwitchesLoads) {
    model::ResetGlobals();
    QFile::remove(cfg);
    schema::CreateDatabase(schema::DbKind::Configurazione, cfg);
    exec(QString("INSERT INTO %1 (Azienda, Manifestazione, AutoTCC, Scaduto1, Rappresentazione1) "
                 "VALUES ('01', 7, 1, 300, 'X')")
             .arg(dao::Database::quoteName(kGenerali)));
    // Before the upgrade the switches are missing; after it they hold nothing of their own.
    for (bool aggiornato : {false, true}) {
        // The first pass loads the row from the layout as created, the second after the upgrade.
        // Both expect the same values, so the upgrade must also preserve what the row already
        // held.
        if (aggiornato)
            ModuleMain::AggiornaDatabaseConfigurazione(ModuleMain::PercorsoDatabaseConfigurazione());
        ModuleMain::CaricaParametriGenerali(7, "01");
        EXPECT_TRUE(gParametriGenerali.AutoTCC) << aggiornato;
        EXPECT_EQ(gParametriGenerali.Scaduto1, 300) << aggiornato;
        EXPECT_EQ(gParametriGenerali.Rappresentazione1, "X") << aggiornato;
        EXPECT_FALSE(gParametriGenerali.Obb_Agente) << aggiornato;
        EXPECT_FALSE(gParametriGenerali.GestioneColoriAlfanumerici) << aggiornato;
    }
}

// Two failures are tried, a locked database and a text too long for its column. Each must raise
// its own error number and leave the row exactly as the first Update wrote it.
TEST_F(ParametriTest, UpdateThatCannotWriteKeepsTheRow) {
    ParametriGenerali p = generali();
    p.Update();
    const QString prima = dump(kGenerali);
    // Changed in memory before both attempts, so that a save which wrote some fields before
    // failing would show in the dump.
    p.AutoTCC = false;
    lockDatabase();
    EXPECT_EQ(numeroErrore([&] { p.Update(); }), dao::errLockedByUser);
    // The lock must go before the next attempt, otherwise that one would stop at errLockedByUser
    // and never reach the check of the text's length.
    unlockDatabase();
    p.Rappresentazione1 = QString(300, 'x');
    EXPECT_EQ(numeroErrore([&] { p.Update(); }), dao::errFieldTooSmall);
    EXPECT_EQ(dump(kGenerali), prima);
}

// Both records have the same company, fair and line, so the second save must replace the first:
// one row remains and its texts end in "y", not "x".
TEST_F(ParametriTest, PrintParametersRoundTrip) {
    stampa("02", "x").Update();
    ParametriStampa p = stampa("02", "y");
    p.Update();
    EXPECT_TRUE(gDbCondiviso.isOpen());
    EXPECT_EQ(count(kStampa), 1);

    ModuleMain::CaricaParametriStampa(7, "01", "02");
    const ParametriStampa& s = gParametriStampa;
    EXPECT_EQ(s.Intestazione, "Intestazione y");
    EXPECT_EQ(s.indirizzo1, "riga 1 y");
    EXPECT_EQ(s.Indirizzo16, "riga 16 y");
    EXPECT_EQ(s.Stagione, "PEy");
    EXPECT_EQ(s.PieDiPaginaIta, "ita y");
    EXPECT_EQ(s.PieDiPaginaSpa, "spa y");
    EXPECT_EQ(s.PieDiPaginaIng, "");
    EXPECT_EQ(s.PieDiPaginaItaBis1, " bis1 ");  // texts are not trimmed
    EXPECT_EQ(s.PieDiPaginaSpaBis2, "bis2 spa");
    EXPECT_EQ(s.ConsegnaIta1, "consegna");
    EXPECT_EQ(s.ConsegnaSpa2, "entrega");
    EXPECT_TRUE(s.pagamento);
    EXPECT_FALSE(s.resa);
    EXPECT_TRUE(s.Spedizioniere);
    EXPECT_FALSE(s.PagamentoCamp);
    EXPECT_TRUE(s.agente);
    EXPECT_TRUE(s.DesArticolo);
    EXPECT_TRUE(s.TotaleOrdine);
    EXPECT_EQ(s.ReportStampa, "OFFQAX.RPT");
    EXPECT_DOUBLE_EQ(s.Top, 1.5);
    EXPECT_DOUBLE_EQ(s.BOTTOM, 1.5);
}

TEST_F(ParametriTest, LineWithoutRowTakesTheNextLineOfTheSameCompanyAndFair) {
    stampa("02", "due").Update();
    stampa("05", "cinque").Update();
    ParametriStampa altra = stampa("01", "altra");
    altra.CodiceAzienda = "02";
    altra.Update();
    ParametriStampa fiera8 = stampa("01", "fiera8");
    fiera8.Manifestazione = 8;
    fiera8.Update();

    const struct {
        int fiera;
        const char* azienda;
        const char* linea;
        const char* intestazione;  // empty: the initial values
    } casi[] = {
        {7, "01", "02", "Intestazione due"},
        {7, "01", "03", "Intestazione cinque"},
        {7, "01", "06", ""},
        {7, "01", "  ", "Intestazione due"},
        {6, "01", "02", ""},  // the next row is of another fair
        {7, "00", "  ", ""},  // the next row is of another company
        {7, "02", "  ", "Intestazione altra"},
    };
    for (const auto& c : casi) {
        ModuleMain::CaricaParametriStampa(c.fiera, c.azienda, c.linea);
        EXPECT_EQ(gParametriStampa.Intestazione, c.intestazione) << c.fiera << c.azienda << c.linea;
        EXPECT_EQ(gParametriStampa.linea, c.linea);
        EXPECT_EQ(gParametriStampa.CodiceAzienda, c.azienda);
        EXPECT_EQ(gParametriStampa.Manifestazione, c.fiera);
        // The builder sets pagamento in the four rows saved, so it must be true exactly where a
        // heading is expected. The first character of the expected heading tells the two cases
        // apart.
        EXPECT_EQ(gParametriStampa.pagamento, *c.intestazione != 0);
    }
}

// The row is written before the upgrade and loaded after it. The second footers, which it never
// had, must read as empty while the older columns keep their values.
TEST_F(ParametriTest, RowOlderThanTheSecondFootersLoadsThemEmpty) {
    model::ResetGlobals();
    QFile::remove(cfg);
    schema::CreateDatabase(schema::DbKind::Configurazione, cfg);
    exec(QString("INSERT INTO %1 (Azienda, Manifestazione, Linea, Intestazione, PieDiPaginaIta, TOP) "
                 "VALUES ('01', 7, '02', 'Testa', 'piede', 2.25)")
             .arg(dao::Database::quoteName(kStampa)));
    ModuleMain::AggiornaDatabaseConfigurazione(ModuleMain::PercorsoDatabaseConfigurazione());
    ModuleMain::CaricaParametriStampa(7, "01", "02");
    EXPECT_EQ(gParametriStampa.Intestazione, "Testa");
    EXPECT_EQ(gParametriStampa.PieDiPaginaIta, "piede");
    EXPECT_EQ(gParametriStampa.PieDiPaginaItaBis1, "");
    EXPECT_EQ(gParametriStampa.PieDiPaginaSpaBis2, "");
    EXPECT_DOUBLE_EQ(gParametriStampa.Top, 2.25);
}

TEST_F(ParametriTest, CaricaParametriLoadsTheThreeForTheActiveFairOnly) {
    // VALUES without column names depends on the order of the table's columns; the last one, 100,
    // is read back below as NumeroPartenza.
    exec(QString("INSERT INTO %1 VALUES ('01', 7, '01', '  ', 'Italia', 'A', 100)")
             .arg(dao::Database::quoteName("MastriPerAzienda/Manifestazione")));
    generali().Update();
    stampa("02", "due").Update();
    model::ResetGlobals();

    // Without an active fair nothing changes.
    gParametriGenerali.Scaduto2 = 77;
    // The value 77 was never saved, so it survives only if neither call loads anything.
    ModuleMain::CaricaParametri(nullptr, "01", "02");
    ModuleMain::CaricaParametri();  // no source installed yet
    EXPECT_EQ(gMastri, nullptr);
    EXPECT_EQ(gParametriGenerali.Scaduto2, 77);
    gAziendaCorrente = "01";
    gLineaCorrente = "  ";
    // A source that is installed but returns a null pointer must count as no active fair, just
    // like having no source.
    ModuleMain::ImpostaFonteManifestazioneAttiva([] { return std::shared_ptr<Manifestazione>(); });
    ModuleMain::CaricaParametri();
    EXPECT_EQ(gMastri, nullptr);
    EXPECT_EQ(gParametriStampa.Intestazione, "");

    auto attiva = std::make_shared<Manifestazione>();
    attiva->codice = 7;
    // The lambda holds its own copy of the shared pointer, which keeps the fair alive for as long
    // as the source is kept.
    ModuleMain::ImpostaFonteManifestazioneAttiva([attiva] { return attiva; });
    ModuleMain::CaricaParametri();
    ASSERT_NE(gMastri, nullptr);
    EXPECT_EQ(gMastri->Count(), 1);
    EXPECT_EQ(gMastri->Item(1)->NumeroPartenza, 100);
    EXPECT_EQ(gParametriGenerali.Scaduto2, 5000);
    EXPECT_TRUE(gParametriGenerali.AutoTCC);
    EXPECT_EQ(gParametriStampa.Intestazione, "Intestazione due");
    EXPECT_EQ(gParametriStampa.linea, "  ");
}

TEST_F(ParametriTest, RememberedLoadsReadAgainAfterAWrite) {
    exec(QString("INSERT INTO %1 VALUES ('01', 7, '01', '  ', 'Italia', 'A', 100)")
             .arg(dao::Database::quoteName("MastriPerAzienda/Manifestazione")));
    generali().Update();
    stampa("02", "due").Update();
    model::ResetGlobals();
    Manifestazione attiva;
    attiva.codice = 7;

    // Lives until the end of the test, so the loads below run while it is in force.
    ModuleMain::ParametriRicordati ricordati;
    ModuleMain::CaricaParametri(&attiva, "01", "02");
    ASSERT_NE(gMastri, nullptr);
    // Changed in memory only: the next load of the same company gives back what was read.
    gParametriGenerali.Scaduto2 = 77;
    ModuleMain::CaricaParametri(&attiva, "01", "02");
    EXPECT_EQ(gParametriGenerali.Scaduto2, 5000);

    // Another connection writes: the next load reads the new values.
    exec(QString("UPDATE %1 SET NumeroPartenza = 200").arg(dao::Database::quoteName("MastriPerAzienda/Manifestazione")));
    // The two writes take different ways, a statement on a separate connection and Update itself.
    // The next load must notice both, giving 200 and 6000.
    ParametriGenerali g = generali();
    g.Scaduto2 = 6000;
    g.Update();
    ModuleMain::CaricaParametri(&attiva, "01", "02");
    EXPECT_EQ(gParametriGenerali.Scaduto2, 6000);
    EXPECT_EQ(gMastri->Item(1)->NumeroPartenza, 200);

    // Another line is another load.
    stampa("03", "tre").Update();
    ModuleMain::CaricaParametri(&attiva, "01", "02");
    EXPECT_EQ(gParametriStampa.Intestazione, "Intestazione due");
    ModuleMain::CaricaParametri(&attiva, "01", "03");
    EXPECT_EQ(gParametriStampa.Intestazione, "Intestazione tre");
}

TEST_F(ParametriTest, HolderGivesAndReplacesOnlyLinesItHas) {
    parametri p;
    EXPECT_EQ(p.Stampa("02"), nullptr);
    p.setStampa("02", std::make_shared<ParametriStampa>());
    EXPECT_EQ(p.ParametriPerLinea.Count(), 0);

    auto due = std::make_shared<ParametriStampa>(stampa("02", "a"));
    p.ParametriPerLinea.Add("02", due);
    auto altro = std::make_shared<ParametriStampa>(stampa("02", "b"));
    p.setStampa("02", altro);
    // Shared pointers compare by address, so the holder must give back the very object it was
    // handed, not an equal copy.
    EXPECT_EQ(p.Stampa("02"), altro);
    EXPECT_EQ(p.ParametriPerLinea.Count(), 1);
    EXPECT_EQ(p.Generali, nullptr);
}

}  // namespace
