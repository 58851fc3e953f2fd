/*
 * Checks the saving and deletion of an article, the checks on its card and the upkeep of its price
 * rows, against a real company database. A card is filled in memory and passed to
 * RegistraArticolo, with the global gModalitaArticolo telling a new article from a change. The
 * outcome is read back with SQL together with the boxes shown and the name of the offending field.
 * Price rows depend on price lists created first, and CreaPrezzi must make the blank rows before
 * they can be edited or copied. Triggers that refuse a statement show that a failed operation
 * leaves nothing half done.
 */
#include "ArticoliFixture.h"

#include "archives/ModuloArticolo.h"

using ModuloArticolo::SchedaArticolo;

namespace {

class SchedaArticoloTest : public ArticoliTest {
protected:
    // The smallest card used for saving: serial, code, first description and unit. A test changes
    // just the fields it is about.
    SchedaArticolo Scheda(const QString& serial, const QString& codice) {
        SchedaArticolo s;
        s.serial = serial;
        s.codice = codice;
        s.descr1 = "Flanella";
        s.um = "MT";
        return s;
    }
    // RegistraArticolo reads the mode from the global, so it is set before the call: "ADD" for a
    // new article, "VAR" for a change. The card goes by reference because saving can write
    // defaults back into it.
    bool Registra(SchedaArticolo& s, const QString& modalita = "ADD", QString* campo = nullptr) {
        gModalitaArticolo = modalita;
        return ModuloArticolo::RegistraArticolo(s, false, campo);
    }
    QVariant Campo(const QString& codice, const QString& colonna) {
        // A column name cannot be bound as a parameter, so it is joined into the text; the article
        // code is bound.
        return Valore("SELECT " + colonna + " FROM Articoli WHERE Articolo = ?", {codice});
    }
};

TEST_F(SchedaArticoloTest, ControlliDiUnNuovoArticolo) {
    // With length 13 the extended barcode takes part in the checks. At length 7 it is ignored, as
    // the next test shows.
    Lunghezza("13");
    Articolo("ESISTE", 10, "", "", "8000000000013");
    struct C {
        const char* serial;
        const char* codice;
        const char* esteso;
        const char* messaggio;
        const char* campo;
    };
    // Each case repeats exactly one value of the existing article: the serial, then the code, then
    // the extended barcode. The message and the field therefore point to one cause.
    const C casi[] = {
        {"10", "ALTRO", "1", "Serial gia' esistente !!", "txtSerial"},
        {"11", "ESISTE", "1", "Codice Articolo gia' esistente !!", "txtCodiceArticolo"},
        {"11", "ALTRO", "8000000000013", "Serial esteso Articolo gia' esistente !!", "txtSerialEsteso"},
    };
    for (const C& c : casi) {
        ui->clear();
        auto s = Scheda(c.serial, c.codice);
        s.serialEsteso = c.esteso;
        QString campo;
        EXPECT_FALSE(Registra(s, "ADD", &campo)) << c.messaggio;
        EXPECT_EQ(boxTexts(), QStringList{c.messaggio});
        EXPECT_EQ(campo, c.campo);
        // The count stays at 1, the article that was there before: a refusal writes nothing.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli"), 1);
    }
}

TEST_F(SchedaArticoloTest, IlBarcodeEstesoContaSoloOltreSette) {
    Articolo("ESISTE", 10, "", "", "1234567");
    Lunghezza("7");
    auto s = Scheda("11", "NUOVO");
    // The same barcode as the existing article, yet the card is accepted. At this length the value
    // is neither compared nor stored, and the column stays null.
    s.serialEsteso = "1234567";
    ASSERT_TRUE(Registra(s));
    EXPECT_TRUE(dao::isNull(Campo("NUOVO", "SerialEsteso")));
    // The length is changed between two saves and the second one follows it.
    Lunghezza("13");
    auto t = Scheda("12", "NUOVO13");
    t.serialEsteso = "8001234567890";
    ASSERT_TRUE(Registra(t));
    EXPECT_EQ(Campo("NUOVO13", "SerialEsteso").toString(), "8001234567890");
}

TEST_F(SchedaArticoloTest, TestiMemorizzatiEValoriPredefiniti) {
    auto s = Scheda("20", "LANA");
    // Stored as three characters aligned to the right and a percent sign, so "5" becomes "  5%".
    s.perc[0] = "5";
    s.comp[0] = "CO Cotone";
    s.comp[1] = "LA Lana";  // a component without percentage is not stored
    // The first weight is left empty to see its default: it becomes "0" on the card and "   0",
    // four characters wide, in the database.
    s.peso = {"", "0"};
    ASSERT_TRUE(Registra(s));
    EXPECT_EQ(Campo("LANA", "Perc1").toString(), "  5%");
    EXPECT_EQ(Campo("LANA", "Comp1").toString(), "CO");
    // Blank texts are stored as one space, not as null or an empty string.
    EXPECT_EQ(Campo("LANA", "Perc2").toString(), " ");
    EXPECT_EQ(Campo("LANA", "Comp2").toString(), " ");
    EXPECT_EQ(Campo("LANA", "Peso").toString(), "   0");
    // A weight of zero gives no ounces, so the column holds the blank.
    EXPECT_EQ(Campo("LANA", "Peso_oz").toString(), " ");
    EXPECT_EQ(Campo("LANA", "Altezza_yd").toString(), " ");
    EXPECT_EQ(Campo("LANA", "Magazzino").toString(), " ");
    EXPECT_EQ(Campo("LANA", "UM").toString(), "MT");
    EXPECT_EQ(s.peso[0], "0");  // the card shows the default
    // Saving also makes this article the current one.
    EXPECT_EQ(gSerialArticoloCorrente, 20);

    auto t = Scheda("21", "PESANTE");
    t.peso = {"280", ""};
    t.alt = {"150", "", ""};
    // This flag is stored in Magazzino as "S"; without it the column holds a space, as for the
    // first article.
    t.serieObbligatoria = true;
    ASSERT_TRUE(Registra(t));
    EXPECT_EQ(Campo("PESANTE", "Peso").toString(), " 280");
    // Left blank on the card, ounces and inches are worked out from the grams and centimetres:
    // 280 g/m is 9 oz/yd, 150 cm is 59 inches.
    EXPECT_EQ(Campo("PESANTE", "Peso_oz").toString(), "OZ.9");
    // 150 / 2.54 is about 59.06 and is stored as a whole number with the inch mark. In the same
    // way 280 x 0.9144 / 28.35 is about 9.03, hence 9 ounces.
    EXPECT_EQ(Campo("PESANTE", "Altezza_yd").toString(), "59 \"");
    EXPECT_EQ(Campo("PESANTE", "Magazzino").toString(), "S");

    // Typed on the card they are stored as typed.
    auto u = Scheda("22", "SCRITTO");
    // The same weight and height as before, so the calculation would give OZ.9 and 59. The typed
    // texts must win over it.
    u.peso = {"280", ""};
    u.alt = {"150", "", ""};
    u.pesoOz = "OZ.12";
    u.altYd = "60 \"";
    ASSERT_TRUE(Registra(u));
    EXPECT_EQ(Campo("SCRITTO", "Peso_oz").toString(), "OZ.12");
    EXPECT_EQ(Campo("SCRITTO", "Altezza_yd").toString(), "60 \"");
}

TEST_F(SchedaArticoloTest, UnaModificaRiscriveAncheLaPercentualeLetta) {
    auto s = Scheda("30", "MOD");
    s.perc[0] = "5";
    s.comp[0] = "CO";
    ASSERT_TRUE(Registra(s));
    // The card shows the stored text back; changed or not it is stored again.
    s.perc[0] = Campo("MOD", "Perc1").toString();
    s.descr1 = "Nuova";
    // The serial and code already exist, but they are the article's own, so a change is not
    // refused as a duplicate.
    ASSERT_TRUE(Registra(s, "VAR"));
    // The text read back already has its blanks and percent sign, and formatting it again must not
    // alter it.
    EXPECT_EQ(Campo("MOD", "Perc1").toString(), "  5%");
    s.perc[0] = " 12%";
    ASSERT_TRUE(Registra(s, "VAR"));
    EXPECT_EQ(Campo("MOD", "Perc1").toString(), " 12%");
    EXPECT_EQ(Campo("MOD", "Descrizione").toString(), "Nuova");
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(SchedaArticoloTest, ValoreTroppoLungoNominaIlCampo) {
    auto s = Scheda("40", "LUNGO");
    // 31 characters are more than the column accepts.
    s.descr1 = QString(31, 'x');
    QString campo;
    EXPECT_FALSE(Registra(s, "ADD", &campo));
    EXPECT_EQ(campo, "txtDescr1");
    ASSERT_EQ(boxTexts().size(), 1);
    // The message names the database column, while campo names the field on the card, so that the
    // card can point to it.
    EXPECT_TRUE(boxTexts()[0].contains("Descrizione"));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli"), 0);
}

TEST_F(SchedaArticoloTest, ConfezionistaSenzaUnitaConTaglia) {
    testsupport::AggiungiAzienda("02", "Confezioni", 3);
    // The database is created, then brought up to date, before the current company changes to it.
    testsupport::CreaDatabaseAzienda("02");
    ModuleMain::AggiornaDatabaseAzienda(platform::Paths::toHost(testsupport::Dati("Azienda02\\kalmir.mdb")));
    gAziendaCorrente = "02";
    // The path moves together with gAziendaCorrente, so that reading back looks into the database
    // just written.
    percorso = platform::Paths::toHost(testsupport::Dati("Azienda02\\kalmir.mdb"));
    auto s = Scheda("1", "GIACCA");
    // With a size on the card the unit is stored blank, although Scheda had set it to "MT".
    s.taglia = "01";
    ASSERT_TRUE(Registra(s));
    EXPECT_EQ(Campo("GIACCA", "UM").toString(), " ");
    EXPECT_EQ(Campo("GIACCA", "CodiceTaglia").toString(), "01");
}

TEST_F(ArticoliTest, PrezziVuotiNeiListiniDelleCollezioni) {
    Listino("A1");
    Listino("A1", "USD", "0002");
    Listino("B2", "EUR", "0003");
    Listino("C3", "EUR", "0004");
    Listino("A", "EUR", "0005");
    // An existing blank row of the article stays single.
    db().execute("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
                 "prezzo, Codice) VALUES ('B2', 'R1', 'EUR', 'MT', 7, ' ', ' ', '   12,50', '0003')");
    // The text becomes three collections. A1 has two lists, in EUR and USD, b2 matches B2 whatever
    // the case, and AB matches none. Two rows are added and the existing one of B2 is kept, which
    // makes 3.
    ASSERT_TRUE(ModuloArticolo::CreaPrezzi(7, archivi::CollezioniDaTesto("'A1', 'b2','AB'")));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli_in_listino WHERE serial = 7"), 3);
    // Collections are compared whole: list A is not picked up because of A1 or AB.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli_in_listino WHERE Cod_list IN ('C3', 'A')"), 0);
    // The row that was already there keeps its price and is not overwritten by a blank one.
    EXPECT_EQ(Valore("SELECT prezzo FROM Articoli_in_listino WHERE Cod_list = 'B2'").toString(), "   12,50");
    EXPECT_EQ(Valore("SELECT codice FROM Articoli_in_listino WHERE divisa = 'USD'").toString(), "0002");
    // No collections means nothing to do, which counts as success.
    ASSERT_TRUE(ModuloArticolo::CreaPrezzi(8, {}));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli_in_listino WHERE serial = 8"), 0);

    Grilletto("CREATE TRIGGER rifiuta BEFORE INSERT ON Articoli_in_listino WHEN NEW.divisa = 'USD' "
                 "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END");
    QString errore;
    EXPECT_FALSE(ModuloArticolo::CreaPrezzi(9, {"A1"}, &errore));
    EXPECT_FALSE(errore.isEmpty());
    // A1 has a EUR list as well, whose row the trigger does not refuse. None remains, so the rows
    // of one call are written together or not at all.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli_in_listino WHERE serial = 9"), 0);
}

TEST(ControllaPrezzo, CasiDelFormato) {
    // The decimal sign is a comma, at most one, and a point is refused. A blank price is allowed
    // and outer blanks are ignored. Eight digits pass and nine do not; a price starting with zero
    // or with the comma is refused.
    const std::pair<const char*, bool> casi[] = {
        {"1250,50", true}, {"", true},          {"   ", true},     {"0,50", false},     {",5", false},
        {"12,5,0", false}, {"123456789", false}, {"12.50", false}, {"12345678", true},  {" 99 ", true},
        {"1a", false},
    };
    for (const auto& [testo, atteso] : casi) EXPECT_EQ(ModuloArticolo::ControllaPrezzo(testo), atteso) << testo;
}

TEST(FormatoPercentuale, TestoDellaColonna) {
    // Blanks and the percent sign are dropped, then the number is aligned to three places: "12 %"
    // gives " 12%". Text already formatted comes out unchanged, and with no number left the result
    // is one space.
    const std::pair<const char*, const char*> casi[] = {
        {"5", "  5%"}, {"  5%", "  5%"}, {"100", "100%"}, {"", " "}, {"%", " "}, {"12 %", " 12%"}};
    for (const auto& [testo, atteso] : casi) EXPECT_EQ(ModuloArticolo::FormatoPercentuale(testo), atteso) << testo;
}

// Adds nothing to its base; it gives the tests on price rows a suite name of their own.
class RighePrezzo : public ArticoliTest {};

TEST_F(RighePrezzo, ModificaECopiaDelleRighe) {
    Listino("A1");
    Listino("B2", "EUR", "0003");
    Listino("C3", "EUR", "0004");
    ASSERT_TRUE(ModuloArticolo::CreaPrezzi(7, {"A1", "B2", "C3"}));
    // Rows exist in three lists, but loading returns those of the collections asked for.
    auto righe = ModuloArticolo::CaricaPrezzi(7, {"A1", "B2"});
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].descrizione, "A1 Gruppo EUR/MT");

