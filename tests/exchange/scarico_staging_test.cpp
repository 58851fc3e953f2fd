// The order-choice record in its 54- and 51-byte forms, the record file read whole records at a
// time, the serial receiver's file converted, and one record staged by the customer rules.

#include "scarico_fixture.h"

#include "exchange/scarico/Staging.h"
#include "platform/Codec1252.h"

#include <QtEndian>

namespace {

// Values differ from field to field, so a swapped pair would show. Cliente, Colore, Serie and Qta
// are shorter than their widths, which makes the same record exercise padding, and the negative
// serial exercises the sign of the stored integer.
RecordR5 Completo() {
    RecordR5 r;
    r.Azienda = "01";
    r.CodiceArea = "002";
    r.AziendaCli = "03";
    r.Cliente = "C12345";
    r.SerialArticolo = -123456;
    r.TipoColore = "A";
    r.CodiceCosto = "B";
    r.Colore = QString::fromUtf8("BLU\u00c8SCURO");
    r.Serie = "S1";
    r.TipoQta = "01";
    r.Qta = "12,5";
    r.Prezzo = 987654;
    r.CodiceOperatore = "OP";
    return r;
}

// The caller must leave four bytes from offset onwards. Neither the alignment of that address nor
// the byte order of the host matters to the conversion.
qint32 Intero(const QByteArray& b, int offset) {
    return qFromLittleEndian<qint32>(b.constData() + offset);
}

}  // namespace

TEST(ScaricoRecord, the54ByteRecordPutsEachFieldAtItsOffset) {
    const QByteArray b = Completo().Codifica();
    ASSERT_EQ(b.size(), 54);
    struct Caso {
        int offset, lunghezza;
        const char* atteso;
    };
    // The ranges the table skips are checked after the loop: the serial at 16 to 19, the colour at
    // 22 to 33 and the price at 48 to 51.
    const Caso casi[] = {{0, 2, "01"},  {2, 3, "002"},           {5, 2, "03"},       {7, 9, "C12345   "},
                         {20, 1, "A"},  {21, 1, "B"},            {34, 7, "S1     "}, {41, 2, "01"},
                         {43, 5, "12,5 "}, {52, 2, "OP"}};
    for (const Caso& c : casi) EXPECT_EQ(b.mid(c.offset, c.lunghezza), QByteArray(c.atteso)) << c.offset;
    // One byte per character in the ANSI code page, so the colour keeps its width.
    EXPECT_EQ(platform::Codec1252::decode(b.mid(22, 12)), QString::fromUtf8("BLU\u00c8SCURO   "));
    // Offset 16 is the sum of the widths before it, 2 + 3 + 2 + 9. A changed width moves every
    // later offset.
    EXPECT_EQ(Intero(b, 16), -123456);
    EXPECT_EQ(Intero(b, 48), 987654);
}

TEST(ScaricoRecord, readingGivesBackWhatWasWrittenAndAShortBlockReadsBlank) {
    RecordR5 letto;
    ASSERT_TRUE(letto.Decodifica(Completo().Codifica()));
    RecordR5 atteso = Completo();
    atteso.Normalizza();
    EXPECT_EQ(letto.Codifica(), atteso.Codifica());
    // Decoding keeps the padding, so code comparing a decoded code with an unpadded one must trim
    // or pad first.
    EXPECT_EQ(letto.Cliente, "C12345   ");
    EXPECT_EQ(letto.SerialArticolo, -123456);

    RecordR5 corto;
    // Thirty bytes end inside the colour, which starts at 22 and needs 12. The result is false,
    // yet the fields before the cut are filled and those beyond it become blanks of full width or
    // zero.
    EXPECT_FALSE(corto.Decodifica(Completo().Codifica().left(30)));
    EXPECT_EQ(corto.Azienda, "01");
    EXPECT_EQ(corto.Qta, "     ");
    EXPECT_EQ(corto.Prezzo, 0);
}

TEST(ScaricoRecord, fieldsAreCutOrPaddedToTheirWidths) {
    RecordR5 r;
    r.Azienda = "123";
    r.Cliente = "ABCDEFGHIJKL";
    r.Qta = "1";
    r.Normalizza();
    EXPECT_EQ(r.Azienda, "12");
    EXPECT_EQ(r.Cliente, "ABCDEFGHI");
    EXPECT_EQ(r.Qta, "1    ");
}

