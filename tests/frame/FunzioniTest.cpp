#include "base/Funzioni.h"

#include "StampaQt.h"
#include "support/RootedTest.h"

#include <QFile>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

struct Voce {
    QString chiave, stagione, primo, secondo, terzo;
    bool operator==(const Voce&) const = default;
};

void PrintTo(const Voce& v, std::ostream* os) {
    *os << '[' << v.chiave.toStdString() << ' ' << v.stagione.toStdString() << " '" << v.primo.toStdString()
        << "' '" << v.secondo.toStdString() << "' '" << v.terzo.toStdString() << "']";
}

QList<Voce> Voci(const QTreeWidget& lista) {
    QList<Voce> out;
    for (int i = 0; i < lista.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lista.topLevelItem(i);
        out << Voce{it->data(0, Funzioni::kRuoloChiave).toString(), it->text(0), it->text(1), it->text(2),
                    it->text(3)};
    }
    return out;
}

// One previous-season entry of 20 characters.
QString Stagione(const char* stagione, const char* tipi, const char* campionario, const char* produzione) {
    return QString::fromLatin1(stagione).leftJustified(4) + QString::fromLatin1(tipi).leftJustified(4) +
           QString::fromLatin1(campionario).leftJustified(6) +
           QString::fromLatin1(produzione).leftJustified(6);
}

}  // namespace

TEST(Funzioni, NumeroOSpazio) {
    const struct {
        const char* dato;
        const char* atteso;
    } casi[] = {
        {"", " "},
        {"    ", " "},
        {"0", " "},
        {"000000", " "},
        {"007", "7"},
        {"0012", "12"},
        {"2.5", "2"},  // halves to the even neighbour
        {"3.5", "4"},
        {"12.5", "12"},
        {"13.5", "14"},
        {"0.5", " "},  // rounds to 0
        {"-5", "-5"},
        {" 1 2 3 ", "123"},  // blanks anywhere are ignored
        {"12kg", "12"},
        {"abc", " "},
        {"1,5", "1"},  // the comma is no decimal point here
        {"2147483647", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"2147483648", " "},
        {"1e400", " "},  // past a double
    };
    for (const auto& c : casi)
        EXPECT_EQ(Funzioni::NumeroOSpazio(QString::fromLatin1(c.dato)), QString::fromLatin1(c.atteso))
            << c.dato;
}

