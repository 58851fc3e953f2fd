/*
 * Checks a collection of company entries that is kept in step with the table
 * AziendePerManifestazione. Add writes the row and holds the entry, AddFromDB holds it without
 * writing, Remove deletes the row as well, and Sostituisci exchanges the whole set. An entry is
 * known by company code, line and collection, within the fair whose number is in Manifestazione.
 * The failure tests compare memory and table with their state before the call, since neither may
 * change alone.
 */
#include "ModelFixture.h"

#include "model/AziendeManifestazione.h"

namespace {

class AziendeManifestazioneTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Must be set before entries are added: the number goes into each entry and its row, and
        // it separates these rows from those of fair 5.
        voci.Manifestazione = 4;
    }
    // The brackets make blanks visible in the line and collection columns. Rows come sorted by
    // key, so this list says nothing about the order held in memory.
    QStringList righe() const {
        return rows(
            "AziendePerManifestazione",
            "Manifestazione, Azienda, '[' || Linea || ']', '[' || Collezione || ']', DescrizioneCollezione",
            "Manifestazione, Azienda, Linea, Collezione");
    }
    // Gives the keys in the order the collection holds them, which righe() cannot show.
    QStringList chiavi() const {
        QStringList out;
        for (const auto& v : voci) out << AziendeManifestazione::Chiave(v->codice, v->linea, v->collezione);
        return out;
    }
    static AziendaManifestazione voce(const QString& codice, const QString& linea, const QString& collezione,
                                      const QString& descrizione = "d") {
        AziendaManifestazione v;
        v.codice = codice;
        v.linea = linea;
        v.collezione = collezione;
        v.descrizione = descrizione;
        return v;
    }

    AziendeManifestazione voci;
};

TEST_F(AziendeManifestazioneTest, EmptyValuesBecomeBlanks) {
    // An empty line turns into two blanks and an empty description into 60. The key is built from
    // the filled values: "01", two blanks and "00012" give "01  00012".
    const auto v = voci.Add("01", "", "00012", "");
    EXPECT_EQ(v->linea, "  ");
    EXPECT_EQ(v->descrizione, QString(60, ' '));
    EXPECT_EQ(v->Manifestazione, 4);
    EXPECT_EQ(voci.Item("01  00012"), v);
    EXPECT_EQ(righe(), QStringList({"4|01|[  ]|[00012]|" + QString(60, ' ')}));
    EXPECT_FALSE(gDbCondiviso.isOpen());

    const auto w = voci.Add("01", "A1", "", "x");
    EXPECT_EQ(w->collezione, "     ");
    EXPECT_EQ(voci.Item("01A1     "), w);

    // A new entry that was never given values.
    AziendaManifestazione nuova;
    EXPECT_EQ(nuova.codice, "   ");
    EXPECT_EQ(nuova.linea, "  ");
    EXPECT_EQ(nuova.collezione, "     ");
    EXPECT_EQ(nuova.descrizione, "");
}

TEST_F(AziendeManifestazioneTest, SameEntryTwiceUpdatesItsRowAndMovesToTheEnd) {
    voci.Add("01", "A1", "00012", "prima");
    voci.Add("02", "B1", "00001", "altra");
    // The key is already held, so the row is updated instead of inserted, and the new object takes
    // the last place in memory.
    const auto v = voci.Add("01", "A1", "00012", "seconda");
    EXPECT_EQ(voci.Count(), 2);
    EXPECT_EQ(chiavi(), QStringList({"02B100001", "01A100012"}));
    EXPECT_EQ(voci.Item(2), v);
    EXPECT_EQ(righe(), QStringList({"4|01|[A1]|[00012]|seconda", "4|02|[B1]|[00001]|altra"}));

    // The collection is part of the key.
    voci.Add("01", "A1", "00013", "terza");
    EXPECT_EQ(voci.Count(), 3);
    EXPECT_EQ(count("AziendePerManifestazione"), 3);
}

TEST_F(AziendeManifestazioneTest, EntryWhoseLineDiffersInBlanksIsReplacedRowAndAll) {
    exec("INSERT INTO AziendePerManifestazione VALUES (4, '01', 'A ', '00012', 'vecchia')");
    // Holds the entry without writing it, which is why the row was inserted by SQL first. Line "A"
    // must count as the same entry as "A ", and the one row left carries the new spelling.
    voci.AddFromDB("01", "A ", "00012", "vecchia");
    const auto v = voci.Add("01", "A", "00012", "nuova");
    EXPECT_EQ(voci.Count(), 1);
    EXPECT_EQ(voci.Item(1), v);
    EXPECT_EQ(righe(), QStringList({"4|01|[A]|[00012]|nuova"}));
}