TEST(ScaricoRecord, theSerialFormHasOneQuantityTypeCharacterAndNoOperator) {
    const QByteArray b = Completo().CodificaSeriale();
    ASSERT_EQ(b.size(), 51);
    // Both forms agree up to the end of Serie, 34 + 7 = 41. From there the one-character quantity
    // type moves Qta to 42 and Prezzo to 47, and the record ends at 51.
    EXPECT_EQ(b.mid(0, 41), Completo().Codifica().mid(0, 41));
    EXPECT_EQ(b.mid(41, 1), QByteArray("0"));
    EXPECT_EQ(b.mid(42, 5), QByteArray("12,5 "));
    EXPECT_EQ(Intero(b, 47), 987654);

    RecordR5 letto;
    // Filled beforehand so that the blank expected below proves the decoder overwrites the
    // operator instead of leaving an old one.
    letto.CodiceOperatore = "XX";
    ASSERT_TRUE(letto.DecodificaSeriale(b));
    // The round trip loses the second character: "01" is sent as "0" and comes back as "0 ".
    EXPECT_EQ(letto.TipoQta, "0 ");
    EXPECT_EQ(letto.CodiceOperatore, "  ");
    EXPECT_EQ(letto.Colore, Completo().Colore + "   ");
    EXPECT_EQ(letto.Prezzo, 987654);
}

TEST(ScaricoRecord, onlyWholeRecordsAreCounted) {
    struct Caso {
        qint64 lunghezza;
        int record;
        qint64 attesi;
    };
    // The lengths sit around the boundaries: 107 is one byte short of two 54-byte records and
    // still counts one, and a negative length counts none.
    const Caso casi[] = {{0, 54, 0},  {53, 54, 0},  {54, 54, 1},  {80, 54, 1}, {81, 54, 1},
                         {107, 54, 1}, {108, 54, 2}, {76, 51, 1},  {102, 51, 2}, {-5, 54, 0}};
    for (const Caso& c : casi)
        EXPECT_EQ(scarico::RecordInteri(c.lunghezza, c.record), c.attesi) << c.lunghezza << "/" << c.record;
}

TEST(ScaricoRecord, newFairCustomerCodesGoToLowerCase) {
    // The N changes only in third place with a number after it. A letter following it ("12NA5") or
    // nothing but blanks ("12N") leaves the code alone, while blanks among the digits (" 7N 8") do
    // not prevent the change.
    const std::pair<const char*, const char*> casi[] = {
        {"12N345   ", "12n345   "}, {"N1234    ", "N1234    "}, {"NEW0001  ", "NEW0001  "},
        {"12NA5    ", "12NA5    "}, {"12N      ", "12N      "}, {" 7N 8    ", " 7n 8    "},
        {"12n345   ", "12n345   "}, {"AB12345  ", "AB12345  "}};
    for (const auto& [codice, atteso] : casi) EXPECT_EQ(scarico::CodiceClienteNuovo(codice), atteso) << codice;
}

class ScaricoFileTest : public ScaricoDriverFixture {};

TEST_F(ScaricoFileTest, aPartialLastRecordIsNotRead) {
    scriviR5({scelta("01", 1), scelta("01", 2)}, QByteArray(27, 'X'));
    std::vector<RecordR5> record;
    QString errore;
    // Starts at a value no count can have, so the 27 below must come from the call.
    qint64 scartati = -1;
    ASSERT_TRUE(scarico::LeggiFileR5(scarico::PercorsoR5(), record, errore, &scartati));
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[1].SerialArticolo, 2);
    EXPECT_EQ(scartati, 27);

    EXPECT_FALSE(scarico::LeggiFileR5(root() + "/manca.dat", record, errore));
    EXPECT_FALSE(errore.isEmpty());
}

TEST_F(ScaricoFileTest, theSerialFileBecomesARecordFileOfWholeRecords) {
    RecordR5 a = scelta("01", 7, "01", "C1");
    a.TipoQta = "3 ";
    a.CodiceOperatore = "ZZ";
    const RecordR5 b = scelta("02", 8);
    // The tail is one byte short of a 51-byte serial record. Of the 152 bytes two records survive,
    // and the file rewritten under the same path measures 2 * 54 = 108.
    scriviFile(scarico::PercorsoR5(), a.CodificaSeriale() + b.CodificaSeriale() + QByteArray(50, 'Q'));

    QString errore;
    ASSERT_TRUE(scarico::ConvertiFileSeriale(scarico::PercorsoR5(), errore)) << errore.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(scarico::PercorsoR5()).absolutePath() + "/r5new.dat"));
    std::vector<RecordR5> record;
    ASSERT_TRUE(scarico::LeggiFileR5(scarico::PercorsoR5(), record, errore));
    EXPECT_EQ(QFileInfo(scarico::PercorsoR5()).size(), 108);
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0].TipoQta, "3 ");
    EXPECT_EQ(record[0].CodiceOperatore, "  ");
    EXPECT_EQ(record[0].Cliente, "C1       ");
    EXPECT_EQ(record[1].SerialArticolo, 8);

    EXPECT_FALSE(scarico::ConvertiFileSeriale(root() + "/manca.dat", errore));
}

