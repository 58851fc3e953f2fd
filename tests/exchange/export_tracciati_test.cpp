// The four fixed-layout export files, their fields, the modes and the transfer marks.

#include "EsportazioneFixture.h"

#include "platform/Vb.h"

namespace {

// Cuts a file at LF and keeps the first bytes of each record. The empty piece after the last CRLF
// is dropped, so the list has one entry per record and its size serves as a record count. The CR
// stays at the end of a record, beyond the short prefixes asked for here.
QStringList Prefissi(const QString& percorso, int lunghezza) {
    QStringList out;
    for (const QByteArray& r : Leggi(percorso).split('\n'))
        if (!r.isEmpty()) out << QString::fromLatin1(r.left(lunghezza));
    return out;
}

}  // namespace

// Runs the cycle in its order: export, mark, delete. The export itself leaves the marks alone;
// they change only when MarcaTrasferite gets the export's result, so rows exported but never
// marked go out again next time.
TEST_F(EsportazioneTest, FileGoldenERigheSegnateSoloDopo) {
    const auto e = Modulo_Export::EsportaTracciati(" ", {});
    ASSERT_TRUE(e.riuscita) << e.errore.toStdString();
    ASSERT_EQ(e.file.size(), 4);
    const char* nomi[] = {"exp1.dat", "exp2.dat", "exp3.dat", "exp4.dat"};
    // Record lengths with the closing CRLF counted in. In exp1 the CRLF therefore sits at 55, 112,
    // 169 and so on, which is where the inner loop starts and how it steps.
    const int lunghezze[] = {57, 105, 251, 340};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(QFileInfo(e.file[i]).fileName(), nomi[i]);
        Golden(e.file[i], nomi[i]);
        const QByteArray b = Leggi(e.file[i]);
        EXPECT_EQ(b.size() % lunghezze[i], 0) << nomi[i];
        for (qsizetype p = lunghezze[i] - 2; p < b.size(); p += lunghezze[i]) EXPECT_EQ(b.mid(p, 2), "\r\n");
    }
    // Only this export's files, in a folder of its own; nothing marked yet.
    EXPECT_EQ(fileDiLavoro(), (QStringList{"esportazione/exp1.dat", "esportazione/exp2.dat", "esportazione/exp3.dat",
                                           "esportazione/exp4.dat"}));
    // The last three fields are order number, row and mark, after the series. A/13 is at 1 before
    // the export. The row starting with 50 has the same series, number and row as an exported one
    // and must still be 0 after marking, so a match on order and row alone would be too wide.
    const QStringList prima = {"0|A|12|1|0", "0|A|12|2|0", "0|A|12|3|0", "0|A|13|1|1", "0|B|7|1|0", "50|A|12|1|0"};
    EXPECT_EQ(marche(), prima);
    ASSERT_TRUE(Modulo_Export::MarcaTrasferite(e));
    EXPECT_EQ(marche(), (QStringList{"0|A|12|1|1", "0|A|12|2|1", "0|A|12|3|1", "0|A|13|1|1", "0|B|7|1|1",
                                     "50|A|12|1|0"}));
    Modulo_Export::Elimina(e);
    EXPECT_TRUE(fileDiLavoro().isEmpty());
}

// No case calls MarcaTrasferite, so each one starts from the fixture's marks and the order of the
// cases does not matter.
TEST_F(EsportazioneTest, ModiEMarche) {
    struct Caso {
        QString modo;
        Modulo_Export::Selezione selezione;
        QStringList testate;  // series and number of exp1
        QStringList clienti;  // codes of exp4
        QString marca;
    };
    // TUTTO also takes orders already marked 1, such as A/13; blank leaves them out, and an
    // unknown mode such as ALTRO acts like blank. SELEZIONE narrows the orders but not the
    // customers, so exp4 still lists both. The agent mode narrows both, marks with 2 instead of 1,
    // and with an empty selection succeeds with nothing to send.
    const Caso casi[] = {
        {"TUTTO", {}, {"A |00012", "A |00013", "B |00007"}, {"0100003  ", "01n0002  "}, "1"},
        {" ", {}, {"A |00012", "B |00007"}, {"0100003  ", "01n0002  "}, "1"},
        {"ALTRO", {}, {"A |00012", "B |00007"}, {"0100003  ", "01n0002  "}, "1"},
        {"SELEZIONE", {{"KEY_B00007", "B|7"}}, {"B |00007"}, {"0100003  ", "01n0002  "}, "1"},
        {"SELEZIONEPERAGENTE", {{"01001", "01001"}}, {"A |00012", "A |00013"}, {"01n0002  "}, "2"},
        {"SELEZIONEPERAGENTE", {}, {}, {}, "2"},
    };
    for (const Caso& c : casi) {
        const auto e = Modulo_Export::EsportaTracciati(c.modo, c.selezione);
        ASSERT_TRUE(e.riuscita) << c.modo.toStdString();
        // Eight characters are the series padded to two, a bar and five digits. For exp4 nine are
        // compared, so that the blanks padding the seven-character code are checked too.
        EXPECT_EQ(Prefissi(e.file[0], 8), c.testate) << c.modo.toStdString();
        EXPECT_EQ(Prefissi(e.file[3], 9), c.clienti) << c.modo.toStdString();
        EXPECT_EQ(e.marca, c.marca);
        // Rows written and rows recorded for the marks are the same.
        EXPECT_EQ(Prefissi(e.file[1], 8).size(), e.righe.size()) << c.modo.toStdString();
        Modulo_Export::Elimina(e);
    }
}