TEST_F(AziendeManifestazioneTest, AddThatCannotWriteLeavesMemoryAndRows) {
    voci.Add("01", "A1", "00012", "prima");
    const auto prima = voci.Item(1);
    const QString tabella = dump("AziendePerManifestazione");

    // Five characters fit the collection column and this value has six. The description below has
    // 61, one more than the 60 blanks that fit.
    EXPECT_EQ(numeroErrore([&] { voci.Add("01", "A1", "000120", "x"); }), dao::errFieldTooSmall);
    EXPECT_EQ(numeroErrore([&] { voci.Add("01", "A1", "00012", QString(61, 'x')); }), dao::errFieldTooSmall);
    lockDatabase();
    EXPECT_EQ(numeroErrore([&] { voci.Add("01", "A1", "00012", "dopo"); }), dao::errLockedByUser);
    unlockDatabase();

    EXPECT_EQ(voci.Count(), 1);
    EXPECT_EQ(voci.Item(1), prima);
    // The held object is checked as well as its place: a failed Add may not leave "dopo" in the
    // description.
    EXPECT_EQ(prima->descrizione, "prima");
    EXPECT_EQ(dump("AziendePerManifestazione"), tabella);
    EXPECT_FALSE(gDbCondiviso.isOpen());
}

TEST_F(AziendeManifestazioneTest, AddFromDbRefusesAKeyAlreadyHeld) {
    voci.AddFromDB("01", "A1", "00012", "x");
    // "a1" and "A1" make the same key, because case is ignored. The first entry stays and the
    // table is not touched.
    EXPECT_EQ(numeroErrore([&] { voci.AddFromDB("01", "a1", "00012", "y"); }),
              ErroreCollezione::ChiaveDuplicata);
    EXPECT_EQ(voci.Count(), 1);
    EXPECT_EQ(voci.Item(1)->descrizione, "x");
    EXPECT_EQ(count("AziendePerManifestazione"), 0);
}

TEST_F(AziendeManifestazioneTest, RemovingPositionOneEmptiesTheFairOnly) {
    exec("INSERT INTO AziendePerManifestazione VALUES (5, '01', 'A1', '00012', 'altra fiera')");
    voci.Add("01", "A1", "00012", "a");
    voci.Add("02", "B1", "00012", "b");
    voci.Add("03", "", "", "c");

    // A company code alone names no entry.
    EXPECT_TRUE(voci.Remove("01"));
    // Remove answered true although nothing matched, so its result alone does not prove a
    // deletion. The four rows are three of fair 4 and one of fair 5.
    EXPECT_EQ(voci.Count(), 3);
    EXPECT_EQ(count("AziendePerManifestazione"), 4);

    while (voci.Count() > 0) ASSERT_TRUE(voci.Remove(1));
    // The row of fair 5 has the same company, line and collection as the first entry removed, so
    // the deletion has to select by fair too.
    EXPECT_EQ(righe(), QStringList({"5|01|[A1]|[00012]|altra fiera"}));
    EXPECT_FALSE(gDbCondiviso.isOpen());
}

TEST_F(AziendeManifestazioneTest, RemoveThatCannotDeleteKeepsTheEntry) {
    voci.Add("01", "A1", "00012", "a");
    lockDatabase();
    // A failed deletion is reported by the result and one log line, where Add lets the error
    // through to the caller.
    EXPECT_FALSE(voci.Remove(1));
    unlockDatabase();
    EXPECT_EQ(voci.Count(), 1);
    EXPECT_EQ(count("AziendePerManifestazione"), 1);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith("AziendeManifestazione.Remove: ERRORE 3260"))
        << logLines[0].toStdString();
}

TEST_F(AziendeManifestazioneTest, ReplacingTheEntriesIsAllOrNothing) {
    exec("INSERT INTO AziendePerManifestazione VALUES (5, '01', 'A1', '00012', 'altra fiera')");
    voci.Add("01", "A1", "00012", "a");
    voci.Add("02", "B1", "00012", "b");
    const QStringList prima = righe();

    // The last entry has a collection too wide: nothing of the new set is written.
    EXPECT_EQ(numeroErrore([&] {
                  // The seven-character collection comes last, after two entries that would fit.
                  // Neither of those may remain in the table.
                  voci.Sostituisci(
                      {voce("07", "C1", "00001"), voce("08", "C1", "00001"), voce("09", "", "0000099")});
              }),
              dao::errFieldTooSmall);
    lockDatabase();
    EXPECT_EQ(numeroErrore([&] { voci.Sostituisci({voce("07", "C1", "00001")}); }), dao::errLockedByUser);
    unlockDatabase();
    EXPECT_EQ(righe(), prima);
    EXPECT_EQ(chiavi(), QStringList({"01A100012", "02B100012"}));

    // "07" with "00001" is given twice. The later one wins and takes the later place, so "02"
    // comes first and the description is "bis".
    voci.Sostituisci(
        {voce("07", "", "00001", ""), voce("02", "B1", "00012", "b1"), voce("07", "", "00001", "bis")});
    EXPECT_EQ(chiavi(), QStringList({"02B100012", "07  00001"}));
    EXPECT_EQ(voci.Item(2)->descrizione, "bis");
    EXPECT_EQ(righe(), QStringList({"4|02|[B1]|[00012]|b1", "4|07|[  ]|[00001]|bis",
                                    "5|01|[A1]|[00012]|altra fiera"}));
    EXPECT_FALSE(gDbCondiviso.isOpen());
}

TEST_F(AziendeManifestazioneTest, CompanyFolderOfAnEntry) {
    AziendaManifestazione v;
    // Blanks are trimmed and a single digit gets a leading zero, so the three spellings share one
    // folder.
    for (const char* codice : {"1", "01", " 1 "}) {
        v.codice = codice;
        EXPECT_EQ(v.GetPath(), "C:\\KALMIR\\ORVELPRO\\Azienda01") << codice;
    }
}

}  // namespace
