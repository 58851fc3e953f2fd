// One mobile order to order-choice records: the customer rules, every barcode form the mobile
// export writes, units and quantities, and the refusals.

#include "server_fixture.h"

#include "exchange/xml/XMLParserUtility.h"
#include "archives/frmNewClient.h"
#include <QComboBox>

namespace {

// Turns one mobile order at a time into order-choice records and checks either the records or the
// exact refusal text. Most tests build an OrdineX, have it written out as XML and parsed back,
// then run it through server::PreparaScelte with an article lookup for a chosen barcode length.
// The outcome lands in esito and cliente, and the error text in the global gErroreServer. Unit
// conversion is tested directly on a detail line. The last two tests go through
// server::EseguiOrdine, where a replaced delivery function captures what would be stored.
class ServerOrdine : public ServerTest {
protected:
    // The order of a document as the pass reads it.
    static CDMOrdine Ordine(const OrdineX& o, const QString& udid = "DEV1") {
        // The directory and its file disappear on return, so the order must come back by value, as
        // it does. If parsing yields no company or no order, value(0) gives a default-constructed
        // element, so a bad document fails the expectation instead of indexing past the end.
        QTemporaryDir d;
        const QString p = d.filePath("o.xml");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(DocumentoOrdini(udid, {{o}}));
        // Closing flushes the buffered bytes; the parser opens the file by its path and could
        // otherwise see it truncated.
        f.close();
        CDMCordalismobile doc;
        XMLParserUtility::ParseXMLUtf8(p, doc);
        EXPECT_EQ(doc.AziendeXML.size(), 1);
        return doc.AziendeXML.value(0).ordiniXML.value(0);
    }
    server::ArticoliMobile Articoli(const QString& lunghezza = "6", bool multi = false) {
        return server::ArticoliMobile(percorsoDbWindows(), "01", lunghezza, multi);
    }
    QString percorsoDbWindows() const { return ModuleMain::PercorsoDatabaseAzienda("01"); }
    // The records of an order, or the error text.
    std::vector<RecordR5> Scelte(const OrdineX& o, server::ArticoliMobile& a, const QString& udid = "DEV1") {
        // A local, modifiable copy, because PreparaScelte updates the customer inside the order: a
        // new customer's code is replaced by the one assigned to it. That is why cliente is read
        // only after the call.
        CDMOrdine ordine = Ordine(o, udid);
        std::vector<RecordR5> scelte;
        // The error text is global and the tests compare it whole, so a message left by an earlier
        // call would spoil the next comparison.
        gErroreServer.clear();
        esito = server::PreparaScelte(ordine, udid, a, scelte);
        cliente = ordine.cdmCliente;
        return scelte;
    }
    int ContaArticoli(const QString& where) { return db().scalar("SELECT count(*) FROM Articoli WHERE " + where).toInt(); }