TEST(Funzioni, CmInPollici) {
    const struct {
        const char* primo;
        const char* secondo;
        const char* atteso;
    } casi[] = {
        {"150", "152", "59/60 \""},
        {"150", "", "59 \""},
        {"", "150", "59 \""},
        {"", "", ""},
        {"1", "1", ""},          // both round to 0 inches
        {"3.81", "", "2 \""},    // 1.5 inches: halves to even
        {"1 27", "", "50 \""},   // blanks ignored
        {"1e10", "10", "4 \""},  // inches past 32 bits count as 0
        {"-150", "abc", "-59 \""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Funzioni::CmInPollici(QString::fromLatin1(c.primo), QString::fromLatin1(c.secondo)),
                  QString::fromLatin1(c.atteso))
            << c.primo << " / " << c.secondo;
}

TEST(Funzioni, GrammiInOnce) {
    const struct {
        const char* primo;
        const char* secondo;
        const char* atteso;
    } casi[] = {
        {"280", "", "OZ.9"},      // 255.9 g/yd, 9.0 oz
        {"300", "0", "OZ.9/10"},  // 274.2 g/yd, 9.7 oz
        {"", "", ""},
        {"0", "0", ""},
        {"1", "", ""},            // 0.9 g/yd: 0.0 oz
        {"20", "", "OZ.0/1"},     // 0.6 oz
        {"30", "", "OZ.1"},       // 27.4 g/yd: 0.97 oz rounds to 1.0
        {"625", "", "OZ.20/21"},  // 571.25 g/yd rounds up to 571.3, 20.2 oz
        {"200", "250", "OZ.6/7 8/9"},
        {"", "280", "OZ."},        // a second weight of whole ounces is not written
        {"", "300", "OZ.9/10"},
        {"300", "280", "OZ.9/10"},
        {"280", "300", "OZ.9 9/10"},
        {"186", "", "OZ.6"},
        {"2 80g/m", "", "OZ.9"},
        {"1e13", "300", "OZ.9/10"},  // ounces past 32 bits count as 0
    };
    for (const auto& c : casi)
        EXPECT_EQ(Funzioni::GrammiInOnce(QString::fromLatin1(c.primo), QString::fromLatin1(c.secondo)),
                  QString::fromLatin1(c.atteso))
            << c.primo << " / " << c.secondo;
}

TEST(Funzioni, GrammiInOnceFitsTheArticleField) {
    // Peso_Oz holds 14 characters: two weights of the heaviest fabrics still fit.
    EXPECT_EQ(Funzioni::GrammiInOnce(u"640"_s, u"630"_s), u"OZ.20/21 20/21"_s);
}

TEST(Funzioni, CaricaStagioniPrecedenti) {
    const struct {
        QString testo;
        QList<Voce> attese;
    } casi[] = {
        {QString(20, u' ') + u"A23 0012000150000000"_s, {{u"a2"_s, u"A23"_s, u"12"_s, u"150"_s, u" "_s}}},
        {Stagione("I22", "0001", "000010", "000100") + Stagione("P23", "0002", "000020", "000200") +
             Stagione("I23", "0003", "000030", "000300"),
         {{u"a1"_s, u"I22"_s, u"1"_s, u"10"_s, u"100"_s},
          {u"a2"_s, u"P23"_s, u"2"_s, u"20"_s, u"200"_s},
          {u"a3"_s, u"I23"_s, u"3"_s, u"30"_s, u"300"_s}}},
        // Blank middle entry; numbers with blanks in them; the last entry cut short.
        {Stagione("I22", "  7 ", "0 1 0 ", "") + QString(20, u' ') + u"P24 00"_s,
         {{u"a1"_s, u"I22"_s, u"7"_s, u"10"_s, u" "_s}, {u"a3"_s, u"P24"_s, u" "_s, u" "_s, u" "_s}}},
        {u" S2 "_s, {{u"a1"_s, u"S2"_s, u" "_s, u" "_s, u" "_s}}},
    };
    for (const auto& c : casi) {
        QTreeWidget lista;
        lista.setColumnCount(4);
        Funzioni::CaricaStagioniPrecedenti(c.testo, &lista);
        EXPECT_EQ(Voci(lista), c.attese) << c.testo.toStdString();
        for (int i = 0; i < lista.topLevelItemCount(); ++i) EXPECT_FALSE(lista.topLevelItem(i)->isSelected());
    }
}

TEST(Funzioni, CaricaStagioniPrecedentiKeepsWhatTheListHolds) {
    QTreeWidget lista;
    lista.setColumnCount(4);
    Funzioni::CaricaStagioniPrecedenti(Stagione("I22", "0001", "", ""), &lista);
    // Not cleared first: a key already there is skipped, a new one added.
    Funzioni::CaricaStagioniPrecedenti(Stagione("X99", "0009", "", "") + Stagione("P23", "0002", "", ""),
                                       &lista);
    EXPECT_EQ(Voci(lista), (QList<Voce>{{u"a1"_s, u"I22"_s, u"1"_s, u" "_s, u" "_s},
                                        {u"a2"_s, u"P23"_s, u"2"_s, u" "_s, u" "_s}}));
    // A blank text empties it.
    Funzioni::CaricaStagioniPrecedenti(QString(60, u' '), &lista);
    EXPECT_EQ(lista.topLevelItemCount(), 0);
    Funzioni::CaricaStagioniPrecedenti(QString(), nullptr);  // no list: nothing happens
}

class NomeFileCortoTest : public RootedTest {};

TEST_F(NomeFileCortoTest, ExistingFileIsItsHostPathMissingIsEmpty) {
    const QString file = host(u"C:\\KALMIR\\ORVELPRO\\Terminali\\carico.txt"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_EQ(Funzioni::NomeFileCorto(u"C:\\KALMIR\\ORVELPRO\\Terminali\\carico.txt"_s), file);
    // Windows names ignore case: the file as it lies on disk.
    EXPECT_EQ(Funzioni::NomeFileCorto(u"c:\\kalmir\\orvelpro\\TERMINALI\\Carico.TXT"_s), file);
    EXPECT_EQ(Funzioni::NomeFileCorto(file), file);
    EXPECT_EQ(Funzioni::NomeFileCorto(u"C:\\KALMIR\\ORVELPRO\\Terminali\\manca.txt"_s), QString());
    EXPECT_EQ(Funzioni::NomeFileCorto(QString()), QString());
    // A long path is answered whole.
    const QString lungo = u"C:\\KALMIR\\"_s + QString(120, u'x') + u"\\"_s + QString(150, u'y') + u".txt"_s;
    QFile g(host(lungo));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.close();
    EXPECT_EQ(Funzioni::NomeFileCorto(lungo), platform::Paths::toHost(lungo));
}