// Marks 1 and 2 differ in strength: TUTTO sends rows marked 1 again but skips those marked 2,
// which leaves only B/7 here. Rows marked 2 go out again through the agent mode.
TEST_F(EsportazioneTest, DopoLEsportazionePerAgente) {
    auto e = Modulo_Export::EsportaTracciati("SELEZIONEPERAGENTE", {{"01001", "01001"}});
    ASSERT_TRUE(Modulo_Export::MarcaTrasferite(e));
    EXPECT_EQ(marche(), (QStringList{"0|A|12|1|2", "0|A|12|2|2", "0|A|12|3|2", "0|A|13|1|2", "0|B|7|1|0",
                                     "50|A|12|1|0"}));
    for (const QString modo : {"TUTTO", " "}) {
        e = Modulo_Export::EsportaTracciati(modo, {});
        EXPECT_EQ(Prefissi(e.file[0], 8), QStringList{"B |00007"}) << modo.toStdString();
    }
    // The same agent again: the rows go out again.
    e = Modulo_Export::EsportaTracciati("SELEZIONEPERAGENTE", {{"01001", "01001"}});
    // Three rows of A/12 and one of A/13, all at mark 2 by now.
    EXPECT_EQ(e.righe.size(), 4);
    // A row saved again since the export (its mark gone) is not the row that was sent.
    db().execute("UPDATE RigheOrdiniFiera SET DaTrasferire = NULL WHERE Serie = 'B'");
    // The export stands between two resets: the second one plays the save that happens after the
    // export has read the row and before it is marked. Marking still succeeds as a whole, but B/7
    // keeps its null mark and so is not taken for sent.
    e = Modulo_Export::EsportaTracciati("TUTTO", {});
    db().execute("UPDATE RigheOrdiniFiera SET DaTrasferire = NULL WHERE Serie = 'B'");
    ASSERT_TRUE(Modulo_Export::MarcaTrasferite(e));
    EXPECT_EQ(marche().filter("|B|"), QStringList{"0|B|7|1|<null>"});
}

TEST_F(EsportazioneTest, DittaDravinDataConsegnaNelleNoteEColoreSenzaSerie) {
    // The notes' last eight characters and the colour field of order A/12, row 1 (colour 0001,
    // series S12), by the company's name and the delivery date.
    struct Caso {
        QString ragione;
        QString consegna;
        QString fineNota;
        QString colore;
    };
    const QString vuota(8, u' ');
    // The name must begin with DRAVIN in any case, so Dravinia counts and Tessuti DRAVIN does not.
    // For such a company the colour loses its series even when the date is unusable. The date is
    // written only if it is eight digits: " 2024040" has eight characters but one is a blank, and
    // it leaves the field empty.
    const Caso casi[] = {
        {"Tessitura Uno", "20240401", vuota, "S12/0001    "},
        {"DRAVIN S.p.A.", "20240401", "20240401", "0001        "},
        {"Dravinia Tessuti", "20240402", "20240402", "0001        "},
        {"DRAVIN S.p.A.", " 2024040", vuota, "0001        "},
        {"DRAVIN S.p.A.", "240401", vuota, "0001        "},
        {"DRAVIN S.p.A.", "", vuota, "0001        "},
        {"Tessuti DRAVIN", "20240401", vuota, "S12/0001    "},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE((c.ragione + " / " + c.consegna).toStdString());
        CambiaAzienda(0, c.ragione);
        db().execute("UPDATE TestateOrdiniFiera SET DataConsegna = ?", {c.consegna});
        const auto e = Modulo_Export::EsportaTracciati(" ", {});
        ASSERT_TRUE(e.riuscita) << e.errore.toStdString();
        const QByteArray note = Leggi(e.file[2]);
        ASSERT_TRUE(note.startsWith("A |00012|Sig. Verdi"));
        // The note text follows the nine-character order prefix and is 240 wide, so its last eight
        // characters start at 9 + 232 = 241 and the CRLF at 249, which closes the 251-byte record.
        EXPECT_EQ(QString::fromLatin1(note.mid(9 + 232, 8)), c.fineNota);
        EXPECT_EQ(note.mid(249, 2), "\r\n");
        const QByteArray righe = Leggi(e.file[1]);
        ASSERT_TRUE(righe.startsWith("A |00012|ART1"));
        EXPECT_EQ(QString::fromLatin1(righe.mid(31, 12)), c.colore);
        Modulo_Export::Elimina(e);
    }
}

