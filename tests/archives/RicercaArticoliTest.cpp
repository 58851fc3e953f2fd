/*
 * Checks how articles and colours are looked up, and how the server creates an article that an
 * order line refers to. A search sets its criteria as properties, calls SEARCH and then reads the
 * rows from SearchResult; DatabaseName has to be set first, because a search without it is
 * refused. The serial lookups and the creation answer -9 on failure. Creation draws on the length
 * setting, the highest serial and the price lists, and it has to write the article with its price
 * rows or nothing at all.
 */
#include "ArticoliFixture.h"

#include "archives/CSearchArt.h"
#include "archives/CSearchColore.h"

namespace {

class RicercaArticoli : public ArticoliTest {
protected:
    void SetUp() override {
        ArticoliTest::SetUp();
        Articolo("A12B", 1, "Lana merino", "");
        Articolo("120", 2, "Pura lana", "");
        Articolo("X%Y", 3, "Cento%", "");
        Articolo("XAY", 4, "Cento", "");
        Articolo("X_Z", 5, "Sotto_", "");
        Articolo("O'HARA", 6, "Quota 'uno'", "");
        // The description is split over two columns here: "CDE" is in neither of them and is found
        // only if they are searched as one text, "ABCDEF".
        Articolo("K1", 7, "ABC", "DEF");
        Articolo("ÀLFA", 8, "Ècru", "");
    }