    // letta stays as read, because ScriviPrezzo needs the old values to find the row and the new
    // ones to write it.
    auto letta = righe[0];
    auto nuova = letta;
    QString errore;
    EXPECT_FALSE(ModuloArticolo::CopiaRigaPrezzo(7, letta, &errore));  // blank row
    EXPECT_EQ(boxTexts(), QStringList{"Completa i dati prima di Copiare la Riga!!!"});
    nuova.tipoColore = "A";
    nuova.codiceCosto = "1";
    nuova.prezzo = "   12,50";
    ASSERT_TRUE(ModuloArticolo::ScriviPrezzo(7, letta, nuova, &errore)) << errore.toStdString();
    // The copy is a new blank row in the same list, so A1 now has two rows: the filled one and the
    // blank one. The blank one is what makes the next copy fail.
    ASSERT_TRUE(ModuloArticolo::CopiaRigaPrezzo(7, nuova, &errore)) << errore.toStdString();
    EXPECT_EQ(ModuloArticolo::CaricaPrezzi(7, {"A1"}).size(), 2u);
    // A second blank row of the same list is refused and said so.
    EXPECT_FALSE(ModuloArticolo::CopiaRigaPrezzo(7, nuova, &errore));
    EXPECT_TRUE(errore.contains("riga vuota"));
    // Two rows of one list with the same type and cost: refused with a message of its own.
    auto vuota = letta;
    auto doppia = nuova;
    // Filling the blank row with the type and cost of the row already priced would give two equal
    // rows in one list.
    EXPECT_FALSE(ModuloArticolo::ScriviPrezzo(7, vuota, doppia, &errore));
    EXPECT_TRUE(errore.contains("stesso Tipo Colore"));
    // The refused write left the blank row as it was, so the price is still found once.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli_in_listino WHERE serial = 7 AND prezzo = '   12,50'"), 1);
}

}  // namespace

