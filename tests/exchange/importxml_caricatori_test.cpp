// The loaders of the XML master-data import, each on a real company database: batches, emptying,
// log lines, value fitting and every record kind's own rules.

#include "RecordXMLFixture.h"
#include "ScambioFixture.h"

#include "base/Funzioni.h"
#include "schema/ModuleMainSchema.h"
#include "exchange/importazione/TracciatiImportXML.h"

#include <QLabel>

using namespace RecordXML;
using namespace TracciatiImport;

namespace {

// Sets only the code and the name. All the other fields keep their defaults, which is what lets
// the batch test check how unset texts are stored.
Agente Ag(const QString& codice, const QString& nome = "Agente") {
    Agente a;
    a.codice = codice;
    a.ragioneSociale = nome;
    return a;
}

// The name is derived from the code, so Cl("010000001") is called "Cliente 010000001". Nation,
// agent, zone, language and credit stay unset until a test gives them.
Cliente Cl(const QString& codice) {
    Cliente c;
    c.codice = codice;
    c.ragioneSociale1 = "Cliente " + codice;
    return c;
}

// The barcode comes before the code. Both are strings, so swapped arguments still compile and only
// show up as a wrong serial.
Articolo Art(const QString& barcode, const QString& codice) {
    Articolo a;
    a.barcode = barcode;
    a.codice = codice;
    a.descrizione1 = "Tessuto " + codice;
    return a;
}

// Prezzo is filled by position: article, variant, value, surcharge code and a fifth text left
// empty. Without magg the price is a base price; with it, a surcharge on the base price of the
// same article.
Prezzo Pz(const QString& articolo, const QString& variante, const QString& valore, const QString& magg = {}) {
    return Prezzo{articolo, variante, valore, magg, QString()};
}


}  // namespace

class CaricatoriXMLTest : public ScambioTest {
protected:
    // The base fixture must come first, since percorsoDb and db() belong to it. The schema is then
    // brought up to date before d is opened, so the loaders find the columns they write.
    void SetUp() override {
        ScambioTest::SetUp();
        // The log list is reached through a free function and outlives a single test. Many checks
        // read its lines by position, so lines left by an earlier test would shift them.
        RigheLogXML().clear();
        ModuleMain::AggiornaDatabaseAzienda(percorsoDb);  // as the program's start-up leaves it
        d = db();
        // Six characters is the article barcode length for this class. The test on long barcodes
        // overrides it with 13.
        gApplicazione->FileINI().AppLungBarcodeArticolo = "6";
    }
    // Runs in the reverse order of SetUp: the connection is closed before the base fixture takes
    // down what it was opened on.
    void TearDown() override {
        d.close();
        ScambioTest::TearDown();
    }
    // Returns a copy, so a list taken by a test does not change when a later call logs more lines.
    QStringList log() const { return RigheLogXML(); }

    dao::Database d;
};

// A longer value is cut and a shorter one is left as it is, without padding. Only an empty value
// is widened, to as many blanks as the size asks for: "" with 4 gives four blanks, while two
// blanks with 4 stay two. Size 0 gives an empty text for either kind of input.
TEST_F(CaricatoriXMLTest, AdattaLunghezzaTaglia_RiempieVuoti) {
    struct Caso {
        QString valore;
        int dimensione;
        QString atteso;
    };
    for (const Caso& c : std::vector<Caso>{{"ABCDEF", 4, "ABCD"},
                                           {"AB", 4, "AB"},
                                           {"", 4, "    "},
                                           {"  ", 4, "  "},
                                           {"ABC", 0, ""},
                                           {"", 0, ""}})
        EXPECT_EQ(AdattaLunghezza(c.valore, c.dimensione), c.atteso) << c.valore.toStdString() << "/" << c.dimensione;
}

