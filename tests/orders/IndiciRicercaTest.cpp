// The order headers carry the indexes the order search runs on: a database made before them gets
// them at start-up, and each of the search's filters reads through one instead of every order.

#include "OrdiniFixture.h"

#include "schema/ModuleMainSchema.h"

namespace {

const std::pair<const char*, QStringList> kIndici[] = {
    {"FieraCliente", {"Manifestazione", "CodiceCliente", "Data"}},
    {"FieraAgente", {"Manifestazione", "CodiceAgente", "Data"}},
    {"FieraData", {"Manifestazione", "Data"}},
};

TEST_F(OrdiniTest, IndiciDellaRicercaAggiuntiAiDatabaseDiPrima) {
    for (const auto& [nome, campi] : kIndici) azienda().tableDef("TestateOrdiniFiera").deleteIndex(nome);
    ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda("01"));
    dao::Database db = azienda();
    for (const auto& [nome, campi] : kIndici) {
        const auto indice = db.tableDef("TestateOrdiniFiera").index(nome);
        ASSERT_TRUE(indice) << nome;
        EXPECT_EQ(indice->fieldNames(), campi) << nome;
        EXPECT_FALSE(indice->unique) << nome;
    }
    // A second start finds them and leaves them.
    ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda("01"));
    EXPECT_EQ(azienda().tableDef("TestateOrdiniFiera").indexes().size(), db.tableDef("TestateOrdiniFiera").indexes().size());
}

// The plan of each filter the search and its lists use: a search through an index of the order
// headers, never a scan of them.
TEST_F(OrdiniTest, FiltriDellaRicercaPassanoPerUnIndice) {
    dao::Database db = azienda();
    const struct {
        const char* filtro;
        const char* indice;
    } casi[] = {
        {"SELECT Numero FROM TestateOrdiniFiera WHERE Manifestazione = 1 AND CodiceCliente = 'C1' ORDER BY Data DESC",
         "FieraCliente"},
        {"SELECT Numero FROM TestateOrdiniFiera WHERE Manifestazione = 1 AND CodiceAgente = 'A1' ORDER BY Data DESC",
         "FieraAgente"},
        {"SELECT Numero FROM TestateOrdiniFiera WHERE Manifestazione = 1 AND Data = '20260101' ORDER BY Data DESC",
         "FieraData"},
        {"SELECT Numero FROM TestateOrdiniFiera WHERE Manifestazione = 1 ORDER BY Data DESC", "FieraData"},
        {"SELECT 1 FROM TestateOrdiniFiera WHERE Manifestazione = 1 AND CodiceCliente = 'C1'", "FieraCliente"},
        {"SELECT Data FROM TestateOrdiniFiera WHERE Manifestazione = 1 AND Data > '20260101' ORDER BY Data LIMIT 1",
         "FieraData"},
    };
    for (const auto& c : casi) {
        const QString piano = testsupport::queryRows(db, QStringLiteral("EXPLAIN QUERY PLAN ") + c.filtro).join('\n');
        EXPECT_TRUE(piano.contains(QStringLiteral("|%1 (").arg(c.indice))) << c.filtro << "\n" << piano.toStdString();
        EXPECT_FALSE(piano.contains("TEMP B-TREE")) << c.filtro << "\n" << piano.toStdString();
    }
}

}  // namespace
