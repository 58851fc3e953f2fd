/*
 * Exercises the collection of fairs against the configuration database, comparing memory with the
 * stored rows after loading, adding, changing and removing. The collection is kept in start date
 * order while a fair is looked up by its number, so the tests follow both where a fair lands and
 * which number it gets. A write that fails must leave the collection and the tables as they were.
 * The tests also cover the active fair, which a fair object reads once and then keeps, and the
 * search for a place among start dates.
 */
#include "ModelFixture.h"

#include "model/Manifestazioni.h"

namespace {

class ManifestazioniTest : public ModelTest {
protected:
    // The rows are chosen so that three orders differ: 7, 3, 5 as inserted, 3, 5, 7 by number and
    // 5, 7, 3 by start date. A wrong sort therefore cannot pass by chance.
    void treFiere() {
        exec(
            "INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data, Sigla, "
            "OffertaUnica, "
            "ClientiDiversi, DataArc, OraArc, Supporto, Scadenza) VALUES "
            "(7, 'Settima', '20080115', 'S7', 0, 1, ' ', ' ', ' ', '20080120'), "
            "(3, 'Terza', '20090110', 'T3', 1, 0, '20090301', '10:00', 'ZIP', ''), "
            "(5, 'Quinta', '20070601', 'Q5', 1, 0, ' ', ' ', ' ', '')");
        // For fair 5 the line "A1" is inserted before the blank line, so reading in key order is
        // told apart from reading in insertion order.
        exec(
            "INSERT INTO AziendePerManifestazione VALUES (5, '01', 'A1', '00012', 'Coll 12'), "
            "(5, '01', '  ', '00011', 'Coll 11'), (3, '02', 'B1', '00001', 'Altra')");
    }
    // Lists the numbers in iteration order, so one comparison checks both which fairs are held and
    // how they are sorted.
    static QList<int> codici(const Manifestazioni& m) {
        QList<int> out;
        for (const auto& f : m) out << f->codice;
        return out;
    }
    // The number is left at its start value, which makes Add treat the fair as new and assign one.
    static std::shared_ptr<Manifestazione> fiera(const QString& data, const QString& descrizione = "Nuova") {
        auto f = std::make_shared<Manifestazione>();
        f->descrizione = descrizione;
        f->DataInizio = data;
        f->Sigla = "N";
        f->OffertaPerLinea = false;
        f->ClientiDiversiPerLinea = true;
        f->DataArc = " ";
        f->OraArc = " ";
        f->Supporto = " ";
        f->scadenza = "20991231";
        return f;
    }
};

TEST_F(ManifestazioniTest, LoadsFairsInStartDateOrderWithTheirEntries) {
    treFiere();
    Manifestazioni m;
    EXPECT_EQ(codici(m), QList<int>({5, 7, 3}));
    // A string is a fair number and an integer is a position counted from 1, so fair "7" is the
    // one at position 2. An unknown number or a position past the end gives null.
    EXPECT_EQ(m.Item("7"), m.Item(2));
    EXPECT_EQ(m.Item(m.Count())->codice, 3);
    EXPECT_EQ(m.Item("99"), nullptr);
    EXPECT_EQ(m.Item(4), nullptr);

    const auto terza = m.Item("3");
    EXPECT_EQ(terza->descrizione, "Terza");
    EXPECT_EQ(terza->DataInizio, "20090110");
    EXPECT_EQ(terza->Sigla, "T3");
    EXPECT_TRUE(terza->OffertaPerLinea);
    EXPECT_FALSE(terza->ClientiDiversiPerLinea);
    EXPECT_EQ(terza->DataArc, "20090301");
    EXPECT_EQ(terza->OraArc, "10:00");
    EXPECT_EQ(terza->Supporto, "ZIP");
    EXPECT_EQ(m.Item("7")->scadenza, "20080120");
    EXPECT_FALSE(m.Item("7")->OffertaPerLinea);
    EXPECT_TRUE(m.Item("7")->ClientiDiversiPerLinea);

    // Entries in the order of the table's key: line "  " before "A1".
    auto& voci = m.Item("5")->AziendeManifestazione();
    EXPECT_EQ(voci.Manifestazione, 5);
    ASSERT_EQ(voci.Count(), 2);
    EXPECT_EQ(voci.Item(1)->collezione, "00011");
    // The key joins company "01", line "A1" and collection "00012" without separators.
    EXPECT_EQ(voci.Item("01A100012")->descrizione, "Coll 12");
    EXPECT_EQ(m.Item("3")->AziendeManifestazione().Count(), 1);
    EXPECT_EQ(m.Item("7")->AziendeManifestazione().Count(), 0);
}

TEST_F(ManifestazioniTest, EmptyOrMissingTableGivesNoFairs) {
    Manifestazioni vuota;
    EXPECT_EQ(vuota.Count(), 0);
    EXPECT_EQ(vuota.Item(1), nullptr);
    EXPECT_EQ(vuota.begin(), vuota.end());
    // Without the file the constructor still succeeds and gives an empty collection.
    QFile::remove(cfg);
    Manifestazioni senzaDb;
    EXPECT_EQ(senzaDb.Count(), 0);
}

TEST_F(ManifestazioniTest, NullColumnsKeepTheStartValues) {
    // Yes/no columns hold no Null in this engine (a Null is stored as No), so only texts can lack one.
    exec("INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (1, '20080101')");
    Manifestazioni m;
    ASSERT_EQ(m.Count(), 1);
    const auto f = m.Item(1);
    EXPECT_EQ(f->codice, 1);
    EXPECT_EQ(f->descrizione, "");
    EXPECT_EQ(f->Sigla, "");
    EXPECT_EQ(f->DataArc, "");
    EXPECT_EQ(f->scadenza, "");
}

TEST_F(ManifestazioniTest, EntryRowsLackingAColumnAreSkipped) {
    exec("INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (4, '20080101')");
    // The first row has a Null description and is left out while loading, so the second one takes
    // position 1.
    exec(
        "INSERT INTO AziendePerManifestazione VALUES (4, '01', 'A1', '00001', NULL), "
        "(4, '01', 'A1', '00002', 'Buona')");
    Manifestazioni m;
    auto& voci = m.Item("4")->AziendeManifestazione();
    ASSERT_EQ(voci.Count(), 1);
    EXPECT_EQ(voci.Item(1)->collezione, "00002");
}

TEST_F(ManifestazioniTest, NewFairTakesTheNextNumberAndItsPlace) {
    treFiere();
    Manifestazioni m;
    auto nuova = fiera("20100101");
    EXPECT_EQ(m.Add(nuova), nuova);
    EXPECT_EQ(nuova->codice, 8);  // after the highest number the table has given
    EXPECT_EQ(codici(m), QList<int>({5, 7, 3, 8}));
    EXPECT_TRUE(gDbCondiviso.isOpen());  // left open for the fairs window
    EXPECT_EQ(rows("Manifestazioni", "*", "Manifestazione").last(),
              "8|Nuova|20100101|N|false|true| | | |20991231");

    // Number and place are independent: this fair gets the next number, 9, yet goes to the front
    // because its date is the earliest.
    auto prima = fiera("20060101", "Prima");
    m.Add(prima);
    EXPECT_EQ(prima->codice, 9);
    EXPECT_EQ(codici(m), QList<int>({9, 5, 7, 3, 8}));

    // Loading again shows that the order kept in memory matches what a fresh read of the table
    // gives.
    Manifestazioni riletta;
    EXPECT_EQ(codici(riletta), QList<int>({9, 5, 7, 3, 8}));
    EXPECT_EQ(riletta.Item("8")->scadenza, "20991231");
    EXPECT_FALSE(riletta.Item("8")->OffertaPerLinea);
}

TEST_F(ManifestazioniTest, NumbersStartAtOneOnAnEmptyTable) {
    Manifestazioni m;
    auto a = fiera("20080101");
    auto b = fiera("20090101");
    m.Add(a);
    m.Add(b);
    EXPECT_EQ(a->codice, 1);
    EXPECT_EQ(b->codice, 2);
    EXPECT_EQ(m.Item(m.Count()), b);
}

TEST_F(ManifestazioniTest, ChangedFairMovesByItsNewStartDate) {
    treFiere();
    Manifestazioni m;

    // Fair 3 moves from last to first; the row is updated, not added.
    auto terza = m.Item("3");
    // The object is shared with the collection, so its date changes before Add is called. Add has
    // to find the old place by number, since the old date is gone from the object.
    terza->DataInizio = "20060101";
    m.Add(terza);
    EXPECT_EQ(codici(m), QList<int>({3, 5, 7}));
    EXPECT_EQ(count("Manifestazioni"), 3);
    EXPECT_EQ(count("Manifestazioni", "Manifestazione = 3 AND Data = '20060101'"), 1);
    // Its old date no longer holds a place: a fair of that date goes to the end.
    m.Add(fiera("20090110"));
    EXPECT_EQ(codici(m), QList<int>({3, 5, 7, 8}));

    // A fresh object with the code of a held fair replaces it in place.
    auto settima = fiera("20080115", "Settima bis");
    // Carrying a known number turns Add into a replacement of the held fair 7, not an insertion.
    settima->codice = 7;
    // Holding the old object keeps it alive, so its address cannot be reused and the inequality
    // below really means another object.
    const auto vecchia = m.Item("7");
    m.Add(settima);
    EXPECT_EQ(codici(m), QList<int>({3, 5, 7, 8}));
    EXPECT_EQ(m.Item("7"), settima);
    EXPECT_NE(m.Item("7"), vecchia);
    EXPECT_EQ(settima->codice, 7);
    EXPECT_EQ(count("Manifestazioni", "DescrizioneManifestazione = 'Settima bis'"), 1);
}

TEST_F(ManifestazioniTest, FairWhoseRowIsGoneIsStoredUnderANewNumber) {
    treFiere();
    Manifestazioni m;
    // The row goes behind the collection's back. Add then finds nothing to update and inserts the
    // fair under 8, one above the highest number, and the same object is no longer found as "5".
    exec("DELETE FROM Manifestazioni WHERE Manifestazione = 5");
    auto quinta = m.Item("5");
    m.Add(quinta);
    EXPECT_EQ(quinta->codice, 8);
    EXPECT_EQ(m.Item("5"), nullptr);
    EXPECT_EQ(m.Item("8"), quinta);
    EXPECT_EQ(m.Count(), 3);
    EXPECT_EQ(count("Manifestazioni", "Manifestazione = 8"), 1);
}

TEST_F(ManifestazioniTest, FairsOfOneStartDateKeepTheirOrder) {
    // Fairs 4 and 2 share a date and are inserted in that order; loading puts them in number
    // order.
    exec(
        "INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (4, '20080101'), (2, '20080101'), "
        "(1, '20070101')");
    Manifestazioni m;
    EXPECT_EQ(codici(m), QList<int>({1, 2, 4}));
    // A new fair goes behind those that already have its date.
    m.Add(fiera("20080101"));
    EXPECT_EQ(codici(m), QList<int>({1, 2, 4, 5}));
    // The date alone would match several fairs here, so the removal must take out exactly the one
    // with this number.
    m.Remove("2");
    EXPECT_EQ(codici(m), QList<int>({1, 4, 5}));
}

TEST_F(ManifestazioniTest, AddThatCannotWriteLeavesMemoryAsItWas) {
    treFiere();
    Manifestazioni m;
    const QString prima = dump("Manifestazioni");

    auto nuova = fiera("20100101");
    nuova->scadenza = "2010010199";  // wider than its column
    EXPECT_EQ(numeroErrore([&] { m.Add(nuova); }), dao::errFieldTooSmall);
    // A refused fair gets no number.
    EXPECT_EQ(nuova->codice, 0);

    // A copy is changed, because altering the held object would itself change the memory that the
    // test expects to stay as it was.
    auto terza = std::make_shared<Manifestazione>(*m.Item("3"));
    terza->DataInizio = "20060101";
    lockDatabase();
    EXPECT_EQ(numeroErrore([&] { m.Add(terza); }), dao::errLockedByUser);
    unlockDatabase();

    EXPECT_EQ(codici(m), QList<int>({5, 7, 3}));
    EXPECT_NE(m.Item("3"), terza);
    EXPECT_EQ(dump("Manifestazioni"), prima);
}

TEST_F(ManifestazioniTest, RemoveDeletesTheFairAndItsEntriesOnly) {
    treFiere();
    // Rows for fair 5 in two further tables show how far Remove reaches: the fair and its entries
    // go, while the accounts and the active fair row stay.
    exec(QString("INSERT INTO %1 VALUES ('01', 5, '01', '  ', 'M', 'A', 1)")
             .arg(dao::Database::quoteName("MastriPerAzienda/Manifestazione")));
    exec("INSERT INTO ManifestazioneAttiva VALUES (5)");
    Manifestazioni m;
    // The pointer keeps the removed fair alive, so the test can see that its entries were emptied
    // as well.
    const auto quinta = m.Item("5");
    EXPECT_TRUE(m.Remove("5"));
    EXPECT_EQ(codici(m), QList<int>({7, 3}));
    EXPECT_EQ(quinta->AziendeManifestazione().Count(), 0);
    EXPECT_EQ(count("Manifestazioni", "Manifestazione = 5"), 0);
    EXPECT_EQ(count("AziendePerManifestazione", "Manifestazione = 5"), 0);
    EXPECT_EQ(count("AziendePerManifestazione", "Manifestazione = 3"), 1);
    EXPECT_EQ(count("MastriPerAzienda/Manifestazione"), 1);
    EXPECT_EQ(count("ManifestazioneAttiva"), 1);

    // The date lies between those of fair 7 (20080115) and fair 3 (20090110), so the new fair 8
    // must land in the middle. That works only if the places still match the fairs after the
    // removal.
    m.Add(fiera("20090101"));
    EXPECT_EQ(codici(m), QList<int>({7, 8, 3}));

    // A key that names no fair deletes nothing.
    const QString prima = dump("Manifestazioni");
    EXPECT_TRUE(m.Remove("99"));
    EXPECT_EQ(m.Count(), 3);
    EXPECT_EQ(dump("Manifestazioni"), prima);
}

TEST_F(ManifestazioniTest, RemoveThatCannotDeleteKeepsFairAndEntries) {
    treFiere();
    Manifestazioni m;
    const QString fiere = dump("Manifestazioni"), voci = dump("AziendePerManifestazione");
    lockDatabase();
    // A failed deletion is reported by false and one log line, not by an exception as in Add. The
    // entries checked below must survive together with their fair.
    EXPECT_FALSE(m.Remove("5"));
    unlockDatabase();
    EXPECT_EQ(codici(m), QList<int>({5, 7, 3}));
    EXPECT_EQ(m.Item("5")->AziendeManifestazione().Count(), 2);
    EXPECT_EQ(dump("Manifestazioni"), fiere);
    EXPECT_EQ(dump("AziendePerManifestazione"), voci);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith("Manifestazioni.Remove: ERRORE 3260")) << logLines[0].toStdString();
}