    bool esito = false;
    CDMClienteFornitore cliente;
};

TEST_F(ServerOrdine, ClienteEsistenteTrovatoPerCodiceIntero) {
    auto a = Articoli();
    auto s = Scelte(OrdineX{"05n0001", {RigaX{"000012"}}}, a);
    ASSERT_TRUE(esito) << gErroreServer;
    EXPECT_EQ(cliente.serial, 1234);
    // One order line gives two records: index 0 is a leading record and the lines start at 1, so
    // line n is always s[n].
    ASSERT_EQ(s.size(), 2u);
    // The record holds the code padded with blanks to nine characters: seven of code and two
    // blanks.
    EXPECT_EQ(s[1].Cliente, "05n0001  ");
    EXPECT_EQ(s[1].Azienda, "01");
    EXPECT_EQ(s[1].AziendaCli, "01");

    // Part of a code, or a code that only contains another, is no customer.
    for (const QString& codice : {QString("n0001"), QString("05n000"), QString("5n0001")}) {
        Scelte(OrdineX{codice, {RigaX{"000012"}}}, a);
        EXPECT_FALSE(esito) << codice;
        EXPECT_EQ(gErroreServer, "CLIENTE NON PRESENTE IN ARCHIVIO " + codice);
    }
    // Three characters are refused for their length, with a different message from an unknown
    // code; this one starts with a line break.
    Scelte(OrdineX{"05n", {RigaX{"000012"}}}, a);
    EXPECT_FALSE(esito);
    EXPECT_EQ(gErroreServer, "\r\nCODICE CLIENTE TROPPO BREVE 05n");
}

// Two uploads of the same device, its udid sent with blanks around it: the customer is created
// once, stored under the trimmed key, and found by it the second time.
TEST_F(ServerOrdine, NuovoClienteCreatoUnaVolta) {
    auto a = Articoli();
    auto s1 = Scelte(OrdineX{"NEW0007", {RigaX{"000012"}}}, a, "  DEV-7  ");
    ASSERT_TRUE(esito) << gErroreServer;
    const QString codice = cliente.codice;
    EXPECT_TRUE(codice.startsWith("05n")) << codice;
    // The key is the trimmed udid, a hyphen and the code as sent: "  DEV-7  " with NEW0007 gives
    // DEV-7-NEW0007.
    EXPECT_EQ(Clienti("CodiceIPOD = ?", {"DEV-7-NEW0007"}), 1);
    auto s2 = Scelte(OrdineX{"NEW0007", {RigaX{"000012"}}}, a, "DEV-7 ");
    ASSERT_TRUE(esito) << gErroreServer;
    EXPECT_EQ(cliente.codice, codice);
    // The pattern also matches a key that kept trailing blanks, such as "DEV-7 -NEW0007", so a
    // count of one rules out a second customer stored that way.
    EXPECT_EQ(Clienti("CodiceIPOD LIKE 'DEV-7%'"), 1);
    EXPECT_EQ(s1[1].Cliente.trimmed(), codice);
    EXPECT_EQ(s2[1].Cliente.trimmed(), codice);
    // Another device's NEW0007 is another customer.
    Scelte(OrdineX{"NEW0007", {RigaX{"000012"}}}, a, "DEV-8");
    ASSERT_TRUE(esito) << gErroreServer;
    EXPECT_NE(cliente.codice, codice);
}

TEST_F(ServerOrdine, NuovoClienteRifiutato) {
    auto a = Articoli();
    OrdineX o{"NEW0001", {RigaX{"000012"}}};
    o.mastro = " ";
    Scelte(o, a);
    EXPECT_FALSE(esito);
    EXPECT_EQ(gErroreServer,
              "NUOVO CLIENTE NON VALIDO : MASTRO NON SIGNIFICATIVO\r\nNUOVO CLIENTE NEW0001 NON INSERITO");
}

// Every barcode form the export writes for the two articles of the fixture: FL100 (serial 12,
// extended barcode 8001234567890) and TW200 (serial 1234567, no extended barcode).
TEST_F(ServerOrdine, OgniFormaDelBarcodeTrovaLArticolo) {
    struct Caso {
        QString lunghezza;
        bool multi;
        QString barcode;
        QString articolo;
        qint32 serial;
    };
    // With the company code on, the last two digits are the company: 001201 is 0012 and 01, so
    // serial 12. The length is no upper limit for serials: 1234567 has seven digits and is found
    // under length 6. Under a long length an extended barcode may carry leading zeros, and an
    // article without one is reached by its zero-filled serial.
    const std::vector<Caso> casi = {
        {"6", false, "000012", "FL100", 12},
        {"6", false, "000012", "", 12},  // sent without its code: found, not created
        {"6", false, "1234567", "TW200", 1234567},
        {"6", true, "001201", "FL100", 12},  // serial and the company's code
        {"6", true, "123456701", "", 1234567},
        {"13", false, "8001234567890", "FL100", 12},  // extended barcode
        {"15", false, "008001234567890", "", 12},     // zero-filled extended barcode
        {"13", true, "800123456789001", "FL100", 12},
        {"10", false, "0001234567", "", 1234567},  // serial of an article without extended barcode
        {"10", true, "0123456701", "TW200", 1234567},
        {" ", false, "000012", "FL100", 12},  // no length: the serial
    };
    for (const Caso& c : casi) {
        auto a = Articoli(c.lunghezza, c.multi);
        auto s = Scelte(OrdineX{"05n0001", {RigaX{c.barcode, c.articolo}}}, a);
        ASSERT_TRUE(esito) << c.barcode.toStdString() << " " << gErroreServer.toStdString();
        EXPECT_EQ(s[1].SerialArticolo, c.serial) << c.barcode.toStdString();
    }
    // Still the two articles of the fixture: the cases sent without an article code found theirs
    // and created nothing.
    EXPECT_EQ(ContaArticoli("1 = 1"), 2);
}

TEST_F(ServerOrdine, BarcodeVuotoSconosciutoOAmbiguoRifiutato) {
    // Serial 1201 makes "001201" name two articles when the company code 01 is appended.
    db().execute("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('ALTRO', 1201, 'x')");
    struct Caso {
        QString lunghezza;
        bool multi;
        QString barcode;
        QString articolo;
        QString errore;
    };
    // The message ends with the article code when one was sent, otherwise with the trimmed
    // barcode, which is why the blank barcode leaves nothing after the last space. For the
    // ambiguous 001201 neither an empty code nor XX picks one of the two candidates, so both are
    // refused.
    const std::vector<Caso> casi = {
        {"6", false, "", "FL100", "\r\nBARCODE ARTICOLO ERRATO FL100"},
        {"6", false, "   ", "", "\r\nBARCODE ARTICOLO ERRATO "},
        {"6", false, "000777", "FL100", "\r\nBARCODE ARTICOLO ERRATO FL100"},  // with a code nothing is created
        {"13", false, "8009999999999", "FL100", "\r\nBARCODE ARTICOLO ERRATO FL100"},
        {"13", false, "000012", "FL100", "\r\nBARCODE ARTICOLO ERRATO FL100"},  // FL100 goes by its extended one
        {"6", true, "001201", "", "\r\nBARCODE ARTICOLO ERRATO 001201"},
        {"6", true, "001201", "XX", "\r\nBARCODE ARTICOLO ERRATO XX"},
    };
    for (const Caso& c : casi) {
        auto a = Articoli(c.lunghezza, c.multi);
        // The faulty line follows a good one, so each case also shows that a single bad line
        // refuses the whole order.
        Scelte(OrdineX{"05n0001", {RigaX{"000012", "FL100"}, RigaX{c.barcode, c.articolo}}}, a);
        EXPECT_FALSE(esito) << c.barcode.toStdString();
        EXPECT_EQ(gErroreServer, c.errore) << c.barcode.toStdString();
    }
    // The code tells two candidates apart.
    auto a = Articoli("6", true);
    auto s = Scelte(OrdineX{"05n0001", {RigaX{"001201", "ALTRO"}}}, a);
    ASSERT_TRUE(esito) << gErroreServer;
    EXPECT_EQ(s[1].SerialArticolo, 1201);
    EXPECT_EQ(ContaArticoli("1 = 1"), 3);
}

TEST_F(ServerOrdine, ArticoloSconosciutoCreatoUnaVolta) {
    {
        auto a = Articoli("6");
        auto s1 = Scelte(OrdineX{"05n0001", {RigaX{"4455"}}}, a);
        ASSERT_TRUE(esito) << gErroreServer;
        // Same lookup object as the call before: it must already know the article just created,
        // and match it despite the blanks around the barcode.
        auto s2 = Scelte(OrdineX{"05n0001", {RigaX{" 4455 "}}}, a);
        ASSERT_TRUE(esito) << gErroreServer;
        EXPECT_EQ(s1[1].SerialArticolo, s2[1].SerialArticolo);
    }
    EXPECT_EQ(ContaArticoli("Articolo = 'ART4455'"), 1);
    // A later file (a new look at the archive) finds it too.
    auto a = Articoli("6");
    Scelte(OrdineX{"05n0001", {RigaX{"4455"}}}, a);
    ASSERT_TRUE(esito) << gErroreServer;
    EXPECT_EQ(ContaArticoli("Articolo LIKE 'ART%'"), 1);

    // Under a long length the barcode becomes the extended barcode of the new article.
    gApplicazione->FileINI().AppLungBarcodeArticolo = "13";
    auto lunga = Articoli("13");
    auto s = Scelte(OrdineX{"05n0001", {RigaX{"8005555555555"}}}, lunga);
    ASSERT_TRUE(esito) << gErroreServer;
    // A new lookup, so the article has to be found from what was stored, not from what the
    // previous object remembers.
    auto nuova = Articoli("13");
    auto s2 = Scelte(OrdineX{"05n0001", {RigaX{"8005555555555"}}}, nuova);
    ASSERT_TRUE(esito) << gErroreServer;
    EXPECT_EQ(s2[1].SerialArticolo, s[1].SerialArticolo);
    EXPECT_EQ(ContaArticoli("SerialEsteso = '8005555555555'"), 1);
}

TEST_F(ServerOrdine, UnitaEQuantita) {
    struct Caso {
        QString um, quantita, quantita2, tipo, qta;
    };
    // For FC, the quantity takes two digits and the second quantity follows in hundredths as three
    // digits, with dot or comma as decimal sign: 3 and 2,5 give 03 and 250, 12 and 1.250 give 12
    // and 125. An empty or zero second quantity adds nothing, so 7 becomes 07. FC and Fc are
    // different units, while mt counts as MT. Unlisted or empty units get type UM.
    const std::vector<Caso> casi = {
        {"MT", "10", "", "4", "10"},     {"mt", "2,5", "", "4", "2,5"},  {"NR", "3", "", "0", "3"},
        {"N.", "3", "", "0", "3"},       {"PK", "1", "", "1", "1"},      {"14x23", "1", "", "2", "1"},
        {"TIR", "1", "", "3", "1"},      {"YD", "1", "", "5", "1"},      {"KG", "1", "", "6", "1"},
        {"MQ", "1", "", "8", "1"},       {"FC", "12", "1.250", "9", "12125"},
        {"FC", "3", "2,5", "9", "03250"}, {"FC", "7", "", "9", "07"},     {"FC", "7", "0", "9", "07"},
        {"Fc", "12", "", "A", "12"},     {"PZ", "4", "", "UM", "4"},      {"", "4", "", "UM", "4"},
        {"MT", "99999", "", "4", "99999"},
    };
    for (const Caso& c : casi) {
        CDMOrdineDettaglio r;
        r.UM = c.um;
        r.quantita = c.quantita;
        r.quantita2 = c.quantita2;
        server::UnitaRiga u;
        ASSERT_TRUE(server::ConvertiUnita(r, u)) << c.um.toStdString() << " " << u.errore.toStdString();
        EXPECT_EQ(u.TipoQta, c.tipo) << c.um.toStdString();
        EXPECT_EQ(u.Qta, c.qta) << c.um.toStdString() << c.quantita.toStdString();
    }
}

// A line the record cannot carry as sent is refused with its reason; the lines before it are not
// handed over, and nothing of one line stays in the next.
TEST_F(ServerOrdine, RigheRifiutate) {
    struct Caso {
        RigaX riga;
        QString errore;
    };
    // The defaults are all valid, so each case fails only for the value it changes.
    auto riga = [](QString um, QString q, QString q2 = {}, QString prezzo = "12,50") {
        RigaX r{"000012", "FL100"};
        r.um = um;
        r.quantita = q;
        r.quantita2 = q2;
        r.prezzo = prezzo;
        return r;
    };
    // Case matters for this unit: FC and Fc are accepted, fc and fC are not. The quantity limit is
    // five characters, so 99999 passes and 123456 does not.
    const std::vector<Caso> casi = {
        {riga("fc", "12"), "\r\nRIGA 2: UNITA' DI MISURA NON VALIDA 'fc'"},
        {riga("fC", "12"), "\r\nRIGA 2: UNITA' DI MISURA NON VALIDA 'fC'"},
        {riga("MT", "123456"), "\r\nRIGA 2: QUANTITA' OLTRE 5 CARATTERI '123456'"},
        {riga("MT", "dieci"), "\r\nRIGA 2: QUANTITA' NON NUMERICA 'dieci'"},
        {riga("MT", ""), "\r\nRIGA 2: QUANTITA' NON NUMERICA ''"},
        {riga("FC", "12", "x"), "\r\nRIGA 2: SECONDA QUANTITA' NON NUMERICA 'x'"},
        {riga("MT", "1", {}, "dodici"), "\r\nRIGA 2: PREZZO NON NUMERICO 'dodici'"},
    };
    for (const Caso& c : casi) {
        auto a = Articoli();
        auto s = Scelte(OrdineX{"05n0001", {riga("PK", "5", {}, "7"), c.riga}}, a);
        EXPECT_FALSE(esito) << c.errore.toStdString();
        EXPECT_EQ(gErroreServer, c.errore);
        EXPECT_EQ(s.size(), 2u);  // the good line only, not handed over
    }
}

TEST_F(ServerOrdine, CampiDelRecord) {
    auto a = Articoli();
    RigaX r1{"000012", "FL100"};
    r1.listino = "7";
    r1.prezzo = "12,5";  // halves to even
    r1.variante = "t5";
    r1.colore = "S1/ROSSO";
    RigaX r2{"1234567", "TW200"};
    r2.listino = "A0012";
    r2.prezzo = "13,5";
    r2.variante = "c";
    RigaX r3{"000012", "FL100"};
    r3.listino = "";
    r3.prezzo = "";
    r3.variante = "";
    OrdineX o{"05n0001", {r1, r2, r3}};
    o.listino = "X002";
    auto s = Scelte(o, a);
    ASSERT_TRUE(esito) << gErroreServer;
    ASSERT_EQ(s.size(), 4u);
    // The price list is cut to its last three characters and zero-filled: 7 gives 007, A0012 gives
    // 012. A line without one takes the order's, here X002, giving 002.
    EXPECT_EQ(s[1].CodiceArea, "007");
    EXPECT_EQ(s[2].CodiceArea, "012");
    EXPECT_EQ(s[3].CodiceArea, "002");
    // Two halves are needed to show the rule: 12,5 goes down to 12 and 13,5 up to 14, where plain
    // rounding up would give 13 and 14. An empty price is 0, not an error.
    EXPECT_EQ(s[1].Prezzo, 12);
    EXPECT_EQ(s[2].Prezzo, 14);
    EXPECT_EQ(s[3].Prezzo, 0);
    // The variant is split over two fields that together always hold two characters, blank-filled
    // when it is shorter.
    EXPECT_EQ(s[1].TipoColore + s[1].CodiceCosto, "t5");
    EXPECT_EQ(s[2].TipoColore + s[2].CodiceCosto, "c ");
    EXPECT_EQ(s[3].TipoColore + s[3].CodiceCosto, "  ");
    // Text fields have fixed widths, padded on the right: 12 characters for the colour, 5 for the
    // quantity, 2 for its type.
    EXPECT_EQ(s[1].Colore, "S1/ROSSO    ");
    EXPECT_EQ(s[1].CodiceOperatore, "  ");
    EXPECT_EQ(s[1].Qta, "10   ");
    EXPECT_EQ(s[1].TipoQta, "4 ");
}

// The colour serials count only for a company whose name says CARVENO.
TEST_F(ServerOrdine, ColoriPerSerialeSoloPerCarveno) {
    RigaX alfa{"000012", "FL100"};
    alfa.serialAlfa = "12";
    RigaX numerico{"000012", "FL100"};
    numerico.serialColore = "57";
    RigaX errato{"000012", "FL100"};
    errato.serialColore = "abc";
    {
        auto a = Articoli();
        auto s = Scelte(OrdineX{"05n0001", {alfa, numerico, errato}}, a);
        ASSERT_TRUE(esito) << gErroreServer;
        // The serials are ignored here, even the non-numeric abc, which is refused further down
        // once the company name matches.
        EXPECT_EQ(s[1].Colore.trimmed(), "ROSSO");
    }
    CambiaAzienda(0, "CARVENO SpA");
    auto a = Articoli();
    auto s = Scelte(OrdineX{"05n0001", {alfa, numerico}}, a);
    ASSERT_TRUE(esito) << gErroreServer;
    // A serial replaces the colour text with a marker: _#A for the alphanumeric one, _#C for the
    // numeric one.
    EXPECT_EQ(s[1].Colore.trimmed(), "_#A12");
    EXPECT_EQ(s[2].Colore.trimmed(), "_#C57");
    // Not a number, zero, and a well-formed number that is still refused: all three give the same
    // message, which names the customer and not the serial.
    for (const QString& serial : {QString("abc"), QString("0"), QString("4242")}) {
        RigaX r{"000012", "FL100"};
        r.serialColore = serial;
        Scelte(OrdineX{"05n0001", {r}}, a);
        EXPECT_FALSE(esito) << serial;
        EXPECT_EQ(gErroreServer, "\r\nBARCODE COLORE ERRATO 05n0001");
    }
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(ServerOrdine, OrdineSenzaRigheNonConsegnato) {
    RegistraConsegne();
    auto a = Articoli();
    CDMOrdine o = Ordine(OrdineX{"05n0001", {}});
    gErroreServer.clear();
    // False with an empty error text means there was nothing to deliver, so the return value alone
    // does not tell a refusal from an empty order.
    EXPECT_FALSE(server::EseguiOrdine(o, "DEV1", a));
    EXPECT_TRUE(gErroreServer.isEmpty());
    EXPECT_TRUE(consegne.empty());
}

TEST_F(ServerOrdine, ConsegnaAzzeraOrdineCorrenteEScelte) {
    RegistraConsegne();
    // Leftovers of an earlier order, set on purpose so the zero and empty values checked at
    // delivery can only come from a reset.
    gNumeroOrdine = 55;
    gSerieOrdine = "Z";
    gClienteSerialOrdine = 3;
    auto a = Articoli();
    CDMOrdine o = Ordine(OrdineX{"05n0001", {RigaX{"000012", "FL100"}, RigaX{"1234567", "TW200"}}});
    // The checks sit inside the delivery function because the reset must have happened before the
    // order is handed over. It also copies gScelteServer, which no longer holds the lines once
    // EseguiOrdine returns.
    server::ImpostaConsegna([&](const CDMOrdine&) {
        EXPECT_EQ(gNumeroOrdine, 0);
        EXPECT_TRUE(gSerieOrdine.isEmpty());
        EXPECT_EQ(gClienteSerialOrdine, 0);
        EXPECT_EQ(gAgenteOrdine, "0");
        consegne.push_back({"", gScelteServer});
    });
    EXPECT_TRUE(server::EseguiOrdine(o, "DEV1", a));
    ASSERT_EQ(consegne.size(), 1u);
    ASSERT_EQ(consegne[0].scelte.size(), 3u);
    EXPECT_EQ(consegne[0].scelte[2].SerialArticolo, 1234567);
    // Back to the leading record alone, so the next order does not inherit these lines.
    EXPECT_EQ(gScelteServer.size(), 1u);
}

}  // namespace
