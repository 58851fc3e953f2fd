// Loading exchange XML files: the old road's decoding, the encodings the files declare, the line
// breaks and what stands before the declaration, and the refusals that protect the loader.

#include "base/FileINI.h"
#include "exchange/xml/XMLParserUtility.h"
#include "platform/Codec1252.h"
#include "support/RootedTest.h"

#include <QFile>
#include <QTcpServer>

#include <optional>

using namespace Qt::StringLiterals;
using XMLParserUtility::EsitoXML;
using Stato = XMLParserUtility::EsitoXML::Stato;

namespace {

// Builds a text from character codes, so an expected value does not depend on how the source is
// encoded: 232 stands for è.
QString Codici(std::initializer_list<int> codici) {
    QString s;
    for (int c : codici) s.append(QChar(char16_t(c)));
    return s;
}

// Notes the element it was handed: whether Parse ran, the root's name and its children's texts.
struct Raccolta : XMLParser {
    // Kept apart from radice because a document that is not well formed still reaches Parse, but
    // with a null node: chiamato is then true and radice false.
    bool chiamato = false;
    bool radice = false;
    QString nome;
    QStringList testi;
    void Parse(const NodoXML* node) override {
        chiamato = true;
        if (!node) return;
        radice = true;
        nome = node->nodeName();
        // Goes through the direct children of the root only and leaves out text nodes, such as the
        // line breaks between elements.
        for (const auto& f : node->childNodes())
            if (f->isElemento()) testi << f->nodeTypedValue();
    }
};

// Gives the tests a disk of their own: paths are written in the Windows manner, and host() turns
// them into real ones under the test's root.
class CaricaXMLTest : public RootedTest {
protected:
    // Writes through the real path but returns the Windows one, which is what the loader takes.
    // With the default name each call replaces the document before it.
    QString Scrivi(const QByteArray& byte, const QString& nome = u"doc.xml"_s) {
        const QString p = host(u"C:\\SCAMBIO\\"_s + nome);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(byte);
        return u"C:\\SCAMBIO\\"_s + nome;
    }
};

}  // namespace

// Fixes the exact output of the decoder, which is not true UTF-8 decoding. A pair of high bytes
// gives one character: the second byte as it is after C2, or plus 64 after C3 and C5. So C3 A8
// becomes 168 + 64 = 232, but C5 93 becomes 147 + 64 = 211. A high byte on its own, or a run of
// three or four, gives a single 191.
TEST(DecodificaUTF8, EsempiDelleSequenze) {
    struct Caso {
        QByteArray byte;
        QString atteso;  // before the blank the routine appends
    };
    const Caso casi[] = {
        {"", u""_s},
        {"abc", u"abc"_s},
        {"\xC3\xA8", Codici({232})},
        {"\xC3\xA0", Codici({224})},
        {"\xC2\xB0", Codici({176})},
        {"\xC3\x88", Codici({200})},
        {"\xC5\x93", Codici({211})},
        {"\xE2\x82\xAC", Codici({191})},
        {"\xF0\x9F\x98\x80", Codici({191})},
        {"\xEF\xBB\xBF", Codici({191})},
        {"\xC3<", Codici({191, '<'})},
        {"a\xA8z", Codici({'a', 191, 'z'})},
        {"\xC3\xA8\xA8", Codici({191})},
        {"caff\xC3\xA8 \xE2\x82\xAC 5", u"caff"_s + Codici({232, ' ', 191, ' ', '5'})},
    };
    for (const Caso& c : casi) {
        // Latin-1 turns each byte into one character of the same code, the form in which the
        // decoder expects its input.
        QString t = QString::fromLatin1(c.byte);
        const QString r = XMLParserUtility::DecodificaUTF8(t);
        EXPECT_EQ(r, c.atteso + u' ') << c.byte.toHex().constData();
        // The argument is changed in place as well as returned, so it cannot be a constant.
        EXPECT_EQ(t, r) << "the variable holds the result";
    }
}

