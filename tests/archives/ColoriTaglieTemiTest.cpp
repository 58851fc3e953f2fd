/*
 * Exercises the rules for colours, article-colour links, size grids and themes: how codes are
 * normalised, which entries are refused, and what is read back after saving. The tests of text
 * conversion need no database; the others write to company 01's database, made afresh for each
 * test by ArticoliTest, and then check the returned flag, the message and the stored rows. Colour
 * functions report a refusal in a message box, whose texts pile up until ui is cleared, while size
 * grids and themes fill an optional error string.
 */
#include "ArticoliFixture.h"

#include "archives/ModuloColori.h"
#include "archives/ModuloTaglie.h"
#include "archives/ModuloTemi.h"

namespace {

// Blanks around the code are dropped, then a number is right-aligned to 12 characters and other
// text is left as it is. 7 and 07 stay different keys, 1E3 counts as a number, and of 13 digits
// the last 12 remain.
TEST(FormattaColore, ChiaveMemorizzata) {
    const std::pair<const char*, const char*> casi[] = {
        {"7", "           7"},
        {"07", "          07"},
        {"1E3", "         1E3"},
        {"  ROSSO  ", "ROSSO"},
        {"1234567890123", "234567890123"},
        {" 123 ", "         123"},
        {"", ""},
    };
    for (const auto& [codice, atteso] : casi) EXPECT_EQ(ModuloColori::FormattaColore(codice), atteso) << codice;
}

// Reads the number at the start of the text and ignores what follows, so 12AB gives 12 and text
// without a number gives 0. No value comes back for a fraction or for a number beyond 32 bits,
// such as 99999999999.
TEST(ValoreSerial, NumeroInizialeIntero) {
    const std::pair<const char*, std::optional<qint32>> casi[] = {
        {"12", 12}, {" 12AB", 12}, {"ABC", 0}, {"", 0}, {"12.5", std::nullopt}, {"1E3", 1000},
        {"99999999999", std::nullopt},
    };
    for (const auto& [testo, atteso] : casi) EXPECT_EQ(ModuloColori::ValoreSerial(testo), atteso) << testo;
}

class ColoriTest : public ArticoliTest {
protected:
    // Saves a new entry, so no old serial is passed. Clearing the messages first means boxTexts
    // afterwards holds only those of this call.
    bool Nuovo(const QString& codice, const QString& serial, bool serie) {
        ui->clear();
        return ModuloColori::RegistraColore({codice, "Descr", serial}, serie, false, QString());
    }
};

TEST_F(ColoriTest, IntervalliDeiSeriali) {
    struct C {
        const char* serial;
        bool serie;
        const char* messaggio;  // empty: saved
    };
    // The order matters, because all cases share one database: "800001," reads as 800001 and is a
    // duplicate only since the case two above saved it. The last case repeats a stored serial too,
    // but the range is checked first. 800000 itself is refused both for colours and for series.
    const C casi[] = {
        {"0", false, "Serial Colore Obbligatorio !!"},
        {"ABC", false, "Serial Colore Obbligatorio !!"},
        {"799999", false, ""},
        {"-5", false, ""},  // a colour's serial is only not 0 and at most 799999
        {"800000", false, "Il Serial non puo' essere superiore a 799.999 !!"},
        {"800000", true, "il Serial deve essere maggiore di 800.000 !!"},
        {"ABC", true, "il Serial deve essere maggiore di 800.000 !!"},
        {"800001", true, ""},
        {"12.5", false, "Il Serial deve essere un numero intero !!"},
        {"800001,", true, "Serial Colore gia' esistente !!"},
        {"799999", true, "il Serial deve essere maggiore di 800.000 !!"},
    };
    for (const C& c : casi) {
        // The X keeps each code distinct and non-numeric, so a refusal can come from the serial
        // alone.
        const bool salvato = Nuovo("X" + QString(c.serial), c.serial, c.serie);
        EXPECT_EQ(salvato, QString(c.messaggio).isEmpty()) << c.serial;
        EXPECT_EQ(boxTexts(), QString(c.messaggio).isEmpty() ? QStringList() : QStringList{c.messaggio}) << c.serial;
    }
    // The three saved are 799999, -5 and 800001.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ColoriAlfanumerici"), 3);
    EXPECT_EQ(Conta("SELECT Serial FROM ColoriAlfanumerici WHERE Colore = 'X-5'"), -5);
}

// The proposal is one more than the highest serial of its own kind, starting from 1 for colours
// and 800001 for series. Saving series 800007 leaves the colour proposal at 1, and saving colour
// 41 leaves the series one at 800008.
TEST_F(ColoriTest, CodiciESerialiProposti) {
    EXPECT_EQ(ModuloColori::SerialDisponibile(false), "1");
    EXPECT_EQ(ModuloColori::SerialDisponibile(true), "800001");
    ASSERT_TRUE(Nuovo("S1", "800007", true));
    EXPECT_EQ(ModuloColori::SerialDisponibile(false), "1");
    ASSERT_TRUE(Nuovo("ROSSO", "41", false));
    EXPECT_EQ(ModuloColori::SerialDisponibile(false), "42");
    EXPECT_EQ(ModuloColori::SerialDisponibile(true), "800008");
    EXPECT_FALSE(Nuovo("123", "50", false));
    EXPECT_EQ(boxTexts(), QStringList{"il Codice Colore deve essere alfanumerico !!"});
    EXPECT_TRUE(Nuovo("123", "800009", true));  // series codes may be numbers
    EXPECT_FALSE(Nuovo("", "51", false));
    EXPECT_EQ(boxTexts(), QStringList{"Codice Colore Obbligatorio !!"});
}

TEST_F(ColoriTest, CambioDiSerial) {
    ASSERT_TRUE(Nuovo("ROSSO", "41", false));
    ASSERT_TRUE(Nuovo("VERDE", "42", false));
    ASSERT_TRUE(Nuovo("S1", "800001", true));
    // The last argument is the serial the entry had when it was read: it finds the row to change
    // and tells an entry's own serial from one taken by another.
    ASSERT_TRUE(Nuovo("S2", "800002", true));
    // Same serial: rewritten without a word; the description goes with it.
    EXPECT_TRUE(ModuloColori::RegistraColore({"ROSSO", "Rosso fuoco", "41"}, false, true, "41"));
    EXPECT_EQ(Valore("SELECT des_colore FROM ColoriAlfanumerici WHERE Serial = 41").toString(), "Rosso fuoco");
    // Another entry's serial: refused, for colours and for series.
    ui->clear();
    EXPECT_FALSE(ModuloColori::RegistraColore({"ROSSO", "", "42"}, false, true, "41"));
    EXPECT_FALSE(ModuloColori::RegistraColore({"S1", "", "800002"}, true, true, "800001"));
    EXPECT_EQ(boxTexts(), (QStringList{"Serial Colore gia' esistente !!", "Serial Colore gia' esistente !!"}));
    EXPECT_TRUE(ModuloColori::RegistraColore({"S1", "", "800010"}, true, true, "800001"));
    EXPECT_EQ(Valore("SELECT Colore FROM ColoriAlfanumerici WHERE Serial = 800010").toString(), "S1");
    const auto elenchi = ModuloColori::CaricaColoriSerie();
    ASSERT_EQ(elenchi.colori.size(), 2u);
    EXPECT_EQ(elenchi.colori[0].first, "ROSSO");
    ASSERT_EQ(elenchi.serie.size(), 2u);
    // S1 comes first although its serial, 800010, is now above S2's 800002, so the lists are not
    // in serial order.
    EXPECT_EQ(elenchi.serie[0], (std::pair<QString, qint32>{"S1", 800010}));
    const auto letto = ModuloColori::LeggiColore("800010");
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->codice, "S1");
    EXPECT_FALSE(ModuloColori::LeggiColore("5"));
}

