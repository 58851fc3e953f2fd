// The check of a medium before an import.

#include "ScambioFixture.h"

#include "exchange/importazione/VerificaTracciati.h"

// Lets VerificaArchivi look through files written into an import folder or a simulated diskette,
// then compares the entries it returns and the boxes it shows. Answers are queued before the call
// and used up in the order of the questions, so each test must queue them in that order. The last
// test leaves the folder check aside and feeds article records to ControllaComposizioni.
class VerificaTest : public ScambioTest {
protected:
    void SetUp() override {
        ScambioTest::SetUp();
        gApplicazione->FileINI().AppPathImportazione = Origine();
        gApplicazione->FileINI().AppZipFormat = false;
    }
    // Takes the list by value and sorts the copy, so the comparison does not depend on the order
    // in which the folder is read.
    static QStringList Ordinate(QStringList l) {
        l.sort();
        return l;
    }
};

TEST_F(VerificaTest, CartellaConFileInLinguaEAree) {
    // Two records of 69 bytes and a final CR LF make 140 bytes; 140 mod 69 leaves the 2 wrong
    // bytes named in the third box.
    Org("a050", {Rec(69), Rec(69)}, "\r\n");
    Org("A101", {Rec(454)});
    Org("a050L", {Rec(394)});
    Org("f316", {Rec(14)});
    Org("leggimi.txt", {}, "altro");
    Org("ditta", {}, "01");
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    EXPECT_EQ(Ordinate(ModuloArchivi::VerificaArchivi()),
              (QStringList{"A050 - Pagamenti", "A050L - Pagamenti in lingua", "A101 - Clienti",
                           "F316 - Aree di vendita per agente e zona"}));
    const QStringList box = boxTexts();
    ASSERT_EQ(box.size(), 3);
    // A050 and A101 are in the folder and so not listed as missing, although the length of A050 is
    // wrong.
    EXPECT_EQ(box[0], "File Necessari per il caricamento ANAGRAFICI mancanti : \rA051 - Rese\rA052 - Agenti\r"
                      "A053 - Spedizionieri\rCSCA - Scadenziario\rCINF -  Esposizione\rA064 -  Destinazioni\r"
                      "A058 -  Zone (Solo per Clienti KALMIR)\rVuoi Continuare la Verifica ?");
    EXPECT_TRUE(box[1].startsWith("File Necessari per il caricamento COLLEZIONI mancanti : \rA060 -  Composizioni\r"));
    EXPECT_FALSE(box[1].contains("A066"));
    EXPECT_EQ(box[2], "File = A050 Lung. Rec. = 69 Byte Errati = 2 (file non intero, rifiutato dall'importazione)\r"
                      "Vuoi Continuare la Verifica ?");
}

TEST_F(VerificaTest, RestiDiRecord) {
    struct Caso {
        int byte;
        QString riga;  // empty: no question
    };
    // 34 and 35 lie on either side of half a record (34.5 bytes). The check asks about both, while
    // an empty file and one of 138 bytes, two whole records, pass without a question.
    const Caso casi[] = {{0, {}}, {138, {}}, {69 * 2 + 34, "Byte Errati = 34 (file non intero, rifiutato dall'importazione)"},
                         {69 * 2 + 35, "Byte Errati = 35 (file non intero, rifiutato dall'importazione)"}};
    for (const Caso& c : casi) {
        // A whole file leaves the third answer, No, unused; without clearing, the next case would
        // take it for its first question and end too early.
        ui->clear();
        Org("a050", {}, QByteArray(c.byte, ' '));
        ui->answer(platform::vbYes);
        ui->answer(platform::vbYes);
        ui->answer(platform::vbNo);
        const QStringList voci = ModuloArchivi::VerificaArchivi();
        const QStringList box = boxTexts();
        if (c.riga.isEmpty()) {
            EXPECT_EQ(box.size(), 2) << c.byte;
            EXPECT_EQ(voci, QStringList{"A050 - Pagamenti"});
        } else {
            ASSERT_EQ(box.size(), 3) << c.byte;
            EXPECT_TRUE(box[2].contains(c.riga)) << box[2].toStdString();
            EXPECT_TRUE(voci.isEmpty());  // No from a folder ends the check
        }
    }
}

// No to the registry question from a folder ends the check instead of asking forever.
TEST_F(VerificaTest, NoDaCartellaTermina) {
    Org("a300", {Rec(325)});
    ui->answer(platform::vbNo);
    EXPECT_TRUE(ModuloArchivi::VerificaArchivi().isEmpty());
    EXPECT_EQ(boxTexts().size(), 1);
}

TEST_F(VerificaTest, DischettoConFileSconosciuti) {
    // With this path the check asks for a diskette first, reports names it does not know, and asks
    // again until Cancel.
    gApplicazione->FileINI().AppPathImportazione = "A:\\";
    QDir().mkpath(platform::Paths::toHost("A:\\"));
    Scrivi(platform::Paths::toHost("A:\\") + "pippo", {}, "x");
    ui->answer(platform::vbOK);
    ui->answer(platform::vbOK);
    ui->answer(platform::vbCancel);
    EXPECT_TRUE(ModuloArchivi::VerificaArchivi().isEmpty());
    EXPECT_EQ(boxTexts(), (QStringList{"Inserisci il dischetto con gli archivi !",
                                       "File sconosciuti presenti nel dischetto : \rpippo\r",
                                       "Inserisci il dischetto con gli archivi !"}));
}

TEST_F(VerificaTest, Composizioni) {
    struct Caso {
        QString perc, comp;
        int coppia;
        QString esito;
    };
    const Caso casi[] = {{"", "", 0, ""},
                         {"100", "01", 0, ""},
                         {"100", "", 0, "Articoli con composizioni errate"},
                         {"", "01", 5, "Articoli con composizioni errate"}};
    for (const Caso& c : casi) {
        // Each pair takes 6 characters from offset 95: four for the percentage, two for the
        // composition. Pair 5 therefore starts at 95 + 30 = 125, with its composition at 129. A
        // pair must be wholly filled or wholly empty. The first record is valid, so an error can
        // come only from the second.
        Tmp("a300", {Rec(325).at(95, "50  ").at(99, "02"), Rec(325).at(95 + 6 * c.coppia, c.perc).at(99 + 6 * c.coppia, c.comp)});
        EXPECT_EQ(Funzioni::ControllaComposizioni(), c.esito) << c.perc.toStdString() << c.comp.toStdString();
    }
}
