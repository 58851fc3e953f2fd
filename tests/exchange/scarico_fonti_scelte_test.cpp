// The mobile device's choices file "c:\scelta.xml" into r5 records of the record file.

#include "scarico_fonti_fixture.h"

#include "orderentry/frmOrdine.h"

using namespace Qt::StringLiterals;

namespace {

// Two companies, each with its own block; the second choice of the first block names only what
// changes.
const char* kDueAziende = R"(<?xml version="1.0" encoding="UTF-8"?>
<ORDINE>
<OPERATORE>op</OPERATORE>
<CODICE>01</CODICE>
<SCELTE>
<SCELTA>
<CLIENTE>c100001</CLIENTE>
<LISTINO>001</LISTINO>
<ARTICOLO>42</ARTICOLO>
<SERIE>s1</SERIE>
<COLORE>rossò</COLORE>
<VARIANTECOMMERCIALE>ab</VARIANTECOMMERCIALE>
<TIPQTA>4</TIPQTA>
<QUANTITA>12.5</QUANTITA>
<PREZZO>1500</PREZZO>
</SCELTA>
<SCELTA>
<ARTICOLO>43</ARTICOLO>
<COLORE>
<QUANTITA>3</QUANTITA>
</SCELTA>
</SCELTE>
<CODICE>02</CODICE>
<SCELTE>
<SCELTA>
<CLIENTE>C200002</CLIENTE>
<ARTICOLO>7</ARTICOLO>
<QUANTITA>1</QUANTITA>
</SCELTA>
</SCELTE>
</ORDINE>
)";

}  // namespace

// Each closing SCELTA line turns the working record into one r5 record, so the two blocks give 2 +
// 1 = 3. Text comes out in upper case and padded with blanks to its field's fixed width, hence the
// trailing spaces in the expected values.
TEST_F(FontiTest, SceltePerDueAziendeDiventanoRecordR5) {
    const QString scelta = metti(u"c:\\scelta.xml"_s, kDueAziende);
    RecordR5 lavoro;
    // No element of the file names this field, so 99 would survive into the records if CODICE did
    // not set it as well.
    lavoro.AziendaCli = u"99"_s;  // left by an earlier download
    const auto esito = scarico::ConvertiSceltaXml(lavoro, scelta, r5());
    EXPECT_TRUE(esito.letto);
    EXPECT_EQ(esito.scritti, 3);
    EXPECT_TRUE(esito.rifiutate.isEmpty());

    QFile f(r5());
    ASSERT_TRUE(f.exists());
    EXPECT_EQ(f.size(), 3 * RecordR5::Lunghezza);  // r5 records, never the serial 51-byte form
    const auto r = records(r5());
    ASSERT_EQ(r.size(), 3u);

    EXPECT_EQ(r[0].Azienda, u"01"_s);
    EXPECT_EQ(r[0].AziendaCli, u"01"_s);  // the customer is the company's own
    EXPECT_EQ(r[0].Cliente, u"C100001  "_s);
    EXPECT_EQ(r[0].CodiceArea, u"001"_s);
    EXPECT_EQ(r[0].SerialArticolo, 42);
    EXPECT_EQ(r[0].Serie, u"S1     "_s);
    EXPECT_EQ(r[0].Colore, u"ROSSÒ       "_s);
    // The two letters of VARIANTECOMMERCIALE are split over two fields: "ab" gives A here and B in
    // CodiceCosto.
    EXPECT_EQ(r[0].TipoColore, u"A"_s);
    EXPECT_EQ(r[0].CodiceCosto, u"B"_s);
    EXPECT_EQ(r[0].TipoQta, u"4 "_s);
    // The quantity stays text, five characters wide, so "12.5" keeps its point and gains one
    // blank.
    EXPECT_EQ(r[0].Qta, u"12.5 "_s);
    EXPECT_EQ(r[0].Prezzo, 1500);
    EXPECT_EQ(r[0].CodiceOperatore, u"OP"_s);

    // Within a block a choice keeps what it doesn't name; a line with only an opening element
    // assigns nothing (not the value of the line before it).
    EXPECT_EQ(r[1].Cliente, u"C100001  "_s);
    EXPECT_EQ(r[1].SerialArticolo, 43);
    // The line before the lone opening COLORE is ARTICOLO 43, so taking over the leftover value
    // would make the colour "43".
    EXPECT_EQ(r[1].Colore, u"ROSSÒ       "_s);
    EXPECT_EQ(r[1].Qta, u"3    "_s);
    EXPECT_EQ(r[1].Prezzo, 1500);

    // A new block clears the choice fields; company and operator stay until named again.
    EXPECT_EQ(r[2].Azienda, u"02"_s);
    EXPECT_EQ(r[2].AziendaCli, u"02"_s);
    EXPECT_EQ(r[2].Cliente, u"C200002  "_s);
    EXPECT_EQ(r[2].CodiceArea, u"   "_s);
    EXPECT_EQ(r[2].Colore, QString(12, u' '));
    EXPECT_EQ(r[2].Prezzo, 0);
    EXPECT_EQ(r[2].CodiceOperatore, u"OP"_s);
    EXPECT_EQ(lavoro.Azienda, u"02"_s);  // the working record holds the last choice
}