// One value that does not fit refuses the whole export: only B/7 is bad, yet no row is recorded
// and no file is left behind, not even for the good orders. The message is compared by its start,
// which names the order and the field.
TEST_F(EsportazioneTest, ValoreCheNonEntraRifiutaLEsportazione) {
    struct Caso {
        QString sql;
        QString messaggio;
    };
    const Caso casi[] = {
        {"UPDATE RigheOrdiniFiera SET Qta = 1234.5 WHERE Serie = 'B'", "L'ordine B/7 non può essere esportato: la quantità"},
        {"UPDATE RigheOrdiniFiera SET Prezzo = '123456,78' WHERE Serie = 'B'", "L'ordine B/7 non può essere esportato: il prezzo"},
        {"UPDATE RigheOrdiniFiera SET Prezzo = 'abc' WHERE Serie = 'B'", "L'ordine B/7 non può essere esportato: il prezzo"},
        {"UPDATE RigheOrdiniFiera SET Numero = 123456 WHERE Serie = 'B'", "L'ordine B/123456 non può essere esportato: il numero"},
    };
    for (const Caso& c : casi) {
        // Undoes the previous case. The rows are found by series because the last case changes
        // their number.
        db().execute("UPDATE RigheOrdiniFiera SET Qta = 100, Prezzo = '7,25' WHERE Serie = 'B'");
        db().execute("UPDATE TestateOrdiniFiera SET Numero = 7 WHERE Serie = 'B'");
        db().execute("UPDATE RigheOrdiniFiera SET Numero = 7 WHERE Serie = 'B'");
        db().execute(c.sql);
        // The header must follow its row to the new number, or the two would no longer belong to
        // the same order.
        if (c.sql.contains("Numero")) db().execute("UPDATE TestateOrdiniFiera SET Numero = 123456 WHERE Serie = 'B'");
        const auto e = Modulo_Export::EsportaTracciati("TUTTO", {});
        EXPECT_FALSE(e.riuscita) << c.sql.toStdString();
        EXPECT_TRUE(e.errore.startsWith(c.messaggio)) << e.errore.toStdString();
        EXPECT_TRUE(e.righe.isEmpty());
        EXPECT_TRUE(fileDiLavoro().isEmpty()) << c.sql.toStdString();
    }
}

// A null expected text means the value must be refused. The field has three integer digits and one
// decimal: 0.25 rounds to 000,3, a missing quantity gives five blanks, and 1234.5 or a negative
// value is refused rather than cut.
TEST(CampiEsportazione, Quantita) {
    const std::pair<QVariant, const char*> casi[] = {
        {12.5, "012,5"}, {3.0, "003,0"}, {0.25, "000,3"}, {999.9, "999,9"}, {12.345, "012,3"}, {QVariant(), "     "},
        {1234.5, nullptr}, {12345.0, nullptr}, {-12.5, nullptr},
    };
    for (const auto& [v, atteso] : casi) {
        // The decimal comma holds whatever the machine's locale.
        vb::LocaleScope inglese(vb::Locale::english());
        const auto r = Modulo_Export::CampoQuantita(v);
        if (atteso) {
            ASSERT_TRUE(r) << v.toString().toStdString();
            EXPECT_EQ(*r, atteso) << v.toString().toStdString();
        } else {
            EXPECT_FALSE(r) << v.toString().toStdString();
        }
    }
}

// Eight integer digits, a comma and two decimals; 0,125 rounds to 0,13 and an empty price counts
// as zero. The accepted range is narrower than the field: 99999,99 passes, while 123456 is refused
// although eight digits would hold it.
TEST(CampiEsportazione, Prezzo) {
    const std::pair<const char*, const char*> casi[] = {
        {"12,5", "00000012,50"}, {"1250", "00001250,00"}, {"", "00000000,00"}, {"99999,99", "00099999,99"},
        {"0,125", "00000000,13"}, {"123456", nullptr}, {"-1", nullptr}, {"12a", nullptr},
    };
    for (const auto& [v, atteso] : casi) {
        // Here the locale matters for reading as well: 12,5 must stay twelve and a half even where
        // the comma groups thousands.
        vb::LocaleScope inglese(vb::Locale::english());
        const auto r = Modulo_Export::CampoPrezzo(v);
        if (atteso) {
            ASSERT_TRUE(r) << v;
            EXPECT_EQ(*r, atteso) << v;
        } else {
            EXPECT_FALSE(r) << v;
        }
    }
}

// CampoNumero refuses a sixth digit, while ChiaveOrdine only pads to five and lets a longer number
// through whole. The key also drops the blank before the series, so " A" and "A" give the same
// selection key.
TEST(CampiEsportazione, NumeroEChiave) {
    EXPECT_EQ(Modulo_Export::CampoNumero(12).value_or("-"), "00012");
    EXPECT_EQ(Modulo_Export::CampoNumero(99999).value_or("-"), "99999");
    EXPECT_FALSE(Modulo_Export::CampoNumero(100000));
    EXPECT_EQ(Modulo_Export::ChiaveOrdine(" A", "12"), "KEY_A00012");
    EXPECT_EQ(Modulo_Export::ChiaveOrdine("A", "123456"), "KEY_A123456");
}
