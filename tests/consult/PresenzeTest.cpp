// The presences by nation and by agent, the price-list articles no order chose and the stock
// against the orders: work tables checked against golden files, one PDF per template family read
// back, the live company database never written.

#include "ConsultFixture.h"
#include "consult/Presenze.h"
#include "consult/ReportConsultazione.h"
#include "reports/ModuloReport.h"
#include "support/Anteprima.h"
#include "support/Copione.h"
#include "support/TestoPdf.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

using Modulo_Cons::FiltriPresenze;

// These tests call the report functions of Modulo_Cons directly, without the window, and check the
// work tables they leave behind. A run goes through Pdf, which prints the preview and returns its
// text, or through Senza, which only closes it; tabella, esiste and Oro then read the last work
// database, so they have to come after the run they check. The fixture takes a snapshot of the
// live database at the end of SetUp and compares it in TearDown, so a test that changes live data
// itself must renew prima_ once it has finished writing.
class Presenze : public ConsultTest {
protected:
    void SetUp() override {
        ConsultTest::SetUp();
        Carica(live, "presenze01.sql");
        testsupport::AggiungiVoce(attiva, "01", "02", "PE27");
        testsupport::AggiungiVoce(attiva, "01", "02", "PE28");
        auto conf = testsupport::Configurazione();
        conf.execute("INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES ('01', '02', 'Maglia')");
        conf.execute(
            "INSERT INTO [MastriPerAzienda/Manifestazione] (Manifestazione, Azienda, Mastro, Linea, DescrizioneMastro, "
            "Serie, NumeroPartenza) VALUES (?, '01', '01', '  ', 'Clienti Italia', 'A', 1)",
            {attiva});
        gApplicazione.Rilascia();
        gApplicazione.get();
        // No panel runs here to work out the agent mode, so the tests set it: 5 goes by the whole
        // agent code, 3 by the person behind the agent part. It is a global, hence set again for
        // every test.
        gTipoAgentiPresenze = 5;
        ModuloReport::InstallaReport();
        prima_ = statoCompleto();
    }
    // The comparison comes before the base TearDown, while the live database is still as the test
    // left it.
    void TearDown() override {
        EXPECT_EQ(statoCompleto(), prima_) << "a report never writes the database it reads";
        ConsultTest::TearDown();
    }

    // Adds to the base fixture's snapshot the article, stock and carded customer tables these
    // reports read. A table that does not exist is passed over, which lets a test drop one and
    // take a new snapshot.
    QString statoCompleto() const {
        auto db = dao::Database::open(live, dao::OpenOptions{true, false});
        QString s = statoLive();
        for (const char* t : {"giacenze", "Articoli", "articoli_in_listino", "clientiSchedati"})
            if (db.hasTable(QLatin1String(t))) s += testsupport::dumpRows(db, QLatin1String(t));
        return s;
    }

    // Opens the database anew on each call, so it reads the run just finished and keeps no handle
    // open into the next one.
    static QStringList tabella(const QString& sql) {
        auto db = dao::Database::open(Modulo_Cons::UltimoDatabaseLavoro(), dao::OpenOptions{true, false});
        return testsupport::queryRows(db, sql);
    }
    static bool esiste(const QString& t) {
        return dao::Database::open(Modulo_Cons::UltimoDatabaseLavoro(), dao::OpenOptions{true, false})
            .hasTable(t);
    }