TEST_F(ManifestazioniTest, ActiveFairIsReadOnceAndStoredWhenMissing) {
    // An empty table gives fair 3, the last by date, and stores it. Stored values come back
    // unchecked, including -1 and the unknown 42.
    const struct {
        const char* caso;
        QVariant memorizzato;  // invalid: the table is empty
        int atteso;
    } casi[] = {
        {"empty table", QVariant(), 3},
        {"another fair", 5, 5},
        {"no fair active", -1, -1},
        {"a fair that does not exist", 42, 42},
    };
    for (const auto& c : casi) {
        // The tables are emptied first because treFiere inserts the same fair numbers for the next
        // case.
        exec("DELETE FROM Manifestazioni");
        exec("DELETE FROM ManifestazioneAttiva");
        exec("DELETE FROM AziendePerManifestazione");
        treFiere();
        if (c.memorizzato.isValid()) exec("INSERT INTO ManifestazioneAttiva VALUES (?)", {c.memorizzato});
        Manifestazioni m;
        auto ultima = m.Item(m.Count());
        EXPECT_EQ(ultima->ManifestazioneAttiva(), c.atteso) << c.caso;
        // The answer is also kept in the object, which is why the later UPDATE does not change
        // what this fair returns.
        EXPECT_EQ(ultima->ManifAttiva, c.atteso) << c.caso;
        EXPECT_EQ(rows("ManifestazioneAttiva", "Manifestazione", "Manifestazione"),
                  QStringList({QString::number(c.atteso)}))
            << c.caso;
        // Later changes of the table are seen only by fair objects made after them.
        exec("UPDATE ManifestazioneAttiva SET Manifestazione = 7");
        EXPECT_EQ(ultima->ManifestazioneAttiva(), c.atteso) << c.caso;
        EXPECT_EQ(Manifestazioni().Item("3")->ManifestazioneAttiva(), 7) << c.caso;
    }
}

TEST_F(ManifestazioniTest, ActiveFairWithoutDatabaseIsTheFairItself) {
    Manifestazione f;
    f.codice = 12;
    // The file is removed before the first call, as the answer is read only once.
    QFile::remove(cfg);
    EXPECT_EQ(f.ManifestazioneAttiva(), 12);
}

TEST_F(ManifestazioniTest, PositionSearchOverStartDates) {
    // Positions count from 1, and dates written as year, month, day sort correctly as text. An
    // equal date gives its own place, 20080301 falls before the third date and gives 3, and a date
    // after the last gives 4, one past the end. An empty list gives 1.
    const std::vector<QString> date = {"20070601", "20080115", "20090110"};
    const struct {
        const char* data;
        int posizione;
    } casi[] = {
        {"20080115", 2}, {"20080301", 3}, {"20050101", 1}, {"20070601", 1},
        {"20090110", 3}, {"20100101", 4}, {"20071231", 2},
    };
    for (const auto& c : casi) EXPECT_EQ(Manifestazioni::CercaPosizione(date, c.data), c.posizione) << c.data;
    EXPECT_EQ(Manifestazioni::CercaPosizione({}, "20080101"), 1);
}

}  // namespace
