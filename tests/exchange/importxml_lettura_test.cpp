// One exchange file read once as a stream: the records wait on disk, section by section, and come
// back as the whole-document reader gives them; memory keeps only what the checks look up.

#include "RecordXMLFixture.h"
#include "importxml_documento.h"

#include "exchange/importazione/DepositoXML.h"
#include "exchange/importazione/ModuloArchiviXMLLettura.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace RecordXML;

namespace {

// Reduces each customer to code, number of destinations and first name line, so two lists compare
// with one EXPECT_EQ and a failure shows readable text. Customer 3 below becomes
// "010000003/1/Cliente àè 3".
QStringList CodiciClienti(const Elenco<Cliente>& l) {
    QStringList out;
    for (const Cliente& c : l) out << c.codice + "/" + QString::number(c.destinazioni.size()) + "/" + c.ragioneSociale1;
    return out;
}

// Gives one string per price, not per list: a list without prices adds nothing. Order counts in
// the comparison, both among lists and within one.
QStringList Prezzi(const Elenco<Listino>& l) {
    QStringList out;
    for (const Listino& ls : l)
        for (const Prezzo& p : ls.prezzi) out << ls.collezione + ":" + p.articolo + p.variante + "=" + p.valore + p.maggiorazione;
    return out;
}

}  // namespace

TEST(LetturaXML, UnaVolta_IRecordAspettanoSuDiscoEToranoComeDalDocumentoIntero) {
    QTemporaryDir dir;
    Azienda a;
    a.parametri = {{"NUM-LENBARCODEARTICOLO", "6", ""}};
    // With 250 customers, batches of 100 come back as 100, 100 and 50, so the reading below
    // crosses batch edges and ends on a partial one.
    for (int i = 1; i <= 250; ++i) {
        Cliente c;
        c.codice = QStringLiteral("01%1").arg(i, 7, 10, QLatin1Char('0'));
        c.ragioneSociale1 = QStringLiteral("Cliente àè %1").arg(i);
        c.nazioneIsoA3 = "ITA";
        // Only every third customer has a destination, 83 in all, so a destination attached to the
        // wrong customer changes the compared strings.
        if (i % 3 == 0) c.destinazioni.push_back({"1", "Sede", "Via Roma", "20100", "Milano", "MI", "ITALIA"});
        a.clienti.push_back(c);
    }
    a.nazioni = {{"ITA", "ITALIA"}, {"FRA", "FRANCIA"}};
    a.variantiCommerciali = {{"1[", "Tinta"}};
    a.maggiorazioni = {{"M1", "Lavaggio", "", ""}, {"M2", "Stiro", "1", "9"}};
    a.businessUnits = {{"01"}};
    a.listini = {Ls("A1", "ITA", {{"ART1", "1A", "20", "", ""}, {"ART1", "1A", "2", "M1", "5"}}),
                 Ls("B2", "EXP", {{"ART2", "2B", "7,5", "", ""}})};
    Azienda seconda;
    seconda.codice = "02";
    seconda.clienti = {Cliente{}};
    seconda.clienti.front().codice = "029999999";
    QByteArray documento = importxml::Documento(std::vector<Azienda>{a, seconda});
    // A section with nothing in it is told by name.
    documento.replace("<CLIENTIFORNITORI>", "<RESE></RESE><CLIENTIFORNITORI>");
    const QString percorso = dir.filePath("anagrafiche.xml");
    {
        // The inner scope destroys the QFile, which flushes and closes it before either reader
        // opens the path.
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(documento);
    }
    // The whole-document reader supplies the expected values; front() needs at least one company
    // in its result.
    const Azienda intero = std::move(ModuloArchivi::LeggiAnagraficheXML(percorso, QString()).front());

    // Declared after the temporary folder, so it is destroyed first, while the folder still
    // exists.
    Deposito d(dir.path());
    const std::optional<Azienda> letto = ModuloArchivi::LeggiFileXML(percorso, d);
    ASSERT_TRUE(letto);
    // In memory: what the checks look up, the price lists without their prices, no customer.
    EXPECT_TRUE(letto->clienti.empty());
    EXPECT_EQ(letto->parametri.size(), 1u);
    EXPECT_EQ(letto->businessUnits.size(), 1u);
    ASSERT_EQ(letto->listini.size(), 2u);
    EXPECT_TRUE(letto->listini.front().prezzi.empty());
    EXPECT_EQ(letto->listini.back().collezione, "B2");
    EXPECT_EQ(letto->sezioniVuote, QStringList{"RESE"});
    EXPECT_EQ(letto->nazioni, intero.nazioni);
    EXPECT_EQ(letto->codiciMaggiorazioni, intero.codiciMaggiorazioni);
    // Checked apart from the equality above, which would also hold if both readers found no codes.
    EXPECT_EQ(letto->codiciMaggiorazioni.size(), 2u);
    // On disk, in document order, a batch at a time; the second company's never.
    EXPECT_EQ(d.Conta(Sezione::Clienti), 250);
    Elenco<Cliente> clienti, lotto;
    // The loop ends when a call leaves the batch empty. Clearing it each round also drops the
    // moved-from customers, so the condition sees only what the latest call delivered.
    for (d.Prendi(Sezione::Clienti, lotto, 100); !lotto.empty(); d.Prendi(Sezione::Clienti, lotto, 100)) {
        EXPECT_LE(lotto.size(), 100u);
        for (Cliente& c : lotto) clienti.push_back(std::move(c));
        lotto.clear();
    }
    EXPECT_EQ(CodiciClienti(clienti), CodiciClienti(intero.clienti));
    Elenco<Listino> listini;
    d.Prendi(Sezione::Listini, listini, 50);
    EXPECT_EQ(Prezzi(listini), Prezzi(intero.listini));
    // Two prices in the first list and one in the second; the number rules out two empty lists
    // comparing equal.
    EXPECT_EQ(Prezzi(listini).size(), 3);
    Elenco<Maggiorazione> maggiorazioni;
    d.Prendi(Sezione::Maggiorazioni, maggiorazioni, 50);
    ASSERT_EQ(maggiorazioni.size(), 2u);
    EXPECT_EQ(maggiorazioni.back().rangeTo, "9");
    // The empty section is known by name in sezioniVuote but leaves no record here.
    EXPECT_EQ(d.Conta(Sezione::Rese), 0);
}

// A well-formed document without a company gives an empty optional, not an Azienda with empty
// lists.
TEST(LetturaXML, DocumentoSenzaAzienda) {
    QTemporaryDir dir;
    const QString percorso = dir.filePath("vuoto.xml");
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?><CORDALISMOBILE><VERSION>1</VERSION></CORDALISMOBILE>");
    f.close();
    Deposito d(dir.path());
    EXPECT_FALSE(ModuloArchivi::LeggiFileXML(percorso, d));
}
