// The stored update queries under the authorizer, and the statistics clean-up.

#include "DwhFixture.h"

#include <QRegularExpression>

namespace {

// Masks each time as hh:mm, so the expected lines hold at any hour. A log that can't be opened
// gives an empty list, which fails the size checks of the tests.
QStringList LogDwh() {
    QFile f(DwhNT::PercorsoLogDwh());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString t = QString::fromLatin1(f.readAll());
    t.replace(QRegularExpression(" alle \\d\\d:\\d\\d"), " alle hh:mm");
    QStringList righe = t.split("\r\n");
    if (righe.last().isEmpty()) righe.removeLast();
    return righe;
}

}  // namespace

class DwhQueryTest : public DwhTest {
protected:
    void Query(const QString& nome, int tipo, const QString& testo) {
        gDbCondiviso.execute("INSERT INTO QueryDwh (Nome, Tipo, Testo) VALUES (?, ?, ?)",
                             {nome, tipo, testo});
    }
};

TEST_F(DwhQueryTest, QueryEseguiteInOrdineConLeLoroRighe) {
    gDbCondiviso.execute(
        "INSERT INTO fatturato_per_zona (stagione, zona, quantita) VALUES ('PE26', '01', 5)");
    // The log shows the name without its spaces. Type 48 is logged as Aggiornamento, 32 as
    // Eliminazione and 64 as Accodamento.
    Query("  Q010  ", 48, "UPDATE fatturato_per_zona SET quantita = quantita * 2");
    // Type 0 is passed over: no log line, and the DELETE doesn't run. Had it run, the row 01|10
    // checked below would be missing.
    Query("SELEZIONE", 0, "DELETE FROM fatturato_per_zona");
    Query("Q020", 32, "DELETE FROM tabella_che_non_esiste");
    Query("Q030", 64, "INSERT INTO fatturato_per_zona (stagione, zona, quantita) VALUES ('PE26', '02', 1)");
    DwhNT::EseguiQueryDwh();
    const QStringList log = LogDwh();
    // Two lines for Q010, three for Q020 with its error, two for Q030. A failed query still gets
    // its closing line and doesn't stop the next one.
    ASSERT_EQ(log.size(), 7) << log.join("\n").toStdString();
    EXPECT_EQ(log[0], "Inizio Esecuzione Query Aggiornamento: Q010 alle hh:mm");
    EXPECT_EQ(log[1], "Fine   Esecuzione Query Aggiornamento: Q010 alle hh:mm");
    EXPECT_EQ(log[2], "Inizio Esecuzione Query Eliminazione: Q020 alle hh:mm");
    EXPECT_TRUE(log[3].startsWith("ERRORE ==> ")) << log[3].toStdString();
    EXPECT_EQ(log[4], "Fine   Esecuzione Query Eliminazione: Q020 alle hh:mm");
    EXPECT_EQ(log[5], "Inizio Esecuzione Query Accodamento: Q030 alle hh:mm");
    EXPECT_EQ(log[6], "Fine   Esecuzione Query Accodamento: Q030 alle hh:mm");
    EXPECT_EQ(Righe("SELECT zona, quantita FROM fatturato_per_zona ORDER BY zona"),
              (QStringList{"01|10", "02|1"}));
}

// A stored statement may touch only rows of the warehouse's own tables.
TEST_F(DwhQueryTest, QueryFuoriDaiDatiRifiutate) {
    const QString esterno = host("C:\\ALTRO\\esterno.db");
    const QStringList rifiutate = {
        "ATTACH DATABASE '" + esterno + "' AS x",
        "PRAGMA writable_schema = 1",
        "DROP TABLE agenti",
        "CREATE TABLE nuova (a)",
        "DELETE FROM _dao_fields",
        "UPDATE sqlite_master SET sql = ''",
        "DELETE FROM agenti; DROP TABLE zone",
    };
    // The last text begins with a plain DELETE that would remove this row. The final count of 1
    // shows that the whole text is refused, not just its second statement.
    gDbCondiviso.execute("INSERT INTO agenti (Agente, Conto, Nominativo) VALUES ('00001', '1', 'A')");
    const QString prima = testsupport::dumpLayout(gDbCondiviso);
    for (const QString& q : rifiutate) Query(q.left(20), 64, q);
    DwhNT::EseguiQueryDwh();
    const QStringList log = LogDwh();
    ASSERT_EQ(log.size(), 3 * rifiutate.size()) << log.join("\n").toStdString();
    for (int i = 0; i < rifiutate.size(); ++i)
        EXPECT_TRUE(log[3 * i + 1].startsWith("ERRORE ==> ")) << log[3 * i + 1].toStdString();
    EXPECT_EQ(log[1], "ERRORE ==> Statement not allowed: ATTACH.");
    EXPECT_EQ(log[4], "ERRORE ==> Statement not allowed: PRAGMA writable_schema.");
    EXPECT_FALSE(QFile::exists(esterno));
    EXPECT_EQ(testsupport::dumpLayout(gDbCondiviso), prima);
    EXPECT_EQ(Conta("agenti"), 1);
}

TEST_F(DwhQueryTest, NulliDelleStatisticheAZero) {
    // Row A has one NULL among its figures and keeps the others; row B has only its key filled, so
    // all six figures must become 0.
    gDbCondiviso.execute(
        "INSERT INTO fatturato_per_articolo (stagione, articolo, quantita, valore_spedito, controvalore, "
        "quantita_bolle_da_fatt, valore_spedito_bolle_da_fatt, valore_bolle_da_fatt) VALUES "
        "('PE26', 'A', 1, 2, 3, 4, 5, NULL), ('PE26', 'B', NULL, NULL, NULL, NULL, NULL, NULL)");
    gDbCondiviso.execute(
        "INSERT INTO portafoglio_per_zona (stagione, zona, valres_val) VALUES ('PE26', '01', 7)");
    DwhNT::AzzeraNulliStatistiche();
    EXPECT_EQ(Righe("SELECT * FROM fatturato_per_articolo ORDER BY articolo"),
              (QStringList{"PE26|A|1|2|3|4|5|0", "PE26|B|0|0|0|0|0|0"}));
    EXPECT_EQ(Righe("SELECT * FROM portafoglio_per_zona"), QStringList{"PE26|01|0|7|0|0|0|0"});
}

TEST_F(DwhQueryTest, StatisticaMancanteFermaLaPulizia) {
    // The clean-up ends at the first missing table without throwing: fatturato_per_famiglia comes
    // before fatturato_per_mese and is cleaned, fatturato_per_zona comes after and keeps its NULL.
    gDbCondiviso.deleteTableDef("fatturato_per_mese");
    gDbCondiviso.execute("INSERT INTO fatturato_per_famiglia (stagione, famiglia) VALUES ('PE26', 'F')");
    gDbCondiviso.execute("INSERT INTO fatturato_per_zona (stagione, zona) VALUES ('PE26', '01')");
    DwhNT::AzzeraNulliStatistiche();
    EXPECT_EQ(Righe("SELECT quantita FROM fatturato_per_famiglia"), QStringList{"0"});
    EXPECT_EQ(Righe("SELECT quantita FROM fatturato_per_zona"), QStringList{"<null>"});
}