// Every case goes through both CaricaXML, for the state and the document, and one of the two Parse
// functions, for what a reader would receive.
TEST_F(CaricaXMLTest, FileEDichiarazioni) {
    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><N>Caff\xC3\xA8 \xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC</N></R>";
    const QString testoUtf8 = u"Caffè Łódź €"_s;
    struct Caso {
        const char* nome;
        std::optional<QByteArray> byte;  // none: no file
        bool decode;
        Stato stato;
        bool documento;
        QStringList testi;
    };
    // Valid UTF-8 comes out right with or without decode. When the bytes are not valid UTF-8,
    // decode falls back on DecodificaUTF8, which makes 191 of a lone E0, and without decode they
    // are read as code page 1252, where 80 is the euro sign. A declared ISO-8859-1 is read by that
    // page too. Line breaks inside a text are dropped, not turned into blanks.
    const Caso casi[] = {
        {"nessun file", std::nullopt, true, Stato::FileMancante, false, {}},
        {"file vuoto", QByteArray(), false, Stato::FileVuoto, false, {}},
        {"senza <?", "<R><N>x</N></R>", true, Stato::SenzaDichiarazione, false, {}},
        {"BOM e spazi prima", "\xEF\xBB\xBF  \r\n<?xml version=\"1.0\"?><R><N>x</N></R>", false, Stato::Letto, true, {"x"}},
        {"testo su due righe", "<?xml version=\"1.0\"?>\r\n<R>\r\n<N>uno\r\ndue</N><N>tre\nquattro\rcinque</N></R>", false,
         Stato::Letto, true, {"unodue", "trequattrocinque"}},
        {"non ben formato", "<?xml version=\"1.0\"?><R><N>x</R>", false, Stato::NonBenFormato, true, {}},
        {"UTF-8 dichiarato", utf8, false, Stato::Letto, true, {testoUtf8}},
        {"UTF-8 dichiarato, decodifica", utf8, true, Stato::Letto, true, {testoUtf8}},
        {"senza encoding vale UTF-8", "<?xml version=\"1.0\"?><R><N>\xC3\xA8\xE2\x82\xAC</N></R>", false, Stato::Letto, true,
         {u"è€"_s}},
        {"ISO-8859-1 dichiarato", "<?xml version='1.0' encoding='ISO-8859-1'?><R><N>Citt\xE0 \x80 &#8364;</N></R>", true,
         Stato::Letto, true, {u"Città € €"_s}},
        {"UTF-8 non valido, decodifica", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><N>Citt\xE0</N><N>\xC3\xA8</N></R>", true,
         Stato::Letto, true, {Codici({'C', 'i', 't', 't', 191}), u"è"_s}},
        {"UTF-8 non valido, senza decodifica", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><N>Citt\xE0 \x80</N></R>", false,
         Stato::Letto, true, {u"Città €"_s}},
    };
    for (const Caso& c : casi) {
        const QString path = c.byte ? Scrivi(*c.byte) : u"C:\\SCAMBIO\\manca.xml"_s;
        if (!c.byte) QFile::remove(host(path));
        EsitoXML e;
        const auto doc = XMLParserUtility::CaricaXML(path, c.decode, {}, &e);
        EXPECT_EQ(e.stato, c.stato) << c.nome << ": " << e.Descrizione().toStdString();
        EXPECT_EQ(doc != nullptr, c.documento) << c.nome;
        Raccolta r;
        (c.decode ? XMLParserUtility::ParseXMLUtf8 : XMLParserUtility::ParseXML)(path, r, XMLParserUtility::Limiti{}, nullptr);
        // A missing, empty or undeclared document never reaches the reader, while a malformed one
        // does, without a root.
        EXPECT_EQ(r.chiamato, c.documento) << c.nome;
        EXPECT_EQ(r.radice, c.stato == Stato::Letto) << c.nome;
        EXPECT_EQ(r.testi, c.testi) << c.nome;
    }
}

