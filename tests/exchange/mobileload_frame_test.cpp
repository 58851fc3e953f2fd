// The writing frame of the mobile documents: escaping, zero-filling, prices, the line writer with
// its count, the header lines and the small helpers.

#include "MobileLoadFixture.h"

#include "platform/Vb.h"
#include "support/LimiteFile.h"

using namespace ModuloArchivi;

// Characters reserved in XML and some punctuation become decimal references, so & gives &#38; and
// - gives &#45;. Accented letters, underscores, double quotes and control characters each become
// one blank: Città_"x" turns into "Citt", three blanks, "x" and one blank. A null gives empty
// text, and a number is written with a decimal comma. Text of 32768 characters gives an empty
// result.
TEST(XmlEscapeTest, EachCharacterAsTheDocumentsWantIt) {
    const std::vector<std::pair<QVariant, QString>> casi{
        {QStringLiteral("Tessitura Uno & C."), QStringLiteral("Tessitura Uno &#38; C.")},
        {QStringLiteral("Fiera d'Inverno"), QStringLiteral("Fiera d&#39;Inverno")},
        {QStringLiteral("+39 02-123"), QStringLiteral("&#43;39 02&#45;123")},
        {QStringLiteral("a/b<c>d?e"), QStringLiteral("a&#47;b&#60;c&#62;d&#63;e")},
        {QStringLiteral("Città_\"x\""), QStringLiteral("Citt   x ")},
        {QStringLiteral(",.:;%@="), QStringLiteral(",.:;%@=")},
        {QStringLiteral("\t\x01"), QStringLiteral("  ")},
        {QVariant(), QString()},
        {QVariant(12.5), QStringLiteral("12,5")},
        {QVariant(42), QStringLiteral("42")},
        {QString(32768, QLatin1Char('a')), QString()},
    };
    for (const auto& [valore, atteso] : casi) EXPECT_EQ(XmlEscape(valore), atteso) << valore.toString().left(20).toStdString();
    // The other side of the limit: 32767 characters are the longest text that passes, and it comes
    // back at full length.
    EXPECT_EQ(XmlEscape(QString(32767, QLatin1Char('a'))).size(), 32767);
}

// Unlike XmlEscape, XmlTesto keeps accented letters and tabs and turns double quotes into &#34;.
// Other control characters still become a blank. The literal with \x01 is split in two because the
// following b would otherwise be read as a hexadecimal digit.
TEST(XmlEscapeTest, PlainValuesKeepEveryCharacterButTheReservedOnes) {
    const std::vector<std::pair<QString, QString>> casi{
        {QStringLiteral("Città d'Italia"), QStringLiteral("Città d&#39;Italia")},
        {QStringLiteral("A&B <x> \"q\""), QStringLiteral("A&#38;B &#60;x&#62; &#34;q&#34;")},
        {QStringLiteral("a\x01" "b\tc"), QStringLiteral("a b\tc")},
        {QStringLiteral("12,50"), QStringLiteral("12,50")},
    };
    for (const auto& [valore, atteso] : casi) EXPECT_EQ(XmlTesto(valore), atteso) << valore.toStdString();
}

// The length is a minimum: longer values are never cut, so 1234567 with length 3 stays whole. Text
// that is not a number, or is empty, comes back unchanged. Zeros go after a minus sign and the
// length counts digits only, so -5 with 3 gives -005. Blanks around the length are accepted.
TEST(RiempiZeriTest, DigitsAreFilledAsTextNeverThroughANumber) {
    const std::vector<std::tuple<QString, QString, QString>> casi{
        {"12", "6", "000012"},
        {"1201", "6", "001201"},
        {"1234", "9", "000001234"},
        {"1234", "0", "1234"},
        {"1234567", "3", "1234567"},
        {"0012", "6", "000012"},
        {"12345678901234567890", "22", "0012345678901234567890"},
        {"8001234567890123456", "8", "8001234567890123456"},
        {"ABC", "6", "ABC"},
        {"12A", "6", "12A"},
        {"-5", "3", "-005"},
        {"", "3", ""},
        {"7", " 3 ", "007"},
    };
    for (const auto& [valore, lunghezza, atteso] : casi)
        EXPECT_EQ(RiempiZeri(valore, lunghezza), atteso) << valore.toStdString() << " / " << lunghezza.toStdString();
    // A length that is not a number throws even for a valid value; 6a shows that leading digits
    // are not enough.
    for (const char* errata : {" ", "", "x", "6a"}) EXPECT_THROW(RiempiZeri("12", QString::fromLatin1(errata)), dao::Error);
}