namespace {

TEST(ControllaScheda, ControlliDellaScheda) {
    struct C {
        const char* nome;
        std::function<void(SchedaArticolo&)> prepara;
        bool barcode;
        const char* messaggio;  // empty: accepted
        const char* campo;
    };
    // Builds a preparation step that fills the composition rows from the first one down. The rows
    // are captured by value because the returned function is called after this one has ended.
    auto perc = [](std::vector<std::pair<const char*, const char*>> righe) {
        return [righe](SchedaArticolo& s) {
            int i = 0;
            for (const auto& [p, c] : righe) {
                s.perc[i] = p;
                s.comp[i++] = c;
            }
        };
    };
    // The number at the end of a field name counts from 0, so txtPerc_2 is the third row.
    // Percentages must add up to 100, as 60 and 40 do and 60 and 30 do not, though a lone 0 with a
    // component passes. An incomplete row is reported on the row itself, a wrong total on the
    // first.
    const C casi[] = {
        {"complete", [](SchedaArticolo&) {}, true, "", ""},
        {"no code", [](SchedaArticolo& s) { s.codice = "  "; }, true, "Codice Articolo Obbligatorio !!", "txtCodiceArticolo"},
        {"no description", [](SchedaArticolo& s) { s.descr1 = ""; }, true, "Prima descrizione  Articolo Obbligatoria !!", "txtDescr1"},
        {"barcode 12 of 13", [](SchedaArticolo& s) { s.serialEsteso = "800123456789"; }, true, "Barcode esteso Lunghezza errata!!", "txtSerialEsteso"},
        {"barcode unchecked for prices", [](SchedaArticolo& s) { s.serialEsteso = "800123456789"; }, false, "", ""},
        {"serial zeros", [](SchedaArticolo& s) { s.serial = "000000"; }, true, "Serial Articolo Obbligatorio !!", "txtSerial"},
        {"60 and 40", perc({{"60", "CO"}, {"40", "LA"}}), true, "", ""},
        {"stored 60% and 40", perc({{" 60%", "CO"}, {"40", "LA"}}), true, "", ""},
        {"60 and 30", perc({{"60", "CO"}, {"30", "LA"}}), true, "Percentuali composizioni errate !!!", "txtPerc_0"},
        {"zero with component", perc({{"0", "CO"}}), true, "", ""},
        {"percent without component", perc({{"", ""}, {"", ""}, {"30", ""}}), true, "Completare l'inserimento delle composizioni !!", "txtPerc_2"},
        {"component without percent", perc({{"60", "CO"}, {"", "LA"}}), true, "Completare l'inserimento delle composizioni !!", "txtPerc_1"},
    };
    for (const C& c : casi) {
        SchedaArticolo s;
        // The starting card is valid, with a barcode of 13 digits, and each case spoils one thing.
        s.codice = "A1";
        s.descr1 = "Flanella";
        s.serial = "000012";
        s.serialEsteso = "8001234567890";
        c.prepara(s);
        // The last argument is the required barcode length. With c.barcode false, 12 digits are
        // accepted.
        const auto r = ModuloArticolo::ControllaScheda(s, c.barcode, 13);
        // No result means that the card is accepted, compared here as an empty text.
        EXPECT_EQ(r ? r->messaggio : QString(), QString(c.messaggio)) << c.nome;
        EXPECT_EQ(r ? r->campo : QString(), QString(c.campo)) << c.nome;
    }
}

}  // namespace