TEST_F(CaricaXMLTest, PercorsoVuotoNonCaricaNulla) {
    EsitoXML e;
    EXPECT_EQ(XMLParserUtility::CaricaXML(u""_s, true, {}, &e), nullptr);
    EXPECT_EQ(e.stato, Stato::PercorsoVuoto);
    Raccolta r;
    XMLParserUtility::ParseXMLUtf8(u""_s, r);
    EXPECT_FALSE(r.chiamato);
}

// The position reported must be the one in the file as stored, including the lines before the
// declaration that the loader skips.
TEST_F(CaricaXMLTest, UnFileMalformatoDiceRigaEColonnaDelFile) {
    const QString path = Scrivi("\r\n\r\n<?xml version=\"1.0\"?>\r\n<R>\r\n  <N>uno</N>\r\n  <N>due</X>\r\n</R>\r\n");
    EsitoXML e;
    const auto doc = XMLParserUtility::CaricaXML(path, true, {}, &e);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->documentElement(), nullptr);
    EXPECT_EQ(e.stato, Stato::NonBenFormato);
    EXPECT_EQ(e.riga, 6);
    // The wrong closing tag fills columns 9 to 12, and any place within it is accepted, as parsers
    // differ on where they notice the mismatch.
    EXPECT_GE(e.colonna, 9);
    EXPECT_LE(e.colonna, 12);
    EXPECT_EQ(e.file, path);
    EXPECT_TRUE(e.Descrizione().startsWith(path + u": "_s)) << e.Descrizione().toStdString();
    EXPECT_TRUE(e.Descrizione().contains(u"riga 6"_s)) << e.Descrizione().toStdString();
}

// Files from outside never get an entity declared, expanded or fetched.
TEST_F(CaricaXMLTest, DoctypeEdEntitaRifiutati) {
    // A listening server that nobody should call: a connection waiting on it at the end would
    // prove that the external DTD was requested.
    QTcpServer esca;
    ASSERT_TRUE(esca.listen(QHostAddress::LocalHost));
    const QString segreto = host(u"C:\\SEGRETO.txt"_s);
    {
        QFile f(segreto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PAROLA-SEGRETA");
    }
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(esca.serverPort()) + "/x.dtd";
    // Each of the eleven further entities repeats the one before it ten times, so expanding a11
    // would produce 10 to the 11th copies of the first text. The refusal has to come before any
    // expansion.
    QByteArray bomba = "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY a0 \"ahah\">";
    for (int i = 1; i < 12; ++i)
        bomba += "<!ENTITY a" + QByteArray::number(i) + " \"" +
                 QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    bomba += "]><R><N>&a11;</N></R>";
    struct Caso {
        const char* nome;
        QByteArray byte;
        Stato stato;
    };
    const Caso casi[] = {
        {"DOCTYPE", "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY e \"x\">]><R><N>&e;</N></R>", Stato::DoctypeRifiutato},
        {"entità esterna su file",
         "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY e SYSTEM \"file://" + segreto.toUtf8() + "\">]><R><N>&e;</N></R>",
         Stato::DoctypeRifiutato},
        {"DTD esterno in rete", "<?xml version=\"1.0\"?><!DOCTYPE R SYSTEM \"" + url + "\"><R><N>x</N></R>",
         Stato::DoctypeRifiutato},
        {"bomba di entità", bomba, Stato::DoctypeRifiutato},
        {"entità non dichiarata", "<?xml version=\"1.0\"?><R><N>&e;</N></R>", Stato::NonBenFormato},
    };
    for (const Caso& c : casi) {
        const QString path = Scrivi(c.byte);
        // Both ways of decoding must refuse, since they prepare the text differently before it is
        // parsed.
        for (bool decode : {false, true}) {
            EsitoXML e;
            const auto doc = XMLParserUtility::CaricaXML(path, decode, {}, &e);
            EXPECT_EQ(e.stato, c.stato) << c.nome << ": " << e.Descrizione().toStdString();
            // Either no document or one without a root will do; what matters is that no content is
            // handed on.
            EXPECT_TRUE(!doc || !doc->documentElement()) << c.nome;
            Raccolta r;
            XMLParserUtility::ParseXMLUtf8(path, r);
            EXPECT_FALSE(r.radice) << c.nome;
        }
    }
    EXPECT_FALSE(esca.waitForNewConnection(200)) << "something was fetched";
}

// The limit counts nested elements with the root as the first level: at a limit of 8, eight levels
// are read and nine are not. The 5000 levels check that a very deep document ends in the same
// state.
TEST_F(CaricaXMLTest, LimiteDiProfondita) {
    auto annidato = [](int livelli) {
        QByteArray b = "<?xml version=\"1.0\"?>";
        for (int i = 0; i < livelli; ++i) b += "<E>";
        b += "x";
        for (int i = 0; i < livelli; ++i) b += "</E>";
        return b;
    };
    XMLParserUtility::Limiti limiti;
    limiti.maxProfondita = 8;
    for (const auto& [livelli, radice] : {std::pair{8, true}, std::pair{9, false}, std::pair{5000, false}}) {
        EsitoXML e;
        const auto doc = XMLParserUtility::CaricaXML(Scrivi(annidato(livelli)), true, limiti, &e);
        // Unlike a file that is too large, one that is too deep still gives a document, only
        // without a root.
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->documentElement() != nullptr, radice) << livelli;
        EXPECT_EQ(e.stato, radice ? Stato::Letto : Stato::TroppoProfondo) << livelli;
    }
    EsitoXML e;
    // With no limits passed, the built-in maximum applies, so one level more is refused.
    XMLParserUtility::CaricaXML(Scrivi(annidato(XMLParserUtility::kProfonditaMassima + 1)), true, {}, &e);
    EXPECT_EQ(e.stato, Stato::TroppoProfondo);
}