TEST_F(FontiTest, SceltaConValoreErratoRifiutataConMotivo) {
    struct Caso {
        const char* elemento;
        const char* motivo;
    };
    // Each value breaks one rule: a letter in a number, a word for a price, and six characters
    // where the quantity field holds five.
    const Caso casi[] = {
        {"<ARTICOLO>12A</ARTICOLO>", "articolo non numerico '12A'"},
        {"<PREZZO>dodici</PREZZO>", "prezzo non numerico 'DODICI'"},
        {"<QUANTITA>123456</QUANTITA>", "quantita' oltre 5 caratteri '123456'"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.elemento);
        const QByteArray file = QByteArray("<CODICE>01</CODICE>\r\n<SCELTE>\r\n"
                                           "<SCELTA>\r\n<ARTICOLO>5</ARTICOLO>\r\n<QUANTITA>2</QUANTITA>\r\n</SCELTA>\r\n"
                                           "<SCELTA>\r\n") +
                                c.elemento +
                                "\r\n</SCELTA>\r\n"
                                "<SCELTA>\r\n<ARTICOLO>6</ARTICOLO>\r\n</SCELTA>\r\n</SCELTE>\r\n";
        // A fresh working record for each case, so nothing carries over from the one before. The
        // record file path is the same each time, and finding two records again shows that a
        // conversion replaces the old content.
        RecordR5 lavoro;
        const auto esito = scarico::ConvertiSceltaXml(lavoro, metti(u"c:\\scelta.xml"_s, file), r5());
        const auto r = records(r5());
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0].SerialArticolo, 5);
        EXPECT_EQ(r[1].SerialArticolo, 6);  // the choices after a refused one go on
        // The third choice names no quantity. It inherits "2" from the first choice, except where
        // the refused value was the quantity itself: that leaves the field blank, neither cut to
        // "12345" nor put back to "2".
        EXPECT_EQ(r[1].Qta.trimmed(), c.elemento == casi[2].elemento ? u""_s : u"2"_s);
        ASSERT_EQ(esito.rifiutate.size(), 1);
        EXPECT_EQ(esito.rifiutate[0].numero, 7);
        EXPECT_EQ(esito.rifiutate[0].motivo, QString::fromUtf8(c.motivo));
    }
}

TEST_F(FontiTest, FileSceltaTroncatoTieneIRecordScritti) {
    // The file ends before the second choice is closed, so article 10 is never written while
    // article 9, already closed, is kept.
    const QString scelta = metti(u"c:\\scelta.xml"_s,
                                 "<CODICE>03</CODICE>\n<SCELTE>\n<SCELTA>\n<ARTICOLO>9</ARTICOLO>\n</SCELTA>\n"
                                 "<SCELTA>\n<ARTICOLO>10</ARTICOLO>\n");
    RecordR5 lavoro;
    const auto esito = scarico::ConvertiSceltaXml(lavoro, scelta, r5());
    EXPECT_EQ(esito.scritti, 1);
    const auto r = records(r5());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].SerialArticolo, 9);
    EXPECT_EQ(r[0].AziendaCli, u"03"_s);
}

TEST_F(FontiTest, SenzaFileScelteNessunFileRecord) {
    RecordR5 lavoro;
    // toHost only translates the path and the file is not created, so the converter finds nothing
    // to open.
    const auto esito = scarico::ConvertiSceltaXml(lavoro, platform::Paths::toHost(u"c:\\scelta.xml"_s), r5());
    EXPECT_FALSE(esito.letto);
    EXPECT_FALSE(QFile::exists(r5()));
}

TEST_F(FontiTest, FinestraOrdineScriveDalSuoRecordDiLavoroEAvvisa) {
    metti(u"c:\\scelta.xml"_s, "<CODICE>01</CODICE>\n<SCELTE>\n<SCELTA>\n<ARTICOLO>X1</ARTICOLO>\n</SCELTA>\n"
                               "<SCELTA>\n<ARTICOLO>11</ARTICOLO>\n</SCELTA>\n</SCELTE>\n");
    frmOrdine finestra;
    // The file has no OPERATORE element, so ZZ can reach the record only if the window's own
    // working record is the one being filled.
    finestra.Scarico.SceltaScarico.CodiceOperatore = u"ZZ"_s;
    scarico::ScriviXmlR5(finestra);
    const auto r = records(r5());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].SerialArticolo, 11);
    EXPECT_EQ(r[0].CodiceOperatore, u"ZZ"_s);
    EXPECT_EQ(finestra.Scarico.SceltaScarico.SerialArticolo, 11);
    // One refused choice raises one box, and the good choice after it is still written.
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains(u"articolo non numerico 'X1'"_s)) << boxTexts()[0].toStdString();
    // The log also gives the line where the refused choice opens: CODICE is 1, SCELTE 2, SCELTA 3.
    EXPECT_TRUE(logLines.join(u'\n').contains(u"riga 3: articolo non numerico 'X1'"_s)) << logLines.join(u'\n').toStdString();
}