TEST_F(ArticoliTest, LegamiArticoloColore) {
    // The article arrives as a padded code followed by its description, and only the code is
    // stored. The empty type is written back into the structure as one blank.
    ModuloColori::LinkColore nuovo{"ART1               Flanella", "7", "", ""};
    ASSERT_TRUE(ModuloColori::RegistraArtColore(nuovo, false, {}, {}));
    EXPECT_EQ(nuovo.tipoColore, " ");
    EXPECT_EQ(Valore("SELECT Colore FROM Colori WHERE Articolo = 'ART1'").toString(), "           7");
    // Once normalised, " 7 " is the key already stored, and a different type and cost do not make
    // it a new link. 07 below is another key and is accepted.
    ModuloColori::LinkColore doppio{"ART1", " 7 ", "A", "1"};
    EXPECT_FALSE(ModuloColori::RegistraArtColore(doppio, false, {}, {}));
    ModuloColori::LinkColore altro{"ART1", "07", "A", "1"};
    EXPECT_TRUE(ModuloColori::RegistraArtColore(altro, false, {}, {}));
    ModuloColori::LinkColore vuoto{"                   ", "7", "", ""};
    EXPECT_FALSE(ModuloColori::RegistraArtColore(vuoto, false, {}, {}));
    EXPECT_EQ(boxTexts(), (QStringList{"Articolo/Colore gia' esistente !!", "Codice Articolo Obbligatorio !!"}));

    // A colour an import stored unaligned is changed by the key it was read with.
    db().execute("INSERT INTO Colori (Articolo, Colore, tipo_colore, codi_costo, des_colore, serial) VALUES "
                 "('ART2', '9', 'A', '1', 'Blu', 33)");
    ModuloColori::LinkColore cambio{"ART2", "9", "B", "2"};
    ASSERT_TRUE(ModuloColori::RegistraArtColore(cambio, true, QString("ART2").leftJustified(19), QString("9").leftJustified(12)));
    // Only type and cost change; the description and serial the import stored must survive.
    EXPECT_EQ(Valore("SELECT tipo_colore || codi_costo || des_colore || serial FROM Colori WHERE Articolo = 'ART2'")
                  .toString(),
              "B2Blu33");
    ui->clear();
    EXPECT_FALSE(ModuloColori::RegistraArtColore(cambio, true, "ART3", "9"));
    EXPECT_EQ(boxTexts(), QStringList{"Articolo/Colore non piu' presente !!"});
}