    // The work table's rows in the order written, against data/<file>; ORVEL_AGGIORNA_ORO=1 writes it.
    static void Oro(const QString& tabellaLavoro, const QString& file, const QString& ordine = "rowid") {
        // With rowid the order of writing is itself under test. Callers that pass sort columns
        // compare the content only, whatever order the rows were inserted in.
        const QStringList righe = tabella("SELECT * FROM " + tabellaLavoro + " ORDER BY " + ordine);
        QFile f(testsupport::CartellaSorgente(__FILE__) + "/data/" + file);
        // Only the presence of the variable counts, whatever its value. In this mode the file is
        // rewritten and nothing is compared, so the new content has to be read by a person.
        if (qEnvironmentVariableIsSet("ORVEL_AGGIORNA_ORO")) {
            // A fatal assertion inside a helper leaves the helper only; the test that called it
            // goes on with its next line.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write((righe.join('\n') + '\n').toUtf8());
            return;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        QStringList attese = QString::fromUtf8(f.readAll()).split('\n');
        // The file ends with a newline, so split yields one empty piece after the last row. Just
        // that one is dropped, and a blank row before it would still count as a difference.
        if (!attese.isEmpty() && attese.back().isEmpty()) attese.pop_back();
        EXPECT_EQ(righe, attese) << file.toStdString();
    }

    // Runs a report whose preview is printed to a PDF and read back; empty when none opened.
    QString Pdf(const std::function<void()>& corsa, const QString& titolo) {
        QString testo;
        Copione copione;
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            EXPECT_EQ(d.windowTitle(), titolo);
            // The pages to look at, beside the window pictures.
            testo = testsupport::PdfAnteprima(d, QDir(root()).filePath("report.pdf"), true,
                                              QString(titolo).replace(' ', '_') + ".pdf");
            d.reject();
        });
        corsa();
        return testo;
    }
    // A run whose preview is closed at once.
    template <typename F>
    auto Senza(F corsa) {
        // The script is a local, so it stays in force until the run has returned its result.
        Copione copione;
        copione.poi<QPrintPreviewDialog>([](QPrintPreviewDialog& d) { d.reject(); });
        return corsa();
    }

    // The snapshot TearDown compares against. It is not prima, without the underscore, which is
    // the number of the earlier fair.
    QString prima_;
};

// ------------------------------------------------------------------ helpers of the reports

TEST(PresenzeDate, Sottotitolo) {
    const struct {
        const char *da, *a, *atteso;
    } casi[] = {
        {"20260115", "20260117", "Presenze dal 15/01/2026 al 17/01/2026"},
        {"20260115", "", "Presenze del 15/01/2026"},
        {"", "", " "},
        {"", "20260117", " al 17/01/2026"},
    };
    for (const auto& c : casi) EXPECT_EQ(Modulo_Cons::SottotitoloDate(c.da, c.a), c.atteso) << c.da << "-" << c.a;
}

TEST_F(Presenze, YardeInMetriNelleIstruzioniComeLaFunzione) {
    auto db = dao::Database::open(live, dao::OpenOptions{true, false});
    for (double q : {2.5, 3.7, 10.0, 0.0, 1.7, 5.0, 1.04, 2.25, 25.1, -2.5, -25.1, 1000.4, 10.4, 0.95}) {
        // The SQL expression yields millionths of a metre, divided here to get metres. "?1" is a
        // numbered parameter, so the one bound value serves wherever the expression repeats it.
        const double sql =
            db.scalar("SELECT (" + Modulo_Cons::SqlYardeInMetriMilionesimi("?1") + ") / 1000000.0", {q}).toDouble();
        // Compared with no tolerance: the statements and the function must give the very same
        // double, or a total added up in SQL would differ from one added up in code. The values
        // include halves, zero and negatives.
        EXPECT_EQ(sql, Modulo_Cons::ConvertiYardeInMetri(q)) << q;
    }
}

// ------------------------------------------------------------------ presences by nation