TEST_F(ScaricoFileTest, recordsAreStagedByTheCustomerRules) {
    StatoScarico stato;
    dao::Database d = terminale();
    // This customer is refused and leaves neither a row nor a trace in the state, whereas the
    // lower-case "#canc" is staged like an ordinary code.
    RecordR5 cancellata = scelta("01", 1, "01", "  #CANCEL");
    RecordR5 minuscola = scelta("01", 2, "01", "#canc");
    // The record belongs to company 02 but its customer to 01, so the row is staged with customer
    // and customer company blank.
    RecordR5 altraAzienda = scelta("02", 42, "01", "12N345");
    RecordR5 cliente = scelta("01", 1234567, "01", "C77");
    cliente.Prezzo = 1500;
    cliente.CodiceOperatore = "O1";
    RecordR5 grande = scelta("02", 3);
    // Nine digits do not fit the eight-character price column, so the row is kept with a null
    // price.
    grande.Prezzo = 123456789;
    EXPECT_FALSE(scarico::StagingRecord(d, stato, cancellata));
    for (const RecordR5& r : {minuscola, altraAzienda, cliente, grande})
        EXPECT_TRUE(scarico::StagingRecord(d, stato, r));

    // Serials are zero-filled to six digits but longer ones stay whole, as 1234567 does; prices
    // are right-aligned in eight characters.
    EXPECT_EQ(staging("Azienda, Linea, Cliente, AziendaCli, SerialArticolo, CodiceOperatore, Prezzo, Collezione, "
                      "Raggruppamento"),
              QStringList({"01| |#canc    |01|000002|  |    1500|     |<null>",
                           "02| | | |000042|  |    1500|     |<null>",
                           "01| |C77      |01|1234567|O1|    1500|     |<null>",
                           "02| | | |000003|  |<null>|     |<null>"}));
    // The customer coded under another company is still the first customer seen.
    EXPECT_EQ(stato.PrimoClienteScarico, "#canc    ");
    EXPECT_EQ(stato.AziendaPrimoClienteScarico, "01");
    // C77, staged later for the same company, does not replace the customer already held.
    EXPECT_EQ(stato.ClienteScarico, "#canc    ");
    // Four staged rows give two entries, since a company is listed once.
    EXPECT_EQ(stato.ClientiScarico, QStringList({"01", "02"}));
}

TEST_F(ScaricoFileTest, theFirstCustomerAndTheDownloadsCustomerMayDiffer) {
    StatoScarico stato;
    dao::Database d = terminale();
    // A customer of company 01 on a record of company 02 sets the first customer, already in lower
    // case, but not ClienteScarico. That waits for the next record, where both companies are 02.
    ASSERT_TRUE(scarico::StagingRecord(d, stato, scelta("02", 1, "01", "12N345")));
    ASSERT_TRUE(scarico::StagingRecord(d, stato, scelta("02", 2, "02", "C9")));
    EXPECT_EQ(stato.PrimoClienteScarico, "12n345   ");
    EXPECT_EQ(stato.AziendaPrimoClienteScarico, "01");
    EXPECT_EQ(stato.ClienteScarico, "C9       ");
    EXPECT_EQ(stato.AziendaClienteScarico, "02");
}

TEST_F(ScaricoFileTest, stagedRowsComeBackInGroupingOrderAndFillTheRowArray) {
    dao::Database d = terminale();
    StatoScarico stato;
    for (const RecordR5& r : {scelta("02", 1), scelta("01", 2), scelta("  ", 3), scelta("01", 4), scelta("02", 5)})
        scarico::StagingRecord(d, stato, r);
    // Serial 2 was staged before serial 4; giving it a Linea puts it after, which shows that Linea
    // outranks the order of arrival within a company.
    d.execute("UPDATE Scarico SET Linea = 'L2' WHERE SerialArticolo = '000002'");
    const auto righe = scarico::LeggiStaging(d);
    QStringList ordine;
    for (const auto& r : righe) ordine << r.Azienda + "/" + r.SerialArticolo;
    EXPECT_EQ(ordine, QStringList({"  /000003", "01/000004", "01/000002", "02/000001", "02/000005"}));

    // Emptying the global array leaves one element at index 0, so added rows start at index 1 and
    // two of them make a size of 3.
    scarico::SvuotaRigheScarico();
    scarico::AggiungiRigaScarico(righe[1]);
    scarico::AggiungiRigaScarico(righe[2]);
    ASSERT_EQ(gRigheScarico.size(), 3u);
    // The staged serial is the text "000004" and returns to a number here, while the text fields
    // below keep their padded widths.
    EXPECT_EQ(gRigheScarico[1].SerialArticolo, 4);
    EXPECT_EQ(gRigheScarico[2].SerialArticolo, 2);
    EXPECT_EQ(gRigheScarico[2].Colore, "ROSSO       ");
    EXPECT_EQ(gRigheScarico[2].TipoQta, "4 ");
    EXPECT_EQ(gRigheScarico[2].Qta, "10   ");
    // The array is global and outlives the test, so it is emptied again at the end.
    scarico::SvuotaRigheScarico();
    EXPECT_EQ(gRigheScarico.size(), 1u);
}