TEST_F(CaricaXMLTest, LimiteDiDimensioneSceltoDalChiamante) {
    QByteArray b = "<?xml version=\"1.0\"?><R><N>";
    // The text before the filling is 27 bytes long and the closing tags are 8, so 65 letters bring
    // the total to exactly 100.
    b += QByteArray(100 - b.size() - 8, 'x') + "</N></R>";
    ASSERT_EQ(b.size(), 100);
    const QString path = Scrivi(b);
    // The limit itself is still allowed: 100 bytes pass at 100 and fail at 99. A refused file
    // gives no document at all, and Parse is not called.
    for (const auto& [limite, letto] : {std::pair{qint64(100), true}, std::pair{qint64(99), false}}) {
        EsitoXML e;
        const auto doc = XMLParserUtility::CaricaXML(path, true, {limite, 64}, &e);
        EXPECT_EQ(doc != nullptr, letto) << limite;
        EXPECT_EQ(e.stato, letto ? Stato::Letto : Stato::TroppoGrande) << limite;
        Raccolta r;
        XMLParserUtility::ParseXMLUtf8(path, r, {limite, 64});
        EXPECT_EQ(r.chiamato, letto);
    }
}

TEST_F(CaricaXMLTest, IlLimiteDegliUploadVieneDalleImpostazioni) {
    const QString ini = host(u"C:\\KALMIR\\ORVELPRO\\Orvel.ini"_s);
    // Only a positive number replaces the 20 megabytes; a missing line, zero, a negative value and
    // plain text all leave that default in force.
    const std::pair<const char*, qint64> casi[] = {{"", 20}, {"IOSLimiteUploadMB=5", 5}, {"IOSLimiteUploadMB=0", 20},
                                                   {"IOSLimiteUploadMB=-3", 20}, {"IOSLimiteUploadMB=abc", 20}};
    for (const auto& [riga, mb] : casi) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[GENERAL]\r\n") + riga + "\r\n");
        // Closed before Load, so that the line is on disk and not still in the buffer when the
        // settings are read.
        f.close();
        FileINI impostazioni;
        impostazioni.Load();
        EXPECT_EQ(XMLParserUtility::Limiti::Upload(impostazioni).maxByte, mb * XMLParserUtility::kMegabyte) << riga;
    }
    EXPECT_EQ(XMLParserUtility::Limiti::UploadPredefinito().maxByte, 20 * XMLParserUtility::kMegabyte);
}