TEST(TestoTaglia, DallaGrigliaEIndietro) {
    ModuloTaglie::Taglia t;
    t.codice = " 01 ";
    t.taglie[0] = "S";
    t.taglie[1] = " M ";
    t.taglie[2] = "L";
    const QString testo = ModuloTaglie::TestoTaglia(t);
    // The text is the code and 15 sizes, each followed by a bar, so 16 bars split into 17 parts
    // with the last one empty. Blanks around code and sizes are trimmed. Reading refuses a text
    // with fewer or more parts.
    EXPECT_EQ(testo, "01|S|M|L" + QString(13, '|'));
    EXPECT_EQ(testo.split('|').size(), 17);
    const auto letta = ModuloTaglie::LeggiTestoTaglia(testo);
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->taglie[1], "M");
    EXPECT_FALSE(ModuloTaglie::LeggiTestoTaglia("01|S|M|"));
    EXPECT_FALSE(ModuloTaglie::LeggiTestoTaglia(testo + "X|"));
    // A grid needs a code and at least one size: this one has both, the next has no sizes, and the
    // last has a size but no code.
    EXPECT_TRUE(ModuloTaglie::DatiSufficienti(t));
    t.taglie = {};
    EXPECT_FALSE(ModuloTaglie::DatiSufficienti(t));
    t.codice = "";
    t.taglie[3] = "XL";
    EXPECT_FALSE(ModuloTaglie::DatiSufficienti(t));
}