namespace {

TEST_F(ArticoliTest, CancellazioneConLeRigheDiPrezzo) {
    Articolo("VIA", 5);
    Articolo("RESTA", 6);
    Listino("A1");
    ASSERT_TRUE(ModuloArticolo::CreaPrezzi(5, {"A1"}));
    // The second article has a price row in the same list, which must survive the deletion of the
    // first.
    ASSERT_TRUE(ModuloArticolo::CreaPrezzi(6, {"A1"}));
    EXPECT_EQ(ModuloArticolo::SerialDaCodice("VIA"), 5);
    // A refused step leaves the article and its rows.
    Grilletto("CREATE TRIGGER rifiuta BEFORE DELETE ON Articoli_in_listino BEGIN SELECT RAISE(ABORT, 'no'); END");
    QString errore;
    EXPECT_FALSE(ModuloArticolo::CancellaArticolo("VIA", &errore));
    // The deletion of the price rows was refused, and the article is still there: both go or
    // neither does.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli WHERE Serial = 5"), 1);
    Grilletto("DROP TRIGGER rifiuta");
    EXPECT_TRUE(ModuloArticolo::CancellaArticolo("VIA"));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli_in_listino WHERE serial = 5"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Articoli_in_listino WHERE serial = 6"), 1);
    // Deleting a code that no longer exists returns false, and looking it up gives serial 0.
    EXPECT_FALSE(ModuloArticolo::CancellaArticolo("VIA", &errore));
    EXPECT_EQ(ModuloArticolo::SerialDaCodice("VIA"), 0);
}

}  // namespace
