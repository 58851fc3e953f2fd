// The customers of a download recorded as one customer across companies and lines.

#include "scarico_fixture.h"

// Checks how the customer keys of one download become rows sharing a Raggruppamento in
// CollegamentoAnagrafici. Tests seed links with riga, run the linking through collega on a real
// order form, and compare the whole table as read back by righe. Seeded codes are stored unpadded
// while the linking writes them padded to nine characters, so the expected rows also show which
// ones were rewritten and which were left alone.
class ScaricoCollegamentoTest : public ScaricoDriverFixture {
protected:
    void collega(const QStringList& chiavi) {
        frmOrdine& f = apri();
        f.Scarico.ClientiScarico = chiavi;
        scarico::CollegamentoAnaGrafici(f);
        // The linking reads the form's key list and must leave it unchanged.
        EXPECT_EQ(f.Scarico.ClientiScarico, chiavi);
    }
    // Fixed columns: company, customer padded to nine, then the line. Thus ("02", "X2", "L1")
    // gives "02X2       L1"; without a line the key ends after the customer, and the row is stored
    // with a line of two blanks.
    static QString chiave(const QString& azienda, const QString& cliente, const QString& linea = QString()) {
        return azienda + cliente.leftJustified(9) + linea;
    }
    void riga(const QString& azienda, const QString& cliente, int gruppo, const QString& linea = "  ") {
        configurazione().execute(
            "INSERT INTO CollegamentoAnagrafici (Azienda, Cliente, Raggruppamento, Linea) VALUES (?, ?, ?, ?)",
            {azienda, cliente, gruppo, linea});
    }
    // The ordering makes the comparison independent of the order in which rows were inserted.
    static QStringList righe() {
        auto db = configurazione();
        return testsupport::queryRows(db,
                                      "SELECT Raggruppamento, Azienda, Cliente, Linea FROM CollegamentoAnagrafici "
                                      "ORDER BY Raggruppamento, Azienda, Cliente");
    }
};

TEST_F(ScaricoCollegamentoTest, theDownloadsCustomersBecomeOneNewGroup) {
    collega({chiave("01", "C1"), chiave("02", "X2", "L1"), chiave("03", "Y3", "  ")});
    EXPECT_EQ(righe(), QStringList({"1|01|C1       |  ", "1|02|X2       |L1", "1|03|Y3       |  "}));

    collega({chiave("01", "D1"), chiave("02", "E2")});
    // The first three rows belong to group 1, so mid(3) leaves those of the second call, which
    // took the next number.
    EXPECT_EQ(righe().mid(3), QStringList({"2|01|D1       |  ", "2|02|E2       |  "}));
}

TEST_F(ScaricoCollegamentoTest, aCustomerLeavesItsOldGroupWhoseOtherRowsStay) {
    riga("01", "C1", 7);
    riga("02", "X", 7);
    riga("02", "C1", 5);  // the same code in another company is another customer
    // The key holds " C1" and the row "C1", yet they count as the same customer: its row leaves
    // group 7 and is written again under 8, one above the highest group in use.
    collega({chiave("01", " C1"), chiave("03", "Y")});
    EXPECT_EQ(righe(), QStringList({"5|02|C1|  ", "7|02|X|  ", "8|01| C1      |  ", "8|03|Y        |  "}));
}

TEST_F(ScaricoCollegamentoTest, fewerThanTwoCustomersChangeNothing) {
    const QStringList casi[] = {
        {},
        {chiave("01", "C1")},
        {chiave("01", "C1", "L1"), chiave("01", "C1", "L2")},  // one customer on two lines
        {chiave("01", "C1"), chiave("02", "")},                // a key without customer
    };
    // With C1 already in a group, a call that wrongly went ahead would show up as a moved or
    // rewritten row.
    riga("01", "C1", 7);
    riga("02", "X", 7);
    const QStringList prima = righe();
    for (const QStringList& chiavi : casi) {
        SCOPED_TRACE(chiavi.join(",").toStdString());
        collega(chiavi);
        EXPECT_EQ(righe(), prima);
    }
}

TEST_F(ScaricoCollegamentoTest, aServerOrderNeverTakesItsCustomerOutOfItsGroup) {
    struct Caso {
        const char* nome;
        QStringList chiavi;
        QStringList attese;
    };
    // In the first case C2 takes group 7 from C1; in the second, groups 7 and 9 both stay and are
    // not merged; in the third, the new group is 10, one above 9.
    const Caso casi[] = {
        {"linked customer stays, the other joins its group",
         {chiave("01", "C1", "L1"), chiave("01", "C2", "L2")},
         {"7|01|C1|  ", "7|01|C2       |L2", "7|02|X|  ", "9|01|Z|  "}},
        {"every customer already linked",
         {chiave("01", "C1", "L1"), chiave("01", "Z", "L2")},
         {"7|01|C1|  ", "7|02|X|  ", "9|01|Z|  "}},
        {"no customer linked yet: a new group",
         {chiave("01", "N1", "L1"), chiave("01", "N2", "L2")},
         {"7|01|C1|  ", "7|02|X|  ", "9|01|Z|  ", "10|01|N1       |L1", "10|01|N2       |L2"}},
    };
    gModalitaServer = true;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one table, so each starts again from the same three links.
        configurazione().execute("DELETE FROM CollegamentoAnagrafici");
        riga("01", "C1", 7);
        riga("02", "X", 7);
        riga("01", "Z", 9);
        collega(c.chiavi);
        EXPECT_EQ(righe(), c.attese);
    }
}

TEST_F(ScaricoCollegamentoTest, aFailureHalfWayLeavesTheLinksAsTheyWere) {
    riga("01", "C1", 7);
    riga("02", "X", 7);
    const QStringList prima = righe();
    // The trigger refuses only the customer BAD; trim is needed because the key's customer arrives
    // padded with blanks.
    sqlDiretto(platform::Paths::toHost(testsupport::Dati("configurazione.mdb")),
               "CREATE TRIGGER rifiuta BEFORE INSERT ON CollegamentoAnagrafici WHEN "
               "trim(NEW.Cliente) = 'BAD' BEGIN SELECT RAISE(ABORT, 'rifiutata'); END");
    // The first customer is valid and the second fails, so C1 must still be in group 7 afterwards,
    // and the failure is logged once instead of reaching the caller.
    collega({chiave("01", "C1"), chiave("03", "BAD")});
    EXPECT_EQ(righe(), prima);
    EXPECT_EQ(logLines.filter("CollegamentoAnaGrafici").size(), 1) << logLines.join("\n").toStdString();
}
