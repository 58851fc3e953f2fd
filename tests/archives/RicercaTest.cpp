// The customer search over one company and over every company of the fair.

#include "ClientiFixture.h"

#include "archives/CSearchClient.h"

namespace clienti {
namespace {

// Customers of three companies, chosen so that each criterion tells some of them apart. A test
// takes a search from Ricerca, sets its criteria, calls SEARCH and reads the rows from
// SearchResult, usually through Codici.
class RicercaTest : public ClientiTest {
protected:
    void SetUp() override {
        ClientiTest::SetUp();
        // Company 01 takes part with two lines, 02 with one and 03 with none given. The two lines
        // of 01 must not double its rows in the all-company search.
        Fiera({u"01|A"_s, u"01|B"_s, u"02|C"_s, u"03"_s});
        Cliente(u"01"_s, u"01"_s, u"n0001"_s, u"Rossi Tessuti"_s,
                {{u"keyrag"_s, u"ROSSI"_s}, {u"cint"_s, u"A "_s}, {u"localita"_s, u"Biella"_s},
                 {u"cap"_s, u"13900"_s}, {u"indirizzo"_s, u"Via Roma 1"_s}, {u"classe1"_s, u"A1"_s},
                 {u"banca_app2"_s, u"terza"_s}});
        // A customer of company 01 under account 02. Its code, 02n0002, is also that of a customer
        // in company 02, so the code alone does not tell which company a row is from.
        Cliente(u"01"_s, u"02"_s, u"n0002"_s, u"L'Orto Srl"_s, {{u"keyrag"_s, u"LORTO"_s}, {u"cint"_s, u"B "_s}});
        // The percent sign and the underscore are SQL wildcards, stored here as plain text in the
        // two name lines. The sub-account starts with X, which sets it apart from the n codes.
        Cliente(u"01"_s, u"01"_s, u"X0003"_s, u"Bianchi 100%"_s,
                {{u"ragione_sociale2"_s, u"Filati_Speciali"_s}, {u"CodiceIPOD"_s, u"dev1-NEW5"_s}});
        Cliente(u"01"_s, u"01"_s, u"n0004"_s, u"Moda ÀRES"_s);
        // The null cap serves the test on the address column.
        Cliente(u"01"_s, u"01"_s, u"n0005"_s, u"Tessitura Rossa"_s, {{u"cap"_s, QVariant()}});
        Cliente(u"02"_s, u"02"_s, u"n0001"_s, u"Rossini Filati"_s);
        Cliente(u"02"_s, u"02"_s, u"n0002"_s, u"Abete Rosso"_s);
        Cliente(u"03"_s, u"03"_s, u"n0001"_s, u"Rossi Tessuti"_s);
    }
    CSearchClient Ricerca() {
        CSearchClient s;
        // The path selects the company for a single-company search: here 01.
        s.DatabaseName = testsupport::Dati(u"Azienda01\\kalmir.mdb"_s);
        return s;
    }
    static QStringList Codici(const CSearchClient& s, const QString& colonna = u"Codice"_s) {
        QStringList out;
        // Codes are taken in the order of the rows, so comparing the list checks the sorting as
        // well as the content.
        for (int i = 0; i < s.SearchResult.Count(); ++i) out << s.SearchResult.Valore(i, colonna).toString();
        return out;
    }
};

TEST_F(RicercaTest, OgniCriterioSuUnaAzienda) {
    struct Caso {
        const char* nome;
        std::function<void(CSearchClient&)> imposta;
        QStringList attesi;
    };
    // The expected codes are in name order, not code order: 01n0004 can come before 01n0001.
    // MastriAmmessi is left unset in most cases, which means no filter by ledger account.
    const Caso casi[] = {
        {"nome contenuto", [](CSearchClient& s) { s.ragioneSociale = u" ross "_s; },
         {u"01n0001"_s, u"01n0005"_s}},
        {"nome iniziale", [](CSearchClient& s) {
             // Two names contain this text, but only that of 01n0005 begins with it.
             s.ragioneSociale = u"tess"_s;
             s.Initial = true;
         },
         {u"01n0005"_s}},
        {"nome attraverso le due righe, senza spazio",
         [](CSearchClient& s) { s.ragioneSociale = u"100%Filati"_s; }, {u"01X0003"_s}},
        {"apostrofo letterale", [](CSearchClient& s) { s.ragioneSociale = u"l'orto"_s; }, {u"02n0002"_s}},
        {"percento letterale", [](CSearchClient& s) { s.ragioneSociale = u"%"_s; }, {u"01X0003"_s}},
        {"trattino basso letterale", [](CSearchClient& s) { s.ragioneSociale = u"_"_s; }, {u"01X0003"_s}},
        {"asterisco jolly", [](CSearchClient& s) { s.ragioneSociale = u"ross*tess"_s; }, {u"01n0001"_s}},
        {"punto interrogativo jolly", [](CSearchClient& s) { s.ragioneSociale = u"ross? tess"_s; },
         {u"01n0001"_s}},
        {"lettere accentate senza badare alle maiuscole", [](CSearchClient& s) { s.ragioneSociale = u"àres"_s; },
         {u"01n0004"_s}},
        {"mastro", [](CSearchClient& s) { s.mastro = u"02"_s; }, {u"02n0002"_s}},
        {"mastro con l'elenco ignorato",
         [](CSearchClient& s) {
             // A single account wins over the list: 02 is not in the list and its customer is
             // still found.
             s.mastro = u"02"_s;
             s.MastriAmmessi = QStringList{u"01"_s};
         },
         {u"02n0002"_s}},
        {"elenco dei mastri con il sottoconto",
         [](CSearchClient& s) {
             // The sub-account is matched from its beginning, so n000 leaves out X0003, and the
             // list leaves out 02n0002. Account 09 has no customers and does no harm.
             s.MastriAmmessi = QStringList{u"01"_s, u"09"_s};
             s.SotConto = u"n000"_s;
         },
         {u"01n0004"_s, u"01n0001"_s, u"01n0005"_s}},
        {"elenco vuoto non trova nessuno",
         [](CSearchClient& s) {
             // An empty list is not the same as no list: it admits no account, so nobody is found
             // although several names contain the letter.
             s.MastriAmmessi = QStringList{};
             s.ragioneSociale = u"o"_s;
         },
         {}},
        {"sottoconto", [](CSearchClient& s) { s.SotConto = u"x00"_s; }, {u"01X0003"_s}},
        {"chiave", [](CSearchClient& s) { s.Keyrag = u"ort"_s; }, {u"02n0002"_s}},
        {"linea", [](CSearchClient& s) { s.linea = u"b"_s; }, {u"02n0002"_s}},
        {"codice IPOD esatto", [](CSearchClient& s) { s.codiceIPOD = u"dev1-NEW5"_s; }, {u"01X0003"_s}},
        {"codice IPOD non ritagliato", [](CSearchClient& s) { s.codiceIPOD = u" dev1-NEW5"_s; }, {}},
        {"criteri insieme", [](CSearchClient& s) {
             // Criteria are joined with "and": the name alone gives 01n0001 and 01n0005, and line
             // A keeps the first.
             s.ragioneSociale = u"ross"_s;
             s.linea = u"A"_s;
         },
         {u"01n0001"_s}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // A new object for each case, so that no criterion carries over from the one before.
        CSearchClient s = Ricerca();
        c.imposta(s);
        // SEARCH returns true exactly when there is at least one row. Finding nobody is no error
        // and shows no box.
        EXPECT_EQ(s.SEARCH(), !c.attesi.isEmpty());
        EXPECT_EQ(Codici(s), c.attesi);
    }
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(RicercaTest, LeColonneDiUnaAzienda) {
    CSearchClient s = Ricerca();
    s.ragioneSociale = u"Rossi Tess"_s;
    ASSERT_TRUE(s.SEARCH());
    const auto& r = s.SearchResult;
    ASSERT_EQ(r.Count(), 1);
    // The order counts, since the hit list addresses columns by position: 1 is the code, 8 the
    // company's name and 9 its code.
    EXPECT_EQ(r.colonne, (QStringList{u"serial"_s, u"Codice"_s, u"_"_s, u"Ragione Sociale"_s, u"Classe"_s,
                                      u"Citta"_s, u"Nazione"_s, u"Indirizzo"_s, u"azienda"_s,
                                      u"codiceazienda"_s, u"Keyrag"_s}));
    // The second name line is empty, which leaves two blanks between the name and the third part,
    // taken from banca_app2.
    EXPECT_EQ(r.Valore(0, u"ragione sociale"_s).toString(), u"Rossi Tessuti  terza"_s);
    // A carriage return separates the street from the postcode and town.
    EXPECT_EQ(r.Valore(0, u"Indirizzo"_s).toString(), u"Via Roma 1\r13900 Biella"_s);
    EXPECT_EQ(r.Valore(0, u"Classe"_s).toString(), u"A1"_s);
    EXPECT_EQ(r.Valore(0, u"azienda"_s).toString(), u"Lanificio Uno"_s);
    // Column names are found whatever their case: the column is listed above as codiceazienda.
    EXPECT_EQ(r.Valore(0, u"CodiceAzienda"_s).toString(), u"01"_s);
    EXPECT_EQ(r.Valore(0, u"Keyrag"_s).toString(), u"ROSSI"_s);

    // A null cap makes the whole address null.
    s.ragioneSociale = u"Tessitura"_s;
    // A second SEARCH on the same object replaces the earlier rows, so row 0 is now 01n0005.
    ASSERT_TRUE(s.SEARCH());
    EXPECT_TRUE(dao::isNull(s.SearchResult.Valore(0, u"Indirizzo"_s)));
}

TEST_F(RicercaTest, LeColonneDelleDitte) {
    // The apostrophe in this name comes back as a blank in the company column, as the last check
    // shows.
    Configurazione().execute(u"UPDATE Aziende SET RagioneSociale = ? WHERE Azienda = '01'"_s,
                             {u"Manifatture Ortaveni d'Italia"_s});
    testsupport::ScriviImpostazione(u"SchedaClienteInfoStagioniPrecedenti"_s, u"1"_s);
    // Releasing the application object makes its next use read the new name and the new setting.
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    CSearchClient s = Ricerca();
    s.ragioneSociale = u"Rossi Tess"_s;
    ASSERT_TRUE(s.SEARCH());
    // Colonna gives -1 for a column that is not there. In this layout Classe is gone and Fatturato
    // is present.
    EXPECT_EQ(s.SearchResult.Colonna(u"Classe"_s), -1);
    EXPECT_GE(s.SearchResult.Colonna(u"Fatturato"_s), 0);
    // The text ends after the blank that precedes the empty second line; the third part from
    // banca_app2 is not added here.
    EXPECT_EQ(s.SearchResult.Valore(0, u"Ragione Sociale"_s).toString(), u"Rossi Tessuti "_s);
    EXPECT_EQ(s.SearchResult.Valore(0, u"azienda"_s).toString(), u"Manifatture Ortaveni d Italia"_s);
}

TEST_F(RicercaTest, TutteLeAziendeUnaRigaPerAziendaNellOrdineDelNome) {
    CSearchClient s = Ricerca();
    s.TutteAziende = true;
    s.ragioneSociale = u"ross"_s;
    ASSERT_TRUE(s.SEARCH());
    // Rows from the three databases are merged by name, not grouped by company, hence 02, 01, 03,
    // 02, 01. Companies 01 and 03 hold the same name and both rows stay.
    EXPECT_EQ(Codici(s, u"codiceAzienda"_s), (QStringList{u"02"_s, u"01"_s, u"03"_s, u"02"_s, u"01"_s}));
    EXPECT_EQ(Codici(s), (QStringList{u"02n0002"_s, u"01n0001"_s, u"03n0001"_s, u"02n0001"_s, u"01n0005"_s}));
    EXPECT_EQ(Codici(s, u"azienda"_s).first(), u"Filatura Due"_s);
    // This search returns no Keyrag column, and the name has no third part, unlike the search in
    // one company.
    EXPECT_EQ(s.SearchResult.Colonna(u"Keyrag"_s), -1);
    EXPECT_EQ(s.SearchResult.Valore(1, u"Ragione Sociale"_s).toString(), u"Rossi Tessuti "_s);
}

TEST_F(RicercaTest, CasiSenzaRisultato) {
    struct Caso {
        const char* nome;
        std::function<void(CSearchClient&)> imposta;
        // A null pointer means that no box is expected.
        const char* box;
    };
    // A list of ledger accounts alone does not count as a criterion, so the first case is refused
    // with a message.
    const Caso casi[] = {
        {"nessun valore, solo l'elenco dei mastri",
         [](CSearchClient& s) { s.MastriAmmessi = QStringList{u"01"_s}; },
         "Indicare Almeno un parametro di ricerca!!"},
        {"percorso mancante", [](CSearchClient& s) {
             // A path made of blanks counts as missing.
             s.DatabaseName = u"  "_s;
             s.ragioneSociale = u"x"_s;
         },
         "Property DataBaseName ????"},
        {"tutte le aziende con solo il codice IPOD", [](CSearchClient& s) {
             // Company 01 does have a customer with this code, but in the all-company search the
             // code alone finds nothing, and no message says so.
             s.TutteAziende = true;
             s.codiceIPOD = u"dev1-NEW5"_s;
         },
         nullptr},
        {"database mancante", [](CSearchClient& s) {
             s.DatabaseName = testsupport::Dati(u"Azienda09\\kalmir.mdb"_s);
             s.ragioneSociale = u"x"_s;
         },
         nullptr},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Earlier boxes are cleared so that the check below sees those of this case alone.
        ui->clear();
        CSearchClient s = Ricerca();
        c.imposta(s);
        EXPECT_FALSE(s.SEARCH());
        EXPECT_EQ(boxTexts(), c.box ? QStringList{QString::fromLatin1(c.box)} : QStringList{});
    }
}

TEST_F(RicercaTest, TutteLeAziendeConUnDatabaseMancanteNonTrovaNulla) {
    // The file goes missing while the program runs (the start-up would make it again, empty).
    (void)gApplicazione->Aziende();
    QFile::remove(platform::Paths::toHost(testsupport::Dati(u"Azienda03\\kalmir.mdb"_s)));
    CSearchClient s = Ricerca();
    s.TutteAziende = true;
    s.ragioneSociale = u"ross"_s;
    // Companies 01 and 02 do have matching customers, but one missing database makes the whole
    // search fail instead of giving part of the hits.
    EXPECT_FALSE(s.SEARCH());
}

TEST_F(RicercaTest, NelServerNessunBoxEIlTestoVaAlServer) {
    gModalitaServer = true;
    // Built without Ricerca, so that the path is empty. The criterion below is set so that the
    // refusal comes from the path and not from the lack of criteria.
    CSearchClient s;
    s.codiceIPOD = u"x"_s;
    EXPECT_FALSE(s.SEARCH());
    // In server mode the text that would be in the box goes to gErroreServer.
    EXPECT_EQ(gErroreServer, u"Property DataBaseName ????"_s);
    CSearchClient vuota = Ricerca();
    EXPECT_FALSE(vuota.SEARCH());
    EXPECT_TRUE(boxTexts().isEmpty());
}

}  // namespace
}  // namespace clienti