TEST(FormatoPrezzoTest, TheDecimalCommaWhateverTheMachinesLocale) {
    for (bool inglese : {false, true}) {
        std::unique_ptr<vb::LocaleScope> scope;
        // The pointer keeps the English locale in force until this round ends. There the comma
        // separates thousands, so a conversion following the locale could read 12,5 as 125.
        if (inglese) scope = std::make_unique<vb::LocaleScope>(vb::Locale::english());
        EXPECT_EQ(FormatoPrezzo("12,5"), "12,50");
        EXPECT_EQ(FormatoPrezzo("13,70"), "13,70");
        EXPECT_EQ(FormatoPrezzo("20"), "20,00");
        // Blank, empty and non-numeric prices come back as they are, with no zero put in their
        // place.
        EXPECT_EQ(FormatoPrezzo(" "), " ");
        EXPECT_EQ(FormatoPrezzo(""), "");
        EXPECT_EQ(FormatoPrezzo("n/d"), "n/d");
    }
}

// The second argument is how many leading elements to sort, and duplicates are kept. With 1 the
// vector stays as it is; with 2 only 1 and 9 change places and the 5 behind them is not touched.
TEST(OrdinaDecrescenteTest, LargestFirstAndOnlyTheCountedOnes) {
    std::vector<int> v{10, 40, 0, 40, 5, 20};
    OrdinaDecrescente(v, 6);
    EXPECT_EQ(v, (std::vector<int>{40, 40, 20, 10, 5, 0}));
    std::vector<int> w{1, 9, 5};
    OrdinaDecrescente(w, 1);
    EXPECT_EQ(w, (std::vector<int>{1, 9, 5}));
    OrdinaDecrescente(w, 2);
    EXPECT_EQ(w, (std::vector<int>{9, 1, 5}));
}

// Keeps everything up to and including the last backslash; a bare file name has none and gives
// empty text.
TEST(CartellaDelPercorsoTest, FolderWithItsBackslash) {
    EXPECT_EQ(CartellaDelPercorso("C:\\inetpub\\wwwroot\\orvel.xml"), "C:\\inetpub\\wwwroot\\");
    EXPECT_EQ(CartellaDelPercorso("orvel.xml"), "");
    EXPECT_EQ(CartellaDelPercorso("C:\\"), "C:\\");
}

class XmlFrameTest : public MobileLoadTest {};

TEST_F(XmlFrameTest, LinesAreUtf8WithCrLfAndCountedUnlessTheyClose) {
    const QString percorso = QDir(root()).filePath("prova.xml");
    const int n = ApriFileXML(percorso);
    ASSERT_GT(n, 0);
    // The counter is a shared global, so it is reset before counting.
    ContatoreElementi = 0;
    ScriviRigaXML(n, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    ScriviRigaXML(n, "<Descrizione>Città</Descrizione>");
    ScriviRigaXML(n, "</Articoli>");
    ScriviRigaXML(n, " </Articoli>");
    // Four lines but a count of 3: only a line that starts with </ is left out, so the one with a
    // blank before the closing tag is counted.
    EXPECT_EQ(ContatoreElementi, 3);
    EXPECT_TRUE(ChiudiFileXML(n));
    EXPECT_EQ(Leggi(percorso), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Descrizione>Citt\xc3\xa0"
                                          "</Descrizione>\r\n</Articoli>\r\n </Articoli>\r\n"));
    // The handle is no longer valid after the first close, and closing it again reports false.
    EXPECT_FALSE(ChiudiFileXML(n));
}