    // Returns the article codes in the order the search gives them, so the comparisons check the
    // sorting too. A refused search and one without matches both give an empty list.
    QStringList Trovati(const QString& codice, const QString& descrizione, bool iniziale) {
        CSearchArt s;
        s.DatabaseName = percorso;
        s.CodiceArticolo = codice;
        s.DescrizioneArticolo = descrizione;
        s.Initial = iniziale;
        QStringList out;
        if (!s.SEARCH()) return out;
        for (; !s.SearchResult.eof(); s.SearchResult.moveNext())
            out << s.SearchResult.value("Articolo").toString();
        return out;
    }
};

struct Caso {
    const char* codice;
    const char* descrizione;
    bool iniziale;
    QStringList attesi;
};

TEST_F(RicercaArticoli, CodiceEDescrizioneComeDigitati) {
    // Results follow the description, not the code or the serial: " 12 " gives A12B (Lana merino)
    // before 120 (Pura lana), and "X?Y" gives XAY (Cento) before X%Y (Cento%).
    const Caso casi[] = {
        {" 12 ", "", false, {"A12B", "120"}},          // contained anywhere, description order
        {"", "lana", true, {"A12B"}},                  // from the start, case ignored
        {"", "lana", false, {"A12B", "120"}},          // anywhere
        {"", "CDE", false, {"K1"}},                    // across the two description columns
        {"12", "pura", true, {"120"}},                 // both conditions
        {"X%Y", "", false, {"X%Y"}},                   // "%" is literal
        {"X_", "", false, {"X_Z"}},                    // "_" is literal
        {"X?Y", "", false, {"XAY", "X%Y"}},            // "?" is one character
        {"A*B", "", false, {"A12B"}},                  // "*" any sequence
        {"O'HARA", "", false, {"O'HARA"}},             // a quote is searched as written
        {"", "'uno'", false, {"O'HARA"}},
        {"àlfa", "", false, {"ÀLFA"}},                 // accented capitals too
        {"ZZZ", "", false, {}},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(Trovati(c.codice, c.descrizione, c.iniziale), c.attesi) << c.codice << " / " << c.descrizione;
}

TEST_F(RicercaArticoli, IlCodiceTornaSenzaSpaziEIlSerialeEDisponibile) {
    CSearchArt s;
    s.DatabaseName = percorso;
    s.CodiceArticolo = "  K1 ";
    ASSERT_TRUE(s.SEARCH());
    // SEARCH also writes the trimmed code back into the property, so the caller sees the value
    // that was really searched.
    EXPECT_EQ(s.CodiceArticolo, "K1");
    EXPECT_EQ(s.SearchResult.value("Serial").toInt(), 7);
}

TEST_F(RicercaArticoli, DatiMancantiMostranoIlMessaggioOVannoAlServer) {
    CSearchArt s;
    // Both the database name and the criteria are missing here, but just the name is reported. The
    // second call, with the name set, reaches the check on the criteria.
    EXPECT_FALSE(s.SEARCH());
    s.DatabaseName = percorso;
    EXPECT_FALSE(s.SEARCH());
    EXPECT_EQ(boxTexts(), (QStringList{"Property DataBaseName ????", "Indicare Almeno un parametro di ricerca!!"}));

    gModalitaServer = true;
    EXPECT_FALSE(s.SEARCH());
    EXPECT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(gErroreServer, "Indicare Almeno un parametro di ricerca!!");
}

TEST_F(RicercaArticoli, DatabaseMancanteRispondeFalsoSenzaMessaggi) {
    CSearchArt s;
    s.DatabaseName = root() + "/manca.mdb";
    s.CodiceArticolo = "A";
    EXPECT_FALSE(s.SEARCH());
    // A database that cannot be opened gives -9 without a box, so callers have to test the value;
    // an empty table gives 0 instead.
    EXPECT_EQ(s.getMaxSerial(), -9);
    EXPECT_EQ(s.getSerialBySerialEsteso("1"), -9);
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(ArticoliTest, SerialeMassimoEsatto) {
    CSearchArt s;
    s.DatabaseName = percorso;
    EXPECT_EQ(s.getMaxSerial(), 0);
    Articolo("ART12", 40, "", "", "8001234567890");
    Articolo("ART123", 41);
    EXPECT_EQ(s.getMaxSerial(), 41);
    // On the caller's own connection, inside its transaction.
    auto d = db();
    dao::Transaction tx(d);
    d.execute("INSERT INTO Articoli (Articolo, Serial) VALUES ('NUOVO', 90)");
    // This form works on the connection it is given and so sees serial 90 before the commit. A
    // separate connection would still find 41, and the next number drawn could repeat one already
    // used in the transaction.
    EXPECT_EQ(CSearchArt::getMaxSerial(d), 90);

    EXPECT_EQ(s.getSerialByCodice("ART12"), 40);
    // The whole code must match: ART1 is the beginning of both ART12 and ART123 and finds neither.
    // The barcode with its last digit missing fails in the same way.
    EXPECT_EQ(s.getSerialByCodice("ART1"), -9);
    EXPECT_EQ(s.getSerialBySerialEsteso("8001234567890"), 40);
    EXPECT_EQ(s.getSerialBySerialEsteso("800123456789"), -9);
    EXPECT_EQ(s.getSerialBySerialEsteso(""), -9);  // a Null barcode matches nothing
}

class CreazioneServer : public ArticoliTest {
protected:
    // Creates an article from an order line that carries just a barcode and a unit. Returns the
    // serial of the new article, or -9 when it is refused.
    int Crea(const QString& serial, const QString& um = "MT") {
        CSearchArt s;
        s.DatabaseName = percorso;
        CDMOrdineDettaglio riga;
        riga.serial = serial;
        riga.UM = um;
        return s.creaArticolAsServer(&riga);
    }
};

TEST_F(CreazioneServer, CodiceSecondoLaLunghezzaDelBarcode) {
    struct C {
        const char* lunghezza;
        const char* ditta;
        const char* barcode;
        const char* codice;
        QVariant esteso;
    };
    // With length 7 the code is "ART" plus the barcode and SerialEsteso stays Null. With 8 the
    // whole barcode is the code. In the last case the code loses the first two digits,
    // 8001234567890 becoming 01234567890, while SerialEsteso keeps them all.
    const C casi[] = {
        {"7", "Galtre spa", "123456", "ART123456", QVariant()},
        {"8", "Lanificio Uno", "8001234567890", "8001234567890", "8001234567890"},
        {"13", "gAlTrE tessuti", "8001234567890", "01234567890", "8001234567890"},
    };
    int atteso = 0;
    for (const C& c : casi) {
        testsupport::Configurazione()
            .execute("UPDATE Aziende SET RagioneSociale = ?", {c.ditta});
        gApplicazione.Rilascia();
        Lunghezza(c.lunghezza);
        // The table is not emptied between the cases, so the serials run 1, 2, 3, each one above
        // the highest present.
        EXPECT_EQ(Crea(c.barcode), ++atteso) << c.lunghezza;
        EXPECT_EQ(Valore("SELECT Articolo FROM Articoli WHERE Serial = ?", {atteso}).toString(), c.codice);
        EXPECT_EQ(Valore("SELECT Descrizione FROM Articoli WHERE Serial = ?", {atteso}).toString(), c.codice);
        EXPECT_EQ(Valore("SELECT SerialEsteso FROM Articoli WHERE Serial = ?", {atteso}), c.esteso);
    }
}

TEST_F(CreazioneServer, UnaRigaVuotaPerOgniListino) {
    Lunghezza("7");
    Listino("A1");
    Listino("B2", "USD", "0002");
    Listino("ZZ", "CHF", "0003");
    Articolo("ALTRO", 41);
    // The highest serial is 41, so the article gets 42, with one blank price row for each of the
    // three lists whatever their currency. A unit of spaces is stored as one space, while "M "
    // keeps its trailing space.
    EXPECT_EQ(Crea("55", "  "), 42);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli_in_listino WHERE serial = 42 AND tipo_colore = ' ' AND "
                    "codi_costo = ' ' AND prezzo = ' '"),
              3);
    EXPECT_EQ(Valore("SELECT UM FROM Articoli WHERE Serial = 42").toString(), " ");
    EXPECT_EQ(Valore("SELECT Peso FROM Articoli WHERE Serial = 42").toString(), "0");
    EXPECT_EQ(Crea("56", "M "), 43);
    EXPECT_EQ(Valore("SELECT UM FROM Articoli WHERE Serial = 43").toString(), "M ");
}

TEST_F(CreazioneServer, RifiutiSenzaScrivereNulla) {
    Lunghezza("7");
    Articolo("ART99", 5);
    Listino("A1");
    struct C {
        const char* nome;
        std::function<int()> crea;
        const char* motivo;
    };
    // The code length counts the prefix: 16 digits plus "ART" make 19, over the limit of 18. "99"
    // becomes ART99, which is already there, and "MTR" is one character longer than a unit may be.
    const C casi[] = {
        {"no line", [&] { CSearchArt s; s.DatabaseName = percorso; return s.creaArticolAsServer(nullptr); }, "MANCANTE"},
        {"existing code", [&] { return Crea("99"); }, "GIA' ESISTENTE"},
        {"unit over 2", [&] { return Crea("100", "MTR"); }, "UNITA'"},
        {"code over 18", [&] { return Crea("1234567890123456"); }, "18 CARATTERI"},
        {"blank setting", [&] { Lunghezza(" "); return Crea("101"); }, "LUNGHEZZA"},
    };
    for (const C& c : casi) {
        gErroreServer.clear();
        EXPECT_EQ(c.crea(), -9) << c.nome;
        EXPECT_TRUE(gErroreServer.contains(c.motivo)) << c.nome << ": " << gErroreServer.toStdString();
        // The one article is the ART99 inserted at the start. A price list exists, so zero price
        // rows shows that the refusal came before those rows were written.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli"), 1) << c.nome;
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli_in_listino"), 0) << c.nome;
        // The last case blanks the setting from inside its function, so the length is put back
        // after each case to keep them independent of their order.
        Lunghezza("7");
    }
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(CreazioneServer, SerialeEsauritoONuovaRigaRifiutataNonLascianoNulla) {
    Lunghezza("7");
    Listino("A1");
    // This is the highest 32-bit serial: one more would overflow, so the creation has to refuse
    // instead of storing a negative number.
    Articolo("MAX", 2147483647);
    EXPECT_EQ(Crea("1"), -9);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli"), 1);
    db().execute("DELETE FROM Articoli");
    // A price row the table refuses takes the article back with it.
    Grilletto("CREATE TRIGGER rifiuta BEFORE INSERT ON Articoli_in_listino BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_EQ(Crea("1"), -9);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli"), 0);
    Grilletto("DROP TRIGGER rifiuta");
    // With the trigger gone the same barcode is accepted and gets serial 1: the failed attempt
    // left neither a row nor a used number behind.
    EXPECT_EQ(Crea("1"), 1);
}

TEST_F(ArticoliTest, ColoreDalSeriale) {
    db().execute("INSERT INTO Colori (Articolo, Colore, des_colore, serial) VALUES ('A', 'ROSSO', 'Rosso vivo', 12)");
    // Serial 12 is in both tables under different codes, so ROSSO or BLU tells which table a
    // search has read. 800005 is in the alphanumeric table alone.
    db().execute("INSERT INTO ColoriAlfanumerici (Colore, Serial, des_colore) VALUES ('BLU', 12, 'Blu'), ('S1', 800005, '')");
    CSearchColore c;
    c.DatabaseName = percorso;
    c.CodiceArticolo = "  A  ";
    c.serialColore = 12;
    ASSERT_TRUE(c.SEARCH());
    EXPECT_EQ(c.SearchResult.value("codice").toString(), "ROSSO");
    EXPECT_EQ(c.SearchResult.value("descrizione").toString(), "Rosso vivo");
    EXPECT_EQ(c.CodiceArticolo, "A");
    c.serialColoreAlfaNumerico = 12;
    ASSERT_TRUE(c.SEARCHALFANUM());
    EXPECT_EQ(c.SearchResult.value("codice").toString(), "BLU");
    c.serialColoreAlfaNumerico = 800005;
    EXPECT_TRUE(c.SEARCHALFANUM());
    c.serialColore = 800005;
    // A serial that is not found is no error: SEARCH answers false with an empty result and no
    // box, unlike the missing criteria below.
    EXPECT_FALSE(c.SEARCH());  // each search only its own table
    EXPECT_TRUE(c.SearchResult.eof());
    EXPECT_TRUE(boxTexts().isEmpty());
    // Serial 0 counts as a missing parameter and brings up the message, so it cannot be used to
    // look for a colour.
    c.serialColore = 0;
    EXPECT_FALSE(c.SEARCH());
    CSearchColore vuota;
    EXPECT_FALSE(vuota.SEARCHALFANUM());
    EXPECT_EQ(boxTexts(), (QStringList{"Indicare Almeno un parametro di ricerca!!", "Property DataBaseName ????"}));
}

}  // namespace