TEST_F(ArticoliTest, GriglieDelleTaglie) {
    ASSERT_TRUE(ModuloTaglie::SalvaTaglia("01|S|M|L" + QString(13, '|'), false));
    QString errore;
    // The text is well formed with its 16 bars, so the refusal comes from code 01 being taken
    // already.
    EXPECT_FALSE(ModuloTaglie::SalvaTaglia("01|XS" + QString(15, '|'), false, &errore));
    EXPECT_FALSE(errore.isEmpty());
    // Changing a grid replaces it whole: M disappears from the second place, and XXL lands in the
    // fifteenth and last.
    ASSERT_TRUE(ModuloTaglie::SalvaTaglia("01|S||L|" + QString(11, '|') + "XXL|", true));
    auto griglie = ModuloTaglie::CaricaTaglie();
    ASSERT_EQ(griglie.size(), 1u);
    EXPECT_EQ(griglie[0].taglie[0], "S");
    EXPECT_EQ(griglie[0].taglie[1], "");
    EXPECT_EQ(griglie[0].taglie[2], "L");
    EXPECT_EQ(griglie[0].taglie[14], "XXL");
    EXPECT_TRUE(ModuloTaglie::EliminaTaglia("01"));
    EXPECT_FALSE(ModuloTaglie::EliminaTaglia("01", &errore));
    EXPECT_TRUE(ModuloTaglie::CaricaTaglie().empty());
}

TEST_F(ArticoliTest, TemiSalvatiERiletti) {
    Articolo("T1", 10, "Tema uno");
    Articolo("T2", 20, "Tema due");
    Articolo("C1", 1, "Comp uno");
    Articolo("C2", 2, "Comp due");
    Articolo("C3", 3, "Comp tre");
    // Components in any order, a nested theme written in its own right, a pair twice, and a
    // row whose component is gone.
    ASSERT_TRUE(ModuloTemi::SalvaTemi({{20, 3}, {20, 1}, {10, 2}, {20, 3}, {10, 99}}));
    auto temi = ModuloTemi::CaricaTemi();
    // Themes and their components come back sorted by serial, and the repeated pair {20, 3} counts
    // once. Component 99 has no article, so theme 10 is read with one component only.
    ASSERT_EQ(temi.size(), 2u);
    EXPECT_EQ(temi[0].tema.serial, 10);
    EXPECT_EQ(temi[0].tema.testo, "T1 - Tema uno");
    ASSERT_EQ(temi[0].componenti.size(), 1u);
    ASSERT_EQ(temi[1].componenti.size(), 2u);
    EXPECT_EQ(temi[1].componenti[0].serial, 1);
    EXPECT_EQ(temi[1].componenti[1].serial, 3);
    EXPECT_EQ(ModuloTemi::ArticoloDaCodice("C2").serial, 2);
    // The code must match in full: C is only the start of C1, C2 and C3, and serial 0 means not
    // found.
    EXPECT_EQ(ModuloTemi::ArticoloDaCodice("C").serial, 0);

    // A failing write keeps the rows that were there.
    Grilletto("CREATE TRIGGER rifiuta BEFORE INSERT ON Temi WHEN NEW.Componente = 3 "
                 "BEGIN SELECT RAISE(ABORT, 'no'); END");
    QString errore;
    // The trigger lets {10, 1} in and refuses {10, 3}, so the save fails halfway and has to be
    // undone as a whole. The four rows still there are the distinct pairs saved first, {10, 99}
    // included, since it is stored even though it is not read back.
    EXPECT_FALSE(ModuloTemi::SalvaTemi({{10, 1}, {10, 3}}, &errore));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM Temi"), 4);
}

}  // namespace