TEST_F(XmlFrameTest, ADocumentThatCannotBeWrittenIsToldOnClosing) {
    // A full disk for any user: the document written in a child whose files cannot pass 16 KB.
    const QString percorso = QDir(root()).filePath("pieno.xml");
    // The exit code of the child carries the result: 2 if the file did not open, 1 if closing
    // claimed success, 0 if closing reported the failure.
    EXPECT_EQ(testsupport::CodiceConLimiteFile(16 * 1024, [&] {
                  const int n = ApriFileXML(percorso);
                  if (n <= 0) return 2;
                  // 2000 lines of 102 bytes, with their line ends, are about 204,000 bytes against
                  // a limit of 16,384. The failure is looked for only when closing.
                  for (int i = 0; i < 2000; ++i) ScriviRigaXML(n, QString(100, QLatin1Char('x')));
                  return ChiudiFileXML(n) ? 1 : 0;
              }),
              0);
    // A file that cannot be opened gives 0, which is why callers test for a handle greater than
    // zero.
    EXPECT_EQ(ApriFileXML(QDir(root()).filePath("nessuna/cartella/x.xml")), 0);
}

TEST_F(XmlFrameTest, HeaderLinesOfBothKindsAndTheKalmirCode) {
    const QString percorso = QDir(root()).filePath("testa.xml");
    int n = ApriFileXML(percorso);
    // With false the line carries the company code 01, and with true, in the header below, the
    // Kalmir code K01. Either way DittaDocumento is filled.
    EXPECT_TRUE(ScriviAziendaXML(n, "01", false));
    EXPECT_EQ(DittaDocumento, "K01");
    EXPECT_TRUE(ScriviTestataXML(n, "01", true));
    ChiudiFileXML(n);
    EXPECT_EQ(QString::fromUtf8(Leggi(percorso)),
              "<Codice>01</Codice>\r\n<Descrizione>Tessitura Uno &#38; C.</Descrizione>\r\n"
              "<Codice>K01</Codice>\r\n<Descrizione>Tessitura Uno &#38; C.</Descrizione>\r\n"
              "<Timestamp>20240115090000</Timestamp>\r\n<Manifestazione>MI&#45;24</Manifestazione>\r\n");
    EXPECT_EQ(TimestampDocumento, "20240115090000");
}

TEST_F(XmlFrameTest, AMissingCompanyWritesNoCompanyLinesAndKeepsTheCode) {
    EXPECT_TRUE(LeggiDittaKalmir("01"));
    EXPECT_EQ(DittaDocumento, "K01");
    const QString percorso = QDir(root()).filePath("manca.xml");
    const int n = ApriFileXML(percorso);
    // The false result is the only sign of a missing company: nothing is written, and
    // DittaDocumento still holds the code read before. A caller must therefore test the result,
    // not the global.
    EXPECT_FALSE(ScriviAziendaXML(n, "07", false));
    EXPECT_FALSE(LeggiDittaKalmir("07"));
    ChiudiFileXML(n);
    EXPECT_EQ(Leggi(percorso), QByteArray());
    EXPECT_EQ(DittaDocumento, "K01");
}

// XmlEscape turns each accented letter into a blank. One È becomes a single blank and the element
// is left out; two become two blanks, and the element is written with them.
TEST_F(XmlFrameTest, AFairAcronymOfOneAccentedLetterIsLeftOut) {
    for (const auto& [sigla, riga] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("È"), QString()}, {QStringLiteral("ÈÈ"), QStringLiteral("<Manifestazione>  </Manifestazione>\r\n")}}) {
        Configurazione().execute("UPDATE Manifestazioni SET Sigla = ?", {sigla});
        gApplicazione.Rilascia();
        const QString percorso = QDir(root()).filePath("sigla.xml");
        const int n = ApriFileXML(percorso);
        // Company 07 does not exist, so no company lines are written and the output starts at the
        // timestamp.
        ScriviTestataXML(n, "07", true);
        ChiudiFileXML(n);
        EXPECT_EQ(QString::fromUtf8(Leggi(percorso)), "<Timestamp>20240115090000</Timestamp>\r\n" + riga);
    }
}