TEST_F(CaricatoriXMLTest, Lotti_SvuotaSoloLaPrimaChiamata_ContaSullEtichetta) {
    // A row from an earlier import, there to show that the first call empties the table.
    d.execute("INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES ('OLD', ' ', 'Vecchio')");
    Elenco<Agente> agenti;
    // The number is padded to three digits, A001 to A120, so the text order of the codes is also
    // their numeric order.
    for (int i = 1; i <= 120; ++i) agenti.push_back(Ag(QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0'))));
    QLabel etichetta;
    // The running count is kept as text in the label's Tag property and has to start at "0". It
    // ends at 120, not at the 20 of the last batch, because each call goes on from the value it
    // finds there.
    etichetta.setProperty("Tag", "0");
    std::vector<size_t> resti;
    bool append = false;
    // The loader takes the stored records off the front of the list, and that is what ends this
    // loop: 120 records in batches of 50 leave 70, 20 and 0. ASSERT_TRUE leaves the test when a
    // call fails; without it a record that can't be stored would keep the loop running.
    while (!agenti.empty()) {
        ASSERT_TRUE(ImportaAgentiXML(d, agenti, append, 50, &etichetta));
        // From the second call on the rows must be added. With false again, each batch would wipe
        // the one before and only the last 20 agents would remain.
        append = true;
        resti.push_back(agenti.size());
    }
    EXPECT_EQ(resti, (std::vector<size_t>{70, 20, 0}));
    EXPECT_EQ(conta("Agenti"), 120);  // the old row went with the first call only
    EXPECT_EQ(etichetta.text(), "120");
    EXPECT_EQ(etichetta.property("Tag").toString(), "120");
    // Start and end lines are written for each batch, not once for the section, so three calls
    // give three of each.
    EXPECT_EQ(log().count("INIZIO LOAD AGENTI"), 3);
    EXPECT_EQ(log().count("FINE LOAD AGENTI : ESITO TRUE"), 3);
    // Blanks as wide as the column, single blanks where the row asks for them.
    EXPECT_EQ(righe("Agenti", "Conto, Telex, Fax, Agente_1", "Agente").first(),
              QString(9, ' ') + "|" + QString(11, ' ') + "|" + QString(50, ' ') + "| ");
}

// A failing record stops the call but does not undo the ones before it. Six of the ten agents are
// stored and leave the list; the seventh stays at the front with the three behind it, so the
// caller can see where the load stopped.
TEST_F(CaricatoriXMLTest, Fallimento_LasciaIlRecordInTestaEScriveLeRigheDiLog) {
    Elenco<Agente> agenti;
    for (int i = 1; i <= 10; ++i) agenti.push_back(Ag(QStringLiteral("A%1").arg(i)));
    agenti[6].codice = "A1";  // the seventh repeats the first
    EXPECT_FALSE(ImportaAgentiXML(d, agenti, false, 50, nullptr));
    EXPECT_EQ(conta("Agenti"), 6);
    ASSERT_EQ(agenti.size(), 4u);
    EXPECT_EQ(agenti.front().codice, "A1");
    const QStringList l = log();
    // The five lines are the start, the error, the code of the record, the element and the end.
    // ELEMENTO shows 4, the same as the number of records still in the list, the failing one
    // included.
    ASSERT_EQ(l.size(), 5) << l.join("\n").toStdString();
    // Only the number and the separator are compared, since the text after them is the engine's
    // own message for a repeated key.
    EXPECT_TRUE(l[1].startsWith("ERR : 3022 - ")) << l[1].toStdString();
    EXPECT_EQ(l.mid(2), (QStringList{"AGENTE CODICE : A1", "ELEMENTO : 4", "FINE LOAD AGENTI : ESITO FALSE"}));
}

// With no records the call succeeds before doing anything: although append is false, the table is
// not emptied and no start or end line is logged. A section without records therefore leaves the
// old rows in place.
TEST_F(CaricatoriXMLTest, ElencoVuoto_NonToccaLaTabella) {
    d.execute("INSERT INTO rese (Resa, Descr, Cod_Trasp) VALUES ('R1', 'Franco', ' ')");
    Elenco<Resa> rese;
    EXPECT_TRUE(ImportaReseXML(d, rese, false, 50, nullptr));
    EXPECT_EQ(conta("rese"), 1);
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(CaricatoriXMLTest, Termini_ColonneDelleLingueEBianchi) {
    // The texts after the description are English, German, French and Spanish, while the check
    // below reads English, French, German and Spanish. Four different values make a swap of two
    // languages visible.
    Elenco<Pagamento> pagamenti{{"P1", "Rimessa", "Remittance", "Uberweisung", "Remise", ""}};
    // Only the first two fields are given. The missing texts must arrive as blanks of the column's
    // width, 4 for Cod_Trasp and 30 for Descr_eng, not as null.
    Elenco<Resa> rese{{"R1", "Franco"}};
    Elenco<Spedizioniere> sped{{"S1", "Corriere"}};
    ASSERT_TRUE(ImportaPagamentiXML(d, pagamenti, false, 50, nullptr));
    ASSERT_TRUE(ImportaReseXML(d, rese, false, 50, nullptr));
    ASSERT_TRUE(ImportaSpedizionieriXML(d, sped, false, 50, nullptr));
    EXPECT_EQ(righe("pagamenti", "Descrizione_eng, Descrizione_fra, Descrizione_ted, Descrizione_spa", "pagamento"),
              QStringList{"Remittance|Remise|Uberweisung|" + QString(65, ' ')});
    EXPECT_EQ(righe("rese", "Cod_Trasp, Descr_eng", "Resa"), QStringList{"    |" + QString(30, ' ')});
    EXPECT_EQ(righe("spedizionieri", "Conto", "Spedizioniere"), QStringList{QString(9, ' ')});
}

// Emptying the customers is selective. The customer 01n000001, with an n after the two leading
// digits, survives together with its address, while 010000009 and its address are removed. A plain
// delete of both tables would lose customers entered at the fair.
TEST_F(CaricatoriXMLTest, Clienti_TengonoQuelliDellaFieraEIloroIndirizzi) {
    d.execute("INSERT INTO Clienti (cliente, Mastro, Sotconto, ragione_sociale1) VALUES ('01n000001', '01', "
              "'n000001', 'Fiera')");
    d.execute("INSERT INTO Clienti (cliente, Mastro, Sotconto, ragione_sociale1) VALUES ('010000009', '01', "
              "'0000009', 'Vecchio')");
    d.execute("INSERT INTO Destinazioni (Cliente, destinazione) VALUES ('01n000001', '1')");
    d.execute("INSERT INTO Destinazioni (Cliente, destinazione) VALUES ('010000009', '1')");
    // The address code must fit one character. "22" is left out and named in the log, while
    // address "1" of the same customer is stored.
    Cliente c = Cl("010000001");
    c.destinazioni = {{"1", "Sede", "Via Roma", "", "", "", ""}, {"22", "Lunga", "", "", "", "", ""}};
    // The middle code has ten characters instead of nine. That customer is skipped with a log line
    // and the call goes on, so the customer after it is still loaded.
    Elenco<Cliente> clienti{c, Cl("0100000010"), Cl("010000002")};
    QLabel etichetta;
    etichetta.setProperty("Tag", "0");
    ASSERT_TRUE(ImportaClientiXML(d, clienti, false, 100, nullptr, &etichetta));
    // The code is split after two characters: 010000001 becomes Mastro 01 and Sotconto 0000001.
    EXPECT_EQ(righe("Clienti", "cliente, Mastro, Sotconto", "cliente"),
              (QStringList{"010000001|01|0000001", "010000002|01|0000002", "01n000001|01|n000001"}));
    EXPECT_EQ(righe("Destinazioni", "Cliente, destinazione", "Cliente"),
              (QStringList{"010000001|1", "01n000001|1"}));
    EXPECT_EQ(etichetta.text(), "3");  // the skipped customer counts too
    // The lines are joined and searched for the codes alone, so the wording and position of the
    // notices are left open.
    const QString l = log().join("\n");
    EXPECT_TRUE(l.contains("0100000010")) << l.toStdString();
    EXPECT_TRUE(l.contains("22")) << l.toStdString();
}

// Each case stores one customer and compares four derived columns. The nation is looked up in any
// letter case, so "ita" gives ITALIA. An empty zone is taken from the start of agent 01ABC, giving
// 01, while a given zone 02 wins over the agent. Language en becomes 2 and D becomes 3, a plain 4
// stays 4, and an unknown or empty one falls back to 1. An empty credit is 0, and both comma and
// point are taken as the decimal sign.
TEST_F(CaricatoriXMLTest, Clienti_NazioneZonaLinguaFido) {
    struct Caso {
        QString nazione, agente, zona, lingua, fido;
        QString attesi;  // Nazione|Zona|Lingua|Importo_Fido
    };
    const Codici nazioni{{"ITA", "ITALIA"}};
    int n = 0;
    for (const Caso& c : std::vector<Caso>{{"ita", "01ABC", "", "en", "1500", "ITALIA|01|2|1500"},
                                           {"", "01ABC", "02", "D", "", QString(15, ' ') + "|02|3|0"},
                                           {"ITA", "0ABC", "  ", "X", "1500,5", "ITALIA|  |1|1500.5"},
                                           {"ITA", "", "", "", "1500.25", "ITALIA|  |1|1500.25"},
                                           {"ITA", "", "", "4", "-3", "ITALIA|  |4|-3"}}) {
        // The seven fixed digits and a two-digit counter make a nine-character code, 010000001 for
        // the first case. The codes rise from case to case, so the newest customer sorts last and
        // last() below reads the right row.
        Cliente cl = Cl(QStringLiteral("0100000%1").arg(++n, 2, 10, QLatin1Char('0')));
        cl.nazioneIsoA3 = c.nazione;
        cl.agente = c.agente;
        cl.zona = c.zona;
        cl.Lingua = c.lingua;
        cl.fido = c.fido;
        Elenco<Cliente> clienti{cl};
        // Append is true so that the earlier cases' customers stay and each new one is added
        // behind them.
        ASSERT_TRUE(ImportaClientiXML(d, clienti, true, 100, &nazioni, nullptr)) << log().join("\n").toStdString();
        EXPECT_EQ(righe("Clienti", "Nazione, Zona, Lingua, Importo_Fido", "cliente").last(), c.attesi)
            << cl.codice.toStdString();
    }
    EXPECT_EQ(righe("Clienti", "TipoFido", "cliente").first(), " ");  // one blank before an empty type
}

// Unlike a code that is too long, which only skips the customer, an unknown nation or a credit
// that is not a number stops the call. The record stays in the list and no customer is stored, so
// every case can use the same code again.
TEST_F(CaricatoriXMLTest, Clienti_ErroriFermanoLaChiamata) {
    const Codici nazioni{{"ITA", "ITALIA"}};
    struct Caso {
        QString nazione, fido, errore;
    };
    // A credit of two blanks is refused although an empty one counts as 0. "1.500,5" is refused
    // too: a thousands separator is not accepted, only one decimal sign.
    for (const Caso& c : std::vector<Caso>{{"FRA", "", "ERR : -2147221503 - Nazione inesistente o non definita!!!"},
                                           {"ITA", "  ", "non numerico"},
                                           {"ITA", "1.500,5", "non numerico"},
                                           {"ITA", "abc", "non numerico"}}) {
        RigheLogXML().clear();
        Cliente cl = Cl("010000001");
        cl.nazioneIsoA3 = c.nazione;
        cl.fido = c.fido;
        cl.destinazioni = {{"1", "Sede", "", "", "", "", ""}};
        Elenco<Cliente> clienti{cl};
        EXPECT_FALSE(ImportaClientiXML(d, clienti, false, 100, &nazioni, nullptr));
        EXPECT_EQ(clienti.size(), 1u);
        EXPECT_EQ(conta("Clienti"), 0);
        // value() returns an empty text when the line is absent, so a short log fails the check
        // instead of reading past the end of the list.
        EXPECT_TRUE(log().value(1).contains(c.errore)) << log().join("\n").toStdString();
        EXPECT_EQ(log().value(2), "CLIENTE CODICE : 010000001");
        EXPECT_EQ(log().last(), "FINE LOAD CLIENTE : ESITO FALSE");
    }
}

// Follows one article through the fields that are derived. Barcode 001234 gives serial 1234, and
// SerialEsteso stays null because the number fits. Weight 200/220 is split into Peso and Peso2. A
// height of 150 cm is also stored in inches, 150 / 2.54 = 59.06, cut to 59.
TEST_F(CaricatoriXMLTest, Articoli_SerialColoriComposizionePesiAltezze) {
    Articolo a = Art("001234", "ART1");
    // The two blanks between the parts are deliberate: the split must accept more than one and
    // still give 60 WO and 40 PA.
    a.composizione = "60%WO  40%PA";
    a.pesoGR = "200/220";
    a.altezzaCM = "150";
    // Variant 1A is split into type 1 and cost code A, while the single character 1 leaves both
    // empty. The codes of 12 and 13 characters sit on either side of the limit: the first is
    // stored, the second is left out and named in the log.
    a.colori = {{"000011", "ROSSO", "Rosso", "1A"}, {"000012", "ABCDEFGHIJKL", "Lungo", "1"},
                {"000013", "ABCDEFGHIJKLM", "Troppo", "1A"}};
    Elenco<Articolo> articoli{a};
    ASSERT_TRUE(ImportaArticoliXML(d, articoli, false, 50, nullptr)) << log().join("\n").toStdString();
    EXPECT_EQ(righe("Articoli", "Serial, SerialEsteso, Perc1, Comp1, Perc2, Comp2, Perc3, Peso, Peso2, Altezza, "
                                "Altezza2, Altezza_YD, Cat_Merc",
                    "Articolo"),
              QStringList{"1234|<null>|60|WO|40|PA|    |200|220|150| |59 \"| "});
    // Compared with the program's own conversion rather than a fixed text, so this checks that
    // both ends of the weight range reach it.
    EXPECT_EQ(righe("Articoli", "Peso_Oz", "Articolo").first(), Funzioni::GrammiInOnce("200", "220"));
    EXPECT_EQ(righe("Colori", "Colore, Tipo_Colore, Codi_Costo, serial", "Colore"),
              (QStringList{"ABCDEFGHIJKL|||12", "ROSSO|1|A|11"}));
    // Fibre codes met in a composition are added to Composizioni, with the code itself standing in
    // for the description in the columns read here.
    EXPECT_EQ(righe("Composizioni", "Codice, Comp_Ita, Comp_Spa", "Codice"),
              (QStringList{"PA|PA|PA", "WO|WO|WO"}));
    EXPECT_TRUE(log().join("\n").contains("ABCDEFGHIJKLM"));
}

// A 13-digit barcode is far beyond a 32-bit serial, so the article gets the highest serial plus
// one and keeps its barcode in SerialEsteso. With 500 in the table the two articles become 501 and
// 502.
TEST_F(CaricatoriXMLTest, Articoli_BarcodeLunghi_SerialConsecutiviNellaStessaTransazione) {
    gApplicazione->FileINI().AppLungBarcodeArticolo = "13";
    d.execute("INSERT INTO Articoli (Articolo, Serial) VALUES ('VECCHIO', 500)");
    // The caller holds the transaction open across the load. The second article must take account
    // of 501 although it is not committed yet, otherwise both would get the same serial.
    dao::Transaction tx(d);
    Elenco<Articolo> articoli{Art("8000000000001", "L1"), Art("8000000000002", "L2")};
    ASSERT_TRUE(ImportaArticoliXML(d, articoli, true, 50, nullptr)) << log().join("\n").toStdString();
    tx.commit();
    EXPECT_EQ(righe("Articoli", "Articolo, Serial, SerialEsteso", "Serial"),
              (QStringList{"VECCHIO|500|<null>", "L1|501|8000000000001", "L2|502|8000000000002"}));
}

// The batches of one section share what the loader keeps: a composition met in an earlier batch
// is not written again, and a failed batch leaves the next one to start afresh.
TEST_F(CaricatoriXMLTest, Articoli_LottiDellaStessaSezione) {
    auto conComposizione = [](const QString& barcode, const QString& codice, const QString& composizione) {
        Articolo a = Art(barcode, codice);
        a.composizione = composizione;
        return a;
    };
    // The caller owns this object and passes the same one to every batch of the section, so it has
    // to outlive all three calls.
    CaricoArticoli tenuto;
    Elenco<Articolo> primo{conComposizione("000001", "A1", "60%WO 40%PA"),
                           conComposizione("000002", "A2", "60%WO 40%PA")};
    ASSERT_TRUE(ImportaArticoliXML(d, primo, false, 50, nullptr, &tenuto)) << log().join("\n").toStdString();
    // The barcode has the right length and fails only because of its letter. CO and LI occur here
    // first, in a batch that stores no article.
    Elenco<Articolo> guasto{conComposizione("00A123", "A3", "70%CO 30%LI")};
    EXPECT_FALSE(ImportaArticoliXML(d, guasto, true, 50, nullptr, &tenuto));
    // Repeats the composition of the failed batch. If CO and LI were still remembered as written,
    // A4 would be stored but the two codes would be absent from Composizioni. WO in A5 is known
    // from the first batch and must not be written twice.
    Elenco<Articolo> terzo{conComposizione("000004", "A4", "70%CO 30%LI"), conComposizione("000005", "A5", "100%WO")};
    ASSERT_TRUE(ImportaArticoliXML(d, terzo, true, 50, nullptr, &tenuto)) << log().join("\n").toStdString();
    EXPECT_EQ(righe("Articoli", "Articolo, Comp1, Comp2", "Articolo"),
              (QStringList{"A1|WO|PA", "A2|WO|PA", "A4|CO|LI", "A5|WO|  "}));
    EXPECT_EQ(righe("Composizioni", "Codice", "Codice"), (QStringList{"CO", "LI", "PA", "WO"}));
}

// The barcode is checked for length and then for digits: an empty one fails on its length, 00A123
// passes that and fails as a number. The last two cases break the first and the second part of the
// composition in turn, each with its own text.
TEST_F(CaricatoriXMLTest, Articoli_Errori) {
    struct Caso {
        QString barcode, composizione, errore;
    };
    for (const Caso& c : std::vector<Caso>{{"00123", "", "Lunghezza barcode articolo diversa da 6"},
                                           {"", "", "Lunghezza barcode articolo diversa da 6"},
                                           {"00A123", "", "non numerico"},
                                           {"001234", "60WO 40%PA", "Composizione non conforme alla foma NN%XX NN%XX"},
                                           {"001234", "60%WO 40PA", "Composizione non conforme alla forma NN%XX NN%XX"}}) {
        RigheLogXML().clear();
        Articolo a = Art(c.barcode, "ART1");
        a.composizione = c.composizione;
        a.colori = {{"000011", "ROSSO", "", "1A"}};
        Elenco<Articolo> articoli{a};
        EXPECT_FALSE(ImportaArticoliXML(d, articoli, false, 50, nullptr));
        // Only the end is compared, because the error number comes before the message.
        EXPECT_TRUE(log().value(1).endsWith(c.errore)) << log().join("\n").toStdString();
        EXPECT_EQ(log().value(2), "ARTICOLO CODICE  : ART1");
        EXPECT_EQ(conta("Articoli"), 0);
    }
}

// Colours and series share one table and are kept apart by barcode: colours below 800000, series
// from 800000 up. The flag passed to the loader says which side is allowed, so 799999 and 800000
// each appear once accepted and once refused. Blanks around the number are ignored, but an empty
// barcode is not a number.
TEST_F(CaricatoriXMLTest, ColoriAlfanumerici_LimitiDelBarcode) {
    struct Caso {
        QString barcode;
        bool colori;
        QString errore;  // empty: written
    };
    for (const Caso& c : std::vector<Caso>{{"799999", true, ""},
                                           {" 12 ", true, ""},
                                           {"800000", true, "Barcode colore uguale o superiore a 800000"},
                                           {"800000", false, ""},
                                           {"799999", false, "Barcode colore inferiore a 800000"},
                                           {"12A", true, "Barcode non numerico"},
                                           {"", true, "Barcode non numerico"}}) {
        RigheLogXML().clear();
        Elenco<ColoreAlfaNumerico> e{{c.barcode, "SERIE12345", ""}};
        const bool ok = ImportaColoriAlfanumericiXML(d, e, false, 50, c.colori, nullptr);
        EXPECT_EQ(ok, c.errore.isEmpty()) << c.barcode.toStdString();
        if (ok) {
            // A colour keeps its ten-character code whole, while a series keeps only the last
            // seven, so SERIE12345 is stored as IE12345. The table is emptied by each call, which
            // leaves a single row to compare.
            EXPECT_EQ(righe("ColoriAlfanumerici", "Colore, des_colore, disegno", "Serial"),
                      QStringList{(c.colori ? "SERIE12345" : "IE12345") + QString("|") + QString(20, ' ') + "|"});
        } else {
            EXPECT_EQ(log().value(1), "ERR : -2147221503 - " + c.errore);
        }
    }
}

TEST_F(CaricatoriXMLTest, VariantiEMaggiorazioni_StessaTabella) {
    // A variant is stored under its second character, so 1A and 2A both become A and the first one
    // wins. 2a is dropped as well, since the code is compared without regard to letter case.
    Elenco<VarianteCommerciale> varianti{{"1A", "Tinta"}, {"2A", "Altra"}, {"2a", "Minuscola"}, {"1B", "Stampa"}};
    ASSERT_TRUE(ImportaVariantiCommercialiXML(d, varianti, false, 50, nullptr));
    Elenco<Maggiorazione> magg{{"M1", "Lavaggio", "10", "20"}};
    // Surcharges have codes of their own that don't fit the one-character key, so the caller
    // supplies the character for each: M1 is stored under "[".
    const Codici codici{{"M1", "["}};
    ASSERT_TRUE(ImportaMaggiorazioniXML(d, magg, &codici, true, 50, nullptr));
    // Append was true for the surcharges, so the variants are still there. xmlCodiceMagg tells the
    // two kinds apart: null for a variant, the original code for a surcharge.
    EXPECT_EQ(righe("codicicosto", "Codice, costo_ita, costo_ing, xmlCodiceMagg, rangeDa, rangeA", "Codice"),
              (QStringList{"[|Lavaggio|          |M1|10|20", "A|Tinta|Tinta|<null>|<null>|<null>",
                           "B|Stampa|Stampa|<null>|<null>|<null>"}));
    // M9 has no character in the map, so there is no key to store it under and the call fails.
    Elenco<Maggiorazione> senza{{"M9", "Ignota", "", ""}};
    EXPECT_FALSE(ImportaMaggiorazioniXML(d, senza, &codici, true, 50, nullptr));
    EXPECT_EQ(log().last(), "FINE LOAD MAGGIORAZIONI : ESITO FALSE");
}

// Puts two articles in place, S with serial 7 and T with serial 8. Prices name an article by its
// code but are stored under its serial, so the articles must exist before a price list is loaded.
class ListiniXMLTest : public CaricatoriXMLTest {
protected:
    void SetUp() override {
        CaricatoriXMLTest::SetUp();
        d.execute("INSERT INTO Articoli (Articolo, Serial) VALUES ('S', 7)");
        d.execute("INSERT INTO Articoli (Articolo, Serial) VALUES ('T', 8)");
    }
    const Codici codici{{"M1", "["}, {"M2", "\\"}};
};

TEST_F(ListiniXMLTest, PrezziBaseMaggiorazioniEDoppi) {
    // Covers a base price, two surcharges on it, a repeated base price and an empty price in one
    // list. The order matters, as the surcharges on S come after the base price they depend on.
    Elenco<Listino> listini{Ls("A1", "ITA",
                               {Pz("S", "1A", "12.5"), Pz("S", "1A", "1,25", "M1"), Pz("S", "1A", "2", "M2"),
                                Pz("S", "1A", "99"), Pz("T", "2BX", "")}),
                            Ls("B2", "EXP")};
    ASSERT_TRUE(ImportaListiniXML(d, listini, false, 50, &codici, nullptr)) << log().join("\n").toStdString();
    // The first surcharge also writes the base price a second time, as type m with letter a and
    // #A. The surcharges follow under b and c, marked @ and their character. Prices come out with
    // a decimal comma, 12.5 as 12,5. Of variant 2BX only the first two characters count, and its
    // empty price stays empty.
    EXPECT_EQ(righe("Articoli_in_listino", "Codice, Serial, tipo_colore, codi_costo, des_costo, rtrim(prezzo)",
                    "Serial, tipo_colore, codi_costo"),
              (QStringList{"0001|7|1|A| |12,5", "0001|7|m|a|#A|12,5", "0001|7|m|b|@[|1,25", "0001|7|m|c|@\\|2",
                           "0001|8|2|B| |"}));
    EXPECT_EQ(righe("Testata_listini", "Codice, Cod_list, desc1, lingua", "Codice"),
              (QStringList{"0001|A1|ITA|1", "0002|B2|EXP|1"}));
    // The repeated base price is left out, named in the log.
    EXPECT_TRUE(log().join("\n").contains("PREZZO ARTICOLO S VARIANTE 1A doppio")) << log().join("\n").toStdString();
}

TEST_F(ListiniXMLTest, CodiceSuccessivoEIlMassimoNumerico) {
    // 9999 is neither the last row inserted nor the greatest as text once 10000 exists. The next
    // code must come from the numeric maximum, 9999 + 1 = 10000, even though it outgrows four
    // digits.
    for (const char* c : {"9999", "0012"})
        d.execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um) VALUES (?, ?, 'X', 'EUR', 'MT')",
                  {QString::fromLatin1(c), QString::fromLatin1(c)});
    Elenco<Listino> listini{Ls("A1", "ITA")};
    ASSERT_TRUE(ImportaListiniXML(d, listini, true, 50, &codici, nullptr)) << log().join("\n").toStdString();
    EXPECT_EQ(righe("Testata_listini", "Codice", "Cod_list").last(), "10000");
}

TEST_F(ListiniXMLTest, ErroriNominanoListinoEPrezzo) {
    struct Caso {
        Prezzo prezzo;
        QString errore;
    };
    // The cases fail at different points: a variant with no cost code, an article that is not in
    // the table, a price with a letter in it, and a surcharge on T when only S has a base price.
    for (const Caso& c : std::vector<Caso>{
             {Pz("S", "1", "1"), "Tipo colore e o codice costo non specificato"},
             {Pz("X", "1A", "1"), "Serial articolo non trovato"},
             {Pz("S", "1A", "1x"), "non numerico"},
             {Pz("T", "1A", "1", "M1"), "Maggiorazione senza prezzo base: listino A1 articolo T"}}) {
        RigheLogXML().clear();
        // A good price comes before the bad one, so the log has to name the second price, and the
        // first has already been handled when the list fails.
        Elenco<Listino> listini{Ls("A1", "ITA", {Pz("S", "1A", "3"), c.prezzo})};
        EXPECT_FALSE(ImportaListiniXML(d, listini, false, 50, &codici, nullptr));
        const QStringList l = log();
        ASSERT_EQ(l.size(), 7) << l.join("\n").toStdString();
        EXPECT_TRUE(l[1].endsWith(c.errore)) << l[1].toStdString();
        EXPECT_EQ(l.mid(2), (QStringList{"LISTINO BARCODE : LBA1ITA", "PREZZO ARTICOLO  : " + c.prezzo.articolo,
                                         "PREZZO VARIANTE  : " + c.prezzo.variante, "ELEMENTO : 1",
                                         "FINE LOAD LISTINI : ESITO FALSE"}));
        // A price list is stored whole or not at all: one bad price also removes the header,
        // whereas agents stored before a failing one are kept.
        EXPECT_EQ(conta("Testata_listini"), 0);
    }
}

// Calls the surcharge step directly. Each of the first four cases has one wrong argument, and the
// same surcharge by itself ends in "Maggiorazione incongrua", as the last case shows. Getting the
// specific message therefore proves that its check comes before the last one.
TEST_F(ListiniXMLTest, PrezziVarianti_ControlliInOrdine) {
    struct Caso {
        Listino listino;
        Prezzo prezzo;
        qint32 serial;
        QString errore;
    };
    Listino senzaArea = Ls("A1", "  ");
    Listino senzaUm = Ls("A1", "ITA");
    senzaUm.UM = "";
    for (const Caso& c : std::vector<Caso>{{Ls("A1", "ITA"), Pz("S", "1A", "1", "M1"), 1, "Prezzo senza articolo"},
                                           {senzaArea, Pz("S", "1A", "1", "M1"), 7, "Listino senza area"},
                                           {senzaUm, Pz("S", "1A", "1", "M1"), 7, "Listino senza unita' misura"},
                                           {Ls("A1", "ITA"), Pz("S", "1 ", "1", "M1"), 7, "Prezzo senza variante"},
                                           {Ls("A1", "ITA"), Pz("S", "1A", "1", "M1"), 7, "Maggiorazione incongrua"}}) {
        // 97 is the character code of a, the letter that opens the surcharge rows of an article.
        // The counter is the caller's variable, and a refused price must not use up a letter.
        int lettera = 97;
        try {
            ImportaPrezziVariantiXML(d, c.serial, c.listino, c.prezzo, lettera);
            // Without this line a call that throws nothing would pass the case unnoticed.
            ADD_FAILURE() << "nessun errore per " << c.errore.toStdString();
        } catch (const ErroreXML& e) {
            EXPECT_EQ(e.testo(), c.errore);
        }
        EXPECT_EQ(lettera, 97);
    }
    // A surcharge code made of blanks counts as none. The call returns quietly even with serial 1
    // and an empty list, which would both be refused otherwise.
    int lettera = 97;
    ImportaPrezziVariantiXML(d, 1, Ls("", ""), Pz("S", "1A", "1", "  "), lettera);  // no surcharge: nothing checked
    EXPECT_EQ(lettera, 97);
}

TEST_F(CaricatoriXMLTest, ConfigurazioneIOS_SostituisceLaTabella) {
    // These parameters live in the configuration database, not in the company database d that the
    // other tests use.
    dao::Database conf = testsupport::Configurazione();
    conf.execute("INSERT INTO configurazioneIOS (attributo, descrizione, valore) VALUES ('VECCHIO', 'x', 'y')");
    // The fields are attribute, value and description, while the check reads the description
    // before the value. The empty description is stored as 255 blanks.
    Elenco<Parametro> parametri{{"OBB-NAZIONE", "SI", "Nazione obbligatoria"}, {"NUM-NUMEROCOPIE", "2", ""}};
    ASSERT_TRUE(ImportaConfigurazioneIOSXML(conf, parametri, false, 50, nullptr));
    QStringList righeConf = testsupport::queryRows(conf, "SELECT attributo, descrizione, valore FROM configurazioneIOS "
                                                         "ORDER BY attributo");
    ASSERT_EQ(righeConf.size(), 2);
    EXPECT_EQ(righeConf[0], "NUM-NUMEROCOPIE|" + QString(255, ' ') + "|2");
    EXPECT_EQ(righeConf[1], "OBB-NAZIONE|Nazione obbligatoria|SI");
    // The attribute is the key, so the second A is refused and the log names it.
    Elenco<Parametro> doppio{{"A", "1", ""}, {"A", "2", ""}};
    EXPECT_FALSE(ImportaConfigurazioneIOSXML(conf, doppio, true, 50, nullptr));
    EXPECT_TRUE(log().contains("ATTRIBUTO : A"));
}