TEST_F(Presenze, NazioneSinteticaERiepilogo) {
    FiltriPresenze f;
    const QString t = Pdf([&] { EXPECT_TRUE(Modulo_Cons::PresenzeNazioneSintetica(f, false)); },
                          "Presenze per Nazione Sintetica");
    // Sorted by columns, because this table's order of writing is not part of the check.
    Oro("TR_PresenzeNazSint", "presenze_nazione_sintetica.csv", "DMastro, nazione, nominativo, ragione_sociale1");
    EXPECT_TRUE(t.contains("Presenze Per Nazione")) << t.toStdString();
    EXPECT_TRUE(t.contains("Maison Dupont SA"));
    EXPECT_TRUE(t.contains("Inverno 2026"));
    // The lone blank between the bars is the subtitle for no dates, and "N" means no page break.
    EXPECT_EQ(tabella("SELECT Titolo, Sottotitolo, Manifestazione, Nota1 FROM TR_Titolo"),
              QStringList{"Presenze Per Nazione| |Inverno 2026|N"});

    // Kept to show that the summary fills the table with the very same rows. Only the title and
    // the page break mark, now "S", tell the two runs apart.
    const QStringList sintetica = tabella("SELECT * FROM TR_PresenzeNazSint ORDER BY 1, 2, 3, 4");
    f.saltoPagina = true;
    Senza([&] { return Modulo_Cons::PresenzeNazioneSintetica(f, true); });
    EXPECT_EQ(tabella("SELECT * FROM TR_PresenzeNazSint ORDER BY 1, 2, 3, 4"), sintetica);
    EXPECT_EQ(tabella("SELECT Titolo, Nota1 FROM TR_Titolo"), QStringList{"Riepilogo Presenze Per Nazione|S"});
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(Presenze, NazioneAnaliticaConvertiYardeESenzaArticoloMancante) {
    const QString t = Pdf([] { EXPECT_TRUE(Modulo_Cons::PresenzeNazioneAnalitica({})); }, "Presenze per Nazione Analitica");
    Oro("TR_PresenzeNazDett", "presenze_nazione_analitica.csv", "Ordine, Articolo, Colore, Um");
    EXPECT_TRUE(t.contains("Tweed cardato")) << t.toStdString();
    // This article is ordered, as the stock tests show with an availability of -1, but it has no
    // row in the detail.
    EXPECT_EQ(tabella("SELECT count(*) FROM TR_PresenzeNazDett WHERE Articolo = 'SCONOSCIUTO'"), QStringList{"0"});
}

// One run with one filter set and the customers it must leave.
struct CasoFiltro {
    const char* nome;
    // Filled by position in the cases: the first flag keeps new customers only, then after the
    // second flag come the nation or agent, the line, and the first and last day as yyyymmdd.
    FiltriPresenze filtri;
    QStringList clienti;  // the customers listed, by name
};

TEST_F(Presenze, FiltriDellaNazione) {
    // One filter at a time, so a failing case points to its own condition. The nation with an
    // apostrophe would break a statement in which the value were pasted unescaped between quotes.
    const CasoFiltro casi[] = {
        {"solo nuovi", {true, false, "", "", "", ""}, {"Maison Dupont SA"}},
        {"nazione con apostrofo", {false, false, "COSTA D'AVORIO", "", "", ""}, {"Pezzi Spa"}},
        {"linea", {false, false, "", "02", "", ""}, {"Maison Dupont SA"}},
        {"un giorno", {false, false, "", "", "20260215", "20260215"}, {"Pezzi Spa", "Stoffe Srl"}},
        {"dal giorno", {false, false, "", "", "20260213", "20260213"}, {"Maison Dupont SA"}},
        {"intervallo", {false, false, "", "", "20260211", "20260212"}, {"Tessuti Vivi"}},
    };
    for (const auto& c : casi) {
        Senza([&] { return Modulo_Cons::PresenzeNazioneSintetica(c.filtri, false); });
        EXPECT_EQ(tabella("SELECT DISTINCT ragione_sociale1 FROM TR_PresenzeNazSint ORDER BY 1"), c.clienti) << c.nome;
    }
    // Reads the title of the last run only, so the case with the range from 11 to 12 February has
    // to stay at the end of the list.
    EXPECT_EQ(tabella("SELECT Sottotitolo FROM TR_Titolo"), QStringList{"Presenze dal 11/02/2026 al 12/02/2026"});
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(Presenze, NessunOrdineNessunTitolo) {
    // No step is queued, as no preview may open when there is nothing to report.
    Copione nessuna;
    EXPECT_FALSE(Modulo_Cons::PresenzeNazioneSintetica({false, false, "XX", "", "", ""}, false));
    EXPECT_EQ(boxTexts(), QStringList{"Nessun Ordine da Elaborare !!"});
    // The run stops before the title is written, so the table itself is missing and not merely
    // empty.
    EXPECT_FALSE(esiste("TR_Titolo"));
    ui->clear();
    EXPECT_FALSE(Modulo_Cons::PresenzeAgenteSintetica({false, false, "99ZZZ", "", "", ""}));
    EXPECT_FALSE(Modulo_Cons::PresenzeAgenteAnalitica({false, false, "99ZZZ", "", "", ""}, "CODICE"));
    EXPECT_FALSE(Modulo_Cons::PresenzeNazioneAnalitica({false, false, "XX", "", "", ""}));
    // One message for each of the three runs since the clear.
    EXPECT_EQ(boxTexts().size(), 3);
}

TEST_F(Presenze, AgentiPerPersonaSenzaZona) {
    // Orders of 01AAA and 02AAA: two agents by whole code, one person @@AAA by the agent part.
    Senza([] { return Modulo_Cons::PresenzeNazioneSintetica({}, false); });
    // By whole code 01AAA is Rossi, while 02AAA has no agent row and falls under "Senza Agente".
    EXPECT_EQ(tabella("SELECT DISTINCT nominativo FROM TR_PresenzeNazSint ORDER BY 1"),
              (QStringList{"Rossi", "Senza Agente"}));
    // From here both codes lead to the row @@AAA, so the two names become one person.
    gTipoAgentiPresenze = 3;
    Senza([] { return Modulo_Cons::PresenzeNazioneSintetica({}, false); });
    EXPECT_EQ(tabella("SELECT DISTINCT nominativo FROM TR_PresenzeNazSint ORDER BY 1"), QStringList{"Rossi persona"});
    // In this mode the filter is the agent part alone, without the zone. "AAA" therefore brings in
    // the orders of both codes, all five of the fair.
    Senza([] { return Modulo_Cons::PresenzeAgenteAnalitica({false, false, "AAA", "", "", ""}, "CODICE"); });
    EXPECT_EQ(tabella("SELECT DISTINCT Ordine FROM TR_PresenzeNazDett ORDER BY 1"),
              (QStringList{"A1", "A2", "B3", "B4", "B5"}));
}

// ------------------------------------------------------------------ presences by agent

TEST_F(Presenze, AgenteAnaliticaTelefonoAttenzioneELayout) {
    const QString t = Pdf([] { EXPECT_TRUE(Modulo_Cons::PresenzeAgenteAnalitica({}, "CODICE")); },
                          "Presenze per Agente Analitica");
    Oro("TR_PresenzeNazDett", "presenze_agente_analitica.csv", "Ordine, Articolo, Colore, Um");
    EXPECT_TRUE(t.contains("Tel. 0472")) << t.toStdString();
    Senza([] { return Modulo_Cons::PresenzeAgenteAnalitica({}, "DESCRIZIONE"); });
    // With the layout by description the code is empty, so the joined text starts with the slash.
    EXPECT_EQ(tabella("SELECT DISTINCT Articolo || '/' || descrizione FROM TR_PresenzeNazDett WHERE Ordine = 'A1'"),
              QStringList{"/Gabardine di lana"});
}

TEST_F(Presenze, AgenteSinteticaRotturaPerClienteMezziEClienteDiSoliPezziUltimo) {
    {
        auto db = dao::Database::open(live);
        // Three customers "Neri" of Rossi: the query puts them in the order of their whole names,
        // and the one in Milano falls between the two in Roma. Zeta Pezzi, of pieces alone, last.
        const char* const clienti[] = {"('C6', '01', '00006', 'Neri', 'A', 'Roma')", "('C7', '01', '00007', 'Neri', 'B', 'Milano')",
                                       "('C8', '01', '00008', 'Neri', 'C', 'Roma')",
                                       "('C9', '01', '00009', 'Zeta Pezzi', NULL, 'Zurigo')"};
        for (const char* c : clienti)
            db.execute(QString("INSERT INTO Clienti (cliente, mastro, sotconto, ragione_sociale1, ragione_sociale2, localita) "
                               "VALUES %1").arg(c));
        // The order number also picks the customer: order 6 belongs to C6, and so on to order 9
        // and C9. All go to agent 01AAA, so the breaks fall between customers and not between
        // agents.
        for (int n = 6; n <= 9; ++n)
            db.execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, "
                       "Linea) VALUES (?, 'C', ?, '20260214', ?, '01AAA', '01')",
                       {attiva, n, QString("C%1").arg(n)});
        // The two lines of 2.5 cards on order 6 tell apart two ways of rounding. Rounded after
        // each line, with halves going to the even number, 2.5 becomes 2 and then 2 + 2.5 = 4.5
        // becomes 4; rounding only the final sum would give 5.
        const struct {
            int numero, riga;
            const char *colore, *um;
            double qta;
        } righe[] = {{6, 1, "T+CC", "N.", 2.5}, {6, 2, "T+CC", "N.", 2.5}, {6, 3, "060", "MT", 16.4},
                     {7, 1, "060", "MT", 0.35},   {7, 2, "061", "KG", 1.05},  {8, 1, "T+CC", "N.", 1.5},
                     {8, 2, "062", "YD", 2.5},    {9, 1, "010", "N.", 3}};
        for (const auto& r : righe)
            db.execute("INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta) "
                       "VALUES (?, 'C', ?, ?, 'GABARDINE', ?, ?, ?)",
                       {attiva, r.numero, r.riga, r.colore, r.um, r.qta});
        // The test has written to the live database itself, so the snapshot is renewed; with the
        // old one TearDown would blame the report for these rows.
        prima_ = statoCompleto();
    }
    const QString t = Pdf([] { EXPECT_TRUE(Modulo_Cons::PresenzeAgenteSintetica({})); }, "Presenze per Agente Sintetica");
    // Neri of Roma twice, around Neri of Milano; colour cards 2.5 + 2.5 brought to 2, then 4.5 to 4;
    // 1.5 to 2; 2.5 yards 2.4 metres. Zeta Pezzi, last of the query, listed all the same.
    Oro("TR_PresenzeAgenteSint", "presenze_agente_sintetica.csv");
    EXPECT_TRUE(t.contains("Zeta Pezzi")) << t.toStdString();
    // The highest rowid is the row written last. A customer's row is due when the next customer
    // begins, and the last one has no next, so it depends on the writing done after the loop.
    EXPECT_EQ(tabella("SELECT Cliente FROM TR_PresenzeAgenteSint ORDER BY rowid DESC LIMIT 1"), QStringList{"Zeta Pezzi"});
    EXPECT_EQ(tabella("SELECT Nota2 FROM TR_Titolo"), QStringList{"MT"});
}

TEST_F(Presenze, AgenteSinteticaClientiSchedatiDiGreldano) {
    // The name is changed in the configuration, so the application object is released and taken
    // again before the report can see it.
    testsupport::Configurazione().execute("UPDATE Aziende SET RagioneSociale = 'Greldano Tessuti' WHERE Azienda = '01'");
    gApplicazione.Rilascia();
    gApplicazione.get();
    {
        auto db = dao::Database::open(live);
        // This table takes the fair number as text, unlike the order tables above.
        const QString fiera = QString::number(attiva);
        // Three cards, each for a different path: this one has no orders and a sotConto beginning
        // with "n", the second has no orders and an agent code unlike the others, and the third
        // belongs to a customer who has already ordered.
        db.execute("INSERT INTO clientiSchedati (Manifestazione, Azienda, Linea, Cliente, sotConto, Attivita, Localita, "
                   "RagioneSociale1, Agente, cntOrdini) VALUES (?, '01', 'NOLINE', 'C8', 'n0008', 'V', 'Biella', "
                   "'Visitatore Nuovo', '01AAA', 0)",
                   {fiera});
        db.execute("INSERT INTO clientiSchedati (Manifestazione, Azienda, Linea, Cliente, sotConto, Attivita, Localita, "
                   "RagioneSociale1, Agente, cntOrdini) VALUES (?, '01', 'NOLINE', 'C9', '00009', 'I', 'Como', "
                   "'Visitatore Vecchio', '09ZZZ', 0)",
                   {fiera});
        db.execute("INSERT INTO clientiSchedati (Manifestazione, Azienda, Linea, Cliente, sotConto, Attivita, Localita, "
                   "RagioneSociale1, Agente, cntOrdini) VALUES (?, '01', 'NOLINE', 'C1', '00001', 'I', 'Prato', "
                   "'Tessuti Vivi', '01AAA', 1)",
                   {fiera});
        // Renewed after the block, when the three cards are written and the connection is closed.
        prima_ = statoCompleto();
    }
    Senza([] { return Modulo_Cons::PresenzeAgenteSintetica({}); });
    Oro("TR_PresenzeAgenteSint", "presenze_agente_sintetica_greldano.csv");
    // A line chosen: no carded customers; only the new ones with "Solo Nuovi Clienti".
    Senza([] { return Modulo_Cons::PresenzeAgenteSintetica({false, false, "", "01", "", ""}); });
    // "Z" in nonVisto marks the rows that come from cards and not from orders.
    EXPECT_EQ(tabella("SELECT count(*) FROM TR_PresenzeAgenteSint WHERE nonVisto = 'Z'"), QStringList{"0"});
    // No order is dated 2099, so the rows left can come only from the cards, which the dates do
    // not filter. Of the two customers without orders, the new customers flag keeps the one whose
    // sotConto is "n0008".
    Senza([] { return Modulo_Cons::PresenzeAgenteSintetica({true, false, "", "", "20990101", "20990101"}); });
    EXPECT_EQ(tabella("SELECT Agente, Cliente, tipoInvito, nonVisto FROM TR_PresenzeAgenteSint"),
              QStringList{"Rossi|Visitatore Nuovo|V|Z"});
}

// ------------------------------------------------------------------ articles not chosen

TEST_F(Presenze, ArticoliNonScelti) {
    const QString t = Pdf([] { Modulo_Cons::StampaArticoliNonScelti(""); }, "Articoli Non Scelti");
    // VELLUTO in two lists; CASHMERE ordered at another fair only; ALPACA's PE26 row has no header.
    Oro("TR_ArticoliNonScelti", "articoli_non_scelti.csv", "cod_list, articolo");
    EXPECT_TRUE(t.contains("Velluto liscio")) << t.toStdString();
    EXPECT_EQ(tabella("SELECT Titolo, Manifestazione FROM TR_Titolo"), QStringList{"Articoli Non Scelti|Inverno 2026"});
    // The two helper tables must not stay behind in the work database once the list is made.
    EXPECT_FALSE(esiste("TR_articoli"));
    EXPECT_FALSE(esiste("TR_articoli_ord"));

    // A line of two collections takes them both.
    Senza([] {
        Modulo_Cons::StampaArticoliNonScelti("02");
        return 0;
    });
    EXPECT_EQ(tabella("SELECT cod_list || ':' || articolo FROM TR_ArticoliNonScelti ORDER BY 1"),
              (QStringList{"PE27:VELLUTO", "PE28:ALPACA"}));
    // With a line chosen the fair's name is followed by the line and its description.
    EXPECT_EQ(tabella("SELECT Manifestazione FROM TR_Titolo"), QStringList{"Inverno 2026 - Linea 02 Maglia"});
}

// ------------------------------------------------------------------ stock

TEST_F(Presenze, GiacenzeControGliOrdini) {
    Modulo_Cons::SceltaGiacenze s;
    // The stock column is off by default, so it is switched on here to have every quantity in the
    // table.
    s.stock = true;
    const QString t = Pdf([&] { Modulo_Cons::ElaboraGiacenze(s); }, "Giacenze");
    Oro("TR_Giacenze", "giacenze_tutte.csv", "Articolo, Colore");
    EXPECT_TRUE(t.contains("FLANELLA")) << t.toStdString();
    EXPECT_EQ(tabella("SELECT Titolo, Sottotitolo, Manifestazione FROM TR_Titolo"),
              QStringList{"Giacenze|Disponibilita' : Tutte |Inverno 2026"});
}

TEST_F(Presenze, GiacenzeScelteDelPannello) {
    struct Caso {
        const char* nome;
        Modulo_Cons::SceltaGiacenze s;
        QStringList righe;  // article, colour, availability
    };
    // The defaults of the structure are the state in which the panel opens, so this case needs no
    // settings.
    Modulo_Cons::SceltaGiacenze apertura;  // as the panel opens: stock clear
    Modulo_Cons::SceltaGiacenze positive;
    positive.disponibilita = 1;
    Modulo_Cons::SceltaGiacenze negative;
    negative.disponibilita = 2;
    // With every quantity column off each row comes to nothing and is deleted, so the report is
    // expected empty although there are stock and orders.
    const Modulo_Cons::SceltaGiacenze nessuna{false, false, false, false, false, 0, "CODICE"};
    Modulo_Cons::SceltaGiacenze descrizione;
    descrizione.layout = "DESCRIZIONE";
    // Articles ordered beyond their stock. Colour "005" and colour "5" of FLANELLA are separate
    // rows, one at -0.1 and the other at 10.5, so colours are matched as text and not as numbers.
    const QStringList negativi = {"FLANELLA|005|-0.1", "FLANELLA|T+CC|-3",   "GABARDINE|060|-12.5",
                                  "GABARDINE|AB|-1.25", "SCONOSCIUTO|1|-1", "TWEED|5|-10.6"};
    const Caso casi[] = {
        // VELLUTO's only quantity is the stock column left clear: deleted, though counted.
        {"apertura", apertura, QStringList{"ALPACA|30|4", "FLANELLA|5|10.5"} + negativi},
        {"positive", positive, {"ALPACA|30|4", "FLANELLA|5|10.5"}},
        {"negative", negative, negativi},
        {"nessuna colonna", nessuna, {}},
        {"descrizione",
         descrizione,
         {"Alpaca|30|4", "Flanella pettinata|005|-0.1", "Flanella pettinata|5|10.5", "Flanella pettinata|T+CC|-3",
          "Gabardine di lana|060|-12.5", "Gabardine di lana|AB|-1.25", "SCONOSCIUTO|1|-1", "Tweed cardato|5|-10.6"}},
    };
    for (const auto& c : casi) {
        Senza([&] {
            Modulo_Cons::ElaboraGiacenze(c.s);
            return 0;
        });
        QStringList attese = c.righe;
        // Both sides are sorted as text, since these cases check which rows are kept and not their
        // order; the expected lists may then be joined in any sequence.
        attese.sort();
        // Article and colour are trimmed so that padding in the work table does not count as a
        // difference.
        QStringList righe = tabella("SELECT trim(Articolo), trim(Colore), Disponibile FROM TR_Giacenze");
        righe.sort();
        EXPECT_EQ(righe, attese) << c.nome;
    }
}

// A company database without a stock table: no stock row to sum the orders into, so the report
// comes out empty, under its title.
TEST_F(Presenze, GiacenzeSenzaTabellaDelleGiacenze) {
    dao::Database::open(live).execute("DROP TABLE giacenze");
    // Taken again without the dropped table, which statoCompleto now passes over.
    prima_ = statoCompleto();
    const QString t = Pdf([] { Modulo_Cons::ElaboraGiacenze({}); }, "Giacenze");
    EXPECT_EQ(tabella("SELECT count(*) FROM TR_Giacenze"), QStringList{"0"});
    EXPECT_EQ(tabella("SELECT Titolo, Sottotitolo, Manifestazione FROM TR_Titolo"),
              QStringList{"Giacenze|Disponibilita' : Tutte |Inverno 2026"});
    EXPECT_TRUE(t.contains("Giacenze")) << t.toStdString();
    // FLANELLA has orders, but without a stock row to add them to it must not reach the page.
    EXPECT_FALSE(t.contains("FLANELLA")) << t.toStdString();
}

// ------------------------------------------------------------------ consultation copies

TEST_F(Presenze, ConCopiaDiConsultazione) {
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::PreparaManifestazioniSelezionate({attiva, prima}, false);
    // Proves that the copy exists before the reports run; without it they would read the live
    // database and the checks would be about something else.
    ASSERT_TRUE(QFileInfo::exists(copia()));
    // Every order of the copy, both fairs.
    Senza([] { return Modulo_Cons::PresenzeNazioneSintetica({}, false); });
    EXPECT_EQ(tabella("SELECT DISTINCT ragione_sociale1 FROM TR_PresenzeNazSint ORDER BY 1"),
              (QStringList{"Drapery Ltd", "Maison Dupont SA", "Pezzi Spa", "Stoffe Srl", "Tessuti Vivi"}));
    // With a copy the heading lists the chosen fairs, and no longer the active one alone.
    EXPECT_EQ(tabella("SELECT Manifestazione FROM TR_Titolo"),
              QStringList{"Manifestazioni Selezionate:,Inverno 2026,Primavera 2025"});
    // The stock of the live database against the orders of the copy: the archived fair's
    // FLANELLA 020 yards come in, the live database's order of that fair does not count twice.
    Senza([] {
        Modulo_Cons::ElaboraGiacenze({});
        return 0;
    });
    EXPECT_EQ(tabella("SELECT trim(Articolo), trim(Colore), OrdiniProd, OrdiniCamp FROM TR_Giacenze WHERE "
                      "trim(Articolo) IN ('FLANELLA', 'TWEED') ORDER BY trim(Articolo), trim(Colore)"),
              (QStringList{"FLANELLA|005|0.1|0", "FLANELLA|020|0|2.4", "FLANELLA|5|2.4|0.2", "FLANELLA|T+CC|3|0",
                           "TWEED|030|0|40", "TWEED|5|10.6|0"}));
    // The reports read the copy for as long as it exists, so it is removed at the end of the test.
    Modulo_Cons::EliminaDatabaseConsultazione();
}

// ------------------------------------------------------------------ bad input

TEST_F(Presenze, ModelloMancanteECopiaDanneggiata) {
    // The template missing from the user's language folder: said, no preview, the rows kept.
    gApplicazione->FileINI().Lingua = 1;
    QFile::remove(QDir(ModuloReport::CartellaReport()).filePath("1/NonScelti.rpt"));
    // A folder now bears the template's name, so the path exists but cannot be opened as a file.
    QDir(ModuloReport::CartellaReport()).mkpath("1/NonScelti.rpt");
    {
        Copione nessuna;
        Modulo_Cons::StampaArticoliNonScelti("");
    }
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione: REPORT NON TROVATO "});
    // The rows are worked out before the template is opened, so the four of them are there even
    // though nothing could be shown.
    EXPECT_EQ(tabella("SELECT count(*) FROM TR_ArticoliNonScelti"), QStringList{"4"});
    ui->clear();

    // A consultation copy that is no database: no order to report, never a crash.
    QDir().mkpath(QFileInfo(copia()).absolutePath());
    QFile danneggiata(copia());
    ASSERT_TRUE(danneggiata.open(QIODevice::WriteOnly));
    danneggiata.write("questo non e' un database");
    // Closing writes the buffered text to disk; the reports must find the damaged content and not
    // an empty file.
    danneggiata.close();
    Copione nessuna;
    // Nothing here asks for a consultation: a file lying at copia() is enough for the reports to
    // read it in place of the live database, which does have orders.
    EXPECT_FALSE(Modulo_Cons::PresenzeNazioneSintetica({}, false));
    EXPECT_FALSE(Modulo_Cons::PresenzeAgenteSintetica({}));
    // One message per report, the same as when a filter leaves no order.
    EXPECT_EQ(boxTexts(), (QStringList{"Nessun Ordine da Elaborare !!", "Nessun Ordine da Elaborare !!"}));
    // Removed so that nothing run later takes the damaged file for a consultation copy.
    QFile::remove(copia());
}

}  // namespace
